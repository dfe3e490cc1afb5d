#include "ns/NotificationQueue.h"

#include "ns/Log.h"
#include "ns/NotificationCenter.h"
#include "ns/Thread.h"

#include <algorithm>

namespace ns {

namespace {

bool notificationQueueMatches(const Notification& queued, const Notification& probe, unsigned mask)
{
    using namespace NotificationCoalescing;
    if ((mask & (OnName | OnSender)) == 0)
        return false;
    if ((mask & OnName) && queued.name() != probe.name())
        return false;
    if ((mask & OnSender) && queued.object() != probe.object())
        return false;
    return true;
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
    dequeueNotificationsMatching(notification, coalesceMask);
    if (style == PostingStyle::Now) {
        auto& loop = RunLoop::main();
        if (!loop.isRunning() || modesIntersect(modes, loop.currentMode())) {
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
    listFor(style).push_back({notification, modes});
}

void NotificationQueue::dequeueNotificationsMatching(const Notification& notification, unsigned coalesceMask)
{
    auto matches = [&](const Entry& e) { return notificationQueueMatches(e.notification, notification, coalesceMask); };
    // Moved out before they are destroyed: a dying sender may enqueue again.
    std::vector<Entry> removed;
    for (auto* list : {&asap_, &idle_}) {
        auto keep = std::stable_partition(list->begin(), list->end(), [&](const Entry& e) { return !matches(e); });
        std::move(keep, list->end(), std::back_inserter(removed));
        list->erase(keep, list->end());
    }
}

bool NotificationQueue::hasQueued(PostingStyle style, RunLoopMode mode) const
{
    const auto& list = style == PostingStyle::ASAP ? asap_ : idle_;
    return std::any_of(list.begin(), list.end(), [&](const Entry& e) { return modesIntersect(e.modes, mode); });
}

void NotificationQueue::postQueued(PostingStyle style, RunLoopMode mode)
{
    auto& list = listFor(style);
    if (list.empty())
        return;
    std::vector<Entry> due;
    auto waiting = std::stable_partition(list.begin(), list.end(),
                                         [&](const Entry& e) { return !modesIntersect(e.modes, mode); });
    std::move(waiting, list.end(), std::back_inserter(due));
    list.erase(waiting, list.end());
    // The centre may die with the last observer's reference to us.
    auto protectCenter = centerRef_;
    auto protect = ns::protect(this);
    for (const auto& e : due)
        center_->postNotification(e.notification);
}

void NotificationQueue::dropQueued()
{
    auto asap = std::move(asap_);
    auto idle = std::move(idle_);
    asap_.clear();
    idle_.clear();
}

} // namespace ns
