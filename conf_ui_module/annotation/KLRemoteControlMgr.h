#pragma once
// KLRemoteControlMgr: remote control of a received share. So far it answers
// whether this client holds remote-control privilege over a share and is the
// entry the core's support-centre requests reach; the request, grant and
// control windows are not built yet (their answers are 0).

#include "ns/Object.h"

#include <cstdint>

namespace ns {
class Event;
}
class KLRemoteControlUserListWindowController;

class KLRemoteControlMgr : public ns::Object {
public:
    // Mouse monitors: whether this client controls the share source (NO
    // until remote control is built), and a mouse event anywhere, which
    // takes the control of my share back.
    virtual bool amIControllingShareSource(uint32_t) const { return false; }
    virtual void receiveEvent(ns::Event&) {}

    // NO for a view-only client or without the core's share interface;
    // otherwise the core's answer (share slot 114 with the source and my id).
    bool amIHasPrivilegeWithShareSourceId(uint32_t sourceUserId) const;

    // The support centre's participant picker; null until it is first shown.
    KLRemoteControlUserListWindowController* remoteControlUserListWindowController() const
    {
        return remoteControlUserListWindowController_.get();
    }
    void setRemoteControlUserListWindowController(ns::Ref<KLRemoteControlUserListWindowController> controller);

    // Roster changes reach the controller list.
    virtual void userNameChangedById(uint32_t) {}
    virtual void userJoinById(uint32_t) {}
    virtual void userLeftById(uint32_t) {}
    // This client takes the mouse back for the windows hidden from sharing;
    // none of the module's windows is hidden from sharing yet.
    virtual void gainControl() {}
    // A support centre asks to control this computer; its answer about it.
    virtual int supportCenterRequestRemoteControlReceivedWithUserId(uint32_t userId, int type);
    virtual int supportCenterResponseRemoteControlReceivedWithUserId(uint32_t userId, int type, bool isApporved);

private:
    ns::Ref<KLRemoteControlUserListWindowController> remoteControlUserListWindowController_;
};
