#include "chats/message_view/KLChatMsgItemView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/message_view/KLChatMessageOpener.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLSendMsgFailedView.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLIMAvatarView.h"
#include "contacts/KLUserModule.h"
#include "contacts/KXAvatarLoader.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"

#include "chats/message_view/KLChatMsgItemTextView.h"

#include "KCommonUI/KLTextView.h"
#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/TextField.h"
#include "ns/TextStorage.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"

KLChatMsgItemView::KLChatMsgItemView(ns::Rect frame) : ns::View(frame) {}

KLChatMsgItemView::~KLChatMsgItemView() = default;

void KLChatMsgItemView::commonInit()
{
    setupButtonsView();
    setupExtButtonsView();
}

void KLChatMsgItemView::setupButtonsView()
{
    buttonsView_ = ns::make<ns::View>(ns::Rect{{kButtonsLeading, kButtonsTop}, {60, 24}});
    starButton_ = ns::make<ns::Button>(ns::Rect{{0, 0}, {24, 24}});
    moreButton_ = ns::make<ns::Button>(ns::Rect{{30, 0}, {24, 24}});
    ns::Weak<KLChatMsgItemView> weakSelf = std::static_pointer_cast<KLChatMsgItemView>(shared_from_this());
    starButton_->setActionHandler([weakSelf](ns::Object* sender) {
        if (ns::Ref<KLChatMsgItemView> self = weakSelf.lock())
            self->starButtonClicked(sender);
    });
    moreButton_->setActionHandler([weakSelf](ns::Object* sender) {
        if (ns::Ref<KLChatMsgItemView> self = weakSelf.lock())
            self->moreButtonClicked(sender);
    });
    buttonsView_->addSubview(starButton_);
    buttonsView_->addSubview(moreButton_);
    buttonsView_->setHidden(true);
    addSubview(buttonsView_);
}

void KLChatMsgItemView::setItem(ns::Ref<KLChatMsgItemInfo> item)
{
    item_ = std::move(item);
    hasSelection_ = false;
    KLMessageAdapter* message = item_ ? item_->messageInfo().get() : nullptr;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    starred_ = message && messenger && messenger->isStarredMessage(message->sessionID, int64_t(message->svrSideTime));
    if (starButton_)
        starButton_->setState(starred_ ? 1 : 0);
}

void KLChatMsgItemView::updateMsgItemView(const ns::Dict& changes)
{
    for (const auto& [key, value] : changes)
        appliedChanges_[key] = value;
    const auto height = changes.find("height");
    if (height != changes.end() && height->second.isNumber() && item_) {
        item_->setHeight(height->second.toDouble());
        auto protect = ns::protect(this);
        if (viewHeightDidChange_)
            viewHeightDidChange_(item_.get());
        if (auto handler = heightChangeHandler_)
            handler(item_.get(), true);
    }
}

void KLChatMsgItemView::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    setNeedsDisplay(true);
}

// Pictures and files have their own menu, told the transfer's status.
void KLChatMsgItemView::moreButtonClicked(ns::Object* /*sender*/)
{
    ns::Ref<KLMessageAdapter> message = item_ ? item_->messageInfo() : nullptr;
    if (!message)
        return;
    auto protect = ns::protect(this);
    if (message->isPicMessage() || message->isFileMessge()) {
        if (auto handler = imageMoreButtonHandler_)
            handler(message.get(), int64_t(message->m_msgState), moreButton_.get());
        return;
    }
    if (auto handler = moreButtonHandler_)
        handler(message.get(), moreButton_.get());
}

void KLChatMsgItemView::starButtonClicked(ns::Object* /*sender*/)
{
    KLMessageAdapter* message = item_ ? item_->messageInfo().get() : nullptr;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!message || !messenger || message->sessionID.empty())
        return;
    ns::Ref<KLMessageSessionAdapter> session = messenger->findSessionByID(message->sessionID);
    if (!session)
        return;
    const int64_t serverTime = int64_t(message->svrSideTime);
    const bool accepted = starred_ ? session->unstarMessage(serverTime) : session->starMessage(serverTime);
    if (!accepted)
        return;
    starred_ = !starred_;
    if (starButton_)
        starButton_->setState(starred_ ? 1 : 0);
    ns::NotificationCenter::defaultCenter().postNotificationName(
        starred_ ? kIM_ChatsStarMessage : kIM_ChatsUnstarMessage, nullptr,
        ns::Dict{{"sessionID", message->sessionID}, {"timestamp", serverTime}});
}

void KLChatMsgItemView::mouseDown(ns::Event& event)
{
    ns::Dict userInfo;
    if (item_ && item_->messageInfo())
        userInfo["ItemInfo"] = ns::Value(item_->messageInfo());
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_MouseDownOnStarMsg, nullptr, userInfo);
    hasSelection_ = true;
    ns::View::mouseDown(event);
}

double KLChatMsgItemView::messageTextWidth() const
{
    return std::min(std::max(0.0, bounds().size.width - 72), textFitWidth_);
}

void KLChatMsgItemView::resizeSubviewsWithOldSize(ns::Size oldSize)
{
    ns::View::resizeSubviewsWithOldSize(oldSize);
    if (textView_)
        textView_->setFrame(messageTextFrame());
    if (sendFailedView_)
        sendFailedView_->setFrame(sendFailedLineFrame());
}

void KLChatMsgItemView::layout()
{
    ns::View::layout();
    if (buttonsView_)
        buttonsView_->setFrameOrigin({kButtonsLeading, kButtonsTop});
}

KLTextView* KLChatMsgItemView::messageTextView() const
{
    return textView_.get();
}

KLChatNoMouseDownTextView* KLChatMsgItemView::noMouseDownTextView() const
{
    return textView_.get();
}

void KLChatMsgItemView::showMessageContent(KLChatMessageOpener* opener)
{
    opener_ = opener ? ns::weakRef(opener) : ns::Weak<KLChatMessageOpener>();
    showsContent_ = true;
    buildContent();
}

// The content lives in a view of its own, named after the message, so that
// the row view itself can be reused for another message.
void KLChatMsgItemView::buildContent()
{
    KLMessageAdapter* message = item_ ? item_->messageInfo().get() : nullptr;
    if (content_)
        content_->removeFromSuperview();
    content_ = nullptr;
    senderName_ = nullptr;
    avatar_ = nullptr;
    textView_ = nullptr;
    sendFailedView_ = nullptr;
    shownMessage_ = item_ ? item_->messageInfo() : nullptr;
    if (!message)
        return;
    const ns::Rect bounds = this->bounds();
    auto content = ns::make<ns::View>(bounds);
    content->setIdentifier("message-" + message->m_msgID);
    content->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    content_ = content;
    addSubview(content, ns::WindowOrderingMode::Below, nullptr);

    std::string name = message->m_senderName.empty() ? message->m_senderID : message->m_senderName;
    auto label = ns::TextField::labelWithString(name);
    label->setIdentifier("senderName");
    label->setFont(ns::Font::boldSystemFont(13));
    label->setFrame(ns::Rect{60, bounds.size.height - 22, std::max(0.0, bounds.size.width - 76), 18});
    label->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin);
    senderName_ = label;
    content->addSubview(label);

    const ns::Size avatarSize = avatarLayoutSize();
    const Insets avatarInsets = avatarLayoutInsets();
    auto avatar = ns::make<KLIMAvatarView>(ns::Rect{avatarInsets.left, bounds.size.height - avatarInsets.top - avatarSize.height,
                                                    avatarSize.width, avatarSize.height});
    avatar->setIdentifier("senderAvatar");
    avatar->setAutoresizingMask(ns::AutoresizingMask::MinYMargin);
    avatar->setRadius(std::min(avatarSize.width, avatarSize.height) / 2);
    if (!message->m_senderID.empty())
        avatar->setJid(message->m_senderID);
    KLUserModule* users = KLUserModule::shareInstance();
    ns::Ref<KLBuddyAdapter> sender = users && !message->m_senderID.empty() ? users->getBuddyByJId(message->m_senderID)
                                                                            : nullptr;
    // Someone without a picture shows the default avatar, never an empty disk.
    avatar->setImage(KXAvatarLoader::normalImage(sender ? sender->m_localPicturePath : std::string()));
    avatar_ = avatar;
    content->addSubview(avatar);

    auto text = ns::make<KLChatMsgItemTextView>(ns::Rect{56, 2, std::max(0.0, bounds.size.width - 72), 20});
    text->initWithFrame();
    text->setIdentifier("messageText");
    text->setEditable(false);
    text->setSelectable(true);
    text->setDrawsBackground(false);
    text->setMessageInfo(item_);
    text->setMessageOpener(opener_.lock().get());
    text->setIsMe(text->isOutgoingForMessage(message));
    text->updateContent();
    // Its longest line: a card or a text of several lines is as wide as that.
    textFitWidth_ = KLUtil::widthForHeight(kUnlimitedTextHeight, &text->textStorage()) + 12;
    text->setFrame(ns::Rect{56, 2, messageTextWidth(), 20});
    textView_ = text;
    content->addSubview(text);
    if (message->isSendErrorMessage())
        showSendFailedLine(*message);
    updateHeadHideFlag();
}

void KLChatMsgItemView::showSendFailedLine(const KLMessageAdapter& message)
{
    auto line = ns::make<KLSendMsgFailedView>(sendFailedLineFrame());
    line->setIdentifier("sendFailedView");
    line->setIsFileMessage(message.isFileMessge());
    line->setupSubviews();
    line->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    const ns::Weak<KLChatMsgItemView> weak = ns::weakRef(this);
    const std::string messageId = message.m_msgID;
    line->setOnRetryBtnClicked([weak, messageId] {
        if (auto self = weak.lock(); self && self->onRetrySend_)
            self->onRetrySend_(messageId);
    });
    line->setOnCancelBtnClicked([weak, messageId] {
        if (auto self = weak.lock(); self && self->onDeleteFailed_)
            self->onDeleteFailed_(messageId);
    });
    sendFailedView_ = line;
    content_->addSubview(line);
}

// Below the header when it shows, down to the failed-send line's room.
ns::Rect KLChatMsgItemView::messageTextFrame() const
{
    const double top = item_ && item_->isHideHead() ? kTextTopWithoutHead : kTextTopWithHead;
    const double bottom = sendFailedView_ ? kFailedLineRoom : kTextBottom;
    return ns::Rect{56, bottom, messageTextWidth(), std::max(20.0, bounds().size.height - top - bottom)};
}

ns::Rect KLChatMsgItemView::sendFailedLineFrame() const
{
    return ns::Rect{56, 2, std::max(0.0, bounds().size.width - 56 - 16), KLSendMsgFailedView::kLineHeight};
}

void KLChatMsgItemView::updateHeadHideFlag()
{
    const bool hide = item_ && item_->isHideHead();
    if (senderName_)
        senderName_->setHidden(hide);
    if (avatar_)
        avatar_->setHidden(hide);
    if (textView_)
        textView_->setFrame(messageTextFrame());
}

void KLChatMsgItemView::updateUI()
{
    if (showsContent_ && (!item_ || item_->messageInfo() != shownMessage_))
        buildContent();
    else if (textView_)
        textView_->updateContent();
    updateHeadHideFlag();
    setNeedsDisplay(true);
}
