/*
 * Runs deferred work on the main thread in repeated passes. schedule() puts a job into `pending`,
 * a later flush moves it into the heap for its set of modes, and runPass() fires what is due by
 * time, then by sequence. Other threads stay away from the heaps: async() fills a mutex-guarded
 * inbox that a pass turns into jobs. Cancelling bumps the job's version and usually leaves its
 * node behind, to be dropped when met. Between passes runLoop() goes again, ends, moves a virtual
 * clock on, or sleeps. Callbacks may re-enter the loop, so bookkeeping is settled before calling
 * out.
 */
#include "ns/RunLoop.h"


#include "ns/Clock.h"
#include "ns/HeldObjects.h"
#include "ns/Log.h"
#include "ns/NotificationQueue.h"
#include "ns/Thread.h"
#include "ns/Timer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace ns {

namespace runloop_detail {

Job::~Job() = default;

namespace {

// An async or delayed block: fires once.
class RunLoopBlockJob : public Job {
public:
    explicit RunLoopBlockJob(std::function<void()> block) : block_(std::move(block)) {}
    void fire() override
    {
        // Moved to a local, so what the block captured is released as fire() returns, even if
        // someone still holds the job.
        auto block = std::move(block_);
        if (block)
            block();
    }
    void visitHeld(const std::function<void(const void*, const std::string&)>& visitor) const override
    {
        visitor(HeldObjects::anchorOfClosure(block_), "run loop: delayed block");
    }

private:
    std::function<void()> block_;
};

// The token of a file source; the registration lives while it does.
class RunLoopFileSourceToken : public Object {
public:
    std::string className() const override { return "__NSRunLoopFileSource"; }
};

// The token of an activity observer; the registration lives while it does.
class RunLoopObserverToken : public Object {
public:
    std::string className() const override { return "__NSRunLoopObserver"; }
};

// Slot 0 stays empty because runLoopMaskOf() turns an empty set into Default; that leaves 0 free
// to mean "no heap" in earliestHeap().
constexpr size_t kRunLoopModeMasks = 8;  // every subset of the three modes

} // namespace

// Copies taken before calling out, one buffer per nesting level: what is
// called may run the loop again, and must not write into the copy its caller
// walks. The buffers keep their room, so a pass allocates none.
template <class T>
class SnapshotBuffers {
public:
    // Holds one nesting level for the length of a scope. Leases must end in the reverse of the
    // order they were taken, since the owner keeps only a depth count.
    class Lease {
    public:
        Lease(SnapshotBuffers& owner, std::vector<T>& items) : owner_(owner), items_(items) {}
        // A copy would lower the depth twice. take() can still return a Lease by value, as it is
        // built directly in the caller's variable.
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease()
        {
            // Cleared while the level still counts as taken: destroying an item may run code that
            // takes a lease, and that one must get the next vector, not this one.
            items_.clear();
            --owner_.depth_;
        }
        std::vector<T>& operator*() const { return items_; }
        std::vector<T>* operator->() const { return &items_; }

    private:
        SnapshotBuffers& owner_;
        std::vector<T>& items_;
    };

    // The first call uses level 0; a call made while that lease lives uses level 1, and so on.
    // Levels are added on first use and reused afterwards.
    Lease take()
    {
        if (depth_ == levels_.size())
            levels_.emplace_back();
        return Lease(*this, levels_[depth_++]);
    }

private:
    std::deque<std::vector<T>> levels_;  // a deque: a new level moves no other
    size_t depth_ = 0;
};

} // namespace runloop_detail

// Heaps, `pending`, counters, observers, queues and file sources are used without a lock, so they
// belong to the main thread. Other threads reach the loop through the fields guarded by `mutex`
// and through the atomics.
struct RunLoop::Impl {
    // One scheduling of a job. Time and sequence are copied from the job, so rescheduling it
    // cannot disturb the order of a heap that still holds an older node.
    struct Node {
        double time;
        uint64_t sequence;
        uint64_t version;
        std::shared_ptr<runloop_detail::Job> job;
    };
    // A min-heap on (time, sequence) through std::push_heap's max-heap.
    struct NodeLater {
        // True when a runs after b. With (5.0, 2) and (5.0, 1) the times tie and 2 > 1, so
        // sequence 1 sits nearer the top and fires first.
        bool operator()(const Node& a, const Node& b) const
        {
            if (a.time != b.time)
                return a.time > b.time;
            return a.sequence > b.sequence;
        }
    };
    struct InboxItem {
        uint64_t sequence;
        std::function<void()> block;
    };
    // `token` identifies the entry, `tokenRef` tells whether its owner still holds it, and the
    // shared callback lets a snapshot keep the function alive after the entry is removed.
    struct ObserverEntry {
        int order;
        uint64_t sequence;
        RunLoopActivity activities;
        RunLoopMode modes;
        const Object* token;
        Weak<Object> tokenRef;
        std::shared_ptr<std::function<void(RunLoopActivity)>> callback;
    };

    // A job scheduled for the first time gets version 1 and so does its node; unschedule() makes
    // the job's version 2, and the node no longer matches. Cancelling therefore needs no search
    // through a heap.
    bool isStale(const Node& node) const { return node.version != node.job->version_; }

    // Moves the pending items into their heaps, dropping cancelled ones.
    // Dropped nodes go to `graveyard`, which the caller releases once the
    // loop is consistent again (a dying item may call back into the loop).
    void flushPending(std::vector<Node>& graveyard);
    // The set of modes whose heap holds the earliest live item that runs in
    // `mode`, or 0 when there is none.
    size_t earliestHeap(RunLoopMode mode, std::vector<Node>& graveyard);

    // One heap per set of modes, so the earliest item of a mode is at the
    // top of one of the (at most four) heaps whose set contains the mode.
    std::array<std::vector<Node>, runloop_detail::kRunLoopModeMasks> heaps;
    // Counts of the scheduled jobs, indexed by the exact mode set: `live` has all of them,
    // `keepAlive` those runUntilIdle() waits for. Both must change together with Job::scheduled_.
    std::array<size_t, runloop_detail::kRunLoopModeMasks> keepAlive{};
    std::array<size_t, runloop_detail::kRunLoopModeMasks> live{};
    // Scheduled since the current pass began; moved into the heaps when the
    // next pass begins, so a pass always ends.
    std::vector<Node> pending;
    std::vector<Node> flushing;  // pending's items while they move
    // Cancelled nodes still sitting in `pending` or a heap. Whoever takes such a node out must
    // lower this, or unschedule() misjudges when to compact.
    size_t staleNodes = 0;
    std::atomic<uint64_t> nextSequence{1};

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable backgroundDone;
    std::vector<InboxItem> inbox;  // guarded by mutex
    size_t background = 0;         // guarded by mutex
    bool wakeRequested = false;    // guarded by mutex
    std::atomic<bool> stopRequested{false};

    std::vector<RunLoopMode> modeStack;
    std::vector<ObserverEntry> observers;
    uint64_t nextObserverSequence = 0;
    std::vector<NotificationQueue*> queues;
    using ObserverCall = std::pair<Weak<Object>, std::shared_ptr<std::function<void(RunLoopActivity)>>>;
    runloop_detail::SnapshotBuffers<ObserverCall> observerCalls;
    runloop_detail::SnapshotBuffers<NotificationQueue*> queueCopies;
    runloop_detail::SnapshotBuffers<Node> graveyards;
    size_t idlePassLimit = 100000;

    struct FileSource {
        int fd;
        RunLoopMode modes;
        const Object* token;
        Weak<Object> tokenRef;
        std::shared_ptr<std::function<void()>> callback;
    };
    std::vector<FileSource> fileSources;
    // Made with the first file source: a loop sleeping in poll() hears
    // wake-ups from other threads through it. Lives as long as the loop.
    std::atomic<int> wakeFd{-1};
};

namespace {

// Gives the index into the heaps and counters. Default | EventTracking is 1 | 4, so 5; an empty
// set becomes 1, so such an item still runs in the default mode.
size_t runLoopMaskOf(RunLoopMode modes)
{
    auto mask = size_t(uint8_t(modes) & 7);
    return mask == 0 ? size_t(RunLoopMode::Default) : mask;
}

// `mode` may itself be a set, as in scheduledCount(); one shared bit is enough. Mask 5 runs in
// EventTracking (4) but not in ModalPanel (2).
bool runLoopMaskRunsIn(size_t mask, RunLoopMode mode)
{
    return (mask & uint8_t(mode)) != 0;
}

} // namespace

void RunLoop::Impl::flushPending(std::vector<Node>& graveyard)
{
    if (pending.empty())
        return;
    // Swapped with a buffer kept for it, so neither loses its room; nothing
    // in the loop calls out.
    auto& moving = flushing;
    // `pending` is empty from here on, with the room of the last flush to grow into.
    moving.swap(pending);
    for (auto& node : moving) {
        if (isStale(node)) {
            --staleNodes;
            graveyard.push_back(std::move(node));
            continue;
        }
        // The node is not stale, so the job has not been rescheduled since and its modes are the
        // ones this node was queued with. The heap index thus matches the counter that schedule()
        // raised.
        auto& heap = heaps[runLoopMaskOf(node.job->modes())];
        heap.push_back(std::move(node));
        std::push_heap(heap.begin(), heap.end(), NodeLater());
    }
    moving.clear();
}

// Compares the tops of the heaps whose set contains the mode: for ModalPanel (2) those are 2, 3, 6
// and 7. The item found stays in its heap; the caller pops it if it wants to fire it.
size_t RunLoop::Impl::earliestHeap(RunLoopMode mode, std::vector<Node>& graveyard)
{
    size_t best = 0;
    for (size_t mask = 1; mask < heaps.size(); ++mask) {
        if (!runLoopMaskRunsIn(mask, mode))
            continue;
        auto& heap = heaps[mask];
        // Only stale nodes at the top are cleared, since those would hide the earliest live one.
        // Deeper ones wait until they surface or unschedule() compacts.
        while (!heap.empty() && isStale(heap.front())) {
            std::pop_heap(heap.begin(), heap.end(), NodeLater());
            graveyard.push_back(std::move(heap.back()));
            heap.pop_back();
            --staleNodes;
        }
        if (heap.empty())
            continue;
        // The same order as inside a heap, so items due at the same time in different heaps still
        // go by sequence.
        if (best == 0 || NodeLater()(heaps[best].front(), heap.front()))
            best = mask;
    }
    return best;
}

const char* runLoopModeName(RunLoopMode mode)
{
    switch (mode) {
    case RunLoopMode::Default: return "kCFRunLoopDefaultMode";
    case RunLoopMode::ModalPanel: return "NSModalPanelRunLoopMode";
    case RunLoopMode::EventTracking: return "NSEventTrackingRunLoopMode";
    case RunLoopMode::Common: return "kCFRunLoopCommonModes";
    }
    // Reached by a set that is neither a single mode nor Common, such as Default | ModalPanel.
    return "";
}

RunLoop& RunLoop::main()
{
    // Never destroyed: background threads may still post to it while the
    // process exits.
    static RunLoop* loop = new RunLoop;
    return *loop;
}

RunLoop::RunLoop() : impl_(std::make_unique<Impl>()) {}

// Defaulted here because unique_ptr needs the complete Impl to delete it.
RunLoop::~RunLoop() = default;

double RunLoop::now()
{
    return Clock::current().now();
}

uint64_t RunLoop::nextSequence()
{
    // Relaxed is enough: the numbers must be distinct and rising, and no other data is published
    // through them. Counting starts at 1 because schedule() reads 0 as "take a new number".
    return impl_->nextSequence.fetch_add(1, std::memory_order_relaxed);
}

// --- Scheduling -------------------------------------------------------------

void RunLoop::schedule(const std::shared_ptr<runloop_detail::Job>& job, double time, RunLoopMode modes,
                       bool keepsAlive, std::shared_ptr<const void> retain, uint64_t sequence)
{
    NS_ASSERT_MAIN_THREAD("RunLoop::schedule");
    if (!job)
        return;
    auto& impl = *impl_;
    // Must come before the fields are overwritten, as unschedule() lowers the counters using the
    // job's old modes and keepsAlive_.
    if (job->scheduled_)
        unschedule(*job);
    // NaN compares false with everything and would break the heap order, so such a job counts as
    // due now.
    if (std::isnan(time))
        time = now();
    job->time_ = time;
    job->sequence_ = sequence ? sequence : nextSequence();
    // Stored in the same normalised form that picks the counter below, so unschedule() later
    // lowers the same slot.
    job->modes_ = RunLoopMode(runLoopMaskOf(modes));
    job->keepsAlive_ = keepsAlive;
    job->scheduled_ = true;
    job->retained_ = std::move(retain);
    ++job->version_;
    size_t mask = runLoopMaskOf(modes);
    ++impl.live[mask];
    if (keepsAlive)
        ++impl.keepAlive[mask];
    impl.pending.push_back({time, job->sequence_, job->version_, job});
}

// Makes the job's node stale and fixes the counters at once; does nothing for a job that is not
// scheduled, so cancelling twice does not count twice.
void RunLoop::unschedule(runloop_detail::Job& job)
{
    NS_ASSERT_MAIN_THREAD("RunLoop::unschedule");
    if (!job.scheduled_)
        return;
    auto& impl = *impl_;
    size_t mask = runLoopMaskOf(job.modes_);
    job.scheduled_ = false;
    ++job.version_;
    --impl.live[mask];
    if (job.keepsAlive_)
        --impl.keepAlive[mask];
    ++impl.staleNodes;
    // Released last: it may own the job's owner.
    auto retained = std::move(job.retained_);
    // Cancelled before any pass took it (a perform cancelled and requested
    // again in one burst): it leaves at once instead of waiting for a
    // compaction. Only while someone else holds the job, which the caller
    // may still touch.
    std::shared_ptr<runloop_detail::Job> last;
    if (!impl.pending.empty() && impl.pending.back().job.get() == &job && impl.pending.back().job.use_count() > 1) {
        last = std::move(impl.pending.back().job);
        impl.pending.pop_back();
        --impl.staleNodes;
    }

    size_t liveTotal = 0;
    for (size_t n : impl.live)
        liveTotal += n;
    // The floor of 64 spares small loops, and the comparison keeps the cost in proportion: 65
    // stale nodes against 40 live ones compact now, but against 100 live ones they wait until
    // there are 101.
    if (impl.staleNodes > 64 && impl.staleNodes > liveTotal) {
        // Compact: cancelled items would otherwise pile up in the heaps.
        std::vector<Impl::Node> dropped;
        for (auto& heap : impl.heaps) {
            auto keep = std::partition(heap.begin(), heap.end(), [&](const Impl::Node& n) { return !impl.isStale(n); });
            std::move(keep, heap.end(), std::back_inserter(dropped));
            heap.erase(keep, heap.end());
            // partition() ignores the heap order, so it has to be rebuilt before the next push or
            // pop.
            std::make_heap(heap.begin(), heap.end(), Impl::NodeLater());
        }
        // This may reorder `pending`, which does no harm: time and sequence decide the order once
        // the items reach a heap.
        auto keep = std::partition(impl.pending.begin(), impl.pending.end(),
                                   [&](const Impl::Node& n) { return !impl.isStale(n); });
        std::move(keep, impl.pending.end(), std::back_inserter(dropped));
        impl.pending.erase(keep, impl.pending.end());
        // Corrected before `dropped` goes out of scope, because a dying job may cancel others and
        // come back into this method.
        impl.staleNodes -= dropped.size();
    }
}

void RunLoop::addTimer(const Ref<Timer>& timer, RunLoopMode modes)
{
    NS_ASSERT_MAIN_THREAD("RunLoop::addTimer");
    if (timer)
        timer->addToRunLoop(modes);
}

void RunLoop::visitHeld(const std::function<void(const void*, const std::string&)>& visitor)
{
    // Collected first and visited afterwards, so a visitor that changes the schedule does not
    // upset the walk; the shared pointers keep the jobs alive meanwhile.
    std::vector<std::shared_ptr<runloop_detail::Job>> jobs;
    for (const auto& heap : impl_->heaps) {
        for (const Impl::Node& node : heap) {
            if (!impl_->isStale(node))
                jobs.push_back(node.job);
        }
    }
    for (const Impl::Node& node : impl_->pending) {
        if (!impl_->isStale(node))
            jobs.push_back(node.job);
    }
    std::vector<const void*> blocks;
    {
        // Held only while the inbox is read. The visitor runs unlocked and may therefore call
        // async().
        std::lock_guard<std::mutex> lock(impl_->mutex);
        for (const auto& item : impl_->inbox)
            blocks.push_back(HeldObjects::anchorOfClosure(item.block));
    }
    for (const auto& job : jobs)
        job->visitHeld(visitor);
    for (const void* block : blocks)
        visitor(block, "run loop: async block");
}

void RunLoop::async(std::function<void()> block)
{
    if (!block)
        return;
    // Taken when the block is posted, not when the loop picks it up, so the block keeps its place
    // in line. Two threads may append in the other order; the heap sorts them by this number.
    uint64_t sequence = nextSequence();
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->inbox.push_back({sequence, std::move(block)});
    }
    impl_->wake.notify_all();
    // The condition variable cannot reach a loop that sleeps in poll(), so both ways of waking are
    // used.
    signalWakeFd();
}

void RunLoop::after(double delay, std::function<void()> block, RunLoopMode modes)
{
    NS_ASSERT_MAIN_THREAD("RunLoop::after");
    if (!block)
        return;
    auto job = std::make_shared<runloop_detail::RunLoopBlockJob>(std::move(block));
    // A negative delay counts as 0, and so does NaN, since max() keeps its first argument when the
    // comparison is false.
    schedule(job, now() + std::max(0.0, delay), modes, true);
}

void RunLoop::drainInbox()
{
    std::vector<Impl::InboxItem> items;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Swapped out so that posting threads are held up only for a moment and scheduling happens
        // without the lock.
        items.swap(impl_->inbox);
    }
    if (items.empty())
        return;
    // One time for the whole batch, so the blocks are ordered by sequence alone.
    double t = now();
    for (auto& item : items) {
        auto job = std::make_shared<runloop_detail::RunLoopBlockJob>(std::move(item.block));
        // With the original sequence, a block posted as number 5 fires before a timer numbered 6
        // that is due at the same t.
        schedule(job, t, RunLoopMode::Common, true, {}, item.sequence);
    }
}

void RunLoop::beginBackgroundWork()
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    ++impl_->background;
}

void RunLoop::endBackgroundWork()
{
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // A surplus call leaves the count at 0 instead of wrapping it round to a huge number,
        // which would block waitForBackgroundWork().
        if (impl_->background > 0)
            --impl_->background;
        // A loop that saw the work still running and is about to sleep must
        // not miss its end.
        impl_->wakeRequested = true;
    }
    impl_->backgroundDone.notify_all();
    impl_->wake.notify_all();
    signalWakeFd();
}

// Blocks the main thread until the count is 0. A worker that posts its result before
// endBackgroundWork() has it in the inbox by the time this returns; one that needs the main loop
// to run before it can finish would hang here.
void RunLoop::waitForBackgroundWork()
{
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->backgroundDone.wait(lock, [this] { return impl_->background == 0; });
}

// Null and repeated registrations are ignored. The loop does not own the queue, so the queue must
// be unregistered before it dies.
void RunLoop::registerQueue(NotificationQueue* queue)
{
    if (queue && std::find(impl_->queues.begin(), impl_->queues.end(), queue) == impl_->queues.end())
        impl_->queues.push_back(queue);
}

void RunLoop::unregisterQueue(NotificationQueue* queue)
{
    auto& queues = impl_->queues;
    queues.erase(std::remove(queues.begin(), queues.end(), queue), queues.end());
}

// --- Observers --------------------------------------------------------------

Ref<Object> RunLoop::addObserver(RunLoopActivity activities, std::function<void(RunLoopActivity)> callback, int order,
                                 RunLoopMode modes)
{
    NS_ASSERT_MAIN_THREAD("RunLoop::addObserver");
    auto token = make<runloop_detail::RunLoopObserverToken>();
    // Without a callback the caller still gets a token, but nothing is registered.
    if (!callback)
        return token;
    Impl::ObserverEntry entry{order,
                              impl_->nextObserverSequence++,
                              activities,
                              modes,
                              token.get(),
                              token,
                              std::make_shared<std::function<void(RunLoopActivity)>>(std::move(callback))};
    auto& observers = impl_->observers;
    // upper_bound lands behind entries of equal order, which keeps registration order: a new 0
    // among orders 0, 0, 5 goes to index 2.
    auto at = std::upper_bound(observers.begin(), observers.end(), entry, [](const auto& a, const auto& b) {
        return a.order < b.order;
    });
    observers.insert(at, std::move(entry));
    return token;
}

void RunLoop::removeObserver(const Object* token)
{
    auto& observers = impl_->observers;
    observers.erase(std::remove_if(observers.begin(), observers.end(),
                                   [token](const Impl::ObserverEntry& e) { return e.token == token; }),
                    observers.end());
}

void RunLoop::notifyObservers(RunLoopActivity activity, RunLoopMode mode)
{
    auto& observers = impl_->observers;
    if (observers.empty())
        return;
    // Nothing tells the loop when a token dies, so entries without one are swept out here.
    observers.erase(std::remove_if(observers.begin(), observers.end(),
                                   [](const Impl::ObserverEntry& e) { return e.tokenRef.expired(); }),
                    observers.end());
    // Snapshot: observers may add or remove observers.
    auto calls = impl_->observerCalls.take();
    for (const auto& e : observers) {
        if ((uint8_t(e.activities) & uint8_t(activity)) && modesIntersect(e.modes, mode))
            calls->emplace_back(e.tokenRef, e.callback);
    }
    for (auto& [tokenRef, callback] : *calls) {
        auto token = tokenRef.lock();
        if (!token)
            continue;
        // An observer called earlier in this round may have removed this one. Comparing addresses
        // is sound because the locked token is alive, so its address cannot have been reused.
        bool stillRegistered = std::any_of(observers.begin(), observers.end(),
                                           [&](const Impl::ObserverEntry& e) { return e.token == token.get(); });
        if (stillRegistered)
            (*callback)(activity);
    }
}

// --- Running ----------------------------------------------------------------

bool RunLoop::isRunning() const
{
    return !impl_->modeStack.empty();
}

RunLoopMode RunLoop::currentMode() const
{
    return impl_->modeStack.empty() ? RunLoopMode::Default : impl_->modeStack.back();
}

void RunLoop::stop()
{
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Set under the mutex although it is atomic: otherwise it could change between a sleeper's
        // check and its sleep, and the notification would be lost.
        impl_->stopRequested = true;
    }
    impl_->wake.notify_all();
    signalWakeFd();
}

void RunLoop::wakeUp()
{
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Stays set until a wait consumes it, so a wake-up that arrives while the loop is busy
        // makes its next sleep return at once.
        impl_->wakeRequested = true;
    }
    impl_->wake.notify_all();
    signalWakeFd();
}

void RunLoop::run()
{
    runLoop(RunLoopMode::Default, kForever, RunRule::UntilStopped);
}

void RunLoop::runFor(double seconds, RunLoopMode mode)
{
    // Even 0 seconds gives a pass, because runLoop() compares the clock with the end only after
    // one.
    runLoop(mode, std::max(0.0, seconds), RunRule::ForDuration);
}

bool RunLoop::runUntilIdle(RunLoopMode mode)
{
    return runLoop(mode, kForever, RunRule::UntilIdle);
}

size_t RunLoop::idlePassLimit() const
{
    return impl_->idlePassLimit;
}

void RunLoop::setIdlePassLimit(size_t passes)
{
    // With 0, a run in virtual time would end before its first pass, since passesAtInstant is
    // already 1 there.
    impl_->idlePassLimit = std::max<size_t>(1, passes);
}

// Each round runs one pass and goes straight to the next while something is due. Otherwise it
// ends, moves the virtual clock, or sleeps until the next item or the end. Returns true only when
// an UntilIdle run really became idle, not when it was stopped or gave up.
bool RunLoop::runLoop(RunLoopMode mode, double seconds, RunRule rule)
{
    NS_ASSERT_MAIN_THREAD("RunLoop::run");
    // Held for the whole run, as `virtualClock` points into it and a callback may install another
    // clock.
    auto clock = Clock::currentShared();
    auto* virtualClock = dynamic_cast<VirtualClock*>(clock.get());
    double end = rule == RunRule::ForDuration ? clock->now() + seconds : kForever;
    auto& impl = *impl_;

    impl.modeStack.push_back(mode);
    notifyObservers(RunLoopActivity::Entry, mode);
    bool idle = false;
    // Work that reschedules itself forever never lets the pending one-shot
    // work fall to a new low; work that drains does so every few passes.
    size_t lowestPending = SIZE_MAX;
    size_t passesWithoutProgress = 0;
    // In virtual time, other runs progress only when time moves: work that
    // reschedules itself with no delay would hold the clock at one instant.
    double instant = clock->now();
    size_t passesAtInstant = 0;
    // exchange() consumes the request, so one stop() ends one run and an outer run carries on. A
    // request made beforehand ends the run before any pass, with Entry and Exit still reported.
    while (!impl.stopRequested.exchange(false)) {
        if (virtualClock && rule != RunRule::UntilIdle) {
            if (clock->now() != instant) {
                instant = clock->now();
                passesAtInstant = 0;
            } else if (++passesAtInstant > impl.idlePassLimit) {
                Log::write(LogSeverity::Warning, "RunLoop",
                           "run stopped after " + std::to_string(impl.idlePassLimit) +
                               " passes at one instant: work keeps rescheduling itself without delay");
                break;
            }
        }
        if (rule == RunRule::UntilIdle) {
            size_t pending = keepAliveCount(mode);
            // Falling from 5 to 3 counts as progress; swinging between 3 and 4 afterwards does
            // not, as 3 is not below 3.
            if (pending < lowestPending) {
                lowestPending = pending;
                passesWithoutProgress = 0;
            } else if (++passesWithoutProgress > impl.idlePassLimit) {
                Log::write(LogSeverity::Warning, "RunLoop",
                           "runUntilIdle gave up after " + std::to_string(impl.idlePassLimit) +
                               " passes without progress: work keeps rescheduling itself");
                break;
            }
        }
        runPass(mode, virtualClock != nullptr);
        // Back to the loop condition, which consumes the request and ends the run.
        if (impl.stopRequested)
            continue;
        if (hasDueItems(mode))
            continue;
        bool idleQueued = std::any_of(impl.queues.begin(), impl.queues.end(),
                                      [&](NotificationQueue* q) { return q->hasQueued(PostingStyle::WhenIdle, mode); });
        if (idleQueued)
            continue;
        if (rule == RunRule::UntilIdle && !hasKeepAliveWork(mode)) {
            idle = true;
            break;
        }
        if (virtualClock) {
            std::unique_lock<std::mutex> lock(impl.mutex);
            // Moving the clock before the results arrive would make their time depend on how fast
            // the other threads are.
            if (impl.background > 0)
                continue;  // the next pass waits for it
        }
        double next = nextFireTime(mode);
        // Checked after the pass, so items due exactly at the end have run. For runFor(2) starting
        // at 10 with items at 12 and 12.5, the clock goes to 12, the first fires, and the run ends
        // with the second still scheduled.
        if (clock->now() >= end)
            break;
        double wakeAt = std::min(next, end);
        if (virtualClock) {
            if (wakeAt == kForever)
                break;  // nothing can ever happen in virtual time
            virtualClock->advanceTo(wakeAt);
            continue;
        }
        if (!waitForWakeUpOrFiles(wakeAt, mode))
            waitForWakeUp(wakeAt);
    }
    // Called with the mode still on the stack, so currentMode() answers with the ending run's
    // mode.
    notifyObservers(RunLoopActivity::Exit, mode);
    impl.modeStack.pop_back();
    return idle;
}

void RunLoop::waitForWakeUp(double until)
{
    auto& impl = *impl_;
    std::unique_lock<std::mutex> lock(impl.mutex);
    // Tested before sleeping as well as on each notification, so a request made just before the
    // wait is not missed.
    auto ready = [&] { return !impl.inbox.empty() || impl.wakeRequested || impl.stopRequested; };
    if (until == kForever) {
        impl.wake.wait(lock, ready);
    } else {
        double seconds = until - Clock::current().now();
        if (seconds > 0)
            impl.wake.wait_for(lock, std::chrono::duration<double>(seconds), ready);
    }
    impl.wakeRequested = false;
}

// --- File descriptors ---------------------------------------------------------

Ref<Object> RunLoop::addFileSource(int fd, std::function<void()> onReadable, RunLoopMode modes)
{
    NS_ASSERT_MAIN_THREAD("RunLoop::addFileSource");
    auto token = make<runloop_detail::RunLoopFileSourceToken>();
    if (fd < 0 || !onReadable)
        return token;
    auto& impl = *impl_;
    // Non-blocking, so that reading a counter of 0 after a descriptor woke the loop returns at
    // once instead of hanging it.
    if (impl.wakeFd.load() < 0)
        impl.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    impl.fileSources.push_back(
        {fd, modes, token.get(), token, std::make_shared<std::function<void()>>(std::move(onReadable))});
    return token;
}

void RunLoop::removeFileSource(const Object* token)
{
    std::erase_if(impl_->fileSources, [token](const Impl::FileSource& s) { return s.token == token; });
}

// Called from any thread. A negative wakeFd means there is no eventfd, so no loop is sleeping in
// poll() and the condition variable suffices.
void RunLoop::signalWakeFd()
{
    const int fd = impl_->wakeFd.load();
    if (fd < 0)
        return;
    const uint64_t one = 1;
    // A full counter already wakes the poll.
    [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
}

// Returns false without sleeping when the mode has no source or there is no eventfd; the caller
// then uses waitForWakeUp(). True means the caller should start another pass, whatever ended the
// wait.
bool RunLoop::waitForWakeUpOrFiles(double until, RunLoopMode mode)
{
    auto& impl = *impl_;
    // Done before polling, since the owner of a dead token may have closed the descriptor.
    std::erase_if(impl.fileSources, [](const Impl::FileSource& s) { return s.tokenRef.expired(); });
    std::vector<pollfd> fds;
    for (const auto& source : impl.fileSources) {
        if (modesIntersect(source.modes, mode))
            fds.push_back({source.fd, POLLIN, 0});
    }
    const int wakeFd = impl.wakeFd.load();
    if (fds.empty() || wakeFd < 0)
        return false;
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        // A wake-up before this point is seen here; one after it is in the
        // eventfd, so poll() returns at once.
        if (!impl.inbox.empty() || impl.wakeRequested || impl.stopRequested) {
            impl.wakeRequested = false;
            return true;
        }
    }
    // Added after the emptiness check, so the wake descriptor alone does not count as a source.
    fds.push_back({wakeFd, POLLIN, 0});
    int timeout = -1;
    if (until != kForever) {
        const double seconds = until - Clock::current().now();
        if (seconds <= 0)
            return true;
        // Rounded up to whole milliseconds: 0.0004 s becomes 1 ms, where rounding down would give
        // 0 and make the loop spin. Waking early because of the int limit only costs an extra
        // pass.
        timeout = int(std::min(std::ceil(seconds * 1000), double(std::numeric_limits<int>::max())));
    }
    ::poll(fds.data(), fds.size(), timeout);
    uint64_t count = 0;
    // Reading sets the counter back to 0; otherwise the next poll() would return at once.
    [[maybe_unused]] const ssize_t drained = ::read(wakeFd, &count, sizeof count);
    std::lock_guard<std::mutex> lock(impl.mutex);
    impl.wakeRequested = false;
    return true;
}

// Asks with a zero timeout, so it never sleeps. `fds` and `sources` are filled side by side and
// share their indexes.
void RunLoop::fireReadyFileSources(RunLoopMode mode)
{
    auto& impl = *impl_;
    if (impl.fileSources.empty())
        return;
    std::erase_if(impl.fileSources, [](const Impl::FileSource& s) { return s.tokenRef.expired(); });
    std::vector<pollfd> fds;
    std::vector<std::pair<Weak<Object>, std::shared_ptr<std::function<void()>>>> sources;
    for (const auto& source : impl.fileSources) {
        if (!modesIntersect(source.modes, mode))
            continue;
        fds.push_back({source.fd, POLLIN, 0});
        sources.emplace_back(source.tokenRef, source.callback);
    }
    if (fds.empty() || ::poll(fds.data(), fds.size(), 0) <= 0)
        return;
    for (size_t i = 0; i < fds.size(); ++i) {
        // poll() reports hang-ups and errors without being asked; they fire the callback too, so
        // that its owner learns of them.
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        // A callback may remove a later source.
        auto token = sources[i].first.lock();
        if (!token || std::none_of(impl.fileSources.begin(), impl.fileSources.end(),
                                   [&](const Impl::FileSource& s) { return s.token == token.get(); }))
            continue;
        (*sources[i].second)();
    }
}

// One pass: observers, inbox, file sources, due jobs, queued notifications, observers. The steps
// build on each other: drainInbox() fills `pending`, and the flush after it makes those blocks
// fire in this same pass.
void RunLoop::runPass(RunLoopMode mode, bool virtualTime)
{
    auto& impl = *impl_;
    // Comes before the inbox is drained, so blocks these observers post with async() still run in
    // this pass.
    notifyObservers(RunLoopActivity::BeforePass, mode);
    if (virtualTime)
        waitForBackgroundWork();
    drainInbox();
    // A job the callbacks schedule for now is flushed into this pass, while a block they post with
    // async() waits for the next one.
    fireReadyFileSources(mode);
    {
        auto graveyard = impl.graveyards.take();
        impl.flushPending(*graveyard);
    }

    // Only reads the flag, leaving it for runLoop() to consume. Due items not yet fired stay in
    // their heaps.
    while (!impl.stopRequested) {
        auto graveyard = impl.graveyards.take();
        // Searched afresh for every item, because the job just fired may have cancelled others or
        // run the loop itself.
        size_t best = impl.earliestHeap(mode, *graveyard);
        if (best == 0 || impl.heaps[best].front().time > now())
            break;
        auto& heap = impl.heaps[best];
        std::pop_heap(heap.begin(), heap.end(), Impl::NodeLater());
        auto node = std::move(heap.back());
        heap.pop_back();
        auto& job = *node.job;
        // All bookkeeping is finished before fire(), with the node already out of the heap. The
        // job can then schedule itself again, and a nested run cannot fire it a second time.
        job.scheduled_ = false;
        --impl.live[best];
        if (job.keepsAlive_)
            --impl.keepAlive[best];
        // Kept in a local through fire(), which may reschedule the job and so store a new
        // retained_ in it.
        auto retained = std::move(job.retained_);
        job.fire();
    }

    // Queues may be destroyed by the observers they call: re-check each.
    auto queues = impl.queueCopies.take();
    *queues = impl.queues;
    auto stillQueued = [&](NotificationQueue* q) {
        return std::find(impl.queues.begin(), impl.queues.end(), q) != impl.queues.end();
    };
    for (auto* q : *queues) {
        if (stillQueued(q))
            q->postQueued(PostingStyle::ASAP, mode);
    }
    // Asked again here, as the notifications just posted may have scheduled work that is due now.
    if (!hasDueItems(mode)) {
        *queues = impl.queues;
        for (auto* q : *queues) {
            if (stillQueued(q))
                q->postQueued(PostingStyle::WhenIdle, mode);
        }
    }
    // Reached even when a stop cut the firing short.
    notifyObservers(RunLoopActivity::EndOfPass, mode);
}


double RunLoop::nextFireTime(RunLoopMode mode)
{
    auto& impl = *impl_;
    auto graveyard = impl.graveyards.take();
    // Flushed first, so items scheduled since the last flush are taken into account.
    impl.flushPending(*graveyard);
    size_t best = impl.earliestHeap(mode, *graveyard);
    return best == 0 ? kForever : impl.heaps[best].front().time;
}

size_t RunLoop::scheduledCount(RunLoopMode modes)
{
    size_t n = 0;
    for (size_t mask = 1; mask < impl_->live.size(); ++mask) {
        // A job is counted once, under its exact set: one in Default | ModalPanel sits in slot 3,
        // even when the caller asks for Common.
        if (runLoopMaskRunsIn(mask, modes))
            n += impl_->live[mask];
    }
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Inbox blocks are added whatever the modes, because drainInbox() schedules them in all of
    // them.
    return n + impl_->inbox.size();
}

// When-idle notifications are left out on purpose: runPass() uses this answer to decide whether to
// post them.
bool RunLoop::hasDueItems(RunLoopMode mode)
{
    auto& impl = *impl_;
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        if (!impl.inbox.empty())
            return true;
    }
    if (nextFireTime(mode) <= now())
        return true;
    return std::any_of(impl.queues.begin(), impl.queues.end(),
                       [&](NotificationQueue* q) { return q->hasQueued(PostingStyle::ASAP, mode); });
}

size_t RunLoop::keepAliveCount(RunLoopMode mode)
{
    auto& impl = *impl_;
    size_t n = 0;
    for (size_t mask = 1; mask < impl.keepAlive.size(); ++mask) {
        if (runLoopMaskRunsIn(mask, mode))
            n += impl.keepAlive[mask];
    }
    std::lock_guard<std::mutex> lock(impl.mutex);
    // Background jobs count because their results are still to come: with 2 jobs, 1 inbox block
    // and 1 running worker the answer is 4.
    return n + impl.inbox.size() + impl.background;
}

bool RunLoop::hasKeepAliveWork(RunLoopMode mode)
{
    auto& impl = *impl_;
    if (keepAliveCount(mode) > 0)
        return true;
    return std::any_of(impl.queues.begin(), impl.queues.end(), [&](NotificationQueue* q) {
        return q->hasQueued(PostingStyle::ASAP, mode) || q->hasQueued(PostingStyle::WhenIdle, mode);
    });
}

// --- Testing ----------------------------------------------------------------

void RunLoop::resetForTesting(std::shared_ptr<Clock> clock)
{
    auto& impl = *impl_;
    std::vector<Impl::InboxItem> inbox;
    {
        std::unique_lock<std::mutex> lock(impl.mutex);
        // Waits before taking the inbox, so results posted by the last workers are discarded as
        // well.
        impl.backgroundDone.wait(lock, [&] { return impl.background == 0; });
        // Taken out under the lock but destroyed after it is released: a captured object's
        // destructor may call async(), which locks the same mutex.
        inbox.swap(impl.inbox);
        impl.wakeRequested = false;
        impl.stopRequested = false;
    }
    // Empty the loop first, then let go of the items: their destructors may
    // call back into it (a dying object cancels its performs).
    std::vector<Impl::Node> nodes = std::move(impl.pending);
    impl.pending.clear();
    for (auto& heap : impl.heaps) {
        std::move(heap.begin(), heap.end(), std::back_inserter(nodes));
        heap.clear();
    }
    std::vector<std::pair<std::shared_ptr<runloop_detail::Job>, std::shared_ptr<const void>>> dropped;
    for (auto& node : nodes) {
        // A stale node's job was cancelled or has a newer node of its own, so it must not be
        // reported as dropped here.
        if (impl.isStale(node))
            continue;
        auto& job = *node.job;
        // Later unschedule() calls from dying objects now return at once; otherwise they would
        // lower counters that are set to 0 below and wrap them round.
        job.scheduled_ = false;
        ++job.version_;
        // The job and what it retained are kept together until after the dropped() calls below.
        dropped.emplace_back(node.job, std::move(job.retained_));
    }
    impl.live.fill(0);
    impl.keepAlive.fill(0);
    impl.staleNodes = 0;
    auto queues = impl.queues;
    for (auto* q : queues)
        q->dropQueued();
    // Installed before the jobs are told, so a dropped() that reads the time gets the new clock.
    if (clock)
        Clock::setCurrent(std::move(clock));
    for (auto& [job, retained] : dropped)
        job->dropped();
}

} // namespace ns
