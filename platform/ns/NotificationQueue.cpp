/*
 * Holds notifications until the run loop asks for them, and removes queued ones that a new one
 * replaces. Enqueuing first removes the matches, then either posts at once or appends an entry to
 * the list for its style; postQueued later moves the due entries out and hands them to the center.
 * Two lookup maps and a table of mode counts mirror the lists, so entries go in through index()
 * and leave through take(), or all together in dropQueued().
 */
#include "ns/NotificationQueue.h"

#include "ns/Log.h"
#include "ns/NotificationCenter.h"
#include "ns/Thread.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace ns {

namespace {

// Row in modeCounts_. Now never gets this far, since enqueueNotification returns before it indexes
// anything.
size_t queueStyleIndex(PostingStyle style)
{
    return style == PostingStyle::ASAP ? 0 : 1;
}

size_t queueModeMask(RunLoopMode modes)
{
    return size_t(uint8_t(modes) & 7);
}

} // namespace

NotificationQueue& NotificationQueue::defaultQueue()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static Ref<NotificationQueue>& queue = *new Ref<NotificationQueue>(make<NotificationQueue>());
    return *queue;
}

NotificationQueue::NotificationQueue() : NotificationQueue(NotificationCenter::defaultCenter()) {}

NotificationQueue::NotificationQueue(NotificationCenter& center) : center_(&center), centerRef_(refOf(&center))
{
    RunLoop::main().registerQueue(this);
}

NotificationQueue::~NotificationQueue()
{
    // The run loop was given a bare pointer to this queue, so it has to be withdrawn before the
    // object goes.
    RunLoop::main().unregisterQueue(this);
}

void NotificationQueue::enqueueNotification(const Notification& notification, PostingStyle style)
{
    enqueueNotification(notification, style, NotificationCoalescing::OnName | NotificationCoalescing::OnSender);
}

void NotificationQueue::enqueueNotification(const Notification& notification, PostingStyle style,
                                            unsigned coalesceMask, RunLoopMode modes)
{
    if (this == &defaultQueue())
        NS_ASSERT_MAIN_THREAD("NotificationQueue::enqueue");
    // Matches are removed before the style is looked at, so a Now post also replaces queued ones.
    // With a mask of 0 nothing is removed and duplicates pile up.
    dequeueNotificationsMatching(notification, coalesceMask);
    if (style == PostingStyle::Now) {
        auto& loop = RunLoop::main();
        if (!loop.isRunning() || modesIntersect(modes, loop.currentMode())) {
            // An observer may release the last reference to this queue or its center while the
            // post is still running.
            auto protect = ns::protect(this);
            auto protectCenter = centerRef_;
            center_->postNotification(notification);
            return;
        }
        Log::write(LogSeverity::Warning, "NotificationQueue",
                   "dropped \"" + notification.name() + "\" posted now: the loop runs in " +
                       runLoopModeName(loop.currentMode()) + ", not in one of its modes");
        return;
    }
    auto& list = listFor(style);
    list.push_back({notification, modes, style, {}});
    // The entry keeps its own list position, so take() can unlink it without a search.
    list.back().self = std::prev(list.end());
    index(&list.back());
}

// Files the entry under its name, its name and sender together, and its sender alone, one set for
// each way of coalescing. The sets hold bare pointers, so the entry must already sit in its list
// node.
void NotificationQueue::index(Entry* entry)
{
    auto& named = byName_[entry->notification.name()];
    named.all.insert(entry);
    named.bySender[entry->notification.object()].insert(entry);
    bySender_[entry->notification.object()].insert(entry);
    ++modeCounts_[queueStyleIndex(entry->style)][queueModeMask(entry->modes)];
}

// Exact reverse of index(); name, sender, style and modes must not change in between. Emptied sets
// are erased, so a key that is found has at least one entry.
void NotificationQueue::unindex(Entry* entry)
{
    const Object* sender = entry->notification.object();
    if (auto named = byName_.find(entry->notification.name()); named != byName_.end()) {
        named->second.all.erase(entry);
        if (auto it = named->second.bySender.find(sender); it != named->second.bySender.end()) {
            it->second.erase(entry);
            if (it->second.empty())
                named->second.bySender.erase(it);
        }
        if (named->second.all.empty())
            byName_.erase(named);
    }
    if (auto it = bySender_.find(sender); it != bySender_.end()) {
        it->second.erase(entry);
        if (it->second.empty())
            bySender_.erase(it);
    }
    --modeCounts_[queueStyleIndex(entry->style)][queueModeMask(entry->modes)];
}

void NotificationQueue::take(Entry* entry, List& out)
{
    unindex(entry);
    // Splicing relinks the node without copying it, so the pointer and the stored position stay
    // valid in the new list.
    out.splice(out.end(), listFor(entry->style), entry->self);
}

void NotificationQueue::dequeueNotificationsMatching(const Notification& notification, unsigned coalesceMask)
{
    using namespace NotificationCoalescing;
    const EntrySet* matches = nullptr;
    const bool onName = coalesceMask & OnName;
    const bool onSender = coalesceMask & OnSender;
    if (onName) {
        auto named = byName_.find(notification.name());
        if (named == byName_.end())
            return;
        if (!onSender) {
            matches = &named->second.all;
        } else {
            auto it = named->second.bySender.find(notification.object());
            if (it == named->second.bySender.end())
                return;
            matches = &it->second;
        }
    } else if (onSender) {
        auto it = bySender_.find(notification.object());
        if (it == bySender_.end())
            return;
        matches = &it->second;
    } else {
        return;
    }
    // Moved out before they are destroyed: a dying sender may enqueue again.
    List removed;
    // Copied because take() erases from the very set that matches points to, and destroys that set
    // once it is empty.
    const std::vector<Entry*> found(matches->begin(), matches->end());
    for (Entry* e : found)
        take(e, removed);
}

// Looks only at the counts, one slot per mode mask, so the cost does not grow with the queue. An
// entry whose modes are 3 is counted in slot 3.
bool NotificationQueue::hasQueued(PostingStyle style, RunLoopMode mode) const
{
    const auto& counts = modeCounts_[queueStyleIndex(style)];
    for (size_t mask = 0; mask < counts.size(); ++mask)
        if (counts[mask] && modesIntersect(RunLoopMode(mask), mode))
            return true;
    return false;
}

void NotificationQueue::postQueued(PostingStyle style, RunLoopMode mode)
{
    auto& list = listFor(style);
    if (list.empty())
        return;
    // Due entries leave the queue before any is posted, so what an observer enqueues meanwhile
    // waits for a later call, and coalescing no longer reaches the ones being posted.
    List due;
    for (auto it = list.begin(); it != list.end();) {
        // Step on first: take() moves this node to the other list, and an iterator left on it
        // would follow it there.
        Entry* e = &*it++;
        if (modesIntersect(e->modes, mode))
            take(e, due);
    }
    // The centre may die with the last observer's reference to us.
    auto protectCenter = centerRef_;
    auto protect = ns::protect(this);
    for (const auto& e : due)
        center_->postNotification(e.notification);
}

void NotificationQueue::dropQueued()
{
    // The entries live on in these locals until return, so a sender that dies with them finds the
    // lists, maps and counts already reset.
    auto asap = std::move(asap_);
    auto idle = std::move(idle_);
    asap_.clear();
    idle_.clear();
    byName_.clear();
    bySender_.clear();
    modeCounts_ = {};
}

} // namespace ns
