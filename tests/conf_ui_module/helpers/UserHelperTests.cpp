// The participant questions of KLUserHelper and the participants panel's
// hand commands, answered from and sent to the simulated core.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "Audio/KLAudioMgr.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "participants/KXMenuWindowController.h"
#include "qa_poll/KLQAUIMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUILoader.h"

#include "core/IKeloQAAttendee.h"

#include "ns/Perform.h"
#include "ns/RunLoop.h"

#include "simcore/SimConfObjects.h"
#include "simcore/SimConfQAPoll.h"

#include <gtest/gtest.h>

#include <functional>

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
    ASSERT_NE(KLUserHelper::getMySelf(), nullptr);
    EXPECT_EQ(KLUserHelper::getMySelf()->GetUserID(), kMe);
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
    EXPECT_EQ(KLUserHelper::getMySelf(), nullptr);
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

TEST_F(UserHelperTest, CountsAreKeptUntilTheListChangesOrABreakoutSessionStartsOrEnds)
{
    conf().addUser(kBo, "Bo");
    int host = 0, coHost = 0, waiting = 0, tempTalk = 0;
    auto total = [&] { return KLUserHelper::getAllUserCount(host, coHost, waiting, tempTalk); };
    auto walksSince = [](uint64_t before) { return KLUserHelper::countWalksForBench() - before; };
    EXPECT_EQ(total(), 3);
    // An unchanged meeting is not walked again, however often it is asked.
    uint64_t before = KLUserHelper::countWalksForBench();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(total(), 3);
    EXPECT_EQ(KLUserHelper::getPanelistRaiseHandUserCount(), 0);
    EXPECT_EQ(walksSince(before), 0u);
    EXPECT_FALSE(core().recorder().callsTo("IRnxUserList", 0, 900).empty());

    // Each change the core numbers is counted: a role, a hand, a join, a
    // leave, a user going to the waiting room.
    struct Step {
        const char* name;
        std::function<void()> change;
        int total, coHost, waiting, hands;
    };
    const Step steps[] = {
        {"Bo made co-host", [this] { user(kBo).set(38, 1); }, 3, 1, 0, 0},
        {"Ann raises her hand", [this] { user(kAnn).set(55, 1); }, 3, 1, 0, 1},
        {"Cy joins", [this] { conf().addUser(kCy, "Cy"); }, 4, 1, 0, 1},
        {"Cy waits", [this] { user(kCy).set(43, 1); }, 4, 1, 1, 1},
        {"Bo leaves", [this] { conf().removeUser(kBo); }, 3, 0, 1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        before = KLUserHelper::countWalksForBench();
        step.change();
        EXPECT_EQ(total(), step.total);
        EXPECT_EQ(coHost, step.coHost);
        EXPECT_EQ(waiting, step.waiting);
        EXPECT_EQ(KLUserHelper::getPanelistRaiseHandUserCount(), step.hands);
        EXPECT_EQ(walksSince(before), 1u);
    }

    // A breakout session counts the users in rooms even when the core's
    // number stays where it was.
    user(kCy).set(70, 1);
    core().setAnswer("IRnxUserList", 0, 900, 77);
    EXPECT_EQ(total(), 2);
    core().setAnswer("IRnxBOMgrAPI", 0, 8, 1);
    EXPECT_EQ(total(), 3);

    // A core that numbers no changes: every ask outside a pass walks.
    core().setAnswer("IRnxUserList", 0, 900, 0);
    before = KLUserHelper::countWalksForBench();
    EXPECT_EQ(total(), 3);
    EXPECT_EQ(total(), 3);
    EXPECT_EQ(walksSince(before), 2u);
    core().clearAnswers();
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
    IRnxUser* bo = KLUserHelper::getRnxUserById(kBo);
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(bo->GetUserID(), kBo);
    EXPECT_EQ(KLUserHelper::getUserNameByRnxUser(bo), "Bo");
    EXPECT_EQ(KLUserHelper::getRnxUserById(99), nullptr);
    EXPECT_EQ(KLUserHelper::getUserNameByRnxUser(nullptr), "");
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
    user(kAnn).set(28, 1);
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
    // The menu is built for a participant of the meeting.
    conf().addUser(kBo, "Bo");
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

TEST_F(UserHelperTest, WebinarAttendeesAreFoundByIdThroughTheirJIDAndNameTheOnlyHand)
{
    simcore::SimQAComponent& qa = conf().qaSim();
    EXPECT_EQ(KLUserHelper::getWebinarUserByUserId(50), nullptr);
    qa.addAttendee(50, "Zoe");
    simcore::SimQAAttendee& nameless = qa.addAttendee(51, "");
    IKeloQAAttendee* zoe = KLUserHelper::getWebinarUserByUserId(50);
    ASSERT_NE(zoe, nullptr);
    EXPECT_EQ(std::string(zoe->GetName().c_str()), "Zoe");
    EXPECT_EQ(KLUserHelper::getWebinarUserByJid(zoe->GetJID().c_str()), zoe);
    EXPECT_EQ(KLUserHelper::getWebinarUserByJid(""), nullptr);
    EXPECT_EQ(KLUserHelper::getWebinarUserByUserId(int(kAnn)), nullptr) << "a panelist is no attendee";

    // The only hand up: a panelist's names it; a panelist without a name
    // leaves it to the attendees, of whom the first with a name counts.
    struct Case {
        const char* name;
        bool annHand;
        const char* annName;
        bool namelessHand;
        bool zoeHand;
        int count;
        const char* expected;
    };
    const Case cases[] = {
        {"no hands", false, "Ann", false, false, 0, ""},
        {"an attendee's hand", false, "Ann", false, true, 1, "Zoe"},
        {"an attendee without a name is passed over", false, "Ann", true, true, 2, "Zoe"},
        {"only a nameless attendee", false, "Ann", true, false, 1, ""},
        {"a panelist's hand goes first", true, "Ann", false, true, 2, "Ann"},
        {"a panelist without a name", true, "", false, true, 2, "Zoe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user(kAnn).set(55, c.annHand ? 1 : 0);
        user(kAnn).set(19, c.annName);
        qa.setAttendeeHand(nameless, c.namelessHand);
        qa.setAttendeeHand(*qa.attendee(50), c.zoeHand);
        EXPECT_EQ(KLUserHelper::getRaiseHandUserCount(), c.count);
        EXPECT_EQ(KLUserHelper::getTheOnlyRaiseHandUserName(), c.expected);
    }
    core().setAnswer("IRnxConfMgrAPI", 0, 82, false);
    EXPECT_EQ(KLUserHelper::getWebinarUserByUserId(50), nullptr);
    EXPECT_EQ(KLUserHelper::getTheOnlyRaiseHandUserName(), "");
}

TEST_F(UserHelperTest, AnAttendeesRaisedHandIsNamedToTheHostWhoSharesThroughThePanel)
{
    simcore::SimQAComponent& qa = conf().qaSim();
    ASSERT_NE(qa.sink(), nullptr) << "the Q&A manager registers its sink";
    simcore::SimQAAttendee& zoe = qa.addAttendee(50, "Zoe");
    simcore::SimQAAttendee& nameless = qa.addAttendee(51, "-");
    nameless.setName("");
    NotificationLog tips({kNotiConfPoppingUpTipRequest});
    struct Case {
        const char* name;
        bool host;
        bool sharing;
        simcore::SimQAAttendee* attendee;
        const char* tip;  // null: none
    };
    const Case cases[] = {
        {"host, sharing", true, true, &zoe, "Zoe raised their hand"},
        {"an attendee without a name", true, true, &nameless, " raised their hand"},
        {"host, not sharing: the toolbar's tip instead", true, false, &zoe, nullptr},
        {"not host", false, true, &zoe, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user(kMe).set(37, c.host ? 1 : 0);
        core().setAnswer("IRnxShareAPI", 0, 5, c.sharing ? 2 : 0);
        tips.clear();
        qa.setAttendeeHand(*c.attendee, true);
        qa.setAttendeeHand(*c.attendee, false);
        if (!c.tip) {
            EXPECT_EQ(tips.size(), 0u);
            continue;
        }
        ASSERT_EQ(tips.size(), 1u);
        EXPECT_EQ(tips.entries()[0].userInfo.at(kParamConfPoppingUpTipMessage).toString(), c.tip);
    }
    // A hand of nobody the component knows tells nobody.
    user(kMe).set(37, 1);
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
    tips.clear();
    registry()->qaMgr()->webinarAttendeeRaisedHandWithUserId(4242);
    registry()->qaMgr()->webinarAttendeeRaisedHandWithUserId(0);
    EXPECT_EQ(tips.size(), 0u);

    // The sink goes with the manager.
    core().recorder().clear();
    KXConfUILoader::sharedInstance()->destroyUI();
    EXPECT_EQ(qa.sink(), nullptr);
    EXPECT_EQ(core().recorder().callsTo("IKeloQAComponent", 0, 0).size(), 1u);
}

} // namespace
} // namespace confuitest
