#include "adapters/KLMessengerAdapter.h"

#include "im_bridge/KLMessageSessionAdapter.h"

#include "core/ICVPTAppAPI.h"
#include "core/IKeloMessenger.h"

#include "contacts/KLBuddyAdapter.h"

KLMessengerAdapter::KLMessengerAdapter() = default;

KLMessengerAdapter::~KLMessengerAdapter() = default;

void KLMessengerAdapter::cleanup()
{
    // The contacts are the signed-in user's: the next user starts afresh.
    cachedMyUserId_.clear();
    buddies_.clear();
    myself_.reset();
    sessions_.clear();
    myNotesEnabled_ = true;
}

ns::Ref<KLBuddyAdapter> KLMessengerAdapter::getBuddyByJID(const std::string& jid) const
{
    auto found = buddies_.find(jid);
    return found == buddies_.end() ? nullptr : found->second;
}

void KLMessengerAdapter::setBuddy(ns::Ref<KLBuddyAdapter> buddy)
{
    if (buddy && !buddy->m_jID.empty())
        buddies_[buddy->m_jID] = std::move(buddy);
}

bool KLMessengerAdapter::notifyMissedCall(int64_t meetingNumber)
{
    ICVPTAppAPI* app = getptAppAPI();
    IKeloMessenger* messenger = app ? app->GetMessenger() : nullptr;
    if (!messenger)
        return false;
    messenger->NotifyMissedCall(meetingNumber);
    return true;
}

ns::Ref<KLMessageSessionAdapter> KLMessengerAdapter::getSessionByID(const std::string& sessionId) const
{
    const auto it = sessions_.find(sessionId);
    return it == sessions_.end() ? nullptr : it->second;
}

void KLMessengerAdapter::setSession(ns::Ref<KLMessageSessionAdapter> session)
{
    if (session)
        sessions_[session->sessionId()] = std::move(session);
}
