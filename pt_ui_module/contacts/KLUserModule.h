#pragma once
// KLUserModule: the contacts data module, owned by the UI manager (its
// userModule). It keeps the signed-in user's own buddy entry up to date.
//
// So far it counts the refreshes asked for; the buddy cache and its
// listeners join with the contacts feature.

#include "frame/PTModuleTrace.h"
#include "ns/Object.h"

#include <cstddef>

class KLUserModule : public ns::Object {
public:
    KLUserModule() { pttrace::record("new KLUserModule"); }
    ~KLUserModule() override { pttrace::record("delete KLUserModule"); }

    // The UI manager's user module; null without one.
    static KLUserModule* shareInstance();

    // Refreshes the signed-in user's own buddy entry.
    virtual void didMyBuddyUpdate() { ++myBuddyUpdates_; }
    size_t myBuddyUpdateCount() const { return myBuddyUpdates_; }

private:
    size_t myBuddyUpdates_ = 0;
};
