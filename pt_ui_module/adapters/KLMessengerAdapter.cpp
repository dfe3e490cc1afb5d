#include "adapters/KLMessengerAdapter.h"

#include "im_bridge/KLMessageSessionAdapter.h"

#include "core/ICVPTAppAPI.h"
#include "core/IKeloMessenger.h"

#include "contacts/KLBuddyAdapter.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/ICVPTAppAPI.h"
#include "core/IKeloMessenger.h"
#include "ns/Format.h"
#include "ns/String.h"

namespace {

IKeloMessenger* messengerOfCore()
{
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    return app ? app->GetMessenger() : nullptr;
}

constexpr int32_t kMessengerOptionOn = 1;
constexpr int32_t kMessengerOptionDisabled = 2;

} // namespace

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
    subscribeRequestCount_ = 0;
}

ns::Ref<KLBuddyAdapter> KLMessengerAdapter::getBuddyByJID(const std::string& jid) const
{
    auto found = buddies_.find(jid);
    return found == buddies_.end() ? nullptr : found->second;
}

std::vector<std::string> KLMessengerAdapter::getJidsByEmail(const std::string& email) const
{
    std::vector<std::string> jids;
    if (email.empty())
        return jids;
    const std::string wanted = ns::str::lowercase(email);
    for (const auto& [jid, buddy] : buddies_) {
        if (buddy && !buddy->email.empty() && ns::str::lowercase(buddy->email) == wanted)
            jids.push_back(jid);
    }
    return jids;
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

bool KLMessengerAdapter::isAddContactDisable()
{
    IKeloMessenger* messenger = messengerOfCore();
    return messenger && messenger->GetAddContactOption() == kMessengerOptionDisabled;
}

bool KLMessengerAdapter::isCanEditIMSettingOption()
{
    IKeloMessenger* messenger = messengerOfCore();
    return messenger && messenger->GetEditIMSettingOption() == kMessengerOptionOn;
}

bool KLMessengerAdapter::localStorageTimeOutYear(uint64_t* years, uint64_t* months, uint64_t* days)
{
    IKeloMessenger* messenger = messengerOfCore();
    if (!messenger)
        return false;
    LocalStoragePolicy_s policy;
    if (messenger->GetLocalStoragePolicy(policy) != kMessengerOptionOn)
        return false;
    if (years)
        *years = policy.nYears;
    if (months)
        *months = policy.nMonths;
    if (days)
        *days = policy.nDays;
    return true;
}

uint32_t KLMessengerAdapter::getTotalUnreadMessageCount()
{
    IKeloMessenger* messenger = messengerOfCore();
    return messenger ? messenger->GetUnreadMessageCount() + messenger->GetMarkedUnreadMessageCount() : 0;
}

uint32_t KLMessengerAdapter::getTotalUnreadMessageCountBySetting()
{
    IKeloMessenger* messenger = messengerOfCore();
    return messenger ? messenger->GetUnreadMessageCountBySetting() : 0;
}

uint32_t KLMessengerAdapter::getTotalMarkedUnreadMsgCount()
{
    IKeloMessenger* messenger = messengerOfCore();
    return messenger ? messenger->GetMarkedUnreadMessageCount() : 0;
}

std::string KLMessengerAdapter::localStorageTimeString()
{
    uint64_t years = 0, months = 0, days = 0;
    if (!localStorageTimeOutYear(&years, &months, &days))
        return std::string();
    auto text = [](uint64_t count, const char* oneKey, const char* manyKey) {
        if (count == 1)
            return KXBundleHelper::localizedString(oneKey);
        return ns::str::formatv(KXBundleHelper::localizedString(manyKey), int64_t(count));
    };
    if (years)
        return text(years, "LN_1_Year_33477", "LN_%ld_Years_33477");
    if (months)
        return text(months, "LN_1_Month_33477", "LN_%ld_Months_33477");
    if (days)
        return text(days, "LN_24_Hours_33477", "LN_%ld_Days_33477");
    return std::string();
}
