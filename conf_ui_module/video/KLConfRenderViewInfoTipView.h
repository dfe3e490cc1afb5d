#pragma once
// KLConfRenderViewInfoTipView: the transparent band of a video view that
// draws the marks its renderer lays out (quality, muted, name), left to
// right in the order they were added. Owned by its video view item, which
// calls cleanup before releasing it.

#include "ns/View.h"

#include <vector>

class KLConfRenderViewInfoTipItem;

class KLConfRenderViewInfoTipView : public ns::View {
public:
    explicit KLConfRenderViewInfoTipView(ns::Rect frame) : ns::View(frame) {}

    // Appends a non-null item.
    void addInfoItem(ns::Ref<KLConfRenderViewInfoTipItem> item);
    // Marks the band for redrawing.
    void drawAllInfos();
    void clearAllInfos();
    void cleanup() { clearAllInfos(); }

    const std::vector<ns::Ref<KLConfRenderViewInfoTipItem>>& infoContents() const { return infoContents_; }

    // Each item's picture into its rectangle, in order.
    void drawRect(ns::Rect dirtyRect) override;
    bool acceptsFirstResponder() const override { return false; }

private:
    std::vector<ns::Ref<KLConfRenderViewInfoTipItem>> infoContents_;
};
