#pragma once
// KLProfileMenuController: the signed-in user's profile menu, popped up
// from the avatar button of the main window's header. One shared
// controller per process.
//
// So far it remembers where it was last popped up and whether the user has
// an avatar; the menu's items join with Sign-in and account.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>

namespace ns {
class View;
}

class KLProfileMenuController : public ns::Object {
public:
    static KLProfileMenuController* sharedController();
    static void resetForTesting();

    // Pops the menu up at a point of a view, anchored by a corner.
    void popupAtPosition(ns::Point position, ns::View* view, int64_t anchorCorner);
    uint64_t popupCount() const { return popups_; }
    ns::Point lastPosition() const { return lastPosition_; }
    ns::View* lastView() const { return lastView_.lock().get(); }
    int64_t lastAnchorCorner() const { return lastCorner_; }

    bool hasAvatar() const { return hasAvatar_; }
    void setHasAvatar(bool has) { hasAvatar_ = has; }

private:
    uint64_t popups_ = 0;
    ns::Point lastPosition_;
    ns::Weak<ns::View> lastView_;
    int64_t lastCorner_ = 0;
    bool hasAvatar_ = false;
};
