#include "chats/list/KLChatsGroupCellView.h"

#include "chats/list/KLChatsSessionHeadInfo.h"

KLChatsGroupCellView::KLChatsGroupCellView(ns::Rect frame) : ns::View(frame)
{
    title_ = ns::TextField::labelWithString("");
    title_->setFrame(ns::Rect{16, 9, frame.size.width - 32, 18});
    title_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    addSubview(title_);
}

void KLChatsGroupCellView::updateUI()
{
    title_->setStringValue(info_ ? info_->name : std::string());
}

void KLChatsGroupCellView::mouseDown(ns::Event&)
{
    auto protect = ns::protect(this);
    if (KLChatsGroupCellDelegate* delegate = delegate_.get())
        delegate->clickGroupCellWithInfo(info_.get());
}
