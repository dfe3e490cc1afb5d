#include "home/KLLyceonInteractionMgr.h"

namespace {

ns::Ref<KLLyceonInteractionMgr>& lyceonSharedInstance()
{
    static ns::Ref<KLLyceonInteractionMgr> shared;
    return shared;
}

} // namespace

KLLyceonInteractionMgr* KLLyceonInteractionMgr::sharedKLLyceonMgr()
{
    auto& shared = lyceonSharedInstance();
    if (!shared)
        shared = ns::make<KLLyceonInteractionMgr>();
    return shared.get();
}

void KLLyceonInteractionMgr::setSharedKLLyceonMgr(ns::Ref<KLLyceonInteractionMgr> mgr)
{
    lyceonSharedInstance() = std::move(mgr);
}

void KLLyceonInteractionMgr::meetingStatusChanged(const std::string& meetingNumber, bool inMeeting)
{
    lastMeetingStatus_ = {meetingNumber, inMeeting};
}

void KLLyceonInteractionMgr::reportUserStateToLyceon(const std::string& state, const std::string& userID)
{
    lastUserState_ = {state, userID};
}

void KLLyceonInteractionMgr::reportMeetingCmdRetToLyceon(const std::string& result)
{
    lastCommandResult_ = result;
}
