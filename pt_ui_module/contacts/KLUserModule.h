#pragma once
// KLUserModule: the contacts data module, owned by the UI manager (its
// userModule). It keeps the signed-in user's own buddy entry up to date.
//
// It caches contacts by JID (filled from the messenger or from the core's
// contacts it is handed) and tells its listeners which contacts were
// updated (the own entry's refresh among them). A presence change is
// handled on a later pass of the run loop.

#include "frame/PTModuleTrace.h"
#include "ns/Object.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <string>
#include <vector>

class IKeloBuddy;
class KLBuddyAdapter;
class KLCallbackImpl;

class KLUserModule : public ns::Object {
public:
    // The listener type of contact updates.
    static constexpr const char* kBuddyUpdate = "buddyUpdate";
    using BuddiesUpdateListener = std::function<void(const std::vector<std::string>& jids)>;

    KLUserModule();
    ~KLUserModule() override;

    // The UI manager's user module; null without one.
    static KLUserModule* shareInstance();

    // Refreshes the signed-in user's own buddy entry; its listeners hear
    // the own id as updated.
    virtual void didMyBuddyUpdate();
    size_t myBuddyUpdateCount() const { return myBuddyUpdates_; }

    // --- The buddy cache ---------------------------------------------------------------
    // The contact with that id: the cached one, else the messenger's (then
    // cached); null for an empty id or an unknown contact. A contact without
    // a name has its card refreshed.
    ns::Ref<KLBuddyAdapter> getBuddyByJId(const std::string& jid);
    // The cached adapter of a core contact as it is, else a new one made
    // from it and cached; null for a null contact or one without a JID.
    ns::Ref<KLBuddyAdapter> getBuddyByKeloBuddy(IKeloBuddy* buddy);
    // As getBuddyByKeloBuddy, but a cached adapter is refilled from it.
    ns::Ref<KLBuddyAdapter> getCallQueueBuddyByKeloBuddy(IKeloBuddy* buddy);
    size_t cachedBuddyCount() const { return buddies_.size(); }

    // --- What the messenger reports ------------------------------------------------------
    // Schedules the handling of that contact's presence change: the cached
    // adapter takes the messenger's presence and the listeners hear of it.
    // Nothing for an empty JID.
    void didBuddyPresenceUpdate(const std::string& jid);
    // Those contacts changed: cached ones are refilled, listeners told.
    void didBuddiesUpdate(const std::vector<std::string>& jids);
    // The whole list changed: the "buddyUpdateAll" listeners are told.
    void didAllBuddyListUpdate();
    // The messaging link's outcome (0: connected), told only on a change.
    // Least form: a lost link does not yet mark the cached contacts offline.
    void didConnectChange(int32_t) {}
    static constexpr const char* kBuddyUpdateAll = "buddyUpdateAll";
    void addListenAllBuddiesUpdateByTarget(const ns::Object* target, std::function<void()> completion);

    // --- Listeners ----------------------------------------------------------------
    // Ignored for a null target or handler; one handler per target.
    void addListenBuddiesUpdateByTarget(const ns::Object* target, BuddiesUpdateListener completion);
    void removeAllListenByTarget(const ns::Object* target);
    // Those contacts changed: every listener hears their ids.
    void notifyBuddiesUpdate(const std::vector<std::string>& jids);

private:
    void handleBuddyPresenceUpdate(const std::string& jid);
    void refreshCardWhenNameless(KLBuddyAdapter& buddy);

    size_t myBuddyUpdates_ = 0;
    ns::Ref<KLCallbackImpl> listeners_;
    // Hashed by JID: a look-up costs the same whatever the number of contacts.
    std::unordered_map<std::string, ns::Ref<KLBuddyAdapter>> buddies_;
};
