#pragma once
// KXMeetingListHelper: the loader's meeting-list controller owner (its
// meetingListController), made by the loader and kept until its teardown;
// cleanup releases the controller.
//
// So far it holds no controller; the meeting lists join with the meetings
// feature.

#include "ns/Object.h"

class KXMeetingListHelper : public ns::Object {
public:
    KXMeetingListHelper();
    ~KXMeetingListHelper() override;

    virtual void cleanup();
};
