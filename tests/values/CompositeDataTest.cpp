// Composite items: one operation passed to every member.
#include "tests/support/CRecordingDriver.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CCompositeData.h"

#include <gtest/gtest.h>

namespace
{
/// A member that answers every operation with a fixed result and counts its calls.
class CScriptedData : public CDriverData
{
public:
    // Every operation counts one call and returns the fixed result. GetValue copies mValue out
    // only on kNoErr, so a failing member leaves the caller's buffer as it was. The eight counted
    // overrides let a test check that a member took all eight operations.
    CScriptedData(OSErr16 result, std::uint16_t value, bool reportsChange = false)
        : CDriverData(kTypeShort), mResult(result), mValue(value), mReportsChange(reportsChange)
    {
    }
    OSErr16 GetValue(void* out) override
    {
        ++mCalls;
        if (mResult == kNoErr)
            std::memcpy(out, &mValue, sizeof mValue);
        return mResult;
    }
    OSErr16 ChangeValue(const void*) override { return Count(); }
    OSErr16 Revert() override { return Count(); }
    OSErr16 SetRevert() override { return Count(); }
    OSErr16 Reset() override { return Count(); }
    OSErr16 Apply() override { return Count(); }
    OSErr16 ForceApply() override { return Count(); }
    OSErr16 CheckForUpdate(std::int8_t& changed, const void*) override
    {
        changed = mReportsChange ? 1 : 0;
        return Count();
    }
    int Calls() const { return mCalls; }

private:
    OSErr16 Count()
    {
        ++mCalls;
        return mResult;
    }
    OSErr16 mResult;
    std::uint16_t mValue;
    bool mReportsChange;
    int mCalls = 0;
};

// Member n of results, counting from 1, answers with that result and holds value n. Expected is
// what every one of the composite's operations must return.
struct SCompositeCase
{
    const char* name;
    std::vector<OSErr16> results;
    OSErr16 expected;
    std::uint16_t value; ///< what GetValue leaves in a buffer that held 0xAAAA
};

// googletest prints a failing row by its name through this overload.
void PrintTo(const SCompositeCase& row, std::ostream* out)
{
    *out << row.name;
}

class CompositeDataTest : public ::testing::TestWithParam<SCompositeCase>
{
};

TEST_P(CompositeDataTest, SucceedsWhenAnyMemberSucceeds)
{
    const SCompositeCase& row = GetParam();
    CCompositeData composite;
    std::vector<CScriptedData*> members;
    std::uint16_t value = 1;
    for (OSErr16 result : row.results)
    {
        // The test keeps raw pointers only to read each member's call count at the end.
        members.push_back(new CScriptedData(result, value++));
        composite.AddData(members.back());
    }
    // A null member must not be counted, so MemberCount stays equal to the number of results.
    composite.AddData(nullptr);
    EXPECT_EQ(composite.MemberCount(), row.results.size());

    // 0xAAAA marks an untouched buffer; the Empty and all-failing rows expect it back unchanged.
    std::uint16_t out = 0xAAAA;
    EXPECT_EQ(composite.GetValue(&out), row.expected);
    EXPECT_EQ(out, row.value);
    const std::uint16_t level = 3;
    EXPECT_EQ(composite.ChangeValue(&level), row.expected);
    EXPECT_EQ(composite.Revert(), row.expected);
    EXPECT_EQ(composite.SetRevert(), row.expected);
    EXPECT_EQ(composite.Reset(), row.expected);
    EXPECT_EQ(composite.Apply(), row.expected);
    EXPECT_EQ(composite.ForceApply(), row.expected);
    // Starting at -1 proves that CheckForUpdate writes 0 when no member reports a change.
    std::int8_t changed = -1;
    EXPECT_EQ(composite.CheckForUpdate(changed, nullptr), row.expected);
    EXPECT_EQ(changed, 0);
    for (const CScriptedData* member : members)
        EXPECT_EQ(member->Calls(), 8) << "every member takes every operation";
}

// In LastSuccessfulMemberDecidesTheValue the members hold 1, 2 and 3 and answer kNoErr, kNoErr and
// kErrGeneric. The value is therefore 2, from the second member, and the result is kNoErr. With no
// members, every operation gives kErrGeneric.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompositeDataTest,
    ::testing::Values(
        SCompositeCase{"Empty", {}, kErrGeneric, 0xAAAA},
        SCompositeCase{"AllSucceed", {kNoErr, kNoErr}, kNoErr, 2},
        SCompositeCase{"LastSucceeds", {kErrNotFound, kNoErr}, kNoErr, 2},
        SCompositeCase{
            "LastSuccessfulMemberDecidesTheValue", {kNoErr, kNoErr, kErrGeneric}, kNoErr, 2},
        SCompositeCase{
            "AllFailGiveTheLastFailure", {kErrNotFound, kErrGeneric}, kErrGeneric, 0xAAAA}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the middle member of three reports a change, and the composite reports one.
TEST(CompositeDataChangeTest, AChangeInAnyMemberIsAChange)
{
    CCompositeData composite;
    composite.AddData(new CScriptedData(kNoErr, 1, false));
    composite.AddData(new CScriptedData(kNoErr, 2, true));
    composite.AddData(new CScriptedData(kNoErr, 3, false));
    std::int8_t changed = 0;
    EXPECT_EQ(composite.CheckForUpdate(changed, nullptr), kNoErr);
    EXPECT_EQ(changed, 1);
}

// Two live members sit at parameters 40 and 41. One ChangeValue sends one set for each, in the
// order they were added, and the second set carries 12 as its bytes.
TEST(CompositeDataWireTest, EachMemberWritesItsOwnSetting)
{
    StDriverTestEnvironment environment;
    CRecordingDriver driver(environment.PortDirectory());
    ASSERT_TRUE(driver.IsServing()) << driver.Error();
    CCompositeData composite;
    for (std::uint16_t parameter : {40, 41})
    {
        auto* member = new CDriverData(kTypeShort);
        CDataKey key;
        key.AddKey(parameter, 0);
        ASSERT_EQ(member->Init(key, kBehaviourLive), kNoErr);
        composite.AddData(member);
    }
    const std::uint16_t value = 12;
    EXPECT_EQ(composite.ChangeValue(&value), kNoErr);
    const auto sets = driver.Requests(kCmdSet);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].path, "40.0");
    EXPECT_EQ(sets[1].path, "41.0");
    EXPECT_EQ(sets[1].value, CRecordingDriver::BytesOf(value));
}
} // namespace
