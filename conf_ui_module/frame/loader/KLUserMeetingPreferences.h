#pragma once
// KLUserMeetingPreferences: the user's choices for one meeting, created by the
// registry: so far the last full-screen choice for the meeting window, written
// by every control that toggles it and read when the window's modes are
// restored. Kept in memory only and dropped with the meeting.

#include "ns/Object.h"

class KLUserMeetingPreferences : public ns::Object {
public:
    bool meetingMainWindowFullscreenStatusByUser() const { return fullscreenByUser_; }
    void setMeetingMainWindowFullscreenStatusByUser(bool fullScreen) { fullscreenByUser_ = fullScreen; }
    // Nothing to release.
    void cleanup() {}

private:
    bool fullscreenByUser_ = false;
};
