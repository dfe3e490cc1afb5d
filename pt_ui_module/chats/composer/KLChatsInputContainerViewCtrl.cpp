#include "chats/composer/KLChatsInputContainerViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLMessageSessionAdapter.h"

#include "ns/AttributedString.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/NotificationQueue.h"
#include "ns/RunLoop.h"
#include "ns/String.h"

#include <optional>

KLChatsInputContainerViewCtrl::KLChatsInputContainerViewCtrl(std::string sessionId)
    : sessionId_(std::move(sessionId)), inputTextView_(ns::make<KLChatsInputTextView>())
{
}

KLChatsInputContainerViewCtrl::~KLChatsInputContainerViewCtrl() = default;

void KLChatsInputContainerViewCtrl::cleanUp()
{
    calls_.record("cleanUp");
}

void KLChatsInputContainerViewCtrl::setDraft(ns::Ref<ns::AttributedString> draft)
{
    draft_ = std::move(draft);
    lastEdit_ = ns::Date::now();
    draftEdited_ = true;
    if (inputTextView_)
        inputTextView_->setString(draft_ ? draft_->string() : std::string());
}

void KLChatsInputContainerViewCtrl::saveDraft()
{
    calls_.record("saveDraft");
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<KLMessageSessionAdapter> session =
        messenger && !sessionId_.empty() ? messenger->findSessionByID(sessionId_) : nullptr;
    if (!session)
        return;
    const std::string saved = KLChatsInputTextView::saveStringWithMessage(draft_.get());
    session->saveMessageDraft(saved, saved.empty() || !lastEdit_ ? 0 : lastEdit_->timeIntervalSince1970());
}

void KLChatsInputContainerViewCtrl::textDidEndEditing()
{
    saveDraft();
    if (!draftEdited_ || sessionId_.empty())
        return;
    draftEdited_ = false;
    ns::NotificationCenter::defaultCenter().postNotificationName(kKLPTEditInputDraftMessage, nullptr,
                                                                 ns::Dict{{"sessionID", sessionId_}});
}

bool KLChatsInputContainerViewCtrl::sendMessageWithType(int32_t type, const std::string& body,
                                                        const ns::AttributedString* /*attrString*/)
{
    calls_.record("sendMessageWithType", {KLChatCallLog::number(type), body});
    // Least form: only plain text is sent; the other kinds (emoji, images
    // from the picker) join with the chat composer.
    if (type != kMessageTypeText || body.empty())
        return false;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    int32_t error = 0;
    const std::optional<std::string> sent =
        messenger ? messenger->sendText(sessionId_, sessionId_, body, {}, nullptr,
                                        messenger->isEnableE2EWithSessionID(sessionId_), &error)
                  : std::nullopt;
    if (!sent || sent->empty()) {
        addTempMessageWithContent(body, sessionId_);
        return false;
    }
    draft_ = nullptr;
    lastEdit_.reset();
    draftEdited_ = true;
    if (inputTextView_)
        inputTextView_->setString(std::string());
    return true;
}

void KLChatsInputContainerViewCtrl::sendFiles(const std::vector<std::string>& paths)
{
    std::string joined;
    for (const std::string& path : paths)
        joined += (joined.empty() ? "" : " ") + path;
    calls_.record("sendFiles", {"[" + joined + "]"});
}

bool KLChatsInputContainerViewCtrl::sendCodeSnippet(const std::string& filePath)
{
    calls_.record("sendCodeSnippet", {filePath});
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || filePath.empty())
        return false;
    return messenger->sendCodeSnippetMsg(sessionId_, filePath, messenger->isEnableE2EWithSessionID(sessionId_))
        .has_value();
}

void KLChatsInputContainerViewCtrl::codeSnippet()
{
    calls_.record("codeSnippet");
}

void KLChatsInputContainerViewCtrl::sendDataForNewChat(const ns::Value& data)
{
    calls_.record("sendDataForNewChat", {data.isString() ? data.stringValue() : data.description()});
    if (data.isString())
        sendMessageWithType(kMessageTypeText, data.stringValue(), nullptr);
}

void KLChatsInputContainerViewCtrl::setSessionViewCtrl(KLChatsSessionViewCtrl* owner)
{
    owner_ = owner;
    if (inputTextView_)
        inputTextView_->setDelegate(owner ? this : nullptr);
}

bool KLChatsInputContainerViewCtrl::textViewDoCommandBySelector(ns::TextView* view, const std::string& selector)
{
    if (view != inputTextView_.get() || selector != "insertNewline:")
        return false;
    sendMessage();
    // A line break is never typed into a message.
    return true;
}

void KLChatsInputContainerViewCtrl::sendMessage()
{
    calls_.record("sendMessage");
    const std::string text = inputTextView_ ? inputTextView_->string() : std::string();
    if (owner_ && owner_->isNewChatView()) {
        if (saveDataToCreateNewChat(ns::Value(text)) && inputTextView_)
            inputTextView_->setEditable(false);
        return;
    }
    if (!ns::str::trimWhitespaceAndNewline(text).empty())
        sendMessageWithType(kMessageTypeText, text, nullptr);
}

bool KLChatsInputContainerViewCtrl::saveDataToCreateNewChat(const ns::Value& data)
{
    KLChatSessionContentViewCtrl* content = owner_ ? owner_->msgContentViewCtrl() : nullptr;
    const std::optional<ns::Dict> members = content ? content->getNewChatMembersInfo() : std::nullopt;
    if (!members)
        return false;
    createNewChatWithInfo(*members, data);
    return true;
}

void KLChatsInputContainerViewCtrl::createNewChatWithInfo(const ns::Dict& chatInfo)
{
    createNewChatWithInfo(chatInfo, ns::Value(inputTextView_ ? inputTextView_->string() : std::string()));
}

void KLChatsInputContainerViewCtrl::createNewChatWithInfo(const ns::Dict& chatInfo, const ns::Value& data)
{
    calls_.record("createNewChatWithInfo");
    // Queued: the new chat's page (this composer with it) goes when the
    // chat is made, which must not happen inside its own key handling.
    ns::NotificationQueue::defaultQueue().enqueueNotification(
        ns::Notification(kIM_ChatsCreateNewChat, nullptr, ns::Dict{{"chatInfo", chatInfo}, {"data", data}}),
        ns::NSPostASAP, ns::NSNotificationNoCoalescing,
        ns::NSDefaultRunLoopMode | ns::NSModalPanelRunLoopMode | ns::NSEventTrackingRunLoopMode);
}

void KLChatsInputContainerViewCtrl::onScreenShot()
{
    calls_.record("onScreenShot");
}

void KLChatsInputContainerViewCtrl::screenShotReceivedWithInfo(const ns::Value& /*info*/)
{
    calls_.record("screenShotReceivedWithInfo");
}

void KLChatsInputContainerViewCtrl::addTempMessageWithContent(const std::string& content, const std::string& sessionId)
{
    calls_.record("addTempMessageWithContent", {content, sessionId});
    tempMessages_.emplace_back(sessionId, content);
}
