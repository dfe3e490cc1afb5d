/*
 * Turns each posted notification into a later task on the main run loop and, while connected, also
 * sends it to peer processes found by their socket files. Local posts and those from other
 * processes meet in enqueue, which uses the suspension state to choose who hears now and what is
 * held. deliverLater queues the task, and deliver matches it against the registrations. A
 * registration stops counting once it is flagged removed or its owned observer is gone, and alive
 * is the one test for that. The members carry no lock.
 */
#include "ns/DistributedNotificationCenter.h"

#include "ns/FileManager.h"
#include "ns/HeldObjects.h"
#include "ns/LocalConnection.h"
#include "ns/Log.h"
#include "ns/RunLoop.h"

#include <algorithm>
#include <cctype>
#include <unistd.h>

namespace ns {

namespace {

// How many of the notifications this process posted it keeps.
constexpr size_t kSentKept = 256;
constexpr char kDistributedConnectionPrefix[] = "distnote.";
constexpr char kDistributedConnectionSuffix[] = ".sock";
// A peer answers at once from its connection thread; one that does not is
// skipped rather than holding this main thread up.
constexpr double kDistributedSendTimeout = 1;

// The process identifier of a published centre's socket file name; 0 for
// any other file.
pid_t distributedPeerOf(const std::string& file)
{
    // With "distnote.4242.sock" the prefix takes 9 bytes and the suffix 5, so the size must exceed
    // 14. That leaves at least one byte between them, and the subtraction below cannot wrap. Here
    // 18 - 14 = 4 bytes remain, "4242".
    const std::string prefix = kDistributedConnectionPrefix;
    const std::string suffix = kDistributedConnectionSuffix;
    if (file.size() <= prefix.size() + suffix.size() || file.compare(0, prefix.size(), prefix) != 0 ||
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::string digits = file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
    // Nine digits reach at most 999999999, which fits a 32-bit pid_t, so stol neither throws nor
    // gets cut down. Signs and spaces, which stol would accept, are refused here.
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return 0;
    return pid_t(std::stol(digits));
}

// Carries no state: its lifetime is the registration. addObserverForName hands the only strong
// reference to the caller, and once that goes the entry's weak reference expires.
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

// The flag's value is never read. Only its ownership matters: queued deliveries hold weak pointers
// to it, which expire when the centre is destroyed or resetForTesting replaces it.
DistributedNotificationCenter::DistributedNotificationCenter() : lifetime_(std::make_shared<bool>(true)) {}

DistributedNotificationCenter::~DistributedNotificationCenter() = default;

void DistributedNotificationCenter::addObserver(const Object* observer, std::string name,
                                                std::optional<std::string> object, Handler handler,
                                                bool deliverImmediately)
{
    // A null observer or an empty handler registers nothing, and the caller is not told.
    if (!observer || !handler)
        return;
    auto entry = std::make_shared<Entry>();
    entry->sequence = nextSequence_++;
    entry->observer = observer;
    entry->observerRef = weakRef(observer);
    // A weak reference that is expired from the start means the observer's lifetime cannot be
    // tracked. Such an entry counts as alive until removeObserver is called, so its owner must
    // remove it before the observer goes.
    entry->observerOwned = !entry->observerRef.expired();
    entry->name = std::move(name);
    entry->object = std::move(object);
    entry->handler = std::move(handler);
    entry->immediate = deliverImmediately;
    // Entries whose observers died are dropped at each new registration, so the list does not grow
    // with dead ones. Appending afterwards keeps the vector in registration order, which is the
    // order deliver calls in.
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
    // The flag is set before the entry is erased because a deliver in progress walks its own copy
    // of the list. Through the shared entry it sees the flag and skips an observer removed by an
    // earlier handler.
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
        // An observer whose lifetime is not tracked has nothing to lock, so just its handler is
        // reported.
        if (auto observer = e->observerRef.lock())
            visitor(HeldObjects::anchorOf(observer.get()), what);
        visitor(HeldObjects::anchorOfClosure(e->handler), what + " (its handler)");
    }
}

bool DistributedNotificationCenter::alive(const Entry& e) const
{
    // An untracked observer never makes an entry dead by itself; for it the removed flag decides
    // alone.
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
    // A copy is stored because the same notification is still needed for sending and is then moved
    // into the local queue.
    sent_.push_back(notification);
    if (connection_)
        sendToOtherProcesses(notification, deliverImmediately);
    enqueue(std::move(notification), deliverImmediately);
}

// Goes straight to enqueue: what arrives is neither added to the sent list nor sent on, so
// processes do not echo one another's notifications.
void DistributedNotificationCenter::postFromOtherProcess(std::string name, std::optional<std::string> object,
                                                         Dict userInfo, std::optional<PeerCredentials> sender,
                                                         bool deliverImmediately)
{
    enqueue({std::move(name), std::move(object), std::move(userInfo), std::move(sender)}, deliverImmediately);
}

void DistributedNotificationCenter::enqueue(DistributedNotification notification, bool deliverImmediately)
{
    // While suspended, an ordinary post is split in two. Immediate observers hear it at a later
    // loop pass, and a copy waits in held_ for the others. A post marked deliverImmediately skips
    // this and goes to everyone, so it is not held. The choice is made at posting time: deliver
    // itself does not look at suspended_.
    if (suspended_ && !deliverImmediately) {
        deliverLater(notification, Audience::Immediate);
        held_.push_back(std::move(notification));
        return;
    }
    deliverLater(std::move(notification), Audience::All);
}

void DistributedNotificationCenter::deliverLater(DistributedNotification notification, Audience audience)
{
    // The closure holds a raw this, so it checks the weak flag before touching any member. The
    // notification is owned by the closure and outlives the caller's arguments.
    std::weak_ptr<bool> lifetime = lifetime_;
    RunLoop::main().async([this, lifetime, audience, notification = std::move(notification)] {
        if (!lifetime.expired())
            deliver(notification, audience);
    });
}

// --- Other processes ----------------------------------------------------------------------------

std::string DistributedNotificationCenter::connectionName(pid_t pid)
{
    return kDistributedConnectionPrefix + std::to_string(pid);
}

bool DistributedNotificationCenter::connectToOtherProcesses(Error* error, const std::string& folderGiven)
{
    if (connection_)
        return true;
    const std::string folder = folderGiven.empty() ? LocalConnectionServer::runtimeFolder(error) : folderGiven;
    if (folder.empty())
        return false;
    // Only this application run by this user may post here (the server's
    // default peer check); what it posts arrives with its credentials.
    auto server = make<LocalConnectionServer>();
    if (!server->listen(connectionName(::getpid()), error, folder))
        return false;
    // Set only after listen succeeded, so a failed attempt leaves the centre unconnected and can
    // be repeated.
    connection_ = std::move(server);
    connectionFolder_ = folder;
    return true;
}

void DistributedNotificationCenter::disconnectFromOtherProcesses()
{
    if (!connection_)
        return;
    connection_->invalidate();
    connection_.reset();
    connectionFolder_.clear();
}

void DistributedNotificationCenter::sendToOtherProcesses(const DistributedNotification& notification,
                                                         bool deliverImmediately)
{
    // The folder is listed afresh for each post, so processes that came or went since the last one
    // are taken into account. If it cannot be listed, nothing is sent, but the post still reaches
    // this process's observers.
    auto files = FileManager::defaultManager().contentsOfDirectory(connectionFolder_);
    if (!files)
        return;
    const pid_t self = ::getpid();
    for (const std::string& file : *files) {
        const pid_t peer = distributedPeerOf(file);
        // Skips unrelated files and this process's own socket; local observers are served by
        // enqueue, and sending to itself would deliver twice.
        if (peer == 0 || peer == self)
            continue;
        // A process that died left its socket behind: nothing answers there.
        Error error;
        if (!LocalConnection::postNotification(connectionName(peer), notification.name, notification.object,
                                               notification.userInfo, &error, connectionFolder_, deliverImmediately,
                                               kDistributedSendTimeout))
            Log::write(LogSeverity::Debug, "DistributedNotificationCenter",
                       "\"" + notification.name + "\" did not reach process " + std::to_string(peer) + ": " +
                           error.description());
    }
}

void DistributedNotificationCenter::setSuspended(bool suspended)
{
    // Suspension is a switch, not a count: two calls with true are ended by one with false.
    if (suspended_ == suspended)
        return;
    suspended_ = suspended;
    if (suspended_)
        return;
    // The list is emptied before anything is queued, so each held notification is released once.
    // They go out oldest first.
    auto held = std::move(held_);
    held_.clear();
    // Observers that take notifications immediately heard these already.
    for (auto& n : held)
        deliverLater(std::move(n), Audience::Deferred);
}

void DistributedNotificationCenter::deliver(const DistributedNotification& notification, Audience audience)
{
    // Copying the shared pointers keeps each entry valid and the iteration stable while handlers
    // change entries_. An observer registered by a handler first hears the next delivery.
    auto targets = entries_;  // handlers may register or remove observers
    auto protect = ns::protect(this);
    for (const auto& e : targets) {
        if (!e->name.empty() && e->name != notification.name)
            continue;
        if ((audience == Audience::Immediate && !e->immediate) || (audience == Audience::Deferred && e->immediate))
            continue;
        // A registration for object "a" matches neither "b" nor a notification without an object,
        // since an empty optional differs from any string.
        if (e->object && e->object != notification.object)
            continue;
        if (!alive(*e)) {
            // Died unremoved: release what the handler captured now. It is
            // not running: a running handler's observer is kept alive.
            if (!e->removed) {
                e->removed = true;
                // The closure moves into a local that ends with this block, so what it captured is
                // released here although the entry may stay listed until a later addObserver or
                // removeObserver prunes it.
                auto released = std::move(e->handler);
            }
            continue;
        }
        // Holds the observer for the length of the call, in case the handler drops the last other
        // reference to it.
        auto protectObserver = ns::protect(e->observer);
        e->handler(notification);
    }
}

void DistributedNotificationCenter::resetForTesting()
{
    disconnectFromOtherProcesses();
    // The handlers are kept in a local until the function returns, so what their destruction sets
    // off finds the centre already emptied.
    auto entries = std::move(entries_);
    entries_.clear();
    held_.clear();
    sent_.clear();
    suspended_ = false;
    lifetime_ = std::make_shared<bool>(true);  // deliveries already queued are dropped
}

} // namespace ns
