#pragma once
// KXMenuWindowController: the per-user action menu shown over a
// participant's video, one per process. So far it takes the mouse events
// the meeting's monitors route to it; the menu itself comes with the
// participants' actions.

#include "ns/Object.h"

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
};
