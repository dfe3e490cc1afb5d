#pragma once
// KLShareMgr: screen sharing of one meeting, owned by the registry. It
// registers the core's share event sink and hands the participants' shares
// to the meeting windows as they start and stop; it holds the
// remote-control manager the core's support-centre callbacks reach and
// answers whether the app's own windows are shared. What sharing allows
// (disabled, multi-share, the setting type) is always asked of the core;
// starting my own share is not built yet. The core's share sources are the
// list of shares: the manager keeps none of its own.

#include "ns/Object.h"

#include <cstdint>
#include <memory>

class KLFitMgr;
class KLRemoteControlMgr;
class KLShareSettingWnd;
class KLShareEventSink;
class KLShareCameraWindowController;
class KXShareSelectWindowController;

namespace ns {
class Window;
class Event;
class Screen;
}

class KLShareMgr : public ns::Object {
public:
    KLShareMgr();
    ~KLShareMgr() override;

    // Creates the core's share event sink and registers it (the registry
    // calls it right after creating the manager).
    void initObjects();

    // Mouse monitors: a mouse move anywhere (the sharing status window
    // shows near the screen's top while the toolbar is hidden).
    virtual void receiveEvent(ns::Event&) {}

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
    // Starts sharing the main screen / what the web page's link asked for.
    virtual void shareDefaultMonitor() {}
    virtual void shareDeeplinkFromWeb() {}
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
    // Moves the sharing toolbar back on screen when needed.
    virtual void resetFitLocationIfNeeded() {}
    // The captured content of my share changed.
    virtual void shareCaptureChanged() {}

    // The app's own windows are shared too: NO for a direct-share client,
    // while I send no share or a share that is not a desktop; otherwise the
    // user's stored choice where the meeting allows it.
    virtual bool isEnableShareKeloWindows() const;
    // The user's Stop Share: my screen share stops and the caption options
    // close; a computer-sound-only share has no stop here yet.
    void stopShare();
    // Asks the user to stop sharing (KLShareMgrStopRequest.cpp): computer
    // sound alone, else a screen share he sends, else nothing.
    void requestStopShare(uint32_t userId);
    // Least form: the core's requests to stop another user's share come with
    // the sharing core; until then they are asked for and reach nothing.
    virtual void requestStopPureComputerAudioShare(uint32_t) {}
    virtual void requestStopScreenShare(uint32_t) {}
    // The user left the meeting window's full screen by hand (Esc); NO at
    // first.
    bool isManualExitFullscreen() const { return isManualExitFullscreen_; }
    void setIsManualExitFullscreen(bool manual) { isManualExitFullscreen_ = manual; }

    // --- The meeting windows' events (KLShareMgrMeetingWindow.cpp) -----------------

    // The window became or stopped being the key window.
    void windowDidBecomeKey(ns::Window* window);
    void windowDidResignKey(ns::Window* window);
    virtual void keyWindowStatusChangedWithWindow(ns::Window*, bool) {}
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
    // The share the main window showed when I started sending (0 or less:
    // none), so that it can be resumed when my share stops.
    int getShareUserIdBeforeISend() const { return shareUserIdBeforeISend_; }
    void setShareUserIdBeforeISend(int userId) { shareUserIdBeforeISend_ = userId; }
    // The share offered for viewing: the first of the core's share sources
    // that neither meeting window shows and that is not mine; 0 without one
    // (and for a client that shares straight to a room).
    virtual uint32_t getAvaliableViewShareUserId() const;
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
    // Stops sharing my camera. Least form: camera sharing is not built, so
    // no camera share runs to stop.
    virtual void stopShareCamera() {}

    // --- Lifecycle the registry calls ----------------------------------------------

    // Removes the share event sink from the core and deletes it.
    virtual void cleanUp();

private:
    bool isManualExitFullscreen_ = false;
    bool isManualExitMaxWindow_ = false;
    int shareUserIdBeforeISend_ = 0;
    ns::Ref<KLFitMgr> fitMgr_;
    ns::Ref<KLShareCameraWindowController> shareCameraMgr_;
    ns::Ref<KXShareSelectWindowController> selectShareMgr_;
    ns::Ref<KLShareSettingWnd> shareSettingWindow_;
    std::unique_ptr<KLShareEventSink> shareEventSink_;
};
