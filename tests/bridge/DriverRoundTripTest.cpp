// Against the real driver process: a value changed with tabletctl reaches an observer of the
// notification center as one update for the view of the real grouping's item, and the
// observer's nested read gives the new value.
#include "PrefPane/Source/Common/Xonly/CMacOSXEventTranslator.h"
#include "PrefPane/Source/Common/Xonly/CNotificationCenter.h"
#include "model/CPressureButton.h"
#include "tests/support/CDriverProcess.h"
#include "tests/support/StDriverTestEnvironment.h"
#include "values/CDriverData.h"
#include "views/CItemView.h"
#include "views/CSuperView.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace
{
/// The pen tip of the first tablet of the driver's default profile, (2, 0), (4, 0), (11, 1).
CDataKey TipKey()
{
    CDataKey key;
    key.AddKey(2, 0).AddKey(4, 0).AddKey(11, 1);
    return key;
}

/// One notification as the control of its tag saw it.
struct SDelivered
{
    std::int32_t tag = 0;
    std::int32_t update = 0;
    std::int32_t value = -1; ///< what the nested get gave, for value updates
    OSErr16 result = 0;

    bool operator==(const SDelivered&) const = default;
};

class DriverRoundTrip : public ::testing::Test
{
protected:
    static constexpr EViewID kThresholdView = 1290;
    static constexpr const char* kTipThreshold = "tablet:0/record:0/part:1/43";

    void SetUp() override
    {
        ASSERT_TRUE(mDriver.IsServing()) << mDriver.StartLog();
        CEventTranslator::DisposeInstance();
        CNotificationCenter::DisposeInstance();
        mpTranslator = dynamic_cast<CMacOSXEventTranslator*>(CEventTranslator::Instance());
        ASSERT_NE(mpTranslator, nullptr);
        ASSERT_EQ(mTip.Init(TipKey()), kNoErr);
        // The tip's click threshold, a live setting of the real pressure-button grouping.
        mTop.RegisterKolvoView(new CItemView(kThresholdView, kItemPressureThreshold, kTypeShort));
        mpTranslator->SetTopView(&mTop);
        ASSERT_EQ(mTop.Link(&mTip, CKolvoView::kLinkSelf), kNoErr);
        // The control: on a value update it asks for its value at once, as controls do.
        CNotificationCenter::Instance().AddObserver(
            kDriverEventNotification,
            [this](const SNotification& notification)
            {
                SDelivered delivered{*notification.Value(kControlTagKey),
                                     *notification.Value(kEUpdateEventKey)};
                if (delivered.update == kUpdateValue)
                {
                    delivered.value = 0;
                    delivered.result = mpTranslator->EventHandler(
                        kEventGetValue, static_cast<std::uint32_t>(delivered.tag),
                        &delivered.value);
                }
                mDelivered.push_back(delivered);
            });
    }
    void TearDown() override
    {
        if (mpTranslator != nullptr)
            mpTranslator->SetTopView(nullptr);
        CEventTranslator::DisposeInstance();
        CNotificationCenter::DisposeInstance();
    }
    std::vector<SDelivered> Refresh()
    {
        mDelivered.clear();
        EXPECT_EQ(mpTranslator->EventHandler(kEventUpdate, kViewAll, nullptr), kNoErr);
        return std::move(mDelivered);
    }
    std::string Ctl(const std::vector<std::string>& args) const
    {
        std::string out;
        EXPECT_EQ(mDriver.Control(TABLETCTL_PATH, args, out), 0) << out;
        return out;
    }

    StDriverTestEnvironment mEnvironment;
    CDriverProcess mDriver{TABLETDRIVERD_PATH, mEnvironment.PortDirectory()};
    CPressureButton mTip;
    CSuperView mTop{kViewUpper};
    CMacOSXEventTranslator* mpTranslator = nullptr;
    std::vector<SDelivered> mDelivered;
};

TEST_F(DriverRoundTrip, AValueSetWithTabletctlArrivesAsOneUpdateWithTheNewValue)
{
    const std::int32_t before = std::stoi(Ctl({"get", kTipThreshold}));
    // Linking leaves the view to send its state and value on the first refresh.
    EXPECT_EQ(Refresh(), (std::vector<SDelivered>{{kThresholdView, kUpdateShow},
                                                  {kThresholdView, kUpdateValue, before, 0}}));
    EXPECT_TRUE(Refresh().empty());

    Ctl({"set", kTipThreshold, std::to_string(before + 21)});
    EXPECT_EQ(Refresh(), (std::vector<SDelivered>{{kThresholdView, kUpdateValue, before + 21, 0}}));
    EXPECT_TRUE(Refresh().empty());
}

TEST_F(DriverRoundTrip, AValueTheControlSetsReachesTheDriver)
{
    Refresh();
    std::int32_t chosen = 250;
    EXPECT_EQ(mpTranslator->EventHandler(kEventSetValue, kThresholdView, &chosen), kNoErr);
    EXPECT_EQ(Ctl({"get", kTipThreshold}), "250");
    // The next refresh tells the control once more, with the value the driver now holds.
    EXPECT_EQ(Refresh(), (std::vector<SDelivered>{{kThresholdView, kUpdateValue, 250, 0}}));
    EXPECT_TRUE(Refresh().empty());
}
} // namespace
