#pragma once
// KXConfJoinByWebController: the "Join a Meeting" window that asks for the
// user's name when the core has none; created by the loader. Joining from it
// comes with the join windows' actions; so far it is shown and hidden.

#include "ns/Object.h"

namespace ns {
class Window;
}

class KXConfJoinByWebController : public ns::Object {
public:
    ~KXConfJoinByWebController() override;
    // Called right after make: builds the (hidden) window.
    void init();

    void showWindow();
    ns::Window* window() const { return window_.get(); }

private:
    ns::Ref<ns::Window> window_;
};
