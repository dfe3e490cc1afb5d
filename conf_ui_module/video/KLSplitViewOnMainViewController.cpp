/*
 * Builds the share and video panes, places the divider as the split view's delegate, and tells the
 * main UI manager when the panes have changed size. A new split view size goes through
 * dividerPositionForWidth to set both pane frames, while drags are limited by the constrain
 * methods. Resize notices then pass a throttle built on lastRelayout_ and relayoutPending_ before
 * the main UI lays out again.
 */
#include "video/KLSplitViewOnMainViewController.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "video/KLSplitView.h"

#include "KCommonUI/KLBackgroundView.h"
#include "ns/Color.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"

#include <cmath>

namespace {

constexpr const char* kRelayoutAfterResize = "relayoutAfterResize";
constexpr double kInitialWidth = 1005;
constexpr double kInitialHeight = 90;
constexpr double kInitialSharingWidth = 800;
constexpr double kInitialVideoWidth = 200;

ns::Ref<KLBackgroundView> makePane(double width)
{
    auto pane = ns::make<KLBackgroundView>(ns::Rect(0, 0, width, kInitialHeight));
    pane->setBackgroundColor(ns::Color::black());
    pane->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    return pane;
}

} // namespace

KLSplitViewOnMainViewController::~KLSplitViewOnMainViewController()
{
    // The delayed relayout captures a bare this, so it must not outlive the controller even when
    // cleanUp was not called.
    ns::cancelPerforms(this);
}

void KLSplitViewOnMainViewController::initUI()
{
    auto split = ns::make<KLSplitView>(ns::Rect(0, 0, kInitialWidth, kInitialHeight));
    split->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    split->setVertical(true);
    split->setDividerStyle(ns::SplitViewDividerStyle::Thin);
    sharingViewSuperView_ = makePane(kInitialSharingWidth);
    split->addSubview(sharingViewSuperView_);
    split->adjustSubviews();
    videoViewSuperView_ = makePane(kInitialVideoWidth);
    split->addSubview(videoViewSuperView_);
    split->adjustSubviews();
    split->setPosition(kInitialSharingWidth, 0);
    minSharingViewWidth_ = kDefaultMinWidth;
    minVideoViewWidth_ = kDefaultMinWidth;
    // The delegate is set last, so building the panes and placing the divider at 800 causes no
    // relayout through this object.
    split->setDelegate(this);
    setView(split);
}

void KLSplitViewOnMainViewController::cleanUp()
{
    ns::cancelPerforms(this);
    relayoutPending_ = false;
    // Detached before the panes are released, so later resizes of the split view no longer call
    // back here.
    if (KLSplitView* split = splitView())
        split->setDelegate(nullptr);
    sharingViewSuperView_.reset();
    videoViewSuperView_.reset();
    KXViewController::cleanUp();
}

KLSplitView* KLSplitViewOnMainViewController::splitView() const
{
    return dynamic_cast<KLSplitView*>(view());
}

double KLSplitViewOnMainViewController::splitViewConstrainMaxCoordinate(ns::SplitView* split, double, long)
{
    return (split ? split->bounds().size.width : 0) - minVideoViewWidth_;
}

double KLSplitViewOnMainViewController::splitViewConstrainSplitPosition(ns::SplitView*, double proposed, long)
{
    return std::floor(float(proposed));
}

ns::Rect KLSplitViewOnMainViewController::splitViewEffectiveRectForDrawnRectOfDividerAtIndex(
    ns::SplitView*, ns::Rect proposedEffectiveRect, ns::Rect, long)
{
    // A proposed rect 6 points wide becomes 10, so the divider can be grabbed as far to the right
    // as KLSplitView lights it.
    proposedEffectiveRect.size.width += kEffectiveRectExtension;
    return proposedEffectiveRect;
}

// The result is the left edge of the video pane, divider included; the share pane ends 6 points
// before it.
int KLSplitViewOnMainViewController::dividerPositionForWidth(double width, double oldWidth, double videoWidth) const
{
    const float d = float(KLSplitView::kDividerThickness);
    // Too narrow for both minimums, the panes split evenly: with minimums of 160 the limit is 326,
    // and a width of 300 gives 153, which leaves 147 points for each pane.
    if (width < double(float(minSharingViewWidth_) + d + float(minVideoViewWidth_)))
        return int((width - d) / 2 + d);
    // Adding 1 avoids dividing by zero when the old width is 0. Going from 1005 to 2011 gives a
    // ratio of 2, so a 199-point video pane grows to 398 and the divider position is 1613.
    const float r = float(width + 1) / float(oldWidth + 1);
    double p = double(int64_t(width - videoWidth * r));
    if (p < minSharingViewWidth_ + d)
        p = minSharingViewWidth_ + d;
    p = double(int64_t(p));
    // The width is known to hold both minimums here, so moving the divider left for the video pane
    // does not take the share pane below its own.
    if (width - p < minVideoViewWidth_)
        p = width - minVideoViewWidth_;
    return int(p);
}

void KLSplitViewOnMainViewController::splitViewResizeSubviewsWithOldSize(ns::SplitView* split, ns::Size oldSize)
{
    if (!split || !sharingViewSuperView_ || !videoViewSuperView_)
        return;
    const ns::Rect b = split->bounds();
    const ns::Rect video = videoViewSuperView_->frame();
    const int p = dividerPositionForWidth(b.size.width, oldSize.width, video.size.width);
    videoViewSuperView_->setFrame(ns::Rect(p, video.origin.y, b.size.width - p, b.size.height));
    const ns::Rect share = sharingViewSuperView_->frame();
    sharingViewSuperView_->setFrame(
        ns::Rect(share.origin.x, share.origin.y, p - KLSplitView::kDividerThickness, b.size.height));
}

void KLSplitViewOnMainViewController::splitViewDidResizeSubviews(const ns::Notification&)
{
    // At most one relayout per interval; the last resize always gets one.
    if (relayoutPending_)
        return;
    const double now = ns::RunLoop::now();
    // A negative lastRelayout_ means none has run yet, so the first goes at once. With the last at
    // 10.00 and now 10.05, the wait is 0.07 s.
    const double wait = lastRelayout_ < 0 ? 0 : kRelayoutInterval - (now - lastRelayout_);
    if (wait <= 0) {
        relayoutAfterResize();
        return;
    }
    // Further resizes return early while this is set; the waiting relayout takes no sizes along,
    // so it works from the panes as they are when it runs.
    relayoutPending_ = true;
    // Common modes: a divider drag runs the loop in event-tracking mode.
    ns::perform(this, kRelayoutAfterResize, wait, [this] { relayoutAfterResize(); }, ns::Value(),
                ns::RunLoopMode::Common);
}

void KLSplitViewOnMainViewController::relayoutAfterResize()
{
    // Keeps the controller alive if the main UI releases it during the call below.
    auto protect = ns::protect(this);
    // Flag and time are updated before the main UI is called: if its layout resizes the panes
    // again, the notice finds a fresh time and is scheduled instead of recursing into this method.
    relayoutPending_ = false;
    lastRelayout_ = ns::RunLoop::now();
    ++relayoutCount_;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main && main->isShowSharingWithSplitView())
        main->onSplitViewDidResizeSubviews();
}
