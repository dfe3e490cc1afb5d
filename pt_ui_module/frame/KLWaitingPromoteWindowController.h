#pragma once
// KLWaitingPromoteWindowController: the window that waits while the user's
// role in a webinar changes (promoted to panelist, or back to attendee).
// The loader makes it on first use and keeps it for reuse.
//
// So far a plain window that knows which change it waits for; its texts
// and animation join with the role-change feature.

#include "ns/Object.h"

namespace ns {
class Window;
}

class KLWaitingPromoteWindowController : public ns::Object {
public:
    KLWaitingPromoteWindowController();
    ~KLWaitingPromoteWindowController() override;

    ns::Window* window() const { return window_.get(); }
    // Shows the window for a promotion (true) or a change to attendee.
    void showWaitingUIWithPromote(bool promote);
    void close();
    bool isPromote() const { return promote_; }

private:
    ns::Ref<ns::Window> window_;
    bool promote_ = false;
};
