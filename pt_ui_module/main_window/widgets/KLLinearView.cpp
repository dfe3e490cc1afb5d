/*
 * Divides the bounds among the arranged views and sets their frames. The arranged_ list alone
 * decides slot order and count, while the subview list is kept in step by the add, insert, remove
 * and replace methods. Single changes go through setNeedsLayout, which merges them into one
 * delayed pass; a new frame or a whole new list is laid out at once. Both routes end in
 * layoutArrangedSubviews, which asks separatedFrameAtIndex for each slot and then runs the hook.
 */
#include "main_window/widgets/KLLinearView.h"

#include "KCommonUI/KLExtensions.h"

#include "ns/Perform.h"

#include <algorithm>
#include <cmath>

namespace {

// Key of the deferred layout. Scheduling and cancelling must use the same one, or a cancel would
// miss the pending call.
constexpr const char* kLinearViewLayoutPerform = "layoutArrangedSubviews";

} // namespace

KLLinearView::KLLinearView(ns::Rect frame) : ns::View(frame)
{
    viewDidCreate();
}

KLLinearView::~KLLinearView()
{
    ns::cancelPerforms(this, kLinearViewLayoutPerform);
}

void KLLinearView::viewDidCreate()
{
    arranged_.clear();
    direction_ = 0;
}

void KLLinearView::setDirection(uint64_t direction)
{
    if (direction == direction_)
        return;
    direction_ = direction;
    setNeedsLayout(true);
}

void KLLinearView::setNeedsLayout(bool needs)
{
    if (!needs) {
        // Clearing the mark too: a mark left set would swallow every later
        // request until some immediate layout happened to clear it.
        ns::cancelPerforms(this, kLinearViewLayoutPerform);
        layoutPending_ = false;
        return;
    }
    // The delay counts from the first request, so a stream of changes cannot keep pushing the
    // layout back.
    if (layoutPending_)
        return;
    layoutPending_ = true;
    ns::perform(this, kLinearViewLayoutPerform, kDeferredLayoutDelay, [this] { layoutArrangedSubviews(); });
}

void KLLinearView::viewWillMoveToSuperview(ns::View* newSuperview)
{
    ns::View::viewWillMoveToSuperview(newSuperview);
    if (!newSuperview && layoutPending_)
        setNeedsLayout(false);
}

void KLLinearView::layoutArrangedSubviews()
{
    // Cleared before the hooks run, so a change made by a hook can request a new layout.
    layoutPending_ = false;
    // Copy: a hook may change the list.
    auto views = arranged_;
    for (size_t i = 0; i < views.size(); ++i) {
        views[i]->setFrame(separatedFrameAtIndex(i));
        didArrangeSubview(views[i].get(), i);
    }
}

ns::Rect KLLinearView::separatedFrameAtIndex(size_t index) const
{
    const ns::Rect b = bounds();
    const size_t n = arranged_.size();
    if (static_cast<double>(n) > b.size.width || b.size.height < 1)
        return {};
    // A single view takes the whole bounds; an empty list also leaves here, before the divisions
    // by n.
    if (n <= 1)
        return b;
    ns::Rect slot = b;
    if (direction_ == 0) {
        const double step = b.size.width / static_cast<double>(n);
        // Three views in a width of 100 give a step of 33.33 and origins 0, 33 and 66: origins are
        // rounded down, widths keep their fraction.
        slot.origin.x = std::floor(static_cast<double>(index) * step);
        slot.size.width = step;
    } else {
        const double step = b.size.height / static_cast<double>(n);
        slot.origin.y = std::floor(static_cast<double>(index) * step);
        slot.size.height = step;
    }
    return slot;
}

void KLLinearView::setFrame(ns::Rect frame)
{
    if (frame == this->frame())
        return;
    // The base goes first because the slots are computed from the new bounds.
    ns::View::setFrame(frame);
    layoutArrangedSubviews();
}

void KLLinearView::setArrangedSubviews(const std::vector<ns::Ref<ns::View>>& views)
{
    if (!arranged_.empty()) {
        std::vector<ns::Ref<ns::View>> leaving;
        std::vector<ns::Ref<ns::View>> joining;
        kl_list::differentWithArray(arranged_, views, &leaving, &joining);
        kl_view::removeSubviews(this, leaving);
        kl_view::addSubviews(this, joining);
    } else {
        kl_view::addSubviews(this, views);
    }
    arranged_ = views;
    layoutArrangedSubviews();
}

bool KLLinearView::isArranged(const ns::View* view) const
{
    return std::any_of(arranged_.begin(), arranged_.end(), [view](const auto& v) { return v.get() == view; });
}

void KLLinearView::addArrangedSubview(ns::Ref<ns::View> view)
{
    if (!view || isArranged(view.get()))
        return;
    addSubview(view);
    arranged_.push_back(std::move(view));
    setNeedsLayout(true);
}

void KLLinearView::insertArrangedSubview(ns::Ref<ns::View> view, size_t index)
{
    if (!view || isArranged(view.get()))
        return;
    // The subview position does not matter here; the slot comes from the place in arranged_.
    addSubview(view);
    // An index past the end is clamped: 9 in a list of 3 appends.
    arranged_.insert(arranged_.begin() + static_cast<std::ptrdiff_t>(std::min(index, arranged_.size())),
                     std::move(view));
    setNeedsLayout(true);
}

void KLLinearView::removeArrangedSubview(ns::View* view)
{
    if (!view || !isArranged(view))
        return;
    // Keeps the view alive to the end of the function, as the superview and the list both let go
    // of it.
    auto keep = ns::refOf(view);
    view->removeFromSuperview();
    std::erase_if(arranged_, [view](const auto& v) { return v.get() == view; });
    setNeedsLayout(true);
}

void KLLinearView::didArrangeSubview(ns::View*, size_t) {}
