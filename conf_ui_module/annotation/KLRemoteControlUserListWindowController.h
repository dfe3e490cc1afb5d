#pragma once
// KLRemoteControlUserListWindowController: the support centre's participant
// picker, owned by the remote-control manager. Arrivals and departures
// refresh its list once, 0.2 s after the last of a burst; the list and its
// window come with remote control (updateUI fills nothing yet). The owner
// calls cleanUp before releasing it.

#include "ns/Object.h"

#include <cstdint>

class KLRemoteControlUserListWindowController : public ns::Object {
public:
    static constexpr double kRefreshDelay = 0.2;

    // Someone joined or left (the id is not used): the pending refresh is
    // moved to 0.2 s from now.
    void userJoinedById(uint32_t userId);
    void userLeftById(uint32_t userId);
    // Fills the list again at once.
    virtual void updateUI() {}
    // Cancels the pending refresh.
    virtual void cleanUp();
};
