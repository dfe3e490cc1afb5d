#pragma once
// KLUserModule: the contacts data module, owned by the UI manager (its
// userModule). It keeps the signed-in user's own buddy entry up to date.
//
// It looks contacts up by id through its cache, else the messenger, and
// tells its listeners which contacts were updated (the own entry's refresh
// among them).

#include "frame/PTModuleTrace.h"
#include "ns/Object.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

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

    // The contact with that id; null for an empty id or an unknown contact.
    ns::Ref<KLBuddyAdapter> getBuddyByJId(const std::string& jid);

    // --- Listeners ----------------------------------------------------------------
    // Ignored for a null target or handler; one handler per target.
    void addListenBuddiesUpdateByTarget(const ns::Object* target, BuddiesUpdateListener completion);
    void removeAllListenByTarget(const ns::Object* target);
    // Those contacts changed: every listener hears their ids.
    void notifyBuddiesUpdate(const std::vector<std::string>& jids);

private:
    size_t myBuddyUpdates_ = 0;
    ns::Ref<KLCallbackImpl> listeners_;
    std::map<std::string, ns::Ref<KLBuddyAdapter>> buddies_;
};
