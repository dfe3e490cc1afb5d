#include "adapters/KLMessengerAdapter.h"

#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLUserModule.h"
#include "contacts/KXFriend.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "phone/KLNumberMatchedBuddyItem.h"
#include "search/KLChatFileItem.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/ICVPTAppAPI.h"
#include "core/IKeloBuddy.h"
#include "core/IKeloBuddyGroup.h"
#include "core/IKeloBuddySearchData.h"
#include "core/IKeloChatSession.h"
#include "core/IKeloGroup.h"
#include "core/IKeloMessage.h"
#include "core/IKeloMessenger.h"
#include "ns/Format.h"
#include "ns/String.h"

#include <algorithm>
#include <set>

namespace {

using CoreString = Rnx::CStringT<char>;

std::vector<CoreString> toCoreList(const std::vector<std::string>& items)
{
    std::vector<CoreString> list;
    list.reserve(items.size());
    for (const std::string& item : items)
        list.push_back(KXAppAdapterBase::toCoreString(item));
    return list;
}

ns::Ref<KLBuddyAdapter> wrapBuddy(IKeloBuddy* buddy)
{
    if (!buddy)
        return nullptr;
    auto adapter = ns::make<KLBuddyAdapter>();
    adapter->initWithKeloBuddy(buddy);
    return adapter;
}

// A question about one contact: NO for a refused JID or without a messenger.
// (A nil and an empty JID are one here: both are refused.)
template <class Ask>
bool askAboutContact(const std::string& jid, Ask ask)
{
    if (jid.empty())
        return false;
    IKeloMessenger* messenger = KLMessengerAdapter::getMessenger();
    return messenger && ask(*messenger, KXAppAdapterBase::toCoreString(jid));
}

} // namespace

KLMessengerAdapter::KLMessengerAdapter() = default;

KLMessengerAdapter::~KLMessengerAdapter() = default;

void KLMessengerAdapter::cleanup()
{
    // The next user starts afresh.
    myJID_.clear();
    linkPreviewDownloads_.clear();
}

// --- Access ---------------------------------------------------------------------------------

IKeloMessenger* KLMessengerAdapter::getMessenger()
{
    ICVPTAppAPI* app = getptAppAPI();
    return app ? app->GetMessenger() : nullptr;
}

void* KLMessengerAdapter::getIMMessager()
{
    return getMessenger();
}

FileContentMgr* KLMessengerAdapter::getFileContentMgr()
{
    ICVPTAppAPI* app = getptAppAPI();
    return app ? app->GetFileContentMgr() : nullptr;
}

LinkCrawler* KLMessengerAdapter::getLinkCrawler()
{
    ICVPTAppAPI* app = getptAppAPI();
    return app ? app->GetLinkCrawler() : nullptr;
}

ISearchMgr* KLMessengerAdapter::getSearchMgr()
{
    ICVPTAppAPI* app = getptAppAPI();
    return app ? app->GetSearchMgr() : nullptr;
}

// --- Connection state -------------------------------------------------------------------------

bool KLMessengerAdapter::isConnectionGood()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->IsConnectionGood();
}

bool KLMessengerAdapter::isStreamConflict()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->IsStreamConflict();
}

bool KLMessengerAdapter::isForceSignout()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->IsForceSignout();
}

// --- Myself and presence ------------------------------------------------------------------------

ns::Ref<KLBuddyAdapter> KLMessengerAdapter::getMyself()
{
    IKeloMessenger* messenger = getMessenger();
    ns::Ref<KLBuddyAdapter> me = wrapBuddy(messenger ? messenger->GetMyself() : nullptr);
    if (!me)
        return nullptr;
    me->imPresence = messenger->GetMyPresence();
    me->imPresenceStatus = messenger->GetMyPresenceStatus();
    me->isDesktopOnline = true;
    me->isMobileOnline = false;
    return me;
}

int32_t KLMessengerAdapter::getMyPresence()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger ? messenger->GetMyPresence() : 0;
}

int32_t KLMessengerAdapter::getMyPresenceStatus()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger ? messenger->GetMyPresenceStatus() : 0;
}

bool KLMessengerAdapter::setPresenct(int64_t presence)
{
    IKeloMessenger* messenger = getMessenger();
    if (!messenger || !messenger->SetPresence(static_cast<int32_t>(presence)))
        return false;
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->didBuddyPresenceUpdate(getMySelfJID());
    return true;
}

bool KLMessengerAdapter::isMyJID(const std::string& jid)
{
    if (jid.empty())
        return false;
    const std::string& mine = getMySelfJID();
    return !mine.empty() && mine == jid;
}

const std::string& KLMessengerAdapter::getMySelfJID()
{
    if (!myJID_.empty())
        return myJID_;
    IKeloMessenger* messenger = getMessenger();
    IKeloBuddy* me = messenger ? messenger->GetMyself() : nullptr;
    // Still empty without my own contact, or when its JID is.
    if (me)
        myJID_ = fromCoreString(me->GetJid());
    return myJID_;
}

std::optional<std::string> KLMessengerAdapter::getMyStatusInfo()
{
    IKeloMessenger* messenger = getMessenger();
    IKeloBuddy* me = messenger ? messenger->GetMyself() : nullptr;
    if (!me)
        return std::nullopt;
    return fromCoreString(me->GetStatusText());
}

bool KLMessengerAdapter::isRealSameOrgWithJid(const std::string& jid, bool* hasError)
{
    IKeloMessenger* messenger = getMessenger();
    if (!messenger) {
        if (hasError)
            *hasError = true;
        return false;
    }
    return messenger->IsRealSameOrgWithJid(toCoreString(jid));
}

// --- Contacts by position and identity -------------------------------------------------------

uint32_t KLMessengerAdapter::getBuddyCount()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger ? messenger->GetBuddyCount() : 0;
}

uint32_t KLMessengerAdapter::getLocalContactsNumber()
{
    return getBuddyCount();
}

ns::Ref<KLBuddyAdapter> KLMessengerAdapter::getBuddyAt(uint32_t index)
{
    IKeloMessenger* messenger = getMessenger();
    return wrapBuddy(messenger ? messenger->GetBuddyAt(index) : nullptr);
}

ns::Ref<KLBuddyAdapter> KLMessengerAdapter::getBuddyByJID(const std::string& jid)
{
    ns::Ref<KLBuddyAdapter> adapter = wrapBuddy(getRawDataOfBuddyByID(jid));
    IKeloMessenger* messenger = adapter ? getMessenger() : nullptr;
    if (!messenger)
        return nullptr;
    if (messenger->IsConnectionGood() && jid == getMySelfJID()) {
        adapter->imPresence = messenger->GetMyPresence();
        adapter->imPresenceStatus = messenger->GetMyPresenceStatus();
        adapter->isMobileOnline = false;
        adapter->isDesktopOnline = true;
    }
    return adapter;
}

ns::Ref<KLBuddyAdapter> KLMessengerAdapter::getBuddyByPhoneNumber(const std::string& number)
{
    IKeloMessenger* messenger = number.empty() ? nullptr : getMessenger();
    return wrapBuddy(messenger ? messenger->GetBuddyByPhoneNumber(toCoreString(number)) : nullptr);
}

ns::Ref<KLBuddyAdapter> KLMessengerAdapter::getBuddyBySipPhone(const std::string& number, bool isCloudPBX)
{
    IKeloMessenger* messenger = number.empty() ? nullptr : getMessenger();
    if (!messenger)
        return nullptr;
    const CoreString coreNumber = toCoreString(number);
    return wrapBuddy(isCloudPBX ? messenger->GetBuddyByCloudPBXNumber(coreNumber)
                                : messenger->GetBuddyBySipPhone(coreNumber));
}

std::vector<ns::Ref<KLNumberMatchedBuddyItem>> KLMessengerAdapter::getBuddyWithNumber(const std::string& number)
{
    std::vector<ns::Ref<KLNumberMatchedBuddyItem>> items;
    IKeloMessenger* messenger = number.empty() ? nullptr : getMessenger();
    if (!messenger)
        return items;
    std::vector<NumberMatchedBuddy_s> matches;
    messenger->GetBuddyWithNumber(toCoreString(number), matches);
    KLUserModule* users = KLUserModule::shareInstance();
    for (const NumberMatchedBuddy_s& match : matches) {
        auto item = ns::make<KLNumberMatchedBuddyItem>();
        item->setBuddyType(match.nMatchType);
        item->setBuddy(users ? users->getBuddyByKeloBuddy(match.pBuddy) : nullptr);
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<std::string> KLMessengerAdapter::getJidsByEmail(const std::string& email)
{
    std::vector<std::string> jids;
    IKeloMessenger* messenger = email.empty() ? nullptr : getMessenger();
    if (!messenger)
        return jids;
    std::vector<CoreString> found;
    messenger->GetJidsByEmail(toCoreString(email), found);
    for (const CoreString& jid : found)
        jids.push_back(fromCoreString(jid));
    return jids;
}

std::string KLMessengerAdapter::getAddBuddyEmail()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger ? fromCoreString(messenger->GetAddBuddyEmail()) : std::string();
}

IKeloBuddy* KLMessengerAdapter::getRawDataOfBuddyByID(const std::string& jid)
{
    IKeloMessenger* messenger = jid.empty() ? nullptr : getMessenger();
    if (!messenger)
        return nullptr;
    const CoreString coreJid = toCoreString(jid);
    IKeloBuddy* buddy = messenger->GetBuddyByJid(coreJid, false, false);
    return buddy ? buddy : messenger->GetBuddyByJid(coreJid, true, true);
}

// --- Contact lists ------------------------------------------------------------------------------

std::vector<ns::Ref<KXFriend>> KLMessengerAdapter::getAllFriends()
{
    std::vector<ns::Ref<KXFriend>> friends;
    // The count is read again after each step: the list may change under us.
    for (uint32_t i = 0; i < getBuddyCount(); ++i) {
        ns::Ref<KLBuddyAdapter> buddy = getBuddyAt(i);
        if (!buddy || buddy->isKeloRoom || !buddy->isBuddy || buddy->isPending || buddy->m_jID.empty())
            continue;
        if (ns::Ref<KXFriend> person = KXFriend::initWithBuddy(buddy.get()))
            friends.push_back(std::move(person));
    }
    return friends;
}

std::vector<ns::Ref<KXFriend>> KLMessengerAdapter::getAllFriendsSortWithAlphabet()
{
    std::vector<std::pair<std::string, ns::Ref<KXFriend>>> keyed;
    for (uint32_t i = 0; i < getBuddyCount(); ++i) {
        ns::Ref<KLBuddyAdapter> buddy = getBuddyAt(i);
        if (!buddy || buddy->isKeloRoom || buddy->isRoomDevice || !buddy->isBuddy || buddy->isPending ||
            buddy->m_jID.empty())
            continue;
        if (ns::Ref<KXFriend> person = KXFriend::initWithBuddy(buddy.get()))
            keyed.emplace_back(ns::str::lowercase(person->friendName()), std::move(person));
    }
    // One key per friend, compared once: a strict weak order, stable for equals.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ns::Ref<KXFriend>> friends;
    friends.reserve(keyed.size());
    for (auto& [key, person] : keyed)
        friends.push_back(std::move(person));
    return friends;
}

std::vector<std::string> KLMessengerAdapter::getCompanyBuddies()
{
    std::vector<std::string> jids;
    IKeloMessenger* messenger = getMessenger();
    std::set<CoreString> found;
    if (!messenger || !messenger->GetCompanyBuddies(found))
        return jids;
    for (const CoreString& jid : found) {
        if (!jid.empty())
            jids.push_back(fromCoreString(jid));
    }
    return jids;
}

ns::Ref<KLBuddyGroupAdapter> KLMessengerAdapter::getBuddyGroupByType(int32_t type)
{
    IKeloMessenger* messenger = getMessenger();
    IKeloBuddyGroup* group = messenger ? messenger->GetBuddyGroupByType(type) : nullptr;
    if (!group)
        return nullptr;
    auto adapter = ns::make<KLBuddyGroupAdapter>();
    adapter->initWithBuddyGroup(group);
    return adapter;
}

std::vector<ns::Ref<KLBuddyGroupAdapter>> KLMessengerAdapter::getRoomsGroups()
{
    std::vector<ns::Ref<KLBuddyGroupAdapter>> groups;
    IKeloMessenger* messenger = getMessenger();
    std::vector<IKeloBuddyGroup*> found;
    if (!messenger || !messenger->GetRoomsGroups(found))
        return groups;
    for (IKeloBuddyGroup* group : found) {
        if (!group)
            continue;
        auto adapter = ns::make<KLBuddyGroupAdapter>();
        adapter->initWithBuddyGroup(group);
        groups.push_back(std::move(adapter));
    }
    return groups;
}

// --- Presence subscriptions and contact cards ------------------------------------------------

int64_t KLMessengerAdapter::subscribeContactsPresence_v2(const std::vector<std::string>& jids, int32_t type)
{
    IKeloMessenger* messenger = getMessenger();
    if (jids.empty() || !messenger)
        return 1;
    return messenger->SubscribeContactsPresenceV2(toCoreList(jids), type);
}

bool KLMessengerAdapter::getBuddiesPresence(const std::vector<std::string>& jids, bool shouldSubscribe)
{
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->GetBuddiesPresence(toCoreList(jids), shouldSubscribe) == 0;
}

bool KLMessengerAdapter::subBuddyTempPresence(const std::vector<std::string>& jids)
{
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->SubBuddyTempPresence(toCoreList(jids)) == 0;
}

bool KLMessengerAdapter::refreshBuddyVCard(const std::string& jid, bool rightNow)
{
    if (jid.empty() || isGroupID(jid))
        return false;
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->RefreshBuddyVCard(toCoreString(jid), rightNow);
}

bool KLMessengerAdapter::refreshBuddyVCards(const std::vector<std::string>& jids, bool rightNow)
{
    if (jids.empty())
        return false;
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->RefreshBuddyVCards(toCoreList(jids), rightNow) == 1;
}

// --- Questions about one contact -------------------------------------------------------------

bool KLMessengerAdapter::isMyContact(const std::string& jid)
{
    if (jid.empty())
        return false;
    // My own JID, once known, is answered without the core.
    if (!myJID_.empty() && jid == myJID_)
        return true;
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->IsMyContact(toCoreString(jid), true, true);
}

bool KLMessengerAdapter::removeBuddy(const std::optional<std::string>& jid)
{
    if (!jid)
        return false;
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->RemoveBuddy(toCoreString(*jid), CoreString());
}

bool KLMessengerAdapter::canRemoveBuddy(const std::string& jid)
{
    return askAboutContact(jid, [](IKeloMessenger& m, const CoreString& j) { return m.CanRemoveBuddy(j); });
}

bool KLMessengerAdapter::isFavoriteBuddy(const std::string& jid)
{
    return askAboutContact(jid, [](IKeloMessenger& m, const CoreString& j) { return m.IsFavoriteBuddy(j); });
}

bool KLMessengerAdapter::isCompanyContact(const std::string& jid)
{
    return askAboutContact(jid, [](IKeloMessenger& m, const CoreString& j) { return m.IsCompanyContact(j); });
}

bool KLMessengerAdapter::isPhoneContact(const std::string& jid)
{
    return askAboutContact(jid, [](IKeloMessenger& m, const CoreString& j) { return m.IsPhoneContact(j); });
}

bool KLMessengerAdapter::isAutoAcceptBuddy(const std::string& jid)
{
    return askAboutContact(jid, [](IKeloMessenger& m, const CoreString& j) { return m.IsAutoAcceptBuddy(j); });
}

bool KLMessengerAdapter::isKeloRoomContact(const std::string& jid)
{
    return askAboutContact(jid, [](IKeloMessenger& m, const CoreString& j) { return m.IsKeloRoomContact(j); });
}

bool KLMessengerAdapter::isRoomDeviceContact(const std::string& jid)
{
    if (jid.empty())
        return false;
    ns::Ref<KLBuddyAdapter> buddy = getBuddyByJID(jid);
    return buddy && buddy->isRoomDevice;
}

// --- Channels ------------------------------------------------------------------------------------

bool KLMessengerAdapter::isGroupID(const std::string& identifier)
{
    return identifier.find("@conference") != std::string::npos;
}

ns::Ref<KLSessionGroupAdapter> KLMessengerAdapter::getGroupByID(const std::string& groupId)
{
    IKeloGroup* group = getRawDataOfChannelById(groupId);
    return group ? KLSessionGroupAdapter::initWithSessionGroup(group) : nullptr;
}

IKeloGroup* KLMessengerAdapter::getRawDataOfChannelById(const std::string& groupId)
{
    IKeloMessenger* messenger = groupId.empty() ? nullptr : getMessenger();
    return messenger ? messenger->GetGroupByID(groupId) : nullptr;
}

IKeloChatSession* KLMessengerAdapter::getRawDataOfMessageSession(const std::string& sessionId)
{
    IKeloMessenger* messenger = sessionId.empty() ? nullptr : getMessenger();
    return messenger ? messenger->GetSessionByIDRaw(sessionId) : nullptr;
}


// --- Policies, counts and calls -----------------------------------------------------------------

bool KLMessengerAdapter::notifyMissedCall(int64_t meetingNumber)
{
    IKeloMessenger* messenger = getMessenger();
    if (!messenger)
        return false;
    messenger->NotifyMissedCall(meetingNumber);
    return true;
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
