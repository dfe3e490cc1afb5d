// The share selection window through the simulated core and machine: the
// items of each tab and request, the window filter and the thumbnails'
// fit, the option boxes, the tabs, the Share button and the preselection,
// and the screen highlight and numbered badges while choosing.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "share/KLShareMgr.h"
#include "share/KLSharePaddingWindow.h"
#include "share/KLShareSelectWindow.h"
#include "share/KLShareNumberView.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXShareSelectCollectionView.h"
#include "share/KXShareSelectCollectionViewItem.h"
#include "share/KXShareSelectView.h"
#include "share/KXShareSelectWindowController.h"
#include "share/KXShareSelectWindowModel.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCaptureModel.h"
#include "KCommonUI/KLSegmentedControl.h"

#include "ca/Layer.h"
#include "ns/Button.h"
#include "ns/Control.h"
#include "ns/Image.h"
#include "ns/IndexSet.h"
#include "ns/ProcessInfo.h"
#include "ns/ScrollView.h"
#include "ns/Scroller.h"
#include "ns/SimulatedWindowListBackend.h"
#include "ns/TextField.h"
#include "ns/WindowList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace confuitest {
namespace {

using Types = std::vector<int64_t>;

// Drives the share selection controller against simulated screens, windows and core answers. SetUp
// fixes the system version, starts a meeting and allows screen recording; the tests then fire
// events, call showSelections with a mode, and read back the item models, controls, thumbnails and
// overlay windows. A list is built when the window is shown or a tab is clicked, so the events and
// answers it depends on have to come first. Thumbnails and the screen outline arrive later, and a
// test must let time run before it looks for them.
class ShareSelectWindowTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        // The version belongs to the shared process information, so it is saved before the fixed
        // 10.14 replaces it and outlives any single test.
        savedVersion_ = ns::ProcessInfo::processInfo().operatingSystemVersion();
        ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 14, 0});
        startMeeting();
        event("screen-recording", {"allow"});
    }
    void TearDown() override
    {
        // The capturer is shared by all tests too. Clearing it here means that a test which
        // installs one need not remove it, even when an assertion ends the test early.
        ns::WindowList::setImageCapturer({});
        MeetingUITest::TearDown();
        // Put back last, so the meeting is taken down under the version that the test was using.
        ns::ProcessInfo::processInfo().setOperatingSystemVersion(savedVersion_);
    }
    ns::OperatingSystemVersion savedVersion_;

    // An assertion that fails in here leaves only this helper, so the test goes on after an event
    // the core refuses, with the core's error text in the report.
    void event(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    KLShareMgr* share() const { return registry()->shareMgr(); }
    // Looked up on each call because the share manager's controller can be replaced, as the focus
    // ring test does; a kept pointer would then refer to the old one.
    KXShareSelectWindowController* select() const { return share()->selectShareMgr(); }
    // Keeps list order and duplicates, so two screens read as 2, 2.
    Types types() const
    {
        Types out;
        for (const auto& model : select()->models())
            out.push_back(model->sharingType);
        return out;
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& model : select()->models())
            out.push_back(model->name);
        return out;
    }
    void choose(size_t index) { select()->shareSelectionView()->setSelectionIndexes(ns::IndexSet(index)); }
    // Gives null when the grid has no item at the index or the item is of another class, so
    // callers assert the result before using it.
    KXShareSelectCollectionViewItem* tile(size_t index) const
    {
        return dynamic_cast<KXShareSelectCollectionViewItem*>(select()->shareSelectionView()->itemAtIndex(index));
    }
    // The pointers are borrowed from the controller's own list and must not be used once cleanUp
    // has emptied it.
    std::vector<ns::Window*> badgesShown() const
    {
        std::vector<ns::Window*> out;
        for (const auto& badge : select()->screenNumberWindows())
            if (badge->isVisible())
                out.push_back(badge.get());
        return out;
    }
    // The outline window may not exist, as after cleanUp, and that counts as not shown.
    bool highlightShown() const { return select()->paddingWindow() && select()->paddingWindow()->isVisible(); }
};

TEST_F(ShareSelectWindowTest, BasicItemsFollowTheScreensTheWhiteboardAndTheSystem)
{
    struct Case {
        const char* name;
        std::vector<std::string> screens;
        bool whiteboardDisabled;
        int system;
        Types expected;
    };
    // In the expected lists 2 is a screen, 3 the whiteboard, -1 the placeholder and 1 a window. A
    // second screen adds another 2, disabling the whiteboard drops the 3, and on system 9 the
    // placeholder takes the place that 7 has on system 10. So two screens without the whiteboard
    // on system 9 give 2, 2, 4, -1, 1.
    const Case cases[] = {
        {"one screen, whiteboard, system 9", {"1440", "900"}, false, 9, {2, 3, 4, -1, 1}},
        {"one screen, whiteboard, system 10", {"1440", "900"}, false, 10, {2, 3, 4, 7, 1}},
        {"two screens, no whiteboard, system 9", {"1440", "900", "1280", "800"}, true, 9, {2, 2, 4, -1, 1}},
        {"two screens, whiteboard, system 10", {"1440", "900", "1280", "800"}, false, 10, {2, 2, 3, 4, 7, 1}},
    };
    // Opened once before the loop, so each case has exactly one window to list, and it comes last.
    event("other-window", {"open", "Deck", "Slides", "10", "20", "300", "200"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        event("screens", c.screens);
        core().setAnswer("IRnxConfContext", 0, 256, c.whiteboardDisabled ? 1 : 0);
        ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, c.system, 0});
        select()->showSelections(kShareSelectModeNormal);
        EXPECT_EQ(types(), c.expected);
        EXPECT_EQ(names().back(), "Deck");
        for (const auto& model : select()->models()) {
            // The placeholder is the one item allowed an empty name. For the others the search
            // looks only at the start of the name, so LN_ further in would not fail the check.
            if (model->sharingType == kShareSelectTypePlaceholder)
                EXPECT_EQ(model->name, "");
            else
                EXPECT_FALSE(model->name.empty() || model->name.rfind("LN_", 0) == 0) << model->name;
        }
        select()->close();
    }
}

TEST_F(ShareSelectWindowTest, RequestedModesListOnlyScreensOrWindowsWithTheirTitles)
{
    event("screens", {"1440", "900", "1280", "800"});
    event("other-window", {"open", "Deck", "Slides", "10", "20", "300", "200"});
    select()->showSelections(kShareSelectModeApplication);
    // Two screens are connected but only the window is listed; the desktop request further down is
    // the reverse, listing both screens and leaving out the open window.
    EXPECT_EQ(types(), (Types{1}));
    EXPECT_EQ(select()->window()->title(), "Select an application to share");
    EXPECT_EQ(select()->shareButton()->title(), "Confirm");
    EXPECT_TRUE(select()->selectTypeButton()->isHidden());
    EXPECT_TRUE(select()->checkBoxContainer()->isHidden());
    select()->close();
    EXPECT_EQ(select()->supportCenterShareType(), kShareSelectModeNormal) << "closing ends the request";

    select()->showSelections(kShareSelectModeDesktop);
    EXPECT_EQ(types(), (Types{2, 2}));
    EXPECT_EQ(select()->window()->title(), "Select a desktop to share");
    select()->close();

    // Shown again in the normal mode after two requests, to check that the title, the button text
    // and the option boxes all return and nothing of a request sticks.
    select()->showSelections(kShareSelectModeNormal);
    EXPECT_EQ(select()->window()->title(), "Select a window or an application that you want to share");
    EXPECT_EQ(select()->shareButton()->title(), "Share Screen");
    EXPECT_FALSE(select()->checkBoxContainer()->isHidden());
}

TEST_F(ShareSelectWindowTest, WindowsAreFilteredByLayerOwnerTitleAlphaAndProcess)
{
    struct Case {
        const char* owner;
        const char* title;
        int32_t layer;
        double alpha;
        bool listed;
    };
    // Layer 0 is listed and layer 25 is not. In the office program rows a title that is blank, or
    // equals the owner's name once trimmed, drops the window, while a document title keeps it. The
    // rows for glider and Fennix are dropped despite an ordinary title, also with spaces or a tab
    // around the owner. The alpha limit lies between the last two rows: 0.000005 is too faint and
    // 0.00001 is still listed.
    const Case cases[] = {
        {"Slides", "Deck", 0, 1.0, true},
        {"Slides", "Menu", 25, 1.0, false},
        {"Microsoft Word", "Microsoft Word", 0, 1.0, false},
        {"  Microsoft Word ", "   ", 0, 1.0, false},
        {"Microsoft Word", "Report.docx", 0, 1.0, true},
        {"Microsoft Excel", " Microsoft Excel ", 0, 1.0, false},
        {"glider", "Mirror", 0, 1.0, false},
        {"Fennix", "Capture", 0, 1.0, false},
        {" glider\t", "Mirror", 0, 1.0, false},
        {"Slides", "Ghost", 0, 0.000005, false},
        {"Slides", "Faint", 0, 0.00001, true},
    };
    for (const Case& c : cases) {
        // A new record for each case, so the fields not set here keep their defaults and nothing
        // carries over from the row before.
        KLCaptureModel record;
        record.appName = c.owner;
        record.windowName = c.title;
        record.level = c.layer;
        record.alphaValue = c.alpha;
        EXPECT_EQ(KXShareSelectWindowController::isShareableWindowRecord(record), c.listed)
            << c.owner << " / " << c.title;
    }
    // Through the window server: another application's windows only, in
    // its order, with the icon until the thumbnail comes.
    event("other-window", {"open", "Deck", "Slides", "10", "20", "300", "200"});
    event("other-window", {"open", "Ghost", "Slides", "10", "20", "300", "200"});
    // The window opens as an ordinary one and only then fades below the limit, so the filter has
    // to read its present alpha.
    event("other-window", {"alpha", "Ghost", "0.000005"});
    event("other-window", {"open", "Notes", "Pad", "50", "60", "300", "200"});
    const auto windows = select()->getWindowsModelList();
    // An assertion rather than an expectation, because the lines below index into the list.
    ASSERT_EQ(windows.size(), 2u) << "the meeting's own windows and the transparent one are left out";
    // Notes was opened after Deck and comes first, so the newest window leads. The order value
    // counts from 0, which gives Deck 1.
    EXPECT_EQ(windows[0]->name, "Notes");
    EXPECT_EQ(windows[1]->name, "Deck");
    EXPECT_EQ(windows[1]->order, 1);
    EXPECT_EQ(windows[1]->sharingType, kShareSelectTypeWindow);
    ASSERT_NE(windows[1]->image, nullptr);
    EXPECT_EQ(windows[1]->image->name(), "NSIconViewTemplate");
}

TEST_F(ShareSelectWindowTest, ThumbnailsFitTheirBoxAndComeAfterTheWindowShows)
{
    struct Case {
        ns::Size in;
        ns::Size out;
    };
    // The box is 220 by 110, the smaller scale wins and fractions are cut off. For 3000x1000 the
    // width decides: 220/3000 of 1000 is 73.3, so 73. For 100x400 the height decides: 110/400 of
    // 100 is 27.5, so 27. For 440x221 the height gives 219.009, so 219. A size that already fits
    // is not enlarged, and an empty one becomes 1x1.
    const Case cases[] = {{{3000, 1000}, {220, 73}}, {{100, 400}, {27, 110}}, {{200, 100}, {200, 100}},
                          {{0, 0}, {1, 1}},          {{220, 110}, {220, 110}}, {{440, 221}, {219, 110}}};
    for (const Case& c : cases)
        EXPECT_EQ(KXShareSelectWindowController::fitThumbnailSize(c.in), c.out) << c.in.width << "x" << c.in.height;

    // Answers every request with a 3000x1000 image whatever the subject, so a finished thumbnail
    // must measure 220x73 by the first row of the table above.
    ns::WindowList::setImageCapturer([](ns::WindowList::ImageSubject, uint32_t, double, std::string*) {
        return ns::Image::withSize({3000, 1000}, false, [](const ns::Rect&) { return true; });
    });
    event("other-window", {"open", "Deck", "Slides", "10", "20", "300", "200"});
    select()->showSelections(kShareSelectModeNormal);
    // The model is kept from before the captures run; the thumbnail must later appear in this same
    // object, not in a replacement.
    const auto deck = select()->models().back();
    EXPECT_EQ(deck->image->name(), "NSIconViewTemplate");
    // Showing the window only queues the captures, one for every item in the list, and none has
    // run until time passes.
    EXPECT_EQ(select()->pendingCaptureOperationCount(), select()->models().size());
    runFor(0.01);
    EXPECT_EQ(select()->pendingCaptureOperationCount(), 0u);
    EXPECT_EQ(deck->image->size(), (ns::Size{220, 73}));

    // A rebuild cancels what has not run; so does closing.
    select()->selectTypeButtonClick();
    // No time passes between the click and this check, so the rebuilt list's own captures are
    // still waiting, ready for close to cancel.
    EXPECT_GT(select()->pendingCaptureOperationCount(), 0u);
    select()->close();
    EXPECT_EQ(select()->pendingCaptureOperationCount(), 0u);

    // Without the permission screens and windows show the capture error.
    event("screen-recording", {"deny"});
    select()->showSelections(kShareSelectModeNormal);
    // The error image is expected without letting time run. Items of other kinds are passed over,
    // since the permission concerns only screens and windows here.
    for (const auto& model : select()->models()) {
        if (model->sharingType == kShareSelectTypeWindow || model->sharingType == kShareSelectTypeDesktop) {
            ASSERT_NE(model->image, nullptr);
            EXPECT_EQ(model->image->name(), "share_getCaptureError");
        }
    }
}

TEST_F(ShareSelectWindowTest, OptionBoxesFollowTheCoreTheVideoBoxAndTheSelection)
{
    // The core's default ticks the sound box once.
    core().setAnswer("IRnxConfContext", 0, 257, 1);
    select()->showSelections(kShareSelectModeNormal);
    EXPECT_EQ(select()->audioShareCheckBox()->state(), ns::ControlStateValue::On);
    // The core's answer is left at 1 for the second showing, so finding the box off there proves
    // that the default was used up by the first.
    select()->close();
    select()->showSelections(kShareSelectModeNormal);
    EXPECT_EQ(select()->audioShareCheckBox()->state(), ns::ControlStateValue::Off);

    // Video ticks sound; unticking video leaves sound.
    select()->videoShareCheckBox()->performClick();
    EXPECT_EQ(select()->audioShareCheckBox()->state(), ns::ControlStateValue::On);
    // The first click found both boxes off and ticked both; this one takes back the video tick
    // alone.
    select()->videoShareCheckBox()->performClick();
    EXPECT_EQ(select()->videoShareCheckBox()->state(), ns::ControlStateValue::Off);
    EXPECT_EQ(select()->audioShareCheckBox()->state(), ns::ControlStateValue::On);

    // The computer-sound item disables both.
    select()->selectTypeButton()->setSelectedSegment(1);
    select()->selectTypeButtonClick();
    EXPECT_EQ(types(), (Types{8, 10, 5})) << "the machine has one camera";
    // Index 1 is the computer-sound item, listed as type 10. Both boxes are disabled while it is
    // chosen, and choosing index 0 must enable the sound box again.
    choose(1);
    EXPECT_FALSE(select()->audioShareCheckBox()->isEnabled());
    EXPECT_FALSE(select()->videoShareCheckBox()->isEnabled());
    choose(0);
    EXPECT_TRUE(select()->audioShareCheckBox()->isEnabled());
    select()->close();

    // Several sharing at once: no boxes, the note instead.
    event("share-setting", {"3"});
    // The setting changed while the window was closed, so this showing has to pick it up.
    select()->showSelections(kShareSelectModeNormal);
    EXPECT_TRUE(select()->checkBoxContainer()->isHidden());
    EXPECT_FALSE(select()->disableVideoShareTextField()->isHidden());
    EXPECT_FALSE(select()->disableVideoShareTextField()->stringValue().empty());
}

TEST_F(ShareSelectWindowTest, TabsAreTheAvailableOnesAndFallBackToBasic)
{
    select()->showSelections(kShareSelectModeNormal);
    // The same control is read again after the window has been closed and reopened, so the tabs
    // must be refilled in place and not replaced.
    KLSegmentedControl* tabs = select()->selectTypeButton();
    ASSERT_EQ(tabs->segmentCount(), 2u);
    EXPECT_EQ(tabs->labelForSegment(0), "Basic");
    EXPECT_EQ(tabs->labelForSegment(1), "Advanced");
    EXPECT_FALSE(tabs->isHidden());
    // The window is closed with Advanced selected, which gives the next showing a tab to fall back
    // from.
    tabs->setSelectedSegment(1);
    select()->selectTypeButtonClick();
    EXPECT_EQ(select()->currentShareSelectType(), kShareSelectTabAdvanced);
    select()->close();

    // Nothing advanced allowed: one tab, hidden, and Basic again.
    for (int slot : {258, 259, 260})
        core().setAnswer("IRnxConfContext", 0, slot, 0);
    // With all three answers at 0 there is nothing for the Advanced tab, so the remembered choice
    // cannot be kept and the first item is a screen again.
    select()->showSelections(kShareSelectModeNormal);
    EXPECT_EQ(tabs->segmentCount(), 1u);
    EXPECT_TRUE(tabs->isHidden());
    EXPECT_EQ(select()->currentShareSelectType(), kShareSelectTabBasic);
    EXPECT_EQ(types().front(), kShareSelectTypeDesktop);
}

// The grid's focus ring follows full keyboard access; clean-up takes the
// scroll view's mirror views off the window.
TEST_F(ShareSelectWindowTest, TheGridsRingFollowsKeyboardAccessAndCleanUpTakesItsMirrorsOff)
{
    // Keyboard access is a setting of the control class, not of one window, so it is saved here
    // and put back after the loop.
    const bool accessBefore = ns::Control::isFullKeyboardAccessEnabled();
    for (bool access : {true, false}) {
        SCOPED_TRACE(access ? "full keyboard access" : "pointer only");
        ns::Control::setFullKeyboardAccessEnabled(access);
        // Each round gets a new controller, so its grid is made under the access setting of that
        // round.
        share()->setSelectShareMgr(ns::make<KXShareSelectWindowController>());
        select()->showSelections(kShareSelectModeNormal);
        ns::ScrollView* grid = select()->scrollView();
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->focusRingType(), access ? ns::FocusRingType::Exterior : ns::FocusRingType::Default);

        // Overlay scrollers that have just flashed give the window one mirror view; without it the
        // check after cleanUp would pass with nothing to remove.
        grid->setScrollerStyle(ns::ScrollerStyle::Overlay);
        grid->flashScrollers();
        ASSERT_EQ(select()->window()->scrollViewMirrorViews().size(), 1u);
        select()->cleanUp();
        EXPECT_TRUE(select()->window()->scrollViewMirrorViews().empty());
    }
    ns::Control::setFullKeyboardAccessEnabled(accessBefore);
}

TEST_F(ShareSelectWindowTest, TheSharedItemIsPreselectedAndTheShareButtonNeedsARealItem)
{
    event("other-window", {"open", "Deck", "Slides", "10", "20", "300", "200"});
    // System 9 is chosen for its placeholder. With one screen the list is 2, 3, 4, -1, 1, which
    // puts the placeholder at index 3 and Deck at index 4.
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 9, 0});
    select()->showSelections(kShareSelectModeNormal);
    EXPECT_EQ(select()->selectedIndex(), 0);
    EXPECT_TRUE(select()->shareButton()->isEnabled());
    EXPECT_EQ(select()->shareButton()->accessibilityLabel(), "Share Screen - " + select()->models()[0]->name);
    choose(3);
    ASSERT_EQ(select()->models()[3]->sharingType, kShareSelectTypePlaceholder);
    EXPECT_FALSE(select()->shareButton()->isEnabled());
    // The placeholder has no name to add, so the label falls back to the button's plain text.
    EXPECT_EQ(select()->shareButton()->accessibilityLabel(), "Share Screen");
    select()->close();

    // While Deck is shared its tile is the one selected.
    const uint32_t deck = select()->getWindowsModelList().front()->windowID;
    KXConfSendingSharingController* sending = registry()->sharingSendingController();
    // The window id, the type, the state and the core's answer are all set before the window is
    // shown, because the preselection is made during showSelections.
    sending->setSharedWindowId(deck);
    sending->setSharingType(kShareSelectTypeWindow);
    sending->setUIState(KXConfSendingSharingController::kRetargeted);
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
    select()->showSelections(kShareSelectModeNormal);
    EXPECT_EQ(select()->selectedIndex(), 4);
    // Returned to idle so that the tear-down does not meet a controller that still reports a
    // share.
    sending->setUIState(KXConfSendingSharingController::kIdle);
}

TEST_F(ShareSelectWindowTest, TilesDrawTheirStateAndNameTheirKindForScreenReaders)
{
    event("other-window", {"open", "Deck", "Slides", "10", "20", "300", "200"});
    select()->showSelections(kShareSelectModeNormal);
    KXShareSelectCollectionViewItem* screen = tile(0);
    ASSERT_NE(screen, nullptr);
    auto* screenView = screen->shareView();
    ASSERT_NE(screenView, nullptr);
    EXPECT_TRUE(screenView->selected);
    EXPECT_TRUE(screenView->isValid);
    // The spoken title depends on the kind: a screen or window gets its kind added, the whiteboard
    // stays as it is, and the camera gets the help text passed in.
    EXPECT_EQ(screen->combineAXTitle("Main"), "Main, share entire screen");
    EXPECT_EQ(KXShareSelectView::combineAXTitle("Deck", kShareSelectTypeWindow, ""), "Deck, share application window");
    EXPECT_EQ(KXShareSelectView::combineAXTitle("Whiteboard", kShareSelectTypeWhiteboard, ""), "Whiteboard");
    EXPECT_EQ(KXShareSelectView::combineAXTitle("Camera", kShareSelectTypeCamera, "Tip"), "Camera, Tip");
    const size_t last = select()->models().size() - 1;
    KXShareSelectCollectionViewItem* window = tile(last);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->shareView()->accessibilityLabel(), "Deck");
    EXPECT_EQ(window->shareView()->toolTip(), "Deck");
    EXPECT_EQ(screenView->rectForHelp(), ns::Rect()) << "no help text, no help icon";

    // One hovered tile at a time; the placeholder never hovers.
    window->shareView()->setHovered(true);
    // Hovering the screen tile must clear the window tile without a call to it; the grid's
    // lastHoveredView records which tile has the hover.
    screenView->setHovered(true);
    EXPECT_FALSE(window->shareView()->isHovered());
    EXPECT_EQ(select()->shareSelectionView()->lastHoveredView.get(), screenView);

    // The advanced tiles carry help: its icon at the top right.
    select()->selectTypeButton()->setSelectedSegment(1);
    select()->selectTypeButtonClick();
    // Fetched again because the tab click rebuilt the list; the tiles found earlier belong to the
    // old one and are not used from here on.
    KXShareSelectCollectionViewItem* frame = tile(0);
    ASSERT_NE(frame, nullptr);
    // The tile is 240 wide, so the icon starts at 214 and ends at 230, leaving 10 at the right and
    // 8 at the top.
    EXPECT_EQ(frame->shareView()->rectForHelp(), ns::Rect(240 - 26, 8, 16, 16));
}

TEST_F(ShareSelectWindowTest, TheSelectedScreenIsOutlinedAndEveryScreenNumbered)
{
    event("screens", {"1440", "900", "1280", "800"});
    event("other-window", {"open", "Deck", "Slides", "10", "20", "300", "200"});
    select()->showSelections(kShareSelectModeNormal);
    const auto badges = badgesShown();
    ASSERT_EQ(badges.size(), 2u);
    const auto screens = ns::Screen::screens();
    for (size_t i = 0; i < 2; ++i) {
        const ns::Rect s = screens[i]->frame();
        // On a screen 900 high whose origin is 0,0 the badge starts at 30,750 and is 120 high, so
        // its top edge is at 870, 30 below the screen's top.
        EXPECT_EQ(badges[i]->frame(), ns::Rect(s.origin.x + 30, s.origin.y + s.size.height - 150, 120, 120));
        EXPECT_EQ(badges[i]->level(), 101);
        // The badges lie over the screens while the user chooses, so they must let clicks through
        // and never take the keyboard from the selection window.
        EXPECT_TRUE(badges[i]->ignoresMouseEvents());
        EXPECT_FALSE(badges[i]->canBecomeKeyWindow());
        auto* number = dynamic_cast<KLShareNumberView*>(badges[i]->contentView()->subviews().front().get());
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->number(), std::to_string(i + 1));
    }

    // The first screen is selected: outlined 0.1 s later.
    runFor(0.05);
    EXPECT_FALSE(highlightShown());
    // Together with the earlier 0.05 this makes 0.11 s, just past the delay.
    runFor(0.06);
    ASSERT_TRUE(highlightShown());
    EXPECT_EQ(select()->paddingWindow()->frame(), screens[0]->frame());
    EXPECT_EQ(select()->paddingWindow()->level(), ns::WindowLevel::Shielding + 1);
    ca::Layer* layer = select()->paddingWindow()->contentView()->subviews().front()->layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(layer->animationForKey("opacityAnimation"), nullptr);

    // Another screen: the frame moves and shows 0.1 s after that.
    choose(1);
    // Long enough for the selection's own pause but not for the second delay: the old outline is
    // gone and the new one is not up yet. The next 0.1 s completes both.
    runFor(0.11);
    EXPECT_FALSE(highlightShown());
    runFor(0.1);
    ASSERT_TRUE(highlightShown());
    EXPECT_EQ(select()->paddingWindow()->frame(), screens[1]->frame());

    // The same screen again: at once after the selection's pause.
    choose(1);
    // The same 0.11 s that left another screen without an outline is enough here, because the
    // frame does not have to move.
    runFor(0.11);
    EXPECT_TRUE(highlightShown());

    // A window tile: no outline.
    choose(select()->models().size() - 1);
    runFor(0.11);
    EXPECT_FALSE(highlightShown());

    // One screen left: both overlays go.
    choose(0);
    // Longer than both delays together, so the outline is surely up before the screen is taken
    // away.
    runFor(0.3);
    EXPECT_TRUE(highlightShown());
    event("screens", {"1440", "900"});
    // The controller's handler is called directly once the screens have changed, and the overlays
    // must be gone when it returns, with no time run.
    select()->screenResolutionDidChanged();
    EXPECT_FALSE(highlightShown());
    EXPECT_TRUE(badgesShown().empty());

    // Closing takes them away; clean-up lets them go.
    event("screens", {"1440", "900", "1280", "800"});
    select()->showSelections(kShareSelectModeNormal);
    EXPECT_EQ(badgesShown().size(), 2u);
    select()->close();
    EXPECT_TRUE(badgesShown().empty());
    // Closing only hid the windows; cleanUp empties the badge list and drops the outline window,
    // so the pointers collected in this test end here.
    select()->cleanUp();
    EXPECT_TRUE(select()->screenNumberWindows().empty());
    EXPECT_EQ(select()->paddingWindow(), nullptr);
}

TEST_F(ShareSelectWindowTest, WithOneScreenThereIsNoBadgeNoOutlineAndTheViewsDrawNothing)
{
    select()->showSelections(kShareSelectModeNormal);
    // Waits past the pause and the delay, so a missing outline means that none was made and not
    // that it is still to come.
    runFor(0.3);
    EXPECT_TRUE(badgesShown().empty());
    EXPECT_FALSE(highlightShown());
}

} // namespace
} // namespace confuitest
