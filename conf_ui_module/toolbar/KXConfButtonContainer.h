#pragma once
// KXConfButtonContainer: the status buttons over the meeting's video (the
// broadcast, lead-mode, keypad, camera-control and clock buttons), owned by
// the toolbar controller (its buttonContainer). So far it is the entry the
// meeting's events reach; the buttons come with the toolbar, so the
// refreshes change nothing the user sees yet.

#include "ns/Object.h"

class KXConfButtonContainer : public ns::Object {
public:
    // The meeting became ready: the webinar broadcast button follows.
    virtual void updateBroadcastView() {}
    // A webinar left its practice session and is broadcast.
    virtual void webinarBroadcasted() {}
    // The lead-mode button follows the active video or the lead mode.
    virtual void updateLeaderShipStatus(bool) {}
    // The room-system keypad button follows the active video.
    virtual void updateKeypad(bool) {}
    // The far-end camera control button follows the camera's state.
    virtual void updateKubiButton() {}
    // The meeting-time clock follows its setting.
    virtual void updateTimeClockStatus() {}
};
