// The core access helpers through the module and the simulated core: the
// account's meeting role and the virtual background manager, each absent
// outside a meeting.
#include "pt_ui_module/LoaderFixture.h"

#include "frame/KLPTHelper.h"
#include "frame/KXCVPTUIHelper.h"
#include "frame/PTAppSinkNotifications.h"

#include "ns/NotificationCenter.h"

namespace ptuitest {
namespace {

// Every test starts from a signed-out module, so a role or a manager can only come from the
// answers the simulated core gives.
class KLPTHelperTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        startSignedOut();
    }
    static void post(const char* name)
    {
        ns::NotificationCenter::defaultCenter().postNotificationName(name, nullptr, {});
    }
};

TEST_F(KLPTHelperTest, OwnersAndAdminsHaveTheRoleOthersAndNoMeetingDoNot)
{
    // The -1 row expects true, so the rule is an upper bound: anything below 2 counts as owner or
    // admin. An exact match on 0 and 1 would fail here.
    const std::pair<int, bool> cases[] = {{0, true}, {1, true}, {2, false}, {3, false}, {-1, true}};
    for (const auto& [role, expected] : cases) {
        SCOPED_TRACE(role);
        core().setAnswer("IRnxConfContext", 0, 53, role);
        EXPECT_EQ(KLPTHelper::isAdminOrOwnerRole(), expected);
    }
    // Role 0 answered true in the loop, so the false after the notification comes from the meeting
    // going away, not from the role.
    core().setAnswer("IRnxConfContext", 0, 53, 0);
    post(kNoti_ConferenceObjectWillDestroy);
    EXPECT_FALSE(KLPTHelper::isAdminOrOwnerRole());
}

TEST_F(KLPTHelperTest, TheVirtualBackgroundManagerComesFromTheMeetingVideo)
{
    EXPECT_NE(KLPTHelper::getVideoVirtualBkMgr(), nullptr);
    core().setAnswer("IRnxVideoAPI", 1, 84, false);
    EXPECT_EQ(KLPTHelper::getVideoVirtualBkMgr(), nullptr);
    // Set back to true first, so that the null below is due to the notification alone.
    core().setAnswer("IRnxVideoAPI", 1, 84, true);
    post(kNoti_ConferenceObjectWillDestroy);
    EXPECT_EQ(KLPTHelper::getVideoVirtualBkMgr(), nullptr);
}

} // namespace
} // namespace ptuitest
