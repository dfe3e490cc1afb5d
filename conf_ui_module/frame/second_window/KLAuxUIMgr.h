#pragma once
// KLAuxUIMgr: the manager of the second-monitor meeting window, one per
// meeting in dual-monitor mode, owned by the registry. initUI builds the
// window (KLMeetingAuxWindow), its content view controller and, inside that
// view, the speaker, received-share, gallery and companion regions, plus the
// window's full-screen toggler; cleanup releases them in a fixed order.
//
// The window shows one of: the active speaker; a received share (the first
// share source of the meeting); while I send a share without the meeting's
// own windows, the gallery of the others (when someone else sends video and
// the user did not choose the speaker) or the speaker; in companion mode the
// companion view over the videos. It is hidden in minimal video and silent
// mode, and every switch is ignored while the meeting window is in minimal
// video. It also runs the window's full screen and float-on-top, and moves
// the window off the screen being shared. Main thread only.
//
// KLAuxUIMgrViewModes.cpp: showing, minimal video, silent and companion
// mode, full screen and the window's events. KLAuxUIMgrSharing.cpp: shares
// received into the window and the videos while I send.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>

class KLAuxWindowFullscreenMgr;
class KLAuxWindowMainViewController;
class KLCompanionViewController;
class KLConfWallViewController;
class KLFitStatusWindow;
class KLMeetingAuxWindow;
class KXConfSharingMainViewController;
class KXConfVideoActiveFrameViewController;

namespace ns {
class Screen;
class View;
class Window;
}

class KLAuxUIMgr : public ns::Object {
public:
    ~KLAuxUIMgr() override;

    // --- Lifecycle -------------------------------------------------------------------

    // The window and its regions, the full-screen toggler, then the content
    // the meeting shows now (a share or the speaker).
    virtual void initUI();
    // The window shows; the window and the content view learn the meeting is
    // ready.
    virtual void onConfReady();
    // Stops observing, cancels pending calls, then cleans up and releases the
    // speaker, share, toggler, gallery, content view, window and companion
    // regions, in that order.
    virtual void cleanup();
    // The content view, speaker, share and gallery regions lay out again.
    virtual void relayoutUI();

    // --- Owned objects (null before initUI and after cleanup) --------------------------

    ns::Window* auxWindow() const { return auxWindow_.get(); }
    void setAuxWindow(ns::Ref<ns::Window> window) { auxWindow_ = std::move(window); }
    KLAuxWindowFullscreenMgr* auxWindowFullscreenMgr() const { return auxWindowFullscreenMgr_.get(); }
    KLAuxWindowMainViewController* mainViewController() const { return mainViewController_.get(); }
    void setMainViewController(ns::Ref<KLAuxWindowMainViewController> controller);
    KXConfVideoActiveFrameViewController* activeVideoController() const { return activeVideoController_.get(); }
    void setActiveVideoController(ns::Ref<KXConfVideoActiveFrameViewController> controller);
    KXConfSharingMainViewController* viewSharingController() const { return viewSharingController_.get(); }
    void setViewSharingController(ns::Ref<KXConfSharingMainViewController> controller);
    KLConfWallViewController* wallViewController() const { return wallViewController_.get(); }
    void setWallViewController(ns::Ref<KLConfWallViewController> controller);
    KLCompanionViewController* companionViewController() const { return companionViewController_.get(); }

    // --- Showing the window and its videos --------------------------------------------

    // Orders the window front (outside silent mode) or closes it, with its
    // videos locked meanwhile; nothing for a direct-share client.
    void showAuxWindow(bool show);
    // YES: the window and the speaker; NO: every video and share stop and
    // the window closes.
    void showNormalVideo(bool show);
    void startNormalViewMode();
    void lockMainVideo();
    void unlockMainVideo();
    void lockFullscreenVideo();
    void unlockFullscreenVideo();
    virtual void forceUpdateAllVideos(uint64_t reason);
    virtual void destroyAllRenders();

    // --- View modes the dual display strategy passes on ---------------------------------

    // The window follows minimal video and silent mode: hidden in either.
    virtual void switchMinimalVideoAction();
    virtual void switch2SilentModeAction(bool silent);
    virtual void onSwitch2VideoCompanionMode(bool on);
    virtual void resetTopic();
    // The participants changed: the videos while I send follow.
    virtual void onConfUserUpdated();

    // --- Shares ------------------------------------------------------------------------

    // The window shows the meeting's share (YES) or the speaker (NO).
    virtual void switchWindowVideo2Sharing(bool toSharing);
    // NO while the window shows a share.
    bool isShowingSharing() const { return !isWindowShowVideo_; }
    virtual void startReceivingShareWithUserId(uint32_t userId);
    // Only for the user whose share is shown.
    virtual void stopReceivingShareWithUserId(uint32_t userId);
    void stopCurrentReceivingShare();
    // My own share starts, stops, or the screens changed: the window's
    // content follows through updateAuxViewMode instead.
    void startSendingShare() {}
    void stopSendingShare() {}
    virtual void screenResolutionDidChanged() {}
    // I started or stopped sending.
    virtual void updateAuxViewMode();
    // The window's videos while I send without the meeting's own windows:
    // the gallery when others send video (unless the user chose the
    // speaker), else the speaker.
    void updateVideosUI4SendingSharing();
    void updateVideos2WallVideoInSendingSharing();
    virtual void updateVideos2ActiveVideoInSendingSharing();
    bool shouldEnterWallVideoInSendingSharing() const;
    bool shouldEnterActiveVideoInSendingSharing() const;
    virtual bool isCurrentActiveVideoInSendingSharing() const { return shouldEnterActiveVideoInSendingSharing(); }
    void exitVideosUI4SendingSharing();
    // The gallery button while I send: gallery and speaker in turn; the
    // choice is kept for the rest of the meeting.
    void switchWallViewMode();
    // Moves the window to another screen when it sits on the shared screen
    // (or, when I do not send, on the meeting window's screen).
    void try2UpdateAuxWindowScreenPosition();
    void try2CloseAnnoToolWindow();
    void unLockUser();

    // --- Queries -------------------------------------------------------------------------

    bool isWindowShowVideo() const { return isWindowShowVideo_; }
    // Shows videos and is visible.
    bool isWindowShowingVideo() const;
    virtual bool isWindowShowingActiveVideo() const;
    bool isInWallVideo4SendingSharing() const { return isShowingWallVideoWhenSendingSharing_; }
    void setIsShowingWallVideoWhenSendingSharing(bool showing) { isShowingWallVideoWhenSendingSharing_ = showing; }
    bool isShowingActiveVideoWhenSendingSharing() const { return isShowingActiveVideoWhenSendingSharing_; }
    bool isPreferedActiveView() const { return isPreferedActiveView_; }
    virtual bool isWindowVisible() const;
    bool enableEnterFullScreen() const;
    ns::Ref<ns::Screen> getWindowScreen() const;
    ns::Rect getAuxViewCurrentRect() const;
    // The received-share bar's status window of this window, or null.
    KLFitStatusWindow* fitWindow() const;

    // --- Full screen and level -------------------------------------------------------------

    virtual void toggleFullScreen();
    void enterFullScreen();
    void exitFullScreen();
    void toggleFloatOnTop();
    bool isFullScreen() const { return isFullScreen_; }
    void setIsFullScreen(bool fullScreen) { isFullScreen_ = fullScreen; }
    bool isFloatOnTop() const { return floatOnTop_; }
    void setFloatOnTop(bool onTop) { floatOnTop_ = onTop; }

    // --- The window's events (its delegate) ------------------------------------------------

    void windowWillEnterFullScreen();
    void windowDidEnterFullScreen();
    void windowWillExitFullScreen();
    void windowDidExitFullScreen();
    void windowWillMiniaturize();
    void windowDidDeminiaturize();
    void windowDidMove();
    void windowWillResize(ns::Size size);
    void windowDidResize();

private:
    void createAuxWindow();
    void createMainController();
    void createAuxWindowFullscreenMgr();
    KLMeetingAuxWindow* meetingWindow() const;
    ns::View* mainView() const;
    uint32_t shareUserId() const;
    bool isMinimalMode() const;
    bool isSendingWithoutOwnWindows() const;

    ns::Ref<ns::Window> auxWindow_;
    ns::Ref<KLAuxWindowFullscreenMgr> auxWindowFullscreenMgr_;
    ns::Ref<KLAuxWindowMainViewController> mainViewController_;
    ns::Ref<KXConfVideoActiveFrameViewController> activeVideoController_;
    ns::Ref<KXConfSharingMainViewController> viewSharingController_;
    ns::Ref<KLConfWallViewController> wallViewController_;
    ns::Ref<KLCompanionViewController> companionViewController_;
    bool isWindowShowVideo_ = true;
    bool isShowingWallVideoWhenSendingSharing_ = false;
    bool isShowingActiveVideoWhenSendingSharing_ = false;
    bool isPreferedActiveView_ = false;
    bool isFullScreen_ = false;
    bool floatOnTop_ = false;
};
