// The pressure curve of a tip or an eraser at each feel level of each family of tools, and with
// stored numbers that make no sense.
#include "driver/devices/CPressureCurve.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
/// A feel level's percentages of the maximum pressure: threshold, first and second control.
struct SFeel
{
    // Each is a percentage from 0 to 100 of the device maximum, and LevelCurve turns it into
    // device units. For example, a threshold of 6 on a maximum of 1023 becomes 6 * 1023 / 100 =
    // 61.
    std::int32_t threshold, first, second;
};

// A named family of seven feel levels; the name only labels test instances and scoped traces.
struct SFamily
{
    const char* name;
    SFeel levels[7]; ///< softest first
};

// clang-format off
constexpr SFamily kFamilies[] = {
    {"Orvel",
     {{1, 100, 5}, {2, 83, 17}, {4, 66, 33}, {6, 50, 50}, {10, 33, 66}, {15, 17, 83}, {20, 1, 100}}},
    {"Pexa",
     {{1, 100, 13}, {2, 83, 25}, {3, 67, 38}, {4, 50, 50}, {7, 38, 67}, {12, 25, 83}, {20, 13, 100}}},
    {"Ilko",
     {{5, 100, 5}, {6, 83, 17}, {7, 66, 33}, {8, 50, 50}, {10, 33, 66}, {15, 17, 83}, {20, 1, 100}}},
    {"Dravo",
     {{5, 100, 13}, {6, 80, 24}, {8, 57, 42}, {10, 38, 67}, {14, 30, 78}, {19, 22, 89}, {25, 13, 100}}},
};
// clang-format on

void PrintTo(const SFamily& family, std::ostream* out)
{
    *out << family.name;
}

using Curve = std::array<std::int32_t, 6>;

/// The curve item a feel level leaves: the driver's default with the threshold and the two
/// control values replaced, computed as the pane computes them.
Curve LevelCurve(const SFeel& feel, std::int32_t max)
{
    // With max 1023 this starts as {0, 61, 511, 511, 1023, 1023}. Entries 1 to 3 are then
    // overwritten, so only entries 0, 4 and 5 of the default reach the curve.
    Curve curve = {0, 6 * max / 100, 50 * max / 100, 50 * max / 100, max, max};
    // Multiplying before dividing keeps the percentage exact up to truncation: Dravo's firmest
    // threshold 25 on 1023 gives 25575 / 100 = 255. Even 100 * 8191 stays far inside 32 bits.
    curve[1] = feel.threshold * max / 100;
    curve[2] = feel.first * max / 100;
    curve[3] = feel.second * max / 100;
    return curve;
}

/// The output for every input from 0 to max.
std::vector<std::int32_t> Outputs(const Curve& item, std::int32_t max)
{
    // A fresh curve for each call, so no state carries over between levels or maxima.
    CPressureCurve curve;
    curve.Set(item, max);
    std::vector<std::int32_t> outputs;
    // The bound is inclusive, so the vector has max + 1 entries and each index equals its input
    // pressure; the tests rely on this when they index outputs by pressure.
    for (std::int32_t pressure = 0; pressure <= max; ++pressure)
        outputs.push_back(curve.Apply(pressure));
    return outputs;
}

/// The first input at which outputs fall or leave 0..kMaxOut, or -1.
std::int32_t FirstFault(const std::vector<std::int32_t>& outputs)
{
    // Checks the range before the order. Equal neighbours pass, so flat stretches such as the zero
    // run up to the threshold count as rising. The returned index is an input pressure only when
    // the outputs began at pressure 0.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i] < 0 || outputs[i] > CPressureCurve::kMaxOut ||
            (i > 0 && outputs[i] < outputs[i - 1]))
            return static_cast<std::int32_t>(i);
    // Also the result for an empty vector.
    return -1;
}

/// The feel levels of one family on one device maximum.
class PressureCurveLevels : public testing::TestWithParam<std::tuple<SFamily, std::int32_t>>
{
protected:
    const SFamily& Family() const { return std::get<0>(GetParam()); }
    std::int32_t Max() const { return std::get<1>(GetParam()); }
    std::vector<std::int32_t> LevelOutputs(int level) const
    {
        // level runs from 0 to 6, softest to firmest, and indexes the family's table.
        return Outputs(LevelCurve(Family().levels[level], Max()), Max());
    }
};

TEST_P(PressureCurveLevels, EachLevelRisesFromNothingAtTheThresholdToFull)
{
    for (int level = 0; level < 7; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::vector<std::int32_t> outputs = LevelOutputs(level);
        EXPECT_EQ(FirstFault(outputs), -1);
        // Computed with the same integer arithmetic as LevelCurve, so the zero run ends exactly at
        // the curve's threshold entry, inclusive.
        const std::int32_t threshold = Family().levels[level].threshold * Max() / 100;
        // ASSERT leaves the whole test at the first non-zero output, so later levels go unchecked
        // after such a failure.
        for (std::int32_t pressure = 0; pressure <= threshold; ++pressure)
            ASSERT_EQ(outputs[static_cast<std::size_t>(pressure)], 0) << "at " << pressure;
        EXPECT_EQ(outputs.back(), CPressureCurve::kMaxOut);
    }
}

TEST_P(PressureCurveLevels, EachLevelGivesMoreThanTheNextFirmerOne)
{
    // Keeps the previous level's outputs so each level is computed once; comparing each adjacent
    // pair orders all seven by transitivity.
    std::vector<std::int32_t> softer = LevelOutputs(0);
    for (int level = 1; level < 7; ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level - 1) + " against " + std::to_string(level));
        const std::vector<std::int32_t> firmer = LevelOutputs(level);
        for (std::size_t pressure = 0; pressure < firmer.size(); ++pressure)
            ASSERT_GE(softer[pressure], firmer[pressure]) << "at " << pressure;
        // Every level starts at 0 and ends at full output, so the ends cannot differ. The middle
        // input (512 for max 1023, 4096 for 8191) must show a strict gap.
        const std::size_t middle = firmer.size() / 2;
        EXPECT_GT(softer[middle], firmer[middle]);
        softer = firmer;
    }
}

// Four families times two maxima make eight instances, which the lambda below names like
// Orvel_1023.
INSTANTIATE_TEST_SUITE_P(Families, PressureCurveLevels,
                         testing::Combine(testing::ValuesIn(kFamilies),
                                          testing::Values(1023, 8191)),
                         [](const testing::TestParamInfo<PressureCurveLevels::ParamType>& info)
                         {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST(PressureCurve, EqualControlValuesGiveAStraightLineFromTheThreshold)
{
    for (const SFamily& family : kFamilies)
        for (const std::int32_t max : {1023, 8191})
        {
            // The middle level is straight where its control values are equal (not Dravo's).
            const SFeel& feel = family.levels[3];
            // The filter reads the table at run time. With the table as it stands, Orvel, Pexa and
            // Ilko pass it, each with 50 and 50.
            if (feel.first != feel.second)
                continue;
            SCOPED_TRACE(std::string(family.name) + " " + std::to_string(max));
            const std::vector<std::int32_t> outputs = Outputs(LevelCurve(feel, max), max);
            const std::int32_t threshold = feel.threshold * max / 100;
            for (std::int32_t pressure = threshold; pressure <= max; ++pressure)
            {
                // The straight line from 0 at the threshold to kMaxOut at max. For Orvel on 1023
                // the threshold is 61, so input 542 lies 481 of 962 along the line and should give
                // half of kMaxOut.
                const double line =
                    double(pressure - threshold) * CPressureCurve::kMaxOut / (max - threshold);
                // A tolerance of one output unit allows for the integer rounding in Apply.
                ASSERT_NEAR(outputs[static_cast<std::size_t>(pressure)], line, 1.0)
                    << "at " << pressure;
            }
        }
}

TEST(PressureCurve, StoredNumbersThatMakeNoSenseStillGiveARisingOutput)
{
    const std::int32_t full = CPressureCurve::kMaxOut;
    // 800 units out of 1023, scaled to the output range and rounded. The falling-ends case expects
    // this output at both ends, so the item's last entry of 100, below its first entry of 800,
    // never pulls the output down.
    const std::int32_t c0At800 = static_cast<std::int32_t>(std::lround(800.0 * full / 1023));
    struct SCase
    {
        const char* name;
        Curve item;
        std::int32_t max;
        std::int32_t atZero, atMax; ///< the outputs at 0 and at max
    } const cases[] = {
        {"all zero", {0, 0, 0, 0, 0, 0}, 1023, 0, 0},
        {"end before the threshold", {0, 600, 511, 511, 300, 1023}, 1023, 0, full},
        {"control values beyond the maximum", {0, 61, 65535, 65535, 1023, 1023}, 1023, 0, full},
        {"soft control beyond the maximum", {0, 61, 65535, 0, 1023, 1023}, 1023, 0, full},
        {"falling ends", {800, 61, 511, 511, 1023, 100}, 1023, c0At800, c0At800},
        {"ends beyond the maximum", {0, 61, 511, 511, 5000, 5000}, 1023, 0, full},
        {"negative numbers", {-5, -100, -1, -1, 1023, 1023}, 1023, 0, full},
        {"no maximum: every input at the threshold", {0, 6, 50, 50, 100, 100}, 0, 0, 0},
        {"sixteen-bit maximum", {0, 3932, 32767, 32767, 65535, 65535}, 65535, 0, full},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        CPressureCurve curve;
        curve.Set(test.item, test.max);
        std::vector<std::int32_t> outputs;
        // Also probes five inputs below 0 and five above max. Index i of outputs is therefore
        // input i - 5, and FirstFault's index is offset by the same five.
        for (std::int32_t pressure = -5; pressure <= test.max + 5; ++pressure)
            outputs.push_back(curve.Apply(pressure));
        EXPECT_EQ(FirstFault(outputs), -1);
        EXPECT_EQ(curve.Apply(0), test.atZero);
        // std::max lifts the no-maximum case from 0 to input 1, so that case still probes an input
        // above its maximum and expects 0 there.
        EXPECT_EQ(curve.Apply(std::max(test.max, 1)), test.atMax);
    }
}

TEST(PressureCurve, AnEndBeforeTheThresholdIsAStepAtTheThreshold)
{
    CPressureCurve curve;
    // The threshold entry is 600 and the end entry, 300, lies below it. Entries 0 and 5 give the
    // levels on either side of the step.
    curve.Set({100, 600, 511, 511, 300, 900}, 1023);
    // Scales 1023-based units to the output range with rounding: out(100) = lround(6406.16...) =
    // 6406.
    const auto out = [](std::int32_t units)
    { return static_cast<std::int32_t>(std::lround(units * 65535.0 / 1023)); };
    // 350 lies past the end entry of 300 but before the threshold, and still gets the lower level,
    // as does the threshold 600 itself; the step falls between 600 and 601.
    EXPECT_EQ(curve.Apply(350), out(100));
    EXPECT_EQ(curve.Apply(600), out(100));
    EXPECT_EQ(curve.Apply(601), out(900));
    EXPECT_EQ(curve.Apply(1023), out(900));
}
} // namespace
