#pragma once
// KXMenuWindowController: the per-user action menu shown over a
// participant's video, one per process. It knows which user the next menu
// is for and opens it 0.1 s after it is asked, a newer request replacing a
// pending one. Least form: the menu's items come with the participants'
// actions, so what opens is the menu's state (its user and place), with no
// window yet.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>

namespace ns {
class Event;
}

class KXMenuWindowController : public ns::Object {
public:
    // Created on first use.
    static KXMenuWindowController* sharedMenuWindowController();
    // Puts a controller of the test's in place (null: a fresh one next use).
    static void setSharedMenuWindowControllerForTesting(ns::Ref<KXMenuWindowController> controller);

    // A click anywhere: the menu closes when it falls outside it.
    virtual void receiveEvent(ns::Event&) {}

    // The user the next menu is for.
    void setUserId(uint32_t userId) { userId_ = userId; }
    // Cancels a pending request and opens the menu at the screen point 0.1 s
    // later.
    void postMenuEvent(ns::Point point);
    // The menu is shown for the same user (as the core compares users).
    bool isMenuOpeningForUser(uint32_t userId) const;
    bool isMenuShowing() const { return showing_; }
    ns::Point menuPoint() const { return point_; }
    // Cancels every pending request and closes the menu.
    void cancelMenuEvent();
    void cleanUp();

private:
    uint32_t userId_ = 0;
    uint32_t shownUserId_ = 0;
    bool showing_ = false;
    ns::Point point_;
};
