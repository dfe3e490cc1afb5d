// The floating video window of a ready meeting with eight users sending
// video while I share my screen: its modes and their views, the control
// bar on hover in virtual time, the swapped share, docking of the list and
// resizing by the grip through real mouse events, on two screens of which
// the second does not start at the origin.
#include "conf_ui_module/video/StripFixture.h"

#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "video/KLActiveSpeakerTextView.h"
#include "video/KLFloatingControlButton.h"
#include "video/KLFloatingSingleDragView.h"
#include "video/KLFloatingSingleVideoView.h"
#include "video/KLFloatingUserListWindowHelper.h"
#include "video/KLFloatingVideoMgr.h"
#include "video/KLFloatingVideoWindowBar.h"
#include "video/KLFloatingWindowTrackingView.h"
#include "video/KXConfVideoMainViewController.h"
#include "video/KXConfVideoViewItem.h"
#include "video/KXFloatVideoPListWindow.h"
#include "video/KXFloatVideoPanel.h"

#include "frame/loader/KXConfMainWindow.h"
#include "ns/Application.h"
#include "ns/Cursor.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/Screen.h"
#include "ns/TextField.h"
#include "ns/TrackingArea.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace confuitest {
namespace floatvideowindow {

constexpr int kSpeaker = KLFloatingVideoMgr::kFloatingMinimal;
constexpr int kSmall = KLFloatingVideoMgr::kFloatingSingleSmall;
constexpr int kLarge = KLFloatingVideoMgr::kFloatingSingleLarge;
constexpr int kList = KLFloatingVideoMgr::kFloatingUserList;
constexpr int kTalking = KLFloatingVideoMgr::kFloatingTalking;

// The first screen as the default, and a second one left of it and lower,
// so that neither of its origin's coordinates is 0.
const ns::Rect kFirstScreen(0, 0, 1440, 900);
const ns::Rect kSecondScreen(-1280, -300, 1280, 800);

ns::ScreenDescription floatScreen(ns::Rect frame, const char* name)
{
    return {frame, ns::Rect(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height - 25), 1.0, name};
}

ns::Point topLeftOf(const ns::Rect& f)
{
    return ns::Point(f.origin.x, f.origin.y + f.size.height);
}

class FloatVideoWindowTest : public StripTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        ns::Screen::configure({floatScreen(kFirstScreen, "One"), floatScreen(kSecondScreen, "Two")});
        startWithVideoUsers(6);
        // I share my screen: the strip floats in the floating window as a list.
        core().setAnswer("IRnxShareAPI", 0, 5, 2);
        strip()->switch2Sharing(true, true);
        ASSERT_NE(floatingWindow(), nullptr);
        ASSERT_TRUE(floatingWindow()->isVisible());
        ASSERT_EQ(floatingWindow()->displayingMode(), kList);
    }
    void TearDown() override
    {
        KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloAccessibilityNotAllowAutoHidden, false);
        StripTest::TearDown();
        ns::Screen::resetForTesting();
    }

    KXFloatVideoPListWindow& w() { return *floatingWindow(); }
    KLFloatingVideoWindowBar* bar() { return w().windowBar(); }
    // The bar is on screen: in the window and not hidden.
    bool barShown() { return bar()->window() == &w() && !bar()->isHiddenOrHasHiddenAncestor(); }
    static ns::Application& app() { return ns::Application::shared(); }

    void pointerTo(ns::Point p)
    {
        app().moveMouseTo(p);
        runFor(0.01);
    }
    ns::Point insideWindow() { return ns::Point(ns::midX(w().frame()), ns::midY(w().frame()) - 20); }
    ns::Point outsideWindow() { return ns::Point(ns::maxX(w().frame()) + 200, w().frame().origin.y - 150); }
    // The user presses at `from` (screen), drags through `to` and releases.
    static void drag(ns::Point from, ns::Point to)
    {
        app().postMouseEvent(ns::EventType::LeftMouseDown, from);
        app().postMouseEvent(ns::EventType::LeftMouseDragged, ns::Point((from.x + to.x) / 2, (from.y + to.y) / 2));
        app().postMouseEvent(ns::EventType::LeftMouseDragged, to);
        app().postMouseEvent(ns::EventType::LeftMouseUp, to);
    }
    // A point of the bar away from its buttons, on screen.
    ns::Point barGrab()
    {
        const ns::Rect r = w().convertRectToScreen(bar()->superview()->convertRectToView(bar()->frame(), nullptr));
        return bar()->isVerticalLayout() ? ns::Point(ns::maxX(r) - 12, ns::midY(r))
                                         : ns::Point(ns::midX(r), r.origin.y + 6);
    }
    ns::Point gripCentre()
    {
        KLFloatingSingleDragView* grip = w().draggingView();
        const ns::Rect r = w().convertRectToScreen(grip->superview()->convertRectToView(grip->frame(), nullptr));
        return ns::Point(ns::midX(r), ns::midY(r));
    }
    // Whom the core draws in the single video now (0: nobody).
    uint32_t drawnInSingle()
    {
        const simcore::SimVideoSurface* drawn = surface(w().singleVideoView()->videoItem());
        return drawn && drawn->showing ? drawn->userId : 0;
    }
    void placeMeetingWindowOn(ns::Rect screen)
    {
        KXConfMainWindow* meeting = KXConfUIMgr::sharedMainWindow();
        ASSERT_NE(meeting, nullptr);
        meeting->setFrame(ns::Rect(screen.origin.x + 20, screen.origin.y + 20, 900, 600), true);
    }
};

// --- The window and its views ------------------------------------------------------------------

TEST_F(FloatVideoWindowTest, TheWindowIsAClearNonActivatingPanelOfItsViews)
{
    KXFloatVideoPListWindow& win = w();
    EXPECT_EQ(win.styleMask(), uint64_t(384));
    EXPECT_EQ(win.collectionBehavior(), uint64_t(257));
    EXPECT_FALSE(win.isOpaque());
    EXPECT_EQ(win.level(), ns::WindowLevel::PopUpMenu);
    EXPECT_TRUE(win.canBecomeKeyWindow());
    EXPECT_EQ(win.delegate(), static_cast<ns::WindowDelegate*>(&win));

    // The tracking view fills the window; everything else lies in it, the bar on top.
    KLFloatingWindowTrackingView* tracking = win.trackingView();
    ASSERT_NE(tracking, nullptr);
    EXPECT_EQ(tracking->superview(), win.contentView());
    EXPECT_EQ(tracking->frame(), win.contentView()->bounds());
    EXPECT_EQ(win.speakerTextView()->superview(), tracking);
    EXPECT_EQ(win.singleVideoView()->superview(), tracking);
    EXPECT_EQ(panel()->superview(), tracking);
    ASSERT_EQ(bar()->superview(), tracking);
    EXPECT_EQ(tracking->subviews().back().get(), bar());
    ASSERT_NE(tracking->trackingArea(), nullptr);
    EXPECT_EQ(tracking->trackingArea()->options(), 0x281u);

    // The grip: 15 x 15 in the video's bottom-right corner, above the video,
    // its cursor the grip image with the hot spot at its centre.
    win.resetDisplayingMode(kSmall);
    KLFloatingSingleDragView* grip = win.draggingView();
    ASSERT_NE(grip, nullptr);
    ASSERT_EQ(grip->superview(), win.singleVideoView());
    EXPECT_EQ(win.singleVideoView()->subviews().back().get(), grip);
    EXPECT_EQ(grip->frame(), ns::Rect(244 - 17, 2, 15, 15));
    EXPECT_EQ(grip->autoresizingMask(), 33u);
    ASSERT_NE(grip->dragCursor(), nullptr);
    ns::Image* cursorImage = grip->dragCursor()->image();
    ASSERT_NE(cursorImage, nullptr);
    EXPECT_EQ(grip->dragCursor()->hotSpot(),
              ns::Point(cursorImage->size().width / 2, cursorImage->size().height / 2));
    EXPECT_EQ(win.singleVideoView()->getBaseViewFrameOffset(), 2);
    EXPECT_EQ(win.singleVideoView()->videoItem()->frame(), ns::Rect(2, 2, 240, 135));

    // Over the grip of the key window the pointer takes the grip's cursor.
    win.makeKeyAndOrderFront();
    pointerTo(gripCentre());
    EXPECT_EQ(app().currentCursor(), ns::CursorKind::Image);
    EXPECT_EQ(app().currentImageCursor().get(), grip->dragCursor());
    pointerTo(outsideWindow());
    EXPECT_EQ(app().currentCursor(), ns::CursorKind::Arrow);

    // The bar's buttons draw the floating backgrounds.
    EXPECT_EQ(bar()->smallButton()->currentBackgroundImage(),
              KXConfImageHelper::getConfImage(kFloatingButtonBackgroundNormal));
}

TEST_F(FloatVideoWindowTest, EachModeShowsItsViewsAndRunsTheSingleVideoOnlyInItsModes)
{
    KXFloatVideoPListWindow& win = w();
    win.setFrame(ns::Rect(300, 300, 500, 150), true);
    const uint32_t floatingUser = uint32_t(mgr()->getFloatSingleVideoID());
    struct Case {
        int mode;
        ns::Size size;
        bool speaker;
        bool single;
        bool list;
        bool barHidden;
    };
    const Case cases[] = {
        {kSmall, ns::Size(244, 169), false, true, false, false},
        {kSpeaker, ns::Size(244, 68), true, false, false, false},
        {kLarge, ns::Size(644, 394), false, true, false, false},
        {kTalking, ns::Size(244, 68), true, false, false, true},
        // The bar along the top: the list is a column.
        {kList, panel()->getPListViewSize(true), false, false, true, false},
        {kSmall, ns::Size(244, 169), false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        win.resetDisplayingMode(c.mode);
        EXPECT_EQ(win.displayingMode(), c.mode);
        EXPECT_EQ(win.frame().size, c.size);
        EXPECT_EQ(!win.speakerTextView()->isHidden(), c.speaker);
        EXPECT_EQ(!win.singleVideoView()->isHidden(), c.single);
        EXPECT_EQ(!panel()->isHidden(), c.list);
        EXPECT_EQ(bar()->isHidden(), c.barHidden);
        EXPECT_EQ(win.isVideoStopped(), !c.single);
        EXPECT_EQ(drawnInSingle(), c.single ? floatingUser : 0u);
        if (c.single) {
            EXPECT_EQ(win.singleVideoView()->frame(), ns::Rect(0, 0, c.size.width, c.size.height - 30));
        }
        if (c.speaker) {
            EXPECT_EQ(win.speakerTextView()->frame().size, ns::Size(244, 38));
        }
    }
    // The single video's place on screen is the window less the bar's band.
    const ns::Rect f = win.frame();
    EXPECT_EQ(win.getVideoFrame(), ns::Rect(f.origin.x, f.origin.y, 244, 139));

    // Hiding stops a single video and forgets its mode; the list keeps its own.
    win.hideWindow(true);
    EXPECT_FALSE(win.isVisible());
    EXPECT_TRUE(win.isVideoStopped());
    EXPECT_EQ(drawnInSingle(), 0u);
    EXPECT_EQ(win.displayingMode(), KXFloatVideoPListWindow::kDisplayingModeNone);
    win.resetDisplayingMode(kList);
    win.hideWindow(true);
    EXPECT_EQ(win.displayingMode(), kList);

    // In a row the list starts right of the bar; in a column below it.
    win.hideWindow(false);
    win.reLayout(false);
    win.resizeToListVideo();
    EXPECT_EQ(panel()->frame().origin, ns::Point(30, 0));
    EXPECT_EQ(panel()->frame().size.height, win.frame().size.height);
}

TEST_F(FloatVideoWindowTest, TheSpeakerLineNamesTheSpeakerAndTheSingleVideoFollowsTheActiveVideo)
{
    KXFloatVideoPListWindow& win = w();
    win.resetDisplayingMode(kSpeaker);
    win.hideWindow(false);
    EXPECT_EQ(win.speakerTextView()->text(), "Talking: Ann");
    // The text sits near the top of the 38-point line, across it.
    ns::TextField* field = win.speakerTextView()->speakingTextField();
    EXPECT_EQ(field->frame(), ns::Rect(20, 0, 224, 25));
    // Bob talks: the meeting's active-audio notice renames the line.
    speaker(kBob);
    fire("conf-ui", {"6", "12", std::to_string(kBob)});
    runFor(0.5);
    EXPECT_EQ(win.speakerTextView()->text(), "Talking: Bob");
    EXPECT_EQ(field->lineBreakMode(), ns::LineBreakMode::TruncatingTail);

    // The single video of the active speaker (user 1) marks a new active video once.
    core().setAnswer("IRnxVideoAPI", 1, 12, int64_t(kBob));
    win.resetDisplayingMode(kSmall);
    KLFloatingSingleVideoView* single = win.singleVideoView();
    single->setUserID(1);
    floating()->activeVideoChanged();
    EXPECT_EQ(single->oldUserID(), int(kBob));
    EXPECT_TRUE(single->videoItem()->isActive());
    EXPECT_TRUE(single->videoItem()->activeChanged());
    single->videoItem()->setActiveChanged(false);
    floating()->activeVideoChanged();
    EXPECT_FALSE(single->videoItem()->activeChanged()) << "the same active video again";
}

TEST_F(FloatVideoWindowTest, SharingAgainFloatsTheListShownAgain)
{
    // My share stops: the list goes back to the meeting window.
    core().setAnswer("IRnxShareAPI", 0, 5, 0);
    strip()->onSharingStopped(true);
    strip()->switch2Sharing(false, false);
    runFor(0.1);
    // ... and floats again, shown, with my next share.
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
    strip()->switch2Sharing(true, true);
    runFor(0.1);
    ASSERT_EQ(panel()->window(), &w());
    EXPECT_TRUE(w().isVisible());
    EXPECT_EQ(w().displayingMode(), kList);
    EXPECT_FALSE(panel()->isHiddenOrHasHiddenAncestor());
    EXPECT_FALSE(panel()->videoViews().empty());
}

// --- The control bar on hover -------------------------------------------------------------------

TEST_F(FloatVideoWindowTest, TheBarShowsOnHoverAndGoesSixTenthsOfASecondAfterThePointerLeft)
{
    KXFloatVideoPListWindow& win = w();
    win.resetDisplayingMode(kSmall);
    // The bar is there until the pointer has been over the window and left.
    EXPECT_TRUE(barShown());
    pointerTo(insideWindow());
    pointerTo(outsideWindow());
    runFor(1);
    ASSERT_FALSE(barShown());

    pointerTo(insideWindow());
    EXPECT_TRUE(barShown());
    EXPECT_TRUE(win.singleVideoView()->focused());
    EXPECT_TRUE(win.draggingView()->showDraggingArea()) << "the grip shows with the bar";
    EXPECT_EQ(win.speakerTextView()->displayMode(), KLActiveSpeakerTextView::kDisplayModeHovered);

    pointerTo(outsideWindow());
    runFor(0.5);
    EXPECT_TRUE(barShown()) << "still within 0.6 s";
    runFor(0.1);
    EXPECT_FALSE(barShown());
    EXPECT_FALSE(win.singleVideoView()->focused());
    EXPECT_FALSE(win.draggingView()->showDraggingArea());

    // Back within 0.6 s: the bar stays.
    pointerTo(insideWindow());
    pointerTo(outsideWindow());
    runFor(0.4);
    pointerTo(insideWindow());
    runFor(1);
    EXPECT_TRUE(barShown());

    // Meeting controls kept visible: the bar stays after the pointer left.
    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloAccessibilityNotAllowAutoHidden, true);
    pointerTo(outsideWindow());
    runFor(1);
    EXPECT_TRUE(barShown());
    // ... but an attendee who follows the host never gets it.
    win.setIsAttendeeFollowingHost(true);
    pointerTo(insideWindow());
    EXPECT_FALSE(barShown());
    pointerTo(outsideWindow());
    runFor(1);
    EXPECT_FALSE(barShown());
    win.setIsAttendeeFollowingHost(false);
    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloAccessibilityNotAllowAutoHidden, false);

    // The talking line has no bar, even on hover.
    win.resetDisplayingMode(kTalking);
    pointerTo(insideWindow());
    EXPECT_FALSE(barShown());
    pointerTo(outsideWindow());
    runFor(1);
    EXPECT_FALSE(win.trackingView()->isExitPending());
}

// --- Large video and location recovery -------------------------------------------------------------

TEST_F(FloatVideoWindowTest, ALargeVideoThatFitsItsScreenAboveTheOriginStaysWhereItIs)
{
    // Both windows on the second screen, whose bottom edge lies at -300: a
    // small window whose top is 500 above that edge fits a large one.
    placeMeetingWindowOn(kSecondScreen);
    KXFloatVideoPListWindow& win = w();
    win.resetDisplayingMode(kSmall);
    const ns::Point corner(-1200, kSecondScreen.origin.y + 500);
    win.setFrameTopLeftPoint(corner);
    ASSERT_EQ(win.screen()->frame(), kSecondScreen);
    win.onFloatingToggleSingleLarge();
    EXPECT_EQ(win.frame().size, ns::Size(644, 394));
    EXPECT_EQ(topLeftOf(win.frame()), corner);
    EXPECT_FALSE(win.isNeedRecoverWindowLocation());

    // Too low on that screen: moved in, and back on the way to small.
    win.onFloatingToggleSingleSmall();
    const ns::Point low(-1200, kSecondScreen.origin.y + 300);
    win.setFrameTopLeftPoint(low);
    win.onFloatingToggleSingleLarge();
    EXPECT_TRUE(ns::containsRect(kSecondScreen, win.frame()));
    EXPECT_EQ(win.frame().origin.y, kSecondScreen.origin.y);
    EXPECT_TRUE(win.isNeedRecoverWindowLocation());
    win.onFloatingToggleSingleSmall();
    EXPECT_EQ(topLeftOf(win.frame()), low);
    EXPECT_EQ(win.frame().size, ns::Size(244, 169));
}

// --- The received share ---------------------------------------------------------------------------------

TEST_F(FloatVideoWindowTest, AReceivedShareSwappedInTakesTheSingleVideosPlaceAndGoesBack)
{
    core().setAnswer("IRnxShareAPI", 0, 5, 0);
    core().setAnswer("IRnxShareAPI", 0, 20, 1);
    conf().shareSim().setUserSharing(kAnn, true);
    registry()->startReceivingShareWithUserId(kAnn);
    KXConfSharingMainViewController* sharing = main()->sharingViewController();
    ASSERT_NE(sharing, nullptr);
    ns::View* shareView = sharing->view();
    ASSERT_NE(shareView, nullptr);
    KXFloatVideoPListWindow& win = w();
    win.resetDisplayingMode(kLarge);

    win.onSwitchShowVideoWhenSharing(true);
    EXPECT_TRUE(win.isShowVideoWhenSharing());
    EXPECT_EQ(win.displayingMode(), kLarge);
    ASSERT_EQ(shareView->window(), &win);
    EXPECT_FALSE(shareView->isHidden());
    EXPECT_TRUE(win.singleVideoView()->isHidden()) << "the share shows instead of the video";
    EXPECT_TRUE(win.isVideoStopped());
    // Below the single video in the tracking view.
    const auto& inTracking = win.trackingView()->subviews();
    const auto index = [&](const ns::View* v) {
        for (size_t i = 0; i < inTracking.size(); ++i)
            if (inTracking[i].get() == v)
                return int(i);
        return -1;
    };
    EXPECT_EQ(index(shareView) + 1, index(win.singleVideoView()));

    // Small keeps the share in the video's place; the speaker line hides it.
    win.resetDisplayingMode(kSmall);
    EXPECT_EQ(shareView->window(), &win);
    EXPECT_FALSE(shareView->isHidden());
    EXPECT_TRUE(win.singleVideoView()->isHidden());
    win.resetDisplayingMode(kSpeaker);
    EXPECT_TRUE(shareView->isHidden());
    EXPECT_TRUE(win.isHiddenSharingViewByShowVideoWhenSharing());

    // Back: the share returns to the meeting window, shown again, and the video runs.
    win.resetDisplayingMode(kSmall);
    win.onSwitchShowVideoWhenSharing(false);
    EXPECT_EQ(shareView->window(), main()->mainViewController()->view()->window());
    ASSERT_FALSE(main()->mainViewController()->view()->subviews().empty());
    EXPECT_EQ(main()->mainViewController()->view()->subviews().front().get(), shareView);
    EXPECT_FALSE(shareView->isHidden());
    EXPECT_FALSE(win.singleVideoView()->isHidden());
    EXPECT_FALSE(win.isVideoStopped());
}

// --- Docking the list ---------------------------------------------------------------------------------

TEST_F(FloatVideoWindowTest, AListDroppedPastTheMarginDocksToThatEdgeOnEitherScreen)
{
    KXFloatVideoPListWindow& win = w();
    const ns::Size column = panel()->getPListViewSize(true);
    ASSERT_GT(column.height, column.width);
    struct Case {
        const char* name;
        ns::Rect screen;
        // Where the user drops the list's top-left corner: from the screen's
        // left edge (or, fromRight, its right edge to the list's) and top.
        double fromSide;
        bool fromRight;
        double fromTop;
        int expectedType;
    };
    const Case cases[] = {
        {"inside the margins", kFirstScreen, 60, false, 300, KLFloatingUserListWindowHelper::kDockNone},
        {"left", kFirstScreen, 20, false, 300, KLFloatingUserListWindowHelper::kDockLeft},
        {"right", kFirstScreen, 20, true, 300, KLFloatingUserListWindowHelper::kDockRight},
        {"right, short of the top", kFirstScreen, 20, true, 60, KLFloatingUserListWindowHelper::kDockRight},
        {"top", kFirstScreen, 80, false, 10, KLFloatingUserListWindowHelper::kDockTop},
        {"bottom", kFirstScreen, 80, false, 900 - 139 - 10, KLFloatingUserListWindowHelper::kDockBottom},
        {"left on the second screen", kSecondScreen, 10, false, 200, KLFloatingUserListWindowHelper::kDockLeft},
        {"bottom on the second screen", kSecondScreen, 30, false, 800 - 139 + 60,
         KLFloatingUserListWindowHelper::kDockBottom},
        {"right on the second screen", kSecondScreen, 5, true, 150, KLFloatingUserListWindowHelper::kDockRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        win.reLayout(false);
        win.setFrame(ns::Rect(kFirstScreen.origin.x + 300, kFirstScreen.origin.y + 300, 10, 10), true);
        const ns::Size before = win.frame().size;
        ASSERT_EQ(before, panel()->getPListViewSize(false));
        const double left = c.fromRight ? ns::maxX(c.screen) - c.fromSide - before.width : c.screen.origin.x + c.fromSide;
        const ns::Point drop(left, ns::maxY(c.screen) - c.fromTop);
        const ns::Point grab = barGrab();
        const ns::Point offset(grab.x - win.frame().origin.x, grab.y - ns::maxY(win.frame()));
        drag(grab, ns::Point(drop.x + offset.x, drop.y + offset.y));
        ASSERT_EQ(win.screen()->frame(), c.screen);
        const ns::Rect f = win.frame();
        const ns::Rect s = c.screen;
        const bool sameScreen = c.screen == kFirstScreen;
        switch (c.expectedType) {
        case KLFloatingUserListWindowHelper::kDockNone:
            EXPECT_EQ(topLeftOf(f), drop);
            EXPECT_FALSE(win.isVerticalLayout());
            break;
        case KLFloatingUserListWindowHelper::kDockLeft:
        case KLFloatingUserListWindowHelper::kDockRight:
            EXPECT_TRUE(win.isVerticalLayout());
            EXPECT_TRUE(bar()->isVerticalLayout());
            // The list's natural column (as many videos as this screen holds).
            EXPECT_EQ(f.size, panel()->getPListViewSize(true));
            EXPECT_EQ(f.origin.x,
                      c.expectedType == KLFloatingUserListWindowHelper::kDockLeft ? s.origin.x : ns::maxX(s) - f.size.width);
            // 50 points clear of the top and bottom; the top edge kept where that allows.
            EXPECT_GE(f.origin.y, s.origin.y + 50);
            EXPECT_LE(ns::maxY(f), ns::maxY(s) - 50);
            if (sameScreen) {
                // The top edge kept, unless that brings the column within 50 of an edge.
                const double top = std::max(drop.y, s.origin.y + 50 + f.size.height);
                EXPECT_EQ(ns::maxY(f), std::min(top, ns::maxY(s) - 50));
            }
            break;
        case KLFloatingUserListWindowHelper::kDockTop:
        case KLFloatingUserListWindowHelper::kDockBottom:
            EXPECT_FALSE(win.isVerticalLayout());
            EXPECT_EQ(f.size, panel()->getPListViewSize(false));
            EXPECT_EQ(f.origin.y,
                      c.expectedType == KLFloatingUserListWindowHelper::kDockTop ? ns::maxY(s) - f.size.height : s.origin.y);
            // 50 points clear of the sides where the row allows.
            EXPECT_EQ(f.origin.x, std::min(std::max(drop.x, s.origin.x + 50), ns::maxX(s) - 50 - f.size.width));
            break;
        }
        EXPECT_TRUE(ns::containsRect(s, f));
        EXPECT_FALSE(win.isDragging());
        EXPECT_FALSE(win.listWindowHelper()->isDragging());
        EXPECT_FALSE(win.listWindowHelper()->isDocking());
    }
}

TEST_F(FloatVideoWindowTest, TheDockingEdgeFollowsTheSmallestDistanceWithLeftRightTopBottomPreference)
{
    KXFloatVideoPListWindow& win = w();
    KLFloatingUserListWindowHelper& helper = *win.listWindowHelper();
    win.reLayout(false);
    struct Case {
        ns::Rect frame;  // on the second screen, relative to its origin
        int type;
    };
    const Case cases[] = {
        {ns::Rect(50, 50, 400, 139), KLFloatingUserListWindowHelper::kDockNone},
        {ns::Rect(30, 30, 400, 139), KLFloatingUserListWindowHelper::kDockLeft},        // left and bottom tie
        {ns::Rect(1280 - 420, 300, 400, 139), KLFloatingUserListWindowHelper::kDockRight},
        {ns::Rect(300, 800 - 139 - 49.5, 400, 139), KLFloatingUserListWindowHelper::kDockNone},  // truncated to 0
        {ns::Rect(300, 800 - 139 - 48, 400, 139), KLFloatingUserListWindowHelper::kDockTop},
        {ns::Rect(800, 40, 400, 139), KLFloatingUserListWindowHelper::kDockBottom},
        {ns::Rect(1280 - 440, 800 - 139 - 40, 400, 139), KLFloatingUserListWindowHelper::kDockRight},  // right before top
    };
    for (const Case& c : cases) {
        const ns::Rect r(kSecondScreen.origin.x + c.frame.origin.x, kSecondScreen.origin.y + c.frame.origin.y,
                         c.frame.size.width, c.frame.size.height);
        SCOPED_TRACE(std::to_string(c.frame.origin.x) + "," + std::to_string(c.frame.origin.y));
        win.resetDisplayingMode(kSpeaker);
        win.setFrame(r, true);
        EXPECT_EQ(helper.checkIfNeedDockingType(), c.type);
    }

    // Frames of the list are kept on screen, 50 points from the edges a
    // column runs towards; a drag is left alone until it ends.
    const ns::Rect s = kSecondScreen;
    EXPECT_EQ(helper.correctWindowFrame(ns::Rect(s.origin.x - 100, s.origin.y + 10, 244, 400), true),
              ns::Rect(s.origin.x, s.origin.y + 50, 244, 400));
    EXPECT_EQ(helper.correctWindowFrame(ns::Rect(ns::maxX(s) - 100, ns::maxY(s) - 100, 500, 139), false),
              ns::Rect(ns::maxX(s) - 50 - 500, ns::maxY(s) - 139, 500, 139));
    helper.mouseDown();
    EXPECT_EQ(helper.correctWindowFrame(ns::Rect(s.origin.x - 100, 0, 244, 400), true),
              ns::Rect(s.origin.x - 100, 0, 244, 400));
    helper.mouseUp();

    // A docking only applies in list mode while I share or the meeting is in full screen.
    win.resetDisplayingMode(kSmall);
    const ns::Rect small = win.frame();
    win.dockUserListWindow(ns::Rect(s.origin.x, s.origin.y + 100, 244, 500));
    EXPECT_EQ(win.frame(), small);
    win.resetDisplayingMode(kList);
    core().setAnswer("IRnxShareAPI", 0, 5, 0);
    const ns::Rect list = win.frame();
    win.dockUserListWindow(ns::Rect(s.origin.x, s.origin.y + 100, 244, 500));
    EXPECT_EQ(win.frame(), list);
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
}

// --- Resizing by the grip ---------------------------------------------------------------------------

TEST_F(FloatVideoWindowTest, TheGripResizesInSixteenByNineKeepingTheTopEdgeOnEitherScreen)
{
    KXFloatVideoPListWindow& win = w();
    struct Case {
        const char* name;
        ns::Size start;
        double dx;
        double dy;  // upwards
        ns::Size expected;
    };
    const Case cases[] = {
        {"right grows by the width", ns::Size(244, 169), 100, 0, ns::Size(344, 225)},
        {"down grows by the height", ns::Size(244, 169), 0, -90, ns::Size(404, 259)},
        {"left shrinks", ns::Size(644, 394), -100, 0, ns::Size(544, 338)},
        {"up shrinks", ns::Size(644, 394), 0, 90, ns::Size(484, 304)},
        {"within five points nothing", ns::Size(444, 282), -5, 5, ns::Size(444, 282)},
        {"narrower than the small video snaps to it", ns::Size(344, 225), -300, 0, ns::Size(244, 169)},
        {"wider than the large video snaps to it", ns::Size(344, 225), 600, 0, ns::Size(644, 394)},
        {"down beyond the large video", ns::Size(244, 169), 0, -400, ns::Size(644, 394)},
    };
    for (const ns::Rect screen : {kFirstScreen, kSecondScreen}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (screen == kFirstScreen ? " on the first screen" : " on the second"));
            win.resetDisplayingMode(kSmall);
            const ns::Point topLeft(screen.origin.x + 200, screen.origin.y + screen.size.height - 100);
            win.setFrame(ns::Rect(topLeft.x, topLeft.y - c.start.height, c.start.width, c.start.height), true);
            ASSERT_EQ(win.frame().size, c.start);
            pointerTo(insideWindow());
            const ns::Point from = gripCentre();
            drag(from, ns::Point(from.x + c.dx, from.y + c.dy));
            EXPECT_EQ(win.frame().size, c.expected);
            EXPECT_EQ(topLeftOf(win.frame()), topLeft) << "the grip never moves the window";
            EXPECT_EQ(win.singleVideoView()->videoItem()->frame().size,
                      ns::Size(c.expected.width - 4, c.expected.height - 34));
            EXPECT_FALSE(win.isDragging());
        }
    }
    // The limits themselves: a 240 or 640 video keeps its size, truncated.
    EXPECT_EQ(KXFloatVideoPListWindow::constrainDragRectFromRect(ns::Rect(10.5, 20.7, 244.6, 169)),
              ns::Rect(10, 20, 244, 169));
    EXPECT_EQ(KXFloatVideoPListWindow::constrainDragRectFromRect(ns::Rect(0, 0, 300.5, 199)),
              ns::Rect(0, 0, 300.5, 199));
    EXPECT_EQ(KXFloatVideoPListWindow::constrainDragRectFromRect(ns::Rect(0, 0, 700, 400)),
              ns::Rect(0, 6, 644, 394));
}

TEST_F(FloatVideoWindowTest, EscapeLeavesTheMeetingWindowsFullScreenAsTheUserChose)
{
    KXFloatVideoPListWindow& win = w();
    KLUserMeetingPreferences* prefs = registry()->userMeetingPreferences();
    ASSERT_NE(prefs, nullptr);
    prefs->setMeetingMainWindowFullscreenStatusByUser(true);
    EXPECT_TRUE(win.respondsTo("cancelOperation:"));
    win.perform("cancelOperation:");
    EXPECT_FALSE(prefs->meetingMainWindowFullscreenStatusByUser());
    EXPECT_FALSE(main()->isFullScreen());
    EXPECT_FALSE(win.isFullScreen());
    EXPECT_FALSE(win.isControlWindow());
    EXPECT_EQ(win.isWindowShowingSharing(), !main()->isWindowShowingVideo());
}

} // namespace floatvideowindow
} // namespace confuitest
