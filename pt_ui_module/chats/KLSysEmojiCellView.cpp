#include "chats/KLSysEmojiCellView.h"

#include "chats/KLSysEmojCollectionView.h"

KLSysEmojiHeaderCellView::KLSysEmojiHeaderCellView(ns::Rect frame) : ns::TableCellView(frame) {}
KLSysEmojiHeaderCellView::~KLSysEmojiHeaderCellView() = default;

void KLSysEmojiHeaderCellView::updateUI()
{
    setNeedsDisplay(true);
}

void KLSysEmojiHeaderCellView::drawRect(ns::Rect dirtyRect)
{
    ns::TableCellView::drawRect(dirtyRect);
}

KLSysEmojiCellView::KLSysEmojiCellView(ns::Rect frame) : ns::TableCellView(frame) {}
KLSysEmojiCellView::~KLSysEmojiCellView() = default;

void KLSysEmojiCellView::updateUI(const std::vector<std::string>* entries)
{
    if (!cellView_) {
        cellView_ = ns::make<KLSysEmojCollectionView>(ns::Rect{0, 0, 100, 100});
        addSubview(cellView_);
    }
    ns::Array content;
    if (entries)
        for (const std::string& entry : *entries)
            content.emplace_back(entry);
    cellView_->setContent(std::move(content));
}
