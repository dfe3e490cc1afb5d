// The participant questions of KLUserHelper and the participants panel's
// hand commands, answered from and sent to the simulated core.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "Audio/KLAudioMgr.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "participants/KXMenuWindowController.h"

#include "ns/Perform.h"
#include "ns/RunLoop.h"

#include "simcore/SimConfObjects.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

class UserHelperTest : public MeetingUITest {
protected:
    static constexpr uint32_t kBo = 9;
    static constexpr uint32_t kCy = 11;
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
    }
    simcore::SimConfUser& user(uint32_t id) { return *conf().user(id); }
    std::vector<std::string> userCommands()
    {
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, 16))
            out.push_back(call.description());
        return out;
    }
};

TEST_F(UserHelperTest, MyselfAndMyRoles)
{
    EXPECT_EQ(KLUserHelper::getMyUserId(), int(kMe));
    EXPECT_TRUE(KLUserHelper::isMySelfForUserId(kMe));
    EXPECT_FALSE(KLUserHelper::isMySelfForUserId(kAnn));
    // The core can say that another id is mine too (a reconnect gave me a new one).
    core().setAnswer("IRnxConfStatus", 0, 13, 1);
    EXPECT_TRUE(KLUserHelper::isMySelfForUserId(kAnn));
    core().clearAnswers();
    const struct {
        int host, coHost, role;
        bool amIHost, amICoHost, either, interpreter;
    } cases[] = {{0, 0, 0, false, false, false, false},
                 {1, 0, 0, true, false, true, false},
                 {0, 1, 1, false, true, true, true},
                 {0, 0, 2, false, false, false, false}};
    for (const auto& c : cases) {
        user(kMe).set(37, c.host);
        user(kMe).set(38, c.coHost);
        user(kMe).set(62, c.role);
        EXPECT_EQ(KLUserHelper::amIHost(), c.amIHost);
        EXPECT_EQ(KLUserHelper::amICoHost(), c.amICoHost);
        EXPECT_EQ(KLUserHelper::amIHostCoHost(), c.either);
        EXPECT_EQ(KLUserHelper::amIInterpreter(), c.interpreter);
    }
    // Without my user or the user list: no id and no roles.
    core().setAnswer("IRnxConfMgrAPI", 0, 99, false);
    EXPECT_EQ(KLUserHelper::getMyUserId(), 0);
    EXPECT_FALSE(KLUserHelper::isMySelfForUserId(kMe));
    EXPECT_FALSE(KLUserHelper::amIInterpreter());
    EXPECT_EQ(KLUserHelper::getPeerUserId(), 0);
}

TEST_F(UserHelperTest, CountsTellWaitingHostsCoHostsAndTemporaryTalkersApart)
{
    conf().addUser(kBo, "Bo");
    conf().addUser(kCy, "Cy");
    conf().addUser(13, "Di");
    conf().addUser(15, "Ed");
    user(kMe).set(37, 1);               // host
    user(kAnn).set(38, 1);              // co-host
    user(kBo).set(43, 1);               // waiting room
    user(kBo).set(37, 1);               // ... counted as waiting only
    user(kCy).set(60, 1);               // view-only, allowed to talk
    user(kCy).set(61, 1);
    user(13).set(60, 1);                // view-only: not counted
    user(15).set(70, 1);                // in a breakout room: not counted from the main meeting
    int host = -1, coHost = -1, waiting = -1, tempTalk = -1;
    EXPECT_EQ(KLUserHelper::getAllUserCount(host, coHost, waiting, tempTalk), 4);
    EXPECT_EQ(host, 1);
    EXPECT_EQ(coHost, 1);
    EXPECT_EQ(waiting, 1);
    EXPECT_EQ(tempTalk, 1);
    // Everyone the core counts, me included.
    EXPECT_EQ(KLUserHelper::getAllUserCount(), 6);
    core().setAnswer("IRnxConfMgrAPI", 0, 99, false);
    EXPECT_EQ(KLUserHelper::getAllUserCount(host, coHost, waiting, tempTalk), 0);
    EXPECT_EQ(host + coHost + waiting + tempTalk, 0);
}

TEST_F(UserHelperTest, HandsCaptionTypistPhonesAndThePeer)
{
    EXPECT_EQ(KLUserHelper::getPeerUserId(), int(kAnn));
    EXPECT_EQ(KLUserHelper::getRaiseHandUserCount(), 0);
    EXPECT_EQ(KLUserHelper::getTheOnlyRaiseHandUserName(), "");
    user(kAnn).set(55, 1);
    EXPECT_EQ(KLUserHelper::getRaiseHandUserCount(), 1);
    EXPECT_EQ(KLUserHelper::getTheOnlyRaiseHandUserName(), "Ann");
    conf().addUser(kBo, "Bo").set(55, 1);
    EXPECT_EQ(KLUserHelper::getPeerUserId(), 0);
    EXPECT_EQ(KLUserHelper::getRaiseHandUserCount(), 2);
    // The first panelist's hand names it (the tip asks only for one hand).
    EXPECT_EQ(KLUserHelper::getTheOnlyRaiseHandUserName(), "Ann");
    // Webinar attendees' hands come from the core's raise-hand interface; a
    // view-only user in the list is one of them, not a panelist.
    core().setAnswer("IKeloRaiseHandInWebinar", 0, 3, 3);
    EXPECT_EQ(KLUserHelper::getRaiseHandUserCount(), 5);
    user(kAnn).set(60, 1);
    EXPECT_EQ(KLUserHelper::getRaiseHandUserCount(), 4);
    EXPECT_EQ(KLUserHelper::getTheOnlyRaiseHandUserName(), "Bo");
    core().setAnswer("IKeloRaiseHandInWebinar", 0, 3, -2);
    EXPECT_EQ(KLUserHelper::getRaiseHandUserCount(), 1) << "a damaged count counts none";
    core().setAnswer("IRnxConfMgrAPI", 0, 83, false);
    EXPECT_EQ(KLUserHelper::getRaiseHandUserCount(), 1);
    user(kAnn).set(60, 0);
    user(kBo).set(55, 0);
    EXPECT_EQ(KLUserHelper::getClosedCaptionEditorUser(), nullptr);
    user(kBo).set(42, 1);
    ASSERT_NE(KLUserHelper::getClosedCaptionEditorUser(), nullptr);
    EXPECT_EQ(KLUserHelper::getClosedCaptionEditorUser()->GetUserID(), kBo);
    user(kBo).set(28, 1);
    EXPECT_EQ(KLUserHelper::getPureTelephoneUserCount(), 1);
    // A user without a name reads as the empty name.
    EXPECT_EQ(KLUserHelper::getUserNameById(kBo), "Bo");
    EXPECT_EQ(KLUserHelper::getUserNameById(99), "");
}

TEST_F(UserHelperTest, RemoteSupportUsersAreTheOthersWithTheCapability)
{
    conf().addUser(kBo, "Bo").set(12, 0x2 | 0x4);
    conf().addUser(kCy, "Cy").set(12, 0x4);
    user(kAnn).set(12, 0x2);
    user(kMe).set(12, 0x6);        // never myself
    conf().addUser(13, "Di").set(12, 0x6);
    user(13).set(60, 1);           // never a view-only attendee
    conf().addUser(15, "Ed").set(12, 0x6);
    user(15).set(70, 1);           // nor, from the main meeting, one in a breakout room
    EXPECT_EQ(KLUserHelper::getSupportAutoShareUsersIdArray(), (std::vector<int>{int(kAnn), int(kBo)}));
    EXPECT_EQ(KLUserHelper::getSupportAutoRebootUsersIdArray(), (std::vector<int>{int(kBo), int(kCy)}));
    EXPECT_TRUE(KLUserHelper::isContainUser({7, 9}, 9));
    EXPECT_FALSE(KLUserHelper::isContainUser({7, 9}, 11));
    EXPECT_FALSE(KLUserHelper::isContainUser({}, 7));
    EXPECT_FALSE(KLUserHelper::isContainUser({0}, 0));
    // No share received: no sharer to support.
    EXPECT_FALSE(KLUserHelper::isSendingShareUserSupportAutoShare());
    for (const uint32_t id : {kAnn, kBo, kCy, 13u, 15u})
        user(id).set(12, 0);
    EXPECT_TRUE(KLUserHelper::getSupportAutoShareUsersIdArray().empty());
}

TEST_F(UserHelperTest, HandsAreRaisedAndLoweredThroughTheCore)
{
    KXHCWindowController* plist = main()->plistMgr();
    ASSERT_NE(plist, nullptr);
    core().recorder().clear();
    plist->onRaiseHandForUser(0);
    plist->onLowerHandForUser(kAnn);
    // With phone-only users in the meeting and no audio of mine, raising
    // waits for me to join audio.
    core().setAnswer("IRnxConfMgrAPI", 0, 98, 1);
    core().setAnswer("IRnxAudioAPI", 0, 8, 2);
    plist->onRaiseHandForUser(0);
    core().setAnswer("IRnxAudioAPI", 0, 8, 1);
    plist->onRaiseHandForUser(0);
    EXPECT_EQ(userCommands(), (std::vector<std::string>{"IRnxConfMgrAPI slot 16 UserCommand(36, 0)",
                                                        "IRnxConfMgrAPI slot 16 UserCommand(37, 7)",
                                                        "IRnxConfMgrAPI slot 16 UserCommand(36, 0)"}));
}

TEST_F(UserHelperTest, TheUserMenuOpensAfterATenthOfASecondForTheLastRequest)
{
    KXMenuWindowController* menu = KXMenuWindowController::sharedMenuWindowController();
    menu->setUserId(kAnn);
    menu->postMenuEvent({10, 20});
    menu->setUserId(kBo);
    menu->postMenuEvent({30, 40});
    ns::RunLoop::main().runFor(0.05);
    EXPECT_FALSE(menu->isMenuShowing());
    ns::RunLoop::main().runFor(0.1);
    EXPECT_TRUE(menu->isMenuOpeningForUser(kBo));
    EXPECT_FALSE(menu->isMenuOpeningForUser(kAnn));
    EXPECT_EQ(menu->menuPoint().x, 30);
    // Cancelling closes it and drops a pending request.
    menu->setUserId(kAnn);
    menu->postMenuEvent({10, 20});
    menu->cancelMenuEvent();
    ns::RunLoop::main().runFor(0.2);
    EXPECT_FALSE(menu->isMenuShowing());
    EXPECT_FALSE(menu->isMenuOpeningForUser(kBo));
    menu->postMenuEvent({10, 20});
    menu->cleanUp();
    EXPECT_EQ(ns::pendingPerformCount(menu), 0u);
}

} // namespace
} // namespace confuitest
