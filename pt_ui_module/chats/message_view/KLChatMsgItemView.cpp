#include "chats/message_view/KLChatMsgItemView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"

#include "ns/Button.h"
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
        if (viewHeightDidChange_)
            viewHeightDidChange_(item_.get());
    }
}

void KLChatMsgItemView::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    setNeedsDisplay(true);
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

void KLChatMsgItemView::layout()
{
    ns::View::layout();
    if (buttonsView_)
        buttonsView_->setFrameOrigin({kButtonsLeading, kButtonsTop});
}
