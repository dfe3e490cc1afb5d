#pragma once
// KXConfInfoViewController: the information line in the middle of the
// meeting window, owned by the main UI manager. So far it is the entry the
// core's room-system call result reaches; its view is not built yet.

#include "ns/Object.h"

namespace ns {
class View;
}

class KXConfInfoViewController : public ns::Object {
public:
    // The information line's view; null until built.
    ns::View* view() const { return view_.get(); }
    void setView(ns::Ref<ns::View> view) { view_ = std::move(view); }

    // Clears the invited room-device line.
    virtual void closeInviteRoomDevice();
    // The meeting is connecting (waiting for the core).
    virtual void showConnecting() {}
    // The meeting became ready; someone's video started or stopped.
    virtual void onConfReady() {}
    virtual void userVideoStatusChanged() {}

private:
    ns::Ref<ns::View> view_;
};
