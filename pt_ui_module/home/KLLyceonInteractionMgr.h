#pragma once
// KLLyceonInteractionMgr: reports the meeting's state to the partner
// application of the partner editions. One shared instance, made on first
// use.
//
// So far it keeps the last report of each kind; the partner application's
// addresses join with the partner editions.

#include "ns/Object.h"

#include <string>
#include <utility>

class KLLyceonInteractionMgr : public ns::Object {
public:
    static KLLyceonInteractionMgr* sharedKLLyceonMgr();
    // Replaces the shared instance (null makes a fresh one on next use).
    static void setSharedKLLyceonMgr(ns::Ref<KLLyceonInteractionMgr> mgr);

    virtual void meetingStatusChanged(const std::string& meetingNumber, bool inMeeting);
    virtual void reportUserStateToLyceon(const std::string& state, const std::string& userID);
    virtual void reportMeetingCmdRetToLyceon(const std::string& result);

    const std::pair<std::string, bool>& lastMeetingStatus() const { return lastMeetingStatus_; }
    const std::pair<std::string, std::string>& lastUserState() const { return lastUserState_; }
    const std::string& lastCommandResult() const { return lastCommandResult_; }

private:
    std::pair<std::string, bool> lastMeetingStatus_;
    std::pair<std::string, std::string> lastUserState_;
    std::string lastCommandResult_;
};
