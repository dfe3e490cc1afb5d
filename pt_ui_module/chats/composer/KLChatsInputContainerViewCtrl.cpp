#include "chats/composer/KLChatsInputContainerViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "im_bridge/KLMessageSessionAdapter.h"

#include "ns/AttributedString.h"
#include "ns/NotificationCenter.h"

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

void KLChatsInputContainerViewCtrl::createNewChatWithInfo(const ns::Dict& chatInfo)
{
    calls_.record("createNewChatWithInfo");
    ns::Dict userInfo{{"chatInfo", chatInfo}};
    if (draft_)
        userInfo["data"] = draft_->string();
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_ChatsCreateNewChat, nullptr, userInfo);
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
