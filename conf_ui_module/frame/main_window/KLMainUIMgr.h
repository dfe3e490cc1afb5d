#pragma once
// KLMainUIMgr: builds and owns the meeting window and the view controllers
// that live in it, one per meeting, owned by the registry. initUI creates the
// full-screen helper and the window with its regions in a fixed order (the
// window is placed at its first-run frame and kept hidden until the
// conference style shows it); cleanup cleans up and releases every owned
// object in a fixed order. Every event that concerns the whole window (shown
// or hidden, moved, resized, full screen, meeting ready, leaving) passes
// through it and is fanned out to the regions in a fixed order; a region that
// is missing is skipped, and the geometry queries answer the zero rectangle.
//
// Regions: the main video area, the received-share controller, the
// gallery, the minimal-video window, the active speaker, quick start and its
// helper, the silent-mode view (the registry's helper keeps it), the
// companion view, the information line, the toolbar, the split view beside a
// share, the participants panel and the side panel. Each fan-out step is
// logged (verbose) by name. The view modes (speaker, gallery, minimal video, silent mode,
// full screen, float on top) are in KLMainUIMgrViewModes.cpp. Main thread
// only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class Event;
class Screen;
class View;
class Window;
}

class KLCompanionViewController;
class KLConfMinimalVideoMgr;
class KLFitBar;
class KLFitStatusWindow;
class KLConfWallViewController;
class KLQuickStartHelper;
class KLQuickStartMgr;
class KLSidePanelMgr;
class KLSplitViewOnMainViewController;
class KXHCWindowController;
class KXConfFullscreenWindowMgr;
class KXConfInfoViewController;
class KXConfMainWindow;
class KXConfSharingMainViewController;
class KXConfToolbarController;
class KXConfVideoActiveFrameViewController;
class KXConfVideoMainViewController;

class KLMainUIMgr : public ns::Object {
public:
    // What the window's content area shows (windowContentType).
    static constexpr int kContentNone = 0;
    static constexpr int kContentSilentMode = 1;
    static constexpr int kContentQuickStart = 2;
    static constexpr int kContentActiveVideo = 4;
    static constexpr int kContentWallView = 8;
    static constexpr int kContentSharing = 16;
    // The memory and disk monitor's handler on the shared 1 s timer.
    static constexpr const char* kMonitorTimerName = "kKLTimerMonitorMemoryDisk";
    static constexpr double kMonitorInterval = 20;
    static constexpr const char* kMonitorLogCategory = "KeloUI";

    ~KLMainUIMgr() override;

    // --- Lifecycle -------------------------------------------------------------------

    // The full-screen helper, then the window and its regions.
    void initUI();
    // Builds the meeting window and its regions once (nothing when the
    // window exists), then orders the window out.
    void createConfWindow();
    // Cleans up and releases every owned object, in the fixed order, after
    // removing its handlers from the shared timers.
    virtual void cleanup();
    // The window's first-run frame, then a relayout.
    void setMainWindowFirstRunFrame();
    // Shows (makes key and orders front) or hides (closes) the meeting window
    // with its video locked meanwhile; hiding sets the content type to 0.
    void showMainWindow(bool show);
    // The meeting is ready: the regions learn it in order, then the monitor
    // starts.
    virtual void onConfReady();
    // Leaving starts: the tips the user closes by hand close, the
    // participants' own window closes and the meeting window is hidden.
    virtual void keloMeetingWillLeave();
    // The preview stops before leaving.
    void preLeavingMeeting();
    // Lays the regions out again, in the fixed order.
    virtual void relayoutUI();
    // Outside full screen, the regions that follow the window's size.
    void relayoutForNormalWindowsResized();
    // Every region's video again (flags as forceUpdateAllVideos of the
    // active speaker).
    void forceUpdateAllVideos(uint64_t reason);
    // The speaker, gallery and minimal video drop their renderers, the share
    // area its own.
    void destroyAllRenders();
    void updateMainWindowContent();
    // The split view's panes were resized: the regions in them follow.
    void onSplitViewDidResizeSubviews();
    // The active speaker becomes the content (type 4) and starts.
    void showTypeActiveVideo();

    // --- Owned objects ----------------------------------------------------------------

    KXConfMainWindow* confWindow() const { return confWindow_.get(); }
    KXConfFullscreenWindowMgr* fullscreenMgr() const { return fullscreenMgr_.get(); }
    KXConfVideoMainViewController* mainViewController() const { return mainViewController_.get(); }
    KXConfVideoActiveFrameViewController* activeVideoController() const { return activeVideoController_.get(); }
    KLSplitViewOnMainViewController* sharingVideoSplitViewController() const
    {
        return sharingVideoSplitViewController_.get();
    }
    // The split view's video pane, or null.
    ns::View* splitVideoPane() const;

    // The received-share area of the meeting window, or null.
    KXConfSharingMainViewController* sharingViewController() const { return sharingViewController_.get(); }
    void setSharingViewController(ns::Ref<KXConfSharingMainViewController> controller)
    {
        sharingViewController_ = std::move(controller);
    }
    KXConfToolbarController* toolbarController() const { return toolbarController_.get(); }
    void setToolbarController(ns::Ref<KXConfToolbarController> controller);
    KXConfInfoViewController* confInfoViewController() const { return confInfoViewController_.get(); }
    void setConfInfoViewController(ns::Ref<KXConfInfoViewController> controller);

    // --- Showing and locking the window's video ------------------------------------------

    void lockMainVideo();
    void unlockMainVideo();
    // lockMainVideo, then the main view hides / the main view shows, then
    // unlockMainVideo.
    void lockFullscreenVideo();
    void unlockFullscreenVideo();
    // NO in minimal video, when the registry may not show the window or while
    // I send a share; else whether the window is visible or miniaturised.
    bool isAble2BringMainWindowFront() const;
    void bringWindowToFront();

    // --- Window events ------------------------------------------------------------------

    void toggleFullScreen();
    // Leaves full screen when in it.
    void exitFullScreen();
    void windowWillEnterFullScreen();
    void windowDidEnterFullScreen();
    void windowWillExitFullScreen();
    void windowDidExitFullScreen();
    void windowWillMove();
    // After a move the window is enlarged in place (top edge kept) to the
    // layout manager's minimum size when smaller, and the resize fan-out
    // runs instead of the move's.
    void windowDidMove();
    void windowWillResize(ns::Size size);
    void windowDidResize();
    // The window goes to the Dock at the normal level, and comes back at its
    // own.
    void windowWillMiniaturize();
    void windowDidDeminiaturize();
    // Moved to another screen in full screen: the toolbar lays out again.
    void windowScreenDidChanged();
    // The screen's resolution changed while the window is in its own full
    // screen: the window takes the new screen size.
    void screenResolutionDidChanged();

    // --- Share bars of the meeting window (null when not registered) ----------------

    // The received-share bar's status window.
    KLFitStatusWindow* fitWindow() const;
    KLFitBar* receiveShareFitBar() const;
    KLFitBar* receiveAudioFitBar() const;
    KLFitBar* sendingFitBar() const;

    // --- Geometry (zero when the region is missing) ---------------------------------------

    ns::Rect getWindowRect() const;
    ns::Rect getMainViewCurrentRect() const;
    ns::Rect getActiveViewCurrentRect() const;
    ns::Ref<ns::Screen> getWindowScreen() const;
    bool isWindowVisible() const;
    // Entries of the gallery; 0 while there is no gallery.
    // The attendees on the gallery's current page.
    uint64_t getWallViewAttendeesCount() const;

    // --- Frames the regions' views have now (KLMainUIMgrCurrentRects.cpp; zero
    // while the region or its view is missing) ---------------------------------------------
    ns::Rect getSharingViewCurrentRect() const;
    ns::Rect getInfoViewCurrentRect() const;
    ns::Rect getToolbarViewCurrentRect() const;
    ns::Rect getTopbarViewCurrentRect() const;
    ns::Rect getButtonContainerViewCurrentRect() const;
    ns::Rect getQuickStartViewCurrentRect() const;
    ns::Rect getWallViewCurrentRect() const;
    // The toolbar's no-video-user button in the main view's coordinates.
    ns::Rect getNoVideUserButtonRectInMainView() const;

    // --- The meeting window's title (KLMainUIMgrWindowTitle.cpp) ----------------------------
    // Composes the title from the meeting's facts, read afresh, and sets it
    // on the window: the app name alone while the toolbar is hidden; for a
    // view-only attendee the meeting ID, with the panelist and attendee
    // counts when the meeting shows them; for anybody else the breakout
    // room, the app part (with the participant ID for a phone caller), the
    // meeting's length and the meeting ID; the lock note appended.
    void updateWindowTitle();
    // The same with the meeting number given (for builds that embed the
    // window): "0" gives the app name; no toolbar check, no edition form.
    void updateSDKWindowTitle(const std::string& meetingNumber);
    // The toolbar was shown or hidden: the split view redraws and the title
    // follows.
    void toolbarHiddenStatusChanged();
    // The app name the title starts with.
    std::string updateAppNameOEX() const;

    // --- The memory and disk monitor -------------------------------------------------------

    void startMonitorSystem();
    // One run of the monitor: a log line when the disk has less than 1 GB
    // free or the process uses more than 1000 MB.
    void monitorMemoryDisk();
    static int64_t getMemoryUsedInBytes();
    static int64_t getMemoryUsedInMegaBytes() { return getMemoryUsedInBytes() / 1048576; }
    // The monitor's decision, for given figures (GB free, GB total, MB used).
    static bool shouldLogMemoryDisk(float freeGB, int64_t usedMB) { return freeGB < 1.0f || usedMB > 1000; }

    // --- Mode of the meeting window -----------------------------------------

    bool isFullScreen() const { return isFullScreen_; }
    void setIsFullScreen(bool fullScreen) { isFullScreen_ = fullScreen; }
    // 0 once the window was hidden.
    int windowContentType() const { return windowContentType_; }
    void setWindowContentType(int type) { windowContentType_ = type; }
    bool isWindowShowingNone() const { return windowContentType_ == kContentNone; }
    bool isWindowShowSilentMode() const { return windowContentType_ == kContentSilentMode; }
    bool isWindowShowQuickStart() const { return windowContentType_ == kContentQuickStart; }
    bool isWindowShowingActiveVideo() const { return windowContentType_ == kContentActiveVideo; }
    bool isWindowShowingWallView() const { return windowContentType_ == kContentWallView; }
    // Videos shown (speaker or gallery) rather than a received share alone.
    bool isWindowShowingVideo() const { return isWindowShowingVideo_; }
    void setIsWindowShowingVideo(bool showing) { isWindowShowingVideo_ = showing; }
    // A received share is shown (the flag, not the content type).
    bool isWindowShowingSharing() const { return isWindowShowingSharing_; }
    bool isRecievingSharing() const { return isWindowShowingSharing_; }
    void setIsWindowShowingSharing(bool showing) { isWindowShowingSharing_ = showing; }
    bool isWallViewMode() const { return isWallViewMode_; }
    void setIsWallViewMode(bool wall) { isWallViewMode_ = wall; }
    bool isMinimalVideoMode() const { return isMinimalVideoMode_; }
    void setIsMinimalVideoMode(bool minimal) { isMinimalVideoMode_ = minimal; }
    // The user keeps the meeting window above other windows.
    bool isFloatOnTop() const { return isFloatOnTop_; }
    void setIsFloatOnTop(bool onTop) { isFloatOnTop_ = onTop; }
    // A received share is shown beside the videos.
    virtual bool isShowSharingWithSplitView() const;

    // --- Regions the participant events reach (null until built) ---------------------------

    KXHCWindowController* plistMgr() const { return plistMgr_.get(); }
    void setPlistMgr(ns::Ref<KXHCWindowController> mgr) { plistMgr_ = std::move(mgr); }
    KLConfWallViewController* wallViewController() const { return wallViewController_.get(); }
    void setWallViewController(ns::Ref<KLConfWallViewController> controller)
    {
        wallViewController_ = std::move(controller);
    }
    KLSidePanelMgr* sidePanelMgr() const { return sidePanelMgr_.get(); }
    void setSidePanelMgr(ns::Ref<KLSidePanelMgr> mgr) { sidePanelMgr_ = std::move(mgr); }
    KLQuickStartMgr* quickStartMgr() const { return quickStartMgr_.get(); }
    void setQuickStartMgr(ns::Ref<KLQuickStartMgr> mgr) { quickStartMgr_ = std::move(mgr); }
    KLQuickStartHelper* quickStartHelper() const { return quickStartHelper_.get(); }
    // A view-only attendee's video and sharing layouts follow the host's.
    virtual void updateAttendeeVideoLayoutMode(int delayed);
    virtual void updateAttendeeSharingViewLayoutMode();
    // Settings changed in the main-window module.
    virtual void switchSplitViewFromMenu();
    virtual void relayoutUIForAlwaysShowToolBar();
    // The host's sharing layout reaches the attendees.
    virtual void sendSharingLayoutModeToAttendee();

    // --- Sharing layouts: a received share alone, the videos instead of it (with a
    // --- button back), or both side by side in the split view; my own share ---------

    // Side by side is possible: no companion mode, one monitor, somebody
    // sends video and a share is received.
    bool isAble2EnterSideBySideMode() const;
    // Side by side is possible and wanted: the split setting, or for a
    // view-only attendee following the host, the host's choice.
    bool shouldShowSplitView() const;
    bool shouldAttendeeFollowSharingViewSplitLayout() const;
    bool shouldAttendeeFollowSharingViewSwitchLayout() const;
    bool shouldAttendeeFollowSharingViewProjectLayout() const;
    bool isAttendeeFollowingSharingViewSplitLayout() const { return isAttendeeFollowingSharingViewSplitLayout_; }
    bool isAttendeeShouldLayoutWithSplitView() const { return isAttendeeShouldLayoutWithSplitView_; }
    bool isAttendeeFollowingSharingViewSwitchLayout() const { return isAttendeeFollowingSharingViewSwitchLayout_; }
    bool isAttendeeShouldSwitchToVideo() const { return isAttendeeShouldSwitchToVideo_; }
    // The toolbar follows whether a share is shown.
    void switch2Sharing(bool share);
    // Shows the share (YES) or the videos (NO); nothing in minimal video or
    // while meeting-window events are not answered.
    void switchWindowVideo2Sharing(bool share);
    // Between the share and the speaker view while a share is received.
    void toggleShowVideoWhenSharing();
    // Moves the share, the speaker and the gallery into the split view.
    void showSharingAndVideoWithSplitView(bool byUser);
    // Moves them back to the main view; the share alone is shown.
    void showSharingAndVideoWithNormalView();
    // The gallery's area inside the split view's video pane; the rectangle
    // unchanged when the gallery is not there.
    ns::Rect getWallViewInSplitModeRectWithRect(ns::Rect rect) const;
    // I start or stop sending a share.
    void startSendingShare();
    void stopSendingShare();
    // A share starts or stops arriving in this window.
    void startReceivingShareWithUserId(uint32_t userId);
    void stopReceivingShareWithUserId(uint32_t userId);
    void stopCurrentReceivingShare();
    void showTypeSharing();
    void showTypeSharingWithUserId(uint32_t userId);
    // A share ended (mine when fromSending).
    void onSharingStopped(bool fromSending);
    // What the window shows once a share is gone.
    void switchContentFromSharing(bool showQuickStart);
    // Somebody started or stopped video during a share.
    void onVideoUserChanged();
    // The share is on the second-monitor window.
    void onSendingSharingStartedOnAuxWindow();
    void onSendingSharingStoppedOnAuxWindow();
    void onReceivingSharingStartedOnAuxWindow();
    void onSharingStoppedOnAuxWindow();
    // Closes the received share's annotation tools when they show.
    void try2CloseAnnoToolWindow();
    // The layout value the host sends: base 7 (split setting on), 13
    // (receiving with the split setting off and the videos shown) or 5, with
    // the floating-video bits (floatingType: -1 no floating videos, else the
    // displaying-video type) and the projector bits.
    static int32_t sharingLayoutMode(bool splitSetting, bool receivingShowingVideo, int floatingType, bool projector);

    // --- View modes: speaker and gallery, minimal video, silent mode, full screen,
    // float on top, quick start and companion mode --------------------------------------
    static constexpr const char* kAttendeeVideoLayoutTimerName = "kKLTimerMainUIAttedeeVideoLayout";
    static constexpr double kAttendeeVideoLayoutInterval = 1.0;
    // The window's minimum while the gallery shows (the window's own minimum
    // comes back when the gallery is left).
    static constexpr double kWallViewMinWidth = 160;
    static constexpr double kWallViewMinHeight = 100;

    // Entry conditions, evaluated afresh on every call.
    bool isAble2EnterWallViewMode() const;
    bool isAble2EnterSpeakerViewMode() const;
    bool isAble2EnterMinimalVideo() const;
    bool isAble2EnterFullscreen() const;

    // The gallery switch through the registry and the display strategy; the
    // callers check isAble2EnterWallViewMode first.
    void toggleWallViewMode();
    void enterWallViewMode();
    void exitWallViewMode();
    // The switch itself (the strategy calls it back).
    virtual void switchWallViewAction();
    void startNormalViewMode();
    void stopNormalViewMode();
    void showTypeGalleryVideo();
    void exitTypeGalleryVideo();
    // The user list changed: the gallery is left when it is no longer
    // possible and entered again when it is.
    virtual void onConfUserUpdated();
    void saveCurrentWallViewStatusThenExit();
    void restorePreviousWallViewStatus();
    // The first layout at meeting ready.
    void chooseViewModeOnConfReady();
    bool isWallViewModeBeforeExiting() const { return isWallViewModeBeforeExiting_; }
    void setIsWallViewModeBeforeExiting(bool before) { isWallViewModeBeforeExiting_ = before; }
    bool isWallViewModeBeforeMulti2Single() const { return isWallViewModeBeforeMulti2Single_; }

    // Showing the videos, minimal video and silent mode.
    void showNormalVideo(bool show);
    void switch2NormalMeetingUI() { showNormalVideo(true); }
    void showMinimalVideo(bool show);
    void toggleMinimalVideo();
    void enterMinimalViewMode();
    virtual void exitMinimalViewMode();
    // Minimal video on or off (the flag has been flipped already).
    virtual void switchMinimalVideoAction();
    virtual void switch2SilentModeAction(bool silent);
    void showSilentModeView();
    void hideSilentModeView();
    KLConfMinimalVideoMgr* minimalVideoMgr() const { return minimalVideoMgr_.get(); }

    // Full screen and the window level.
    void enterFullScreen();
    void saveCurrentFullscreenStatusThenExit();
    void restorePreviousFullscreenStatus();
    // Full screen as the user last chose it.
    void restoreMeetingMainWindowUserStatus();
    void toggleFloatOnTop();
    bool isFullscreenBeforeExiting() const { return isFullscreenBeforeExiting_; }

    // Quick start and companion mode.
    void showTypeQuickStart() { showQuickStart(); }
    void showQuickStart();
    void hideQuickStart();
    void showContentQuickStart();
    void showContentVideo();
    virtual void onSwitch2VideoCompanionMode(bool on);
    KLCompanionViewController* companionViewController() const { return companionViewController_.get(); }
    // The meeting's topic changed.
    virtual void resetTopic();
    // Builds the gallery and minimal video (createConfWindow), and later the
    // silent-mode and companion views.
    void createViewModeRegions(ns::View* parent);
    void createSilentModeAndCompanionViews(ns::View* parent);
    // Cleans up and releases the gallery and minimal video (cleanup).
    void releaseViewModeRegions();
    // Full screen entered or left: the participants list and the captions
    // and interpretation windows follow.
    void updateParticipantsForFullScreen();
    void moveCaptionsForFullScreen(bool entered);

    // --- The toolbar shown or hidden, the share bars, and a share in full screen
    // (KLMainUIMgrSharing2.cpp) ------------------------------------------------------------
    // The toolbar is about to show (its animation starts): captions and the
    // audio error tip move with it.
    void toolbarDidShowBeforeAnimation();
    // The toolbar showed: the viewing bars' status windows come back and the
    // recording view's action buttons show.
    void toolbarDidShow();
    // The toolbar hid: the viewing bars' status windows and the recording
    // view's action buttons go; captions and the audio error tip follow.
    void toolbarDidHide();
    // The three share bars follow the meeting window's frame, level, or both
    // (level first).
    void updateFitBarsPosition();
    void updateFitBarsLevel();
    void updateFitBarsLevelAndPosition();
    // Full screen entered or left while a received share is shown with the
    // videos: the strip and the share area follow.
    void followSharingOnFullScreen(bool entered);
    // Back from the Dock: the bars of computer audio I send or receive show.
    void showAudioFitBarsAfterDeminiaturize();

    // --- The side panel and the three panels docked in it or opened in windows of
    // --- their own, the window widening and narrowing with the panel, the drag of
    // --- the panel's edge (KLMainUIMgrSidePanel.cpp) ------------------------------------
    // NO in full screen, else whether the side panel is shown.
    bool shouldShowSidePanel() const { return !isFullScreen_ && showSidePanel_; }
    bool isSidePanelShow() const { return showSidePanel_; }
    void setIsSidePanelShow(bool shown) { showSidePanel_ = shown; }
    // The side panel's present width (the side-panel manager's; the width
    // last set while there is none).
    double getSidePanelWidth() const;
    // Marks the panel shown or hidden at a width without docking anything.
    void setSidePanel(bool shown, double width)
    {
        showSidePanel_ = shown;
        sidePanelWidth_ = width;
    }
    // A panel docks unless I send a share without sharing this app's windows,
    // its pop-out flag is on or the window is in full screen.
    bool isAbleToDockPanel(bool popOutFlag) const;
    // Attach or detach the side panel (nothing when it is so already); the
    // window widens or narrows with it.
    virtual void showSidePanel();
    virtual void hideSidePanel();
    // Outside full screen: showing widens the window by the panel's width
    // within the screen's visible width (moved left to end at the screen's
    // edge); hiding gives back the frame from before, unless the window was
    // moved or resized by more than 10 points meanwhile, when it only
    // narrows by the panel's width.
    void resetWindowFrameWhenSidePanelShowOrHide();
    virtual void openParticipantPanel();
    virtual void closeParticipantPanel();
    // 0xFFFFFFFE keeps the chat's current receiver.
    virtual void openChatWithChatId(uint32_t chatId);
    virtual void closeChat();
    virtual void openCloseCaptionPanel();
    virtual void closeCloseCaptionPanel();
    // Mouse monitors: a mouse event anywhere; with the side panel shown, a
    // drag of its left edge (a 20-point strip) resizes it on release.
    virtual void receiveEvent(ns::Event& event);
    ns::Rect windowFrameBeforeChangeSidePanel() const { return windowFrameBeforeChangeSidePanel_; }
    ns::Rect windowFrameAfterChangeSidePanel() const { return windowFrameAfterChangeSidePanel_; }
    bool isDraggingSidePanel() const { return isDragging_; }

private:
    void createMainViewController();
    void createActiveVideoController(ns::View* parent);
    void createQuickStartMgr(ns::View* parent);
    void createQuickStartHelper();
    void createSharingVideoSplitViewController(ns::View* parent);
    ns::View* mainView() const;

    ns::Ref<KXConfFullscreenWindowMgr> fullscreenMgr_;
    ns::Ref<KXConfMainWindow> confWindow_;
    ns::Ref<KXConfVideoMainViewController> mainViewController_;
    ns::Ref<KXConfSharingMainViewController> sharingViewController_;
    ns::Ref<KXConfVideoActiveFrameViewController> activeVideoController_;
    ns::Ref<KXConfInfoViewController> confInfoViewController_;
    ns::Ref<KXConfToolbarController> toolbarController_;
    ns::Ref<KLSplitViewOnMainViewController> sharingVideoSplitViewController_;
    ns::Ref<KXHCWindowController> plistMgr_;
    ns::Ref<KLConfWallViewController> wallViewController_;
    ns::Ref<KLSidePanelMgr> sidePanelMgr_;
    ns::Ref<KLQuickStartMgr> quickStartMgr_;
    ns::Ref<KLQuickStartHelper> quickStartHelper_;
    int windowContentType_ = kContentNone;
    bool isFullScreen_ = false;
    bool isWindowShowingVideo_ = true;
    bool isWindowShowingSharing_ = false;
    bool isWallViewMode_ = false;
    bool isMinimalVideoMode_ = false;
    bool isFloatOnTop_ = false;
    bool showSidePanel_ = false;
    double sidePanelWidth_ = 0;
    bool isWallViewModeBeforeExiting_ = false;
    bool isAttendeeFollowingSharingViewSplitLayout_ = false;
    bool isAttendeeShouldLayoutWithSplitView_ = false;
    bool isAttendeeFollowingSharingViewSwitchLayout_ = false;
    bool isAttendeeShouldSwitchToVideo_ = false;
    // View modes.
    ns::Ref<KLConfMinimalVideoMgr> minimalVideoMgr_;
    ns::Ref<KLCompanionViewController> companionViewController_;
    bool isWallViewModeBeforeMulti2Single_ = false;
    bool isFullscreenBeforeExiting_ = false;
    // Side panel.
    ns::Point prevMouseLoc_;
    bool isDragging_ = false;
    bool isCursorPushed_ = false;
    int cursorBeforePush_ = 0;
    ns::Rect windowFrameAfterChangeSidePanel_;
    ns::Rect windowFrameBeforeChangeSidePanel_;
};
