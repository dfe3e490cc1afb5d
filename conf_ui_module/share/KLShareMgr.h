#pragma once
// KLShareMgr: screen sharing of one meeting, owned by the registry. So far it
// holds the remote-control manager the core's support-centre callbacks reach
// and answers whether the app's own windows are shared; starting and
// stopping shares are not built yet.

#include "ns/Object.h"

class KLRemoteControlMgr;

class KLShareMgr : public ns::Object {
public:
    KLRemoteControlMgr* getRemoteControlMgr() const { return remoteControlMgr_.get(); }
    void setRemoteControlMgr(ns::Ref<KLRemoteControlMgr> mgr) { remoteControlMgr_ = std::move(mgr); }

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
};
