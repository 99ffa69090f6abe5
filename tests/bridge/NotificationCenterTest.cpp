// The notification center: order of delivery, payload, and changes made while posting.
#include "PrefPane/Source/Common/Xonly/CNotificationCenter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Each test gets a new center and an empty call log, so registrations never carry over from one
// test to the next; the singleton is tested apart, without this fixture.
class NotificationCenter : public ::testing::Test
{
protected:
    /// An observer that records "label:name" for every call.
    CNotificationCenter::Observer Recorder(std::string label)
    {
        // The observer captures this and appends to the fixture's mCalls, so it must not be posted
        // to after the fixture is gone; label is captured by value.
        return [this, label](const SNotification& notification)
        { mCalls.push_back(label + ":" + std::string(notification.name)); };
    }

    CNotificationCenter mCenter;
    std::vector<std::string> mCalls;
};

TEST_F(NotificationCenter, CallsObserversOfTheNameInRegistrationOrder)
{
    mCenter.AddObserver("B", Recorder("1"));
    mCenter.AddObserver("A", Recorder("2"));
    // An empty name receives every post, and it is called in its own place in registration order
    // among the named observers: "A" gives "2:A", "all:A", "3:A", and "C", which nobody named,
    // reaches only "all".
    mCenter.AddObserver("", Recorder("all"));
    mCenter.AddObserver("A", Recorder("3"));
    mCenter.Post("A");
    mCenter.Post("B");
    mCenter.Post("C");
    EXPECT_EQ(mCalls, (std::vector<std::string>{"2:A", "all:A", "3:A", "1:B", "all:B", "all:C"}));
}

TEST_F(NotificationCenter, DeliversThePayload)
{
    std::optional<std::int32_t> tag, update, missing;
    mCenter.AddObserver("N",
                        [&](const SNotification& notification)
                        {
                            tag = notification.Value("tag");
                            update = notification.Value("update");
                            missing = notification.Value("other");
                        });
    // Values are looked up by key; a key that is not in the payload gives nullopt, not zero.
    const SNotificationEntry info[] = {{"tag", -7}, {"update", 2}};
    mCenter.Post("N", info);
    EXPECT_EQ(tag, -7);
    EXPECT_EQ(update, 2);
    EXPECT_EQ(missing, std::nullopt);
}

TEST_F(NotificationCenter, RemovingStopsDelivery)
{
    const auto first = mCenter.AddObserver("N", Recorder("1"));
    mCenter.AddObserver("N", Recorder("2"));
    // The second removal of the same token returns false, token 0 is never accepted, and a null
    // observer is not registered and gets 0, so only observer "2" remains.
    EXPECT_TRUE(mCenter.RemoveObserver(first));
    EXPECT_FALSE(mCenter.RemoveObserver(first));
    EXPECT_FALSE(mCenter.RemoveObserver(0));
    EXPECT_EQ(mCenter.AddObserver("N", nullptr), 0u);
    mCenter.Post("N");
    EXPECT_EQ(mCalls, (std::vector<std::string>{"2:N"}));
    EXPECT_EQ(mCenter.ObserverCount(), 1u);
}

TEST_F(NotificationCenter, ObserversMayChangeRegistrationsWhilePosting)
{
    // Both tokens are captured by reference, so the first observer sees the value that later is
    // given after it was registered.
    CNotificationCenter::ObserverToken self = 0, later = 0;
    // The first removes itself and the third, and adds a fourth.
    self = mCenter.AddObserver("N",
                               [&](const SNotification&)
                               {
                                   mCalls.push_back("1");
                                   // Observer 3 is removed before its turn in this post and is not
                                   // called; observer 4, added during the post, is first called on
                                   // the next post.
                                   mCenter.RemoveObserver(self);
                                   mCenter.RemoveObserver(later);
                                   mCenter.AddObserver("N", Recorder("4"));
                               });
    mCenter.AddObserver("N", Recorder("2"));
    later = mCenter.AddObserver("N", Recorder("3"));
    mCenter.Post("N");
    EXPECT_EQ(mCalls, (std::vector<std::string>{"1", "2:N"}));
    mCalls.clear();
    mCenter.Post("N");
    EXPECT_EQ(mCalls, (std::vector<std::string>{"2:N", "4:N"}));
}

TEST_F(NotificationCenter, NestedPostsRunToTheEndBeforeTheOuterGoesOn)
{
    mCenter.AddObserver("Outer",
                        [&](const SNotification&)
                        {
                            mCalls.push_back("outer-1");
                            // The inner post delivers to all its observers before outer-2 runs.
                            mCenter.Post("Inner");
                        });
    mCenter.AddObserver("Inner", Recorder("inner"));
    mCenter.AddObserver("Outer", Recorder("outer-2"));
    mCenter.Post("Outer");
    EXPECT_EQ(mCalls, (std::vector<std::string>{"outer-1", "inner:Inner", "outer-2:Outer"}));
}

TEST(NotificationCenterInstance, IsOneCenterUntilDisposed)
{
    CNotificationCenter& center = CNotificationCenter::Instance();
    EXPECT_EQ(&center, &CNotificationCenter::Instance());
    center.AddObserver("N", [](const SNotification&) {});
    // After disposal, Instance builds a new, empty center; the second dispose leaves no instance
    // behind for later tests.
    CNotificationCenter::DisposeInstance();
    EXPECT_EQ(CNotificationCenter::Instance().ObserverCount(), 0u);
    CNotificationCenter::DisposeInstance();
}
} // namespace
