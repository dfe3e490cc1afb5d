#include "ns/DistributedNotificationCenter.h"

#include "ns/HeldObjects.h"
#include "ns/RunLoop.h"

#include <algorithm>

namespace ns {

namespace {

// How many of the notifications this process posted it keeps.
constexpr size_t kSentKept = 256;

class DistributedObserverToken : public Object {
public:
    std::string className() const override { return "__NSObserver"; }
};

} // namespace

DistributedNotificationCenter& DistributedNotificationCenter::defaultCenter()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static Ref<DistributedNotificationCenter>& center = *new Ref<DistributedNotificationCenter>(make<DistributedNotificationCenter>());
    return *center;
}

DistributedNotificationCenter::DistributedNotificationCenter() : lifetime_(std::make_shared<bool>(true)) {}

DistributedNotificationCenter::~DistributedNotificationCenter() = default;

void DistributedNotificationCenter::addObserver(const Object* observer, std::string name,
                                                std::optional<std::string> object, Handler handler)
{
    if (!observer || !handler)
        return;
    auto entry = std::make_shared<Entry>();
    entry->sequence = nextSequence_++;
    entry->observer = observer;
    entry->observerRef = weakRef(observer);
    entry->observerOwned = !entry->observerRef.expired();
    entry->name = std::move(name);
    entry->object = std::move(object);
    entry->handler = std::move(handler);
    std::erase_if(entries_, [this](const std::shared_ptr<Entry>& e) { return !alive(*e); });
    entries_.push_back(std::move(entry));
}

Ref<Object> DistributedNotificationCenter::addObserverForName(std::string name, std::optional<std::string> object,
                                                              Handler handler)
{
    auto token = make<DistributedObserverToken>();
    addObserver(token.get(), std::move(name), std::move(object), std::move(handler));
    return token;
}

void DistributedNotificationCenter::removeObserver(const Object* observer)
{
    removeObserver(observer, {});
}

void DistributedNotificationCenter::removeObserver(const Object* observer, std::string_view name)
{
    for (auto& e : entries_) {
        if (e->observer == observer && (name.empty() || e->name == name))
            e->removed = true;
    }
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->removed; });
}

size_t DistributedNotificationCenter::observerCount() const
{
    return size_t(std::count_if(entries_.begin(), entries_.end(), [this](const auto& e) { return alive(*e); }));
}

void DistributedNotificationCenter::visitHeld(
    const std::function<void(const void*, const std::string&)>& visitor) const
{
    for (const auto& e : entries_) {
        if (!alive(*e))
            continue;
        const std::string what = "distributed notification centre: observer of \"" + e->name + "\"";
        if (auto observer = e->observerRef.lock())
            visitor(HeldObjects::anchorOf(observer.get()), what);
        visitor(HeldObjects::anchorOfClosure(e->handler), what + " (its handler)");
    }
}

bool DistributedNotificationCenter::alive(const Entry& e) const
{
    return !e.removed && !(e.observerOwned && e.observerRef.expired());
}

void DistributedNotificationCenter::postNotificationName(std::string name, std::optional<std::string> object,
                                                         Dict userInfo, bool deliverImmediately)
{
    DistributedNotification notification{std::move(name), std::move(object), std::move(userInfo)};
    // Only the latest are kept: a process that runs for days would
    // otherwise hold everything it ever broadcast.
    if (sent_.size() >= kSentKept)
        sent_.erase(sent_.begin());
    sent_.push_back(notification);
    enqueue(std::move(notification), deliverImmediately);
}

void DistributedNotificationCenter::postFromOtherProcess(std::string name, std::optional<std::string> object,
                                                         Dict userInfo, std::optional<PeerCredentials> sender)
{
    enqueue({std::move(name), std::move(object), std::move(userInfo), std::move(sender)}, false);
}

void DistributedNotificationCenter::enqueue(DistributedNotification notification, bool deliverImmediately)
{
    if (suspended_ && !deliverImmediately) {
        held_.push_back(std::move(notification));
        return;
    }
    std::weak_ptr<bool> lifetime = lifetime_;
    RunLoop::main().async([this, lifetime, notification = std::move(notification)] {
        if (!lifetime.expired())
            deliver(notification);
    });
}

void DistributedNotificationCenter::setSuspended(bool suspended)
{
    if (suspended_ == suspended)
        return;
    suspended_ = suspended;
    if (suspended_)
        return;
    auto held = std::move(held_);
    held_.clear();
    for (auto& n : held)
        enqueue(std::move(n), false);
}

void DistributedNotificationCenter::deliver(const DistributedNotification& notification)
{
    auto targets = entries_;  // handlers may register or remove observers
    auto protect = ns::protect(this);
    for (const auto& e : targets) {
        if (!e->name.empty() && e->name != notification.name)
            continue;
        if (e->object && e->object != notification.object)
            continue;
        if (!alive(*e)) {
            // Died unremoved: release what the handler captured now. It is
            // not running: a running handler's observer is kept alive.
            if (!e->removed) {
                e->removed = true;
                auto released = std::move(e->handler);
            }
            continue;
        }
        auto protectObserver = ns::protect(e->observer);
        e->handler(notification);
    }
}

void DistributedNotificationCenter::resetForTesting()
{
    auto entries = std::move(entries_);
    entries_.clear();
    held_.clear();
    sent_.clear();
    suspended_ = false;
    lifetime_ = std::make_shared<bool>(true);  // deliveries already queued are dropped
}

} // namespace ns
