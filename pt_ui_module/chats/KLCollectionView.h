#pragma once
// The emoji picker's grid (built-in image emoji, custom emoji, animated
// images): KLCollectionView, a content-fed collection view whose cells
// (KLGridViewItem inside a KLCollectionViewItem) each show one
// KLEmojiItemData. Beyond the platform's grid it gives a hover highlight
// that follows the mouse and the arrow keys, clicks reported to its
// KLGridViewDelegate instead of selecting (or, in edit mode, toggling a
// selection ring), animated pictures that play while the picker shows or
// while hovered, and a grey placeholder with a spinner for an animated
// image that has not arrived. The owner (the picker) calls cleanUp before
// releasing a grid: the grid retains its delegate. Main thread only.

#include "ns/CollectionView.h"
#include "ns/CollectionViewItem.h"
#include "ns/ImageView.h"
#include "ns/View.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

class KLCollectionView;
class KLCustomEmojiItemData;
class KLEmojiItemData;
namespace ns {
class Notification;
class ProgressIndicator;
class TrackingArea;
} // namespace ns

// What a grid reports; every operation is optional (the defaults do
// nothing). The section is always 0.
class KLGridViewDelegate {
public:
    virtual ~KLGridViewDelegate() = default;
    virtual void gridViewItemCountChanged(KLCollectionView* /*grid*/, size_t /*count*/, size_t /*section*/) {}
    virtual void gridViewSelectedChanged(KLCollectionView* /*grid*/, size_t /*index*/, size_t /*section*/) {}
    virtual void gridViewDidClickItem(KLCollectionView* /*grid*/, size_t /*index*/, const std::string& /*itemString*/,
                                      KLEmojiItemData* /*itemData*/, size_t /*section*/)
    {
    }
};

// Takes the first click, so that a click into an inactive picker already chooses.
class KLAcceptFirstMouseImageView : public ns::ImageView {
public:
    using ns::ImageView::ImageView;
    bool acceptsFirstMouse(ns::Event* event) const override;
    std::string className() const override { return "KLAcceptFirstMouseImageView"; }
};

// One cell (flipped): the picture inset by the data's content insets, the
// spinner of a loading animated image, the hover and selection highlight.
class KLGridViewItem : public ns::View {
public:
    // Use create(): the picture and the spinner join the cell in init().
    explicit KLGridViewItem(ns::Rect frame);
    ~KLGridViewItem() override;
    static ns::Ref<KLGridViewItem> create(ns::Rect frame);
    // Adds the picture and, below it, the spinner.
    void init();

    KLEmojiItemData* itemData() const { return itemData_.get(); }
    // Shows the data's picture and tool tip and follows the picker window
    // for a picture that always animates. Nil keeps nothing more.
    void setItemData(ns::Ref<KLEmojiItemData> data);
    // With a picture: hides a loading animated image's spinner; nil on an
    // animated image shows it (the old picture stays).
    void setItemImage(ns::Ref<ns::Image> image);
    void setTooltip(const std::string& tooltip);
    std::string toolTip() const;
    bool isHovered() const { return isHovered_; }
    void setIsHovered(bool hovered);
    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool selected);
    void prepareForReuse();
    // Posts a left mouse-down at the cell's top centre to its window.
    void sendEventToWindow(ns::Object* sender);
    void cleanUp();

    KLAcceptFirstMouseImageView* imageView() const { return imageView_.get(); }
    ns::ProgressIndicator* loadingSpin() const { return loadingSpin_.get(); }

    // --- View -------------------------------------------------------------------------------
    bool isFlipped() const override { return true; }
    // Lays the picture out inside the data's content insets.
    void setFrame(ns::Rect frame) override;
    // A loading cell: only its grey placeholder; else the hover or selection highlight.
    void drawRect(ns::Rect dirtyRect) override;
    // An always-animating picture starts as the cell goes into a window.
    void viewWillMoveToWindow(ns::Window* newWindow) override;
    std::string className() const override { return "KLGridViewItem"; }

private:
    void layoutImageView();
    // The picker window's will-close stops an always-animating picture,
    // its did-become-key starts it; only a picker window already made.
    void observePickerWindow();
    bool isLoading() const;

    ns::Ref<KLAcceptFirstMouseImageView> imageView_;
    ns::Ref<ns::ProgressIndicator> loadingSpin_;
    ns::Ref<KLEmojiItemData> itemData_;
    bool isHovered_ = false;
    bool isSelected_ = false;
};

// One collection item; its view is the cell.
class KLCollectionViewItem : public ns::CollectionViewItem {
public:
    static constexpr double kDefaultWidth = 50;
    static constexpr double kDefaultHeight = 46;
    // A 50 × 46 cell.
    KLCollectionViewItem();
    // A cell of that frame.
    explicit KLCollectionViewItem(ns::Rect bounds);
    ~KLCollectionViewItem() override;

    KLGridViewItem* itemView() const { return itemView_.get(); }
    // The cell is the item's view.
    void loadView() override;
    // Stored; item data also goes to the cell.
    void setRepresentedObject(const ns::Value& object) override;

private:
    ns::Ref<KLGridViewItem> itemView_;
};

class KLCollectionView : public ns::CollectionView, public KLGridViewDelegate {
public:
    // No hovered item (the platform's not-found index).
    static constexpr uint64_t kNoIndex = uint64_t(std::numeric_limits<int64_t>::max());
    // An animated image's cell; others are 50 × 46.
    static constexpr double kGiphyCellWidth = 144;
    static constexpr double kGiphyCellHeight = 114;

    explicit KLCollectionView(ns::Rect frame = {});
    ~KLCollectionView() override;

    // Held (strongly) until cleanUp.
    KLGridViewDelegate* gridDelegate() const { return gridDelegate_; }
    void setGridDelegate(KLGridViewDelegate* delegate, ns::Ref<ns::Object> keepAlive = {});
    // Edit mode: clicks toggle a selection ring instead of choosing.
    bool isAllowSelected() const { return isAllowSelected_; }
    void setIsAllowSelected(bool allowed) { isAllowSelected_ = allowed; }

    // --- Content ------------------------------------------------------------------------
    // Nil changes nothing; else the new content, its count reported and the
    // hover cleared.
    void reloadContent(const std::vector<ns::Ref<KLEmojiItemData>>* items);
    size_t gridItemCount() const;
    KLEmojiItemData* itemDataAtIndex(size_t index) const;
    KLGridViewItem* gridItemAtIndex(size_t index) const;
    // The first custom emoji with that file id.
    KLCustomEmojiItemData* gridItemDataByFileId(const std::string& fileId) const;
    // The data of the ringed cells, in index order.
    std::vector<ns::Ref<KLEmojiItemData>> selectedItems() const;
    // Clears every ring, then reports index 0 (also when none was ringed).
    void deSelectAllItems();
    void resetHoverStatus();
    // Inside a scroll view taller content scrolls to its bottom.
    void scrollToEnd();

    // --- Keyboard and pointer -------------------------------------------------------------
    // Space chooses; arrows move by one or a row once the first key showed the position.
    void keyAccessibility(unsigned short keyCode);
    // The content index under a point of the window; kNoIndex for none.
    uint64_t indexAtLocation(ns::Point locationInWindow);
    uint64_t lastHoveredIndex() const { return lastHoveredIndex_; }
    int64_t keyMoveIndex() const { return keyMoveIndex_; }
    bool isNoFirstKeyOp() const { return isNoFirstKeyOp_; }

    // Releases the delegate and the tracking area.
    void cleanUp();

    // --- KLGridViewDelegate: forwarded to gridDelegate -------------------------------------
    void gridViewItemCountChanged(KLCollectionView* grid, size_t count, size_t section) override;
    void gridViewSelectedChanged(KLCollectionView* grid, size_t index, size_t section) override;
    void gridViewDidClickItem(KLCollectionView* grid, size_t index, const std::string& itemString,
                              KLEmojiItemData* itemData, size_t section) override;

    // --- View -------------------------------------------------------------------------------
    ns::Ref<ns::CollectionViewItem> newItemForRepresentedObject(const ns::Value& object) override;
    // The cell under the point from the grid's rows and columns (the cells
    // are its only subviews and never overlap), not a walk over every cell.
    ns::View* hitTest(ns::Point pointInSuperview) override;
    bool acceptsFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool canBecomeKeyView() const override { return true; }
    void mouseMoved(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    void mouseDown(ns::Event& event) override;
    void keyUp(ns::Event& event) override;
    void updateTrackingAreas() override;
    void viewWillMoveToWindow(ns::Window* window) override;
    void viewDidMoveToWindow() override;
    std::string className() const override { return "KLCollectionView"; }

private:
    // Reports a click on the item (by mouse or Space) when its data allows one.
    void reportClick(size_t index);
    void setHovered(uint64_t index, bool hovered);
    void removeArea();

    KLGridViewDelegate* gridDelegate_ = nullptr;
    ns::Ref<ns::Object> gridDelegateKeepAlive_;
    ns::Ref<ns::TrackingArea> area_;
    uint64_t lastHoveredIndex_ = kNoIndex;
    int64_t keyMoveIndex_ = 0;
    bool isAllowSelected_ = false;
    bool isNoFirstKeyOp_ = false;
};
