// The button-state texts of the diagnostics pages and the remapped item view, over the recording
// driver.
#include "pages/CRemappedItemView.h"
#include "pages/CSwitchStateItemView.h"
#include "tests/views/ViewTestSupport.h"

#include <cstdio>
#include <string>

namespace
{
// Three driver item identifiers made from plain integers; the fixture constructor gives them the
// types long, byte and rectangle, and the views read each item through that registered type.
constexpr EDriverDataItem kMaskItem = static_cast<EDriverDataItem>(30);
constexpr EDriverDataItem kByteItem = static_cast<EDriverDataItem>(31);
constexpr EDriverDataItem kTextItem = static_cast<EDriverDataItem>(32);

/// Names every text by its table and index, so that a test sees which one was asked for.
class CNamingStrings : public CStringManager
{
public:
    // Writes "[table:index]" into out, cut to kStringBufferSize. For example, table "3001" with
    // index 7 gives "[3001:7]", which is the text the mask test expects from view 2001 for a zero
    // mask.
    OSErr16 GetStringCopy(const char* table, unsigned short index, char* out) override
    {
        std::snprintf(out, kStringBufferSize, "[%s:%u]", table, index);
        return kNoErr;
    }
};

class CNamingFactory : public CViewTestFactory
{
public:
    // Returns a new CNamingStrings on each call. The fixture's destructor disposes the string
    // manager instance again.
    CStringManager* CreateStringManager() override { return new CNamingStrings; }
};

class SwitchStateViewsTest : public ViewTest
{
protected:
    SwitchStateViewsTest()
    {
        // The naming factory is installed before any view is made. Views 2001 and 2002 both read
        // the long mask item. View 2003 reads the rectangle item as a mask, which the wide-item
        // test relies on.
        CObjectFactory::InstallInstance(std::make_unique<CNamingFactory>());
        mpGrouping->types = {
            {kMaskItem, kTypeLong}, {kByteItem, kTypeByte}, {kTextItem, kTypeRect}};
        mTree.RegisterKolvoView(new CSwitchStateItemView(2001, kMaskItem, kTypeNone));
        mTree.RegisterKolvoView(new CBinarySwitchStateItemView(2002, kMaskItem, kTypeNone));
        mTree.RegisterKolvoView(new CSwitchStateItemView(2003, kTextItem, kTypeNone));
        EXPECT_EQ(mTree.Link(mpGrouping.get(), CKolvoView::kLinkSelf), kNoErr);
    }
    // Disposes the string manager made through the naming factory, so that no instance is left
    // over from this test.
    ~SwitchStateViewsTest() override { CStringManager::DisposeInstance(); }

    std::string Text(EViewID view)
    {
        // The buffer starts as "unchanged", so a view that answers kErrHandled without writing
        // shows that word rather than an empty text.
        char text[256] = "unchanged";
        EXPECT_EQ(Send(mTree, kEventGetValue, view, text), kErrHandled);
        return text;
    }

    CSuperView mTree{1500};
};

struct SMaskCase
{
    std::uint32_t mask;
    const char* numbers; ///< view 2001
    const char* binary;  ///< view 2002
};

TEST_F(SwitchStateViewsTest, MaskTextsPerBit)
{
    // Bits are numbered from 1. For example, 0x15 has bits 0, 2 and 4 set, giving "1, 3, 5". The
    // binary text has 16 characters with bit 1 first, so 0x15 gives "1010100000000000". For
    // 0x80010000 the number list reads "17, 32", but neither bit falls within the 16 characters,
    // so the binary text is all zeros. A zero mask gives string 7 of table 3001 in place of a
    // number list.
    const SMaskCase cases[] = {
        {4, "3", "0010000000000000"},        {0x15, "1, 3, 5", "1010100000000000"},
        {1, "1", "1000000000000000"},        {0x80010000, "17, 32", "0000000000000000"},
        {0, "[3001:7]", "0000000000000000"},
    };
    for (const SMaskCase& row : cases)
    {
        SCOPED_TRACE(row.mask);
        mDriver.SetValueOf<std::uint32_t>(mpGrouping->ItemKey(kMaskItem), row.mask);
        // The update makes the views read the new driver value before their texts are asked for.
        Send(mTree, kEventUpdate, kViewAll);
        EXPECT_EQ(Text(2001), row.numbers);
        EXPECT_EQ(Text(2002), row.binary);
    }
}

TEST_F(SwitchStateViewsTest, ReadOnlyAndSafeWithWideItems)
{
    mDriver.SetValueOf<std::uint32_t>(mpGrouping->ItemKey(kMaskItem), 4);
    Send(mTree, kEventUpdate, kViewAll);
    std::uint32_t value = 9;
    // Each write-like event is answered as handled, yet the text remains "3", so view 2001 keeps
    // showing the driver's mask.
    for (const std::uint32_t eventID : {kEventSetValue, kEventRevert, kEventReset})
    {
        SCOPED_TRACE(eventID);
        EXPECT_EQ(Send(mTree, eventID, 2001, &value), kErrHandled);
        EXPECT_EQ(Text(2001), "3");
    }
    char text[256] = {};
    // Sent to view 2003 directly rather than through the tree. The rectangle item does not fit a
    // 32-bit mask, so the read is refused.
    EXPECT_EQ(Send(*mTree.GetRegisteredView(2003), kEventGetValue, 2003, text), kErrDoesNotFit)
        << "a rectangle is no mask: nothing is read into a 32-bit number";
}

TEST_F(SwitchStateViewsTest, RemappedValuesBothWays)
{
    auto* view = new CRemappedItemView(2004, kByteItem, kTypeNone);
    // Each pair is {shown value, driver value}. Shown values 1 and 2 both map to driver value 20.
    const TKeyPair pairs[] = {{0, 10}, {1, 20}, {2, 20}};
    ASSERT_EQ(view->Init(pairs, 0), kNoErr);
    // The view is registered after the constructor has already linked the tree, so the tree is
    // linked again to bind it.
    mTree.RegisterKolvoView(view);
    ASSERT_EQ(mTree.Link(mpGrouping.get(), CKolvoView::kLinkSelf), kNoErr);

    struct SRow
    {
        std::uint8_t driver;
        std::uint32_t ui;
    };
    // Reading driver value 20 gives 1, the first pair that matches. Value 10 gives 0. Value 7 has
    // no pair and passes through as 7.
    for (const SRow row : {SRow{20, 1}, SRow{10, 0}, SRow{7, 7}})
    {
        SCOPED_TRACE(row.driver);
        mDriver.SetValueOf<std::uint8_t>(mpGrouping->ItemKey(kByteItem), row.driver);
        Send(mTree, kEventUpdate, kViewAll);
        // The 12345 preset would stay in place if the view did not write a value.
        std::uint32_t shown = 12345;
        EXPECT_EQ(Send(mTree, kEventGetValue, 2004, &shown), kErrHandled);
        EXPECT_EQ(shown, row.ui);
    }
    // Writing 0 gives 10, and writing 2 gives 20. The unmapped 99 is written to the driver as 99.
    for (const SRow row : {SRow{10, 0}, SRow{20, 2}, SRow{99, 99}})
    {
        SCOPED_TRACE(row.ui);
        std::uint32_t chosen = row.ui;
        EXPECT_EQ(Send(mTree, kEventSetValue, 2004, &chosen), kErrHandled);
        // The driver byte is checked only after kEventApply follows the set-value.
        EXPECT_EQ(Send(mTree, kEventApply, 2004), kErrHandled);
        EXPECT_EQ(mDriver.ValueOf<std::uint8_t>(mpGrouping->ItemKey(kByteItem)), row.driver);
    }
}
} // namespace
