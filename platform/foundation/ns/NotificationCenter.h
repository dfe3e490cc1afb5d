#pragma once
// A notification centre: observers register for a name and/or a sender and
// are called synchronously, in registration order, when a matching
// notification is posted.
//
// Observers and senders are held weakly: an observer that has died is
// skipped and forgotten, its handler released when a post sees the death,
// and a registration for a sender that has died matches nothing more. An
// observer removed while a notification is being delivered is not called for
// it; one added during delivery is called from the next post on. An empty name or a null sender in a registration matches
// any name or any sender.
//
// defaultCenter() is the process's centre; further centres (distributed,
// workspace) are separate instances.

#include "ns/Notification.h"
#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ns {

class NotificationCenter : public Object {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // Registers handler for notifications named name (any name when empty)
    // posted by sender (any sender when null). The registration lasts while
    // observer lives, or until it is removed.
    void addObserver(const Object* observer, std::string name, const Object* sender, Handler handler);
    // Block-style registration: the returned token is the observer; the
    // registration lasts until removeObserver(token) (or the token dies).
    [[nodiscard]] Ref<Object> addObserverForName(std::string name, const Object* sender, Handler handler);

    // Removes every registration of the observer.
    void removeObserver(const Object* observer);
    // Removes the observer's registrations for that name (any when empty)
    // and sender (any when null).
    void removeObserver(const Object* observer, std::string_view name, const Object* sender = nullptr);

    void postNotification(const Notification& notification);
    void postNotificationName(std::string name, const Object* sender = nullptr, Dict userInfo = {});

    // Number of live registrations (for tests and diagnostics).
    size_t observerCount() const;
    // Each live observer and handler, for ns::HeldObjects.
    void visitHeld(const std::function<void(const void*, const std::string&)>& visitor,
                   const std::string& holder) const;

private:
    // A registration. It sits in the list of its (name, sender) pair, in
    // registration order, and is owned by its observer's record.
    struct Entry {
        uint64_t sequence;
        const Object* observer;
        Weak<const Object> observerRef;
        bool observerOwned;  // false when the observer was not owned by a Ref
        std::string name;
        const Object* sender;
        Weak<const Object> senderRef;
        bool senderOwned;
        Handler handler;
        bool removed = false;
        Entry* prev = nullptr;
        Entry* next = nullptr;
    };
    using EntryPtr = std::unique_ptr<Entry>;
    // Registrations of one (name, sender) pair, oldest first.
    struct Bucket {
        Entry* head = nullptr;
        Entry* tail = nullptr;
    };
    // Registrations of one name (the empty name: any name), by sender.
    struct NameIndex {
        Bucket anySender;
        std::unordered_map<const Object*, Bucket> bySender;
    };

    bool alive(const Entry& e) const;
    Bucket& bucketFor(const Entry& e);
    void link(Entry* e);
    void unlink(Entry* e);
    // Takes the entries out of every index; the caller destroys what is
    // returned once the centre is consistent (a handler's captures may call
    // back into it).
    std::vector<EntryPtr> detach(const Object* observer, const std::vector<Entry*>& entries);
    void retire(std::vector<EntryPtr> entries);
    // Drops registrations whose observer or sender died unseen, once the
    // kept ones have doubled since the last sweep: linear overall.
    void sweepIfWorthIt();

    uint64_t nextSequence_ = 0;
    size_t entryCount_ = 0;  // registrations kept, live or not
    size_t sweepAt_ = 64;
    int deliveryDepth_ = 0;  // posts in progress
    // Detached during a post: a snapshot may still point at them, and a
    // running handler must not be destroyed; freed once the post ends.
    std::vector<EntryPtr> retired_;
    std::unordered_map<std::string, NameIndex> byName_;
    std::unordered_map<const Object*, std::vector<EntryPtr>> byObserver_;
};

} // namespace ns
