#pragma once
// KLLinearView: splits its bounds into equal slots, side by side (direction
// 0) or stacked (any other direction), one slot per arranged subview in
// order. Hidden views keep their slot. Subclasses hook into each placement
// through didArrangeSubview.
//
// The view owns its arranged subviews (each is also a subview). Layout is
// immediate after a frame change or setArrangedSubviews; other changes
// request a deferred layout 0.1 s later on the main run loop, and requests
// made while one is pending merge into it. Turning a pending request off
// cancels it, and a later request schedules a fresh one.

#include "ns/View.h"

#include <cstdint>
#include <vector>

class KLLinearView : public ns::View {
public:
    static constexpr double kDeferredLayoutDelay = 0.1;

    explicit KLLinearView(ns::Rect frame = {});
    ~KLLinearView() override;

    // Direction ----------------------------------------------------------------
    uint64_t direction() const { return direction_; }
    // Requests a layout when it changes.
    void setDirection(uint64_t direction);

    // Arranged subviews ------------------------------------------------------------
    // A copy of the list.
    std::vector<ns::Ref<ns::View>> arrangedSubviews() const { return arranged_; }
    // Replaces the list: views only in the old list leave the view, views
    // only in the new one join it; lays out at once.
    void setArrangedSubviews(const std::vector<ns::Ref<ns::View>>& views);
    // Each of these ignores a view that is (not) arranged and requests a
    // layout otherwise.
    void addArrangedSubview(ns::Ref<ns::View> view);
    void insertArrangedSubview(ns::Ref<ns::View> view, size_t index);
    void removeArrangedSubview(ns::View* view);

    // Layout ---------------------------------------------------------------------
    // True while a deferred layout is pending.
    bool needsLayout() const override { return layoutPending_; }
    // True schedules one deferred layout unless one is pending; false
    // cancels the pending one.
    void setNeedsLayout(bool needs) override;
    // A view taken out of its superview drops its deferred layout: the
    // pending perform would otherwise keep it alive past its owner.
    void viewWillMoveToSuperview(ns::View* newSuperview) override;
    // Places every arranged subview in its slot now and clears a pending
    // request.
    void layoutArrangedSubviews();
    // The slot of index i; the zero rectangle when there are more arranged
    // views than points of width, or the bounds are less than 1 high.
    ns::Rect separatedFrameAtIndex(size_t index) const;
    // An unchanged frame does nothing; otherwise lays out at once.
    void setFrame(ns::Rect frame) override;

protected:
    // Called after each arranged subview got its slot; empty here.
    virtual void didArrangeSubview(ns::View* view, size_t index);

private:
    void viewDidCreate();
    bool isArranged(const ns::View* view) const;

    std::vector<ns::Ref<ns::View>> arranged_;
    uint64_t direction_ = 0;
    bool layoutPending_ = false;
};
