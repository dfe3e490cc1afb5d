#include "ns/View.h"

#include "ca/Layer.h"
#include "ns/AffineTransform.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Cursor.h"
#include "ns/FiniteValues.h"
#include "ns/GraphicsContext.h"
#include "ns/LayoutEngine.h"
#include "ns/NotificationCenter.h"
#include "ns/SubviewIndex.h"
#include "ns/Thread.h"
#include "ns/TrackingArea.h"
#include "ns/ViewRecording.h"
#include "ns/Window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <typeinfo>
#include <unordered_set>

namespace ns {

const char* const ViewFrameDidChangeNotification = "NSViewFrameDidChangeNotification";
const char* const ViewBoundsDidChangeNotification = "NSViewBoundsDidChangeNotification";

namespace {

Rect viewRectFromCorners(Point a, Point b)
{
    double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}


double viewScale(double frameLength, double boundsLength)
{
    return boundsLength == 0 ? 1.0 : frameLength / boundsLength;
}

// Splits delta evenly among the flexible parts (left margin, size, right
// margin), as the platform documents for autoresizing.
void distributeAutoresize(double delta, bool flexMin, bool flexSize, bool flexMax, double& minMargin, double& size,
                          double& maxMargin)
{
    int flexible = int(flexMin) + int(flexSize) + int(flexMax);
    if (flexible == 0 || delta == 0)
        return;
    double share = delta / flexible;
    if (flexMin)
        minMargin += share;
    if (flexSize)
        size = std::max(0.0, size + share);
    if (flexMax)
        maxMargin += share;
}

// The clip of a view's own drawing: views of the same bounds (rows of a
// list, say) share one path, which then stays in the cache while each
// draws. Nothing changes a path once it clips drawings.
Ref<BezierPath> sharedBoundsPath(const Rect& bounds)
{
    struct Entry {
        Rect bounds;
        Ref<BezierPath> path;
    };
    thread_local std::array<Entry, 8> entries;
    thread_local size_t next = 0;
    for (const auto& entry : entries)
        if (entry.path && entry.bounds == bounds)
            return entry.path;
    Entry& entry = entries[next];
    next = (next + 1) % entries.size();
    entry = {bounds, BezierPath::withRect(bounds)};
    return entry.path;
}

// The views whose only wait for a redraw is a change of their own size.
// One resized and set back before the pass (a button sized to its title,
// then placed at the size its row gives it) keeps what it drew at that
// size. Kept here rather than in each view: few views wait so at once.
// Views live on the main thread only.
std::unordered_set<const View*>& sizeOnlyWaits()
{
    static auto& waits = *new std::unordered_set<const View*>;  // views may die during exit
    return waits;
}

// Only a view waiting for a redraw can wait for its size.
void forgetSizeOnlyWait(const View* view)
{
    if (auto& waits = sizeOnlyWaits(); view->needsDisplay() && !waits.empty())
        waits.erase(view);
}

// Asks a view whose size changed for a redraw. The wait is one for its size
// only if nothing else asked since the view last drew; keepable: it has a
// drawing to keep.
void markForSize(View& view, bool keepable)
{
    auto& waits = sizeOnlyWaits();
    const bool onlySize = !view.needsDisplay() || waits.contains(&view);
    view.setNeedsDisplay(true);
    if (onlySize && keepable)
        waits.insert(&view);
}

// For a view waiting for a redraw: true when only its size asked and it is
// back at the bounds of its drawing (atDrawnBounds). The wait for its size
// ends either way.
bool keepsDrawingAtSize(const View& view, bool atDrawnBounds)
{
    auto& waits = sizeOnlyWaits();
    return !waits.empty() && waits.erase(&view) > 0 && atDrawnBounds;
}

} // namespace

View::View(Rect frame) : frame_(frame), bounds_(Rect(0, 0, frame.size.width, frame.size.height)) {}

View::~View()
{
    forgetSizeOnlyWait(this);
    if (layer_ && layer_->hostView() == this)
        layer_->setHostView(nullptr);
    // A subview held elsewhere outlives this view without being removed:
    // it waits in these lists no more, so the next superview lists it again
    // (a window's first content view, replaced, leaves its subviews so).
    for (const auto& v : subviews_) {
        v->displayListed_ = false;
        v->layoutListed_ = false;
        v->offscreenListed_ = false;
    }
}

// Hierarchy ---------------------------------------------------------------------------

View* View::superview() const
{
    return superview_.lock().get();
}

Window* View::window() const
{
    return window_.lock().get();
}

void View::setIdentifier(std::string id)
{
    if (id == identifier_)
        return;
    identifier_ = std::move(id);
    dumpDidChange();
}

void View::dumpDidChange() const
{
    if (Window* w = window())
        w->dumpDidChange();
}

void View::accessibilityAttributeDidChange(const std::string& attribute)
{
    if (attribute == AccessibilityAttribute::Label)
        dumpDidChange();
}

void View::addSubview(Ref<View> view)
{
    addSubview(std::move(view), WindowOrderingMode::Above, nullptr);
}

void View::addSubview(Ref<View> view, WindowOrderingMode place, View* relativeTo)
{
    NS_ASSERT_MAIN_THREAD("View::addSubview");
    if (!view || view.get() == this)
        return;
    if (isDescendantOf(view.get()))
        return;  // would make a cycle
    size_t index = place == WindowOrderingMode::Below ? 0 : subviews_.size();
    if (relativeTo) {
        auto it = std::find_if(subviews_.begin(), subviews_.end(),
                               [&](const Ref<View>& v) { return v.get() == relativeTo; });
        if (it != subviews_.end()) {
            index = size_t(it - subviews_.begin());
            if (place != WindowOrderingMode::Below)
                ++index;
        }
    }
    if (view->superview() == this) {
        // Reordering among siblings.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        size_t old = size_t(it - subviews_.begin());
        subviews_.erase(it);
        if (index > old)
            --index;
        subviews_.insert(subviews_.begin() + long(index), view);
        subviewsChanged_ = true;
        subviewGeometryDidChange();
        setNeedsDisplay(true);
        dumpDidChange();
        if (Window* w = window())
            w->viewHierarchyDidChange();
        return;
    }
    insertSubview(std::move(view), index);
}

void View::insertSubview(Ref<View> view, size_t index)
{
    Ref<View> keep = view;
    if (View* old = view->superview())
        old->detachSubview(view.get());
    view->viewWillMoveToSuperview(this);
    Window* w = window();
    if (view->window() != w)
        view->viewWillMoveToWindow(w);
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + long(index), view);
    view->indexHint_ = index;
    subviewsChanged_ = true;
    subviewGeometryDidChange();
    view->superview_ = std::static_pointer_cast<View>(shared_from_this());
    addTrackedInSubtree(ptrdiff_t(view->trackedInSubtree_));
    view->setNextResponder(this);
    bool windowChanged = view->window() != w;
    if (windowChanged)
        view->setWindowRecursive(w);
    if (w)
        w->viewTreeDidJoin(view.get());
    view->viewDidMoveToSuperview();
    didAddSubview(view.get());
    if (view->needsLayout_ || !view->layoutWaiting_.empty())
        view->markLayoutPath();
    // Its drawing lands somewhere else now.
    view->placementStale_ = true;
    view->markDisplayPath();
    // Offscreen subviews waited on the old window's visible area.
    view->revealAllOffscreenSubviews();
    if (w) {
        w->viewHierarchyDidChange();
        w->dumpDidChange();
    }
    setNeedsDisplay(true);
}

void View::detachSubview(View* view)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ref<View>& v) { return v.get() == view; });
    if (it == subviews_.end())
        return;
    Ref<View> keep = *it;
    willRemoveSubview(view);
    // The hook may have taken it out already.
    if (view->superview() != this)
        return;
    deactivateConstraintsLeavingWith(view);
    Window* w = window();
    if (w) {
        w->viewTreeWillLeave(view);
        w->viewWillLeaveWindow(view);
    }
    it = std::find(subviews_.begin(), subviews_.end(), keep);
    if (it == subviews_.end())
        return;
    subviews_.erase(it);
    forgetWaiting(keep.get());
    subviewsChanged_ = true;
    subviewGeometryDidChange();
    addTrackedInSubtree(-ptrdiff_t(keep->trackedInSubtree_));
    keep->superview_.reset();
    keep->setNextResponder(nullptr);
    if (w) {
        w->viewHierarchyDidChange();
        w->dumpDidChange();
    }
    setNeedsDisplay(true);
}

void View::removeFromSuperview()
{
    NS_ASSERT_MAIN_THREAD("View::removeFromSuperview");
    View* parent = superview();
    if (!parent)
        return;
    Ref<View> keep = std::static_pointer_cast<View>(shared_from_this());
    viewWillMoveToSuperview(nullptr);
    if (window())
        viewWillMoveToWindow(nullptr);
    parent->detachSubview(this);
    if (window())
        setWindowRecursive(nullptr);
    viewDidMoveToSuperview();
}

void View::replaceSubview(View* oldView, Ref<View> newView)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ref<View>& v) { return v.get() == oldView; });
    if (it == subviews_.end() || !newView)
        return;
    size_t index = size_t(it - subviews_.begin());
    oldView->removeFromSuperview();
    insertSubview(std::move(newView), index);
}

void View::setSubviews(std::vector<Ref<View>> views)
{
    auto old = subviews_;
    for (auto& v : old)
        if (std::find(views.begin(), views.end(), v) == views.end())
            v->removeFromSuperview();
    for (auto& v : views)
        addSubview(v);
}

bool View::isDescendantOf(const View* view) const
{
    for (const View* v = this; v; v = v->superview())
        if (v == view)
            return true;
    return false;
}

View* View::viewWithTag(int64_t tag)
{
    if (tag_ == tag)
        return this;
    for (auto& v : subviews_)
        if (View* found = v->viewWithTag(tag))
            return found;
    return nullptr;
}

void View::viewWillMoveToSuperview(View*) {}
void View::viewDidMoveToSuperview() {}
void View::viewWillMoveToWindow(Window*) {}
void View::viewDidMoveToWindow() {}
void View::didAddSubview(View*) {}
void View::willRemoveSubview(View*) {}

void View::attachToWindow(Window* window)
{
    if (this->window() != window)
        viewWillMoveToWindow(window);
    setWindowRecursive(window);
    if (window)
        window->viewTreeDidJoin(this);
}

void View::setWindowRecursive(Window* window)
{
    auto protect = ns::protect(this);
    moveSubtreeToWindow(window, weakRef(window));
}

void View::moveSubtreeToWindow(Window* window, const Weak<Window>& weakWindow)
{
    // Copies: the hooks may add or remove subviews. One that left is
    // skipped; one added before window_ changes gets the new window from
    // the second walk, one added after it got it when it was added. The
    // copies keep each subview alive through its own move, and the window's
    // weak reference is made once for the whole subtree.
    auto children = subviews_;
    for (auto& v : children)
        if (v->superview() == this && v->window() != window)
            v->viewWillMoveToWindow(window);
    window_ = weakWindow;
    if (subviews_ != children)
        children = subviews_;
    for (auto& v : children)
        if (v->superview() == this)
            v->moveSubtreeToWindow(window, weakWindow);
    viewDidMoveToWindow();
    updateTrackingAreas();
}

// Geometry -----------------------------------------------------------------------------

void View::setFrame(Rect frame)
{
    NS_ASSERT_MAIN_THREAD("View::setFrame");
    if (!acceptFinite(this, "frame", frame))
        return;
    if (frame == frame_)
        return;
    Rect old = frame_;
    frame_ = frame;
    if (old.size != frame.size) {
        // Bounds follow the frame, keeping any scale set on them.
        double sx = viewScale(old.size.width, bounds_.size.width);
        double sy = viewScale(old.size.height, bounds_.size.height);
        bounds_.size = Size{sx == 0 ? frame.size.width : frame.size.width / sx,
                            sy == 0 ? frame.size.height : frame.size.height / sy};
    }
    frameDidChange(old);
}

void View::frameDidChange(Rect old)
{
    dumpDidChange();
    syncLayerGeometry();
    // The drawing stays; where it lands changes.
    placementStale_ = true;
    markDisplayPath();
    if (old.size != frame_.size) {
        resizeSubviewsWithOldSize(old.size);
        needsLayout_ = true;
        markLayoutPath();
        // A view that waited for nothing else may keep its drawing if it is
        // back at that size when the pass comes (see keepsDrawingAtSize).
        markForSize(*this, drawing_ && !layer_);
    }
    if (View* parent = superview()) {
        parent->subviewGeometryDidChange();
        parent->setNeedsDisplay(true);
    }
    if (Window* w = window()) {
        w->invalidateCursorRectsForView(this);
        w->viewGeometryDidChange();
    }
    updateTrackingAreas();
    if (Window* w = window(); w && w->existingLayoutEngine())
        w->existingLayoutEngine()->frameDidChange(this, old);
    if (postsFrameChanged_)
        NotificationCenter::defaultCenter().postNotificationName(ViewFrameDidChangeNotification, this);
}

void View::setFrameOrigin(Point origin)
{
    setFrame(Rect(origin, frame_.size));
}

void View::setFrameSize(Size size)
{
    setFrame(Rect(frame_.origin, size));
}

void View::setBounds(Rect bounds)
{
    NS_ASSERT_MAIN_THREAD("View::setBounds");
    if (!acceptFinite(this, "bounds", bounds))
        return;
    if (bounds == bounds_)
        return;
    bounds_ = bounds;
    syncLayerGeometry();
    placementStale_ = true;
    setNeedsDisplay(true);
    if (Window* w = window()) {
        w->invalidateCursorRectsForView(this);
        w->viewGeometryDidChange();
    }
    updateTrackingAreas();
    if (postsBoundsChanged_)
        NotificationCenter::defaultCenter().postNotificationName(ViewBoundsDidChangeNotification, this);
}

void View::setFlipped(bool flipped)
{
    if (flipped == flipped_)
        return;
    flipped_ = flipped;
    // Where this view and its subviews land depends on the flipping.
    for (auto& v : subviews_)
        v->placementStale_ = true;
    setNeedsDisplay(true);
    for (auto& v : subviews_)
        v->markDisplayPath();
    if (Window* w = window())
        w->viewGeometryDidChange();
}

void View::setBoundsOrigin(Point origin)
{
    setBounds(Rect(origin, bounds_.size));
}

void View::setBoundsSize(Size size)
{
    setBounds(Rect(bounds_.origin, size));
}

Rect View::visibleRect() const
{
    // Top down, one level at a time, so a deep tree costs its depth.
    std::vector<const View*> chain;
    for (const View* v = this; v; v = v->superview())
        chain.push_back(v);
    Rect visible = chain.back()->bounds_;
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it)
        visible = intersectionRect((*it)->bounds_, (*it)->rectFromSuperview(intersectionRect(visible, (*it)->frame_)));
    return visible;
}

void View::resizeSubviewsWithOldSize(Size oldSize)
{
    if (!autoresizesSubviews_)
        return;
    // Copy: frame observers may add or remove subviews; those that left are
    // skipped.
    auto protect = ns::protect(this);
    auto children = subviews_;
    for (auto& v : children)
        if (v->superview() == this)
            v->resizeWithOldSuperviewSize(oldSize);
}

void View::resizeWithOldSuperviewSize(Size oldSize)
{
    View* parent = superview();
    if (!parent || autoresizingMask_ == AutoresizingMask::NotSizable)
        return;
    Size newSize = parent->bounds().size;
    Rect f = frame_;
    double left = f.origin.x, width = f.size.width, right = oldSize.width - f.origin.x - f.size.width;
    distributeAutoresize(newSize.width - oldSize.width, autoresizingMask_ & AutoresizingMask::MinXMargin,
                         autoresizingMask_ & AutoresizingMask::WidthSizable,
                         autoresizingMask_ & AutoresizingMask::MaxXMargin, left, width, right);
    double bottom = f.origin.y, height = f.size.height, top = oldSize.height - f.origin.y - f.size.height;
    distributeAutoresize(newSize.height - oldSize.height, autoresizingMask_ & AutoresizingMask::MinYMargin,
                         autoresizingMask_ & AutoresizingMask::HeightSizable,
                         autoresizingMask_ & AutoresizingMask::MaxYMargin, bottom, height, top);
    setFrame(Rect(left, bottom, width, height));
}

// Conversions ----------------------------------------------------------------------------

namespace {

Point toSuperview(Point p, const Rect& frame, const Rect& bounds, bool flipped, bool parentFlipped)
{
    double sx = viewScale(frame.size.width, bounds.size.width);
    double sy = viewScale(frame.size.height, bounds.size.height);
    double x = frame.origin.x + (p.x - bounds.origin.x) * sx;
    // Distance from the view's bottom edge, in its own units.
    double fromBottom = flipped ? bounds.origin.y + bounds.size.height - p.y : p.y - bounds.origin.y;
    double y = parentFlipped ? frame.origin.y + frame.size.height - fromBottom * sy : frame.origin.y + fromBottom * sy;
    return {x, y};
}

} // namespace

Point View::pointToSuperview(Point p) const
{
    const bool flipped = isFlipped();
    View* parent = superview();
    return toSuperview(p, frame_, bounds_, flipped, parent && parent->isFlipped());
}

View* View::pointsToSuperview(Point& a, Point& b) const
{
    const bool flipped = isFlipped();
    View* parent = superview();
    const bool parentFlipped = parent && parent->isFlipped();
    carryPointsToSuperview(a, b, frame_, bounds_, flipped, parentFlipped);
    return parent;
}

void View::carryPointsToSuperview(Point& a, Point& b, const Rect& frame, const Rect& bounds, bool flipped,
                                  bool parentFlipped)
{
    a = toSuperview(a, frame, bounds, flipped, parentFlipped);
    b = toSuperview(b, frame, bounds, flipped, parentFlipped);
}

Point View::pointFromSuperview(Point q) const
{
    double sx = viewScale(frame_.size.width, bounds_.size.width);
    double sy = viewScale(frame_.size.height, bounds_.size.height);
    double x = bounds_.origin.x + (q.x - frame_.origin.x) / sx;
    View* parent = superview();
    bool parentFlipped = parent && parent->isFlipped();
    double fromBottom = (parentFlipped ? frame_.origin.y + frame_.size.height - q.y : q.y - frame_.origin.y) / sy;
    double y = isFlipped() ? bounds_.origin.y + bounds_.size.height - fromBottom : bounds_.origin.y + fromBottom;
    return {x, y};
}

Rect View::rectFromSuperview(Rect r) const
{
    return viewRectFromCorners(pointFromSuperview(r.origin),
                               pointFromSuperview(Point{r.origin.x + r.size.width, r.origin.y + r.size.height}));
}

Point View::pointToWindow(Point p) const
{
    for (const View* v = this; v; v = v->superview())
        p = v->pointToSuperview(p);
    return p;
}

Point View::pointFromWindow(Point p) const
{
    std::vector<const View*> chain;
    for (const View* v = this; v; v = v->superview())
        chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = (*it)->pointFromSuperview(p);
    return p;
}

Point View::convertPointFromView(Point p, const View* view) const
{
    Point base = view ? view->pointToWindow(p) : p;
    return pointFromWindow(base);
}

Point View::convertPointToView(Point p, const View* view) const
{
    Point base = pointToWindow(p);
    return view ? view->pointFromWindow(base) : base;
}

Rect View::convertRectFromView(Rect r, const View* view) const
{
    Point a = convertPointFromView(r.origin, view);
    Point b = convertPointFromView(Point{r.origin.x + r.size.width, r.origin.y + r.size.height}, view);
    return viewRectFromCorners(a, b);
}

Rect View::convertRectToView(Rect r, const View* view) const
{
    Point a = convertPointToView(r.origin, view);
    Point b = convertPointToView(Point{r.origin.x + r.size.width, r.origin.y + r.size.height}, view);
    return viewRectFromCorners(a, b);
}

Size View::convertSizeToView(Size s, const View* view) const
{
    Rect r = convertRectToView(Rect(Point{}, s), view);
    return r.size;
}

Point View::convertPointToScreen(Point p) const
{
    Point base = pointToWindow(p);
    Window* w = window();
    return w ? w->convertPointToScreen(base) : base;
}

Point View::convertPointFromScreen(Point p) const
{
    Window* w = window();
    return pointFromWindow(w ? w->convertPointFromScreen(p) : p);
}

Rect View::convertRectToScreen(Rect r) const
{
    Rect base = convertRectToView(r, nullptr);
    Window* w = window();
    return w ? w->convertRectToScreen(base) : base;
}

View* View::hitTest(Point pointInSuperview)
{
    if (hidden_)
        return nullptr;
    if (!pointInRect(pointInSuperview, frame_))
        return nullptr;
    Point local = pointFromSuperview(pointInSuperview);
    // Copy: a subclass's hitTest may change the tree; children that left
    // are skipped.
    auto children = subviews_;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->superview() != this)
            continue;
        // Children take points in this view's bounds coordinates.
        if (View* hit = (*it)->hitTest(local))
            return hit;
    }
    return this;
}

bool View::mouseInRect(Point pointInView, Rect rect) const
{
    return ns::mouseInRect(pointInView, rect, isFlipped());
}

bool View::performKeyEquivalent(Event& event)
{
    // Copy: a handler may change the subviews.
    auto children = subviews_;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->superview() == this && !(*it)->isHidden() && (*it)->performKeyEquivalent(event))
            return true;
    return false;
}

// Visibility -------------------------------------------------------------------------------

void View::setHidden(bool hidden)
{
    NS_ASSERT_MAIN_THREAD("View::setHidden");
    if (hidden == hidden_)
        return;
    auto protect = ns::protect(this);
    const bool underHiddenAncestor = superview() && superview()->isHiddenOrHasHiddenAncestor();
    hidden_ = hidden;
    dumpDidChange();
    if (hidden) {
        if (Window* w = window())
            w->viewWillLeaveWindow(this);
    }
    // Under a hidden ancestor nothing changes for this subtree.
    if (!underHiddenAncestor)
        tellSubtreeVisibilityChanged(hidden);
    if (View* parent = superview()) {
        parent->subviewsChanged_ = true;  // the subview's slot fills or empties
        parent->setNeedsDisplay(true);
        parent->subviewDidChangeHidden(this);
    }
    if (Window* w = window())
        w->viewVisibilityDidChange();
    updateTrackingAreas();
    didChangeBindableValue("hidden");
}

void View::subviewDidChangeHidden(View*) {}

void View::tellSubtreeVisibilityChanged(bool hidden)
{
    auto protect = ns::protect(this);
    if (hidden)
        viewDidHide();
    else
        viewDidUnhide();
    // A hidden subview's subtree stays hidden either way. Copy: the calls may
    // rearrange subviews; those that left are skipped.
    auto children = subviews_;
    for (auto& v : children) {
        if (v->superview() == this && !v->hidden_)
            v->tellSubtreeVisibilityChanged(hidden);
    }
}

bool View::isHiddenOrHasHiddenAncestor() const
{
    for (const View* v = this; v; v = v->superview())
        if (v->hidden_)
            return true;
    return false;
}

void View::setAlphaValue(double alpha)
{
    alpha_ = std::clamp(alpha, 0.0, 1.0);
    setNeedsDisplay(true);
}

// Layout and display ----------------------------------------------------------------------------

void View::setNeedsLayout(bool needs)
{
    NS_ASSERT_MAIN_THREAD("View::setNeedsLayout");
    needsLayout_ = needs;
    if (needs)
        markLayoutPath();
}

void View::layout() {}

namespace {

template <class ListedFlag>
void viewMarkPath(View* view, ListedFlag flag)
{
    for (View* v = view; View* parent = v->superview(); v = parent) {
        if (!flag(v, parent))
            return;  // already listed: so is every ancestor
    }
}

} // namespace

void View::markLayoutPath()
{
    if (Window* w = window())
        w->setNeedsDisplayPass();
    viewMarkPath(this, [](View* v, View* parent) {
        if (v->layoutListed_)
            return false;
        v->layoutListed_ = true;
        parent->layoutWaiting_.push_back(v);
        return true;
    });
}

void View::markDisplayPath()
{
    if (Window* w = window())
        w->setNeedsDisplayPass();
    viewMarkPath(this, [](View* v, View* parent) {
        if (v->displayListed_)
            return false;
        v->displayListed_ = true;
        parent->displayWaiting_.push_back(v);
        return true;
    });
}

void View::forgetWaiting(View* subview)
{
    unlistOffscreen(subview);
    if (subview->layoutListed_)
        std::erase(layoutWaiting_, subview);
    if (subview->displayListed_)
        std::erase(displayWaiting_, subview);
    subview->layoutListed_ = false;
    subview->displayListed_ = false;
}

size_t View::indexOfSubview(const View* subview) const
{
    size_t hint = subview->indexHint_;
    if (hint < subviews_.size() && subviews_[hint].get() == subview)
        return hint;
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ref<View>& v) { return v.get() == subview; });
    subview->indexHint_ = size_t(it - subviews_.begin());
    return subview->indexHint_;
}

std::vector<Ref<View>> View::takeWaiting(std::vector<View*>& list, bool View::*listed)
{
    std::vector<View*> taken = std::move(list);
    list.clear();
    std::vector<std::pair<size_t, View*>> ordered;
    ordered.reserve(taken.size());
    for (View* v : taken) {
        v->*listed = false;
        if (v->superview() == this)
            ordered.emplace_back(indexOfSubview(v), v);
    }
    std::sort(ordered.begin(), ordered.end());
    // Held: layout and drawing may take them out of the tree.
    std::vector<Ref<View>> out;
    out.reserve(ordered.size());
    for (const auto& [index, v] : ordered)
        out.push_back(std::static_pointer_cast<View>(v->shared_from_this()));
    return out;
}

void View::walkWaiting(std::vector<View*>& list, bool View::*listed, void (View::*markSelf)(),
                       const std::function<bool(const Ref<View>&)>& visit)
{
    // Subviews in order, each at most once per walk, as a walk of every
    // subview would: one that asks again after its turn (or asks for an
    // earlier sibling) waits for the next walk, and so stays listed.
    std::vector<std::pair<size_t, Ref<View>>> pending;  // largest index first
    auto takeMore = [&] {
        for (auto& v : takeWaiting(list, listed))
            pending.emplace_back(indexOfSubview(v.get()), std::move(v));
        std::sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    };
    std::vector<View*> later;
    size_t next = 0;
    takeMore();
    while (!pending.empty()) {
        Ref<View> v = std::move(pending.back().second);
        pending.pop_back();
        if (v->superview() == this) {
            const size_t index = indexOfSubview(v.get());
            if (index < next) {
                later.push_back(v.get());
            } else {
                next = index + 1;
                if (visit(v))
                    later.push_back(v.get());
            }
        }
        if (!list.empty())
            takeMore();
    }
    bool relisted = false;
    for (View* v : later) {
        if (v->superview() != this || v->*listed)
            continue;
        v->*listed = true;
        list.push_back(v);
        relisted = true;
    }
    if (relisted)
        (this->*markSelf)();
}

void View::layoutSubtreeIfNeeded()
{
    auto protect = ns::protect(this);  // layout may take this view out
    Window* w = window();
    if (!w || !w->existingLayoutEngine()) {
        layoutWalk();
        return;
    }
    // A layout() may change constraints, and solving may move frames that
    // ask for layout again; a few rounds settle any sane layout.
    for (int round = 0; round < 4; ++round) {
        updateConstraintsForSubtreeIfNeeded();
        layoutWalk();
        LayoutEngine* engine = window() ? window()->existingLayoutEngine() : nullptr;
        if (!engine || !engine->needsUpdate())
            return;
    }
}

void View::layoutWalk()
{
    if (needsLayout_) {
        needsLayout_ = false;
        layout();
    }
    // Only the paths that asked; those that left meanwhile are skipped.
    walkWaiting(layoutWaiting_, &View::layoutListed_, &View::markLayoutPath, [](const Ref<View>& v) {
        v->layoutWalk();
        return false;
    });
}

void View::setNeedsDisplay(bool needs)
{
    forgetSizeOnlyWait(this);
    needsDisplay_ = needs;
    dirtyRect_ = needs ? bounds_ : Rect();
    if (!needs)
        return;
    markDisplayPath();
    // What is drawn anew may read differently in the dump.
    dumpDidChange();
}

void View::setNeedsDisplayInRect(Rect rect)
{
    NS_ASSERT_MAIN_THREAD("View::setNeedsDisplay");
    forgetSizeOnlyWait(this);
    if (!needsDisplay_) {
        dirtyRect_ = rect;
    } else {
        double x0 = std::min(dirtyRect_.origin.x, rect.origin.x);
        double y0 = std::min(dirtyRect_.origin.y, rect.origin.y);
        double x1 = std::max(dirtyRect_.origin.x + dirtyRect_.size.width, rect.origin.x + rect.size.width);
        double y1 = std::max(dirtyRect_.origin.y + dirtyRect_.size.height, rect.origin.y + rect.size.height);
        dirtyRect_ = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    needsDisplay_ = true;
    markDisplayPath();
    dumpDidChange();
}

void View::invalidateIntrinsicContentSize()
{
    if (Window* w = window(); w && w->existingLayoutEngine())
        w->existingLayoutEngine()->intrinsicSizeChanged(this);
    if (View* parent = superview())
        parent->setNeedsLayout(true);
}

void View::drawRect(Rect) {}

void View::setClipsToBounds(bool on)
{
    if (on == clipsToBounds_)
        return;
    clipsToBounds_ = on;
    setNeedsDisplay(true);
    if (Window* w = window())
        w->viewGeometryDidChange();
}

AffineTransform View::placement() const
{
    const Point origin = pointToSuperview(Point{0, 0});
    const Point unitX = pointToSuperview(Point{1, 0});
    const Point unitY = pointToSuperview(Point{0, 1});
    return AffineTransform{unitX.x - origin.x, unitX.y - origin.y, unitY.x - origin.x,
                           unitY.y - origin.y, origin.x,           origin.y};
}

RecordingPlacement View::placementInWindow() const
{
    std::vector<const View*> chain;
    for (const View* v = this; v; v = v->superview())
        chain.push_back(v);
    RecordingPlacement placed;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const View* v = *it;
        AffineTransform toWindow = v->placement();
        placed.toBase = toWindow.append(placed.toBase);
        placed.alpha *= v->alpha_;
        if (v != this && v->clipsToBounds_) {
            auto path = BezierPath::withRect(v->bounds_);
            path->transform(placed.toBase);
            placed.clip.push_back(std::move(path));
        }
    }
    return placed;
}

namespace {

// The label of a view's drawing group. Working the name out of the type
// (demangling it) is the dear part of a small recording, and every view
// class names itself the same way at every call: the name is kept per
// class. Keyed by the type's own name, not its type_info, which a module
// unloaded takes with it.
const std::string& recordedClassName(const View& view)
{
    struct Names {
        std::mutex mutex;
        std::map<std::string, std::string, std::less<>> byType;
    };
    static Names& names = *new Names;  // never destroyed: views may draw during exit
    const std::string_view type = typeid(view).name();
    std::lock_guard<std::mutex> lock(names.mutex);
    auto found = names.byType.find(type);
    if (found == names.byType.end())
        found = names.byType.emplace(std::string(type), view.className()).first;
    return found->second;
}

} // namespace

void View::recordOwnDrawing(Rect dirty)
{
    // In the view's own coordinates: the recording node places it.
    auto context = GraphicsContext::create(bounds_.size, isFlipped());
    context->setFlipped(isFlipped());
    context->reserveOps(2);  // the clip and the view's group
    // One path serves every redraw at these bounds: a redraw then records
    // no path of its own, and the old recording has none to free.
    if (!drawingClip_ || drawingClipRect_ != bounds_) {
        drawingClip_ = sharedBoundsPath(bounds_);
        drawingClipRect_ = bounds_;
    }
    context->clipToUnchangingPath(drawingClip_);
    // Drawing again mostly gives as many ops as the last time: room for them
    // is made once, not by growing the list op by op.
    size_t expectedOps = 0;
    if (drawing_ && !drawing_->empty())
        if (const auto* last = drawing_->back().as<DrawOp::Group>())
            expectedOps = last->children.size();
    context->beginGroup(recordedClassName(*this), expectedOps);
    {
        GraphicsContext::Scope scope(context);
        ++drawCount_;
        if (layer_)
            drawWithLayer(dirty, *context);
        else
            drawRect(dirty);
    }
    context->endGroup();
    // A view that painted nothing leaves nothing behind (not even its clip).
    const auto& ops = context->ops();
    const auto* group = ops.empty() ? nullptr : ops.back().as<DrawOp::Group>();
    const bool painted = group && !group->children.empty();
    drawing_ = std::make_shared<const std::vector<DrawOp>>(painted ? context->takeOps() : std::vector<DrawOp>{});
}

void View::replayOwnDrawing(GraphicsContext* context) const
{
    if (context && drawing_ && !drawing_->empty())
        appendPlacedOps(*context, *drawing_, placementInWindow());
}

void View::display(GraphicsContext* context)
{
    if (hidden_)
        return;
    if (!context)
        context = GraphicsContext::current();
    Rect dirty = needsDisplay_ && (dirtyRect_.size.width > 0 || dirtyRect_.size.height > 0) ? dirtyRect_ : bounds_;
    forgetSizeOnlyWait(this);
    needsDisplay_ = false;
    dirtyRect_ = Rect();
    recordOwnDrawing(dirty);
    replayOwnDrawing(context);
    auto children = subviews_;
    for (auto& v : children)
        if (v->superview() == this)
            v->display(context);
    settleAfterFullDrawing();
}

bool View::displayIfNeeded(GraphicsContext* context)
{
    if (hidden_)
        return false;
    if (!context)
        context = GraphicsContext::current();
    bool drew = false;
    const bool atDrawnBounds = drawing_ && !layer_ && drawingClip_ && drawingClipRect_ == bounds_;
    if (needsDisplay_ && keepsDrawingAtSize(*this, atDrawnBounds)) {
        needsDisplay_ = false;
        dirtyRect_ = Rect();
    } else if (needsDisplay_ || !drawing_) {
        Rect dirty = needsDisplay_ && (dirtyRect_.size.width > 0 || dirtyRect_.size.height > 0) ? dirtyRect_ : bounds_;
        needsDisplay_ = false;
        dirtyRect_ = Rect();
        recordOwnDrawing(dirty);
        drew = true;
    }
    replayOwnDrawing(context);
    auto children = subviews_;
    for (auto& v : children)
        if (v->superview() == this)
            drew = v->displayIfNeeded(context) || drew;
    settleAfterFullDrawing();
    return drew;
}

void View::settleAfterFullDrawing()
{
    // Every visible subview was just drawn; hidden ones keep what waits.
    std::erase_if(displayWaiting_, [](View* v) {
        if (v->hidden_)
            return false;
        v->displayListed_ = false;
        return true;
    });
    if (offscreenWaiting_ > 0)
        for (auto& v : subviews_)
            if (!v->hidden_)
                unlistOffscreen(v.get());
    updateRecording(nullptr);
    recordingStale_ = true;
    markDisplayPath();
}

bool View::subtreeNeedsDisplay() const
{
    if (hidden_)
        return false;
    if (needsDisplay_ || !drawing_ || placementStale_)
        return true;
    for (const View* v : displayWaiting_)
        if (v->subtreeNeedsDisplay())
            return true;
    return false;
}

bool View::liesOutside(const Rect& visibleArea) const
{
    // A view of no size may still have subviews showing around it.
    if (isEmpty(frame_))
        return false;
    return !intersectsRect(frame_, visibleArea);
}

Rect View::areaForSubviews(const Rect& areaInSuperview) const
{
    Rect area = rectFromSuperview(areaInSuperview);
    return clipsToBounds_ ? intersectionRect(area, bounds_) : area;
}

Rect View::areaShownOfWindow(const Rect& windowArea) const
{
    std::vector<const View*> chain;
    for (const View* v = this; v; v = v->superview())
        chain.push_back(v);
    Rect area = windowArea;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        area = (*it)->areaForSubviews(area);
    return area;
}

bool View::hasDisplayWork() const
{
    return needsDisplay_ || !drawing_ || !recording_ || recordingStale_ || subviewsChanged_ ||
           !displayWaiting_.empty();
}

void View::listOffscreen(View* subview, std::vector<Weak<View>>& offscreenParents)
{
    if (subview->offscreenListed_)
        return;
    subview->offscreenListed_ = true;
    ++offscreenWaiting_;
    if (!offscreenParentListed_) {
        offscreenParentListed_ = true;
        offscreenParents.push_back(weakRef(this));
    }
}

void View::unlistOffscreen(View* subview)
{
    if (!subview->offscreenListed_)
        return;
    subview->offscreenListed_ = false;
    --offscreenWaiting_;
}

void View::subviewGeometryDidChange()
{
    subviewIndex_.reset();
}

void View::revealOffscreenSubviews(const Rect& area)
{
    if (offscreenWaiting_ == 0)
        return;
    if (!subviewIndex_) {
        std::vector<View*> views;
        views.reserve(subviews_.size());
        for (const auto& v : subviews_)
            views.push_back(v.get());
        subviewIndex_ = std::make_unique<SubviewIndex>(views);
    }
    for (View* v : subviewIndex_->viewsMeeting(area)) {
        if (!v->offscreenListed_)
            continue;
        unlistOffscreen(v);
        v->markDisplayPath();
    }
}

void View::revealAllOffscreenSubviews()
{
    if (offscreenWaiting_ == 0)
        return;
    for (const auto& v : subviews_) {
        if (!v->offscreenListed_)
            continue;
        unlistOffscreen(v.get());
        v->markDisplayPath();
    }
}

bool View::redrawWaitingPaths(const std::optional<Rect>& visibleArea, std::vector<Weak<View>>& offscreenParents)
{
    auto protect = ns::protect(this);  // drawing may take this view out
    bool ownChanged = recordingStale_ || subviewsChanged_ || !recording_ || placementStale_;
    recordingStale_ = false;
    // A redraw of its own (or a change in its subviews) remakes its node.
    const bool atDrawnBounds = drawing_ && !layer_ && drawingClip_ && drawingClipRect_ == bounds_;
    if (needsDisplay_ && keepsDrawingAtSize(*this, atDrawnBounds)) {
        needsDisplay_ = false;
        dirtyRect_ = Rect();
    } else if (needsDisplay_ || !drawing_) {
        Rect dirty = needsDisplay_ && (dirtyRect_.size.width > 0 || dirtyRect_.size.height > 0) ? dirtyRect_ : bounds_;
        needsDisplay_ = false;
        dirtyRect_ = Rect();
        recordOwnDrawing(dirty);
        ownChanged = true;
    }
    // When nothing but this view holds its recording (its superview lets go
    // of each slot while that subview redraws), the recording is brought up
    // to date where it stands, and what a subview recorded before is freed as
    // soon as its new recording takes the slot.
    std::shared_ptr<ViewRecording> held;
    RecordingList editing;
    if (recording_ && recording_.use_count() == 1 && !subviewsChanged_ &&
        recording_->children.size() == subviews_.size()) {
        held = recording_;
        editing = std::move(held->children);
    }
    constexpr size_t kNoSlot = size_t(-1);
    if (displayWaiting_.size() >= 8)
        prefetchRedraws(displayWaiting_);  // a page of rows, say
    std::vector<View*> changed;
    walkWaiting(displayWaiting_, &View::displayListed_, &View::markDisplayPath, [&](const Ref<View>& v) {
        if (v->hidden_)
            return true;  // drawn once shown
        // A change in the subviews during the walk ends the editing: the
        // recording is then made again from every subview.
        const size_t slot = held && !subviewsChanged_ ? indexOfSubview(v.get()) : kNoSlot;
        // Only the address is kept: a reference would keep the node shared.
        const ViewRecording* before = slot != kNoSlot ? editing.exchange(slot, nullptr).get() : nullptr;
        auto putBack = [&] {
            if (slot == kNoSlot || subviewsChanged_ || v->superview() != this)
                return;
            auto now = v->hidden_ ? nullptr : v->recording_;
            if (now.get() != before && (changed.empty() || changed.back() != v.get()))
                changed.push_back(v.get());
            editing.exchange(slot, std::move(now));
        };
        if (visibleArea && v->liesOutside(*visibleArea)) {
            // What it drew follows it; drawing waits until it comes into
            // view (see Window::recheckOffscreenViews).
            if (v->placementStale_ && v->recording_) {
                v->refreshPlacement();
                changed.push_back(v.get());
            }
            putBack();
            if (v->hasDisplayWork())
                listOffscreen(v.get(), offscreenParents);
            return false;
        }
        unlistOffscreen(v.get());
        std::optional<Rect> inner;
        if (visibleArea)
            inner = v->areaForSubviews(*visibleArea);
        if (v->redrawWaitingPaths(inner, offscreenParents))
            changed.push_back(v.get());
        putBack();
        return false;
    });
    if (held) {
        editing.settle();
        held->children = std::move(editing);
    }
    if (!ownChanged && changed.empty())
        return false;
    if (held && held == recording_ && !subviewsChanged_ && held->children.size() == subviews_.size()) {
        fillRecording(*held, true);
        held->computeExtent(bounds_);
        placementStale_ = false;
        return true;
    }
    held.reset();
    updateRecording(&changed);
    return true;
}

void View::prefetchRedraws(const std::vector<View*>& views)
{
    // Each stage asks for what the one before brought in, for every view at
    // once: the waits overlap, where a view at a time would add them up.
    auto lines = [](const void* begin, size_t size) {
        const char* p = static_cast<const char*>(begin);
        for (size_t i = 0; i < size; i += 64)
            __builtin_prefetch(p + i);
    };
    // The fields a pass reads run from frame_ to tag_ (see View.h).
    auto hotBytes = [](const View* v) {
        const auto n = reinterpret_cast<const char*>(&v->tag_) - reinterpret_cast<const char*>(&v->frame_);
        return size_t(std::clamp<std::ptrdiff_t>(n, 0, 512));
    };
    for (const View* v : views) {
        __builtin_prefetch(v);
        lines(&v->frame_, hotBytes(v));
    }
    std::vector<const DrawOp*> ops;
    for (const View* v : views) {
        if (v->recording_)
            lines(v->recording_.get(), sizeof(ViewRecording));
        if (v->drawing_)
            for (const DrawOp& op : *v->drawing_)
                ops.push_back(&op);
    }
    // A view's drawing is mostly one group of a few ops.
    for (size_t depth = 0; depth < 2 && !ops.empty(); ++depth) {
        std::vector<const DrawOp*> inner;
        for (const DrawOp* op : ops) {
            lines(op, sizeof(DrawOp));
            if (const auto* group = op->as<DrawOp::Group>())
                for (const DrawOp& child : group->children)
                    inner.push_back(&child);
            else if (const auto* fill = op->as<DrawOp::FillRect>())
                lines(fill->color.get(), sizeof(Color));
            else if (const auto* path = op->as<DrawOp::FillPath>())
                lines(path->color.get(), sizeof(Color));
            else if (const auto* stroke = op->as<DrawOp::StrokePath>())
                lines(stroke->color.get(), sizeof(Color));
        }
        ops = std::move(inner);
    }
}

void View::fillRecording(ViewRecording& node, bool withDrawing) const
{
    if (withDrawing)
        node.own = drawing_;
    node.placement = placement();
    node.alpha = alpha_;
    node.clip = clipsToBounds_ ? std::optional<Rect>(bounds_) : std::nullopt;
}

void View::refreshPlacement()
{
    // Copied unless nothing else holds it.
    if (recording_.use_count() > 1)
        recording_ = std::make_shared<ViewRecording>(*recording_);
    fillRecording(*recording_, false);
    recording_->computeExtent(bounds_);
    placementStale_ = false;
}

void View::updateRecording(const std::vector<View*>* changed)
{
    auto node = std::make_shared<ViewRecording>();
    fillRecording(*node, true);
    if (changed && recording_ && !subviewsChanged_ && recording_->children.size() == subviews_.size()) {
        // Unchanged subviews keep sharing their nodes.
        std::vector<std::pair<size_t, RecordingList::Item>> slots;
        slots.reserve(changed->size());
        for (View* v : *changed) {
            if (v->superview() == this)
                slots.emplace_back(indexOfSubview(v), v->hidden_ ? nullptr : v->recording_);
        }
        std::stable_sort(slots.begin(), slots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // A view listed twice keeps its latest node.
        auto last = std::unique(slots.rbegin(), slots.rend(), [](const auto& a, const auto& b) { return a.first == b.first; });
        slots.erase(slots.begin(), last.base());
        node->children = recording_->children.with(slots);
    } else {
        std::vector<RecordingList::Item> slots;
        slots.reserve(subviews_.size());
        for (size_t i = 0; i < subviews_.size(); ++i) {
            View* v = subviews_[i].get();
            v->indexHint_ = i;
            slots.push_back(v->hidden_ ? nullptr : v->recording_);
        }
        node->children = RecordingList(slots);
        subviewsChanged_ = false;
    }
    node->computeExtent(bounds_);
    recording_ = std::move(node);
    placementStale_ = false;
}

// Layers -----------------------------------------------------------------------------------------

void View::setWantsLayer(bool wants)
{
    if (wants == wantsLayer_)
        return;
    wantsLayer_ = wants;
    if (!wants)
        adoptLayer(nullptr, false);
    else if (!layer_)
        adoptLayer(makeBackingLayer(), false);
}

void View::setLayer(Ref<ca::Layer> layer)
{
    adoptLayer(std::move(layer), !wantsLayer_);
}

Ref<ca::Layer> View::makeBackingLayer()
{
    return make<ca::Layer>();
}

void View::adoptLayer(Ref<ca::Layer> layer, bool hosting)
{
    if (layer == layer_)
        return;
    if (layer_ && layer_->hostView() == this)
        layer_->setHostView(nullptr);
    layer_ = std::move(layer);
    layerHosting_ = hosting;
    if (layer_) {
        layer_->setHostView(this);
        syncLayerGeometry();
    }
    setNeedsDisplay(true);
}

void View::syncLayerGeometry()
{
    if (!layer_)
        return;
    // The view redraws on its own geometry changes; the layer following it
    // is not a change of its own.
    ca::Layer::HostInvalidationPause pause(layer_.get());
    // Through setFrame, so layers that react to their frame (sizing their
    // sublayers) see the change.
    layer_->setFrame(frame_);
    layer_->setBounds(bounds_);
}

void View::drawWithLayer(Rect dirty, GraphicsContext& context)
{
    // What updateLayer and drawing set on the layer is part of this drawing.
    ca::Layer::HostInvalidationPause pause(layer_.get());
    if (!layerHosting_ && !wantsUpdateLayer()) {
        layer_->renderInContext(context, [&] { drawRect(dirty); });
        return;
    }
    if (!layerHosting_)
        updateLayer();
    layer_->renderInContext(context);
}

// Tracking areas and cursors ------------------------------------------------------------------------

void View::addTrackingArea(Ref<TrackingArea> area)
{
    if (!area || std::find(trackingAreas_.begin(), trackingAreas_.end(), area) != trackingAreas_.end())
        return;
    trackingAreas_.push_back(std::move(area));
    if (trackingAreas_.size() == 1)
        addTrackedInSubtree(1);
    if (Window* w = window())
        w->trackingAreasDidChange();
}

void View::removeTrackingArea(TrackingArea* area)
{
    const bool had = !trackingAreas_.empty();
    trackingAreas_.erase(std::remove_if(trackingAreas_.begin(), trackingAreas_.end(),
                                        [&](const Ref<TrackingArea>& a) { return a.get() == area; }),
                         trackingAreas_.end());
    if (had && trackingAreas_.empty())
        addTrackedInSubtree(-1);
    if (Window* w = window())
        w->trackingAreasDidChange();
}

void View::addTrackedInSubtree(ptrdiff_t delta)
{
    if (delta == 0)
        return;
    for (View* v = this; v; v = v->superview())
        v->trackedInSubtree_ = size_t(ptrdiff_t(v->trackedInSubtree_) + delta);
}

void View::addCursorRect(Rect rect, CursorKind cursor)
{
    cursorRects_.push_back({rect, cursor});
}

void View::addCursorRect(Rect rect, Ref<Cursor> cursor)
{
    if (!cursor)
        return;
    cursorRects_.push_back({rect, CursorKind::Image, std::move(cursor)});
}

void View::removeCursorRect(Rect rect, const Cursor* cursor)
{
    cursorRects_.erase(std::remove_if(cursorRects_.begin(), cursorRects_.end(),
                                      [&](const CursorRect& r) {
                                          return r.image.get() == cursor && cursor && equalRects(r.rect, rect);
                                      }),
                       cursorRects_.end());
}

// Key view loop ----------------------------------------------------------------------------------------

View* View::nextKeyView() const
{
    return nextKeyView_.lock().get();
}

void View::setNextKeyView(View* view)
{
    if (View* old = nextKeyView())
        if (old->previousKeyView() == this)
            old->previousKeyView_.reset();
    nextKeyView_ = weakRef(view);
    if (view)
        view->previousKeyView_ = std::static_pointer_cast<View>(shared_from_this());
}

View* View::previousKeyView() const
{
    return previousKeyView_.lock().get();
}

bool View::canBecomeKeyView() const
{
    return acceptsFirstResponder() && !isHiddenOrHasHiddenAncestor() && window() != nullptr;
}

// Accessibility ------------------------------------------------------------------------------------------

std::string View::accessibilityRole() const
{
    Value set = accessibility(AccessibilityAttribute::Role);
    return set.isNil() ? std::string(AccessibilityRole::Group) : set.toString();
}

std::string View::accessibilityHelp() const
{
    Value set = accessibility(AccessibilityAttribute::Help);
    return set.isNil() ? toolTip_ : set.toString();
}

Rect View::accessibilityFrame() const
{
    Value set = accessibility(AccessibilityAttribute::Frame);
    if (!set.isNil())
        return set.rectValue();
    return window() ? convertRectToScreen(bounds_) : frame_;
}

namespace {

void collectAccessibilityChildren(const View& view, std::vector<Ref<Object>>& out)
{
    for (const auto& sub : view.subviews()) {
        if (sub->isHidden())
            continue;
        if (sub->isAccessibilityElement())
            out.push_back(sub);
        else
            collectAccessibilityChildren(*sub, out);
    }
}

} // namespace

std::vector<Ref<Object>> View::accessibilityChildren() const
{
    if (hasExplicitAccessibilityChildren())
        return Accessibility::accessibilityChildren();
    std::vector<Ref<Object>> children;
    collectAccessibilityChildren(*this, children);
    return children;
}

Object* View::accessibilityParent() const
{
    if (Object* set = explicitAccessibilityParent())
        return set;
    for (View* up = superview(); up; up = up->superview())
        if (up->isAccessibilityElement())
            return up;
    return window();
}

} // namespace ns
