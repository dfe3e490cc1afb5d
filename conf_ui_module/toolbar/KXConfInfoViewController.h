#pragma once
// KXConfInfoViewController: the information line in the middle of the
// meeting window, owned by the main UI manager. So far it keeps the waiting
// line of an invited room device, which the core's room-system call result
// clears; its view is not built yet.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <string>

namespace ns {
class View;
class Window;
}

class KXConfInfoViewController : public ns::Object {
public:
    // The information line's view; null until built.
    ns::View* view() const { return view_.get(); }
    void setView(ns::Ref<ns::View> view) { view_ = std::move(view); }

    // Shows "Waiting for <device> to join..." for an invited room device.
    virtual void showInviteRoomDevice(const std::string& device);
    // Clears the invited room-device line.
    virtual void closeInviteRoomDevice();
    // The invited room-device line; empty when none shows.
    const std::string& inviteRoomDeviceLine() const { return inviteRoomDeviceLine_; }
    // The meeting is connecting (waiting for the core).
    virtual void showConnecting() {}
    // The meeting became ready; someone's video started or stopped.
    // Least form: the line has no meeting text of its own to show yet.
    virtual void onConfReady() {}
    // Clears the line and takes its view out of the window.
    virtual void cleanUp();
    virtual void userVideoStatusChanged() {}
    // Least form: the line has no text of its own to lay out yet.
    virtual void relayoutUI() {}
    // The meeting window resizes: the line lays out again for the new size.
    virtual void windowWillResize(ns::Window*, ns::Size) {}
    virtual void windowDidResize(ns::Size) { relayoutUI(); }

private:
    ns::Ref<ns::View> view_;
    std::string inviteRoomDeviceLine_;
};
