#pragma once
// KLPTMeetingManager: the meeting manager, owned by the UI manager (its
// meetManager). When a direct share is asked for while a meeting runs, it
// asks the user to confirm the share.
//
// So far it counts those checks; the confirmation window and the meeting
// listeners join with the meetings feature.

#include "frame/PTModuleTrace.h"
#include "ns/Object.h"

#include "ns/Value.h"

namespace ns {
class Notification;
}

#include <cstddef>
#include <cstdint>
#include <string>

class KLPTMeetingManager : public ns::Object {
public:
    KLPTMeetingManager() { pttrace::record("new KLPTMeetingManager"); }

    // The UI manager's meeting manager; null without one.
    static KLPTMeetingManager* shareInstance();

    // Nothing to release: its listeners go with it. The UI manager's
    // teardown sends it all the same.
    void cleanUp() { pttrace::record("KLPTMeetingManager.cleanUp"); }

    virtual void checkMeetingWhenNeedDirectShare() { ++directShareChecks_; }

    // A pop-up tip of the meeting side as a HUD notice: a sender's avatar
    // when the tip names one, else the icon of the tip type (0 information,
    // 1 success, 2 warning, any other error).
    virtual void showHUDWindowWithFriendId(const std::string& friendId, const std::string& title,
                                           const std::string& desc, int32_t messageType);
    // The meeting window asked for the invite window: the invite window
    // takes the meeting id and the level of the asking window, and shows.
    void inviteBuddyFromConferenceNotifaction(const ns::Notification& notification);
    // Hooks of the meetings feature.
    virtual void webJoin(const ns::Value&) {}
    virtual void didLeaveMeeting() {}
    size_t directShareCheckCount() const { return directShareChecks_; }
    // Starts the quit sequence of the application.
    // Least form: counts the requests; the sequence (the core's log-out,
    // the host's terminate request) comes with the meeting state manager.
    virtual void startQuittingPT()
    {
        pttrace::record("KLPTMeetingManager.startQuittingPT");
        ++quitRequests_;
    }
    size_t quitRequestCount() const { return quitRequests_; }

private:
    size_t directShareChecks_ = 0;
    size_t quitRequests_ = 0;
};
