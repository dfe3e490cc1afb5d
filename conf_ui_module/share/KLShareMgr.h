#pragma once
// KLShareMgr: screen sharing of one meeting, owned by the registry. So far it
// holds the remote-control manager the core's support-centre callbacks reach
// and answers whether the app's own windows are shared; starting and
// stopping shares are not built yet.

#include "ns/Object.h"

class KLFitMgr;
class KLRemoteControlMgr;
class KLShareCameraWindowController;
class KXShareSelectWindowController;

class KLShareMgr : public ns::Object {
public:
    KLRemoteControlMgr* getRemoteControlMgr() const { return remoteControlMgr_.get(); }
    void setRemoteControlMgr(ns::Ref<KLRemoteControlMgr> mgr) { remoteControlMgr_ = std::move(mgr); }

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
    // Non-zero when several participants may share at once.
    virtual int getShareSettingType() const { return 0; }
    // Moves the sharing toolbar back on screen when needed.
    virtual void resetFitLocationIfNeeded() {}
    // The captured content of my share changed.
    virtual void shareCaptureChanged() {}

    // The app's own windows are shared too; NO until sharing is built.
    virtual bool isEnableShareKeloWindows() const;
    // The user left the meeting window's full screen by hand (Esc); NO at
    // first.
    bool isManualExitFullscreen() const { return isManualExitFullscreen_; }
    void setIsManualExitFullscreen(bool manual) { isManualExitFullscreen_ = manual; }

    // --- Lifecycle the registry calls ----------------------------------------------

    virtual void cleanUp() {}

private:
    ns::Ref<KLRemoteControlMgr> remoteControlMgr_;
    bool isManualExitFullscreen_ = false;
    ns::Ref<KLFitMgr> fitMgr_;
    ns::Ref<KLShareCameraWindowController> shareCameraMgr_;
    ns::Ref<KXShareSelectWindowController> selectShareMgr_;
};
