#include "chats/list/KLChatsGroupCellView.h"

#include "chats/list/KLChatsSessionHeadInfo.h"

KLChatsGroupCellView::KLChatsGroupCellView(ns::Rect frame) : ns::View(frame) {}

void KLChatsGroupCellView::updateUI()
{
    if (!title_) {
        title_ = ns::TextField::labelWithString("");
        title_->setFrame(ns::Rect{16, 9, frame().size.width - 32, 18});
        title_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
        addSubview(title_);
    }
    title_->setStringValue(info_ ? info_->name : std::string());
}

void KLChatsGroupCellView::mouseDown(ns::Event&)
{
    auto protect = ns::protect(this);
    if (KLChatsGroupCellDelegate* delegate = delegate_.get())
        delegate->clickGroupCellWithInfo(info_.get());
}
