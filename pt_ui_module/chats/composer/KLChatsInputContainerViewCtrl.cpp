#include "chats/composer/KLChatsInputContainerViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/NotificationQueue.h"
#include "ns/RunLoop.h"
#include "ns/String.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <optional>

KLChatsInputContainerViewCtrl::KLChatsInputContainerViewCtrl(std::string sessionId)
    : sessionId_(std::move(sessionId)), inputTextView_(ns::make<KLChatsInputTextView>())
{
    // Least form: of the style bits set at creation only the bot's is read.
    KLUserModule* users = sessionId_.empty() ? nullptr : KLUserModule::shareInstance();
    if (const ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(sessionId_) : nullptr; buddy && buddy->isRobot)
        style_ |= kStyleRobot;
}

ns::View* KLChatsInputContainerViewCtrl::view()
{
    if (!view_) {
        view_ = ns::make<ns::View>(ns::Rect{0, 0, kViewWidth, kViewHeight});
        view_->setIdentifier("chatComposerView");
        if (inputTextView_) {
            // A grey field, so that the place to write shows before anything is written.
            inputTextView_->setDrawsBackground(true);
            inputTextView_->setBackgroundColor(ns::Color::fromHex(kFieldBackground));
            inputTextView_->setTextContainerInset(ns::Size{12, 10});
            inputTextView_->setFont(ns::Font::systemFont(14));
            inputTextView_->setFrame(view_->bounds());
            inputTextView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable |
                                                ns::AutoresizingMask::HeightSizable);
            view_->addSubview(inputTextView_);
        }
    }
    return view_.get();
}

KLChatsInputContainerViewCtrl::~KLChatsInputContainerViewCtrl() = default;

void KLChatsInputContainerViewCtrl::updateE2EStatus(bool enabled)
{
    calls_.record("updateE2EStatus", {KLChatCallLog::flag(enabled)});
    style_ = enabled ? (style_ | kStyleEncrypted) : (style_ & ~kStyleEncrypted);
}

void KLChatsInputContainerViewCtrl::viewDidShow()
{
    calls_.record("viewDidShow");
}

void KLChatsInputContainerViewCtrl::cleanUp()
{
    calls_.record("cleanUp");
    heightChange_ = nullptr;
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
    const std::optional<std::string> sent =
        EditOrSendTextMessageWithInfo(ns::Dict{{"isEdit", ns::Value(false)}, {"body", ns::Value(body)}});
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

// Least form: mention and emoji attachments are not converted; the plain
// text goes as it is.
std::optional<std::string> KLChatsInputContainerViewCtrl::EditOrSendTextMessageWithInfo(const ns::Dict& info)
{
    const bool isEdit = ns::valueFor(info, "isEdit").toBool();
    const std::string guid = ns::valueFor(info, "guid").toString();
    calls_.record("EditOrSendTextMessageWithInfo", {KLChatCallLog::flag(isEdit), guid});
    std::string body = ns::valueFor(info, "body").toString();
    if (body.empty()) {
        if (auto text = ns::valueFor(info, "attrString").objectAs<ns::AttributedString>())
            body = text->string();
    }
    if (body.empty())
        return std::nullopt;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return std::nullopt;
    if (isEdit) {
        ns::Ref<KLMessageSessionAdapter> session = messenger->findSessionByID(sessionId_);
        if (!session)
            return std::nullopt;
        // The core edits a message by its XMPP guid; the list hands over
        // the message's id.
        std::string coreGuid = guid;
        if (ns::Ref<KLMessageAdapter> message = guid.empty() ? nullptr : session->getMessageByID(guid);
            message && !message->m_XMPPGuid.empty())
            coreGuid = message->m_XMPPGuid;
        ns::Dict edit{{"body", ns::Value(body)}};
        if (!coreGuid.empty())
            edit["guid"] = ns::Value(coreGuid);
        session->editMessage(edit);
        return std::nullopt;
    }
    int32_t error = 0;
    return messenger->sendText(sessionId_, sessionId_, body, {}, nullptr,
                               messenger->isEnableE2EWithSessionID(sessionId_), &error);
}

void KLChatsInputContainerViewCtrl::focusInputView()
{
    calls_.record("focusInputView");
    ns::Window* window = inputTextView_ ? inputTextView_->window() : nullptr;
    if (window && window->firstResponder() != inputTextView_.get())
        window->makeFirstResponder(inputTextView_.get());
}

// Least form: the emoji window joins with the chat composer; the call is kept.
void KLChatsInputContainerViewCtrl::emoji(ns::Object* sender)
{
    calls_.record("emoji", {sender ? "editor" : "nil"});
}

// Least form: the emoji window joins with the chat composer; the call is kept.
void KLChatsInputContainerViewCtrl::closeEmojiWnd(ns::Object* sender)
{
    calls_.record("closeEmojiWnd", {sender ? "editor" : "nil"});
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
