// A small view tree over the real groupings of the pen and the real driver process: a change
// made with tabletctl reaches exactly the item view bound to it, as one value update.
#include "model/CStylus.h"
#include "tests/support/CDriverProcess.h"
#include "tests/views/ViewTestSupport.h"
#include "views/CItemView.h"

#include <optional>

namespace
{
/// The default profile's pen: the first record of the first tablet.
CDataKey PenRecord()
{
    CDataKey key;
    key.AddKey(2, 0).AddKey(4, 0);
    return key;
}

/// A page of the pen over the real groupings: two of the record's own settings, and two of the
/// tip's (part 1) and of the first side switch's (part 2), each part under a superview of its own.
class ViewsOverDriverTest : public ::testing::Test
{
protected:
    ViewsOverDriverTest()
    {
        CObjectFactory::InstallInstance(std::make_unique<CViewTestFactory>());
        mpTranslator = static_cast<CRecordingTranslator*>(CEventTranslator::Instance());
        mPen.Init(PenRecord());
        auto* tip = new CSuperView(1600);
        tip->RegisterKolvoView(new CItemView(2101, kItemPressureThreshold, kTypeShort));
        tip->RegisterKolvoView(new CItemView(2102, kItemPenParam42, kTypeShort));
        auto* sideSwitch = new CSuperView(1601);
        sideSwitch->RegisterKolvoView(new CItemView(2201, kItemButtonText, kTypeFlatString));
        sideSwitch->RegisterKolvoView(new CItemView(2202, kItemButtonModifier4, kTypeShort));
        mTree.RegisterKolvoView(new CItemView(2001, kItemToolName, kTypeFlatString));
        mTree.RegisterKolvoView(new CItemView(2002, kItemToolParam178, kTypeShort));
        mTree.RegisterKolvoView(tip, 1);
        mTree.RegisterKolvoView(sideSwitch, 2);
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
    CStylus mPen;
    CSuperView mTree{1500};
};

TEST_F(ViewsOverDriverTest, ChangeWithTabletctlReachesExactlyItsView)
{
    ASSERT_TRUE(mDriver->IsServing()) << mDriver->StartLog();
    mTree.Link(&mPen, CKolvoView::kLinkSelf);
    const auto first = Update();
    EXPECT_EQ(first.size(), 2u * 6u) << "visibility and value for each of the six item views";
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
        {"tablet:0/record:0/part:1/43", "77", 2101, 77},
        {"tablet:0/record:0/part:1/42", "4321", 2102, 4321},
        {"tablet:0/record:0/178", "3", 2002, 3},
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
    mTree.Link(&mPen, CKolvoView::kLinkSelf);
    Update();
    mDriver.reset();
    EXPECT_EQ(Update(), (std::vector<SentUpdate>{{2001, kUpdateHide},
                                                 {2002, kUpdateHide},
                                                 {2101, kUpdateHide},
                                                 {2102, kUpdateHide},
                                                 {2201, kUpdateHide},
                                                 {2202, kUpdateHide}}))
        << "every view takes its failure visibility when the driver exits";
    EXPECT_TRUE(Update().empty());
}
} // namespace
