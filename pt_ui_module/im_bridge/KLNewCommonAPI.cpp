// The facade's switches, identity, conversations, notifications, cloud
// phone, meetings and network test. Conventions as in KLNewCommonAPI.h.
#include "im_bridge/KLNewCommonAPI.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXAppAdapterBase.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPIDetail.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "phone/KLSIPCallHelper.h"
#include "settings/KLNotificationSettingHelper.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/ICVPTAppAPI.h"
#include "core/IKeloBuddy.h"
#include "core/IKeloMessenger.h"
#include "ns/AttributedString.h"
#include "ns/Format.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "ns/UserDefaults.h"
#include "sc/NetworkReachability.h"

#include <algorithm>
#include <netinet/in.h>
#include <sys/socket.h>

namespace api_keys = KLNewCommonAPIKeys;

namespace new_common_api_detail {

// The single store behind the fixed switches. As a function-local static it is built on first use,
// and it is handed out by reference, so the setters below write through it and the switches test
// it. An empty optional means that the adapters answer. Whoever fills or resets it must set
// onlyIMEnableFixed in the same step, because the two are read as a pair.
std::optional<KLNewCommonAPI::AccountSwitches>& fixedSwitches()
{
    static std::optional<KLNewCommonAPI::AccountSwitches> switches;
    return switches;
}

// Whether only the messaging switch was fixed (the others still answer
// from the adapters).
bool& onlyIMEnableFixed()
{
    // Has a meaning only while fixedSwitches holds a value. Without this flag, fixing messaging
    // alone would also fix the other three switches at their AccountSwitches defaults.
    static bool only = false;
    return only;
}

// Fetched again on each call rather than kept; the callers test the result for null.
KLMessengerAdapter* messenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// Taking the dictionary by value lets callers pass a brace list or a copy, which is then moved on
// to the center.
void post(const char* name, ns::Dict userInfo)
{
    ns::NotificationCenter::defaultCenter().postNotificationName(name, nullptr, std::move(userInfo));
}

KLSIPCallHelper* sipCallHelper()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader ? loader->sipCallHelper() : nullptr;
}

// Member ranks: administrators, then the owner, then everyone else.
int memberRank(const KLBuddyAdapter& member, const KLSessionGroupAdapter& group)
{
    // Administrators are looked up first, so an owner who is also listed among them ranks 0, not
    // 1.
    const auto& admins = group.m_gAdmins;
    if (std::find(admins.begin(), admins.end(), member.m_jID) != admins.end())
        return 0;
    // The test for an empty owner keeps a member with an empty JID from matching a group whose
    // owner is not known.
    if (!group.m_gOwner.empty() && member.m_jID == group.m_gOwner)
        return 1;
    return 2;
}

} // namespace new_common_api_detail

namespace api_detail = new_common_api_detail;

// --- Feature switches ---------------------------------------------------------------------

bool KLNewCommonAPI::IMEnable()
{
    // A fixed value decides here in both modes, which is why onlyIMEnableFixed is not asked as it
    // is in the other switches.
    if (const auto& fixed = api_detail::fixedSwitches())
        return fixed->imEnabled;
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    return helper && helper->hasKeloIM();
}

bool KLNewCommonAPI::chatDisable()
{
    // Missing messaging outranks a fixed policy: with imEnabled false and chatDisabledByPolicy
    // false the answer is still YES.
    if (!IMEnable())
        return true;
    // After setIMEnableForTesting(true) alone, the store is filled but the flag is set, so this
    // branch is skipped and the messenger decides.
    if (const auto& fixed = api_detail::fixedSwitches(); fixed && !api_detail::onlyIMEnableFixed())
        return fixed->chatDisabledByPolicy;
    KLMessengerAdapter* messenger = api_detail::messenger();
    return messenger && messenger->isIMChatDisabled();
}

bool KLNewCommonAPI::accountChatDisable()
{
    // Unlike chatDisable, this does not ask IMEnable first: an account without messaging is not
    // reported as disabled on that ground.
    if (const auto& fixed = api_detail::fixedSwitches(); fixed && !api_detail::onlyIMEnableFixed())
        return fixed->chatDisabledForAccount;
    KLMessengerAdapter* messenger = api_detail::messenger();
    return messenger && messenger->isAccountChatDisable();
}

bool KLNewCommonAPI::defaultChatTabForFirstTimeUsers()
{
    if (const auto& fixed = api_detail::fixedSwitches(); fixed && !api_detail::onlyIMEnableFixed())
        return fixed->defaultChatTabForFirstTimeUsers;
    KLMessengerAdapter* messenger = api_detail::messenger();
    return messenger && messenger->defaultChatTabForFirstTimeUsers();
}

bool KLNewCommonAPI::isCopyDisable()
{
    KLMessengerAdapter* messenger = api_detail::messenger();
    return messenger && messenger->isCopyDisable();
}

bool KLNewCommonAPI::isCustomContactGroupDisable()
{
    KLMessengerAdapter* messenger = api_detail::messenger();
    return messenger && messenger->isCustomContactGroupDisable();
}

bool KLNewCommonAPI::searchMessageFileDisable()
{
    // Each of the three conditions is enough to switch the search off, and chatDisable already
    // covers an account without messaging.
    if (chatDisable())
        return true;
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // A missing helper counts as "no asynchronous search", so here absence gives YES where most
    // switches give NO.
    if (!helper || !helper->isAsyncAvaiable())
        return true;
    KLMessengerAdapter* messenger = api_detail::messenger();
    return messenger && messenger->getMyE2EOption() == 2;
}

bool KLNewCommonAPI::isEnableE2EWithSessionID(const std::string& sessionId)
{
    if (KLUtil::isEmptyString(sessionId))
        return false;
    KLMessengerAdapter* messenger = api_detail::messenger();
    return messenger && messenger->isEnableE2EWithSessionID(sessionId);
}

bool KLNewCommonAPI::isStarWithFirstUnreadInChannel()
{
    return KLNotificationSettingHelper::sharedHelper()->isStartAtFirstUnreadForChannels();
}

bool KLNewCommonAPI::isConnectionSendErrorLocalDatabaseSuccess()
{
    KLMessengerAdapter* messenger = api_detail::messenger();
    return messenger && messenger->isConnectionSendErrorLocalDatabaseSuccess();
}

bool KLNewCommonAPI::isRealSameOrgWithJid(const std::string& jid, bool* hasError)
{
    if (jid.empty())
        return false;
    KLMessengerAdapter* messenger = api_detail::messenger();
    if (!messenger) {
        if (hasError)
            *hasError = true;
        return false;
    }
    // The flag pointer is handed on as it came, null included; only the branch without a messenger
    // writes it here.
    return messenger->isRealSameOrgWithJid(jid, hasError);
}

// --- Identity and contacts ------------------------------------------------------------------

std::string KLNewCommonAPI::myJID()
{
    KLMessengerAdapter* messenger = api_detail::messenger();
    return messenger ? messenger->getMySelfJID() : std::string();
}

bool KLNewCommonAPI::isMyJid(const std::string& jid)
{
    if (jid.empty())
        return false;
    // myJID is empty without a messenger, and then no id counts as mine.
    const std::string mine = myJID();
    return !mine.empty() && mine == jid;
}

std::string KLNewCommonAPI::myName()
{
    // Asked on every key of the chat search (the note-to-self title): my
    // name as my record would carry it, read without building the record.
    IKeloMessenger* core = api_detail::messenger() ? KLMessengerAdapter::getMessenger() : nullptr;
    // The shared adapter only gates this lookup: without it the core is not asked and the name
    // stays empty.
    IKeloBuddy* me = core ? core->GetMyself() : nullptr;
    if (!me)
        return {};
    // Both texts are converted from core strings before the test, so a screen name that converts
    // to an empty string falls through to the e-mail address.
    std::string name = KXAppAdapterBase::fromCoreString(me->GetScreenName());
    return name.empty() ? KXAppAdapterBase::fromCoreString(me->GetEmail()) : name;
}

std::string KLNewCommonAPI::myEmail()
{
    KLMessengerAdapter* messenger = api_detail::messenger();
    // Goes through the full record of the signed-in user, unlike myName, so it costs more when
    // asked often.
    const ns::Ref<KLBuddyAdapter> me = messenger ? messenger->getMyself() : nullptr;
    return me ? me->m_email : std::string();
}

std::string KLNewCommonAPI::myNoteTitle()
{
    // The title falls back twice: myName already replaces a missing screen name with the e-mail
    // address, and the JID follows when both are empty.
    std::string name = myName();
    if (name.empty())
        name = myJID();
    return ns::str::formatv("%@ (%@)", name, KXBundleHelper::localizedString("LN_You_65146"));
}

ns::Ref<KLBuddyAdapter> KLNewCommonAPI::getBuddyInfo(const std::string& jid)
{
    // The contacts module answers, not the messenger adapter, so contact lookups can succeed or
    // fail independently of the messenger.
    KLUserModule* contacts = KLUserModule::shareInstance();
    return contacts ? contacts->getBuddyByJId(jid) : nullptr;
}

bool KLNewCommonAPI::isRobot(const std::string& jid)
{
    const ns::Ref<KLBuddyAdapter> buddy = getBuddyInfo(jid);
    return buddy && buddy->isRobot;
}

std::string KLNewCommonAPI::buddyPresenceString(int64_t presenceType)
{
    // Types 1 and 2 share one text. Types that are not listed, such as 0, 10 and 11, run through
    // the loop and give the empty string. A new presence type needs a row here, or
    // voiceStringForSessionID reads an empty presence for it.
    static constexpr std::pair<int64_t, const char*> kPresenceKeys[] = {
        {1, "Offline"},
        {2, "Offline"},
        {3, "LN_Accessibility_AvailableOnDesktop_61896"},
        {4, "LN_Accessibility_AvailableOnMobile_61896"},
        {5, "LN_Plist_Accessibility_Away_20044"},
        {6, "Do not disturb"},
        {7, "LN_In_Calendar_Event_69117"},
        {8, "In a Kelo meeting"},
        {9, "LN_In_Call_Label_64477"},
        {12, "LN_Presenting_93139"},
    };
    for (const auto& [type, key] : kPresenceKeys) {
        if (type == presenceType)
            return ns::str::formatv("%@", KXBundleHelper::localizedString(key));
    }
    return {};
}

std::string KLNewCommonAPI::voiceStringForSessionID(const std::string& sessionId)
{
    // The id is tried as a person first and as a channel only when no contact is found. A person
    // named Ann whose presence type has no text gives "[Ann],[]", since the brackets are part of
    // the format.
    if (const ns::Ref<KLBuddyAdapter> buddy = getBuddyInfo(sessionId)) {
        return ns::str::formatv("[%@],[%@]", buddy->m_screenName,
                                buddyPresenceString(static_cast<int64_t>(buddy->presenceType)));
    }
    KLMessengerAdapter* messenger = api_detail::messenger();
    const ns::Ref<KLSessionGroupAdapter> group = messenger ? messenger->getGroupByID(sessionId) : nullptr;
    return group ? group->getGroupName() : std::string();
}

bool KLNewCommonAPI::addContactAutoAnswerGroup(const std::string& jid)
{
    // An empty JID is folded into the null messenger, so the one test below refuses both cases
    // before anything is changed or posted.
    KLMessengerAdapter* messenger = jid.empty() ? nullptr : api_detail::messenger();
    if (!messenger || !messenger->addToAutoResponseGroup(jid))
        return false;
    // Posted only after the messenger has accepted the change, so observers that read the group
    // again find the new member.
    api_detail::post(api_keys::kIM_ContactAutoAnswerGroupUpdate,
                     {{api_keys::kJid, ns::Value(jid)}, {api_keys::kAdd, ns::Value(true)}});
    return true;
}

bool KLNewCommonAPI::removeContactAutoAnswerGroup(const std::string& jid)
{
    KLMessengerAdapter* messenger = jid.empty() ? nullptr : api_detail::messenger();
    if (!messenger || !messenger->removeFromAutoResponseGroup(jid))
        return false;
    // Adding and removing share one notification name; observers can tell them apart only by the
    // value under kAdd.
    api_detail::post(api_keys::kIM_ContactAutoAnswerGroupUpdate,
                     {{api_keys::kJid, ns::Value(jid)}, {api_keys::kAdd, ns::Value(false)}});
    return true;
}

// --- Conversations --------------------------------------------------------------------------

ns::Ref<KLMessageSessionAdapter> KLNewCommonAPI::chatSessionWithID(const std::string& sessionId)
{
    KLMessengerAdapter* messenger = api_detail::messenger();
    return messenger && !sessionId.empty() ? messenger->getSessionByID(sessionId) : nullptr;
}

ns::Ref<KLMessageSessionAdapter> KLNewCommonAPI::findChatSessionWithID(const std::string& sessionId)
{
    KLMessengerAdapter* messenger = api_detail::messenger();
    return messenger && !sessionId.empty() ? messenger->findSessionByID(sessionId) : nullptr;
}

bool KLNewCommonAPI::isGroupSession(const std::string& sessionId)
{
    // This uses chatSessionWithID rather than findChatSessionWithID, so merely asking may make the
    // core create the conversation.
    const ns::Ref<KLMessageSessionAdapter> session = chatSessionWithID(sessionId);
    return session && session->isGroup();
}

bool KLNewCommonAPI::isCustomSession(const std::string& sessionId)
{
    return !sessionId.empty() && sessionId == api_keys::kContactRequestSessionID;
}

bool KLNewCommonAPI::isSessionStarred(const std::string& sessionId)
{
    KLMessengerAdapter* messenger = api_detail::messenger();
    return messenger && messenger->isSessionStarred(sessionId);
}

bool KLNewCommonAPI::starSession(const std::string& sessionId, bool starred)
{
    if (sessionId.empty())
        return false;
    KLMessengerAdapter* messenger = api_detail::messenger();
    // NO covers both "already in that state" and "the messenger refused", so a caller cannot tell
    // them apart by the result. Leaving here also keeps a repeated call from posting another
    // notification.
    if (!messenger || messenger->isSessionStarred(sessionId) == starred)
        return false;
    const bool result = messenger->setSession(sessionId, starred);
    // The value under kIsStarred is the state asked for, not the messenger's answer, which only
    // the caller receives.
    api_detail::post(api_keys::kIM_ChatsStarredSessions,
            {{api_keys::kSessionID, ns::Value(sessionId)}, {api_keys::kIsStarred, ns::Value(starred)}});
    return result;
}

bool KLNewCommonAPI::isGroupMemberHidden(const std::string& sessionId)
{
    if (sessionId.empty())
        return false;
    // The empty id has to be refused before this test; otherwise it would count as "not a channel"
    // and give YES.
    if (!isGroupSession(sessionId))
        return true;
    KLMessengerAdapter* messenger = api_detail::messenger();
    return messenger && messenger->isGroupMemberHidden(sessionId);
}

bool KLNewCommonAPI::setGroup(const std::string& sessionId, bool hideMember)
{
    KLMessengerAdapter* messenger = sessionId.empty() ? nullptr : api_detail::messenger();
    return messenger && messenger->setGroupMemberHidden(sessionId, hideMember);
}

std::vector<ns::Ref<KLBuddyAdapter>> KLNewCommonAPI::orderedMemberListInSession(const std::string& sessionId)
{
    if (sessionId.empty())
        return {};
    const ns::Ref<KLMessageSessionAdapter> session = chatSessionWithID(sessionId);
    // A one-to-one conversation has no group, so it leaves through the same empty result as an
    // unknown id.
    const ns::Ref<KLSessionGroupAdapter> group = session ? session->getSessionGroup() : nullptr;
    if (!group || group->m_buddies.empty())
        return {};
    // By rank, then by name ignoring case; equal members keep the core's
    // order. (Deciding "a first" for an administrator without looking at b
    // would be no ordering at all when both are.)
    std::vector<ns::Ref<KLBuddyAdapter>>& members = group->m_buddies;
    // The sort works in place on the group adapter's own list, so m_buddies keeps the new order
    // after the call. For example, with zoe as administrator, Bob as owner and the members Carl
    // and amy, the ranks are 0, 1, 2, 2 and the result is zoe, Bob, amy, Carl.
    std::stable_sort(members.begin(), members.end(),
                     [&group](const ns::Ref<KLBuddyAdapter>& a, const ns::Ref<KLBuddyAdapter>& b) {
                         // A null entry gets rank 3, one past everyone else, so nulls gather at
                         // the end and are never dereferenced for a rank.
                         const int rankA = a ? api_detail::memberRank(*a, *group) : 3;
                         const int rankB = b ? api_detail::memberRank(*b, *group) : 3;
                         if (rankA != rankB)
                             return rankA < rankB;
                         // With equal ranks either both entries are null or neither is. Two nulls
                         // must compare as equal: answering true both ways round would break the
                         // strict ordering that std::stable_sort requires.
                         if (!a || !b)
                             return false;
                         return ns::str::caseInsensitiveCompare(a->m_screenName, b->m_screenName) < 0;
                     });
    // members is a reference, so this returns a copy of the vector; changing the result's order
    // does not touch the group adapter.
    return members;
}

KLChatsMgr* KLNewCommonAPI::chatMgr()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->chatMgr() : nullptr;
}

KLChatSessionContentViewCtrl* KLNewCommonAPI::getSessionContentViewCtrlByID(const std::string& sessionId)
{
    KLChatsMgr* chats = chatMgr();
    KLChatsSessionViewCtrl* ctrl = chats ? chats->getSessionCtrlByID(sessionId) : nullptr;
    return ctrl ? ctrl->msgContentViewCtrl() : nullptr;
}

namespace {

// Null when the Chats tab, the conversation's controller or its composer is missing. The two draft
// getters below take null as the sign to read the stored draft instead.
KLChatsInputContainerViewCtrl* openComposer(const std::string& sessionId)
{
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    KLChatsSessionViewCtrl* ctrl = chats ? chats->getSessionCtrlByID(sessionId) : nullptr;
    return ctrl ? ctrl->inputViewCtrl() : nullptr;
}

} // namespace

ns::Ref<ns::AttributedString> KLNewCommonAPI::getDraftMessageWithSessionId(const std::string& sessionId)
{
    ns::Ref<ns::AttributedString> draft;
    // An open composer decides alone, even when its draft is empty. The stored draft is not
    // consulted then, so text just deleted in the composer does not come back from an older save.
    if (KLChatsInputContainerViewCtrl* composer = openComposer(sessionId)) {
        draft = composer->currentDraft();
    } else if (const ns::Ref<KLMessageSessionAdapter> session = findChatSessionWithID(sessionId)) {
        // The stored draft is in the composer's saved form, so it has to be turned into readable
        // text first; when that gives nothing, draft stays null and the check below ends the
        // method.
        if (const std::optional<std::string> preview =
                KLChatsInputTextView::fetchMessageWithSaveString(session->getmessageDraft()))
            draft = ns::AttributedString::create(*preview);
    }
    // Trimming serves only the test. A draft of "  hi " is returned with its spaces, while one of
    // spaces and line breaks alone gives null.
    if (!draft || ns::str::trimWhitespaceAndNewline(draft->string()).empty())
        return nullptr;
    return draft;
}

std::optional<ns::Date> KLNewCommonAPI::getDraftTimeWithSessionId(const std::string& sessionId)
{
    // The same choice of source as in getDraftMessageWithSessionId, so that the text and the time
    // describe the same draft. Change both together.
    if (KLChatsInputContainerViewCtrl* composer = openComposer(sessionId))
        return composer->draftLastEditTime();
    const ns::Ref<KLMessageSessionAdapter> session = findChatSessionWithID(sessionId);
    return session ? session->getmessageDraftTime() : std::nullopt;
}

// --- Unread counts and notifications ----------------------------------------------------

void KLNewCommonAPI::resetUnreadCountBySessionId(const std::string& sessionId)
{
    if (sessionId.empty())
        return;
    // This only announces the reset; no count is changed here, so the effect depends on the
    // observers of the notification.
    api_detail::post(api_keys::kIM_ChatSessionResetUnreadCount, {{api_keys::kSessionID, ns::Value(sessionId)}});
}

void KLNewCommonAPI::updateUnreadCountWithUserInfo(const ns::Dict& userInfo)
{
    api_detail::post(api_keys::kIM_ChatsUpdateUnreadTip, userInfo);
}

int64_t KLNewCommonAPI::notificationTypeForGlobal()
{
    const int64_t type = KLNotificationSettingHelper::sharedHelper()->getReceiveNotifyMessagesType();
    return type == 0 || type == 1 ? type : 2;
}

int64_t KLNewCommonAPI::notificationTypeForSession(const std::string& sessionId)
{
    KLNotificationSettingHelper* helper = KLNotificationSettingHelper::sharedHelper();
    const int64_t own = helper->getGroupNotifySettingType(sessionId);
    // An own setting of 0 means that the conversation has none. Others are stored one higher than
    // the kind: 1 gives 0 and 3 gives 2. The global fallback is not normalised, so a global
    // setting of 7 gives 7 here but 2 from notificationTypeForGlobal.
    return own != 0 ? own - 1 : helper->getReceiveNotifyMessagesType();
}

bool KLNewCommonAPI::needShowSystemNotification()
{
    // The stored flag is the opposite of the question, so a key that was never written reads as
    // false and means that notifications are shown.
    return !ns::UserDefaults::standardUserDefaults()->boolForKey(api_keys::kRemoveSystemNotification);
}

void KLNewCommonAPI::setNeedShowSystemNotification(bool show)
{
    auto defaults = ns::UserDefaults::standardUserDefaults();
    // Negated to match needShowSystemNotification; the two must keep the same sense of the key.
    defaults->setBool(!show, api_keys::kRemoveSystemNotification);
    defaults->synchronize();
    // Switching on ends here: requests marked read by an earlier switch-off are not made unread
    // again.
    if (show)
        return;
    // Requests whose notifications are off count as seen.
    if (KLMessengerAdapter* messenger = api_detail::messenger()) {
        // Both marking calls have to come before the rebuild below, which would otherwise cache
        // the requests with their old flags.
        messenger->setAllRequestAsRead();
        messenger->syncAllSubScribeReqAsReaded();
        // The cached requests keep the read flags they were read with.
        if (KLContactsModule* contacts = KLContactsModule::shareInstance())
            contacts->buildSubscribeRequestData();
    }
}

// --- Cloud phone ----------------------------------------------------------------------------

bool KLNewCommonAPI::sipIsRegisted()
{
    KLSIPCallHelper* helper = api_detail::sipCallHelper();
    return helper && helper->isSIPRegistered();
}

bool KLNewCommonAPI::isInSIPCall()
{
    KLSIPCallHelper* helper = api_detail::sipCallHelper();
    return helper && helper->isInSIPCall();
}

bool KLNewCommonAPI::isShowPhoneButton(const std::string& jid)
{
    KLSIPCallHelper* helper = api_detail::sipCallHelper();
    // The helper is tested before the negated question, so without one the button is not shown.
    // The buddy may be null for an unknown JID, and the temporary handle lives only until the end
    // of this statement, so the raw pointer is good for this call alone.
    return helper && !helper->isHideCallButtonInIM(getBuddyInfo(jid).get());
}

bool KLNewCommonAPI::isPhoneButtonEnabled(const std::string& jid)
{
    KLSIPCallHelper* helper = api_detail::sipCallHelper();
    return helper && helper->isCallButtonEnable(getBuddyInfo(jid).get());
}

void KLNewCommonAPI::startSipCallByJid(const std::string& jid)
{
    KLPTUIApi::startSipCallByBuddy(getBuddyInfo(jid).get());
}

// --- Meetings and network -----------------------------------------------------------------

std::optional<std::string> KLNewCommonAPI::getJoinMeetingURL(const std::string& meetingNumber)
{
    if (meetingNumber.empty())
        return std::nullopt;
    // The domain is asked for on each call, so a link follows a change of the product domain; a
    // missing and an empty domain are treated alike.
    const std::optional<std::string> domain = KXPTUtilHelper::sharedHelper()->getProductDomain();
    if (!domain || domain->empty())
        return std::nullopt;
    return ns::str::formatv("%@/j/%@", *domain, meetingNumber);
}

bool KLNewCommonAPI::joinMeetingWithURL(const std::string& url)
{
    if (url.empty())
        return false;
    ICVPTAppAPI* app = KXPTUtilHelper::getDARavApi();
    if (!app)
        return false;
    // Binds the app interface to its base, through which the join call is made; the conversion is
    // implicit and needs no cast.
    ICVPTUICommandLogAPI& meetings = *app;
    // Only a result of exactly 1 counts as started; any other value, not just 0, gives NO.
    return meetings.JoinMeetingByURL(Rnx::CStringT<char>(url.c_str()), 1) == 1;
}

bool KLNewCommonAPI::isExistsAvailableInternetConnection()
{
    // Value initialisation zeroes the structure, so the address is 0.0.0.0. That names no
    // particular host, and the question becomes whether there is a general route, not whether some
    // server answers.
    sockaddr_in anyAddress{};
    anyAddress.sin_family = AF_INET;
    const ns::Ref<sc::NetworkReachability> reachability =
        sc::NetworkReachability::createWithAddress(reinterpret_cast<const sockaddr*>(&anyAddress));
    if (!reachability)
        return false;
    uint32_t flags = 0;
    // When the flags cannot be read, the connection counts as missing rather than unknown.
    if (!reachability->getFlags(&flags))
        return false;
    // Both conditions are needed: a network that is reachable only after a connection has been set
    // up has both bits on and gives NO. Reachable on its own gives YES.
    return (flags & sc::kSCNetworkReachabilityFlagsReachable) &&
           !(flags & sc::kSCNetworkReachabilityFlagsConnectionRequired);
}

// --- Testing --------------------------------------------------------------------------------

const KLNewCommonAPI::AccountSwitches& KLNewCommonAPI::accountSwitches()
{
    // Returned while nothing is fixed: messaging on and the other three switches off. A caller
    // therefore cannot tell from the values whether switches were fixed.
    static const AccountSwitches kNone;
    const auto& fixed = api_detail::fixedSwitches();
    // The reference may point into the store itself, so it must not be kept across a call that
    // resets or replaces the fixed switches.
    return fixed ? *fixed : kNone;
}

void KLNewCommonAPI::setAccountSwitches(const AccountSwitches& switches)
{
    api_detail::fixedSwitches() = switches;
    // Clears what an earlier setIMEnableForTesting may have left; with the flag still set, three
    // of the four values just stored would be ignored.
    api_detail::onlyIMEnableFixed() = false;
}

void KLNewCommonAPI::setIMEnableForTesting(std::optional<bool> enabled)
{
    // Handing the answer back drops the whole store, including values given through
    // setAccountSwitches, so all four switches return to the adapters.
    if (!enabled) {
        api_detail::fixedSwitches().reset();
        api_detail::onlyIMEnableFixed() = false;
        return;
    }
    // The store is created, and the flag set, only when nothing was fixed before. After
    // setAccountSwitches the other three values stay in force and just imEnabled is replaced
    // below.
    if (!api_detail::fixedSwitches()) {
        api_detail::fixedSwitches() = AccountSwitches{};
        api_detail::onlyIMEnableFixed() = true;
    }
    // The store is certain to hold a value here, either from before or from the branch above, so
    // the access is valid.
    api_detail::fixedSwitches()->imEnabled = *enabled;
}

void KLNewCommonAPI::resetForTesting()
{
    // Store and flag are cleared together, as in setIMEnableForTesting, so that no stale flag
    // affects the next fixed switches.
    api_detail::fixedSwitches().reset();
    api_detail::onlyIMEnableFixed() = false;
    api_detail::resetKeptState();
}
