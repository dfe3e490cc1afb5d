// The share status pill's content through the simulated core: its texts in
// each mode (my share, a paused capture, my share controlled, viewing a
// share with or without control), the right-hand and dock buttons, the
// layout and width, the indicators, the meeting clock, the tips and the
// View Options menu of a received share with its checks, separators and
// actions.
#include "conf_ui_module/share/ShareFixture.h"

#include "controls/KLMenu.h"
#include "controls/KLMenuItem.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLFitStatusShareButton.h"
#include "share/KLFitStatusView.h"
#include "share/KLFitStatusWindow.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXConfSharingMainViewController.h"

#include "KCommonUI/KLImageView.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLTipWindow.h"
#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace confuitest {
namespace {

using View = KLFitStatusView;

// Each test starts in a ready meeting and looks at one of two status windows: pill() for my own
// share, reached through the share manager, or bar() for a received share, reached through the
// main window. State reaches the core either as a scripted line or as a fixed answer. A test that
// changes only an answer or a simulated object then asks for an update itself before reading the
// views. The static helpers read labels, subviews and menu rows by tag, so the checks rest on what
// is shown and not on private state.
class FitStatusViewTest : public ShareTest {
protected:
    void SetUp() override
    {
        ShareTest::SetUp();
        // The pointer is parked in the corner, because a pointer resting over a share bar keeps it
        // from hiding by itself.
        ns::Application::shared().moveMouseTo(ns::Point(5, 5));
        startReadyMeeting();
        // The meeting number is answered as plain digits; the grouping in "ID: 123-456-789" is
        // added by the code under test.
        core().setAnswer("IRnxConfContext", 0, 40, "123456789");
    }
    KLFitStatusWindow* pill() const { return share()->getFitMgr()->statusWindow(); }
    KLFitStatusWindow* bar() const { return main()->fitWindow(); }
    void startDesktop()
    {
        registry()->sharingSendingController()->startShareWithWindowID(
            0, 1, KXConfSendingSharingController::kSharingTypeDesktop, true);
        // The run loop has to turn before the pill is read. ASSERT_NE works only in a function
        // returning void, so this helper hands nothing back and tests fetch the window through
        // pill().
        runFor(0.1);
        ASSERT_NE(pill(), nullptr);
    }
    void viewAnn()
    {
        line("share 7 on 2");
        line("share-content 7 1920 1080");
        runFor(0.3);
        ASSERT_NE(bar(), nullptr);
        bar()->updateUI();
    }
    static std::string labelOf(KLFitStatusWindow* window)
    {
        // A missing window or label gives "(none)", so a comparison fails with readable text
        // instead of a null access.
        auto* label = window ? dynamic_cast<ns::TextField*>(window->statusView()->viewWithTag(View::kLabelTag)) : nullptr;
        return label ? label->stringValue() : "(none)";
    }
    static ns::View* part(KLFitStatusWindow* window, int64_t tag)
    {
        // Only direct subviews are searched and the first one with the tag wins. The window must
        // not be null. A null result means the part was not built at all, which differs from a
        // part that is hidden.
        for (const auto& view : window->statusView()->subviews())
            if (view->tag() == tag)
                return view.get();
        return nullptr;
    }
    static bool shows(KLFitStatusWindow* window, int64_t tag)
    {
        // Missing and hidden both count as not shown; use part() where the difference matters.
        ns::View* view = part(window, tag);
        return view && !view->isHidden();
    }
    // The menu's items by title, each with whether it shows the check mark;
    // separators as "-".
    static std::vector<std::string> menuRows(KLMenu* menu)
    {
        std::vector<std::string> rows;
        for (const auto& view : menu->itemArray()) {
            // Entries of another class are skipped, so the rows can be fewer than the menu's own
            // entries.
            auto* item = dynamic_cast<KLMenuItem*>(view.get());
            if (!item)
                continue;
            if (item->isSeperatorLine()) {
                rows.push_back("-");
                continue;
            }
            // An item counts as checked only if its image view exists, is visible and holds an
            // image. A checked "Ann" becomes "Ann *", an unchecked one stays "Ann".
            const bool checked = item->imageView() && !item->imageView()->isHidden() && item->imageView()->image();
            rows.push_back(item->title() + (checked ? " *" : ""));
        }
        return rows;
    }
    KLMenu* openMenu()
    {
        KLFitStatusView* view = bar()->statusView();
        // The button toggles: a click while the menu is open closes it. Closing first makes the
        // click below open a menu whatever the state before, and the new menu reflects the answers
        // set since the last one. Take the returned pointer again after each change of state.
        view->closeMoreMenu();
        view->onMoreButtonClicked(nullptr);
        return view->moreMenu();
    }
    KLMenuItem* menuItem(KLMenu* menu, int64_t tag)
    {
        for (const auto& view : menu->itemArray())
            if (auto* item = dynamic_cast<KLMenuItem*>(view.get()); item && item->tag() == tag)
                return item;
        return nullptr;
    }
};

TEST_F(FitStatusViewTest, TheSendingPillTextFollowsPauseControlAndPracticeSession)
{
    startDesktop();
    EXPECT_EQ(labelOf(pill()), "ID: 123-456-789");
    // The text is searched for in the whole list, since other announcements may be spoken around
    // it.
    const std::vector<std::string> spoken = said();
    EXPECT_NE(std::find(spoken.begin(), spoken.end(), "ID: 123-456-789"), spoken.end());

    struct Case {
        const char* line;
        const char* text;
    };
    const Case pauses[] = {
        {"capture paused 2", "Sharing is paused. Bring your shared window to the front"},
        {"capture paused 3", "Sharing is paused. Bring your shared window to the front"},
        {"capture paused 1", "Your screen sharing is paused"},
    };
    // Each case resumes the capture before the next begins, so each pause text is reached from the
    // ID text and not from another pause. The scripted lines update the label without a call to
    // updateUI().
    for (const Case& c : pauses) {
        SCOPED_TRACE(c.line);
        line(c.line);
        EXPECT_EQ(labelOf(pill()), c.text);
        line("capture resumed");
        EXPECT_EQ(labelOf(pill()), "ID: 123-456-789");
    }

    // Ann may control my share: waiting, then controlling.
    simcore::SimShareSource* mine = conf().shareSim().myShareSource();
    ASSERT_NE(mine, nullptr);
    // These fields are written straight into the simulated source, which reports nothing, so each
    // step needs its own updateUI(). With a controller set but controlled still 0 the pill says
    // waiting; with both set it says controlling.
    mine->controller = 7;
    share()->getFitMgr()->updateUI();
    EXPECT_EQ(labelOf(pill()), "waiting for Ann to control your screen");
    mine->controlled = 1;
    share()->getFitMgr()->updateUI();
    EXPECT_EQ(labelOf(pill()), "Ann is controlling your screen");
    // Both fields are cleared so that Ann's control does not carry over into the next text
    // checked.
    mine->controller = 0;
    mine->controlled = 0;

    // A host in a webinar's practice session is not broadcast yet.
    core().setAnswer("IRnxConfStatus", 0, 16, 1);
    core().setAnswer("IRnxConfContext", 0, 244, 1);
    conf().user(1)->set(37, 1);
    share()->getFitMgr()->updateUI();
    EXPECT_EQ(labelOf(pill()), "ID: 123-456-789 Not broadcasting");
    // Only this answer is turned back while the other two conditions stay set, which shows that
    // the suffix depends on it.
    core().setAnswer("IRnxConfContext", 0, 244, 0);
    share()->getFitMgr()->updateUI();
    EXPECT_EQ(labelOf(pill()), "ID: 123-456-789");
}

TEST_F(FitStatusViewTest, TheTextIsSpokenOnlyWhenItChanges)
{
    startDesktop();
    // Starting the share has already spoken the ID text. Without this reset the list would not be
    // empty after the two unchanged updates, nor hold exactly one entry after the pause.
    KLSpeecher::resetForTesting();
    share()->getFitMgr()->updateUI();
    share()->getFitMgr()->updateUI();
    EXPECT_TRUE(said().empty());
    line("capture paused 1");
    EXPECT_EQ(said(), (std::vector<std::string>{"Your screen sharing is paused"}));
}

TEST_F(FitStatusViewTest, TheViewingBarNamesTheSharerShortAndHisControl)
{
    viewAnn();
    EXPECT_EQ(labelOf(bar()), "You are viewing Ann's screen");
    EXPECT_EQ(part(bar(), View::kLabelTag)->toolTip(), "You are viewing Ann's screen");
    auto* button = dynamic_cast<KLButton*>(part(bar(), View::kRightButtonTag));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->title(), "View Options");
    EXPECT_GE(button->frame().size.width, 80);
    // The viewing bar has no dock button at all, hence a null check and not a check for hidden.
    EXPECT_EQ(part(bar(), View::kDockButtonTag), nullptr);

    core().setAnswer("IRnxShareAPI", 0, 114, 1);
    bar()->updateUI();
    EXPECT_EQ(labelOf(bar()), "You can control Ann's screen");
    // Answer 114 is still 1 here, so this also shows that controlling takes precedence over being
    // able to control.
    core().setAnswer("IRnxShareAPI", 0, 116, 1);
    bar()->updateUI();
    EXPECT_EQ(labelOf(bar()), "You are controlling Ann's screen");
    // Both answers go back to 0 so that the long name is tested in the plain viewing text.
    core().setAnswer("IRnxShareAPI", 0, 114, 0);
    core().setAnswer("IRnxShareAPI", 0, 116, 0);

    // A long name is cut to 17 characters and "..."; the tooltip keeps it
    // whole. An accent stays on its letter.
    conf().user(7)->set(19, "Anneliese Schu\xCC\x88rmann-Oberholz");
    bar()->updateUI();
    // The 17 includes the combining accent as a character of its own: "Anneliese" 9, the space 1,
    // "Schu" 4, the accent 1 and "rm" 2. On screen that looks like 16 letters.
    EXPECT_EQ(labelOf(bar()), "You are viewing Anneliese Schu\xCC\x88rm...'s screen");
    EXPECT_EQ(part(bar(), View::kLabelTag)->toolTip(), "You are viewing Anneliese Schu\xCC\x88rmann-Oberholz's screen");
}

TEST_F(FitStatusViewTest, ThePillIsLaidOutFromBothEndsAndItsWidthIsEven)
{
    startDesktop();
    KLFitStatusView* view = pill()->statusView();
    auto* button = part(pill(), View::kRightButtonTag);
    EXPECT_GE(button->frame().size.width, 100) << "Stop Share in the sending bar";
    EXPECT_EQ(part(pill(), View::kDockButtonTag)->frame().origin.x, 4);
    EXPECT_EQ(part(pill(), View::kLabelTag)->frame().origin.x, 45);

    // The width: 4 + dock 24 + text + 49 + button; an odd integer part
    // grows by one.
    ns::View* text = part(pill(), View::kLabelTag);
    // Everything in the width except the text. Setting the text to sum - fixed below makes the
    // total come out at exactly the chosen sum.
    const double fixed = 4 + 24 + 49 + button->frame().size.width;
    for (const double sum : {201.5, 202.5, 203.0}) {
        SCOPED_TRACE(sum);
        text->setFrameSize(ns::Size(sum - fixed, text->frame().size.height));
        // The parity is taken from the integer part and the fraction is kept: 201.5 becomes 202.5,
        // 202.5 stays, and 203.0 becomes 204.0.
        const double expected = static_cast<long long>(sum) % 2 != 0 ? sum + 1 : sum;
        EXPECT_EQ(view->getNeededWidth(), float(expected));
    }

    // Indicators on: each stands left of the button and moves the text.
    core().setAnswer("IRnxConfMgrAPI", 0, 102, 1);
    core().setAnswer("IRnxConfStatus", 0, 24, 1);
    view->showRecordingIndicator();
    share()->getFitMgr()->updateUI();
    ASSERT_TRUE(shows(pill(), View::kLiveStreamTag));
    ASSERT_TRUE(shows(pill(), View::kClockTag));
    const float width = view->getNeededWidth();
    EXPECT_EQ(static_cast<long long>(std::floor(width)) % 2, 0);
    EXPECT_EQ(pill()->frame().size.width, width);
    const ns::Rect label = part(pill(), View::kLabelTag)->frame();
    // Each of the three visible indicators moves the label 3 points to the right, from 45 to 54.
    EXPECT_EQ(label.origin.x, 45 + 3 * 3);
    // For the recording mark only its place between the label and the button is checked; the clock
    // and the live-stream mark get exact positions below.
    for (int64_t tag : {View::kClockTag, View::kLiveStreamTag, View::kRecordingTag}) {
        const ns::Rect item = part(pill(), tag)->frame();
        EXPECT_LE(label.origin.x + label.size.width, item.origin.x) << tag;
        EXPECT_LE(item.origin.x + item.size.width, button->frame().origin.x) << tag;
    }
    // From the right: the clock right of the live-stream mark, 6 apart.
    const ns::Rect clock = part(pill(), View::kClockTag)->frame();
    const ns::Rect live = part(pill(), View::kLiveStreamTag)->frame();
    // With the button at 300 and a clock 50 wide, the clock starts at 300 - 2 - 56 = 242. A
    // live-stream mark 16 wide then starts at 242 - 22 = 220.
    EXPECT_EQ(clock.origin.x, button->frame().origin.x - 2 - (clock.size.width + 6));
    EXPECT_EQ(live.origin.x, clock.origin.x - (live.size.width + 6));
}

TEST_F(FitStatusViewTest, TheButtonsStopMyShareAndToggleTheDock)
{
    startDesktop();
    KLFitMgr* fit = share()->getFitMgr();
    auto* dock = dynamic_cast<KLFitStatusShareButton*>(part(pill(), View::kDockButtonTag));
    ASSERT_NE(dock, nullptr);
    ASSERT_TRUE(fit->isDocked());
    EXPECT_EQ(dock->customTooltip(), "Move to bottom");
    dock->performClick();
    // The pill is given a second to finish moving before its docked state and button are read.
    runFor(1);
    EXPECT_FALSE(fit->isDocked());
    EXPECT_EQ(dock->customTooltip(), "Dock to top");
    EXPECT_EQ(dock->normalBackgroundImage()->name(), "fit_status_dock_normal");
    EXPECT_EQ(said().back(), "Meeting controls moved to the bottom");

    // Earlier calls are dropped so that the count below covers only what the click on Stop Share
    // causes.
    clearCalls();
    pill()->stopShareButton()->performClick();
    runFor(0.3);
    EXPECT_EQ(shareCalls(24).size(), 1u);
}

// The bar keeps the look it gave its right-hand button through the many
// updates that would give it again; each change of state gives the look that
// state gives a fresh button.
TEST_F(FitStatusViewTest, TheRightButtonTakesEachStatesLookAgainWhenTheStateChanges)
{
    // The whole look is joined into one string, so a single comparison catches a stale title,
    // colour, image or enabled state. A button lacking one of the three images gives "(none)".
    const auto look = [](KLFitStatusWindow* window) -> std::string {
        auto* button = dynamic_cast<KLFitStatusShareButton*>(part(window, View::kRightButtonTag));
        if (!button || !button->image() || !button->pressImage() || !button->normalBackgroundImage())
            return "(none)";
        return button->title() + " " + button->titleColor()->hexString() + " " + button->pressTitleColor()->hexString() +
               " " + button->image()->name() + " " + button->pressImage()->name() + " " +
               button->normalBackgroundImage()->name() + (button->isEnabled() ? "" : " disabled");
    };
    const std::string stopShare =
        "Stop Share #FFFFFF #E6B4B4 fit_status_stopshare_normal fit_status_stopshare_press fit_status_stopshare_bg_normal";
    const std::string viewOptions =
        "View Options #EAEAEA #AAAAAA fit_status_menu_normal fit_status_menu_press fit_status_menu_bg_normal";
    struct Step {
        const char* name;
        std::function<void()> change;
        std::function<KLFitStatusWindow*()> window;
        std::string expected;
    };
    // The steps run in order and each builds on the state the one before it left, so they cannot
    // be reordered or run alone. The window is a function, called only after the change, because
    // the pill may not exist yet when this list is built.
    const std::vector<Step> steps = {
        {"a received share's bar", [&] { viewAnn(); }, [&] { return bar(); }, viewOptions},
        {"its bar updates again", [&] { bar()->updateUI(); }, [&] { return bar(); }, viewOptions},
        {"my share starts after it stops", [&] {
             line("share 7 off");
             runFor(0.1);
             startDesktop();
         }, [&] { return pill(); }, stopShare},
        {"its pill updates again", [&] { pill()->updateUI(); }, [&] { return pill(); }, stopShare},
        {"the button is disabled meanwhile", [&] {
             // The button is disabled behind the view's back. The expected look has no " disabled"
             // at its end, so the next update must enable it again even though the share's state
             // has not changed.
             dynamic_cast<ns::Control*>(part(pill(), View::kRightButtonTag))->setEnabled(false);
             pill()->updateUI();
         }, [&] { return pill(); }, stopShare},
        {"my share stops: the same pill", [&] {
             // The pill outlives the share and must drop the Stop Share look; the next step then
             // checks that it takes that look back.
             registry()->sharingSendingController()->stopSharing();
             runFor(0.1);
             pill()->updateUI();
         }, [&] { return pill(); }, viewOptions},
        {"and starts again", [&] { startDesktop(); }, [&] { return pill(); }, stopShare},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        KLFitStatusWindow* window = step.window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(look(window), step.expected);
    }
}

TEST_F(FitStatusViewTest, TheClockShowsTheMeetingTimeAndKeepsItsWidthAgainstSmallChanges)
{
    // Set before the share starts, so that the clock is already there when the pill is first
    // looked at.
    core().setAnswer("IRnxConfMgrAPI", 0, 102, 1);
    struct Case {
        int seconds;
        const char* text;
    };
    // 3599 is 59 * 60 + 59, the last value without an hours part, and 3600 is the first with one.
    // A negative time is shown as zero.
    const Case cases[] = {{3599, "59:59"}, {3600, "01:00:00"}, {-5, "00:00"}, {0, "00:00"}};
    startDesktop();
    KLFitStatusView* view = pill()->statusView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        core().setAnswer("IRnxConfStatus", 0, 32, c.seconds);
        view->updateTimeClock();
        EXPECT_EQ(dynamic_cast<ns::TextField*>(part(pill(), View::kClockTag))->stringValue(), c.text);
    }
    EXPECT_TRUE(KLTimerMgr::shareTimer_1_0()->isExistTimer(view, View::kClockTimerName));
    // Ticks on the shared second.
    core().setAnswer("IRnxConfStatus", 0, 32, 100);
    // No direct update is made here: the timer alone must turn 100 seconds into 1 * 60 + 40,
    // within a little over one second.
    runFor(1.1);
    EXPECT_EQ(dynamic_cast<ns::TextField*>(part(pill(), View::kClockTag))->stringValue(), "01:40");

    // Width: any widening at once; narrowing by 8 kept, by 9 applied.
    ns::View* clock = part(pill(), View::kClockTag);
    // Gives the clock a width, updates it once and returns the width it ends with. The answered
    // time stays at 100, so the text and the width it needs are the same in each call.
    auto widthAfter = [&](double before) {
        clock->setFrameSize(ns::Size(before, clock->frame().size.height));
        view->updateTimeClock();
        return clock->frame().size.width;
    };
    // 10 is too narrow for the text, so the update widens the clock to what the text needs; that
    // width is the base for the two checks below.
    clock->setFrameSize(ns::Size(10, 20));
    view->updateTimeClock();
    const double fitted = clock->frame().size.width;
    EXPECT_GT(fitted, 10);
    EXPECT_EQ(widthAfter(fitted + 8), fitted + 8);
    EXPECT_EQ(widthAfter(fitted + 9), fitted);

    // No share, no clock.
    core().setAnswer("IRnxConfMgrAPI", 0, 102, 0);
    view->updateTimeClockStatus();
    EXPECT_FALSE(shows(pill(), View::kClockTag));
    EXPECT_FALSE(KLTimerMgr::shareTimer_1_0()->isExistTimer(view, View::kClockTimerName));
}

TEST_F(FitStatusViewTest, PausedRecordingShowsTheSameImageEachTick)
{
    startDesktop();
    // I record on this computer, paused.
    core().setAnswer("IRnxRecordAPI", 0, 4, 1);
    core().setAnswer("IRnxRecordAPI", 0, 16, 1);
    core().setAnswer("IRnxRecordAPI", 0, 12, 2);
    KLFitStatusView* view = pill()->statusView();
    view->showRecordingIndicator();
    auto* indicator = dynamic_cast<KLImageView*>(part(pill(), View::kRecordingTag));
    ASSERT_NE(indicator, nullptr);
    ASSERT_TRUE(view->isBlinking());
    // The images are sampled half a second apart while the indicator counts as blinking, and
    // compared only after it has been hidden. Blinking must stay on, yet the picture must not
    // alternate.
    std::vector<std::string> images;
    for (int tick = 0; tick < 3; ++tick) {
        images.push_back(indicator->image() ? indicator->image()->name() : "none");
        runFor(0.5);
    }
    view->hideRecordingIndicator();
    EXPECT_FALSE(view->isBlinking());
    EXPECT_FALSE(shows(pill(), View::kRecordingTag));
    EXPECT_EQ(images, (std::vector<std::string>{"fit_recording_paused", "fit_recording_paused", "fit_recording_paused"}));
}

TEST_F(FitStatusViewTest, OneTipAtATimeClosesAfterSixSecondsAndTheViewTipsComeOnce)
{
    viewAnn();
    KLFitStatusView* view = bar()->statusView();
    view->showSwitchViewTip();
    // A reference is held because the view replaces this tip with the next one, and the test still
    // asks the old window whether it is visible.
    auto first = ns::protect(view->tipWindow());
    ASSERT_NE(first, nullptr);
    runFor(3);
    view->showSwitchToOriginalSizeTip();
    KLTipWindow* second = view->tipWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second);
    EXPECT_FALSE(first->isVisible());
    // The first tip's six seconds run out 3 seconds into this wait, and that must not close the
    // second. The second is then 5.9 seconds old and still there; 0.2 more takes it past its own
    // six.
    runFor(5.9);
    EXPECT_EQ(view->tipWindow(), second);
    runFor(0.2);
    EXPECT_EQ(view->tipWindow(), nullptr);

    view->showSwitchViewTip();
    view->showSwitchToOriginalSizeTip();
    EXPECT_EQ(view->tipWindow(), nullptr) << "each once per pill";
}

TEST_F(FitStatusViewTest, ViewOptionsChecksTheSizeByTheScaleFactor)
{
    viewAnn();
    KXConfSharingMainViewController* controller = main()->sharingViewController();
    struct Case {
        float factor;
        int32_t mode;
        const char* checked;
    };
    // A factor between two sizes checks the next larger one: 2.5 gives 300% and 1.02 gives 150%.
    // 4.0 is beyond the largest size, so nothing is checked. In mode 2 Fit to Window is checked
    // although the factor is 1.0.
    const Case cases[] = {
        {1.0f, 0, "100% (Original Size) *"}, {2.5f, 0, "300% *"}, {0.5f, 0, "50% *"},
        // The factor is single precision: 1.01f lies below the 1.01 threshold.
        {1.01f, 0, "100% (Original Size) *"}, {1.02f, 0, "150% *"}, {4.0f, 0, nullptr},
        {1.0f, 2, "Fit to Window *"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        // Factor and mode are set before the menu is opened, since the checks are read from a
        // freshly opened menu.
        controller->setFKeloInKeloOutFactor(c.factor);
        controller->onSetShareViewMode1(c.mode, c.mode);
        KLMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        std::vector<std::string> checked;
        // The length test must come first: for a separator, "-", size() - 2 would wrap around and
        // substr would throw.
        for (const std::string& row : menuRows(menu))
            if (row.size() > 2 && row.substr(row.size() - 2) == " *")
                checked.push_back(row);
        EXPECT_EQ(checked, c.checked ? std::vector<std::string>{c.checked} : std::vector<std::string>{});
    }
    // Choosing a size sets the factor and the scaled mode.
    KLMenu* menu = openMenu();
    menuItem(menu, View::kMenuScale200)->performClick();
    EXPECT_EQ(controller->fKeloInKeloOutFactor(), 2.0f);
    // The last case above left mode 2, so a 0 here shows that choosing a size also leaves Fit to
    // Window.
    EXPECT_EQ(controller->getReceivedShareMode(), 0);
    EXPECT_FALSE(bar()->statusView()->isMenuShowing());
    // A video share offers its original size instead of the scales.
    line("share-source 7 video=1");
    menu = openMenu();
    EXPECT_NE(menuItem(menu, View::kMenuOriginalSize), nullptr);
    EXPECT_EQ(menuItem(menu, View::kMenuScale100), nullptr);
}

TEST_F(FitStatusViewTest, ViewOptionsGroupsAndSeparators)
{
    viewAnn();
    // Host: remote control, annotate and stop share; the sizes first.
    conf().user(1)->set(37, 1);
    line("share-source 7 content-status=1");
    KLMenu* menu = openMenu();
    EXPECT_EQ(menuRows(menu), (std::vector<std::string>{"Fit to Window", "50%", "100% (Original Size) *", "150%",
                                                        "200%", "300%", "-", "Request Remote Control", "Annotate",
                                                        "Stop Share"}));
    // With the video over the share no sizes; selecting a screen comes
    // first without a separator, and the next group has none either.
    main()->setIsWindowShowingVideo(true);
    line("share-source 7 monitors=1");
    menu = openMenu();
    EXPECT_EQ(menuRows(menu), (std::vector<std::string>{"Select Screen to Control", "Request Remote Control",
                                                        "Annotate", "Stop Share"}));
    // Annotate stays in the list while the video covers the share, but is disabled.
    EXPECT_FALSE(menuItem(menu, View::kMenuAnnotate)->enable()) << "not under the video";
    // Both changes are undone so that the sizes come back and the Shared Screens header has a row
    // before it to look at.
    main()->setIsWindowShowingVideo(false);
    line("share-source 7 monitors=0");

    // Two sharers: the shared screens, sorted by name, the shown one checked.
    line("share 9 on 2");
    // The lower-case name shows that the sort ignores case: by plain character codes "Ann" would
    // come before "aaron".
    conf().user(9)->set(19, "aaron");
    menu = openMenu();
    std::vector<std::string> rows = menuRows(menu);
    const auto header = std::find(rows.begin(), rows.end(), "Shared Screens");
    ASSERT_NE(header, rows.end());
    EXPECT_EQ(*(header - 1), "-");
    EXPECT_EQ(*(header + 1), "aaron");
    EXPECT_EQ(*(header + 2), "Ann *");
    // One stream only: no list.
    core().setAnswer("IRnxShareAPI", 0, 64, 1);
    menu = openMenu();
    rows = menuRows(menu);
    EXPECT_EQ(std::find(rows.begin(), rows.end(), "Shared Screens"), rows.end());
}

TEST_F(FitStatusViewTest, ViewOptionsClosesOnItsButtonAClickElsewhereAndStaysForAnnotateWithoutSupport)
{
    viewAnn();
    line("share-source 7 content-status=1");
    KLFitStatusView* view = bar()->statusView();
    KLMenu* menu = openMenu();
    ASSERT_TRUE(view->isMenuShowing());
    // The second click on the same button closes the menu, which is why openMenu() closes it
    // before clicking.
    view->onMoreButtonClicked(nullptr);
    EXPECT_FALSE(view->isMenuShowing());

    menu = openMenu();
    ASSERT_TRUE(view->isMenuShowing());
    // The sender stops supporting annotation after the menu was built.
    core().setAnswer("IRnxShareAPI", 0, 7, 0);
    // The item is still enabled from when the menu was built, so the click itself has to find that
    // annotation is no longer supported and leave the menu open.
    menuItem(menu, View::kMenuAnnotate)->performClick();
    EXPECT_TRUE(view->isMenuShowing());

    // The pointer is moved as well as the event, so both its position and the click's lie outside
    // the menu.
    ns::Application::shared().moveMouseTo(ns::Point(3, 3));
    auto click = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, ns::Point(3, 3), nullptr);
    view->receiveEvent(*click);
    EXPECT_FALSE(view->isMenuShowing());
}

} // namespace
} // namespace confuitest

namespace confuitest {
namespace {

TEST_F(FitStatusViewTest, TheSendingSoundButtonPutsItsImageEightPointsFromTheTitleCentred)
{
    // Type 1 is the bar for sending sound. It is built directly, without a meeting window or a
    // running sound share, so the test must clean it up itself at the end.
    auto soundBar = ns::make<KLFitStatusWindow>(1);
    auto* stop = dynamic_cast<KLButton*>(part(soundBar.get(), View::kRightButtonTag));
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->imageTitleSpacing(), 8);
    ASSERT_NE(stop->image(), nullptr);
    soundBar->statusView()->resetButtonsSizeToFit();
    // Fitted: the margins 12 and 13, the image, 8, the title (at least 100).
    const double fitted = 12 + stop->image()->size().width + 8 + stop->getTitleStringWidth() + 13;
    // The minimum applies to the whole button. An image of 16 and a title of 60 give 12 + 16 + 8 +
    // 60 + 13 = 109; a title of 40 gives 89, which is raised to 100.
    EXPECT_EQ(stop->frame().size.width, std::max(100.0, fitted));
    // Drawn: the title starts 8 after the image, the pair centred.
    auto context = ns::GraphicsContext::create(stop->bounds().size, stop->isFlipped());
    {
        // The scope makes the context the one drawn into and ends with this block, before the
        // recorded drawing is read.
        ns::GraphicsContext::Scope scope(context);
        stop->display();
    }
    const auto images = context->payloadsOf<ns::DrawOp::Image>();
    const auto texts = context->payloadsOf<ns::DrawOp::Text>();
    ASSERT_FALSE(images.empty());
    ASSERT_FALSE(texts.empty());
    // The last image and text drawn are taken, since a background image can be drawn before the
    // button's own.
    const ns::Rect image = images.back().rect;
    const ns::Rect title = texts.back().rect;
    EXPECT_EQ(title.origin.x, image.origin.x + image.size.width + 8);
    // Centred: the image, the 8 points and the title as the cell measures
    // them, with equal room either side.
    const ns::Size content = stop->buttonCell()->cellSize();
    // Half a point of tolerance leaves room for rounding to whole points, while the gap to the
    // title above must be exact.
    EXPECT_NEAR(image.origin.x, (stop->bounds().size.width - content.width) / 2, 0.5);
    soundBar->cleanUp();
}

} // namespace
} // namespace confuitest
