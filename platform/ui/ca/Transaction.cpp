/*
 * Keeps one stack of open transactions, whose top frame supplies the animation settings, and runs
 * completion blocks once their work is over. Asking for a setting with no frame open creates an
 * implicit frame, which the run loop observer commits at the end of the pass. Work enlists in
 * every open frame and reports back when finished or destroyed. A completion group is shared
 * between its frame and its works, so it outlives the commit while work is still running.
 */
#include "ca/Transaction.h"

#include "ca/Layer.h"
#include "ns/RunLoop.h"

#include <utility>

namespace ca {

namespace transaction_detail {

// The completion block of a transaction and the work it waits for.
struct CompletionGroup {
    // Fires once, when the transaction is committed and no work is pending; either condition may
    // come last.
    std::function<void()> completion;
    size_t pending = 0;
    // Set by the first enlisted work and never cleared, so setCompletionBlock can tell a group
    // that has had work from a fresh one.
    bool used = false;
    bool committed = false;
    bool fired = false;

    // Marks the group and moves the block out before calling it, so a block that re-enters this
    // code can't run twice. Deferred blocks are queued on the main run loop instead of running
    // inside the caller.
    void fire(bool deferred)
    {
        if (fired)
            return;
        fired = true;
        auto block = std::move(completion);
        if (!block)
            return;
        if (deferred)
            ns::RunLoop::main().async(std::move(block));
        else
            block();
    }
    void workDone(bool deferred)
    {
        if (pending > 0)
            --pending;
        // Work that ends while the transaction is still open fires nothing; commit then finds the
        // count at 0 and does it.
        if (pending == 0 && committed)
            fire(deferred);
    }
    void commit()
    {
        committed = true;
        // With no work outstanding the block is still queued, so it never runs inside the caller's
        // commit.
        if (pending == 0)
            fire(true);
    }
};

} // namespace transaction_detail

namespace {

using transaction_detail::CompletionGroup;

struct TransactionFrame {
    double duration = 0.25;
    MediaTimingFunction timing = MediaTimingFunction::defaultFunction();
    bool disableActions = false;
    ns::Dict values;
    // The last one takes new work; earlier ones still wait for theirs.
    std::vector<std::shared_ptr<CompletionGroup>> groups{std::make_shared<CompletionGroup>()};
    // Marks a frame made on demand; depth and the public commit pass over it.
    bool implicit = false;
};

struct TransactionStack {
    std::vector<TransactionFrame> frames;  // an implicit frame can only be first
    ns::Ref<ns::Object> observer;
};

TransactionStack& transactionStack()
{
    // Never destroyed: layers and works may finish during static destruction.
    static auto* stack = new TransactionStack;
    return *stack;
}

// Getters come through here too, so merely reading the duration can open an implicit frame. The
// observer is registered first, since it is what will commit that frame.
TransactionFrame& topTransactionFrame()
{
    auto& stack = transactionStack();
    if (stack.frames.empty()) {
        transaction_detail::ensureCommitObserver();
        TransactionFrame implicit;
        implicit.implicit = true;
        stack.frames.push_back(std::move(implicit));
    }
    return stack.frames.back();
}

void commitTransactionFrame(TransactionFrame frame)
{
    for (auto& group : frame.groups)
        group->commit();
}

// Acts only when the implicit frame stands alone. If an explicit transaction is still open above
// it, it waits for a later pass or a flush.
void commitImplicitTransaction()
{
    auto& frames = transactionStack().frames;
    if (frames.size() != 1 || !frames.front().implicit)
        return;
    TransactionFrame frame = std::move(frames.front());
    // The stack is emptied before the groups are committed, so the frame is no longer open to new
    // work by then.
    frames.clear();
    commitTransactionFrame(std::move(frame));
}

} // namespace

// Registers a single observer and keeps it for later calls. It settles layers before committing
// the implicit frame, so work they enlist meanwhile can still join it.
void transaction_detail::ensureCommitObserver()
{
    auto& stack = transactionStack();
    if (stack.observer)
        return;
    stack.observer = ns::RunLoop::main().addObserver(
        ns::RunLoopActivity::EndOfPass,
        [](ns::RunLoopActivity) {
            Layer::commitPendingLayers();
            commitImplicitTransaction();
        },
        // Before the windows' display cycle, which draws what the commit settled.
        500);
}

// A nested frame starts with copies of its parent's settings, so changes to them end with its
// commit. It gets its own completion group and does not inherit the parent's block.
void Transaction::begin()
{
    auto& frames = transactionStack().frames;
    TransactionFrame frame;
    if (!frames.empty()) {
        const auto& parent = frames.back();
        frame.duration = parent.duration;
        frame.timing = parent.timing;
        frame.disableActions = parent.disableActions;
        frame.values = parent.values;
    }
    frames.push_back(std::move(frame));
}

// Without an explicit frame on top this does nothing, so an extra commit can't close the implicit
// frame early.
void Transaction::commit()
{
    auto& frames = transactionStack().frames;
    if (frames.empty() || frames.back().implicit)
        return;
    TransactionFrame frame = std::move(frames.back());
    frames.pop_back();
    commitTransactionFrame(std::move(frame));
}

// Does the observer's job at once, but only outside explicit transactions, which have to be
// committed by their owner first.
void Transaction::flush()
{
    if (depth() > 0)
        return;
    Layer::commitPendingLayers();
    commitImplicitTransaction();
}

size_t Transaction::depth()
{
    size_t count = 0;
    for (const auto& frame : transactionStack().frames)
        if (!frame.implicit)
            ++count;
    return count;
}

double Transaction::animationDuration()
{
    return topTransactionFrame().duration;
}

void Transaction::setAnimationDuration(double seconds)
{
    topTransactionFrame().duration = seconds < 0 ? 0 : seconds;
}

MediaTimingFunction Transaction::animationTimingFunction()
{
    return topTransactionFrame().timing;
}

void Transaction::setAnimationTimingFunction(MediaTimingFunction function)
{
    topTransactionFrame().timing = std::move(function);
}

bool Transaction::disableActions()
{
    return topTransactionFrame().disableActions;
}

void Transaction::setDisableActions(bool disable)
{
    topTransactionFrame().disableActions = disable;
}

std::function<void()> Transaction::completionBlock()
{
    return topTransactionFrame().groups.back()->completion;
}

// Until work is added, a new block simply replaces the old one, which then never runs. If block A
// is set, work 1 added, block B set and work 2 added, A waits for work 1 and B for work 2, and
// both wait for the commit.
void Transaction::setCompletionBlock(std::function<void()> block)
{
    auto& frame = topTransactionFrame();
    auto& group = frame.groups.back();
    if (!group->used) {
        group->completion = std::move(block);
        return;
    }
    // Work already added belongs to the earlier block.
    auto fresh = std::make_shared<CompletionGroup>();
    fresh->completion = std::move(block);
    frame.groups.push_back(std::move(fresh));
}

ns::Value Transaction::valueForKey(std::string_view key)
{
    return ns::valueFor(topTransactionFrame().values, key);
}

// A nil value removes the key from the current frame only; a parent keeps its own copy.
void Transaction::setValueForKey(ns::Value value, std::string_view key)
{
    auto& values = topTransactionFrame().values;
    if (value.isNil())
        values.erase(std::string(key));
    else
        values[std::string(key)] = std::move(value);
}

// Drops the frames without committing them, so their completion blocks don't fire. The run loop
// observer stays registered.
void Transaction::resetForTesting()
{
    transactionStack().frames.clear();
    Layer::resetPendingLayersForTesting();
}

// TransactionWork -------------------------------------------------------------------------

std::shared_ptr<TransactionWork> TransactionWork::enlist()
{
    auto work = std::make_shared<TransactionWork>();
    auto& frames = transactionStack().frames;
    // Innermost first, so nested completions run before their parents'.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        // Only the newest group of each frame takes the work. With no frame open the work joins
        // nothing, as no implicit frame is made here.
        auto& group = it->groups.back();
        ++group->pending;
        group->used = true;
        work->groups_.push_back(group);
    }
    return work;
}

// Work dropped without finish still counts as done, or its groups would wait forever. Blocks are
// deferred so that none runs in the middle of a destructor.
TransactionWork::~TransactionWork()
{
    if (!finished_) {
        finished_ = true;
        finishGroups(true);
    }
}

// Completion blocks released by this call run before it returns, unlike those released by the
// destructor. Further calls have no effect.
void TransactionWork::finish()
{
    if (finished_)
        return;
    finished_ = true;
    finishGroups(false);
}

void TransactionWork::finishGroups(bool deferred)
{
    // The list is moved to a local first because a block may release the last reference to this
    // object during the loop.
    auto groups = std::move(groups_);
    for (auto& group : groups)
        group->workDone(deferred);
}

} // namespace ca
