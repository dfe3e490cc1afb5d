// The invite window's Contacts and Conference rooms tabs: their candidate
// lists, the local and web filters, buddy updates and the invitation.
#include "home/KLInviteMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXLogUICommandAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/ICVPTAppAPI.h"
#include "core/IKeloMessenger.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace {

constexpr const char* kStartWebSearch = "startWebSeachWithKey";
// Web searches start from this many characters.
constexpr size_t kMinWebSearchKey = 3;
// The messenger's groups whose members the rooms filter searches.
constexpr int32_t kRoomsGroupType = 3;
constexpr int32_t kRoomsGroupFallbackType = 60;

bool isInvitable(const KLBuddyAdapter& buddy)
{
    return !buddy.isPending && !buddy.isRobot && !buddy.isDeactivated && !buddy.isRoomDevice &&
           (!buddy.m_screenName.empty() || !buddy.m_email.empty());
}

void sortByName(std::vector<ns::Ref<ns::Object>>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        const auto& left = static_cast<const KLBuddyAdapter&>(*a);
        const auto& right = static_cast<const KLBuddyAdapter&>(*b);
        return ns::str::caseInsensitiveCompare(left.m_screenName, right.m_screenName) < 0;
    });
}

KLBuddyAdapter* buddyOf(const ns::Ref<ns::Object>& object)
{
    return dynamic_cast<KLBuddyAdapter*>(object.get());
}

} // namespace

IKeloMessenger* KLInviteMgr::getKeloMessenger()
{
    return KLMessengerAdapter::getMessenger();
}

void KLInviteMgr::updateFriendsInfo()
{
    if (!inviteContactView_)
        return;
    inviteContactView_->setProcessing(false);
    const Candidates buddies = availableBuddies(false);
    inviteContactView_->setContent(&buddies);
}

void KLInviteMgr::updateRoomsInfo()
{
    if (!inviteKeloRoomView_)
        return;
    inviteKeloRoomView_->setProcessing(false);
    const Candidates rooms = availableBuddies(true);
    inviteKeloRoomView_->setContent(&rooms);
}

bool KLInviteMgr::checkKeloRoomAvailable()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return false;
    const auto groups = messenger->getRoomsGroups();
    return std::any_of(groups.begin(), groups.end(), [](const auto& group) { return group->getBuddyCount() != 0; });
}

std::vector<ns::Ref<ns::Object>> KLInviteMgr::availableBuddies(bool rooms)
{
    Candidates list;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return list;
    if (rooms) {
        // Capped like the contacts, so that an account with thousands of
        // rooms opens the tab as fast as one with a few; the filter finds
        // the others.
        for (const auto& group : messenger->getRoomsGroups()) {
            for (const auto& buddy : group->getBuddies()) {
                if (list.size() >= kMaxRooms)
                    break;
                list.push_back(buddy);
            }
        }
        sortByName(list);
        return list;
    }

    const std::string myJID = messenger->getMySelfJID();
    std::unordered_set<std::string> listed;
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLSearchModule* search = ui ? ui->searchModule() : nullptr) {
        for (const auto& item : search->recentChatBuddiesItems()) {
            if (list.size() >= kMaxContacts)
                break;
            auto buddy = item->resultData().objectAs<KLBuddyAdapter>();
            if (!buddy || !isInvitable(*buddy) || buddy->m_jID == myJID || !listed.insert(buddy->m_jID).second)
                continue;
            list.push_back(buddy);
        }
    }

    Candidates everyone;
    IKeloMessenger* core = getKeloMessenger();
    std::set<Rnx::CStringT<char>> jids;
    Rnx::CStringT<char> groupId;
    if (core && core->SearchBuddyJids(Rnx::CStringT<char>(), jids, groupId) != 0) {
        for (const auto& jid : jids) {
            if (list.size() + everyone.size() >= kMaxContacts)
                break;
            if (jid.empty())
                continue;
            // Through the contacts cache, so that presence changes of a listed
            // contact reach its card.
            KLUserModule* users = KLUserModule::shareInstance();
            ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(jid) : messenger->getBuddyByJID(jid);
            if (!buddy || buddy->m_jID.empty() || buddy->isPending || buddy->isRobot || buddy->isDeactivated ||
                buddy->isRoomDevice || buddy->imPresenceStatus != 0 || buddy->isKeloRoom || buddy->m_jID == myJID)
                continue;
            if (!listed.insert(buddy->m_jID).second)
                continue;
            everyone.push_back(std::move(buddy));
        }
    }
    sortByName(everyone);
    list.insert(list.end(), everyone.begin(), everyone.end());
    return list;
}

// --- Choosing and inviting ------------------------------------------------------------------

void KLInviteMgr::iniviteViewSelectionDidChanged(KLInviteView*)
{
    KLInviteView* picker = selectedPicker();
    if (!picker || !startHangoutButton_)
        return;
    startHangoutButton_->setEnabled(!picker->selectedObjects().empty());
}

void KLInviteMgr::startHangout()
{
    KLInviteView* picker = selectedPicker();
    if (!picker)
        return;
    auto protect = ns::protect(this);
    ns::Array jids;
    KLUserModule* users = KLUserModule::shareInstance();
    for (const auto& object : picker->selectedObjects()) {
        const KLBuddyAdapter* chosen = buddyOf(object);
        if (!chosen || !users)
            continue;
        // The core's own id: a repaired one would invite nobody.
        ns::Ref<KLBuddyAdapter> buddy = users->getBuddyByJId(chosen->coreJID());
        if (buddy && !buddy->coreJID().empty())
            jids.push_back(ns::Value(buddy->coreJID()));
    }
    const std::string templ = KXBundleHelper::localizedString(kInviteTemplateKey);
    if (KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance()) {
        if (meetingID_) {
            KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
            const auto number = static_cast<uint64_t>(util ? util->getActiveMeetingId() : 0);
            app->inviteBuddiesToConfByJIDs(jids, {}, *meetingID_, number, templ);
        } else if (jids.size() == 1) {
            app->inviteToVideoCallByJID(jids.front().toString(), templ);
        } else {
            app->startGroupVideoCallByJIDs(jids, {}, templ);
        }
    }
    if (KXLogUICommandAdapter* log = KXPTAppInterfaceAdapter::sharedUICommandInstance())
        log->startGroupVideo(kUICommandInvite, static_cast<uint32_t>(jids.size()), 0);
    if (isWindowLoaded())
        window()->close();
}

void KLInviteMgr::updateTheItemByJid(const std::string& jid)
{
    KLUserModule* users = KLUserModule::shareInstance();
    if (jid.empty() || !users)
        return;
    ns::Ref<KLBuddyAdapter> buddy = users->getBuddyByJId(jid);
    if (!buddy)
        return;
    KLInviteView* picker = buddy->isKeloRoom ? inviteKeloRoomView_.get() : inviteContactView_.get();
    if (picker)
        picker->updateTheItem(jid);
}

void KLInviteMgr::onBuddiesUpdated(const std::vector<std::string>& jids)
{
    auto protect = ns::protect(this);
    for (const std::string& jid : jids)
        updateTheItemByJid(jid);
}

// --- Filters ---------------------------------------------------------------------------------

bool KLInviteMgr::inviteViewShouldAdvanceFilterWithKey(KLInviteView* view, const std::string& key)
{
    return view == inviteContactView_.get() && ns::str::utf16Length(key) > 2;
}

KLInviteViewAdvanceFilter::Candidates KLInviteMgr::inviteViewFilteredResultWithKey(KLInviteView* view,
                                                                                    const std::string& key)
{
    Candidates found;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return found;
    const bool rooms = view && view->type() == kRoomsType;
    for (auto& buddy : messenger->getMatchedBuddiesByKey(key))
        found.push_back(std::move(buddy));
    if (rooms) {
        ns::Ref<KLBuddyGroupAdapter> group = messenger->getBuddyGroupByType(kRoomsGroupType);
        if (!group || group->getGroupID().empty())
            group = messenger->getBuddyGroupByType(kRoomsGroupFallbackType);
        IKeloMessenger* core = getKeloMessenger();
        KLUserModule* users = KLUserModule::shareInstance();
        if (core && users && group && !group->getGroupID().empty()) {
            std::set<Rnx::CStringT<char>> jids;
            Rnx::CStringT<char> groupId(group->getGroupID());
            if (core->SearchBuddyJidsWithLimit(Rnx::CStringT<char>(key), jids, groupId, kRoomSearchLimit) != 0 &&
                !jids.empty()) {
                found.clear();
                for (const auto& jid : jids) {
                    if (jid.empty())
                        continue;
                    if (ns::Ref<KLBuddyAdapter> buddy = users->getBuddyByJId(jid))
                        found.push_back(std::move(buddy));
                }
            }
        }
    }
    std::erase_if(found, [rooms](const ns::Ref<ns::Object>& object) {
        const KLBuddyAdapter* buddy = buddyOf(object);
        return !buddy || buddy->m_jID.empty() || !isInvitable(*buddy) || buddy->isKeloRoom != rooms;
    });
    return found;
}

void KLInviteMgr::inviteViewAdvanceFilterWithKey(KLInviteView*, const std::string& key, CompleteHandler handler)
{
    if (ns::str::utf16Length(key) < kMinWebSearchKey || key == lastWebSearchKey_)
        return;
    if (!lastWebSearchKey_.empty())
        ns::cancelPerforms(this, kStartWebSearch, ns::Value(lastWebSearchKey_));
    ns::Weak<KLInviteMgr> weak = std::static_pointer_cast<KLInviteMgr>(self());
    ns::perform(
        this, kStartWebSearch, kWebSearchDelay,
        [weak](const ns::Value& argument) {
            if (auto alive = weak.lock())
                alive->startWebSeachWithKey(argument.toString());
        },
        ns::Value(key));
    executeWebSearchDoneHandler_ = std::move(handler);
    lastWebSearchKey_ = key;
}

void KLInviteMgr::inviteViewCanclePreviousAdvanceFiltering(KLInviteView* view)
{
    if (view != inviteContactView_.get() || lastWebSearchKey_.empty())
        return;
    ns::cancelPerforms(this, kStartWebSearch, ns::Value(lastWebSearchKey_));
    executeWebSearchDoneHandler_ = nullptr;
    lastWebSearchKey_.clear();
}

void KLInviteMgr::startWebSeachWithKey(const std::string& key)
{
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users)
        return;
    ns::Weak<KLInviteMgr> weak = std::static_pointer_cast<KLInviteMgr>(self());
    users->searchBuddy(key, [weak](const std::string& searched, const std::vector<std::string>& jids,
                                   const ns::Error*) {
        if (auto alive = weak.lock())
            alive->webSearchDone(searched, jids);
    });
}

void KLInviteMgr::webSearchDone(const std::string& key, const std::vector<std::string>& jids)
{
    if (!inviteContactView_ || lastWebSearchKey_.empty() || key != lastWebSearchKey_)
        return;
    auto protect = ns::protect(this);
    Candidates found;
    KLUserModule* users = KLUserModule::shareInstance();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::string myJID = messenger ? messenger->getMySelfJID() : std::string();
    for (const std::string& jid : jids) {
        ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(jid) : nullptr;
        if (buddy && isInvitable(*buddy) && buddy->m_jID != myJID)
            found.push_back(std::move(buddy));
    }
    CompleteHandler handler = std::move(executeWebSearchDoneHandler_);
    const std::string searched = lastWebSearchKey_;
    executeWebSearchDoneHandler_ = nullptr;
    lastWebSearchKey_.clear();
    if (handler)
        handler(found, searched);
}
