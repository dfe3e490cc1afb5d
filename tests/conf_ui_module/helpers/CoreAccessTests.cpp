// Reaching the meeting core: every sub-interface by its slot, what happens
// when something on the way is missing, and the shared user operations.
#include "conf_ui_module/ConfUIModuleFixture.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"

#include "core/IRnxShareAPI.h"
#include "core/IRnxUserList.h"

#include <functional>

namespace confuitest {
namespace {

// Drives the static KLConfHelper and shared KXConfHelper accessors against a simulated meeting
// core that records each call by interface and slot. One table of accessor cases feeds three
// tests: a normal start, one hidden slot per case, and a module that is initialised but not
// started. In the normal case the pointer from an accessor is compared with the one the core hands
// out when asked directly, and the recorded call must name the same slot. The remaining tests
// script core answers by slot number to check meeting item, share status and user lookups, so
// those numbers must match the interface declarations.
struct AccessorCase {
    const char* label;
    // The IRnxConfMgrAPI slot the accessor goes through.
    int slot;
    // Sub-interfaces have unrelated types, so each accessor is wrapped to return void*. That lets
    // one loop compare addresses and test for null.
    std::function<void*()> accessor;
};

// Every sub-interface accessor, with the slot it must reach.
std::vector<AccessorCase> subInterfaceAccessors()
{
    auto* helper = KXConfHelper::sharedConfHelper();
    // Several rows share a slot on purpose: 78, for example, is listed for both helpers, because
    // each has its own path to the core. A row with a new slot also needs a case in
    // simulatedSubInterface.
    return {
        {"getConfContext", 101, [] { return static_cast<void*>(KLConfHelper::getConfContext()); }},
        {"getConfStatusObject", 76, [] { return static_cast<void*>(KLConfHelper::getConfStatusObject()); }},
        {"getAudioApi", 77, [] { return static_cast<void*>(KLConfHelper::getAudioApi()); }},
        {"getVideoApi", 78, [] { return static_cast<void*>(KLConfHelper::getVideoApi()); }},
        {"getShareApi", 79, [] { return static_cast<void*>(KLConfHelper::getShareApi()); }},
        {"getAnnotationAPI", 80, [] { return static_cast<void*>(KLConfHelper::getAnnotationAPI()); }},
        {"getRecordApi", 81, [] { return static_cast<void*>(KLConfHelper::getRecordApi()); }},
        {"getQAComponent", 82, [] { return static_cast<void*>(KLConfHelper::getQAComponent()); }},
        {"getWebinarHandApi", 83, [] { return static_cast<void*>(KLConfHelper::getWebinarHandApi()); }},
        {"getWebinarChatComponent", 84, [] { return static_cast<void*>(KLConfHelper::getWebinarChatComponent()); }},
        {"getChatAPIObj", 85, [] { return static_cast<void*>(KLConfHelper::getChatAPIObj()); }},
        {"getAttentionTrackApi", 86, [] { return static_cast<void*>(KLConfHelper::getAttentionTrackApi()); }},
        {"getFeedbackApi", 87, [] { return static_cast<void*>(KLConfHelper::getFeedbackApi()); }},
        {"getPollApi", 88, [] { return static_cast<void*>(KLConfHelper::getPollApi()); }},
        {"getBOMgrApi", 89, [] { return static_cast<void*>(KLConfHelper::getBOMgrApi()); }},
        {"getInterpretationObj", 243, [] { return static_cast<void*>(KLConfHelper::getInterpretationObj()); }},
        {"KXConfHelper getConfContext", 101, [helper] { return static_cast<void*>(helper->getConfContext()); }},
        {"KXConfHelper getVideoApi", 78, [helper] { return static_cast<void*>(helper->getVideoApi()); }},
        {"KXConfHelper getSharingAPI", 79, [helper] { return static_cast<void*>(helper->getSharingAPI()); }},
        {"KXConfHelper getAnnotationAPI", 80, [helper] { return static_cast<void*>(helper->getAnnotationAPI()); }},
        {"KXConfHelper getRecordingAPI", 81, [helper] { return static_cast<void*>(helper->getRecordingAPI()); }},
        {"KXConfHelper getUserList", 99, [helper] { return static_cast<void*>(helper->getUserList()); }},
    };
}

// What the simulated core hands out at a slot, called directly.
void* simulatedSubInterface(IRnxConfMgrAPI* api, int slot)
{
    // Must cover each slot used in the accessor table. A slot without a case falls to the default
    // null, and the slot test then stops at its ASSERT_NE instead of comparing null with null and
    // passing.
    switch (slot) {
    case 76: return api->GetConfStatusObj();
    case 77: return api->GetAudioAPI();
    case 78: return api->GetVideoAPI();
    case 79: return api->GetShareAPI();
    case 80: return api->GetAnnotationAPI(0);
    case 81: return api->GetRecordAPI();
    case 82: return api->GetQAComponent();
    case 83: return api->GetRaiseHandInWebinar();
    case 84: return api->GetChatInWebinar();
    case 85: return api->GetChatComponent();
    case 86: return api->GetAttentionTrackMgr();
    case 87: return api->GetFeedbackMgr();
    case 88: return api->GetPollAPI();
    case 89: return api->GetBOMgr();
    case 99: return api->GetUserList();
    case 101: return api->GetConfContext();
    case 243: return api->GetInterpretationMgr();
    default: return nullptr;
    }
}

using CoreAccessTest = ConfUIModuleTest;

TEST_F(CoreAccessTest, EverySubInterfaceIsReachedByItsSlot)
{
    start();
    std::vector<void*> seen;
    for (const AccessorCase& c : subInterfaceAccessors()) {
        SCOPED_TRACE(c.label);
        void* expected = simulatedSubInterface(core().confMgrAPI(), c.slot);
        ASSERT_NE(expected, nullptr);
        // The direct call that produced the expected pointer goes through the same recorded
        // interface, so the log is emptied here. Otherwise the single-call check below would count
        // that call too.
        clearCalls();
        EXPECT_EQ(c.accessor(), expected);
        // Fatal on purpose: the next lines read calls()[0], which does not exist if the accessor
        // never reached the core.
        ASSERT_EQ(calls().size(), 1u);
        EXPECT_EQ(calls()[0].interface, "IRnxConfMgrAPI");
        EXPECT_EQ(calls()[0].slot, c.slot);
        seen.push_back(expected);
    }
    // The annotation interface is always asked for with 0.
    clearCalls();
    KLConfHelper::getAnnotationAPI();
    EXPECT_EQ(calls()[0].arguments, ns::Array{0});
    EXPECT_EQ(KLConfHelper::getConfApi(), core().confMgrAPI());
    EXPECT_EQ(KXConfHelper::sharedConfHelper()->getConfAppAPI(), core().confMgrAPI());
}

TEST_F(CoreAccessTest, AMissingSubInterfaceGivesNull)
{
    start();
    for (const AccessorCase& c : subInterfaceAccessors()) {
        SCOPED_TRACE(c.label);
        hideSlot("IRnxConfMgrAPI", c.slot);
        EXPECT_EQ(c.accessor(), nullptr);
        // Cleared after each case so that the next accessor meets only its own missing slot.
        core().clearAnswers();
    }
}

// Runs in two stages. Before init() there is no module object, so asking for the core asserts and
// gives null; after init() without start() the module exists but no core is bound, and the
// accessors give null.
TEST_F(CoreAccessTest, BeforeBindingEverythingIsNullAndNothingReachesTheCore)
{
    // No module object at all: the module-wide pointer asserts.
    EXPECT_EQ(KLConfHelper::getConfApi(), nullptr);
    EXPECT_GE(assertLines("Assert failed: g_pConfUI. "), 1u);
    ASSERT_NE(init(), nullptr);
    for (const AccessorCase& c : subInterfaceAccessors()) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.accessor(), nullptr);
    }
    auto* helper = KXConfHelper::sharedConfHelper();
    EXPECT_EQ(KLConfHelper::getMeetingItem(), nullptr);
    EXPECT_EQ(KLConfHelper::getShareStatus(), 0);
    EXPECT_EQ(KLConfHelper::getShareSourceById(5), nullptr);
    EXPECT_EQ(helper->getMyUserID(), 0);
    EXPECT_EQ(helper->getUserByID(5), nullptr);
    // Equal ids still give false here, because the answer has to come from the core's status
    // object and there is none.
    EXPECT_FALSE(helper->isSameUser(5, 5));
    EXPECT_FALSE(helper->isMyUserID(5));
    // The log is not cleared anywhere in this test, so it covers all the lookups above.
    EXPECT_TRUE(calls().empty());
}

TEST_F(CoreAccessTest, MeetingItemShareStatusAndShareSource)
{
    start();
    clearCalls();
    EXPECT_NE(KLConfHelper::getMeetingItem(), nullptr);
    // Compares the whole log, so both the order and the absence of further calls are checked:
    // first the context at slot 101, then the item at slot 44 of that context.
    EXPECT_EQ(callNames(), (std::vector<std::string>{"IRnxConfMgrAPI 0:101 GetConfContext",
                                                     "IRnxConfContext 0:44 GetMeetingItem"}));
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
    EXPECT_EQ(KLConfHelper::getShareStatus(), 2);
    // Status 2 counts as sending, while 1 below does not, so a share status that is merely
    // non-zero is not enough.
    EXPECT_TRUE(KXConfHelper::sharedConfHelper()->isSendingSharing());
    core().setAnswer("IRnxShareAPI", 0, 5, 1);
    EXPECT_FALSE(KXConfHelper::sharedConfHelper()->isSendingSharing());
    EXPECT_EQ(KLConfHelper::getShareSourceById(7), nullptr);
    conf().shareSim().setUserSharing(7, true);
    EXPECT_NE(KLConfHelper::getShareSourceById(7), nullptr);
    hideSlot("IRnxConfMgrAPI", 79);
    // The scripted status 1 has not been cleared, so the 0 comes from the missing share interface
    // and not from the core's answer. User 7 is still sharing as well, yet the source lookup below
    // gives null.
    EXPECT_EQ(KLConfHelper::getShareStatus(), 0);
    EXPECT_EQ(KLConfHelper::getShareSourceById(7), nullptr);
    hideSlot("IRnxConfMgrAPI", 101);
    EXPECT_EQ(KLConfHelper::getMeetingItem(), nullptr);
}

TEST_F(CoreAccessTest, UsersAreFoundThroughTheUserList)
{
    start();
    conf().addUser(16778240, "Ada");
    conf().addUser(16779264, "Grace");
    conf().setMyUserId(16779264);
    auto* helper = KXConfHelper::sharedConfHelper();
    EXPECT_EQ(helper->getUserByID(16778240), conf().user(16778240));
    EXPECT_EQ(helper->getUserByID(99), nullptr);
    EXPECT_EQ(helper->getMyUserID(), 16779264);
    EXPECT_TRUE(helper->isMyUserID(16779264));
    EXPECT_FALSE(helper->isMyUserID(16778240));
    EXPECT_TRUE(helper->isSameUser(16778240, 16778240));
    // The core decides who is the same participant, not equality.
    core().setAnswer("IRnxConfStatus", 0, 13, 1);
    EXPECT_TRUE(helper->isSameUser(16778240, 16779264));
    // The core now answers 1 for any pair, so a user whose id differs from my own 16779264 is also
    // taken for me. This shows that isMyUserID relies on the core's comparison too.
    EXPECT_TRUE(helper->isMyUserID(16778240));
    core().clearAnswers();

    // Without a user list no user is looked up at all.
    hideSlot("IRnxConfMgrAPI", 99);
    clearCalls();
    EXPECT_EQ(helper->getUserByID(16778240), nullptr);
    // Slot 67 is GetUserById on the manager, a different interface from the list. The lookup has
    // to stop at the missing list before it gets there.
    EXPECT_EQ(core().recorder().count("IRnxConfMgrAPI", 0, 67), 0u);
    EXPECT_EQ(helper->getMyUserID(), 0);
    EXPECT_FALSE(helper->isMyUserID(16779264));
    core().clearAnswers();
    hideSlot("IRnxConfMgrAPI", 76);
    // With slot 76 hidden there is no status object to ask, so even identical ids are not reported
    // as the same user.
    EXPECT_FALSE(helper->isSameUser(16778240, 16778240));
    EXPECT_FALSE(helper->isMyUserID(16779264));
    core().clearAnswers();
    conf().setMyUserId(0);
    EXPECT_EQ(helper->getMyUserID(), 0);
    // Id 0 stands for no user: although the argument equals my own id, which is 0 here, the result
    // has to be false.
    EXPECT_FALSE(helper->isMyUserID(0));
}

} // namespace
} // namespace confuitest
