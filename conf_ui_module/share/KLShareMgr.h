#pragma once
// KLShareMgr: screen sharing of one meeting, owned by the registry. So far it
// holds the remote-control manager the core's support-centre callbacks reach
// and answers whether the app's own windows are shared; starting and
// stopping shares are not built yet.

#include "ns/Object.h"

class KLFitMgr;
class KLRemoteControlMgr;

namespace ns {
class Event;
}

class KLShareMgr : public ns::Object {
public:
    // Mouse monitors: a mouse move anywhere (the sharing status window
    // shows near the screen's top while the toolbar is hidden).
    virtual void receiveEvent(ns::Event&) {}

    KLRemoteControlMgr* getRemoteControlMgr() const { return remoteControlMgr_.get(); }
    void setRemoteControlMgr(ns::Ref<KLRemoteControlMgr> mgr) { remoteControlMgr_ = std::move(mgr); }

    // The floating sharing toolbar; null until a test or sharing sets one.
    KLFitMgr* getFitMgr() const { return fitMgr_.get(); }
    void setFitMgr(ns::Ref<KLFitMgr> mgr) { fitMgr_ = std::move(mgr); }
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
};
