// A small view tree over the real driver process: a change made with tabletctl reaches exactly
// the item view bound to it, as one value update.
#include "tests/support/CDriverProcess.h"
#include "tests/views/ViewTestSupport.h"
#include "views/CItemView.h"

#include <optional>

namespace
{
CDataKey Tablet(std::uint32_t tablet)
{
    CDataKey key;
    key.AddKey(2, tablet);
    return key;
}

CDataKey Record(std::uint32_t record)
{
    CDataKey key = Tablet(0);
    key.AddKey(4, record);
    return key;
}

class ViewsOverDriverTest : public ::testing::Test
{
protected:
    ViewsOverDriverTest()
    {
        CObjectFactory::InstallInstance(std::make_unique<CViewTestFactory>());
        mpTranslator = static_cast<CRecordingTranslator*>(CEventTranslator::Instance());
        // Tablet 0 with its name and two numbers; its first record with two numbers.
        mTablet.types = {{EDriverDataItem{29}, kTypeFlatString},
                         {EDriverDataItem{123}, kTypeShort},
                         {EDriverDataItem{186}, kTypeByte}};
        mTablet.children.push_back(std::make_unique<CTestGrouping>(Record(0)));
        mTablet.children[0]->types = {{EDriverDataItem{113}, kTypeLong},
                                      {EDriverDataItem{178}, kTypeShort}};
        auto* record = new CSuperView(1600);
        record->RegisterKolvoView(new CItemView(2101, EDriverDataItem{113}, kTypeLong));
        record->RegisterKolvoView(new CItemView(2102, EDriverDataItem{178}, kTypeShort));
        mTree.RegisterKolvoView(new CItemView(2001, EDriverDataItem{29}, kTypeFlatString));
        mTree.RegisterKolvoView(new CItemView(2002, EDriverDataItem{123}, kTypeShort));
        mTree.RegisterKolvoView(new CItemView(2003, EDriverDataItem{186}, kTypeByte));
        mTree.RegisterKolvoView(record, 0);
    }
    ~ViewsOverDriverTest() override { CEventTranslator::DisposeInstance(); }

    std::vector<SentUpdate> Update()
    {
        mpTranslator->sent.clear();
        SEvent event{kEventUpdate, kViewAll, nullptr};
        mTree.EventHandler(&event);
        return mpTranslator->sent;
    }
    void Control(const std::vector<std::string>& args)
    {
        std::string out;
        ASSERT_EQ(mDriver->Control(TABLETCTL_PATH, args, out), 0) << out;
    }

    StDriverTestEnvironment mEnvironment;
    std::optional<CDriverProcess> mDriver{std::in_place, TABLETDRIVERD_PATH,
                                          mEnvironment.PortDirectory()};
    CRecordingTranslator* mpTranslator = nullptr;
    CTestGrouping mTablet{Tablet(0)};
    CSuperView mTree{1500};
};

TEST_F(ViewsOverDriverTest, ChangeWithTabletctlReachesExactlyItsView)
{
    ASSERT_TRUE(mDriver->IsServing()) << mDriver->StartLog();
    mTree.Link(&mTablet, CKolvoView::kLinkSelf);
    const auto first = Update();
    EXPECT_EQ(first.size(), 2u * 5u) << "visibility and value for each of the five item views";
    for (std::size_t i = 0; i < first.size(); i += 2)
    {
        EXPECT_EQ(first[i].second, kUpdateShow) << first[i].first;
        EXPECT_EQ(first[i + 1], (SentUpdate{first[i].first, kUpdateValue}));
    }
    EXPECT_TRUE(Update().empty());

    struct Row
    {
        const char* path;
        const char* value;
        EViewID view;
        std::uint32_t expected;
    } rows[] = {
        {"tablet:0/record:0/113", "77", 2101, 77},
        {"tablet:0/123", "4321", 2002, 4321},
        {"tablet:0/186", "1", 2003, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        Control({"set", row.path, row.value});
        EXPECT_EQ(Update(), (std::vector<SentUpdate>{{row.view, kUpdateValue}}));
        std::uint32_t value = 0;
        SEvent get{kEventGetValue, row.view, &value};
        EXPECT_EQ(mTree.EventHandler(&get), kErrHandled);
        EXPECT_EQ(value, row.expected);
        EXPECT_TRUE(Update().empty());
    }
}

TEST_F(ViewsOverDriverTest, DriverThatGoesAwayHidesTheViews)
{
    ASSERT_TRUE(mDriver->IsServing()) << mDriver->StartLog();
    mTree.Link(&mTablet, CKolvoView::kLinkSelf);
    Update();
    mDriver.reset();
    EXPECT_EQ(Update(), (std::vector<SentUpdate>{{2001, kUpdateHide},
                                                 {2002, kUpdateHide},
                                                 {2003, kUpdateHide},
                                                 {2101, kUpdateHide},
                                                 {2102, kUpdateHide}}))
        << "every view takes its failure visibility when the driver exits";
    EXPECT_TRUE(Update().empty());
}
} // namespace
