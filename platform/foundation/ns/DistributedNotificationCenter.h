#pragma once
// The distributed notification centre, in process: notifications that on the
// platform travel between processes. Their object is a string (or nothing),
// and delivery is never synchronous: observers of this process are called
// on the main loop, in every mode, at a later pass, in registration order.
//
// Observers are held weakly, as in NotificationCenter. A registration with
// no object matches any object. postFromOtherProcess() lets tests and the
// host play another process; what this process posts is also kept in
// sentNotifications() so tests can see what it broadcast. While delivery is
// suspended, notifications are held and delivered in order on resumption,
// except those posted to be delivered immediately and those for observers
// registered to hear them immediately.
//
// Once connected to other processes (connectToOtherProcesses), the centre
// publishes this process as a local connection "distnote.<pid>" in the
// user's private runtime folder and sends what it posts to every other
// process published there. What arrives that way carries the sender's
// credentials, as the kernel reports them, so an observer can tell this
// application run by this user from anyone else.

#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/PeerCredentials.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

class LocalConnectionServer;

struct DistributedNotification {
    std::string name;
    std::optional<std::string> object;
    Dict userInfo;
    // The process it came from, when it came over a local connection (or a
    // test says so); none for this process's own.
    std::optional<PeerCredentials> sender = {};
};

class DistributedNotificationCenter : public Object {
public:
    using Handler = std::function<void(const DistributedNotification&)>;

    static DistributedNotificationCenter& defaultCenter();

    DistributedNotificationCenter();
    ~DistributedNotificationCenter() override;

    // --- Observers ---------------------------------------------------------

    // Registers handler for notifications named name (any when empty) with
    // that object (any when none), while observer lives or until removed.
    // With deliverImmediately it hears them also while delivery is
    // suspended, at once rather than on resumption.
    void addObserver(const Object* observer, std::string name, std::optional<std::string> object, Handler handler,
                     bool deliverImmediately = false);
    // Block-style registration; it lasts while the returned token lives.
    [[nodiscard]] Ref<Object> addObserverForName(std::string name, std::optional<std::string> object, Handler handler);
    void removeObserver(const Object* observer);
    // Removes the observer's registrations for that name (any when empty).
    void removeObserver(const Object* observer, std::string_view name);
    size_t observerCount() const;

    // --- Posting -----------------------------------------------------------

    // Broadcasts a notification from this process; it also reaches this
    // process's observers, later, and, when connected, the other processes.
    void postNotificationName(std::string name, std::optional<std::string> object = {}, Dict userInfo = {},
                              bool deliverImmediately = false);
    // A notification arriving from another process.
    void postFromOtherProcess(std::string name, std::optional<std::string> object = {}, Dict userInfo = {},
                              std::optional<PeerCredentials> sender = {}, bool deliverImmediately = false);

    // --- Other processes ---------------------------------------------------

    // The local connection name of a process's centre.
    static std::string connectionName(pid_t pid);
    // Publishes this process's centre in folder (empty: the user's runtime
    // folder) and from then on sends what this process posts to the others
    // published there. False with the reason; true when already connected.
    bool connectToOtherProcesses(Error* error = nullptr, const std::string& folder = {});
    void disconnectFromOtherProcesses();
    bool isConnectedToOtherProcesses() const { return connection_ != nullptr; }

    void setSuspended(bool suspended);
    bool suspended() const { return suspended_; }

    // The latest 256 notifications this process posted, oldest first.
    const std::vector<DistributedNotification>& sentNotifications() const { return sent_; }

    // Each live observer and handler, for ns::HeldObjects.
    void visitHeld(const std::function<void(const void*, const std::string&)>& visitor) const;

    // Forgets observers, held notifications and the sent list.
    void resetForTesting();

private:
    struct Entry {
        uint64_t sequence;
        const Object* observer;
        Weak<const Object> observerRef;
        bool observerOwned;
        std::string name;
        std::optional<std::string> object;
        Handler handler;
        bool immediate = false;
        bool removed = false;
    };
    // Who hears one delivery: everyone, only observers that take
    // notifications while suspended, or only the others (on resumption).
    enum class Audience { All, Immediate, Deferred };

    bool alive(const Entry& e) const;
    void enqueue(DistributedNotification notification, bool deliverImmediately);
    void deliverLater(DistributedNotification notification, Audience audience);
    void deliver(const DistributedNotification& notification, Audience audience);
    void sendToOtherProcesses(const DistributedNotification& notification, bool deliverImmediately);

    uint64_t nextSequence_ = 0;
    std::vector<std::shared_ptr<Entry>> entries_;
    std::vector<DistributedNotification> held_;
    std::vector<DistributedNotification> sent_;
    bool suspended_ = false;
    Ref<LocalConnectionServer> connection_;  // while connected
    std::string connectionFolder_;
    // Async deliveries check it, so a centre that died in between is skipped.
    std::shared_ptr<bool> lifetime_;
};

} // namespace ns
