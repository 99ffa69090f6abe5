// The information views: versions, tablet and tool names, proximity and the help manual number,
// over the recording driver.
#include "pages/CDriverVersionView.h"
#include "pages/CHelpItemView.h"
#include "pages/CProximityItemView.h"
#include "pages/CTabletTechNameItemView.h"
#include "pages/CTabletVersionView.h"
#include "pages/CToolNameItemView.h"
#include "tests/views/ViewTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace
{
// Item identifiers used only by these tests. The fixture gives each one a data type in the
// grouping before any view links to it.
constexpr EDriverDataItem kVersionItem = static_cast<EDriverDataItem>(30);
constexpr EDriverDataItem kModelItem = static_cast<EDriverDataItem>(31);
constexpr EDriverDataItem kNameItem = static_cast<EDriverDataItem>(32);
constexpr EDriverDataItem kProximityItem = static_cast<EDriverDataItem>(33);

// IDs of the six views registered by the fixture. Tests reach a view by passing its ID to Send.
enum : EViewID
{
    kDriverVersionView = 2001,
    kTabletVersionView = 2002,
    kTechNameView = 2003,
    kToolNameView = 2004,
    kProximityView = 2005,
    kHelpView = 2006,
};

/// A few texts by table and index; every other lookup fails, as a missing key does.
class CFewStrings : public CStringManager
{
public:
    // Keys have the form "table:index", as GetStringCopy builds them. A test can add entries
    // through the installed instance, as the driver version test does with table 1101.
    std::map<std::string, std::string> texts{
        {"2101:85", "Pen tablet"},     {"2101:90", "Generic tablet"},
        {"2101:224", "Pen display"},   {"2102:17", "Tool"},
        {"2102:2", "Grip Pen"},        {"2102:57", "Airbrush"},
        {"3001:5", "In proximity"},    {"3001:6", "Out of proximity"},
    };

    // Builds the key from the arguments. For example, table "2102" with index 57 gives "2102:57"
    // and copies "Airbrush". A missing key returns kErrNotFound and leaves out untouched. snprintf
    // truncates to kStringBufferSize and always terminates the copy.
    OSErr16 GetStringCopy(const char* table, unsigned short index, char* out) override
    {
        const auto text = texts.find(std::string(table) + ":" + std::to_string(index));
        if (text == texts.end())
            return kErrNotFound;
        std::snprintf(out, kStringBufferSize, "%s", text->second.c_str());
        return kNoErr;
    }
};

// Makes the string manager a CFewStrings, so the views resolve their texts from the map above.
class CFewStringsFactory : public CViewTestFactory
{
public:
    CStringManager* CreateStringManager() override { return new CFewStrings; }
};

class InfoViewsTest : public ViewTest
{
protected:
    // The factory is installed first so that the string manager the views obtain is a CFewStrings.
    // The item types are set before Link, because linking a view needs its item in the grouping;
    // an unknown item fails to link, as the item view tests show.
    InfoViewsTest()
    {
        CObjectFactory::InstallInstance(std::make_unique<CFewStringsFactory>());
        mpGrouping->types = {{kVersionItem, kTypeVersion},
                             {kModelItem, kTypeShort},
                             {kNameItem, kTypeFlatString},
                             {kProximityItem, kTypeShort}};
        // Both version views read the one version item. The tech-name and help views share the
        // model item.
        mTree.RegisterKolvoView(new CDriverVersionView(kDriverVersionView, kVersionItem, kTypeNone));
        mTree.RegisterKolvoView(new CTabletVersionView(kTabletVersionView, kVersionItem, kTypeNone));
        mTree.RegisterKolvoView(
            new CTabletTechNameItemView(kTechNameView, kModelItem, kTypeShort));
        mTree.RegisterKolvoView(new CToolNameItemView(kToolNameView, kNameItem, kTypeFlatString));
        mTree.RegisterKolvoView(new CProximityItemView(kProximityView, kProximityItem, kTypeShort));
        mTree.RegisterKolvoView(new CHelpItemView(kHelpView, kModelItem, kTypeShort));
        // Linking happens in the constructor, so every test starts with linked views. A failed
        // link is reported, but construction goes on.
        EXPECT_EQ(mTree.Link(mpGrouping.get(), CKolvoView::kLinkSelf), kNoErr);
    }
    // Disposes the string manager so the next test gets a fresh one. Otherwise entries added to
    // texts would carry over into later tests.
    ~InfoViewsTest() override { CStringManager::DisposeInstance(); }

    // The buffer is preset so that a view that writes nothing leaves "unchanged". The view must
    // also claim the event with kErrHandled.
    std::string Text(EViewID view)
    {
        char text[256] = "unchanged";
        EXPECT_EQ(Send(mTree, kEventGetValue, view, text), kErrHandled);
        return text;
    }
    // The five bytes are stored in this order: major, minor, bug-fix, stage, build. The broadcast
    // update makes the views reread before Text is called.
    void SetVersion(std::uint8_t major, std::uint8_t minor, std::uint8_t bugFix,
                    std::uint8_t stage, std::uint8_t build)
    {
        mDriver.SetValue(mpGrouping->ItemKey(kVersionItem), {major, minor, bugFix, stage, build});
        Send(mTree, kEventUpdate, kViewAll);
    }
    // The name is padded with zeros to a fixed 256 bytes, so the stored value ends in zero bytes
    // whenever the name is shorter.
    void SetName(const std::string& name)
    {
        std::vector<std::uint8_t> bytes(name.begin(), name.end());
        bytes.resize(256, 0);
        mDriver.SetValue(mpGrouping->ItemKey(kNameItem), bytes);
        Send(mTree, kEventUpdate, kViewAll);
    }

    // Reads back the driver's bytes and stops at the first zero byte, or at the end of the buffer
    // if there is none.
    std::string NameStored() const
    {
        const std::vector<std::uint8_t> bytes = mDriver.Value(mpGrouping->ItemKey(kNameItem));
        return std::string(reinterpret_cast<const char*>(bytes.data()),
                           strnlen(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // Root view that owns every registered view. Send routes each event through it.
    CSuperView mTree{1500};
};

TEST_F(InfoViewsTest, VersionTextsForEveryStage)
{
    const struct
    {
        std::uint8_t stage;
        const char* driver; ///< major.minor.bugfix, stage, build
        const char* tablet; ///< major.minor and bug-fix run together
    } cases[] = {
        {0, "6.1.2a5", "6.12"},        {1, "6.1.2\xC3\x9F"
                                          "5",
                                       "6.12"},
        {2, "6.1.2-5", "6.12"},        {0x20, "6.1.2-5", "6.12"},
        {0x40, "6.1.2-5", "6.12"},     {0x60, "6.1.2-5", "6.12"},
        {0x80, "6.1.2-5", "6.12"},     {0xFF, "6.1.2-5", "6.12"},
    };
    // The driver view shows major.minor.bugfix, then a stage mark, then the build. Stage 0 gives
    // 'a' and stage 1 gives the escaped bytes. Stage 2 and every value up to 0xFF give '-'. The
    // tablet view ignores stage and build, so 6,1,2 gives "6.12" in every row.
    for (const auto& row : cases)
    {
        SCOPED_TRACE(static_cast<int>(row.stage));
        SetVersion(6, 1, 2, row.stage, 5);
        EXPECT_EQ(Text(kDriverVersionView), row.driver);
        EXPECT_EQ(Text(kTabletVersionView), row.tablet);
    }
    // Minor 0 and bug-fix 5 run together as "05", so 1,0,5 gives "1.05".
    SetVersion(1, 0, 5, 0x80, 0);
    EXPECT_EQ(Text(kTabletVersionView), "1.05");
    // With every byte at 255, each field prints in full decimal: "255.255.255", the stage-1 bytes,
    // then "255".
    SetVersion(255, 255, 255, 1, 255);
    EXPECT_EQ(Text(kDriverVersionView), "255.255.255\xC3\x9F"
                                        "255");
}

// A model with a text of its own shows the entry in table 2101 at the model number, such as 85 or
// 224. Models 150 and 0 have no entry, so they show the text stored at index 90.
TEST_F(InfoViewsTest, TabletNamesByModel)
{
    const struct
    {
        std::uint16_t model;
        const char* name;
    } cases[] = {
        {85, "Pen tablet"},
        {224, "Pen display"},
        {90, "Generic tablet"},
        {150, "Generic tablet"}, // a model without a name of its own
        {0, "Generic tablet"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.model);
        mDriver.SetValueOf<std::uint16_t>(mpGrouping->ItemKey(kModelItem), row.model);
        Send(mTree, kEventUpdate, kViewAll);
        EXPECT_EQ(Text(kTechNameView), row.name);
    }
}

// Rows test both sides of each range boundary: 99 and 100, 199 and 200, 231 and 232, 234 and 235,
// 236 and 237, 240 and 241, 289 and 290, and 301 and 302. Within 235 to 279, only 235, 236 and 270
// to 279 give manual 1.
TEST_F(InfoViewsTest, HelpManualNumberPerModel)
{
    const struct
    {
        std::uint16_t model;
        std::uint32_t manual;
    } cases[] = {
        {150, 2}, {100, 2}, {199, 2}, {220, 2}, {231, 2}, {240, 2}, {265, 2}, {280, 2},
        {289, 2}, {300, 2}, {301, 2}, {235, 1}, {236, 1}, {270, 1}, {272, 1}, {279, 1},
        {95, 0},  {99, 0},  {200, 0}, {232, 0}, {237, 0}, {241, 0}, {290, 0}, {302, 0},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.model);
        mDriver.SetValueOf<std::uint16_t>(mpGrouping->ItemKey(kModelItem), row.model);
        Send(mTree, kEventUpdate, kViewAll);
        // The sentinel shows whether the view wrote anything. Every row expects a written value,
        // including the rows that expect 0.
        std::uint32_t manual = 0xDEAD;
        Send(mTree, kEventGetValue, kHelpView, &manual);
        EXPECT_EQ(manual, row.manual);
    }
}

// A name starting with a backslash and a tilde refers to table 2102 at the number that follows.
// For example, "\~57:1" looks up 2102:57, "Airbrush", and appends the ordinal plus one, giving
// "Airbrush 2". An identifier with no text falls back to 2102:17, "Tool". The ordinal is reduced
// to 16 bits, so 65536 becomes 0 and appends nothing.
TEST_F(InfoViewsTest, ToolNamesAndTheirReferences)
{
    const struct
    {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"My pen", "My pen"},
        {"", ""},
        {"~57", "~57"},                   // no backslash: literal
        {"\\~57", "Airbrush"},            // a reference without ordinal
        {"\\~57:1", "Airbrush 2"},        // the ordinal plus one
        {"\\~2:0", "Grip Pen"},           // ordinal 0 adds nothing
        {"\\~2 x:3", "Grip Pen 4"},       // the colon may come later
        {"\\~999", "Tool"},               // no text for the identifier
        {"\\other", "Tool"},              // identifier 0, which has no text either
        {"\\~57:65536", "Airbrush"},      // only the low 16 bits of the ordinal count
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.stored);
        SetName(row.stored);
        EXPECT_EQ(Text(kToolNameView), row.shown);
    }
}

// Sending back the text that is shown writes nothing, so the stored reference "\~57:1" survives. A
// different text replaces the reference with the plain name.
TEST_F(InfoViewsTest, RenamingAToolWritesOnlyANewName)
{
    SetName("\\~57:1");
    mDriver.ClearRequests();
    // Equals the text resolved from the stored reference, not the reference itself.
    char same[256] = "Airbrush 2";
    EXPECT_EQ(Send(mTree, kEventSetValue, kToolNameView, same), kErrHandled);
    EXPECT_EQ(mDriver.Requests(kCmdSet).size(), 0u) << "the name shown is not written back";
    EXPECT_EQ(NameStored(), std::string("\\~57:1"));

    char renamed[256] = "Sketching pen";
    EXPECT_EQ(Send(mTree, kEventSetValue, kToolNameView, renamed), kErrHandled);
    EXPECT_EQ(NameStored(),
              std::string("Sketching pen"));
    EXPECT_EQ(Text(kToolNameView), "Sketching pen");
}

// Only the low byte decides the state. 0x100 has low byte 0 and shows "Out of proximity". 0x1FF
// has low byte 0xFF and shows "In proximity".
TEST_F(InfoViewsTest, ProximityText)
{
    const struct
    {
        std::uint16_t value;
        const char* text;
    } cases[] = {{1, "In proximity"}, {0, "Out of proximity"}, {0x100, "Out of proximity"},
                 {0x1FF, "In proximity"}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.value);
        mDriver.SetValueOf<std::uint16_t>(mpGrouping->ItemKey(kProximityItem), row.value);
        Send(mTree, kEventUpdate, kViewAll);
        EXPECT_EQ(Text(kProximityView), row.text);
    }
}

// The tool-name and help views are left out of the list.
TEST_F(InfoViewsTest, ReadOnlyViewsIgnoreChangesAndOtherViewsEvents)
{
    SetVersion(6, 1, 2, 2, 5);
    mDriver.SetValueOf<std::uint16_t>(mpGrouping->ItemKey(kModelItem), 85);
    Send(mTree, kEventUpdate, kViewAll);
    // Each of these views claims set, revert and reset events addressed to it, yet writes nothing
    // to the driver. Events carrying another ID, here 2999, return kNoErr.
    for (const EViewID view : {kDriverVersionView, kTabletVersionView, kTechNameView,
                               kProximityView})
    {
        SCOPED_TRACE(view);
        mDriver.ClearRequests();
        std::uint32_t value = 7;
        for (const std::uint32_t event : {kEventSetValue, kEventRevert, kEventReset})
        {
            // The event goes straight to the view's EventHandler, so the result is that view's own
            // answer and not the tree's routing.
            SEvent own{event, view, &value};
            EXPECT_EQ(mTree.GetRegisteredView(view)->EventHandler(&own), kErrHandled);
            SEvent other{event, 2999, &value};
            EXPECT_EQ(mTree.GetRegisteredView(view)->EventHandler(&other), kNoErr);
        }
        EXPECT_EQ(mDriver.Requests(kCmdSet).size(), 0u);
        char text[256] = "unchanged";
        SEvent otherGet{kEventGetValue, 2999, text};
        EXPECT_EQ(mTree.GetRegisteredView(view)->EventHandler(&otherGet), kNoErr);
        EXPECT_STREQ(text, "unchanged");
    }
    // Unlinked, they take nothing.
    mTree.Unlink();
    char text[256] = "unchanged";
    EXPECT_EQ(Send(mTree, kEventGetValue, kTabletVersionView, text), kNoErr);
    EXPECT_STREQ(text, "unchanged");
}

TEST_F(InfoViewsTest, AFailedReadWritesNoText)
{
    // Scripted read failures make both of these views decline the get, so they are not handled and
    // the buffer keeps its text.
    mDriver.ScriptResult(mpGrouping->ItemKey(kVersionItem), kCmdGet, kErrGeneric);
    mDriver.ScriptResult(mpGrouping->ItemKey(kModelItem), kCmdGet, kErrGeneric);
    Send(mTree, kEventUpdate, kViewAll);
    for (const EViewID view : {kTabletVersionView, kTechNameView})
    {
        SCOPED_TRACE(view);
        char text[256] = "unchanged";
        EXPECT_NE(Send(mTree, kEventGetValue, view, text), kErrHandled);
        EXPECT_STREQ(text, "unchanged");
    }
}

// A failed version read shows a reason taken from table 1101. kErrGeneric, kErrNoDriverInterface
// and kErrNoDriverPort show index 1; kErrNotSupported shows index 2. The view stays visible and
// sends one value update per change. It sends nothing while the same failure repeats, and sends a
// value update when reading succeeds again.
TEST_F(InfoViewsTest, TheDriverVersionSaysWhyItCannotBeShownAndStaysShown)
{
    auto& strings = static_cast<CFewStrings&>(*CStringManager::Instance());
    strings.texts["1101:1"] = "Not running";
    strings.texts["1101:2"] = "Unknown";
    SetVersion(6, 3, 0, 2, 0);
    ASSERT_EQ(Text(kDriverVersionView), "6.3.0-0");
    // Drains the updates from the first read, so each loop pass counts only what its own failure
    // sends.
    TakeSent();
    const struct
    {
        const char* name;
        OSErr16 failure;
        const char* text;
    } cases[] = {
        {"no reply", kErrGeneric, "Not running"},
        {"no driver interface", kErrNoDriverInterface, "Not running"},
        {"no port", kErrNoDriverPort, "Not running"},
        {"refused", kErrNotSupported, "Unknown"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        mDriver.ScriptResult(mpGrouping->ItemKey(kVersionItem), kCmdGet, row.failure);
        Send(mTree, kEventUpdate, kViewAll);
        EXPECT_EQ(Text(kDriverVersionView), row.text);
        const std::vector<SentUpdate> sent = TakeSent();
        EXPECT_EQ(
            std::count(sent.begin(), sent.end(), SentUpdate{kDriverVersionView, kUpdateValue}), 1)
            << "the control is told of the new text once";
        EXPECT_EQ(std::count(sent.begin(), sent.end(), SentUpdate{kDriverVersionView, kUpdateHide}),
                  0)
            << "a version that cannot be read is not hidden";
        Send(mTree, kEventUpdate, kViewAll);
        EXPECT_TRUE(TakeSent().empty()) << "nothing new while it keeps failing";

        mDriver.ScriptResult(mpGrouping->ItemKey(kVersionItem), kCmdGet, kNoErr);
        Send(mTree, kEventUpdate, kViewAll);
        EXPECT_EQ(Text(kDriverVersionView), "6.3.0-0");
        const std::vector<SentUpdate> back = TakeSent();
        EXPECT_NE(std::find(back.begin(), back.end(), SentUpdate{kDriverVersionView, kUpdateValue}),
                  back.end())
            << "the version comes back";
    }
}
} // namespace
