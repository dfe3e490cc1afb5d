#pragma once
// The two row cells of the picker's system emoji outline: a category's
// title (KLSysEmojiHeaderCellView) and the grid of its emoji
// (KLSysEmojiCellView, made on the first update). Made and reused by the
// system emoji manager; main thread only.

#include "ns/TableCellView.h"

#include <cstddef>
#include <string>
#include <vector>

class KLSysEmojCollectionView;

class KLSysEmojiHeaderCellView : public ns::TableCellView {
public:
    static constexpr const char* kIdentifier = "id_emoji_header_cellView";
    explicit KLSysEmojiHeaderCellView(ns::Rect frame);
    ~KLSysEmojiHeaderCellView() override;

    const std::string& cellHeaderString() const { return cellHeaderString_; }
    void setCellHeaderString(std::string title) { cellHeaderString_ = std::move(title); }
    // Redraws.
    void updateUI();

    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLSysEmojiHeaderCellView"; }

private:
    std::string cellHeaderString_;
};

class KLSysEmojiCellView : public ns::TableCellView {
public:
    static constexpr const char* kIdentifier = "id_emoji_content_cellView";
    // The grid's emoji a line, each line 34 points high.
    static constexpr size_t kEmojiPerLine = 8;
    explicit KLSysEmojiCellView(ns::Rect frame);
    ~KLSysEmojiCellView() override;

    // The grid shows these entries (none for nil).
    void updateUI(const std::vector<std::string>* entries);
    KLSysEmojCollectionView* cellView() const { return cellView_.get(); }

    std::string className() const override { return "KLSysEmojiCellView"; }

private:
    ns::Ref<KLSysEmojCollectionView> cellView_;
};
