#include "frame/layout/KXRelayoutBatch.h"

#include "ns/Window.h"

#include <utility>

namespace {

// Layouts asked by the kept layouts wait for the next round; a chain that
// still asks after this many rounds lays out at once.
constexpr int kRelayoutBatchRounds = 4;

} // namespace

KXRelayoutBatch::~KXRelayoutBatch()
{
    if (depth_ > 1) {
        --depth_;
        return;
    }
    // Still open while the kept layouts run, so that what one owner's layout
    // asks of another (the toolbar's of its button container, twice over)
    // runs once, in the next round.
    for (int round = 0; round < kRelayoutBatchRounds && !waiting_.empty(); ++round)
        runAll(std::exchange(waiting_, {}));
    --depth_;
    runAll(std::exchange(waiting_, {}));
}

void KXRelayoutBatch::runAll(std::vector<Waiting> waiting)
{
    for (Waiting& entry : waiting) {
        if (auto owner = entry.owner.lock())
            entry.layout();
    }
}

bool KXRelayoutBatch::runOrKeep(const ns::Ref<ns::Object>& owner, std::function<void()> layout)
{
    if (depth_ == 0 || !owner) {
        layout();
        return true;
    }
    for (Waiting& entry : waiting_) {
        if (entry.key == owner.get() && !entry.owner.expired()) {
            entry.layout = std::move(layout);
            return false;
        }
    }
    waiting_.push_back(Waiting{owner.get(), owner, std::move(layout)});
    return false;
}

void KXRelayoutBatch::runNowIfKept(const ns::Object* owner)
{
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        if (it->key != owner)
            continue;
        Waiting entry = std::move(*it);
        waiting_.erase(it);
        if (auto alive = entry.owner.lock())
            entry.layout();
        return;
    }
}

void KXRelayoutBatch::displayWindow(ns::Window& window)
{
    ns::Window* target = &window;
    runOrKeep(ns::protect(target), [target] {
        target->displayIfNeeded();
        target->invalidateShadow();
    });
}
