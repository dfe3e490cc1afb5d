#pragma once
// KLSegmentView: a segmented switch: its items (KLSegmentItem) are its
// subviews, in order, side by side from the left, 1 point apart, and are
// known by their tags (no two items share a tag). The view's width follows
// its items. Owned by its superview; main thread only.

#include "KCommonUI/KLTagView.h"

#include <string>

class KLSegmentItem;

class KLSegmentView : public KLTagView {
public:
    explicit KLSegmentView(ns::Rect frame = {});

    // --- Lifecycle -----------------------------------------------------------
    // A view of 50 by 30 at the origin.
    void init();
    // These initialisers make no view.
    static ns::Ref<KLSegmentView> initWithSegmentCount(long count);
    static ns::Ref<KLSegmentView> initWithTitle(const std::string& title);
    // Clears every item's target and action and removes it.
    void cleanUp();

    // --- Items -----------------------------------------------------------------
    // Nothing happens for a null item or when an item with its tag exists.
    void addItem(const ns::Ref<KLSegmentItem>& item);
    // Index 0 (or less) puts the item first, an index below the count - 1
    // right after the item at index - 1, any other index last.
    void insetItem(const ns::Ref<KLSegmentItem>& item, long index);
    void removeItemWithTag(int64_t tag);
    KLSegmentItem* itemWithTag(int64_t tag) const;
    // The item's position among the subviews; -1 when it is not one of them.
    long indexForItem(const ns::View* item) const;
    long getSegmentCount() const;
    // Whether an item with the same tag exists (tags, not identity).
    bool isItemExisted(const KLSegmentItem* item) const;
    // Retitles the item and fits its width, unless the title is empty or
    // unchanged.
    void changeTitle(const std::string& title, int64_t tag);
    void changeSelectStatus(bool selected, int64_t tag);

    // --- Layout ----------------------------------------------------------------
    // 50 without items, else their widths plus 1 per gap.
    float getNeededWidth() const;
    // Fits the width and places the items left to right from x 0.
    void relayout();
};
