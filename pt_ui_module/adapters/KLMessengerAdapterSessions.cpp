// The messenger adapter's conversations, unread totals, blocking and
// encryption state, message look-ups, channel members, connectivity and
// messaging policies. Conventions as in KLMessengerAdapter.h.
#include "adapters/KLMessengerAdapter.h"

#include "contacts/KLBuddyAdapter.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "KCommonUI/KLUtil.h"
#include "core/FileContentMgr.h"
#include "core/ICVPTAppAPI.h"
#include "core/IKeloBuddy.h"
#include "core/IKeloChatSession.h"
#include "core/IKeloGroupMemberReader.h"
#include "core/IKeloMessage.h"
#include "core/IKeloMessenger.h"
#include "core/IKeloUnsupportMessageService.h"
#include "rnx/Time.h"

namespace {

using CoreString = Rnx::CStringT<char>;

// How a policy value answers: YES exactly for a value, or for every other.
enum class PolicyRule { Is1, Not1, Is2, Not2 };

// The rules differ in how they treat values that nobody listed: 0 gives false under Is1 and Is2
// but true under Not1 and Not2. Choosing a rule for a policy thus also settles how an unexpected
// value reads.
bool policyAnswer(int32_t value, PolicyRule rule)
{
    switch (rule) {
    case PolicyRule::Is1:
        return value == 1;
    case PolicyRule::Not1:
        return value != 1;
    case PolicyRule::Is2:
        return value == 2;
    case PolicyRule::Not2:
        return value != 2;
    }
    return false;
}

// A policy slot's answer; NO without a messenger, whatever the rule.
bool askPolicy(int32_t (IKeloMessenger::*slot)(), PolicyRule rule)
{
    // slot points to a member function of IKeloMessenger without arguments and is called on the
    // current messenger. That way a policy below needs only its getter and its rule, and the check
    // for a missing messenger stays in one place.
    IKeloMessenger* messenger = KLMessengerAdapter::getMessenger();
    return messenger && policyAnswer((messenger->*slot)(), rule);
}

// The group-member reader, through the module's core; null when any step is missing.
IKeloGroupMemberReader* memberReader()
{
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    return app ? app->GetGroupMemberReader() : nullptr;
}

// The session state until the core writes one; what isBlocking... asks with.
constexpr int32_t kDefaultSessionState = 4;
// blockAllMessageNotifications sends one of these two values, and
// isBlockingAllMessageNotifications compares with the first, so setting and query have to share
// them.
constexpr int32_t kAllNotificationsBlocked = 2;
constexpr int32_t kAllNotificationsOn = 1;
// The one answer that tryDecodeMessage takes as final.
constexpr int32_t kCannotDecode = 37;
// This 2 and the one below belong to different scales: the first is compared with the user's own
// option, the second with a buddy's ability under that option. Changing one does not call for
// changing the other.
constexpr int32_t kE2EOptionAlways = 2;
constexpr uint32_t kE2EAble = 2;

} // namespace

// --- Sessions --------------------------------------------------------------------------------

uint32_t KLMessengerAdapter::getMessageSessionCount()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger ? messenger->GetSessionCount() : 0;
}

ns::Ref<KLMessageSessionAdapter> KLMessengerAdapter::getSessionAt(int64_t index)
{
    IKeloMessenger* messenger = getMessenger();
    // The position is the core's own, the same one that getChatSessions counts through from 0. A
    // null from the core gives a null result.
    IKeloChatSession* session = messenger ? messenger->GetSessionAt(uint32_t(index)) : nullptr;
    return session ? KLMessageSessionAdapter::initWithMessageSession(session) : nullptr;
}

ns::Ref<KLMessageSessionAdapter> KLMessengerAdapter::findSessionByID(const std::string& sessionId)
{
    // This look-up goes through getRawDataOfMessageSession, while getSessionByID below refuses an
    // empty id itself and then asks the messenger directly. Both wrap the session they find in a
    // KLMessageSessionAdapter.
    IKeloChatSession* session = getRawDataOfMessageSession(sessionId);
    return session ? KLMessageSessionAdapter::initWithMessageSession(session) : nullptr;
}

ns::Ref<KLMessageSessionAdapter> KLMessengerAdapter::getSessionByID(const std::string& sessionId)
{
    IKeloMessenger* messenger = sessionId.empty() ? nullptr : getMessenger();
    IKeloChatSession* session = messenger ? messenger->GetSessionByID(toCoreString(sessionId)) : nullptr;
    return session ? KLMessageSessionAdapter::initWithMessageSession(session) : nullptr;
}

std::vector<ns::Ref<KLMessageSessionAdapter>> KLMessengerAdapter::getChatSessions()
{
    std::vector<ns::Ref<KLMessageSessionAdapter>> sessions;
    IKeloMessenger* messenger = getMessenger();
    if (!messenger)
        return sessions;
    // The count is read once, and positions that the core answers with null are skipped. The list
    // can therefore be shorter than the count, and a place in it need not match the index that
    // getSessionAt takes.
    const uint32_t count = messenger->GetSessionCount();
    sessions.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (IKeloChatSession* session = messenger->GetSessionAt(i))
            sessions.push_back(KLMessageSessionAdapter::initWithMessageSession(session));
    }
    return sessions;
}

bool KLMessengerAdapter::cleanSessionHistory(const std::string& sessionId)
{
    IKeloMessenger* messenger = sessionId.empty() ? nullptr : getMessenger();
    IKeloChatSession* session = messenger ? messenger->GetSessionByID(toCoreString(sessionId)) : nullptr;
    // No single message is named: the empty id is what this call uses to ask for the whole
    // history. The conversation itself is not removed here; deleteSession is the call for that.
    return session && session->DeleteMessage(CoreString());
}

bool KLMessengerAdapter::deleteSession(const std::string& sessionId, bool deleteDBCache)
{
    IKeloMessenger* messenger = sessionId.empty() ? nullptr : getMessenger();
    return messenger && messenger->DeleteSession(toCoreString(sessionId), deleteDBCache);
}

std::string KLMessengerAdapter::getSessionDataFolder(const std::string& sessionId)
{
    IKeloMessenger* messenger = sessionId.empty() ? nullptr : getMessenger();
    // An empty string is the answer for an empty id or a missing messenger, so callers should
    // check for it before building a path from the result.
    return messenger ? fromCoreString(messenger->GetSessionDataFolder(toCoreString(sessionId))) : std::string();
}

bool KLMessengerAdapter::clearAllMessages()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->ClearAllMessages();
}

// --- Unread totals ---------------------------------------------------------------------------

uint32_t KLMessengerAdapter::getTotalUnreadMessageCount()
{
    // The total is made of the unread and the marked-unread messages: 5 and 2 give 7.
    // getTotalMarkedUnreadMsgCount returns the second part alone.
    IKeloMessenger* messenger = getMessenger();
    // Unsigned 32-bit: the sum wraps as the core's own would.
    return messenger ? uint32_t(messenger->GetUnreadMessageCount() + messenger->GetMarkedUnreadMessageCount()) : 0;
}

uint32_t KLMessengerAdapter::getTotalUnreadMessageCountBySetting()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger ? messenger->GetUnreadMessageCountBySetting() : 0;
}

uint32_t KLMessengerAdapter::getTotalMarkedUnreadMsgCount()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger ? messenger->GetMarkedUnreadMessageCount() : 0;
}

// --- Blocking, encryption and activity ---------------------------------------------------------

bool KLMessengerAdapter::blackListIsSessionBlocked(const std::string& sessionId)
{
    IKeloMessenger* messenger = sessionId.empty() ? nullptr : getMessenger();
    return messenger && messenger->IsSessionBlocked(toCoreString(sessionId));
}

bool KLMessengerAdapter::blackListSetSessionBlocked(const std::string& sessionId, bool blocked)
{
    IKeloMessenger* messenger = sessionId.empty() ? nullptr : getMessenger();
    return messenger && messenger->SetSessionBlocked(toCoreString(sessionId), blocked);
}

bool KLMessengerAdapter::isSessionStarred(const std::string& sessionId)
{
    IKeloMessenger* messenger = sessionId.empty() ? nullptr : getMessenger();
    // This return has to come before the flip below. Without it, a false for a missing messenger
    // would turn into true for the contact request session.
    if (!messenger)
        return false;
    const bool flag = messenger->IsSessionStarred(toCoreString(sessionId));
    // For the contact request session the core's flag has the opposite sense, so it is turned
    // round here.
    return sessionId == kContactRequestSessionID ? !flag : flag;
}

bool KLMessengerAdapter::setSession(const std::string& sessionId, bool starred)
{
    IKeloMessenger* messenger = sessionId.empty() ? nullptr : getMessenger();
    // The counterpart of the flip in isSessionStarred; the two must stay alike, or a star would
    // read back as its opposite. Starring the contact request session sends false to the core, and
    // a false from the core reads as starred.
    const bool flag = sessionId == kContactRequestSessionID ? !starred : starred;
    return messenger && messenger->SetSessionStarred(toCoreString(sessionId), flag);
}

bool KLMessengerAdapter::isGroupMemberHidden(const std::string& groupId)
{
    IKeloMessenger* messenger = groupId.empty() ? nullptr : getMessenger();
    return messenger && messenger->IsGroupMemberHidden(toCoreString(groupId));
}

bool KLMessengerAdapter::setGroupMemberHidden(const std::string& groupId, bool hide)
{
    IKeloMessenger* messenger = groupId.empty() ? nullptr : getMessenger();
    return messenger && messenger->SetGroupMemberHidden(toCoreString(groupId), hide);
}

bool KLMessengerAdapter::addToAutoResponseGroup(const std::string& jid)
{
    // Being in the kAutoAcceptGroup contact group is what carries this setting. The JID is added
    // to that group here with an otherwise empty record, and removeFromAutoResponseGroup takes it
    // out of the same group, so both must name the same constant.
    IKeloMessenger* messenger = jid.empty() ? nullptr : getMessenger();
    return messenger &&
           messenger->AddBuddy(toCoreString(jid), CoreString(), CoreString(kAutoAcceptGroup), AddBuddyInfo_s{});
}

bool KLMessengerAdapter::removeFromAutoResponseGroup(const std::string& jid)
{
    IKeloMessenger* messenger = jid.empty() ? nullptr : getMessenger();
    return messenger && messenger->RemoveBuddyFromGroup(toCoreString(jid), CoreString(kAutoAcceptGroup));
}

bool KLMessengerAdapter::setAllRequestAsRead()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->SetAllRequestAsRead();
}

void KLMessengerAdapter::syncAllSubScribeReqAsReaded()
{
    if (IKeloMessenger* messenger = getMessenger())
        messenger->SyncAllSubscribeRequestsAsRead();
}

bool KLMessengerAdapter::blockAllMessageNotifications(bool block)
{
    IKeloMessenger* messenger = getMessenger();
    // The core takes the state through a pointer, hence the local variable.
    int32_t state = block ? kAllNotificationsBlocked : kAllNotificationsOn;
    return messenger && messenger->BlockAllMessageNotifications(&state);
}

bool KLMessengerAdapter::isBlockingAllMessageNotifications()
{
    IKeloMessenger* messenger = getMessenger();
    // Without a messenger the answer is true, unlike the policy queries below, which then answer
    // false. Callers see notifications as blocked until there is a messenger to ask.
    if (!messenger)
        return true;
    // 0 is neither of the two known states, so if the core writes nothing the answer is false.
    int32_t state = 0;
    messenger->GetBlockAllMessageNotifications(&state);
    return state == kAllNotificationsBlocked;
}

int32_t KLMessengerAdapter::getMyE2EOption()
{
    IKeloMessenger* messenger = getMessenger();
    // The 0 for a missing messenger is not kE2EOptionAlways, so in isEnableE2EWithSessionID it
    // does not switch encryption on by itself.
    return messenger ? messenger->GetMyE2EOption() : 0;
}

int32_t KLMessengerAdapter::getMyE2EState()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger ? messenger->GetMyE2EState() : 0;
}

// The ability is asked for one particular option, given in value. An empty JID, a missing
// messenger and an unknown buddy all give 0, which differs from kE2EAble and so counts as not
// able.
uint32_t KLMessengerAdapter::checkE2EAbility(int32_t value, const std::string& jid)
{
    IKeloMessenger* messenger = jid.empty() ? nullptr : getMessenger();
    IKeloBuddy* buddy = messenger ? messenger->GetBuddyByJid(toCoreString(jid), false, false) : nullptr;
    return buddy ? buddy->GetE2EAbility(value) : 0;
}

int32_t KLMessengerAdapter::querySessionState(const std::string& sessionId)
{
    // Set before the query, so an empty id, a missing messenger and a query that writes nothing
    // all return 4.
    int32_t state = kDefaultSessionState;
    IKeloMessenger* messenger = sessionId.empty() ? nullptr : getMessenger();
    if (messenger)
        messenger->QuerySessionState(toCoreString(sessionId), &state);
    return state;
}

// Both ids are required, and their order turns round on the way: this method takes the message id
// first, the core the session id. Both are strings, so the compiler would not notice a mix-up.
bool KLMessengerAdapter::tryDecodeMessage(const std::string& messageId, const std::string& sessionId)
{
    IKeloMessenger* messenger = messageId.empty() || sessionId.empty() ? nullptr : getMessenger();
    // Any answer but "cannot be decoded", failures included, may still decode.
    return messenger &&
           messenger->TryDecodeMessage(toCoreString(sessionId), toCoreString(messageId)) != kCannotDecode;
}

bool KLMessengerAdapter::isFTEWithJID(const std::string& jid)
{
    IKeloMessenger* messenger = jid.empty() ? nullptr : getMessenger();
    return messenger && messenger->IsFTEWithJID(toCoreString(jid));
}

int64_t KLMessengerAdapter::getE2EAutoLogoutMinutes()
{
    IKeloMessenger* messenger = getMessenger();
    // -1 marks a missing messenger, so that a 0 from the core can still be told apart from it.
    return messenger ? int64_t(messenger->GetE2EAutoLogoutMinutes()) : -1;
}

// Packs two answers into one number: 2 for being idle and 1 for the flag. Idle with a flag of 7
// gives 3, idle with 0 gives 2, and not idle with a flag of 1 gives 1. A 0 can also mean that
// there is no messenger.
int32_t KLMessengerAdapter::hasIdleInMinutes(int64_t minutes)
{
    IKeloMessenger* messenger = getMessenger();
    if (!messenger)
        return 0;
    int32_t flag = 0;
    const bool idle = messenger->HasIdleInMinutes(int32_t(minutes), &flag);
    // The flag is a yes or no; a stray value must not read as "idle".
    return (idle ? 2 : 0) | (flag != 0 ? 1 : 0);
}

bool KLMessengerAdapter::HasUpOrDownloadingFileRequest()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->HasUpOrDownloadingFileRequest();
}

// --- Message look-ups ----------------------------------------------------------------------

int32_t KLMessengerAdapter::msgTypeWithId(const std::string& messageId, const std::string& sessionId)
{
    // An empty message id stops the look-up before the session is fetched. A failure at any step
    // ends in kTypeDefault, so a caller cannot tell a missing message from one that really has
    // that type.
    IKeloChatSession* session = messageId.empty() ? nullptr : getRawDataOfMessageSession(sessionId);
    IKeloMessage* message = session ? session->GetMessageByID(toCoreString(messageId)) : nullptr;
    return message ? message->GetMessageType() : KLMessageAdapter::kTypeDefault;
}

int64_t KLMessengerAdapter::msgServerTimeWithSessionID(const std::string& sessionId, const std::string& messageId)
{
    IKeloChatSession* session = messageId.empty() ? nullptr : getRawDataOfMessageSession(sessionId);
    IKeloMessage* message = session ? session->GetMessageByID(toCoreString(messageId)) : nullptr;
    // -1 means that the message was not found, which leaves 0 for a message that exists but has no
    // server time. msgTimeStampWithId depends on this difference.
    return message ? int64_t(message->GetServerSideTime()) : -1;
}

std::optional<ns::Date> KLMessengerAdapter::msgLocalTimeStampWithId(const std::string& messageId,
                                                                    const std::string& sessionId)
{
    IKeloChatSession* session = messageId.empty() ? nullptr : getRawDataOfMessageSession(sessionId);
    IKeloMessage* message = session ? session->GetMessageByID(toCoreString(messageId)) : nullptr;
    if (!message)
        return std::nullopt;
    // The local time is the one the message itself carries. It passes through time_t, so the date
    // has whole seconds.
    return ns::Date::dateWithTimeIntervalSince1970(double(Rnx::Time::ToTimeT(message->GetTimeStamp())));
}

std::optional<ns::Date> KLMessengerAdapter::msgTimeStampWithId(const std::string& messageId,
                                                               const std::string& sessionId)
{
    // The sign decides between three cases: a positive time is used, 0 falls back to the message's
    // local time, and a negative one, such as the -1 for a message not found, gives no date.
    const int64_t serverTime = msgServerTimeWithSessionID(sessionId, messageId);
    // The server time is in milliseconds and the date wants seconds. The division is done on
    // integers, before the conversion to double, so the fraction is dropped: 1700000000999 gives
    // 1700000000.
    if (serverTime > 0)
        return ns::Date::dateWithTimeIntervalSince1970(double(serverTime / 1000));
    // The message exists but has no server time, so its local time stands in. This looks the
    // message up a second time.
    if (serverTime == 0)
        return msgLocalTimeStampWithId(messageId, sessionId);
    return std::nullopt;
}

// Finds the message by its server time, while the overload below goes by message id and refuses an
// empty one. The type of the second argument alone picks the overload, so a server time held as
// text would be taken for a message id.
ns::Ref<KLMessageAdapter> KLMessengerAdapter::getMessageInSessoin(const std::string& sessionId, int64_t serverTime)
{
    IKeloChatSession* session = getRawDataOfMessageSession(sessionId);
    IKeloMessage* message = session ? session->GetMessageByServerTime(serverTime, 1) : nullptr;
    return message ? KLMessageAdapter::initWithMessage(message) : nullptr;
}

ns::Ref<KLMessageAdapter> KLMessengerAdapter::getMessageInSessoin(const std::string& sessionId,
                                                                  const std::string& messageId)
{
    IKeloChatSession* session = messageId.empty() ? nullptr : getRawDataOfMessageSession(sessionId);
    IKeloMessage* message = session ? session->GetMessageByID(toCoreString(messageId)) : nullptr;
    return message ? KLMessageAdapter::initWithMessage(message) : nullptr;
}

// The text returned is the id of the request and not a message. It is empty when an argument is
// empty or the service cannot be reached. The server time is text here, unlike the number that
// getMessageInSessoin takes.
std::string KLMessengerAdapter::searchUnSupportMessageWithSessionID(const std::string& sessionId,
                                                                    const std::string& serverTime)
{
    if (sessionId.empty() || serverTime.empty())
        return std::string();
    ICVPTAppAPI* app = getptAppAPI();
    IKeloUnsupportMessageService* service = app ? app->GetUnsupportMessageService() : nullptr;
    if (!service)
        return std::string();
    CoreString requestId;
    service->SearchUnsupportMessage(toCoreString(sessionId), toCoreString(serverTime), requestId);
    return fromCoreString(requestId);
}

// --- Channels ----------------------------------------------------------------------------------

bool KLMessengerAdapter::refreshGroupInfo(const std::string& groupId)
{
    IKeloMessenger* messenger = groupId.empty() ? nullptr : getMessenger();
    return messenger && messenger->RefreshGroupInfo(toCoreString(groupId));
}

bool KLMessengerAdapter::checkIfNeedSyncGroupInfo(const KLSessionGroupAdapter* group)
{
    IKeloGroupMemberReader* reader = group ? memberReader() : nullptr;
    if (!reader)
        return false;
    const CoreString id = toCoreString(group->m_gID);
    // A sync starts only if no read is needed and a sync is. With read 0 and sync 1 it goes ahead;
    // with both at 1, both at 0, or only the read at 1, the method returns false and starts
    // nothing.
    if (reader->NeedReadMembers(id) != 0 || reader->NeedSyncMembers(id) == 0)
        return false;
    // The true that follows says that a sync was asked for, not that the members have arrived.
    reader->SyncMembers(id);
    return true;
}

bool KLMessengerAdapter::refreshGroupMemberList(const std::string& groupId)
{
    IKeloGroupMemberReader* reader = groupId.empty() ? nullptr : memberReader();
    if (!reader)
        return false;
    const CoreString id = toCoreString(groupId);
    // The sync is tested first here, the other way round from checkIfNeedSyncGroupInfo, and at
    // most one of the two is started per call. If both are needed, only SyncMembers is called, and
    // the read is left to a later call. False means that neither was needed or that there was no
    // reader.
    if (reader->NeedSyncMembers(id) != 0) {
        reader->SyncMembers(id);
        return true;
    }
    if (reader->NeedReadMembers(id) != 0) {
        reader->ReadMembers(id);
        return true;
    }
    return false;
}

int64_t KLMessengerAdapter::startGroupMeeting(const std::string& groupId, bool withVideo)
{
    IKeloMessenger* messenger = groupId.empty() ? nullptr : getMessenger();
    if (!messenger)
        return 0;
    const CoreString id = toCoreString(groupId);
    // A group the messenger does not know is still passed on: the first argument is then empty,
    // while the second carries the id in both cases.
    const bool known = messenger->GetGroupByID(id) != nullptr;
    // The last argument is 1 for a meeting with video and 4 for one without.
    return messenger->StartGroupMeeting(known ? id : CoreString(), id, 0, withVideo ? 1 : 4);
}

// --- Connectivity and calls ------------------------------------------------------------------

bool KLMessengerAdapter::goToOffline()
{
    IKeloMessenger* messenger = getMessenger();
    // The test of the messenger must come first: isIMChatDisabled answers false when there is none
    // and so would not stop the call through a null pointer. Only an answer of exactly 1 counts as
    // success. resumeFromOffline keeps the same order and rule.
    return messenger && !isIMChatDisabled() && messenger->GoToOffline() == 1;
}

bool KLMessengerAdapter::resumeFromOffline()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger && !isIMChatDisabled() && messenger->ResumeFromOffline() == 1;
}

void KLMessengerAdapter::notifyNetworkState(bool connected)
{
    // The value is turned round on the way: connected is sent as 0 and not connected as 1. The
    // call goes to the app interface, so it does not depend on a messenger.
    if (ICVPTAppAPI* app = getptAppAPI())
        app->NotifyNetworkState(connected ? 0 : 1, 0);
}

bool KLMessengerAdapter::notifyLeaveMeeting(int64_t meetingNumber)
{
    IKeloMessenger* messenger = getMessenger();
    if (!messenger)
        return false;
    // The result is true once the messenger has been told; it says nothing about what came of it.
    messenger->NotifyLeaveMeeting(meetingNumber);
    return true;
}

bool KLMessengerAdapter::isConnectionSendErrorLocalDatabaseSuccess()
{
    IKeloMessenger* messenger = getMessenger();
    // The call needs a map to write its lists into, but only its yes or no is of interest here, so
    // the contents are thrown away.
    std::map<CoreString, std::vector<CoreString>> ignored;
    return messenger && messenger->GetSendErrorMessages(ignored, 0);
}

// --- Policies and settings -------------------------------------------------------------------

bool KLMessengerAdapter::isIMChatDisabled() { return askPolicy(&IKeloMessenger::GetIMChatOption, PolicyRule::Not1); }
// Under Not1, each value but 1 reads as disabled, as for isIMChatDisabled. Copying below is
// disabled only at exactly 2, so a value of 0 turns chat off but leaves copying on.
bool KLMessengerAdapter::isAccountChatDisable()
{
    return askPolicy(&IKeloMessenger::GetAccountChatOption, PolicyRule::Not1);
}
bool KLMessengerAdapter::isCopyDisable() { return askPolicy(&IKeloMessenger::GetCopyOption, PolicyRule::Is2); }
bool KLMessengerAdapter::isCustomContactGroupDisable()
{
    return askPolicy(&IKeloMessenger::GetCustomContactGroupOption, PolicyRule::Is2);
}
// Only an explicit 1 enables this; 0 and 2 both read as off. The Giphy, code snippet and settings
// policies below follow the same rule.
bool KLMessengerAdapter::isScreenCaptureEnabled()
{
    return askPolicy(&IKeloMessenger::GetScreenCaptureOption, PolicyRule::Is1);
}
bool KLMessengerAdapter::isGiphyOptionEnabled() { return askPolicy(&IKeloMessenger::GetGiphyOption, PolicyRule::Is1); }
// On unless the value is exactly 2, so 0 counts as enabled here, while under Is1 it would be off.
// Without a messenger the answer is still false.
bool KLMessengerAdapter::isMyNotesEnabled() { return askPolicy(&IKeloMessenger::GetMyNotesOption, PolicyRule::Not2); }
bool KLMessengerAdapter::isCodeSnippetOptionEnabled()
{
    return askPolicy(&IKeloMessenger::GetCodeSnippetOption, PolicyRule::Is1);
}
bool KLMessengerAdapter::isCanEditIMSettingOption()
{
    return askPolicy(&IKeloMessenger::GetEditIMSettingOption, PolicyRule::Is1);
}
bool KLMessengerAdapter::isAddContactDisable()
{
    return askPolicy(&IKeloMessenger::GetAddContactOption, PolicyRule::Is2);
}
// Only the value 2 gives true; others, and a missing messenger, give false.
bool KLMessengerAdapter::defaultChatTabForFirstTimeUsers()
{
    return askPolicy(&IKeloMessenger::GetDefaultChatTabOption, PolicyRule::Is2);
}

bool KLMessengerAdapter::IsSysNotificationHided()
{
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->IsSysNotificationHided();
}

void KLMessengerAdapter::setHideSysNotification(bool hide)
{
    if (IKeloMessenger* messenger = getMessenger())
        messenger->SetHideSysNotification(hide);
}

bool KLMessengerAdapter::isFileTransferDisabled()
{
    // This switch comes from the app interface and not from a messenger policy, so it can be
    // answered without a messenger.
    ICVPTAppAPI* app = getptAppAPI();
    return app && app->IsFileTransferDisabled();
}

bool KLMessengerAdapter::fileTransferAndReceiverOptionDisabled()
{
    // Both must forbid transfers for a true: a receiver option of 2 alone is not enough, nor is
    // the general switch alone. The switch is asked only if the option is already 2.
    return askPolicy(&IKeloMessenger::GetFileTransferReceiverOption, PolicyRule::Is2) && isFileTransferDisabled();
}

bool KLMessengerAdapter::isShowContentsOption()
{
    FileContentMgr* files = getFileContentMgr();
    // Exactly 1 means that contents are shown; a missing content manager counts as not shown.
    return files && files->GetShowContentsOption() == 1;
}

std::string KLMessengerAdapter::getMarketplaceURL()
{
    ICVPTAppAPI* app = getptAppAPI();
    CoreString url;
    if (!app || app->GetMarketplaceURL(url) != 1)
        return {};
    return url;
}

bool KLMessengerAdapter::isFileTransferResumeEnabledWithSessionID(const std::string& sessionId)
{
    IKeloMessenger* messenger = sessionId.empty() ? nullptr : getMessenger();
    return messenger && messenger->IsFileTransferResumeEnabled(toCoreString(sessionId));
}

bool KLMessengerAdapter::isLocalStorageEnabled()
{
    IKeloMessenger* messenger = getMessenger();
    // The core needs a record to fill, but only its answer counts here. The two methods below use
    // the same test, so an answer other than 1 means to all three that no policy applies.
    LocalStoragePolicy_s policy;
    return messenger && messenger->GetLocalStoragePolicy(policy) == 1;
}

// The outputs are written only when the result is true; on false they keep whatever the caller had
// in them. Any of the pointers may be null, and that part is then left out.
bool KLMessengerAdapter::localStorageTimeOutYear(uint64_t* years, uint64_t* months, uint64_t* days)
{
    IKeloMessenger* messenger = getMessenger();
    LocalStoragePolicy_s policy;
    if (!messenger || messenger->GetLocalStoragePolicy(policy) != 1)
        return false;
    if (years)
        *years = policy.nYears;
    if (months)
        *months = policy.nMonths;
    if (days)
        *days = policy.nDays;
    return true;
}

int64_t KLMessengerAdapter::localStorageEraseTimeStamp()
{
    IKeloMessenger* messenger = getMessenger();
    LocalStoragePolicy_s policy;
    // A caller cannot tell the 0 for a missing policy from a policy whose time is 0;
    // isLocalStorageEnabled answers that question.
    if (!messenger || messenger->GetLocalStoragePolicy(policy) != 1)
        return 0;
    return policy.nEraseTimeStamp;
}

bool KLMessengerAdapter::isEnableE2EWithSessionID(const std::string& sessionId)
{
    // Read once and used twice: for the shortcut below and, in the last step, as the option a
    // buddy's ability is checked against.
    const int32_t option = getMyE2EOption();
    // The strongest rule comes first: with this option the kind of conversation does not matter,
    // and no session is looked up.
    if (option == kE2EOptionAlways)
        return true;
    ns::Ref<KLMessageSessionAdapter> session = getSessionByID(sessionId);
    // A group is settled here by its own setting and does not reach the ability check, which is
    // about a single buddy. If the group's data is missing, the answer is no.
    if (session && session->isGroup()) {
        ns::Ref<KLSessionGroupAdapter> group = session->getSessionGroup();
        return group && group->isForceE2E();
    }
    // Reached for one-to-one chats and also for ids without a session. In the second case there is
    // no peer to test, and the decision falls to the ability check.
    ns::Ref<KLBuddyAdapter> peer = session ? session->getSessionBuddy() : nullptr;
    if (peer && peer->isRobot)
        return false;
    // In a one-to-one chat the session id is also the peer's JID, so it can be looked up as a
    // buddy. An ability of 2 gives true; the 0 returned for an unknown buddy gives false.
    return checkE2EAbility(option, sessionId) == kE2EAble;
}
