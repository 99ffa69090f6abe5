// The select-tablet window's list of tablets over the real driver: rows, titles, the selected
// row, and a choice that becomes the driver's current tablet.
#include "link/CDataKey.h"
#include "model/CDriverObject.h"
#include "model/CTabletObject.h"
#include "tests/support/CDriverProcess.h"
#include "tests/support/CTabletDriverProcess.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "tests/support/StEnvironmentVariable.h"
#include "tests/support/TabletctlOutput.h"
#include "tests/views/ViewTestSupport.h"
#include "views/CTabletChoice.h"
#include "views/SListRequest.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace
{
// Starts the driver with a two-tablet profile that has no current tablet, then builds the root
// driver object over it. Each test constructs its own CTabletChoice from the root and from
// mTablets.
class TabletChoiceOverDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The driver is placed in SetUp because it serves on the environment's port directory,
        // which is a member built earlier.
        mDriver.emplace(TABLETDRIVERD_PATH, mEnvironment.PortDirectory(),
                        std::vector<std::string>{"--profile", std::string(PENVIA_SOURCE_DIR) +
                                                                  "/driver/profiles/"
                                                                  "two-tablets-unchosen.json"});
        // The driver's start log is printed if it is not serving.
        ASSERT_TRUE(mDriver->IsServing()) << mDriver->StartLog();
        CObjectFactory::InstallInstance(std::make_unique<CViewTestFactory>());
        mRoot = std::make_unique<CDriverObject>();
        ASSERT_EQ(mRoot->Init(CDataKey()), kNoErr);
        // The root must see exactly the profile's two tablets before any choice is built.
        ASSERT_EQ(mRoot->GetNumberSubordinate(kSubPrimary), 2u);
        // Each STablet pairs a held tablet with its index in the driver. The second test reads
        // that index back through the control tool.
        for (std::size_t i = 0; i < mRoot->HeldTabletCount(); ++i)
            mTablets.push_back({mRoot->HeldTablet(i), mRoot->HeldTablet(i)->DriverIndex()});
    }

    // Runs the control tool against the same port directory as the driver and returns its output.
    std::string Ctl(std::vector<std::string> args) const
    {
        return TabletctlOutput(mEnvironment.PortDirectory(), std::move(args));
    }

    // Every request goes to the tablet list view. The request struct both carries the question and
    // receives the answer in its words.
    static OSErr16 Send(CTabletChoice& choice, std::uint32_t eventID, SListRequest& request)
    {
        SEvent event;
        event.eventID = eventID;
        event.viewID = CTabletChoice::kViewTabletList;
        event.eventData = &request;
        return choice.EventHandler(&event);
    }
    static std::uintptr_t Selected(CTabletChoice& choice)
    {
        std::uintptr_t row = 0;
        // The selection request writes the selected row's value into row.
        SListRequest request = SListRequest::ChildData(nullptr, kSubdataSelection, &row);
        EXPECT_EQ(Send(choice, kEventGetValue, request), kErrHandled);
        return row;
    }
    static OSErr16 Select(CTabletChoice& choice, std::uintptr_t row)
    {
        SListRequest request = SListRequest::ChildData(nullptr, kSubdataSelection, &row);
        return Send(choice, kEventSetValue, request);
    }

    // Members are destroyed in reverse order, so mRoot and mDriver go before the bundle variable
    // and the environment they were started with.
    StDriverTestEnvironment mEnvironment;
    // The root checks the driver's version against the bundle's.
    StEnvironmentVariable mBundlePath{"PENVIA_BUNDLE_PATH", PENVIA_BINARY_DIR};
    std::optional<CDriverProcess> mDriver;
    std::unique_ptr<CDriverObject> mRoot;
    std::vector<CTabletChoice::STablet> mTablets;
};

TEST_F(TabletChoiceOverDriver, ListsTheTabletsByNameAndMakesTheChoiceTheDriversTablet)
{
    // Constructing a choice makes it the active one.
    CTabletChoice choice(mRoot.get(), mTablets);
    EXPECT_EQ(CTabletChoice::Active(), &choice);

    SListRequest count = SListRequest::ChildCount();
    ASSERT_EQ(Send(choice, kEventGetChildCount, count), kErrHandled);
    // word2 of a child-count request holds the number of rows.
    ASSERT_EQ(count.word2, 2u);
    std::vector<std::string> titles;
    std::vector<std::uintptr_t> rows;
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        SListRequest child = SListRequest::Child(nullptr, i);
        ASSERT_EQ(Send(choice, kEventGetChild, child), kErrHandled);
        // word3 of a child request holds the row value that selection and title requests take. A
        // zero there means no row.
        ASSERT_NE(child.word3, 0u);
        char title[kListTextSize] = {};
        SListRequest titleRequest = SListRequest::ChildData(SListRequest::Pointer(child.word3),
                                                            kSubdataTitle, title);
        ASSERT_EQ(Send(choice, kEventGetValue, titleRequest), kErrHandled);
        titles.push_back(title);
        rows.push_back(child.word3);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Penvia Tablet M", "Penvia Tablet S"}));

    // With no current tablet in the driver, the first row is reported as selected.
    EXPECT_EQ(Selected(choice), rows[0]) << "with no current tablet, the first is shown";
    ASSERT_EQ(Select(choice, rows[1]), kErrHandled);
    // Row 1 is the held tablet at driver index 1, so the driver's current tablet becomes 1.
    EXPECT_EQ(Ctl({"get", "driver", "current-tablet"}), "1");
    EXPECT_EQ(Selected(choice), rows[1]) << "the selection follows the driver";
}

TEST_F(TabletChoiceOverDriver, RowsItDoesNotHoldAndOtherRequestsChangeNothing)
{
    CTabletChoice choice(mRoot.get(), mTablets);
    struct SRow
    {
        const char* what;
        std::uintptr_t row;
    };
    // Zero, index 3 (two tablets are held) and an arbitrary address are each expected to be
    // refused, both as a selection and as a title.
    for (const SRow& row : {SRow{"no row", 0}, SRow{"past the end", 3}, SRow{"a pointer", 0x1000}})
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Select(choice, row.row), kErrNoSuchObject);
        char title[kListTextSize] = {};
        SListRequest titleRequest =
            SListRequest::ChildData(SListRequest::Pointer(row.row), kSubdataTitle, title);
        EXPECT_EQ(Send(choice, kEventGetValue, titleRequest), kErrNoSuchObject);
    }
    // Asking for index 2 of two rows is still answered as handled, but no row comes back in word3.
    SListRequest child = SListRequest::Child(nullptr, 2);
    EXPECT_EQ(Send(choice, kEventGetChild, child), kErrHandled);
    EXPECT_EQ(child.word3, 0u) << "no third tablet";
    SListRequest move = SListRequest::Move(nullptr, nullptr, kMoveAfter);
    // An event that the list does not serve is refused with kErrBadRequest rather than ignored.
    EXPECT_EQ(Send(choice, 9, move), kErrBadRequest);
    // The refused requests above have set no current tablet in the driver.
    EXPECT_EQ(Ctl({"get", "driver", "current-tablet"}), "65535");
}

TEST_F(TabletChoiceOverDriver, OnlyTheLatestChoiceIsActiveAndTheOneBeforeComesBack)
{
    // Active choices nest: the newest live choice is active, and destroying it brings back the one
    // before it.
    EXPECT_EQ(CTabletChoice::Active(), nullptr);
    {
        CTabletChoice outer(mRoot.get(), mTablets);
        {
            // The inner choice holds only the second tablet. Being active does not depend on how
            // many tablets a choice holds.
            CTabletChoice inner(mRoot.get(), {mTablets[1]});
            EXPECT_EQ(CTabletChoice::Active(), &inner);
        }
        EXPECT_EQ(CTabletChoice::Active(), &outer);
    }
    EXPECT_EQ(CTabletChoice::Active(), nullptr);
}
} // namespace
