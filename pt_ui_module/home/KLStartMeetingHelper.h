#pragma once
// KLStartMeetingHelper: starts instant and scheduled meetings, owned by the
// UI manager (its startMeetingHelper) and released at teardown without a
// message.
//
// So far it starts nothing; it joins with the meetings feature.

#include "ns/Object.h"

#include <string>

class KLBuddyAdapter;

inline constexpr char kKLUserDefaultMeetingStartWithVideo[] = "kKLUserDefaultMeetingStartWithVideo";

class KLStartMeetingHelper : public ns::Object {
public:
    KLStartMeetingHelper();
    ~KLStartMeetingHelper() override;

    // An instant meeting with or without video, through the UI manager's
    // helper; nothing without one.
    static void startVideoMeeting();
    static void startNoVideoMeeting();
    // Whether instant meetings start with video: the user default, YES
    // when it was never set.
    static bool defaultMeetStartWithVideo();

    // The instant-meeting flows; they join with the meetings feature.
    virtual void onStartVideoMeeting() {}
    virtual void onStartNoVideoMeeting() {}

    // An instant video meeting with a contact (a room device is called in).
    static void startVideoMeetingWithBuddy(KLBuddyAdapter* buddy);
    virtual void onStartVideoMeetingWithBuddy(KLBuddyAdapter* buddy);
    const std::string& lastBuddyMeetingJid() const { return lastBuddyMeetingJid_; }

private:
    std::string lastBuddyMeetingJid_;
};
