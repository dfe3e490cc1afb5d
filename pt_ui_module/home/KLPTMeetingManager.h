#pragma once
// KLPTMeetingManager: the meeting manager, owned by the UI manager (its
// meetManager). When a direct share is asked for while a meeting runs, it
// asks the user to confirm the share.
//
// So far it counts those checks; the confirmation window and the meeting
// listeners join with the meetings feature.

#include "frame/PTModuleTrace.h"
#include "ns/Object.h"

#include <cstddef>

class KLPTMeetingManager : public ns::Object {
public:
    KLPTMeetingManager() { pttrace::record("new KLPTMeetingManager"); }

    // The UI manager's meeting manager; null without one.
    static KLPTMeetingManager* shareInstance();

    // Nothing to release: its listeners go with it. The UI manager's
    // teardown sends it all the same.
    void cleanUp() { pttrace::record("KLPTMeetingManager.cleanUp"); }

    virtual void checkMeetingWhenNeedDirectShare() { ++directShareChecks_; }
    size_t directShareCheckCount() const { return directShareChecks_; }

private:
    size_t directShareChecks_ = 0;
};
