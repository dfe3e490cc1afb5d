#pragma once
// PollsWindowMgr: the process-wide owner of the poll launch and result
// windows. So far it has the operation the meeting's teardown calls; the
// poll windows come with polls, so there is nothing to close yet.

#include "ns/Object.h"

#include <cstdint>

class PollsWindowMgr : public ns::Object {
public:
    static PollsWindowMgr* sharedInstance();
    // Puts a manager of the test's in place of the shared one (null: the
    // shared one again).
    static void setSharedInstanceForTesting(ns::Ref<PollsWindowMgr> mgr);

    // Closes the poll launch window and the poll result window.
    void closeAllPollWindow() {}
    // The poll windows follow the host and co-hosts.
    virtual void onHostChanged(uint32_t) {}
    virtual void onCoHostChanged(uint32_t) {}
    // The number of view-only attendees (who may vote) changed.
    virtual void voteUserCountChanged() {}
};
