#pragma once
// KLSplitViewOnMainViewController: the split view the main UI manager shows
// when a received share sits beside the videos: the share pane on the left,
// the video pane on the right, neither collapsible nor narrower than its
// minimum, the video pane keeping its share of the width on resize.
//
// Relayouts after the panes resize are coalesced: the first of a burst runs
// at once, later ones wait so that at most one runs per 0.12 s, and the last
// resize of a drag is always laid out within 0.12 s. Nothing sleeps.
//
// Created by the main UI manager, which calls initUI and then cleanUp before
// releasing it. Main thread only.

#include "frame/layout/KXViewController.h"

#include "ns/SplitView.h"

class KLBackgroundView;
class KLSplitView;

class KLSplitViewOnMainViewController : public KXViewController, public ns::SplitViewDelegate {
public:
    static constexpr int kDefaultMinWidth = 160;
    // The least time between two relayouts of a divider drag.
    static constexpr double kRelayoutInterval = 0.12;
    static constexpr double kEffectiveRectExtension = 4;

    ~KLSplitViewOnMainViewController() override;

    // --- Lifecycle -------------------------------------------------------------------

    void initUI();
    void cleanUp() override;

    // --- Panes -----------------------------------------------------------------------

    KLSplitView* splitView() const;
    KLBackgroundView* sharingViewSuperView() const { return sharingViewSuperView_.get(); }
    KLBackgroundView* videoViewSuperView() const { return videoViewSuperView_.get(); }
    int minSharingViewWidth() const { return minSharingViewWidth_; }
    void setMinSharingViewWidth(int width) { minSharingViewWidth_ = width; }
    int minVideoViewWidth() const { return minVideoViewWidth_; }
    void setMinVideoViewWidth(int width) { minVideoViewWidth_ = width; }
    // Where the divider goes for a split view of that width, the video pane
    // being videoWidth wide at the old width.
    int dividerPositionForWidth(double width, double oldWidth, double videoWidth) const;
    // How many relayouts the resizes caused so far.
    int relayoutCount() const { return relayoutCount_; }

    // --- ns::SplitViewDelegate ------------------------------------------------------------

    bool splitViewCanCollapseSubview(ns::SplitView*, ns::View*) override { return false; }
    double splitViewConstrainMinCoordinate(ns::SplitView*, double, long) override { return minSharingViewWidth_; }
    double splitViewConstrainMaxCoordinate(ns::SplitView* split, double, long) override;
    double splitViewConstrainSplitPosition(ns::SplitView*, double proposed, long) override;
    ns::Rect splitViewEffectiveRectForDrawnRectOfDividerAtIndex(ns::SplitView*, ns::Rect proposedEffectiveRect,
                                                                ns::Rect, long) override;
    bool respondsToSplitViewResizeSubviewsWithOldSize() const override { return true; }
    void splitViewResizeSubviewsWithOldSize(ns::SplitView* split, ns::Size oldSize) override;
    void splitViewDidResizeSubviews(const ns::Notification&) override;

private:
    void relayoutAfterResize();

    ns::Ref<KLBackgroundView> sharingViewSuperView_;
    ns::Ref<KLBackgroundView> videoViewSuperView_;
    int minSharingViewWidth_ = kDefaultMinWidth;
    int minVideoViewWidth_ = kDefaultMinWidth;
    double lastRelayout_ = -1;
    bool relayoutPending_ = false;
    int relayoutCount_ = 0;
};
