// The floating meeting toolbar while I share: its buttons, layout and
// width, the window that keeps its centre, the rules that show and count,
// a click against a drag from a button, Tab to the status window and the
// More menu's opening and closing, through the module's share manager and
// the simulated core.
#include "conf_ui_module/share/ShareFixture.h"

#include "share/KLFitMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLFitToolbarView.h"
#include "share/KLFitToolbarWindow.h"
#include "share/KXConfSendingSharingController.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLTipWindow.h"

#include "ns/Application.h"
#include "ns/Control.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/Perform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace confuitest {
namespace {

using Strip = KLFitToolbarView;

// Gives each test a ready meeting with a desktop share running, so the manager, its toolbar window
// and the strip exist before the body starts. The accessors ask the share manager again on each
// call instead of keeping pointers. Tests steer the buttons by scripting the core's replies with
// answer() or changing a user's slots, then call refresh() so the toolbar reads the new state.
class FitToolbarTest : public ShareTest {
protected:
    void SetUp() override
    {
        ShareTest::SetUp();
        startReadyMeeting();
        registry()->sharingSendingController()->startShareWithWindowID(
            0, 1, KXConfSendingSharingController::kSharingTypeDesktop, true);
        runFor(0.1);
        // The manager is checked before the strip because strip() reaches the view through fit()
        // and would dereference a null manager. A fatal failure in SetUp also makes gtest skip the
        // test body.
        ASSERT_NE(fit(), nullptr);
        ASSERT_NE(strip(), nullptr);
    }
    void TearDown() override
    {
        // The pointer position belongs to the shared application object and outlasts a test. The
        // drag and menu tests move it, so it goes back to the default point before the share is
        // torn down.
        ns::Application::shared().setMouseLocation(ns::Point());
        ShareTest::TearDown();
    }
    KLFitMgr* fit() const { return share()->getFitMgr(); }
    KLFitToolbarWindow* toolbar() const { return fit()->toolbarWindow(); }
    KLFitToolbarView* strip() const { return toolbar()->toolbarView(); }
    KLButton* button(int tag) const { return strip()->buttonWithTag(tag); }
    void answer(const std::string& words) { line("answer " + words); }
    void refresh()
    {
        toolbar()->updateUI();
        runFor(0.05);
    }
    // The visible buttons' tags, left to right.
    std::vector<int> visibleTags() const
    {
        std::vector<int> out;
        for (const auto& view : strip()->subviews()) {
            if (!view->isHidden())
                out.push_back(int(view->tag()));
        }
        // Subviews come in the order they were added, which need not be their order on screen, so
        // the tags are sorted by each button's x. Buttons are looked up by tag here, so two
        // visible views must not share one.
        std::sort(out.begin(), out.end(), [this](int a, int b) {
            return button(a)->frame().origin.x < button(b)->frame().origin.x;
        });
        return out;
    }
};

TEST_F(FitToolbarTest, ButtonsAreMadeInOrderLaidOutTouchingAndTheWidthHasAnEvenIntegerPart)
{
    std::vector<int> made;
    for (const auto& view : strip()->subviews())
        made.push_back(int(view->tag()));
    // All 13 buttons exist from the start, shown or not. The layout check below expects ten of
    // them, without 518, 519 and 106.
    EXPECT_EQ(made, (std::vector<int>{501, 503, 506, 507, 525, 510, 100, 101, 102, 518, 519, 526, 106}));

    // Everything but Q&A, polls and Broadcast: laid out in the strip's own
    // order, touching, from x 0.
    for (int tag : {Strip::kTagAnnotate, Strip::kTagRemoteControl})
        button(tag)->setHidden(false);
    strip()->relayout();
    const std::vector<int> order = visibleTags();
    EXPECT_EQ(order, (std::vector<int>{501, 503, 506, 507, 525, 510, 100, 101, 102, 526}));
    double x = 0;
    for (int tag : order) {
        // The sum of the widths so far must equal the next button's x exactly, so even a fraction
        // of a point of gap or overlap fails.
        EXPECT_EQ(button(tag)->frame().origin.x, x) << tag;
        x += button(tag)->frame().size.width;
    }

    // An arrow's width is rounded up before the next button.
    button(Strip::kTagAudioMenu)->setFrameSize(ns::Size(20.25, 53));
    strip()->relayout();
    // The arrow stands between Audio and Video. Its 20.25 is rounded up to 21, so Video starts at
    // Audio's width plus 21.
    EXPECT_EQ(button(Strip::kTagVideo)->frame().origin.x, button(Strip::kTagAudio)->frame().size.width + 21);

    // The width: the visible widths summed; an odd integer part gets 1 more.
    struct Case {
        double share, more, width;
    };
    // For example 100 + 71.5 = 171.5 has the odd integer part 171 and becomes 172.5, with the
    // fraction kept. 170.5 and 172 are even already and stay, while 173 becomes 174.
    for (const Case& c : {Case{100, 71.5, 172.5}, Case{100, 70.5, 170.5}, Case{100, 72, 172}, Case{100, 73, 174}}) {
        // With every button hidden first, only the two shown again below can add to the sum.
        for (const auto& view : strip()->subviews())
            view->setHidden(true);
        button(Strip::kTagShare)->setHidden(false);
        button(Strip::kTagMore)->setHidden(false);
        button(Strip::kTagShare)->setFrameSize(ns::Size(c.share, 53));
        button(Strip::kTagMore)->setFrameSize(ns::Size(c.more, 53));
        EXPECT_FLOAT_EQ(strip()->getWidth(), float(c.width)) << c.more;
    }
}

TEST_F(FitToolbarTest, TheWindowTakesTheStripsWidthAndKeepsItsCentre)
{
    EXPECT_EQ(toolbar()->styleMask(), ns::WindowStyleMask::NonactivatingPanel);
    EXPECT_EQ(toolbar()->collectionBehavior(), 257u);
    EXPECT_TRUE(toolbar()->canBecomeKeyWindow());
    EXPECT_FALSE(toolbar()->hidesOnDeactivate());

    // As host the Participants button reads Manage Participants.
    conf().user(kMe)->set(37, 1);
    refresh();
    // Measured only after the host title is in place. Otherwise the longer title would widen the
    // strip as well, and the growth checked below would not be Broadcast's 72 alone.
    const double width = strip()->getWidth();
    EXPECT_EQ(toolbar()->frame().size.width, width);
    toolbar()->setFrameOrigin(ns::Point(500, 100));

    // Broadcast (72 wide, shown for a host in a practice session) widens
    // the strip; the window grows both ways.
    answer("IRnxConfStatus 0 16 1");
    answer("IRnxConfContext 0 244 1");
    refresh();
    ASSERT_FALSE(button(Strip::kTagBroadcast)->isHidden());
    // The width already has an even integer part, and adding 72 keeps it even, so the rounding
    // rule adds nothing here. Half of the 72 goes to the left of the old origin: 500 - 36 = 464,
    // with y untouched.
    EXPECT_EQ(toolbar()->frame().size.width, width + 72);
    EXPECT_EQ(toolbar()->frame().origin.x, 500 - 36);
    EXPECT_EQ(toolbar()->frame().origin.y, 100);

    // Narrowing moves the origin right again.
    answer("IRnxConfStatus 0 16 0");
    refresh();
    EXPECT_TRUE(button(Strip::kTagBroadcast)->isHidden());
    // From 464 the origin returns by the same 36, so widening and narrowing once leaves no drift.
    EXPECT_EQ(toolbar()->frame().origin.x, 500);
}

TEST_F(FitToolbarTest, SharingTheMeetingWindowsHidesTheirControlsAndMoreFollowsItsRules)
{
    // Shows that the controls are visible before the meeting's windows join the share, so that the
    // hiding checked afterwards comes from that change.
    refresh();
    for (int tag : {Strip::kTagAudio, Strip::kTagVideo, Strip::kTagParticipants, Strip::kTagShare,
                    Strip::kTagPauseShare, Strip::kTagMore})
        EXPECT_FALSE(button(tag)->isHidden()) << tag;

    shareOwnWindows(true);
    answer("IRnxShareAPI 0 4 3");
    refresh();
    for (int tag : {Strip::kTagAudio, Strip::kTagVideo, Strip::kTagParticipants, Strip::kTagQA, Strip::kTagPolling})
        EXPECT_TRUE(button(tag)->isHidden()) << tag;
    EXPECT_FALSE(button(Strip::kTagShare)->isHidden());
    EXPECT_FALSE(button(Strip::kTagPauseShare)->isHidden());

    struct Case {
        const char* name;
        std::vector<std::string> answers;
        bool more;
    };
    const Case cases[] = {
        {"several sharing at once, nothing else", {}, false},
        {"a live stream on air", {"IRnxConfStatus 0 24 1"}, true},
        {"I may annotate my share", {"IRnxShareAPI 0 7 1"}, true},
        {"one sharer at a time, a desktop share", {"IRnxShareAPI 0 4 0"}, true},
    };
    for (const Case& c : cases) {
        // Scripted answers last until they are replaced, so each row starts from the same three,
        // under which More stays hidden. Without this the live stream of the second row would
        // still be on in the third and would show More by itself. The last row then overrides the
        // 3 set here with 0.
        answer("IRnxShareAPI 0 4 3");
        answer("IRnxShareAPI 0 7 0");
        answer("IRnxConfStatus 0 24 0");
        for (const std::string& a : c.answers)
            answer(a);
        refresh();
        // Checks the rule and its effect on the button separately, so a right decision that never
        // reaches the view still fails.
        EXPECT_EQ(strip()->canShowMoreButton(), c.more) << c.name;
        EXPECT_EQ(button(Strip::kTagMore)->isHidden(), !c.more) << c.name;
    }
    shareOwnWindows(false);
}

TEST_F(FitToolbarTest, TheParticipantsCountLeavesOutTalkersAndForOthersTheWaitingRoom)
{
    // 150 listed: me, Ann, Bob and 147 more; 3 of them waiting and 2
    // attendees allowed to talk.
    for (uint32_t id = 100; id < 247; ++id)
        conf().addUser(id, "User " + std::to_string(id));
    // Slot 43 marks the three who wait; slots 60 and 61 are set together for the two attendees who
    // may talk. The two groups do not overlap, so each person is taken off the count at most once.
    for (uint32_t id : {100u, 101u, 102u})
        conf().user(id)->set(43, 1);
    for (uint32_t id : {103u, 104u}) {
        conf().user(id)->set(60, 1);
        conf().user(id)->set(61, 1);
    }
    struct Case {
        const char* name;
        int hostSlot;
        std::string badge;
        std::string title;
        double minWidth;
    };
    // The two talkers come off for everyone: 150 - 2 = 148, which the host and co-host see. A
    // plain participant does not count the three waiting either: 148 - 3 = 145.
    for (const Case& c : {Case{"participant", 0, "145", "Participants", 94},
                          Case{"host", 37, "148", "Manage Participants", 128},
                          Case{"co-host", 38, "148", "Manage Participants", 128}}) {
        // Both role slots are cleared for each row, or the host role of the second row would carry
        // over into the co-host row and hide a fault there. A hostSlot of 0 leaves me with neither
        // role.
        conf().user(kMe)->set(37, 0);
        conf().user(kMe)->set(38, 0);
        if (c.hostSlot)
            conf().user(kMe)->set(c.hostSlot, 1);
        refresh();
        KLButton* participants = button(Strip::kTagParticipants);
        EXPECT_EQ(participants->badgeString(), c.badge) << c.name;
        EXPECT_EQ(participants->title(), c.title) << c.name;
        EXPECT_GE(participants->frame().size.width, c.minWidth) << c.name;
    }
}

TEST_F(FitToolbarTest, ControlsHiddenWhileNothingIsSentShowUpToDateWithTheNextShare)
{
    registry()->sharingSendingController()->stopSharing();
    runFor(0.1);
    ASSERT_FALSE(fit()->isToolbarShowing());
    // Made host while no share is sent; a received share's
    // updates pass the hidden controls by.
    conf().user(kMe)->set(37, 1);
    // These updates arrive while the controls are hidden and must not be relied on to paint them.
    // The audio join and mute below come later still, so no update called here could have carried
    // them.
    fit()->updateUI();
    fit()->updateAudio();
    // Joined by computer and muted while the controls are away.
    line("audio-join 1 computer");
    line("audio-mute 1 on");
    registry()->sharingSendingController()->startShareWithWindowID(
        0, 1, KXConfSendingSharingController::kSharingTypeDesktop, true);
    runFor(0.1);
    ASSERT_TRUE(fit()->statusWindow()->isVisible());
    // The role changed before the updates above and the audio state after them. Both titles being
    // right shows that starting a share reads the current state afresh.
    EXPECT_EQ(button(Strip::kTagParticipants)->title(), "Manage Participants");
    EXPECT_EQ(button(Strip::kTagAudio)->title(), "Unmute");
}

TEST_F(FitToolbarTest, PauseTurnsIntoResumeAndTheShareButtonShowsThePause)
{
    refresh();
    EXPECT_EQ(button(Strip::kTagShare)->image()->name(), "toolbar_share_normal");
    // The recorder is emptied before the click so that a matching call can only come from the
    // click itself. The same is done before the resume.
    core().recorder().clear();
    button(Strip::kTagPauseShare)->performClick();
    runFor(0.1);
    // Function 54 is the request to pause and 55 the request to resume. The same button sends one
    // or the other depending on whether the share is paused.
    EXPECT_FALSE(core().recorder().callsTo("IRnxShareAPI", 0, 54).empty());
    refresh();
    KLButton* pause = button(Strip::kTagPauseShare);
    EXPECT_EQ(pause->title(), "Resume Share");
    EXPECT_EQ(pause->image()->name(), "fit_toolbar_resume_normal");
    EXPECT_EQ(button(Strip::kTagShare)->image()->name(), "fit_toolbar_shareWhenPaused_normal");

    core().recorder().clear();
    pause->performClick();
    runFor(0.1);
    EXPECT_FALSE(core().recorder().callsTo("IRnxShareAPI", 0, 55).empty());
    refresh();
    EXPECT_EQ(pause->title(), "Pause Share");
}

TEST_F(FitToolbarTest, BroadcastIsForAHostInAPracticeSessionAndSendsCommand113)
{
    struct Case {
        const char* name;
        int host, practice, feature;
        bool shown;
    };
    // The first row meets all three conditions and each later row drops exactly one, so a
    // condition that was ignored would fail in its own row.
    for (const Case& c : {Case{"host in practice", 1, 1, 1, true}, Case{"participant", 0, 1, 1, false},
                          Case{"not in practice", 1, 0, 1, false}, Case{"feature off", 1, 1, 0, false}}) {
        conf().user(kMe)->set(37, c.host);
        answer("IRnxConfStatus 0 16 " + std::to_string(c.practice));
        answer("IRnxConfContext 0 244 " + std::to_string(c.feature));
        refresh();
        EXPECT_EQ(!button(Strip::kTagBroadcast)->isHidden(), c.shown) << c.name;
    }
    core().recorder().clear();
    // The handler is called directly with no sender. After the last row the button is hidden, yet
    // the command is still expected exactly once: the conditions above govern showing the button,
    // not the handler.
    strip()->onBroadcastButtonClicked(nullptr);
    const auto commands = core().recorder().callsTo("IRnxConfMgrAPI", 0, 17);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].arguments.at(0).toInt64(), 113);
}

TEST_F(FitToolbarTest, APressReleasedWithin10PointsClicksAndFartherDragsTheStrip)
{
    // The controls float mid-screen, the toolbar on the pill: a drag moves
    // the pill and the toolbar with it, nowhere near an edge.
    refresh();
    KLFitStatusWindow* pill = fit()->statusWindow();
    ASSERT_NE(pill, nullptr);
    fit()->setIsDocked(false);
    // The pill is placed before the toolbar is attached, since the toolbar stands on it as a child
    // window and moves along with it.
    pill->setFrameOrigin(ns::Point(600, 300));
    fit()->addToolbarWindowToStatusWindowAsChild();
    ASSERT_EQ(toolbar()->parentWindow(), pill);
    KLButton* pause = button(Strip::kTagPauseShare);
    // A null view means window coordinates. These stay valid while the window moves, but the
    // screen point must be worked out anew for each row because the earlier rows have moved the
    // window.
    const ns::Point inButton = pause->convertPointToView(ns::Point(10, 10), nullptr);
    struct Case {
        double dx, dy;
        bool click;
    };
    // The limit holds for each axis by itself: (10, -10) is about 14 points away in a straight
    // line and still clicks, while 11 on one axis alone drags. The last row, with no movement,
    // follows two drags and shows that they leave nothing behind to spoil a click.
    for (const Case& c : {Case{10, -10, true}, Case{11, 0, false}, Case{0, 11, false}, Case{0, 0, true}}) {
        core().recorder().clear();
        const ns::Rect before = toolbar()->frame();
        const ns::Point down = toolbar()->convertPointToScreen(inButton);
        ns::Application::shared().setMouseLocation(down);
        auto press = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, inButton, toolbar());
        toolbar()->sendEvent(*press);
        // The three events all carry the same window point, so the movement can be taken only from
        // the application's pointer position. It has to be set before each event is sent.
        ns::Application::shared().setMouseLocation(ns::Point(down.x + c.dx, down.y + c.dy));
        auto drag = ns::Event::mouseEvent(ns::EventType::LeftMouseDragged, inButton, toolbar());
        toolbar()->sendEvent(*drag);
        auto release = ns::Event::mouseEvent(ns::EventType::LeftMouseUp, inButton, toolbar());
        toolbar()->sendEvent(*release);
        runFor(0.1);
        // The strip follows the pointer even within the click limit, so the first row moves by
        // (10, -10) and clicks as well. The distance decides only whether the button acts on
        // release.
        EXPECT_EQ(toolbar()->frame().origin.x, before.origin.x + c.dx) << c.dx << "," << c.dy;
        EXPECT_EQ(toolbar()->frame().origin.y, before.origin.y + c.dy) << c.dx << "," << c.dy;
        EXPECT_EQ(fit()->triggerClick(), c.click) << c.dx << "," << c.dy;
        // Pause Share acted (the core was asked to pause or resume) only
        // for a click.
        const bool acted = !core().recorder().callsTo("IRnxShareAPI", 0, 54).empty() ||
                           !core().recorder().callsTo("IRnxShareAPI", 0, 55).empty();
        // The first row's click pauses the share and the last row's click resumes it, as the drags
        // between change nothing. That is why either call counts as acting.
        EXPECT_EQ(acted, c.click) << c.dx << "," << c.dy;
    }
}

TEST_F(FitToolbarTest, TabOffEitherEndGoesToTheStatusWindowAndStaysInsideOtherwise)
{
    // Buttons take the focus with full keyboard access.
    const bool fullAccess = ns::Control::isFullKeyboardAccessEnabled();
    // This setting is shared by the whole process, so the earlier value is kept and put back at
    // the end for the tests that follow.
    ns::Control::setFullKeyboardAccessEnabled(true);
    refresh();
    toolbar()->orderFront();
    auto tab = [this](bool shift) {
        // Key code 48 is Tab and 0x20000 the Shift modifier flag. The event goes straight to the
        // toolbar's keyDown, so the toolbar is tested even though no event loop delivers the key.
        auto key = ns::Event::keyEvent(ns::EventType::KeyDown, 48, "\t", toolbar(), shift ? 0x20000 : 0);
        toolbar()->keyDown(*key);
    };
    toolbar()->makeKeyAndSelectFirstKeyView();
    EXPECT_TRUE(toolbar()->isKeyWindow());
    EXPECT_EQ(toolbar()->firstResponder(), button(Strip::kTagAudio));
    // Shift+Tab on the first button would leave the strip backwards, so the status window becomes
    // key. Tab on the last button below does the same forwards.
    tab(true);
    ASSERT_NE(fit()->statusWindow(), nullptr);
    EXPECT_TRUE(fit()->statusWindow()->isKeyWindow());

    toolbar()->makeKeyAndSelectLastKeyView();
    EXPECT_EQ(toolbar()->firstResponder(), button(Strip::kTagMore));
    tab(false);
    EXPECT_TRUE(fit()->statusWindow()->isKeyWindow());

    // Tab from the middle stays in the strip.
    toolbar()->makeKeyAndSelectFirstKeyView();
    toolbar()->makeFirstResponder(button(Strip::kTagParticipants));
    tab(false);
    EXPECT_TRUE(toolbar()->isKeyWindow());
    // Focus must leave Participants while the toolbar stays key. Which button receives it is left
    // open.
    EXPECT_NE(toolbar()->firstResponder(), button(Strip::kTagParticipants));
    ns::Control::setFullKeyboardAccessEnabled(fullAccess);
}

TEST_F(FitToolbarTest, MoreTogglesItsMenuAndAnOutsideMouseDownOrEscapeClosesIt)
{
    refresh();
    toolbar()->setFrameOrigin(ns::Point(300, 300));
    toolbar()->orderFront();
    strip()->onMoreButtonClicked(nullptr);
    // The menu pointer tells open from closed: it is set while the menu shows and null once it is
    // closed, so each later check reads it again from the strip.
    ASSERT_NE(strip()->moreControlMenu(), nullptr);
    EXPECT_TRUE(strip()->moreControlMenu()->isShowing());
    EXPECT_TRUE(toolbar()->isMenuShowing());
    // Its own button toggles it closed.
    strip()->onMoreButtonClicked(nullptr);
    EXPECT_EQ(strip()->moreControlMenu(), nullptr);

    strip()->onMoreButtonClicked(nullptr);
    // The toolbar's delayed hide is a perform of the manager's.
    ns::cancelPerforms(fit());
    // A mouse-up outside or a mouse-down on the More button leaves it.
    ns::Application::shared().setMouseLocation(ns::Point(5, 5));
    auto up = ns::Event::mouseEvent(ns::EventType::LeftMouseUp, ns::Point(5, 5), nullptr);
    toolbar()->receiveEvent(*up);
    EXPECT_NE(strip()->moreControlMenu(), nullptr);
    const ns::Rect more = strip()->moreControlFrame();
    // The event itself still says (5, 5), while the pointer is put on the button in screen
    // coordinates. The toolbar judges by the pointer's position, not the event's. If it closed the
    // menu here, the button's own click would then open it again.
    ns::Application::shared().setMouseLocation(ns::Point(more.origin.x + 5, more.origin.y + 5));
    auto onButton = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, ns::Point(5, 5), nullptr);
    toolbar()->receiveEvent(*onButton);
    EXPECT_NE(strip()->moreControlMenu(), nullptr);
    // A right mouse-down elsewhere closes it and lets the toolbar go.
    ns::Application::shared().setMouseLocation(ns::Point(5, 5));
    auto right = ns::Event::mouseEvent(ns::EventType::RightMouseDown, ns::Point(5, 5), nullptr);
    toolbar()->receiveEvent(*right);
    EXPECT_EQ(strip()->moreControlMenu(), nullptr);
    // The pending performs were cancelled after the menu opened, so the single one counted here is
    // the delayed hide that closing the menu has started again.
    EXPECT_EQ(ns::pendingPerformCount(fit()), 1u);

    // Escape in the menu reaches the strip as its delegate.
    strip()->onMoreButtonClicked(nullptr);
    KLMenu* menu = strip()->moreControlMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->menuDelegate(), strip());
    // No key event is sent; the call stands in for what the menu asks of its delegate on Escape.
    // The delegate is checked first, so the request is known to reach this strip.
    menu->menuDelegate()->requestCloseMenu(menu);
    EXPECT_EQ(strip()->moreControlMenu(), nullptr);
}

TEST_F(FitToolbarTest, TheMoreBadgeAndTheFlashesPaintTheirButtons)
{
    toolbar()->showChatBadgeWithNumber(4);
    EXPECT_EQ(button(Strip::kTagMore)->badgeString(), "4");
    // Zero gives an empty badge rather than a "0". The 2 set next gives hideChatBadge something to
    // clear, as its check would otherwise pass without any work done.
    toolbar()->showChatBadgeWithNumber(0);
    EXPECT_EQ(button(Strip::kTagMore)->badgeString(), "");
    toolbar()->showChatBadgeWithNumber(2);
    toolbar()->hideChatBadge();
    EXPECT_EQ(button(Strip::kTagMore)->badgeString(), "");

    // The tickets alternate the look: the odd ones here, 1 and 3, paint the flash and the even
    // ones, 2 and 0, restore the normal look. More flashes by swapping its image, Participants by
    // its background colour.
    fit()->flashChatButtonWithTimerTicket(1);
    EXPECT_EQ(button(Strip::kTagMore)->image()->name(), "toolbar_more_flash_normal");
    fit()->flashChatButtonWithTimerTicket(2);
    EXPECT_EQ(button(Strip::kTagMore)->image()->name(), "toolbar_more_normal");
    fit()->flashParticipantButtonWithTimerTicket(3);
    EXPECT_EQ(button(Strip::kTagParticipants)->getDisplayBgColor()->hexString(), "#FF6E00");
    fit()->flashParticipantButtonWithTimerTicket(0);
    EXPECT_EQ(button(Strip::kTagParticipants)->image()->name(), "toolbar_participant_normal");
}

} // namespace
} // namespace confuitest

namespace confuitest {
namespace {

TEST_F(FitToolbarTest, TheCaptionTipSitsAboveMoreLowOnScreenAndBelowItHigherUp)
{
    refresh();
    toolbar()->orderFront();
    struct Case {
        double windowY;
        bool above;
    };
    // The rows 62 and 63 lie on either side of the switch: up to 62 the tip goes above the button,
    // from 63 below it. The button's bottom equals the window's y, as asserted in the loop, so the
    // limit applies to both alike.
    for (const Case& c : {Case{10, true}, Case{62, true}, Case{63, false}, Case{500, false}}) {
        toolbar()->setFrameOrigin(ns::Point(300, c.windowY));
        const ns::Rect more = strip()->moreControlFrame();
        ASSERT_EQ(more.origin.y, c.windowY);
        toolbar()->showCCTip("Captions are on");
        KLTipWindow* tip = toolbar()->ccTipWindow();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->parentWindow(), toolbar());
        EXPECT_TRUE(toolbar()->isTipShowing());
        // Screen y grows upwards. Above therefore means that the tip's bottom is at or over the
        // button's top, and below that the tip's top is at or under the button's bottom.
        if (c.above)
            EXPECT_GE(tip->frame().origin.y, more.origin.y + more.size.height) << c.windowY;
        else
            EXPECT_LE(tip->frame().origin.y + tip->frame().size.height, more.origin.y) << c.windowY;
        // A second text while one shows keeps the tip as it is.
        toolbar()->showCCTip("Another text");
        EXPECT_EQ(toolbar()->ccTipWindow(), tip);
        // A click on Pause Share closes the tips first.
        strip()->onPauseShareButtonClicked(nullptr);
        // The tip has to be gone before the next row, because showCCTip keeps one that already
        // shows and the new window position would go untested.
        EXPECT_EQ(toolbar()->ccTipWindow(), nullptr);
        // The second click undoes the pause, so each row starts with the share running.
        strip()->onPauseShareButtonClicked(nullptr);
    }
}

TEST_F(FitToolbarTest, CleanUpClosesTheMenuAndTearsTheStripDown)
{
    refresh();
    toolbar()->orderFront();
    strip()->onMoreButtonClicked(nullptr);
    // Holds a reference of the test's own, so the button can still be examined after cleanUp has
    // let the strip go. A plain pointer might dangle by then.
    ns::Ref<KLButton> more = ns::protect(button(Strip::kTagMore));
    ASSERT_TRUE(toolbar()->isMenuShowing());
    toolbar()->cleanUp();
    // From here strip() returns null, so neither it nor button() may be used to reach a control.
    EXPECT_EQ(toolbar()->toolbarView(), nullptr);
    EXPECT_FALSE(toolbar()->isMenuShowing());
    // A button that outlives the strip must no longer point at it, or a late click would call into
    // a destroyed view.
    EXPECT_EQ(more->target(), nullptr);
    EXPECT_EQ(more->superview(), nullptr);
    // With no strip left to ask, the frame is an empty rectangle, so callers can still query it
    // after cleanUp.
    EXPECT_EQ(toolbar()->shareButtonFrame(), ns::Rect());
}

} // namespace
} // namespace confuitest
