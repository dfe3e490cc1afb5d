#pragma once
// KLUserModule: the contacts data module, owned by the UI manager (its
// userModule). It keeps the signed-in user's own buddy entry up to date.
//
// It looks contacts up by id through its cache, else the messenger; the
// listeners join with the contacts feature.

#include "frame/PTModuleTrace.h"
#include "ns/Object.h"

#include <cstddef>
#include <map>
#include <string>

class KLBuddyAdapter;

class KLUserModule : public ns::Object {
public:
    KLUserModule() { pttrace::record("new KLUserModule"); }
    ~KLUserModule() override { pttrace::record("delete KLUserModule"); }

    // The UI manager's user module; null without one.
    static KLUserModule* shareInstance();

    // Refreshes the signed-in user's own buddy entry.
    virtual void didMyBuddyUpdate() { ++myBuddyUpdates_; }
    size_t myBuddyUpdateCount() const { return myBuddyUpdates_; }

    // The contact with that id; null for an empty id or an unknown contact.
    ns::Ref<KLBuddyAdapter> getBuddyByJId(const std::string& jid);

private:
    size_t myBuddyUpdates_ = 0;
    std::map<std::string, ns::Ref<KLBuddyAdapter>> buddies_;
};
