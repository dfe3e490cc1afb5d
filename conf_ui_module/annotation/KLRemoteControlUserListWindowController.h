#pragma once
// KLRemoteControlUserListWindowController: the support centre's participant
// picker, owned by the remote-control manager. Arrivals and departures
// refresh its list once, 0.2 s after the last of a burst. It shows its
// window for a request type; the list in it comes with remote control
// (updateUI fills nothing yet). The owner calls cleanUp before releasing it.

#include "ns/Object.h"

#include <cstdint>

namespace ns {
class Window;
}

class KLRemoteControlUserListWindowController : public ns::Object {
public:
    static constexpr double kRefreshDelay = 0.2;

    // Someone joined or left (the id is not used): the pending refresh is
    // moved to 0.2 s from now.
    void userJoinedById(uint32_t userId);
    void userLeftById(uint32_t userId);
    // Fills the list again at once.
    virtual void updateUI() {}
    // Cancels the pending refresh and closes the window.
    virtual void cleanUp();

    // The request the picked participant gets (1 to 3).
    void setType(int type) { type_ = type; }
    int type() const { return type_; }
    // Shows the window (made on first show) / orders it out.
    void showWindow();
    void close();
    bool isWindowVisible() const;

private:
    int type_ = 0;
    ns::Ref<ns::Window> window_;
};
