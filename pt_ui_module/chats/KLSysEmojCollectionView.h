#pragma once
// The grid of one category row of the picker's system emoji page:
// KLSysEmojCollectionView shows one KLSysEmojiCollectionViewItem per entry
// string (34 × 34, eight to a line), each drawn by a KLSysEmojiItemView: the
// emoji of the current skin tone (22 points, 32 while hovered) or a built-in
// image ("kl_" names, 24 × 24). The grid has no tracking area of its own:
// the outline (KLOutlineView) drives its hover; a click chooses the entry
// through the system emoji manager. Main thread only.

#include "ns/CollectionView.h"
#include "ns/CollectionViewItem.h"
#include "ns/View.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// What an entry string shows: the emoji of the current tone's piece (or of
// piece 0) and the default shortcode as tool tip; nothing for an entry
// that does not split as "shortcode=emoji".
struct KLSysEmojiEntryFace {
    std::string emoji;
    std::string tooltip;
    static std::optional<KLSysEmojiEntryFace> parse(std::string_view entry, int skinTone);
};

class KLSysEmojiItemView : public ns::View {
public:
    explicit KLSysEmojiItemView(ns::Rect frame);
    ~KLSysEmojiItemView() override;

    // The emoji, or a built-in image's name.
    const std::string& emojiUnicodeString() const { return emojiUnicodeString_; }
    void setEmojiUnicodeString(std::string text);
    bool isHovered() const { return isHovered_; }
    void setIsHovered(bool hovered);
    void cleanUp();

    void drawRect(ns::Rect dirtyRect) override;
    bool isFlipped() const override { return true; }
    std::string className() const override { return "KLSysEmojiItemView"; }

private:
    std::string emojiUnicodeString_;
    bool isHovered_ = false;
};

class KLSysEmojiCollectionViewItem : public ns::CollectionViewItem {
public:
    static constexpr double kSide = 34;
    KLSysEmojiCollectionViewItem();
    ~KLSysEmojiCollectionViewItem() override;

    KLSysEmojiItemView* itemView() const { return itemView_.get(); }
    void setItemView(ns::Ref<KLSysEmojiItemView> view);
    // An entry string sets the view's emoji and tool tip.
    void setRepresentedObject(const ns::Value& object) override;

private:
    ns::Ref<KLSysEmojiItemView> itemView_;
};

class KLSysEmojCollectionView : public ns::CollectionView {
public:
    static constexpr int64_t kNotFound = std::numeric_limits<int64_t>::max();
    explicit KLSysEmojCollectionView(ns::Rect frame);
    ~KLSysEmojCollectionView() override;

    int64_t hoverIndex() const { return hoverIndex_; }
    // The item under the window's mouse; kNotFound for none.
    int64_t indexOfMouseOnItem();
    // The entry under the mouse.
    std::optional<std::string> selectedEmojiCode();
    void hoverItemViewByIndex(int64_t index, bool hovered);
    void resetAllItemHoverStatus();
    void mouseIsMoving();
    void mouseExisted();
    // The entry at an index of the content; nil outside it.
    std::optional<std::string> entryAtIndex(int64_t index) const;
    // The system emoji manager is told of the entry at that index (the
    // user chose it); nothing outside the content or without a picker.
    void chooseEntryAtIndex(int64_t index);

    void mouseDown(ns::Event& event) override;
    ns::Ref<ns::CollectionViewItem> newItemForRepresentedObject(const ns::Value& object) override;
    std::string className() const override { return "KLSysEmojCollectionView"; }

private:
    KLSysEmojiItemView* itemViewAtIndex(int64_t index) const;

    int64_t hoverIndex_ = kNotFound;
};
