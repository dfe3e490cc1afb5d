/*
 * Passes the chat's requests to the meeting core and turns its answers into optionals, records and
 * plain results. Each operation fetches the core through getConfAPI and tests it for null, so a
 * helper may outlive or precede a meeting. The single-field getters all go through
 * getChatMsgInfoByID, and the name getters add a user lookup to that. The short sendChatTo and
 * sendChatMsg end in the five-argument sendChatTo.
 */
#include "chat/KXChatMessageHelper.h"

#include "chat/KXChatInMeeting.h"
#include "frame/helpers/KLConfHelper.h"

#include "core/IRnxChatMessageItem.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxUser.h"

namespace {

// Must stay different from 0, which the core uses for a finished transfer.
constexpr int kKXChatNoCoreResult = 1;
constexpr int32_t kKXChatAllowAttendeeChat = 117;
constexpr int32_t kKXChatStopAttendeeChat = 118;

} // namespace

KXChatMessageHelper::~KXChatMessageHelper()
{
    cleanUp();
}

IRnxConfMgrAPI* KXChatMessageHelper::getConfAPI() const
{
    return KLConfHelper::getConfApi();
}

// --- Reading -------------------------------------------------------------------------------

int KXChatMessageHelper::getMessageCount() const
{
    IRnxConfMgrAPI* api = getConfAPI();
    return api ? api->GetChatMessageCount() : 0;
}

std::optional<std::string> KXChatMessageHelper::getMessageIDByIndex(int index, bool* isNotification) const
{
    IRnxConfMgrAPI* api = getConfAPI();
    if (!api)
        return std::nullopt;
    Rnx::CStringT<char> messageId;
    uint8_t notification = 0;
    api->GetChatMessageIDAt(index, messageId, notification);
    // Written before the id is tested, so the caller gets the flag even when the result is
    // nullopt.
    if (isNotification)
        *isNotification = notification != 0;
    if (messageId.empty())
        return std::nullopt;
    return std::string(messageId);
}

ns::Ref<KXChatInMeeting> KXChatMessageHelper::getMessageByID(const std::string& messageId) const
{
    IRnxConfMgrAPI* api = getConfAPI();
    IRnxChatMessageItem* item = api ? api->GetChatMessageByID(messageId) : nullptr;
    // One test covers both a missing core and an id the core does not know.
    if (!item)
        return nullptr;
    auto record = ns::make<KXChatInMeeting>();
    record->initWithChatMessage(item);
    return record;
}

bool KXChatMessageHelper::getChatMsgInfoByID(const std::string& messageId, ChatMsgInfo* output) const
{
    IRnxConfMgrAPI* api = getConfAPI();
    if (!api || !output)
        return false;
    // The core fills locals first, so a refused lookup cannot leave output half written.
    int32_t sender = -1;
    int32_t receiver = -1;
    Rnx::CStringT<char> text;
    int64_t time = -1;
    if (!api->GetChatMessageInfo(messageId, sender, receiver, text, time))
        return false;
    output->senderId = sender;
    output->receiverId = receiver;
    // An empty text leaves output->text as it was. It reads as nullopt only because the getters
    // below pass a fresh ChatMsgInfo; a reused one would keep the earlier message's text.
    if (!text.empty())
        output->text = std::string(text);
    // The core's time counts whole seconds since 1970.
    output->time = ns::Date::dateWithTimeIntervalSince1970(double(time));
    return true;
}

// Answers 0 when the message cannot be read, which kxChatUserName then takes as no user.
int KXChatMessageHelper::getSenderUserIDByMsgID(const std::string& messageId) const
{
    ChatMsgInfo info;
    return getChatMsgInfoByID(messageId, &info) ? info.senderId : 0;
}

// 0 stands both for a message to everyone and for one that cannot be read; call getChatMsgInfoByID
// where the difference matters, as its result tells them apart.
int KXChatMessageHelper::getReceiverUserIDByMsgID(const std::string& messageId) const
{
    ChatMsgInfo info;
    return getChatMsgInfoByID(messageId, &info) ? info.receiverId : 0;
}

// nullopt means either an unknown message or one without text.
std::optional<std::string> KXChatMessageHelper::getMsgContentByMsgID(const std::string& messageId) const
{
    ChatMsgInfo info;
    return getChatMsgInfoByID(messageId, &info) ? info.text : std::nullopt;
}

std::optional<ns::Date> KXChatMessageHelper::getMsgTimeByMsgID(const std::string& messageId) const
{
    ChatMsgInfo info;
    return getChatMsgInfoByID(messageId, &info) ? info.time : std::nullopt;
}

namespace {

// Turns 0 away before asking the core, since the id getters use it for a failed lookup. The
// remaining failures, an unknown user and an empty name, give the same nullopt, so callers need
// one test only.
std::optional<std::string> kxChatUserName(IRnxConfMgrAPI* api, int userId)
{
    if (!api || userId == 0)
        return std::nullopt;
    IRnxUser* user = api->GetUserById(uint32_t(userId));
    if (!user || user->GetScreenName().empty())
        return std::nullopt;
    return std::string(user->GetScreenName());
}

} // namespace

std::optional<std::string> KXChatMessageHelper::getSenderNameByMsgID(const std::string& messageId) const
{
    return kxChatUserName(getConfAPI(), getSenderUserIDByMsgID(messageId));
}

// A message to everyone has receiver 0 and so gives no name; the caller has to supply its own
// label. Receiver 1, all panelists, is looked up like any participant's id.
std::optional<std::string> KXChatMessageHelper::getReceiverNameByMsgID(const std::string& messageId) const
{
    return kxChatUserName(getConfAPI(), getReceiverUserIDByMsgID(messageId));
}

// --- Sending -------------------------------------------------------------------------------

bool KXChatMessageHelper::sendChatMsg(const std::string& text, int receiverId) const
{
    // The core's refusal is the caller's to report: a text it did not take
    // must not read as sent.
    return sendChatTo(receiverId, text, false, false, 0);
}

bool KXChatMessageHelper::sendChatTo(int receiverId, const std::string& content, bool isToAllPanelists) const
{
    return sendChatTo(receiverId, content, isToAllPanelists, false, 0);
}

bool KXChatMessageHelper::sendChatTo(int receiverId, const std::string& content, bool isToAllPanelists,
                                     bool notShowUI, int attendeeId) const
{
    IRnxConfMgrAPI* api = getConfAPI();
    if (!api)
        return false;
    // The core takes the receiver by address, so it is given that of a local, which is valid only
    // during the call.
    const int32_t receiver = receiverId;
    return api->SendChatMessage(&receiver, content, isToAllPanelists, notShowUI ? 1 : 0, attendeeId);
}

bool KXChatMessageHelper::sendXmppChatToAllPanelists(const std::string& text) const
{
    IRnxConfMgrAPI* api = getConfAPI();
    // The && keeps a null core from being called; a missing core and a refusal both read as false.
    return api && api->SendChatToAllPanelists(text);
}

bool KXChatMessageHelper::sendXmppChatToIndividual(const std::string& jid, const std::string& content,
                                                   bool isCCToAllPanelists) const
{
    IRnxConfMgrAPI* api = getConfAPI();
    // The core wants the content before the jid, the reverse of this method's order. Both are
    // strings, so a swap would compile unnoticed.
    return api && api->SendChatToJID(content, jid, isCCToAllPanelists);
}

// --- Files ---------------------------------------------------------------------------------

int KXChatMessageHelper::uploadFile(const std::string& path, int receiverId) const
{
    IRnxConfMgrAPI* api = getConfAPI();
    if (path.empty() || !api)
        return kKXChatNoCoreResult;
    return api->UploadChatFile(path, receiverId);
}

int KXChatMessageHelper::downloadFile(const std::string& path, const std::string& messageId) const
{
    IRnxConfMgrAPI* api = getConfAPI();
    if (path.empty() || messageId.empty() || !api)
        return kKXChatNoCoreResult;
    // Here too the order turns round: the message id goes first, then the path.
    return api->DownloadChatFile(messageId, path);
}

// False covers an empty id, a missing core and the core's own refusal alike. fileResume and
// fileCancel follow the same pattern.
bool KXChatMessageHelper::filePause(const std::string& messageId) const
{
    IRnxConfMgrAPI* api = getConfAPI();
    return !messageId.empty() && api && api->PauseChatFile(messageId);
}

bool KXChatMessageHelper::fileResume(const std::string& messageId) const
{
    IRnxConfMgrAPI* api = getConfAPI();
    return !messageId.empty() && api && api->ResumeChatFile(messageId);
}

bool KXChatMessageHelper::fileCancel(const std::string& messageId) const
{
    IRnxConfMgrAPI* api = getConfAPI();
    return !messageId.empty() && api && api->CancelChatFile(messageId);
}

bool KXChatMessageHelper::shareFileIntegrationTo(int receiverId, const ShareFileInMeetingChatParam_s* file,
                                                 bool isToAllPanelists, bool notShowUI, int attendeeId) const
{
    IRnxConfMgrAPI* api = getConfAPI();
    // The file is handed on by reference, so a null pointer has to be stopped here.
    if (!api || !file)
        return false;
    return api->ShareFileToChat(*file, receiverId, isToAllPanelists, notShowUI ? 1 : 0, attendeeId);
}

// --- Webinar attendees and privileges -------------------------------------------------------

void KXChatMessageHelper::updateChattedAttendees() const
{
    if (IRnxConfMgrAPI* api = getConfAPI())
        api->RefreshChattedAttendees();
}

// Without a core this answers false, the same as when attendee chat is off.
bool KXChatMessageHelper::isAllowAttendeeChat() const
{
    IRnxConfMgrAPI* api = getConfAPI();
    return api && api->IsAttendeeChatAllowed();
}

// The result tells whether the core took the command; isAllowAttendeeChat reads the setting
// itself.
bool KXChatMessageHelper::setAllowAttendeeChat(bool allow) const
{
    IRnxConfMgrAPI* api = getConfAPI();
    return api && api->ConfCommand(allow ? kKXChatAllowAttendeeChat : kKXChatStopAttendeeChat, 0);
}

// The privilege sits on the status object, which may be null even when the core is there; the call
// then does nothing and reports nothing. The value is passed on unchecked, so use the
// kx_chat_privilege constants.
void KXChatMessageHelper::changeAttendeeChatPrivilege(uint8_t privilege) const
{
    IRnxConfMgrAPI* api = getConfAPI();
    IRnxConfStatus* status = api ? api->GetConfStatusObj() : nullptr;
    if (status)
        status->SetAttendeeChatPrivilege(privilege);
}
