#pragma once
// KLMeetingListHelper: the meeting lists' clock and calendar watcher, one per
// process (sharedHelper). The UI manager starts it at sign-in (validate)
// and stops it at sign-out (invalidate); both are safe to repeat.
//
// So far it keeps whether it runs; the list controller, the personal meeting
// item and the watchers join with the meetings feature.

#include "ns/Object.h"

class KLMeetingListHelper : public ns::Object {
public:
    static KLMeetingListHelper* sharedHelper();
    static void resetForTesting();

    KLMeetingListHelper();
    ~KLMeetingListHelper() override;

    void validate();
    void invalidate();
    bool isValid() const { return valid_; }

private:
    bool valid_ = false;
};
