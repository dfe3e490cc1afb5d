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
// except those posted to be delivered immediately.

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
    void addObserver(const Object* observer, std::string name, std::optional<std::string> object, Handler handler);
    // Block-style registration; it lasts while the returned token lives.
    [[nodiscard]] Ref<Object> addObserverForName(std::string name, std::optional<std::string> object, Handler handler);
    void removeObserver(const Object* observer);
    // Removes the observer's registrations for that name (any when empty).
    void removeObserver(const Object* observer, std::string_view name);
    size_t observerCount() const;

    // --- Posting -----------------------------------------------------------

    // Broadcasts a notification from this process; it also reaches this
    // process's observers, later.
    void postNotificationName(std::string name, std::optional<std::string> object = {}, Dict userInfo = {},
                              bool deliverImmediately = false);
    // A notification arriving from another process.
    void postFromOtherProcess(std::string name, std::optional<std::string> object = {}, Dict userInfo = {},
                              std::optional<PeerCredentials> sender = {});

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
        bool removed = false;
    };

    bool alive(const Entry& e) const;
    void enqueue(DistributedNotification notification, bool deliverImmediately);
    void deliver(const DistributedNotification& notification);

    uint64_t nextSequence_ = 0;
    std::vector<std::shared_ptr<Entry>> entries_;
    std::vector<DistributedNotification> held_;
    std::vector<DistributedNotification> sent_;
    bool suspended_ = false;
    // Async deliveries check it, so a centre that died in between is skipped.
    std::shared_ptr<bool> lifetime_;
};

} // namespace ns
