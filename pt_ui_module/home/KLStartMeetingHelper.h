#pragma once
// KLStartMeetingHelper: starts instant and scheduled meetings, owned by the
// UI manager (its startMeetingHelper) and released at teardown without a
// message.
//
// So far it starts nothing; it joins with the meetings feature.

#include "ns/Object.h"

class KLStartMeetingHelper : public ns::Object {
public:
    KLStartMeetingHelper();
    ~KLStartMeetingHelper() override;

    // An instant meeting with or without video, through the UI manager's
    // helper; nothing without one.
    static void startVideoMeeting();
    static void startNoVideoMeeting();

    // The instant-meeting flows; they join with the meetings feature.
    virtual void onStartVideoMeeting() {}
    virtual void onStartNoVideoMeeting() {}
};
