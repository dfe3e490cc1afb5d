// The wrapper's people callbacks: presence, the buddy list and contacts to
// the user module, groups and requests to the contacts module, searches,
// terminated accounts, and the availability alerts with their toast and
// system notification.
#include "im_bridge/KLIMMsgSinkWrapper.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserModule.h"
#include "contacts/KXFriend.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "settings/KLNotificationSettingHelper.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Format.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/UserDefaults.h"
#include "ns/UserNotificationCenter.h"

#include <cmath>

namespace {

constexpr const char* kChatNowKey = "LN_ChatNow_81277";
constexpr const char* kMeetNowKey = "LN_MeetNow_65418";
constexpr const char* kAlertWhenAvailableKey = "LN_AlertWhenAvailable_65418";
// The four availability formats are filled by availableAlertText: the first two take the name
// alone, the third the name and the minutes, the fourth the name, hours and minutes. A translation
// must keep to those arguments.
constexpr const char* kAvailableNowFormatKey = "LN_AvailableNowFormat_65418";
constexpr const char* kAvailable1MinFormatKey = "LN_Available1MinFormat_65418";
constexpr const char* kAvailableMinsFormatKey = "LN_AvailableMinsFormat_65418";
constexpr const char* kAvailableHrMinFormatKey = "LN_AvailableHrMinFormat_65418";
constexpr const char* kTurnedOnAlertFormatKey = "LN_TurnedOnAlertFormat_65418";
// An English sentence that is itself used as the lookup key for the notification's subtitle, so
// changing its wording also changes the key.
constexpr const char* kIsAvailableNowText = "is available now!";
// The call status of a meeting in progress.
constexpr uint32_t kCallStatusInMeeting = 2;

KLUserModule* users()
{
    return KLUserModule::shareInstance();
}

KLContactsModule* contacts()
{
    return KLContactsModule::shareInstance();
}

bool isEmpty(const std::string& text)
{
    return KLUtil::isEmptyString(text);
}

// Available as the alert means it: present (3) on a desktop client.
bool isAvailable(const KLBuddyAdapter& buddy)
{
    // The toast's timer and its button share this test, so label and action follow the same rule.
    // A contact who is present but not on a desktop client counts as not available.
    return buddy.imPresence == KLMessengerAdapter::kPresenceAvailable && buddy.isDesktopOnline;
}

// The delivered notifications of that contact's availability go.
void removeAvailableNotifications(const std::string& jid)
{
    ns::UserNotificationCenter& center = ns::UserNotificationCenter::defaultUserNotificationCenter();
    // The list is a local vector of references, so removing a notification in the loop disturbs
    // neither the iteration nor the object being looked at.
    const std::vector<ns::Ref<ns::UserNotification>> delivered = center.deliveredNotifications();
    for (const ns::Ref<ns::UserNotification>& notification : delivered) {
        const auto entry = notification->userInfo.find(KLIMMsgSinkWrapper::kUserAvailableKey);
        // The order of the tests matters: the entry must exist before it is read, and must be a
        // string before its text is compared. Notifications without this key are left alone.
        if (entry != notification->userInfo.end() && entry->second.isString() && entry->second.stringValue() == jid)
            center.removeDeliveredNotification(notification.get());
    }
}

// Whether a system notification may be delivered now.
bool mayNotify()
{
    KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
    // Without a settings helper there is no preference to respect, so notifying is allowed.
    if (!settings)
        return true;
    if (settings->getReceiveNotifyMessagesType() == KLNotificationSettingHelper::kNotifyNothing)
        return false;
    // When this setting is on, a call silences notifications: either a SIP call or a meeting in
    // progress is enough. When it is off, calls are not looked at.
    if (settings->getNotificationStatusInCall()) {
        KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
        // A missing app helper counts as no meeting, while the SIP test still applies.
        if (KLNewCommonAPI::isInSIPCall() || (app && app->getCallStatus() == kCallStatusInMeeting))
            return false;
    }
    return !settings->isDndStatusInCurrentTime();
}

KLToastCoordinator* toastCoordinator()
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    return main ? main->toastCoordinator() : nullptr;
}

// The toast's identifier as a contact's JID; empty when it is none.
std::string toastJid(KLToast* toast)
{
    // A null toast gives the same empty string as a toast without an identifier, so callers need
    // one test for both.
    return toast ? toast->identifier() : std::string();
}

} // namespace

// --- Presence and the buddy list --------------------------------------------------------------

void KLIMMsgSinkWrapper::onMyPresenceChanged()
{
    // A missing messenger does not stop the update; the user module is then told with an empty
    // JID.
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (KLUserModule* module = users())
        module->didBuddyPresenceUpdate(messenger ? messenger->getMySelfJID() : std::string());
}

void KLIMMsgSinkWrapper::onBuddyListUpdated()
{
    KLUserModule* module = users();
    if (!module)
        return;
    // Cancelling before scheduling turns a burst of updates into one refresh, a full delay after
    // the last of them. With updates at 0 and at half the delay, it runs once, at one and a half
    // delays. Both calls must name the same target and key, or the old perform would stay pending.
    ns::cancelPerforms(module, kBuddyListRefreshPerform);
    // The block holds the module only weakly and does nothing if it is gone when the delay ends.
    ns::Weak<KLUserModule> weak = ns::refOf(module);
    ns::perform(module, kBuddyListRefreshPerform, kBuddyListRefreshDelay, [weak] {
        if (auto alive = weak.lock())
            alive->didAllBuddyListUpdate();
    });
}

void KLIMMsgSinkWrapper::onBuddyInfoUpdated(const std::string& jid)
{
    // A single contact takes the same path as a batch, as a list of one, but an empty JID is
    // dropped first.
    if (isEmpty(jid))
        return;
    if (KLUserModule* module = users())
        module->didBuddiesUpdate({jid});
}

void KLIMMsgSinkWrapper::onLargeBuddyInfoUpdated(const std::vector<std::string>& jids)
{
    // The list goes on as received, so it may be empty or hold empty JIDs.
    if (KLUserModule* module = users())
        module->didBuddiesUpdate(jids);
}

// --- Contact groups and requests --------------------------------------------------------------

void KLIMMsgSinkWrapper::onBuddyGroupsRemoved(const std::vector<std::string>& groupIds)
{
    // An empty list picks the null pointer, so this one condition covers both nothing to report
    // and no contacts module.
    if (KLContactsModule* module = groupIds.empty() ? nullptr : contacts())
        module->didBuddyGroupsRemove(groupIds);
}

void KLIMMsgSinkWrapper::onBuddyGroupAdded(const std::string& groupId)
{
    if (KLContactsModule* module = isEmpty(groupId) ? nullptr : contacts())
        module->didBuddyGroupAdd(groupId);
}

void KLIMMsgSinkWrapper::onBuddyGroupInfoUpdated(const std::string& groupId)
{
    if (KLContactsModule* module = isEmpty(groupId) ? nullptr : contacts())
        module->didBuddyGroupUpdate(groupId);
}

void KLIMMsgSinkWrapper::onBuddyGroupMembersAdded(const std::string& groupId, const std::vector<std::string>& jids)
{
    // The || binds tighter than the ?:, so either an empty group id or an empty member list ends
    // in null. The module takes the members first and the group second.
    if (KLContactsModule* module = isEmpty(groupId) || jids.empty() ? nullptr : contacts())
        module->didBuddyGroupMembersAdd(jids, groupId);
}

void KLIMMsgSinkWrapper::onBuddyGroupMembersRemoved(const std::string& groupId, const std::vector<std::string>& jids)
{
    if (KLContactsModule* module = isEmpty(groupId) || jids.empty() ? nullptr : contacts())
        module->didBuddyGroupMembersRemove(jids, groupId);
}

void KLIMMsgSinkWrapper::onBuddyGroupReload(const std::string& groupId)
{
    // A reload reaches the module as a change of the group's members, not of its name or other
    // details.
    if (KLContactsModule* module = isEmpty(groupId) ? nullptr : contacts())
        module->didBuddyGroupMembersUpdate(groupId);
}

void KLIMMsgSinkWrapper::onRemoveContact(const std::string& jid)
{
    if (KLContactsModule* module = isEmpty(jid) ? nullptr : contacts())
        module->didContactRemove(jid);
}

void KLIMMsgSinkWrapper::notifySubscribeRequest(const std::string& jid)
{
    // The JID is not tested for being empty in this callback or the three after it, unlike in the
    // contact and group callbacks above.
    if (KLContactsModule* module = contacts())
        module->didBuddySubscribeRequest(jid);
}

void KLIMMsgSinkWrapper::notifySubscriptionAccepted(const std::string& jid)
{
    if (KLContactsModule* module = contacts())
        module->didBuddySubscriptionAccepted(jid);
}

void KLIMMsgSinkWrapper::notifySubscriptionDenied(const std::string& jid)
{
    if (KLContactsModule* module = contacts())
        module->didBuddySubscriptionDenied(jid);
}

void KLIMMsgSinkWrapper::notifySubscribeRequestUpdated(const std::string& jid)
{
    if (KLContactsModule* module = contacts())
        module->didBuddySubscriptionUpdate(jid);
}

// --- Searches and accounts --------------------------------------------------------------------

void KLIMMsgSinkWrapper::onSearchBuddy(const std::string& email, uint32_t result)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    // The core's own bytes: each JID is looked up in the core again.
    std::vector<std::string> found, jids;
    // Only the JIDs filled into the argument are used here; the buddies it returns are ignored,
    // while the search by key uses both.
    messenger->getBuddySearchData(&found);
    // Empty JIDs are left out and the order of the rest is kept. The module is told even if none
    // remain, so an empty or failed search still gets its answer.
    for (std::string& jid : found) {
        if (!jid.empty())
            jids.push_back(std::move(jid));
    }
    if (KLUserModule* module = users())
        module->didSearchBuddyEmailJids(result, email, jids);
}

void KLIMMsgSinkWrapper::onSearchBuddyByKey(const std::string& key, uint32_t result)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    auto protect = ns::protect(this);
    std::vector<std::string> presence, cards, jids;
    ns::Array friends;
    const std::string me = messenger->getMySelfJID();
    // JIDs as the core's own bytes, for looking up; the friends show them
    // repaired.
    std::vector<std::string> coreJids;
    // The loop reads both lists with one index, so coreJids[i] must belong to found[i] and must
    // exist for each buddy found.
    const std::vector<ns::Ref<KLBuddyAdapter>> found = messenger->getBuddySearchData(&coreJids);
    for (size_t i = 0; i < found.size(); ++i) {
        const std::string& jid = coreJids[i];
        // The signed-in user is skipped before any list is filled, and so shows up neither in the
        // requests nor in the results.
        if (jid == me)
            continue;
        // Presence and cards are asked for only where the hit is not a contact yet. If the hits
        // are the user, a contact A and a stranger B, both requests carry B alone, while the
        // results hold A and B.
        if (!messenger->isMyContact(jid)) {
            presence.push_back(jid);
            cards.push_back(jid);
        }
        jids.push_back(jid);
        // A buddy that yields no friend object is left out here but keeps its JID above, so the
        // two results may differ in length and must not be matched by position.
        if (ns::Ref<KXFriend> person = KXFriend::initWithBuddy(found[i].get()))
            friends.emplace_back(ns::Ref<ns::Object>(std::move(person)));
    }
    // The requests go out before the results are handed over, and an empty list sends none.
    if (!presence.empty())
        messenger->getBuddiesPresence(presence, false);
    if (!cards.empty())
        messenger->refreshBuddyVCards(cards, true);
    if (KLUserModule* module = users())
        module->didSearchBuddyKeyJids(result, key, jids);
    // The object is null, not the wrapper as in the file callbacks, so observers have to match on
    // the name. The result code is not included; only the user module receives it.
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kIM_SearchBuddyByKey, nullptr,
        {{"search_key", ns::Value(key)}, {"search_result", ns::Value(std::move(friends))}});
}

// The argument is used as a JID throughout, despite the session id in the name. Chats are cleaned
// up before contacts, and a missing manager on one side does not hold up the other.
void KLIMMsgSinkWrapper::onBuddyAccountTerminateOrHiddenWithSessionId(const std::string& jid)
{
    if (isEmpty(jid))
        return;
    auto protect = ns::protect(this);
    KXLoader* loader = KXLoader::sharedInstance();
    KLPTUIMgr* ui = loader ? loader->ptUIMgr() : nullptr;
    if (KLChatsMgr* chats = ui ? ui->chatsMgr() : nullptr)
        chats->removeTerminateOrHiddenAccountWithJid(jid);
    if (KLContactsModule* module = contacts())
        module->removeBuddyByJID(jid);
}

// --- Availability alerts ----------------------------------------------------------------------

std::string KLIMMsgSinkWrapper::availableAlertActionLabel()
{
    // With chat disabled the button offers a meeting instead. The toast's action makes the same
    // choice when pressed, so the two must be changed together.
    return KXBundleHelper::localizedString(KLNewCommonAPI::chatDisable() ? kMeetNowKey : kChatNowKey);
}

// While the contact is available the minutes are ignored. Otherwise 0 and 1 both use the
// one-minute text, 2 to 59 the minutes text, and from 60 on they are split: 60 gives 1 hour 0
// minutes, 125 gives 2 hours 5 minutes.
std::string KLIMMsgSinkWrapper::availableAlertText(const std::string& name, bool availableNow, int64_t minutes)
{
    if (availableNow)
        return ns::str::formatv(KXBundleHelper::localizedString(kAvailableNowFormatKey), name);
    if (minutes < 2)
        return ns::str::formatv(KXBundleHelper::localizedString(kAvailable1MinFormatKey), name);
    if (minutes < 60)
        return ns::str::formatv(KXBundleHelper::localizedString(kAvailableMinsFormatKey), name, minutes);
    return ns::str::formatv(KXBundleHelper::localizedString(kAvailableHrMinFormatKey), name, minutes / 60,
                            minutes % 60);
}

void KLIMMsgSinkWrapper::onAvailableAlert(const std::string& jid)
{
    KLUserModule* module = users();
    ns::Ref<KLBuddyAdapter> buddy = module ? module->getBuddyByJId(jid) : nullptr;
    // A JID the user module does not know gets neither a toast nor a system notification.
    if (!buddy)
        return;
    auto protect = ns::protect(this);
    const std::string label = availableAlertActionLabel();
    if (KLToastCoordinator* toasts = toastCoordinator()) {
        // The JID identifies the toast, so a repeated alert refreshes the one on screen instead of
        // stacking a second for the same contact.
        if (ns::Ref<KLToast> shown = toasts->fetchToastWithIdentifier(jid)) {
            shown->setActionName(label);
            toasts->updateExistToast(shown.get());
        } else {
            // The toast is handed to the coordinator below, so a strong reference in its block
            // could make each keep the other alive.
            ns::Weak<KLToastCoordinator> coordinator = ns::refOf(toasts);
            // This block supplies the toast's text and is run with the minutes so far. It captures
            // the JID by value because it outlives this method, and looks the buddy up anew to see
            // the current presence.
            auto toast = KLToast::timingToastWithType(
                KLToast::Normal, [jid, coordinator](KLToast* toast, bool* restart, double minutes) {
                    KLUserModule* module = users();
                    ns::Ref<KLBuddyAdapter> buddy = module ? module->getBuddyByJId(jid) : nullptr;
                    const bool available = buddy && isAvailable(*buddy);
                    // Only a change of availability restarts the count and swaps the label. If the
                    // contact leaves after 12.7 minutes, the state turns false, the minutes drop
                    // to 0 and the text is the one-minute one; without a change, 12.7 is floored
                    // to 12.
                    if (available != toast->state()) {
                        toast->setState(available);
                        *restart = true;
                        toast->setActionName(available ? availableAlertActionLabel()
                                                       : KXBundleHelper::localizedString(kAlertWhenAvailableKey));
                        // The state and label are set before the coordinator is asked to update,
                        // so it works with the new values.
                        if (auto toasts = coordinator.lock())
                            toasts->updateExistToast(toast);
                        // The minutes passed in were counted for the old state, so the text
                        // returned from this run must start from zero.
                        minutes = 0;
                    }
                    // A contact who can no longer be found counts as not available and is shown
                    // with an empty name.
                    const std::string name = buddy ? buddy->m_screenName : std::string();
                    return availableAlertText(name, available, static_cast<int64_t>(std::floor(minutes)));
                });
            // The identifier is what later finds this toast again, and both the action and the
            // close handler read the JID back from it.
            toast->setIdentifier(jid);
            toast->setActionName(label);
            // Both handlers hold the wrapper weakly, so a toast that stays on screen does not keep
            // it alive, and a press after it is gone does nothing.
            ns::Weak<KLIMMsgSinkWrapper> weak = ns::refOf(this);
            toast->setAction([weak](KLToast* pressed) {
                if (auto self = weak.lock())
                    self->onToastAction(pressed);
            });
            toast->setCloseAction([weak](KLToast* closed) {
                if (auto self = weak.lock())
                    self->onToastClose(closed);
            });
            toasts->addToast(toast);
        }
    }
    // Only the system notification depends on the settings; the toast has been shown or refreshed
    // by now.
    if (!mayNotify())
        return;
    auto notification = ns::make<ns::UserNotification>();
    notification->title = buddy->m_screenName;
    notification->subtitle = KXBundleHelper::localizedString(kIsAvailableNowText);
    // The JID under this key is what removeAvailableNotifications compares, so without it a
    // handled alert would stay among the delivered notifications.
    notification->userInfo = {{kUserAvailableKey, ns::Value(jid)}};
    notification->hasActionButton = true;
    notification->actionButtonTitle = label;
    notification->contentImage = KLNewCommonAPI::getUserAvatarByID(jid);
    // Replying needs chat, so the reply button disappears under the same condition that turns the
    // action into a meeting.
    notification->hasReplyButton = !KLNewCommonAPI::chatDisable();
    if (ns::UserDefaults::standardUserDefaults()->boolForKey(kVoicePrompt))
        notification->soundName = ns::UserNotificationDefaultSoundName;
    ns::UserNotificationCenter::defaultUserNotificationCenter().deliverNotification(notification);
}

void KLIMMsgSinkWrapper::onToastAction(KLToast* toast)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Without a good connection the press has no effect at all, and the delivered notifications
    // stay too.
    if (!messenger || !messenger->isConnectionGood())
        return;
    const std::string jid = toastJid(toast);
    KLUserModule* module = users();
    // With an empty JID or no user module the lookup is skipped, and the null buddy ends the
    // method below.
    ns::Ref<KLBuddyAdapter> buddy = jid.empty() || !module ? nullptr : module->getBuddyByJId(jid);
    if (!buddy)
        return;
    auto protect = ns::protect(this);
    // Presence is read at the moment of the press, so the branch follows the contact's current
    // state even if the label has not caught up yet.
    if (isAvailable(*buddy)) {
        if (KLNewCommonAPI::chatDisable())
            KLStartMeetingHelper::inviteMeetingWithFriendJid(jid);
        else
            KLPTUIApi::startChatBySessionId(jid);
    } else if (!buddy->isAvailableAlert && messenger->addAvailableAlertBuddy(buddy->m_jID)) {
        // Reached only if the contact had no alert yet and the messenger accepted a new one, so
        // the confirmation is not shown for a refused or repeated request.
        if (KLToastCoordinator* toasts = toastCoordinator()) {
            toasts->addToast(KLToast::temporaryToastWithType(
                KLToast::Normal,
                ns::str::formatv(KXBundleHelper::localizedString(kTurnedOnAlertFormatKey), buddy->m_screenName)));
        }
    }
    // Runs after either branch, also when no alert was added, because the press itself settles the
    // earlier notifications.
    removeAvailableNotifications(jid);
}

void KLIMMsgSinkWrapper::onToastClose(KLToast* toast)
{
    const std::string jid = toastJid(toast);
    KLUserModule* module = users();
    // Closing clears the notifications only for a contact the user module still knows, and starts
    // neither a chat nor a meeting.
    if (!jid.empty() && module && module->getBuddyByJId(jid))
        removeAvailableNotifications(jid);
}
