/*
 * Holds a row's model, a weak delegate and a height callback. Height and index are read from the
 * model, and reportHeightChange passes that model to the callback.
 */
#include "chats/message_view/KLChatMsgItemBaseView.h"

#include "chats/message_view/KLChatMsgItemInfo.h"

KLChatMsgItemBaseView::KLChatMsgItemBaseView(ns::Rect frame) : ns::TableCellView(frame) {}

KLChatMsgItemBaseView::~KLChatMsgItemBaseView() = default;

void KLChatMsgItemBaseView::setItem(ns::Ref<KLChatMsgItemInfo> item)
{
    // Setting the same model again does not mark it as changed.
    if (item == item_)
        return;
    item_ = std::move(item);
    if (item_)
        item_->setIsUIModify(true);
}

void KLChatMsgItemBaseView::setDelegate(ns::Object* delegate)
{
    delegate_ = delegate ? delegate->weak_from_this() : ns::Weak<ns::Object>();
}

float KLChatMsgItemBaseView::finalHeight() const
{
    return item_ ? item_->height() : 0.0f;
}

int64_t KLChatMsgItemBaseView::index() const
{
    return item_ ? item_->index() : -1;
}

void KLChatMsgItemBaseView::reportHeightChange(bool inLayoutPass)
{
    if (!item_ || !viewHeightDidChange_)
        return;
    auto protect = ns::protect(this);
    // The callback may replace this row's model or the callback itself, so local copies keep both
    // alive until it returns.
    const ns::Ref<KLChatMsgItemInfo> item = item_;
    ViewHeightDidChange block = viewHeightDidChange_;
    block(item.get(), inLayoutPass);
}
