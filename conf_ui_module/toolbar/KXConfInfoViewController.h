#pragma once
// KXConfInfoViewController: the information line in the middle of the
// meeting window, owned by the main UI manager. So far it is the entry the
// core's room-system call result reaches; its view is not built yet.

#include "ns/Object.h"

class KXConfInfoViewController : public ns::Object {
public:
    // Clears the invited room-device line.
    virtual void closeInviteRoomDevice();
    // The meeting is connecting (waiting for the core).
    virtual void showConnecting() {}
    // The meeting became ready; someone's video started or stopped.
    virtual void onConfReady() {}
    virtual void userVideoStatusChanged() {}
};
