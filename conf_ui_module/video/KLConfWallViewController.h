#pragma once
// KLConfWallViewController: the gallery of the meeting window, owned by the
// main UI manager as its wallViewController. So far it is the entry the
// meeting's participant events reach; the gallery itself is not built yet,
// so its operations change nothing the user sees.

#include "ns/Object.h"

#include <cstdint>

namespace ns {
class Notification;
}

class KLConfWallViewController : public ns::Object {
public:
    virtual void updateKubiStatusWithUserId(uint32_t) {}
    virtual void lowerAllUsersHand() {}
    virtual void updateWallViewAfterDelay() {}
    virtual void updateWallViewTopCount(bool) {}
    virtual void onActiveAudioForWallView(const ns::Notification&) {}
    virtual bool isWallViewMode() const { return false; }
};
