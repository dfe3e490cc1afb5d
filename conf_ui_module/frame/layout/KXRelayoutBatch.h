#pragma once
// KXRelayoutBatch: while one is open (they nest), the relayouts that one
// meeting event asks of the video strip, the sharing view and the toolbar
// wait, and when the outermost closes each owner lays out once, in the order
// first asked (what those layouts ask in turn, once more after them). A
// share's start or stop moves the strip between windows and switches the
// toolbar from several places, each of which laid them out in full; once,
// after the event has changed everything it changes, gives the same screen
// for a fraction of the work. Nothing waits beyond the event: the batch
// closes before the event's handler returns. Main thread only.

#include "ns/Object.h"

namespace ns {
class Window;
}

#include <functional>
#include <vector>

class KXRelayoutBatch {
public:
    KXRelayoutBatch() { ++depth_; }
    ~KXRelayoutBatch();
    KXRelayoutBatch(const KXRelayoutBatch&) = delete;
    KXRelayoutBatch& operator=(const KXRelayoutBatch&) = delete;

    static bool isOpen() { return depth_ > 0; }
    // Outside a batch, runs `layout` now and answers true. Inside, keeps it
    // for the close under `owner` and answers false: a later ask by the same
    // owner replaces the layout that runs but keeps the owner's place, and
    // an owner gone by then is skipped.
    static bool runOrKeep(const ns::Ref<ns::Object>& owner, std::function<void()> layout);
    // Runs now what the owner keeps waiting, if anything, for a reader that
    // needs it laid out before the batch closes.
    static void runNowIfKept(const ns::Object* owner);
    // A window drawn now and its shadow refreshed: outside a batch at once,
    // inside once when it closes, however many of the event's steps asked.
    static void displayWindow(ns::Window& window);

private:
    struct Waiting {
        const ns::Object* key = nullptr;
        ns::Weak<ns::Object> owner;
        std::function<void()> layout;
    };
    static void runAll(std::vector<Waiting> waiting);

    static inline int depth_ = 0;
    static inline std::vector<Waiting> waiting_;
};
