// The tool pages' pictures from the built bundle: the picture of every pen and mouse type, the
// symbol of every side switch function, and that each of these drawings renders.
#include "PrefPane/Source/Common/Xonly/OImageResources.h"
#include "PrefPane/Source/Common/Xonly/OImageView.h"
#include "PrefPane/Source/Common/Xonly/OViewIDSupplier.h"
#include "model/CTransducer.h"
#include "tests/PrefPane/WindowTestSupport.h"
#include "tests/support/StEnvironmentVariable.h"

#include <QSvgRenderer>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
/// The pen page's tool picture, the mouse page's, and the side switches' function pictures.
constexpr std::int32_t kPenPicture = 1210;
// The constants are view tags: a picture resource is named by a tag, an underscore and a tool type
// or function code, as in "1210_7" or "1304_default", so the pen and mouse pictures have separate
// sets of files.
constexpr std::int32_t kMousePicture = 1304;
// Each side switch has its own set of symbols, so every check below runs once for "1223_<code>"
// and once for "1224_<code>".
constexpr std::int32_t kSwitchPictures[] = {1223, 1224};
/// Every function code a side switch can be given from its menu.
constexpr std::int32_t kSideSwitchCodes[] = {1,  4,  2,  3,  7,  19, 20, 33, 24, 30, 27, 37,
                                             29, 13, 15, 11, 31, 9,  8,  23, 10, 40, 41, 0};
/// The highest function code the driver knows.
constexpr std::int32_t kLastFunctionCode = 41;

/// The pictures of the built bundle, looked up afresh for each test.
class ToolPictures : public ::testing::Test
{
protected:
    // Members are initialised before this body runs, so PENVIA_BUNDLE_PATH already points at the
    // build folder when the cached bundle is forgotten; the next lookup then finds the built
    // bundle. TestApplication comes first so that images can be made.
    ToolPictures()
    {
        TestApplication();
        OImageResources::ForgetBundle();
    }
    // The destructor body runs before mBundlePath is destroyed, so the cache is dropped while the
    // variable is still set and no folder found here reaches another test.
    ~ToolPictures() override { OImageResources::ForgetBundle(); }

    /// An image view with tag, showing the picture for value.
    static QImage Shown(std::int32_t tag, std::int32_t value)
    {
        // A new view for each call, so the result depends only on tag and value and never on a
        // picture shown earlier. The tag is set before ShowPictureFor because the tests expect the
        // picture to be chosen among that tag's pictures.
        OImageView view;
        SetTagForObject(&view, tag);
        view.ShowPictureFor(value);
        return view.image();
    }

    static bool HasOwnPicture(const std::string& name)
    {
        // This tells a symbol of its own apart from a fallback picture, which Shown would also
        // return as a non-null image; for example "1223_19" passes only if 1223_19.svg is in the
        // resources folder.
        return fs::is_regular_file(OImageResources::ResourcesFolder() / (name + ".svg"));
    }

    // Sets PENVIA_BUNDLE_PATH to the build folder for the fixture's lifetime and restores it
    // afterwards.
    StEnvironmentVariable mBundlePath{"PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR};
};

TEST_F(ToolPictures, EveryPenAndMouseTypeShowsItsKindOfTool)
{
    ASSERT_FALSE(OImageResources::ResourcesFolder().empty()) << "the built bundle is not found";
    const QImage pen = OImageResources::imageWithResourceName("1210_default");
    const QImage airbrush = OImageResources::imageWithResourceName("1210_7");
    const QImage mouse = OImageResources::imageWithResourceName("1304_default");
    const QImage lens = OImageResources::imageWithResourceName("1304_5");
    ASSERT_FALSE(pen.isNull());
    ASSERT_FALSE(airbrush.isNull());
    ASSERT_FALSE(mouse.isNull());
    ASSERT_FALSE(lens.isNull());
    // The rows below compare against these images, so they must differ or the rows could not tell
    // the two kinds of tool apart.
    EXPECT_NE(pen, airbrush);
    EXPECT_NE(mouse, lens);

    struct Row
    {
        std::int32_t tag;
        std::int32_t type;
        // Refers to the locals above, which outlive the loop.
        const QImage& expected;
    } rows[] = {
        {kPenPicture, 2, pen},          {kPenPicture, 0, pen},          {kPenPicture, 42, pen},
        {kPenPicture, 7, airbrush},     {kPenPicture, 62, airbrush},    {kMousePicture, 3, mouse},
        {kMousePicture, 64, mouse},     {kMousePicture, 5, lens},       {kMousePicture, 12, lens},
        {kMousePicture, 8, lens},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.tag << " type " << row.type);
        EXPECT_EQ(Shown(row.tag, row.type), row.expected);
    }
    // Whatever the type, its page shows a tool.
    for (std::uint16_t type = 0; type < 256; ++type)
    {
        SCOPED_TRACE(::testing::Message() << "type " << type);
        if (CTransducer::IsPenToolType(type))
        {
            EXPECT_FALSE(Shown(kPenPicture, type).isNull());
        }
        if (CTransducer::IsPuckToolType(type))
        {
            EXPECT_FALSE(Shown(kMousePicture, type).isNull());
        }
    }
}

// Each listed code needs its own file, a 24 by 24 image, and an image unlike those of all the
// codes before it. The list holds 24 codes, so each switch makes 276 pairwise comparisons.
TEST_F(ToolPictures, EverySideSwitchFunctionHasASymbolOfItsOwn)
{
    for (const std::int32_t tag : kSwitchPictures)
    {
        std::vector<QImage> symbols;
        for (const std::int32_t code : kSideSwitchCodes)
        {
            SCOPED_TRACE(::testing::Message() << tag << " code " << code);
            const std::string name = std::to_string(tag) + "_" + std::to_string(code);
            EXPECT_TRUE(HasOwnPicture(name)) << name << ".svg is missing";
            const QImage shown = Shown(tag, code);
            ASSERT_FALSE(shown.isNull());
            EXPECT_EQ(shown.size(), QSize(24, 24));
            for (const QImage& other : symbols)
                EXPECT_NE(shown, other) << "two functions share a symbol";
            symbols.push_back(shown);
        }
        // A code the switch may carry from elsewhere still shows a symbol.
        for (std::int32_t code = 0; code <= kLastFunctionCode; ++code)
            EXPECT_FALSE(Shown(tag, code).isNull()) << tag << " code " << code;
    }
}

TEST_F(ToolPictures, ASwitchWhoseFunctionHasNoSymbolShowsThePlainButtonNotTheLastOne)
{
    // "1223_default" is the plain button that an unknown code must fall back to.
    const QImage plain = OImageResources::imageWithResourceName("1223_default");
    ASSERT_FALSE(plain.isNull());
    OImageView view;
    SetTagForObject(&view, 1223);
    // Code 19 is in the side switch list, so this first picture is a symbol of its own. Code 9999
    // then has none, and the view must replace the symbol rather than keep it.
    view.ShowPictureFor(19);
    const QImage back = view.image();
    view.ShowPictureFor(9999);
    EXPECT_EQ(view.image(), plain);
    EXPECT_NE(view.image(), back);
}

TEST_F(ToolPictures, EveryToolAndFunctionDrawingRendersWithInk)
{
    const fs::path folder = OImageResources::ResourcesFolder();
    ASSERT_FALSE(folder.empty());
    std::set<std::string> prefixes;
    for (const std::int32_t tag : {kPenPicture, kMousePicture, kSwitchPictures[0], kSwitchPictures[1]})
        prefixes.insert(std::to_string(tag) + "_");
    int drawings = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        // The prefix runs up to and including the first underscore: "1223_19.svg" gives "1223_". A
        // name without an underscore gives find == npos, npos + 1 == 0 and an empty prefix, so it
        // is skipped.
        if (entry.path().extension() != ".svg" ||
            !prefixes.contains(name.substr(0, name.find('_') + 1)))
            continue;
        SCOPED_TRACE(name);
        ++drawings;
        QSvgRenderer renderer(QString::fromStdString(entry.path().string()));
        ASSERT_TRUE(renderer.isValid());
        const QImage image = OImageResources::imageWithResourceName(
            QString::fromStdString(entry.path().stem().string()));
        ASSERT_FALSE(image.isNull());
        // The loaded image must have the size the SVG declares.
        EXPECT_EQ(image.size(), renderer.defaultSize());
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        // More than a twentieth of the pixels must have some alpha. For 24 by 24 that is 576 / 20
        // = 28 in integer division, so at least 29 pixels.
        EXPECT_GT(inked, image.width() * image.height() / 20) << "almost nothing is drawn";
    }
    // 4 + 2 × 24 = 52 drawings at least: two full symbol sets plus four more.
    EXPECT_GE(drawings, 4 + 2 * static_cast<int>(std::size(kSideSwitchCodes)));
}
} // namespace
