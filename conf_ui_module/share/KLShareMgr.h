#pragma once
// KLShareMgr: screen sharing of one meeting, owned by the registry, which
// calls cleanUp before releasing it. It owns the floating share controls,
// the selection, settings, camera and cable-trust windows, the
// computer-sound share and the core's share event sink (registered in
// initObjects, removed from the core before it is deleted). It runs the
// start and end of my own share, decides who may share under the four
// setting types, keeps the meeting's windows out of my capture (or lets
// them in) and answers support-centre and web-link share requests. It hands
// the participants' shares to the meeting windows as they start and stop.
// What sharing allows and whether I send is always asked of the core; the
// core's share sources are the list of shares: the manager keeps none.

#include "ns/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KLFitMgr;
class KLRemoteControlMgr;
class KLShareSettingWnd;
class KLShareEventSink;
class KLShareCameraWindowController;
class KXShareSelectWindowController;
class KXConfSharingMainViewController;
class KLShareAudioMgr;
class KLTrustComputerIndication;

namespace ns {
class Window;
class Event;
class Screen;
class View;
}

class KLShareMgr : public ns::Object {
public:
    KLShareMgr();
    ~KLShareMgr() override;

    // Creates the floating controls, the computer-sound share and the
    // core's share event sink, registers the sink and starts following the
    // shareable windows (the registry calls it right after creating the
    // manager).
    void initObjects();

    // Mouse monitors: a mouse move over a window that shows a received
    // share brings its fit bar's status window, unless that follows the
    // meeting toolbar and the toolbar is hidden.
    virtual void receiveEvent(ns::Event& event);

    // The remote-control manager of the meeting window's received-share
    // area; null without that area.
    KLRemoteControlMgr* getRemoteControlMgr() const;

    // The floating sharing toolbar; null until a test or sharing sets one.
    KLFitMgr* getFitMgr() const { return fitMgr_.get(); }
    void setFitMgr(ns::Ref<KLFitMgr> mgr) { fitMgr_ = std::move(mgr); }
    // The shared camera's window; null until a camera is shared.
    KLShareCameraWindowController* shareCameraMgr() const { return shareCameraMgr_.get(); }
    void setShareCameraMgr(ns::Ref<KLShareCameraWindowController> mgr);
    // The share selection window's controller, made on first use.
    KXShareSelectWindowController* selectShareMgr();
    void setSelectShareMgr(ns::Ref<KXShareSelectWindowController> mgr);
    // Shares the first screen at once (single-share mode unless the
    // setting type is multi-share).
    virtual void shareDefaultMonitor();
    // The share a direct-share client was started for: the web link's
    // cloud file, else the selection window; an alert when sharing is
    // disabled.
    virtual void shareDeeplinkFromWeb();
    // A cloud file to share (no name: the selection window).
    void shareFileStorageInMeetingWithName(const std::string& name, const std::string& vendor, bool isFromDeepLink);
    // The share setting type: kShareSettingMultiShare when several
    // participants may share at once.
    static constexpr int kShareSettingMultiShare = 3;
    virtual int getShareSettingType() const;
    // Sets the type in the core; nothing without the share interface.
    void setShareSettingType(int type);
    // The user's change of the type: leaving multi-share while two or more
    // shares would be stopped asks for confirmation first.
    void checkAndSetShareSettingType(int type);
    // What the meeting allows (NO without the conference context).
    bool isScreenShareDisabled() const;
    bool isMultiShareDisabled() const;
    bool isSharSettingTypeLocked() const;
    // The kinds of share the meeting allows beside screens and windows (NO
    // without the conference context).
    bool canShareCamera() const;
    bool canShareFrame() const;
    bool canShareComputerAudioOnly() const;
    // The core reports a new setting type: the switch-to-single alert
    // closes unless multi-share stays, the selection window closes when
    // the rights no longer allow a share, the filters are set again.
    void shareSettingTypeChangedWithNewType(int type);
    // Closes the selection window when the current rights no longer allow
    // me to share.
    void closeSelectShareWindowIfNeed();
    // Moves the sharing toolbar back on screen when needed.
    virtual void resetFitLocationIfNeeded();
    // The captured content of my share changed: the floating controls
    // refresh.
    virtual void shareCaptureChanged();

    // --- My share (the core's events through the sink) ---------------------------

    // My share started: the meeting switches to sending, the floating
    // controls show, the meeting windows are filtered, and it is announced.
    void startSendingShare();
    // My share ended (a direct-share client leaves the meeting instead).
    void stopSendingShare();
    // A new share replaced a running one.
    void updateMeetingStateWhenChangeShareModel();
    // The shared window was replaced; nothing while a screen is shared.
    void shareCaptureWindowChangedWithNewId(uint32_t newId, uint32_t oldId);
    // The host stopped my share: it stops and a tip says so.
    void onStopShareRequestReceived();
    // The active share; 0 without one or without the share interface.
    int getActiveShareId() const;
    // The sharing type of my own share source; 0 without one.
    int getMyShareType() const;
    void setIsEnableShareKeloWindows(bool enable) { isEnableShareKeloWindows_ = enable; }

    // --- Window filters -----------------------------------------------------------

    // Leaves the window (and its fit bar's status window) out of my capture
    // or lets it in.
    void filterWindow(ns::Window* window, bool shouldFilter);
    // While the core filters: the meeting windows are filtered when
    // multi-share is on and released otherwise, the shareable windows are
    // released.
    void resetWindowFilterStatus();

    // --- Camera, computer sound, cable -----------------------------------------------

    // My camera's window: the current camera (YES) or the next one starts in
    // it, it takes two thirds of the shared screen and comes to the front.
    void startShareCurrentCamera(bool flag);
    // The screen my share shows (the sending controller's); null for none.
    ns::Ref<ns::Screen> getSharedScreen() const;
    void onStartSendPureComputerAudio();
    void onStopSendPureComputerAudio();
    void onStartViewPureComputerAudio(uint32_t userId);
    void onStopViewPureComputerAudio(uint32_t userId);
    KLShareAudioMgr* shareAudioMgr() const { return shareAudioMgr_.get(); }
    void setShareAudioMgr(ns::Ref<KLShareAudioMgr> mgr) { shareAudioMgr_ = std::move(mgr); }
    void showCableShareTrustWindow();
    void closeCableShareTrustWindow();
    bool isCableShareWindowShowing() const;
    void closeAllWindows();
    void updateTouchBar();

    // --- Support centre ----------------------------------------------------------------

    // The user who controls my share as soon as it starts (0: none); a
    // non-zero id asks for accessibility trust first.
    void setAutoShareControllerId(uint32_t userId);
    // A support request I accepted: 1 or 2 picks what to share for that
    // user's control, 3 restarts the computer for them.
    void prepareStartShareWithRequestUserId(uint32_t userId, int type);
    uint32_t tmpRequestControlUserId() const { return tmpRequestControlUserId_; }
    void setTmpRequestControlUserId(uint32_t userId) { tmpRequestControlUserId_ = userId; }

    // The app's own windows are shared too: NO for a direct-share client,
    // while I send no share or a share that is not a desktop; otherwise the
    // user's stored choice where the meeting allows it.
    virtual bool isEnableShareKeloWindows() const;
    // The user's Stop Share: my screen share stops and the caption options
    // close, or my computer-sound share stops.
    void stopShare();
    // Asks the user to stop sharing (KLShareMgrStopRequest.cpp): computer
    // sound alone, else a screen share he sends, else nothing.
    void requestStopShare(uint32_t userId);
    // Asks the core to stop that user's computer-sound share.
    virtual void requestStopPureComputerAudioShare(uint32_t userId);
    // Asks the core to stop that user's screen share; when it agrees, a
    // meeting tip says so with the user's name.
    virtual void requestStopScreenShare(uint32_t userId);
    // The user left the meeting window's full screen by hand (Esc); NO at
    // first.
    bool isManualExitFullscreen() const { return isManualExitFullscreen_; }
    void setIsManualExitFullscreen(bool manual) { isManualExitFullscreen_ = manual; }

    // --- The meeting windows' events (KLShareMgrMeetingWindow.cpp) -----------------

    // The window became or stopped being the key window.
    void windowDidBecomeKey(ns::Window* window);
    void windowDidResignKey(ns::Window* window);
    // The share content view became first responder.
    void viewDidBecomeFirstResponderWithShareSourceId(uint32_t sourceId, ns::Window* window);
    // While I receive a share and control it: the core learns whether the
    // window showing it has the focus.
    virtual void keyWindowStatusChangedWithWindow(ns::Window* window, bool isKeyWindow);
    void syncWithShareSourceId(uint32_t sourceId, ns::View* renderView, bool isFocused);
    // After a resize of the meeting window or the second window while it
    // shows a received share: the user left the maximised share window by
    // hand once its frame is not its screen's visible frame. Set once.
    void updateIsManualExitMaxWinowFlagByWindow(ns::Window* window);
    bool isManualExitMaxWindow() const { return isManualExitMaxWindow_; }
    void setIsManualExitMaxWindow(bool manual) { isManualExitMaxWindow_ = manual; }
    // --- Shares of the meeting as the meeting window's layouts need them ----------

    // How many participants share now, as the core counts its share
    // sources; 0 without the share interface.
    virtual int getShareSourceCount() const;
    // The share to return to when my share stops: the one the main window
    // showed when I started sending, unless it ended or the second window
    // shows it (then the next available share).
    int getShareUserIdBeforeISend() const;
    void setShareUserIdBeforeISend(int userId) { shareUserIdBeforeISend_ = userId; }
    // The share offered for viewing: the core's active share when the core
    // has a view state of 0 for it, else the first of the core's share
    // sources that neither meeting window shows and that is not mine; 0
    // without one (and for a client that shares straight to a room).
    virtual uint32_t getAvaliableViewShareUserId() const;
    // The sharing view controller showing that user: the main window's,
    // else the second window's; null for none or an id below 1.
    KXConfSharingMainViewController* getReceivingShareMgrWithUserId(int userId) const;
    // Both windows' controllers that show that user, main first; empty for
    // an id below 1.
    std::vector<KXConfSharingMainViewController*> getReceivingShareMgrArrayWithUserId(int userId) const;
    // Whose share a render view shows: mine for no view; -1 when I neither
    // send nor receive or no window shows it.
    int getShareSourceIdWithShareView(ns::View* view) const;
    bool isSenderSupportAnnotation(uint32_t userId) const;
    // Every Share command: opens the selection window unless sharing is
    // disabled or the selection controller refuses (a direct-share client
    // skips both checks).
    virtual void showSelectShareWindow();
    virtual void closeSelectShareWindow();
    // The selection window exists and is visible (asking creates nothing).
    bool isSelectShareWindowShowing() const;
    // The advanced sharing options window, created on first show.
    void showShareSettingWindow();
    virtual void closeShareSettingWindow();
    // Puts the settings window back to the core's setting (when it exists).
    void updateShareSettingWindow();
    bool isShareSettingWindowShowing() const;
    KLShareSettingWnd* shareSettingWindow() const { return shareSettingWindow_.get(); }
    // The floating share controls, through the FIT manager.
    void showFitBar();
    void showFitBarForNotify();
    virtual void hideFitBar();
    void updateBadge();
    // The screen of the floating share controls (their status window); null
    // without them.
    virtual ns::Ref<ns::Screen> getFITScreen() const;

    // --- The core's share events (through the share event sink) ---------------------

    // A participant started sharing: shown in the window that has room for
    // it, or announced by a tip where a share is shown already.
    void newShareSourceStartedWithUserId(uint32_t userId);
    // A participant's share ended: the window that showed it moves on to
    // another share or back to video.
    void shareSourceStoppedWithUserId(uint32_t userId);
    // A share's first content, new size, sending status, remote-control or
    // annotation support, or content type reached the core.
    void shareSourceContentReceivedWithUserId(uint32_t userId);
    void shareSourceContentSizeChangedWithUserId(uint32_t userId);
    void shareSourceSendStatusChangedWithUserId(uint32_t userId);
    void shareSourceRemoteControlSupportPropertyChangedWithShareSourceId(int sourceId, bool isSupportRemoteControl);
    void shareSourceAnnotationSupportPropertyChangeWithShareSourceId(int sourceId, bool isSupportAnnotation);
    void shareSourceContentTypeChanged(int sourceId, int contentType);
    // Stops sharing my camera: its window leaves the screen.
    virtual void stopShareCamera();

    // --- Lifecycle the registry calls ----------------------------------------------

    // Cancels pending calls, closes and releases the owned windows and
    // managers, and removes the share event sink from the core before
    // deleting it.
    virtual void cleanUp();
    // The event sink while registered (null after cleanUp).
    KLShareEventSink* shareEventSink() const { return shareEventSink_.get(); }

private:
    bool isManualExitFullscreen_ = false;
    bool isManualExitMaxWindow_ = false;
    int shareUserIdBeforeISend_ = 0;
    bool isEnableShareKeloWindows_ = false;
    uint32_t tmpRequestControlUserId_ = 0;
    ns::Ref<ns::Object> wmObserver_;
    ns::Ref<KLShareAudioMgr> shareAudioMgr_;
    ns::Ref<KLTrustComputerIndication> cableShareTrustWindow_;
    ns::Ref<KLFitMgr> fitMgr_;
    ns::Ref<KLShareCameraWindowController> shareCameraMgr_;
    ns::Ref<KXShareSelectWindowController> selectShareMgr_;
    ns::Ref<KLShareSettingWnd> shareSettingWindow_;
    std::unique_ptr<KLShareEventSink> shareEventSink_;
};
