#pragma once
// ca::Transaction: the batches in which layer and animation changes are
// committed, as the platform's transactions. Explicit transactions nest
// (begin / commit); outside them an implicit transaction collects changes
// and is committed at the end of the current run-loop pass.
//
// Each transaction carries an animation duration (0.25 s unless set) and
// timing function, the disable-actions flag and arbitrary values; a nested
// transaction starts with its parent's. Its completion block runs once
// every animation added while it (or a transaction nested in it) was open
// has completed or been removed, counting from when the block was set; it
// runs on the next run-loop pass when there were none. Animated changes of
// views and windows (ns::AnimationContext) count as animations of their
// duration.
//
// Main thread only. State is per process; resetForTesting() drops it.

#include "ca/MediaTimingFunction.h"
#include "ns/Value.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace ca {

namespace transaction_detail {
struct CompletionGroup;
// Installs (once) the end-of-pass observer that commits the implicit
// transaction and the layers' pending layout and display.
void ensureCommitObserver();
} // namespace transaction_detail

class Transaction {
public:
    Transaction() = delete;

    static void begin();
    // Commits the innermost explicit transaction; does nothing when none is open.
    static void commit();
    // Commits the implicit transaction now, with the layers' pending layout
    // and display, when no explicit one is open.
    static void flush();
    // Explicit transactions open now.
    static size_t depth();
    // Kept for callers; the main thread is the only one.
    static void lock() {}
    static void unlock() {}

    // Properties of the innermost transaction ----------------------------------------
    static double animationDuration();
    static void setAnimationDuration(double seconds);
    static MediaTimingFunction animationTimingFunction();
    static void setAnimationTimingFunction(MediaTimingFunction function);
    static bool disableActions();
    static void setDisableActions(bool disable);
    static std::function<void()> completionBlock();
    // Animations added from now on (until the transaction commits) are the
    // ones the block waits for.
    static void setCompletionBlock(std::function<void()> block);
    static ns::Value valueForKey(std::string_view key);
    static void setValueForKey(ns::Value value, std::string_view key);

    static void resetForTesting();
};

// Something a transaction's completion waits for (an animation, an
// animated change), enlisted with every transaction open when it starts.
class TransactionWork {
public:
    static std::shared_ptr<TransactionWork> enlist();
    TransactionWork() = default;
    // Finishing late (the work was dropped unfinished) runs completions on
    // the next pass rather than inside the destructor.
    ~TransactionWork();
    TransactionWork(const TransactionWork&) = delete;
    TransactionWork& operator=(const TransactionWork&) = delete;

    // The first call lets the completions waiting for it go ahead.
    void finish();
    bool isFinished() const { return finished_; }

private:
    void finishGroups(bool deferred);

    std::vector<std::shared_ptr<transaction_detail::CompletionGroup>> groups_;
    bool finished_ = false;
};

} // namespace ca
