// When the toolbar shows its tips and flashes: the invitation tips for the
// original host alone, copying the join URL, the join-audio, share-screen,
// breakout, caption, raise-hand and spotlight tips within their rules, and
// the chat and participants flashes with their tick counts.

#include "conf_ui_module/toolbar/ToolbarTipsFixture.h"

#include "chat/KXConfChatMgr.h"
#include "frame/entry/ConfUIEventNames.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KLQuickStartMgr.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/NotificationCenter.h"
#include "ns/Pasteboard.h"

#include <gtest/gtest.h>

#include <functional>

namespace confuitest {
namespace {

using Tag = KXConfToolbarView::Tag;

// Provokes the toolbar's tips, notices and button flashes and checks whether they appear, with
// what text and above which button. A test sets user attributes and core answers, calls a toolbar
// entry point or sends an event, then reads the result from tips(), notices() or a button's
// background. Time passes only through runFor(), so delays are checked shortly before and shortly
// after they end. Attribute 37 on my user is the host switch throughout. aloneAsOriginalHost()
// builds its meeting by hand because readyMeeting() already has Ann in it, and the invitation tips
// need an empty meeting.
class ToolbarTipTriggersTest : public ToolbarTipsTest {
protected:
    // The meeting as its original host with nobody else in it yet.
    void aloneAsOriginalHost()
    {
        // The order matters: my user, my id and the original-host answer are in place before the
        // event and meetingReady(), so whatever these start already finds me alone as original
        // host.
        start();
        conf().addUser(kMe, "Me").set(37, 1);
        conf().setMyUserId(kMe);
        core().setAnswer("IRnxConfContext", 0, 32, 1);
        std::string error;
        // A failed ASSERT in a helper leaves only the helper; the calling test carries on and
        // fails at its own checks.
        ASSERT_TRUE(core().fireEvent("meeting-ui", {}, error)) << error;
        meetingReady();
        // This hundredth of a second counts towards the delays that a test measures afterwards.
        runFor(0.01);
    }
    void someoneJoins(uint32_t id, const std::string& name)
    {
        // The user must be in the roster before the event names them. The event's last part is the
        // id followed by ":1", so id 8 becomes "8:1".
        conf().addUser(id, name);
        confUI({"7", "2", "1", std::to_string(id) + ":1"});
        // The toolbar hears of arrivals after the roster settles.
        runFor(1.0);
    }
    // A lit flash is seen as a background colour set on the button; when unlit there is none.
    bool chatFlashLit() const { return button(Tag::kTagChat)->normalBackgroundColor() != nullptr; }
    bool participantsFlashLit() const { return button(Tag::kTagParticipants)->normalBackgroundColor() != nullptr; }
};

TEST_F(ToolbarTipTriggersTest, TheOriginalHostAloneIsInvitedToInviteUntilSomeoneComes)
{
    aloneAsOriginalHost();
    // With the 0.01 from the set-up this makes 0.99 seconds, just short of the delay. The next
    // step brings it to 1.02, just past it.
    runFor(0.98);
    EXPECT_EQ(tips()->inviteTipWindow(), nullptr) << "a second after the meeting is ready";
    runFor(0.03);
    KLTipWindow* invite = tips()->inviteTipWindow();
    ASSERT_NE(invite, nullptr);
    EXPECT_TRUE(onScreen(invite));
    EXPECT_EQ(textOf(invite), "Click to invite participants");
    EXPECT_EQ(invite->point(), topMiddle(Tag::kTagInvite));
    EXPECT_FALSE(toolbar()->isToolbarHidden());
    EXPECT_EQ(toolbar()->timeInterval(), 8);
    // As long as the tip is up, the toolbar must not hide itself, or the tip would point at a
    // button that is gone.
    EXPECT_FALSE(toolbar()->isAble2HideToolbar()) << "the tip keeps the toolbar up";
    someoneJoins(8, "Bo");
    EXPECT_EQ(tips()->inviteTipWindow(), nullptr);
}

TEST_F(ToolbarTipTriggersTest, InvitationTipsNeedEveryCondition)
{
    struct Case {
        const char* name;
        std::function<void()> given;
        bool shown;
    };
    // Each entry changes one thing from the state of a lone original host. The alternative host
    // needs two answers, since the original-host answer has to go off for the other to be tested
    // by itself.
    const Case cases[] = {
        {"alone as original host", [] {}, true},
        {"as alternative host", [this] {
             core().setAnswer("IRnxConfContext", 0, 32, 0);
             core().setAnswer("IRnxConfContext", 0, 33, 1);
         }, true},
        {"neither host", [this] { core().setAnswer("IRnxConfContext", 0, 32, 0); }, false},
        {"invitations not allowed", [this] { core().setAnswer("IRnxConfContext", 0, 34, 0); }, false},
        {"restricted", [this] { core().setAnswer("IRnxConfContext", 0, 35, 3); }, false},
        {"a share-only meeting", [this] { core().setAnswer("IRnxConfContext", 0, 58, 1); }, false},
        {"someone else is here", [this] { conf().addUser(8, "Bo"); }, false},
        {"the audio device tip is up",
         [this] {
             // A real tip is put up under the audio device tag, because this condition depends on
             // the tips on screen and not on a core answer.
             auto tip = ns::make<KLTipWindow>();
             tip->initWithView(ns::make<ns::View>(ns::Rect(0, 0, 40, 20)), ns::Point(), nullptr, 3, 5);
             tip->setTag(KXConfToolbarTipsMgr::kIndicatorTipSelectAudioDevice);
             tips()->showIndicatorTip(tip, nullptr, 0);
         },
         false},
    };
    aloneAsOriginalHost();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same state. clearAnswers() also drops the original-host
        // answer, so it is given again right after. Bo and earlier tips are removed too, or the
        // case before would decide this one; c.given() must come last.
        core().clearAnswers();
        core().setAnswer("IRnxConfContext", 0, 32, 1);
        conf().removeUser(8);
        tips()->removeAllIndicatorTip();
        tips()->hideInviteTip();
        c.given();
        // The rule is asked first by itself and then through showInviteTip(), so a mismatch
        // between the decision and the tip shows up.
        EXPECT_EQ(toolbar()->allowShowingInviteInformation(), c.shown);
        toolbar()->showInviteTip();
        EXPECT_EQ(tips()->inviteTipWindow() != nullptr, c.shown);
    }
}

TEST_F(ToolbarTipTriggersTest, AutoCopyPutsTheJoinURLOnThePasteboardConcealedAndSaysSo)
{
    aloneAsOriginalHost();
    tips()->hideInviteTip();
    const std::string url = "https://corvane.example/j/123?pwd=secret";
    core().setAnswer("ICVMeetingItem", 0, 28, url);
    // Checks the premise before the action: without this URL and the setting below, the later
    // checks would fail for an unrelated reason.
    ASSERT_EQ(KXConfHelper::sharedConfHelper()->getJoinMeetingURL(), url);
    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey("KeloAutoCopyInvitationURL", true);
    ASSERT_TRUE(KXConfHelper::sharedConfHelper()->shouldAutoCopyInvitationURL());
    // Called directly, so the test does not wait for the delay after the meeting is ready.
    toolbar()->readyToShowInvitationTip();
    ns::Pasteboard& pasteboard = ns::Pasteboard::general();
    EXPECT_EQ(pasteboard.stringForType(ns::PasteboardTypeString), url);
    // By a common macOS convention these two marker types ask clipboard managers not to keep the
    // entry. Here the copied URL contains a meeting password.
    EXPECT_TRUE(pasteboard.dataForType(ns::PasteboardTypeConcealed).has_value());
    EXPECT_TRUE(pasteboard.dataForType(ns::PasteboardTypeTransient).has_value());
    EXPECT_TRUE(main()->quickStartMgr()->isCopyURLTipShown());
    EXPECT_EQ(textOf(tips()->copyInvitationURLTipWindow()), "The invitation URL has been copied to the clipboard");
    // The copy tip takes the place of the invite tip; the two are not shown together.
    EXPECT_EQ(tips()->inviteTipWindow(), nullptr);
}

TEST_F(ToolbarTipTriggersTest, OnceOnlyTipsAppearOnceAndTheForcedJoinAudioTipAlways)
{
    readyMeeting();
    // The argument forces the tip. Forced or not, showing it sets the "shown before" flag, which
    // then blocks the unforced call below.
    toolbar()->showJoinAudioTip(true);
    ASSERT_NE(tips()->audioTipWindow(), nullptr);
    EXPECT_EQ(tips()->audioTipWindow()->side(), 9);
    EXPECT_TRUE(toolbar()->isAudioTipShowedBefore());
    tips()->hideAudioTip();
    toolbar()->showJoinAudioTip(false);
    EXPECT_EQ(tips()->audioTipWindow(), nullptr) << "shown before";
    toolbar()->showJoinAudioTip(true);
    EXPECT_NE(tips()->audioTipWindow(), nullptr) << "forced";

    toolbar()->showBOTip("Join a breakout room when ready");
    EXPECT_TRUE(tips()->isBOTipShowing());
    EXPECT_TRUE(toolbar()->isBOTipShowedBefore());
    // Outlasts the first tip, so a tip seen afterwards could only come from the second call.
    runFor(5.1);
    toolbar()->showBOTip("Join a breakout room when ready");
    EXPECT_FALSE(tips()->isBOTipShowing());

    // The share-screen tip: the host of a share-only meeting, once.
    toolbar()->showShareScreenTip();
    EXPECT_FALSE(tips()->isShareScreenTipShowing()) << "not host";
    // The conditions are met one after another. Being host of a share-only meeting is still not
    // enough while answer 36 is 10; at 0 the tip appears. The two refused calls did not use up its
    // single showing.
    conf().user(kMe)->set(37, 1);
    core().setAnswer("IRnxConfContext", 0, 58, 1);
    core().setAnswer("IRnxConfContext", 0, 36, 10);
    toolbar()->showShareScreenTip();
    EXPECT_FALSE(tips()->isShareScreenTipShowing()) << "just entered a breakout room";
    core().setAnswer("IRnxConfContext", 0, 36, 0);
    toolbar()->showShareScreenTip();
    EXPECT_TRUE(tips()->isShareScreenTipShowing());
    EXPECT_EQ(tips()->shareScreenTipWindow()->point(), topMiddle(Tag::kTagShare));
    // Hidden by hand, so the next check tells a refused second showing from a first tip that is
    // still up.
    tips()->hideShareScreenTip();
    toolbar()->showShareScreenTip();
    EXPECT_FALSE(tips()->isShareScreenTipShowing()) << "once per meeting window";
}

TEST_F(ToolbarTipTriggersTest, TheUnassignedTipCountsInTheRightNumber)
{
    readyMeeting();
    toolbar()->showBOUnassignUserTipWithCount(1);
    EXPECT_EQ(tips()->boUnsignUserTipWindow(), nullptr) << "only hosts hear of it";
    conf().user(kMe)->set(37, 1);
    struct Case {
        int count;
        const char* text;
    };
    // The order matters: the count of 0 comes last, while the tip for 3 is still up, so it must
    // take that tip away and not merely show none. A null text stands for "no tip".
    for (const Case& c : {Case{1, "1 unassigned participant"}, Case{3, "3 unassigned participants"}, Case{0, nullptr}}) {
        SCOPED_TRACE(c.count);
        toolbar()->showBOUnassignUserTipWithCount(c.count);
        if (!c.text) {
            EXPECT_EQ(tips()->boUnsignUserTipWindow(), nullptr);
            continue;
        }
        EXPECT_EQ(textOf(tips()->boUnsignUserTipWindow()), c.text);
        EXPECT_EQ(tips()->boUnsignUserTipWindow()->point(), topMiddle(Tag::kTagBO));
    }
}

TEST_F(ToolbarTipTriggersTest, TheFirstCaptionAnnouncesCaptionsToWhoeverIsNotTheHost)
{
    readyMeeting();
    toolbar()->onCCFirstMsgReceived();
    ASSERT_NE(tips()->CCTipWindow(), nullptr);
    EXPECT_EQ(textOf(tips()->CCTipWindow()), "Closed Caption is available");
    EXPECT_TRUE(toolbar()->isClosedCaptionButtonOn());
    tips()->hideCCTip();
    conf().user(kMe)->set(37, 1);
    toolbar()->onCCFirstMsgReceived();
    EXPECT_EQ(tips()->CCTipWindow(), nullptr) << "the host is not told";
}

TEST_F(ToolbarTipTriggersTest, RaisedHandsShowTheTipToHostsAndDeparturesRefreshItOnce)
{
    readyMeeting();
    // Attribute 55 is the raised hand. It stays up through the next checks, so only my role and
    // the id passed in decide whether the tip appears.
    conf().user(kAnn)->set(55, 1);
    toolbar()->userHandStatusChangedWithId(kAnn);
    EXPECT_EQ(tips()->raiseHandTipWindow(), nullptr) << "not host";
    conf().user(kMe)->set(37, 1);
    toolbar()->userHandStatusChangedWithId(kMe);
    EXPECT_EQ(tips()->raiseHandTipWindow(), nullptr) << "my own hand";
    toolbar()->userHandStatusChangedWithId(kAnn);
    ASSERT_NE(tips()->raiseHandTipWindow(), nullptr);
    EXPECT_EQ(textOf(tips()->raiseHandTipWindow()), "Ann raised their hand");
    EXPECT_EQ(tips()->raiseHandTipWindow()->point(), topMiddle(Tag::kTagParticipants));

    // Two leave within half a second: one refresh.
    conf().addUser(8, "Bo").set(55, 1);
    conf().addUser(9, "Cy").set(55, 1);
    // Only Bo's change is reported, yet the tip says 3: the number is counted from the roster,
    // where Ann, Bo and Cy all have a hand up.
    toolbar()->userHandStatusChangedWithId(8);
    EXPECT_EQ(textOf(tips()->raiseHandTipWindow()), "3 participants raised their hands");
    conf().removeUser(8);
    // The wait runs from the first departure, and the second does not restart it. Bo leaves at 0
    // and Cy at 0.2 seconds; at 0.45 the old text still stands, and at 0.55 it is refreshed, only
    // 0.35 after Cy left.
    toolbar()->userLeftById(8);
    runFor(0.2);
    conf().removeUser(9);
    toolbar()->userLeftById(9);
    runFor(0.25);
    EXPECT_EQ(textOf(tips()->raiseHandTipWindow()), "3 participants raised their hands");
    runFor(0.1);
    EXPECT_EQ(textOf(tips()->raiseHandTipWindow()), "Ann raised their hand") << "refreshed once, with both gone";
    // The last hand goes down.
    conf().user(kAnn)->set(55, 0);
    toolbar()->userHandStatusChangedWithId(kAnn);
    EXPECT_EQ(tips()->raiseHandTipWindow(), nullptr);
}

TEST_F(ToolbarTipTriggersTest, TheChatAndParticipantsButtonsFlashTheirTickCounts)
{
    readyMeeting();
    struct Case {
        bool toEveryone;
        int unread;
        int ticks;
    };
    // The number of tickets depends on the audience and the unread count: a message to everyone
    // gives 4 for the first unread and 2 with two unread, a message to me alone 8 and 6. All are
    // even, so the last ticket, counted from 0, is odd and lit.
    const Case cases[] = {{true, 1, 4}, {true, 2, 2}, {false, 1, 8}, {false, 3, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        registry()->chatMgr()->setUnread(c.unread);
        toolbar()->startChatFlashTimer(c.toEveryone);
        EXPECT_FALSE(chatFlashLit()) << "ticket 0 at once";
        // Tickets are half a second apart. For 4 of them, ticket 3 falls at 1.5 seconds and is
        // checked at 1.51; at 2.01 the flash is over.
        runFor(0.5 * (c.ticks - 1) + 0.01);
        EXPECT_TRUE(toolbar()->isChatFlashing());
        EXPECT_TRUE(chatFlashLit()) << "the last ticket is odd";
        runFor(0.5);
        EXPECT_FALSE(toolbar()->isChatFlashing());
        EXPECT_TRUE(chatFlashLit()) << "it keeps the flash colours";
        // The end of the timer does not clear the colours, only stopChatFlash() does. Without it
        // the next case would not start unlit.
        toolbar()->stopChatFlash();
        EXPECT_FALSE(chatFlashLit());
    }
    // Unlike the chat flash this one starts lit: ticket 1 at once, ticket 2 dark after half a
    // second, ticket 3 lit after a second, which is also the last.
    toolbar()->startParticipantFlashTimer();
    EXPECT_TRUE(participantsFlashLit()) << "ticket 1 at once";
    runFor(0.51);
    EXPECT_FALSE(participantsFlashLit());
    runFor(0.5);
    EXPECT_TRUE(participantsFlashLit());
    EXPECT_FALSE(toolbar()->isParticipantFlashing()) << "three tickets";
    toolbar()->stopParticipantFlash();
    EXPECT_FALSE(participantsFlashLit());
    // Someone waits in the waiting room: only the host's button flashes.
    toolbar()->waitListMsgReceived();
    EXPECT_FALSE(toolbar()->isParticipantFlashing());
    conf().user(kMe)->set(37, 1);
    toolbar()->waitListMsgReceived();
    EXPECT_TRUE(toolbar()->isParticipantFlashing());
}

TEST_F(ToolbarTipTriggersTest, AChatMessageShowsItsTipSpeaksItAndFlashes)
{
    readyMeeting();
    // One call has three effects that are checked in turn: the tip above the Chat button, the
    // spoken "sender: text" and the flash.
    toolbar()->showChatTip("", "Ann", "Hello there", kAnn, 0);
    ASSERT_TRUE(tips()->isChatTipShowing());
    EXPECT_EQ(tips()->chatTipWindow()->point(), topMiddle(Tag::kTagChat));
    // back() on an empty list is undefined, so the test must stop here if nothing was spoken.
    ASSERT_FALSE(KLSpeecher::spokenStrings().empty());
    EXPECT_EQ(KLSpeecher::spokenStrings().back(), "Ann: Hello there");
    EXPECT_TRUE(toolbar()->isChatFlashing());
    toolbar()->hideChatTip();
    EXPECT_FALSE(tips()->isChatTipShowing());
}

TEST_F(ToolbarTipTriggersTest, SpotlightOnMeQueuesItsNoticeWhileITalk)
{
    readyMeeting();
    core().setAnswer("IRnxVideoAPI", 1, 17, 1);  // I am spotlighted
    core().setAnswer("IRnxAudioAPI", 0, 8, 0);    // on computer audio
    // The notification stands for the real trigger, and its "param" says whether spotlighting is
    // on. The later steps call showLeadModeTip() directly with the same kind of value.
    ns::NotificationCenter::defaultCenter().postNotificationName(kNotiLeadModeButtonStatusChange, nullptr,
                                                                 ns::Dict{{"param", true}});
    const std::string text = KXBundleHelper::localizedString("LN_Being_Spotlighted_Tip_98422");
    EXPECT_EQ(notices(), (std::vector<std::string>{text})) << "the core does not let me unmute now";
    // Not talking while the core would let me unmute: the unmute alert
    // asks instead, and no notice is queued.
    tips()->closeAllAutoCloseTip();
    core().setAnswer("IRnxConfMgrAPI", 0, 111, 1);
    core().setAnswer("IRnxAudioAPI", 0, 8, 2);
    toolbar()->showLeadModeTip(true);
    EXPECT_TRUE(notices().empty());
    // Switched off: nothing is queued.
    tips()->closeAllAutoCloseTip();
    toolbar()->showLeadModeTip(false);
    EXPECT_TRUE(notices().empty());
}

} // namespace
} // namespace confuitest

namespace confuitest {
namespace {

TEST_F(ToolbarTipTriggersTest, TheInviteTipFollowsInviteInAndOutOfFullScreen)
{
    aloneAsOriginalHost();
    main()->toggleFullScreen();
    // Two seconds cover the change to full screen as well as the one-second delay of the invite
    // tip, which had not yet appeared when the toggle began.
    runFor(2);
    ASSERT_TRUE(main()->isFullScreen());
    ASSERT_NE(tips()->inviteTipWindow(), nullptr);
    // topMiddle() is worked out anew after each toggle, so the tip must have moved along with the
    // button and not kept its old point.
    EXPECT_EQ(tips()->inviteTipWindow()->point(), topMiddle(Tag::kTagInvite));
    main()->toggleFullScreen();
    runFor(2);
    ASSERT_FALSE(main()->isFullScreen());
    EXPECT_EQ(tips()->inviteTipWindow()->point(), topMiddle(Tag::kTagInvite));
}

} // namespace
} // namespace confuitest
