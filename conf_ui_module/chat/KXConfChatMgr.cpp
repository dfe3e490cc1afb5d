// The chat manager's life, its counts and what it does with each message
// the core reports.
#include "chat/KXConfChatMgr.h"

#include "chat/KLMeetingChatFileIntegrationItem.h"
#include "chat/KXChatInMeeting.h"
#include "chat/KXChatInMeetingWindowCtrl.h"
#include "chat/KXChatMessageHelper.h"
#include "frame/entry/ConfUICallbackNames.h"
#include "frame/entry/KXAvatarImageHelper.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "toolbar/KXConfToolbarController.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxUser.h"
#include "ns/Format.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "rnx/Logging.h"

#include <cstdint>
#include <limits>

namespace {

constexpr char kKXChatTipFromToEveryone[] = "From %@ to Everyone";
constexpr char kKXChatTipFromToAllPanelists[] = "From %@ to All Panelists";
constexpr char kKXChatTipFromToMeAndPanelists[] = "From %@ to Me, All Panelists";
constexpr char kKXChatTipFromToUserAndPanelists[] = "From %@ to %@, All Panelists";
constexpr char kKXChatTipFromToMePrivately[] = "From %@ to Me (Privately)";
constexpr char kKXChatSharedFileInMeeting[] = "Shared a file in the meeting.";
constexpr char kKXChatSentYouAFile[] = "Sent you a file.";
constexpr char kKXChatSpeechSentTo[] = "Your message was sent to ";
constexpr char kKXChatSpeechEveryone[] = "everyone";
constexpr char kKXChatSpeechMe[] = "me";
constexpr char kKXChatSpeechHeader[] = "%@ to %@";
constexpr char kKXChatSpeechLine[] = "%@: %@";
constexpr char kKXChatCleanUpLogLine[] = "KXConfChatMgr::cleanUp";

// The silent log helper: formatted, written only at the verbose level.
void kxChatMgrLog(const char* line)
{
    if (logging::GetMinLogLevel() <= logging::LOG_VERBOSE)
        logging::LogMessage("KXConfChatMgr", __LINE__, logging::LOG_VERBOSE) << line;
}

std::string kxChatText(const std::optional<std::string>& text)
{
    return text.value_or(std::string());
}

// A message to everyone or to all panelists is a shared file; anything
// else was sent to the reader.
std::string kxChatFileDescription(const KXChatInMeeting& message)
{
    const bool toGroup = message.receiveID == 0 || message.receiveID == 1;
    return KXBundleHelper::localizedString(toGroup ? kKXChatSharedFileInMeeting : kKXChatSentYouAFile);
}

std::string kxChatTipTitle(const KXChatInMeeting& message)
{
    const std::string sender = kxChatText(message.sendName);
    switch (message.messageType) {
    case 0:
        return ns::str::formatv(KXBundleHelper::localizedString(kKXChatTipFromToEveryone), sender);
    case 1:
        return ns::str::formatv(KXBundleHelper::localizedString(kKXChatTipFromToAllPanelists), sender);
    case 2:
        if (message.isSendToMe)
            return ns::str::formatv(KXBundleHelper::localizedString(kKXChatTipFromToMeAndPanelists), sender);
        return ns::str::formatv(KXBundleHelper::localizedString(kKXChatTipFromToUserAndPanelists), sender,
                                kxChatText(message.receiveName));
    default:
        return ns::str::formatv(KXBundleHelper::localizedString(kKXChatTipFromToMePrivately), sender);
    }
}

// A user-info value as the file callbacks carry it: a number within
// 32 unsigned bits; anything else counts as missing (0).
uint32_t kxChatNotifyUnsigned(const ns::Notification& notification, const char* key)
{
    const ns::Value& value = notification[key];
    if (!value.isNumber() || value.type() == ns::Value::Type::Bool)
        return 0;
    if (value.type() == ns::Value::Type::Double) {
        const double number = value.toDouble();
        return number >= 0 && number <= double(UINT32_MAX) ? uint32_t(number) : 0;
    }
    if (value.type() == ns::Value::Type::Int && value.toInt64() < 0)
        return 0;
    const uint64_t number = value.toUInt64();
    return number <= UINT32_MAX ? uint32_t(number) : 0;
}

std::string kxChatNotifyText(const ns::Value& value)
{
    return value.isString() ? value.stringValue() : std::string();
}

} // namespace

KXConfChatMgr::~KXConfChatMgr() = default;

// --- Lifecycle -----------------------------------------------------------------------------------

void KXConfChatMgr::init()
{
    auto& centre = ns::NotificationCenter::defaultCenter();
    centre.addObserver(this, kNotiChatOnMessage, nullptr,
                       [this](const ns::Notification& n) { chatMessageReceivedNotification(n); });
    centre.addObserver(this, kNotiChatFileSended, nullptr,
                       [this](const ns::Notification& n) { fileSendedNotification(n); });
    centre.addObserver(this, kNotiChatFileProgressUpdate, nullptr,
                       [this](const ns::Notification& n) { fileProgressUpdateNotification(n); });
    centre.addObserver(this, kNotiChatFileStateChange, nullptr,
                       [this](const ns::Notification& n) { fileStateChangeNotification(n); });
    chatInMeetingWindowController_ = ns::make<KXChatInMeetingWindowCtrl>();
    chatInMeetingWindowController_->initWithManager(this);
    chatMessageHelper_ = ns::make<KXChatMessageHelper>();
    unreadDic_.clear();
    unreadKeyById_.clear();
    unread_ = 0;
    chats_.clear();
}

void KXConfChatMgr::cleanup()
{
    auto protect = ns::protect(this);
    kxChatMgrLog(kKXChatCleanUpLogLine);
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (auto helper = chatMessageHelper_) {
        helper->cleanUp();
        chatMessageHelper_.reset();
    }
    if (auto controller = chatInMeetingWindowController_) {
        controller->cleanUp();
        chatInMeetingWindowController_.reset();
    }
    chats_.clear();
    unreadDic_.clear();
    unreadKeyById_.clear();
    setUnread(0);
}

void KXConfChatMgr::onConfReady()
{
    if (auto controller = chatInMeetingWindowController_)
        controller->onConfReady();
}

void KXConfChatMgr::windowDidEnterFullscreen()
{
    if (auto controller = chatInMeetingWindowController_)
        controller->updateMoreButton();
}

void KXConfChatMgr::windowDidExitFullscreen()
{
    if (auto controller = chatInMeetingWindowController_)
        controller->updateMoreButton();
}

// --- Messages ------------------------------------------------------------------------------------

void KXConfChatMgr::chatMessageReceivedNotification(const ns::Notification& notification)
{
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isChatOff()) {
        kxChatMgrLog(kKXConfChatOffLogLine);
        return;
    }
    const std::string messageId = kxChatNotifyText(KXConfEventHandler::parseNotify(notification));
    ns::Ref<KXChatInMeeting> message =
        chatMessageHelper_ && !messageId.empty() ? chatMessageHelper_->getMessageByID(messageId) : nullptr;
    if (!message)
        return;
    message->photoURL = KXAvatarImageHelper::getUserAvatarPathByUser(message->sendID);
    chats_.push_back(message);

    if (!message->isSelfSend) {
        IRnxUser* me = KLUserHelper::getMySelf();
        if (!me)
            return;
        const int myId = int(me->GetUserID());
        const std::string myJid = std::string(me->GetJID());
        message->isSendToMe = helper->isSameUser(message->receiveID, myId) ||
                              (!myJid.empty() && message->receiveJID && *message->receiveJID == myJid);
        if (!isChatShowing()) {
            plusplusFriendUnread(message->sendID);
            setUnread(unread_ + 1);
            showChatTipForMessage(*message);
        }
    }
    if (auto controller = chatInMeetingWindowController_)
        controller->receiveMessage(message.get());
    speakChatMessage(message.get());
}

void KXConfChatMgr::showChatTipForMessage(KXChatInMeeting& message)
{
    std::string title = kxChatTipTitle(message);
    std::string description = kxChatText(message.messageContent);
    if (message.isFile || message.isShareFile) {
        title = kxChatText(message.sendName);
        description = kxChatFileDescription(message);
    }
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
        toolbar->showChatTip(kxChatText(message.photoURL), title, description, message.sendID, message.receiveID);
}

void KXConfChatMgr::speakChatMessage(KXChatInMeeting* message)
{
    if (!message)
        return;
    if (KXConfHelper::sharedConfHelper()->isChatOff()) {
        kxChatMgrLog(kKXConfChatOffLogLine);
        return;
    }
    const bool privately = message->messageType == kKXChatMessageTypePrivate;
    std::string header;
    if (message->isSelfSend) {
        header = KXBundleHelper::localizedString(kKXChatSpeechSentTo) +
                 (privately ? kxChatText(message->receiveName) : KXBundleHelper::localizedString(kKXChatSpeechEveryone));
    } else {
        std::string to;
        if (message->isSendToMe)
            to = KXBundleHelper::localizedString(kKXChatSpeechMe);
        else if (!privately)
            to = KXBundleHelper::localizedString(kKXChatSpeechEveryone);
        else
            to = kxChatText(message->receiveName);
        header = ns::str::formatv(KXBundleHelper::localizedString(kKXChatSpeechHeader), kxChatText(message->sendName),
                                  to);
    }
    std::string body;
    if (message->isFile)
        body = kxChatFileDescription(*message);
    else if (!message->isSelfSend)
        body = kxChatText(message->messageContent);
    if (body.empty()) {
        KLSpeecher::speakString(header);
        return;
    }
    KLSpeecher::speakString(ns::str::formatv(KXBundleHelper::localizedString(kKXChatSpeechLine), header, body));
}

void KXConfChatMgr::fileSendedNotification(const ns::Notification& notification)
{
    const std::string messageId = kxChatNotifyText(notification[kChatParamMessageID]);
    if (auto controller = chatInMeetingWindowController_)
        controller->fileUplaodedWithMessageID(messageId, kxChatNotifyUnsigned(notification, kChatParamResult));
}

void KXConfChatMgr::fileProgressUpdateNotification(const ns::Notification& notification)
{
    const std::string messageId = kxChatNotifyText(notification[kChatParamMessageID]);
    if (auto controller = chatInMeetingWindowController_)
        controller->updateFileProgressWithMessageID(messageId, kxChatNotifyUnsigned(notification, kChatParamRatio),
                                                    kxChatNotifyUnsigned(notification, kChatParamCompleteSize),
                                                    kxChatNotifyUnsigned(notification, kChatParamBitPerSecond));
}

void KXConfChatMgr::fileStateChangeNotification(const ns::Notification& notification)
{
    const std::string messageId = kxChatNotifyText(KXConfEventHandler::parseNotify(notification));
    if (auto controller = chatInMeetingWindowController_)
        controller->fileStateChangeWithMessageID(messageId);
}

// --- Counts --------------------------------------------------------------------------------------

void KXConfChatMgr::setUnread(int count)
{
    if (count == unread_)
        return;
    unread_ = count;
    if (count > 0)
        return;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
        toolbar->cleanChatUnreadBadge();
}

std::map<std::string, int>::iterator KXConfChatMgr::unreadEntryFor(int userId)
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // The sender's own key first: one look-up for a sender seen before.
    if (const auto byId = unreadKeyById_.find(userId); byId != unreadKeyById_.end()) {
        const auto entry = unreadDic_.find(byId->second);
        if (entry != unreadDic_.end() && helper->isSameUser(userId, userId))
            return entry;
    }
    // A key of the same user under another id (a participant who came back
    // with a new one).
    for (const auto& [id, key] : unreadKeyById_) {
        if (id != userId && helper->isSameUser(id, userId))
            return unreadDic_.find(key);
    }
    // The core knows no user of this id (one who left, or never joined):
    // the sender's own key still counts on rather than starting at 1 again.
    return unreadDic_.find(ns::str::formatv("%d", userId));
}

void KXConfChatMgr::plusplusFriendUnread(int userId)
{
    const auto entry = unreadEntryFor(userId);
    if (entry != unreadDic_.end()) {
        ++entry->second;
        return;
    }
    const std::string key = ns::str::formatv("%d", userId);
    unreadDic_[key] = 1;
    unreadKeyById_[userId] = key;
}

int KXConfChatMgr::getUnreadWithFriendId(int userId) const
{
    const auto entry = const_cast<KXConfChatMgr*>(this)->unreadEntryFor(userId);
    return entry == unreadDic_.end() ? 0 : entry->second;
}

void KXConfChatMgr::clearUnreadCounts()
{
    unreadDic_.clear();
    unreadKeyById_.clear();
    setUnread(0);
}

// --- Questions and events passed to the controller -------------------------------------------------

namespace {
constexpr const char kKXConfChatRebuildName[] = "updateUserlist";
} // namespace

void KXConfChatMgr::updateUserlist()
{
    if (auto controller = chatInMeetingWindowController_)
        controller->updateUserList();
}

void KXConfChatMgr::onUserUpdated()
{
    if (!chatInMeetingWindowController_)
        return;
    // A burst of user events rebuilds the receiver list once, on the next pass.
    ns::cancelPerforms(this, kKXConfChatRebuildName);
    ns::Weak<KXConfChatMgr> weak = ns::weakRef(this);
    ns::perform(this, kKXConfChatRebuildName, 0, [weak] {
        if (auto self = weak.lock())
            self->updateUserlist();
    });
}

void KXConfChatMgr::reloadMessages()
{
    if (auto helper = chatMessageHelper_)
        helper->updateChattedAttendees();
    if (auto controller = chatInMeetingWindowController_)
        controller->reloadMessages();
}

bool KXConfChatMgr::isSaveChatOff() const
{
    IRnxConfContext* context = KXConfHelper::sharedConfHelper()->getConfContext();
    return context && context->IsSaveChatOff() != 0;
}

void KXConfChatMgr::hostChangedWithId(uint32_t userId)
{
    if (auto controller = chatInMeetingWindowController_)
        controller->hostChagne(userId);
}

void KXConfChatMgr::coHostChangedWithId(uint32_t userId)
{
    if (auto controller = chatInMeetingWindowController_)
        controller->cohostChagne(userId);
}

void KXConfChatMgr::allowAttendeeChatWithStatus(uint8_t)
{
    if (auto controller = chatInMeetingWindowController_)
        controller->onAttendeeChatPrivilegeChanged();
}

void KXConfChatMgr::attendeeRemovedWithNodeID(uint32_t nodeId)
{
    if (auto controller = chatInMeetingWindowController_)
        controller->attendeeRemovedWithNodeID(nodeId);
}

void KXConfChatMgr::chatAttendeeUpdatedWithNodeID(uint32_t nodeId)
{
    if (auto controller = chatInMeetingWindowController_)
        controller->refreshAttendeeList(nodeId);
}

void KXConfChatMgr::setCanChat2WebinarAttendee(const std::string& jid)
{
    if (auto controller = chatInMeetingWindowController_)
        controller->setCanChat2WebinarAttendee(jid);
}

std::string KXConfChatMgr::webinarAttendeeJid() const
{
    return chatInMeetingWindowController_ ? chatInMeetingWindowController_->webinarAttendeeJid() : std::string();
}

void KXConfChatMgr::shareFileInMeetingChatWithItem(KLMeetingChatFileIntegrationItem* item)
{
    if (auto controller = chatInMeetingWindowController_)
        controller->shareFileInMeetingChatWithItem(item);
}

int KXConfChatMgr::onCallbackGetDownloadLinkWithMessageID(const std::string& messageId, bool success)
{
    auto controller = chatInMeetingWindowController_;
    return controller ? controller->onCallbackGetDownloadLinkWithMessageID(messageId, success) : 0;
}

void KXConfChatMgr::relayoutChatUI()
{
    if (auto controller = chatInMeetingWindowController_)
        controller->relayoutChatUI();
}
