// The main UI manager's fan-outs: every event that concerns the whole
// meeting window (moved, resized, laid out, shown, hidden, locked, leaving)
// reaches each of the window's parts, in its fixed order, as the user's drag
// of the title bar or of the corner, the core's ready and leaving events and
// full screen bring them about.

#include "conf_ui_module/video/VideoFixture.h"

#include "frame/main_window/KLSidePanelMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLSilentModeHelper.h"
#include "participants/KXHCWindowController.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KLQuickStartMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfFullScreenTipWindowController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "video/KLConfWallViewController.h"
#include "video/KXConfVideoMainViewController.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace confuitest {
namespace fanouts {

using Steps = std::vector<std::string>;

// Serves for both the before and the after sequence of a move. The lists are compared as whole
// vectors, so a changed order fails just as a missing part does.
const Steps kMoveSteps = {"toolbarController", "activeVideoController", "sharingViewController"};
// The common part of both resize sequences; the one sent after a resize has one further step,
// which the test appends.
const Steps kResizeSteps = {"mainViewController",     "activeVideoController", "wallViewController",
                            "sharingViewController",  "confInfoViewController", "quickStartMgr",
                            "toolbarController"};
const Steps kRelayoutSteps = {"mainViewController",    "silentModeHelper",      "confInfoViewController",
                              "toolbarController",     "activeVideoController", "sharingViewController",
                              "wallViewController"};
// Locking and unlocking visit the parts in the same order; unlocking does not run backwards.
const Steps kLockSteps = {"activeVideoController lockVideo", "sharingViewController lockVideo",
                          "wallViewController lockVideo", "thumbnail lockThumbnailVideosOnMainWindow"};
const Steps kUnlockSteps = {"activeVideoController unlockVideo", "sharingViewController unlockVideo",
                            "wallViewController unlockVideo", "thumbnail unlockThumbnailVideosOnMainWindow"};

// Counts the caption viewer's moves and re-parentings.
class CountingCaptions : public KLClosedCaptionMgr {
public:
    // Counts only and does not call the base class, so the viewer is not really placed. The
    // override below also counts, but then lets the base class do its work.
    void updateCCRecvWndPosition() override { ++moves; }
    void try2UpdateCCRecvWndPosAndParentWnd() override
    {
        ++reparents;
        KLClosedCaptionMgr::try2UpdateCCRecvWndPosAndParentWnd();
    }
    int moves = 0;
    int reparents = 0;
};

class MainUIMgrFanOutTest : public VideoTest {
protected:
    // Where the log stands now; steps() reads what came after.
    void mark() { mark_ = log().lines().size(); }
    // The steps the main UI manager logged for one sequence since mark().
    Steps steps(const std::string& sequence)
    {
        Steps out;
        // A log line reads "sequence: step", so "windowWillMove: toolbarController" yields
        // "toolbarController". The match must start at the first character, which keeps
        // "unlockMainVideo" lines out of a search for "lockMainVideo".
        const std::string prefix = sequence + ": ";
        const auto& lines = log().lines();
        // The log is never cleared here; mark_ is an index into it. Without a call to mark() it is
        // 0 and the whole log is read.
        for (size_t i = mark_; i < lines.size(); ++i) {
            if (lines[i].category == "KLMainUIMgr" && lines[i].message.rfind(prefix, 0) == 0)
                out.push_back(lines[i].message.substr(prefix.size()));
        }
        return out;
    }
    // The user drags the window's bottom-right corner by dx, dy points.
    void dragCorner(double dx, double dy)
    {
        // Half the corner's size puts the pointer in the middle of the resize square. The window's
        // y axis runs upwards from the bottom, so the same inset serves as the height above the
        // lower edge.
        const double inset = ns::Window::kResizeCornerSize / 2;
        const ns::Point corner = window()->convertPointToScreen(ns::Point(window()->frame().size.width - inset, inset));
        ns::Application& app = ns::Application::shared();
        app.moveMouseTo(corner);
        app.postMouseEvent(ns::EventType::LeftMouseDown, corner, 0, 1);
        // The pointer travels in two moves, halfway and then all the way, so the window can be
        // resized more than once during a single drag.
        app.moveMouseTo(ns::Point(corner.x + dx / 2, corner.y + dy / 2));
        app.moveMouseTo(ns::Point(corner.x + dx, corner.y + dy));
        app.postMouseEvent(ns::EventType::LeftMouseUp, ns::Point(corner.x + dx, corner.y + dy), 0, 1);
        runFor(0.01);
    }

private:
    // Position in the log, not a count of matching steps; lines of other categories are included
    // in it.
    size_t mark_ = 0;
};

TEST_F(MainUIMgrFanOutTest, DraggingTheWindowTellsTheToolbarSpeakerAndShareBeforeAndAfter)
{
    startReadyMeeting();
    mark();
    window()->dragFrameOriginTo(ns::Point(120, 80));
    // Equality with the full list also means that one drag logs each sequence exactly once.
    EXPECT_EQ(steps("windowWillMove"), kMoveSteps);
    EXPECT_EQ(steps("windowDidMove"), kMoveSteps);
}

TEST_F(MainUIMgrFanOutTest, ResizingByTheCornerReachesEveryPartAndTheyFollowTheNewSize)
{
    startReadyMeeting();
    registry()->setClosedCaptionMgr(ns::make<CountingCaptions>());
    // Read back from the registry, which holds the manager for the test. The cast is valid because
    // the line above has just put that type there.
    auto* captions = static_cast<CountingCaptions*>(registry()->closedCaptionMgr());
    const ns::Size before = window()->frame().size;
    mark();
    dragCorner(120, -80);
    // Dragging the corner down by 80 makes the window taller, so the -80 of the drag becomes +80
    // in height, while +120 across simply adds to the width.
    ASSERT_EQ(window()->frame().size, ns::Size(before.width + 120, before.height + 80));

    // Each drag of the corner asks before and tells after, in one order.
    const Steps willResize = steps("windowWillResize");
    ASSERT_FALSE(willResize.empty());
    // The drag may log several rounds, so only the first is compared here: the leading seven
    // entries.
    EXPECT_EQ(Steps(willResize.begin(), willResize.begin() + long(kResizeSteps.size())), kResizeSteps);
    Steps didResize = kResizeSteps;
    didResize.push_back("interpretationMgr mainWindowDidResize");
    const Steps told = steps("windowDidResize");
    ASSERT_GE(told.size(), didResize.size());
    // After the resize the last round counts, since it belongs to the final size: the trailing
    // eight entries, the seven common ones plus the interpretation step.
    EXPECT_EQ(Steps(told.end() - long(didResize.size()), told.end()), didResize);

    // The parts laid themselves out for the new size, and the caption
    // viewer followed the video area.
    KXConfLayoutMgr* l = layout();
    EXPECT_EQ(main()->getMainViewCurrentRect(), l->getMainViewResizingRect(window()));
    EXPECT_EQ(main()->getQuickStartViewCurrentRect(), l->getQuickStartViewResizingRect(window()));
    // For the share only the size is compared; its origin is left out of the check.
    EXPECT_EQ(main()->getSharingViewCurrentRect().size, l->getSharingViewResizingRect(window()).size);
    EXPECT_GT(captions->moves, 0);
}

TEST_F(MainUIMgrFanOutTest, FullScreenRelaysThePartsOutInOrderAndTheWaitingViewFillsTheWindow)
{
    startReadyMeeting();
    ns::View* waiting = registry()->silentModeHelper()->silentView();
    ASSERT_NE(waiting, nullptr);
    // A deliberately wrong size, so that the match with the superview's bounds at the end can only
    // come from a new layout.
    waiting->setFrame(ns::Rect(0, 0, 10, 10));
    mark();
    main()->toggleFullScreen();
    runFor(2);
    ASSERT_TRUE(main()->isFullScreen());
    const Steps relayout = steps("relayoutUI");
    ASSERT_GE(relayout.size(), kRelayoutSteps.size());
    // Only the leading entries are compared, which allows the layout to run again during the
    // switch without failing the test.
    EXPECT_EQ(Steps(relayout.begin(), relayout.begin() + long(kRelayoutSteps.size())), kRelayoutSteps);
    EXPECT_EQ(waiting->frame(), waiting->superview()->bounds());
}

TEST_F(MainUIMgrFanOutTest, ShowingAtReadyAndHidingOnLeaveLockTheVideoAndTellTheParts)
{
    // The meeting is started but not yet ready, so that the showing of the window happens after
    // mark() and can be read from the log.
    startMeeting();
    setVideo(kAnn, true, k720p);
    registry()->setClosedCaptionMgr(ns::make<CountingCaptions>());
    auto* captions = static_cast<CountingCaptions*>(registry()->closedCaptionMgr());
    mark();
    meetingReady();
    runFor(0.01);
    ASSERT_TRUE(window()->isVisible());
    // The toolbar hears of it both before the window is ordered front and after, and the caption
    // viewer comes last, when there is a visible window to attach to.
    EXPECT_EQ(steps("showMainWindow YES"),
              (Steps{"toolbarController mainWindowWillShow", "window makeKeyAndOrderFront",
                     "toolbarController mainWindowDidShow", "interpretationMgr mainWindowDidShow",
                     "closedCaptionMgr try2UpdateCCRecvWndPosAndParentWnd"}));
    // Exact equality shows that the video was locked and unlocked once while the window was being
    // shown.
    EXPECT_EQ(steps("lockMainVideo"), kLockSteps);
    EXPECT_EQ(steps("unlockMainVideo"), kUnlockSteps);
    EXPECT_TRUE(main()->toolbarController()->isMainWindowShown());
    EXPECT_EQ(captions->reparents, 1);

    // A tip the user closes by hand is up, and the participants open in
    // their own window, when the core reports that leaving started.
    KXConfToolbarTipsMgr* tips = main()->toolbarController()->tipsMgr();
    ASSERT_NE(tips, nullptr);
    tips->showManualCloseTip("Your computer is low on resources", nullptr, nullptr);
    ASSERT_EQ(tips->manualCloseTips().size(), 1u);
    ns::Window* banner = tips->manualCloseTips()[0]->window();
    ASSERT_TRUE(banner->isVisible());
    // Set before the panel is opened, since it decides that the participants get a window of their
    // own.
    main()->sidePanelMgr()->setPopupParticipantWindowEnalbe(true);
    main()->openParticipantPanel();
    ASSERT_TRUE(main()->plistMgr()->isPlistWindowShowing());
    // A fresh mark is needed because the lock lists are checked again below; with the entries from
    // showing still in view, each would hold eight steps instead of four.
    mark();
    confUI({"8", "0", "2"});
    // Tips and the participants' window are closed before the main window is hidden. The last
    // step, "showMainWindow NO", is also the name of a sequence with steps of its own, checked
    // next.
    EXPECT_EQ(steps("keloMeetingWillLeave"),
              (Steps{"tipsMgr closeAllManualCloseTip", "plistMgr close", "showMainWindow NO"}));
    EXPECT_EQ(steps("showMainWindow NO"),
              (Steps{"try2CloseAnnoToolWindow", "toolbarController mainWindowWillHide", "window close",
                     "closedCaptionMgr try2UpdateCCRecvWndPosAndParentWnd"}));
    EXPECT_EQ(steps("lockMainVideo"), kLockSteps);
    EXPECT_EQ(steps("unlockMainVideo"), kUnlockSteps);
    EXPECT_FALSE(banner->isVisible()) << "the banner the user would close went with the meeting";
    EXPECT_FALSE(main()->plistMgr()->isPlistWindowShowing());
    EXPECT_FALSE(main()->toolbarController()->isMainWindowShown());
    EXPECT_FALSE(window()->isVisible());
    // Every lock was undone.
    EXPECT_FALSE(main()->wallViewController()->isVideoLocked());
    EXPECT_FALSE(main()->sharingViewController()->isVideoLocked());
    // The speaker's lock is a depth, not a flag, so only 0 proves that every lock was matched by
    // an unlock.
    EXPECT_EQ(activeItem()->videoLockDepth(), 0);
}

TEST_F(MainUIMgrFanOutTest, DestroyingTheRendersReachesTheShareToo)
{
    startReadyMeeting();
    mark();
    // The call is made on the registry, yet the steps are read from the main UI manager's log,
    // which shows that the request is passed on to it.
    registry()->destroyAllRenders();
    EXPECT_EQ(steps("destroyAllRenders"), (Steps{"activeVideoController", "wallViewController", "minimalVideoMgr",
                                                 "sharingViewController destroyRender"}));
    // Outside full screen the parts that follow the window's size lay out.
    main()->relayoutForNormalWindowsResized();
    EXPECT_EQ(steps("relayoutForNormalWindowsResized"),
              (Steps{"activeVideoController", "sharingViewController", "toolbarController"}));
    // The state is set by hand, without going through toggleFullScreen(), because only the check
    // inside the relayout is of interest.
    main()->setIsFullScreen(true);
    // Without this mark the three steps logged by the earlier call would still be found, and the
    // list could not be empty.
    mark();
    main()->relayoutForNormalWindowsResized();
    EXPECT_TRUE(steps("relayoutForNormalWindowsResized").empty());
    // Put back so that the fixture ends in the normal window state it began with.
    main()->setIsFullScreen(false);
}

} // namespace fanouts
} // namespace confuitest
