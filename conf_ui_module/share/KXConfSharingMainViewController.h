#pragma once
// KXConfSharingMainViewController: the received-share area of a meeting
// window. So far it keeps whose share it shows and its remote-control
// manager, and answers whether this client is remote-controlling that
// share; the share view itself is not built yet.

#include "ns/Object.h"

#include <cstdint>

class KLRemoteControlMgr;

class KXConfSharingMainViewController : public ns::Object {
public:
    // Called right after make: creates the remote-control manager.
    void init();

    // Shows that user's share (nothing when the same user is shown).
    void startSharingViewWithUserId(uint32_t userId);
    // Remembers the shown user as the last one and shows none.
    void stopSharingView();
    // The user whose share is shown; 0 when none.
    uint32_t getShareViewUserId() const { return shownUserId_; }
    uint32_t lastSubscribedUserId() const { return lastSubscribedUserId_; }

    KLRemoteControlMgr* remoteControlMgr() const { return remoteControlMgr_.get(); }

    // YES when this client holds remote-control privilege over the shown
    // share and receives it.
    bool isInRemoteControllingOther() const;

    // The meeting controls may hide themselves: the share's status tips go
    // (they come with the share view).
    virtual void hideStatusTips() {}

private:
    uint32_t shownUserId_ = 0;
    uint32_t lastSubscribedUserId_ = 0;
    ns::Ref<KLRemoteControlMgr> remoteControlMgr_;
};
