// The tips over toolbar buttons: one window per kind pointing at its button,
// a child of the meeting window, with its text, width and time-out; the
// re-anchoring on every toolbar relayout; clicks; the chat tip's timer; the
// cloud-recording tip; which tips keep the toolbar up.

#include "conf_ui_module/toolbar/ToolbarTipsFixture.h"

#include "chat/KXConfChatTipView.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KXHCWindowController.h"
#include "recording/KLCMRTipWindowController.h"
#include "share/KLShareMgr.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLSpeecher.h"

#include "ns/Font.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace confuitest {
namespace {

using Tag = KXConfToolbarView::Tag;
using Tips = KXConfToolbarTipsMgr;

// One row per kind of tip: how to show it, how to find its window, and what it must look like. The
// two functions let a single loop drive kinds whose show methods differ in their arguments.
struct ButtonTipCase {
    const char* name;
    // Takes the button's frame and the parent window at the moment of the call, so each show uses
    // the current layout.
    std::function<void(Tips&, ns::Rect, ns::Window*)> show;
    // Asked again after every step, because a hidden tip answers null and an old pointer would not
    // tell.
    std::function<KLTipWindow*(Tips&)> window;
    // Used twice: its frame is passed to the show call, and its top middle is where the tip must
    // point.
    int anchorTag;
    std::string text;
    float width;      // 0: not checked here
    double hideAfter; // 0: stays
    // The rows here are all placed above their button and expect 3, apart from the join-audio tip
    // with 9. A tip placed below gets 1, as the relayout test shows.
    int side;
};

class ToolbarButtonTipsTest : public ToolbarTipsTest {
protected:
    // The lambdas capture nothing and reach the tips through their parameters, so the table can be
    // built anew for each loop. The last three rows pass their own text, and their width is left
    // unchecked.
    std::vector<ButtonTipCase> cases() const
    {
        return {
            {"invite", [](Tips& t, ns::Rect r, ns::Window* w) { t.showInviteTip(r, w, true); },
             [](Tips& t) { return t.inviteTipWindow(); }, Tag::kTagInvite, "Click to invite participants", 170, 0, 3},
            {"copy URL", [](Tips& t, ns::Rect r, ns::Window* w) { t.showCopyInvitationURLTip(r, w, true); },
             [](Tips& t) { return t.copyInvitationURLTipWindow(); }, Tag::kTagInvite,
             "The invitation URL has been copied to the clipboard", 250, 15, 3},
            {"settings", [](Tips& t, ns::Rect r, ns::Window* w) { t.showSettingTip(r, w, true); },
             [](Tips& t) { return t.settingTipWindow(); }, Tag::kTagAudio,
             "Click here to choose your camera and video settings", 226, 30, 3},
            {"join audio", [](Tips& t, ns::Rect r, ns::Window* w) { t.showAudioTip(r, w, true); },
             [](Tips& t) { return t.audioTipWindow(); }, Tag::kTagAudio, "Click to join audio", 150, 0, 9},
            {"share screen", [](Tips& t, ns::Rect r, ns::Window* w) { t.showShareScreenTip(r, w, true); },
             [](Tips& t) { return t.shareScreenTipWindow(); }, Tag::kTagShare, "Click to Share Screen", 150, 10, 3},
            {"breakout", [](Tips& t, ns::Rect r, ns::Window* w) { t.showBOTip(r, w, true, "Join Room 1 later"); },
             [](Tips& t) { return t.boTipWindow(); }, Tag::kTagBO, "Join Room 1 later", 0, 5, 3},
            {"unassigned", [](Tips& t, ns::Rect r, ns::Window* w) { t.showBOUnsignUserTip(r, w, true, "2 unassigned"); },
             [](Tips& t) { return t.boUnsignUserTipWindow(); }, Tag::kTagBO, "2 unassigned", 0, 5, 3},
            {"captions", [](Tips& t, ns::Rect r, ns::Window* w) { t.showCCTip(r, w, true, "Closed Caption is available"); },
             [](Tips& t) { return t.CCTipWindow(); }, Tag::kTagCC, "Closed Caption is available", 0, 0, 3},
        };
    }
};

// Shows each kind twice, checks its place and shape, and waits out its time where it has one.
// Kinds without a time-out stay up while later rows run, until the hide calls at the end.
TEST_F(ToolbarButtonTipsTest, EachTipPointsAtItsButtonWithItsTextWidthAndTimeOut)
{
    readyMeeting();
    ns::Window* parent = toolbar()->getSuperWindow();
    // The child-window checks below compare with this parent, so the toolbar's window has to be
    // the meeting window.
    ASSERT_EQ(parent, window());
    for (const ButtonTipCase& c : cases()) {
        SCOPED_TRACE(c.name);
        Tips& t = *tips();
        c.show(t, buttonFrame(c.anchorTag), parent);
        KLTipWindow* tip = c.window(t);
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(onScreen(tip));
        EXPECT_EQ(tip->parentWindow(), parent) << "a child of the window it points into";
        EXPECT_EQ(textOf(tip), c.text);
        EXPECT_EQ(tip->side(), c.side);
        EXPECT_EQ(tip->point(), topMiddle(c.anchorTag));
        // The arrow's tip lies 5 above the point handed in, so a point at y 60 puts it at 65.
        EXPECT_EQ(tip->arrowTipInScreen(), ns::Point(tip->point().x, tip->point().y + 5));
        EXPECT_EQ(tip->viewMargin(), 15);
        EXPECT_EQ(tip->arrowBaseWidth(), 25);
        EXPECT_EQ(tip->arrowHeight(), 15);
        if (c.width > 0) {
            EXPECT_EQ(tip->tipContentView()->frame().size.width, c.width);
        }
        // Shown again: the same window.
        c.show(t, buttonFrame(c.anchorTag), parent);
        // Comparing pointers shows that the second show reuses the window instead of stacking
        // another on top.
        EXPECT_EQ(c.window(t), tip);
        if (c.hideAfter > 0) {
            // Brackets the time-out closely: with 15 s the tip must still be there at 14.99 and be
            // gone at 15.01.
            runFor(c.hideAfter - 0.01);
            EXPECT_NE(c.window(t), nullptr);
            runFor(0.02);
            EXPECT_EQ(c.window(t), nullptr) << "hidden after " << c.hideAfter << " s";
        }
    }
    const auto& spoken = KLSpeecher::spokenStrings();
    // The loop shows the caption tip twice, hence 2; announcing just the first show would give 1.
    EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "Closed Caption is available"), 2)
        << "the caption tip is announced at every show";
    tips()->hideAllTips();
    for (const ButtonTipCase& c : cases()) {
        // name is a C string, so it is wrapped to compare the text and not the pointers.
        if (std::string(c.name) != "join audio") {
            EXPECT_EQ(c.window(*tips()), nullptr) << c.name;
        }
    }
    EXPECT_NE(tips()->audioTipWindow(), nullptr) << "the join-audio tip is hidden on its own";
    tips()->hideAudioTip();
    EXPECT_EQ(tips()->audioTipWindow(), nullptr);
    // Hidden tips must also be detached from the meeting window, not merely forgotten by the
    // manager.
    EXPECT_TRUE(window()->childWindows().empty());
}

// Two shows 10 s apart tell a restarted time-out from one that keeps running from the first show.
TEST_F(ToolbarButtonTipsTest, ShowingATipAgainGivesItItsWholeTime)
{
    readyMeeting();
    tips()->showCopyInvitationURLTip(buttonFrame(Tag::kTagInvite), window(), true);
    runFor(10);
    tips()->showCopyInvitationURLTip(buttonFrame(Tag::kTagInvite), window(), true);
    // Now 20 s after the first show and 10 s after the second: a timer left from the first would
    // have fired at 15 s.
    runFor(10);
    EXPECT_NE(tips()->copyInvitationURLTipWindow(), nullptr) << "the first show's 15 s do not cut the second's";
    // Brings the second show to 15.1 s, just past its own time-out.
    runFor(5.1);
    EXPECT_EQ(tips()->copyInvitationURLTipWindow(), nullptr);
}

// Moves the meeting window with three tips up and compares each with its button's new place. Two
// are re-anchored, the settings tip is not.
TEST_F(ToolbarButtonTipsTest, TipsFollowTheirButtonsWhenTheToolbarLaysOutAgain)
{
    readyMeeting();
    tips()->showInviteTip(buttonFrame(Tag::kTagInvite), window(), true);
    tips()->showSettingTip(buttonFrame(Tag::kTagAudio), window(), true);
    // Shown at the menu button's frame on purpose of the check below, where the relayout puts it
    // at kTagCC instead.
    tips()->showCCTip(buttonFrame(Tag::kTagCCMenu), window(), true, "Live transcript is available");
    // Copied before the move, as it is what the settings tip is compared with afterwards.
    const ns::Point settingBefore = tips()->settingTipWindow()->point();
    // Changes both origin and size, so the buttons' frames on the screen shift and a tip that was
    // not re-anchored would show.
    window()->setFrame(ns::Rect(100, 80, 1300, 760), false);
    toolbar()->relayoutUI();
    EXPECT_EQ(tips()->inviteTipWindow()->point(), topMiddle(Tag::kTagInvite));
    EXPECT_EQ(tips()->CCTipWindow()->point(), topMiddle(Tag::kTagCC)) << "the caption tip follows button 529";
    EXPECT_EQ(tips()->settingTipWindow()->point(), settingBefore) << "the settings tip is not re-anchored";
    // A tip placed below its button keeps pointing at the bottom edge.
    tips()->hideInviteTip();
    tips()->showInviteTip(buttonFrame(Tag::kTagInvite), window(), false);
    EXPECT_EQ(tips()->inviteTipWindow()->side(), 1);
    // Calls the re-anchoring directly, without a relayout, to see that it respects the side the
    // tip was shown on.
    tips()->updateWindowTipPosition();
    const ns::Rect r = buttonFrame(Tag::kTagInvite);
    // The origin's y is the lower edge. A button at (200, 80) that is 60 wide gives the point
    // (230, 80).
    EXPECT_EQ(tips()->inviteTipWindow()->point(), ns::Point(r.origin.x + r.size.width / 2, r.origin.y));
}

// Each row shows a tip, clicks its window and expects it gone, together with whatever the click
// should lead to.
TEST_F(ToolbarButtonTipsTest, AClickOnATipDoesWhatItInvites)
{
    readyMeeting();
    struct Case {
        const char* name;
        std::function<void()> show;
        std::function<KLTipWindow*()> window;
        std::function<bool()> followed;
    };
    // One log serves all the rows and is not cleared between them, so a request posted by the
    // copy-URL row would spoil the count of 1 in the settings row.
    NotificationLog openSettings({kNotiConfNotifyPTOpenSetting});
    const Case clicks[] = {
        {"copy URL only hides", [&] { tips()->showCopyInvitationURLTip(buttonFrame(Tag::kTagInvite), window(), true); },
         [&] { return tips()->copyInvitationURLTipWindow(); }, [] { return true; }},
        {"settings open the video page",
         [&] { tips()->showSettingTip(buttonFrame(Tag::kTagAudio), window(), true); },
         [&] { return tips()->settingTipWindow(); },
         [&] {
             // The size is tested first, so the first entry is read only when it exists.
             return openSettings.size() == 1 &&
                    openSettings.entries()[0].userInfo.at(kParamConfNotifyPTOpenSetting) == ns::Value(2);
         }},
        {"raise hand opens the participants",
         [&] { tips()->showRaiseHandTip(buttonFrame(Tag::kTagParticipants), window(), true, ""); },
         [&] { return tips()->raiseHandTipWindow(); },
         [&] { return main()->plistMgr() && main()->plistMgr()->isPlistViewShowing(); }},
    };
    for (const Case& c : clicks) {
        SCOPED_TRACE(c.name);
        c.show();
        // Holds the window beyond its hiding, so that onScreen() can still be asked after the
        // manager has dropped it.
        ns::Ref<KLTipWindow> tip = ns::protect(c.window());
        ASSERT_TRUE(tip);
        clickWindow(tip.get());
        // Gives work put off by the click a turn of the loop before the outcome is read.
        runFor(0.01);
        EXPECT_EQ(c.window(), nullptr);
        EXPECT_FALSE(onScreen(tip.get()));
        EXPECT_TRUE(c.followed());
    }
    // The chat and unassigned tips carry tag 0: a click on their bubble
    // does nothing here.
    tips()->showBOUnsignUserTip(buttonFrame(Tag::kTagBO), window(), true, "1 unassigned participant");
    ns::Ref<KLTipWindow> unassigned = ns::protect(tips()->boUnsignUserTipWindow());
    // Posts the close request directly with this window as its object; the manager must then still
    // hold the very same window.
    ns::NotificationCenter::defaultCenter().postNotificationName(kKeloShouldCloseTipWindowNotification,
                                                                 unassigned.get());
    EXPECT_EQ(tips()->boUnsignUserTipWindow(), unassigned.get());
}

// Shows the tip with one hand up and again with three. The text must follow the count while the
// size stays that of the first show.
TEST_F(ToolbarButtonTipsTest, TheRaiseHandTipCountsHandsAndKeepsItsFirstSize)
{
    readyMeeting();
    // Value 55 set to 1 is what makes a user count here: Ann alone is named, and with Bo and Cy
    // the tip turns to a number.
    conf().user(kAnn)->set(55, 1);
    // The text passed in must not appear, as the tip builds its own from the participants.
    tips()->showRaiseHandTip(buttonFrame(Tag::kTagParticipants), window(), true, "ignored");
    EXPECT_EQ(textOf(tips()->raiseHandTipWindow()), "Ann raised their hand");
    // A copy, taken before the second show, so the longer text there has a fixed size to be
    // compared with.
    const ns::Size size = tips()->raiseHandTipWindow()->tipContentView()->frame().size;
    EXPECT_EQ(size.width, 190);
    conf().addUser(8, "Bo").set(55, 1);
    conf().addUser(9, "Cy").set(55, 1);
    tips()->showRaiseHandTip(buttonFrame(Tag::kTagParticipants), window(), true, "");
    EXPECT_EQ(textOf(tips()->raiseHandTipWindow()), "3 participants raised their hands");
    EXPECT_EQ(tips()->raiseHandTipWindow()->tipContentView()->frame().size, size);
    EXPECT_TRUE(tips()->isRaiseHandTipShowing());
}

// Shows the two breakout tips in turn, so that each has to take the other's place, and tries an
// empty text first.
TEST_F(ToolbarButtonTipsTest, TheBreakoutTipsExcludeEachOtherAndNeedAText)
{
    readyMeeting();
    const ns::Rect bo = buttonFrame(Tag::kTagBO);
    // An empty text must not even create the window.
    tips()->showBOTip(bo, window(), true, "");
    EXPECT_EQ(tips()->boTipWindow(), nullptr);
    tips()->showBOTip(bo, window(), true, "You can join later");
    EXPECT_TRUE(tips()->isBOTipShowing());
    tips()->showBOUnsignUserTip(bo, window(), true, "1 unassigned participant");
    EXPECT_FALSE(tips()->isBOTipShowing());
    EXPECT_TRUE(tips()->isBOUnsignUserTipShowing());
    // Same kind, new text: the tip changes its text here, unlike a switch to the other kind, which
    // hides it.
    tips()->showBOUnsignUserTip(bo, window(), true, "2 unassigned participants");
    EXPECT_EQ(textOf(tips()->boUnsignUserTipWindow()), "2 unassigned participants") << "the text is replaced";
    tips()->showBOTip(bo, window(), true, "You can join later");
    EXPECT_FALSE(tips()->isBOUnsignUserTipShowing());
    // Its width is the text's single-line width.
    EXPECT_EQ(tips()->boTipWindow()->tipContentView()->frame().size.width,
              static_cast<float>(KXConfTipView::tipFont()->widthOfString("You can join later")));
}

// A second message at 8 s moves the end from 11 s to 19 s. The bubble has to be reused until then
// and released after.
TEST_F(ToolbarButtonTipsTest, TheChatTipClosesElevenSecondsAfterTheLastMessage)
{
    readyMeeting();
    // The message is stored first and then shown, so the order of the two calls matters for what
    // the bubble reads.
    tips()->setChatMessage("Hello", "Ann", "", kAnn, 0);
    tips()->showChatTip(buttonFrame(Tag::kTagChat), window(), true);
    KXConfChatTipView* bubble = tips()->chatTipView();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->name(), "Ann");
    EXPECT_EQ(bubble->message(), "Hello");
    EXPECT_EQ(tips()->chatTipWindow()->viewMargin(), 1);
    EXPECT_EQ(tips()->chatTipWindow()->tipContentView(), bubble);
    runFor(8);
    tips()->setChatMessage("Still there?", "Ann", "", kAnn, 0);
    tips()->showChatTip(buttonFrame(Tag::kTagChat), window(), true);
    // Read through the pointer from the first show, so it also proves that the same view was
    // updated.
    EXPECT_EQ(bubble->message(), "Still there?") << "the open bubble shows the new message";
    // This is 18.9 s after the first message and 10.9 s after the second, so the first one's end
    // at 11 s has passed without effect.
    runFor(10.9);
    EXPECT_TRUE(tips()->isChatTipShowing());
    // Past the 11 s of the second message by a tenth, so the tip must have closed.
    runFor(0.2);
    EXPECT_FALSE(tips()->isChatTipShowing());
    EXPECT_EQ(tips()->chatTipView(), nullptr) << "the next message builds a new bubble";
    EXPECT_FALSE(tips()->isChatTipTimerRunning());
}

// Puts up three tips that are not tied to a toolbar button and expects isTipWindowExist() to
// ignore them, then one that is tied to the share button, which must count.
TEST_F(ToolbarButtonTipsTest, OnlyTheTipsAboutTheToolbarKeepItUp)
{
    readyMeeting();
    // The last argument turns the animation on; the finished message further down passes false and
    // stops it.
    tips()->showCMRTip("Connecting to cloud recording...", {}, nullptr, true);
    tips()->showWithTip("Recording has stopped", nullptr, nullptr);
    tips()->showTempUnmuteTip();
    KLCMRTipWindowController* cmr = tips()->cmrTipWindowController();
    ASSERT_NE(cmr, nullptr);
    EXPECT_TRUE(onScreen(cmr->window()));
    EXPECT_TRUE(cmr->isAnimating());
    EXPECT_EQ(cmr->tipString(), "Connecting to cloud recording...");
    EXPECT_EQ(cmr->window()->level(), ns::WindowLevel::Floating);
    // All three tips above have been shown by now, so false here means they are left out and not
    // that nothing was shown.
    EXPECT_FALSE(tips()->isTipWindowExist());
    tips()->showShareScreenTip(buttonFrame(Tag::kTagShare), window(), true);
    EXPECT_TRUE(tips()->isTipWindowExist());
    tips()->hideShareScreenTip();
    // A finished cloud tip closes itself after 5 s.
    tips()->showCMRTip("Cloud recording stopped", {}, nullptr, false);
    EXPECT_FALSE(cmr->isAnimating());
    runFor(5.1);
    EXPECT_FALSE(onScreen(cmr->window()));
    // The controller outlives its hidden window, so the pointer taken above stays comparable and
    // the next cloud tip reuses it.
    EXPECT_EQ(tips()->cmrTipWindowController(), cmr) << "kept for the next time";
}

// Starts with a tip that has no parent, then fills the manager with several kinds of tip, so the
// clean-up has something to clear in each of its lists.
TEST_F(ToolbarButtonTipsTest, ATipWithoutParentStaysDetachedAndCleanupEndsEveryTip)
{
    readyMeeting();
    // Without a parent the window is created but not put on the screen; the later show with a
    // parent has to bring it up.
    tips()->showInviteTip(buttonFrame(Tag::kTagInvite), nullptr, true);
    ASSERT_NE(tips()->inviteTipWindow(), nullptr);
    EXPECT_FALSE(onScreen(tips()->inviteTipWindow()));
    EXPECT_EQ(tips()->inviteTipWindow()->parentWindow(), nullptr);
    tips()->showInviteTip(buttonFrame(Tag::kTagInvite), window(), true);
    EXPECT_TRUE(onScreen(tips()->inviteTipWindow()));
    // Leaves a hide pending 15 s ahead, which the last check needs: the clean-up has to cancel it
    // as well as close the window.
    tips()->showCopyInvitationURLTip(buttonFrame(Tag::kTagInvite), window(), true);
    tips()->showManualCloseTip("Low memory", nullptr, nullptr);
    tips()->showWithTip("Hello", nullptr, nullptr);
    tips()->showTempUnmuteTip();
    // Keeps the manager alive through the toolbar's clean-up, since every check after it but the
    // first reads from the manager.
    ns::Ref<Tips> keep = ns::protect(tips());
    toolbar()->cleanUp();
    EXPECT_TRUE(window()->childWindows().empty());
    EXPECT_EQ(keep->inviteTipWindow(), nullptr);
    EXPECT_TRUE(keep->runningTips().empty());
    EXPECT_TRUE(keep->manualCloseTips().empty());
    EXPECT_EQ(keep->indicatorTipCount(), 0u);
    // A hide left pending would still call into the manager after the toolbar was done with it.
    EXPECT_EQ(ns::pendingPerformCount(keep.get()), 0u) << "the 15 s hide went with it";
}

} // namespace
} // namespace confuitest
