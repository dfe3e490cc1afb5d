/*
 * Places a list of arranged views in a row or column inside the edge insets, taking views out of
 * the hierarchy while they do not fit and putting them back later. arranged_ holds the order and
 * extra_ the gravity, spacing, visibility and detached flag of each arranged view; an arranged
 * view needs its entry in extra_, since the layout code looks it up with at(). Setters and list
 * edits only store their value and call changed(), and the work happens in layout(). That first
 * settles detachments, then works out lengths along the axis, then starting positions, and last
 * the size and offset across the axis as it sets the frames.
 */
#include "ns/StackView.h"

#include "ns/LayoutConstraint.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ns {

namespace {

// Slack for rounding: lengths summed and divided as doubles seldom match to the last bit, so
// differences below this count as none.
constexpr double kEpsilon = 1e-9;

// Priorities of the views that give or take room first: the lowest, with
// a view that has no size of its own along the axis lower still.
using PriorityOf = float (*)(const View&, LayoutConstraintOrientation);

float huggingOf(const View& view, LayoutConstraintOrientation axis)
{
    return view.contentHuggingPriorityForOrientation(axis);
}

float resistanceOf(const View& view, LayoutConstraintOrientation axis)
{
    return view.contentCompressionResistancePriorityForOrientation(axis);
}

// Shares `delta` out over the lengths: growing goes to the views of the
// lowest hugging, shrinking takes from those of the lowest resistance
// first, never below zero.
void shareOut(std::vector<double>& lengths, const std::vector<View*>& views, bool horizontal, double delta)
{
    const auto axis = horizontal ? LayoutConstraintOrientation::Horizontal : LayoutConstraintOrientation::Vertical;
    const PriorityOf priorityOf = delta > 0 ? huggingOf : resistanceOf;
    auto effective = [&](size_t i) {
        const Size intrinsic = views[i]->intrinsicContentSize();
        const double own = horizontal ? intrinsic.width : intrinsic.height;
        return own == ViewNoIntrinsicMetric ? -1.0f : priorityOf(*views[i], axis);
    };
    std::vector<bool> done(views.size(), false);
    // Each pass serves the group of views that share the lowest priority not yet done. Growing
    // ends in its first pass, because the whole delta is split evenly there; shrinking goes on to
    // the next priority only when the group before has nothing left to give.
    while (std::abs(delta) > kEpsilon) {
        float lowest = 0;
        bool any = false;
        for (size_t i = 0; i < views.size(); ++i)
            if (!done[i] && (!any || effective(i) < lowest)) {
                lowest = effective(i);
                any = true;
            }
        if (!any)
            return;
        std::vector<size_t> group;
        for (size_t i = 0; i < views.size(); ++i)
            if (!done[i] && effective(i) == lowest)
                group.push_back(i);
        if (delta > 0) {
            for (size_t i : group)
                lengths[i] += delta / double(group.size());
            return;
        }
        // Shrinking: views that reach zero leave the group and the rest
        // take on what they could not give.
        while (!group.empty() && delta < -kEpsilon) {
            // Example: lengths 10 and 50 with delta -40 give a share of 20. The first view gives
            // its 10, the second 20, leaving -10; the second then gives those 10 alone, and the
            // lengths end as 0 and 20.
            const double share = -delta / double(group.size());
            std::vector<size_t> left;
            for (size_t i : group) {
                const double taken = std::min(share, lengths[i]);
                lengths[i] -= taken;
                delta += taken;
                if (lengths[i] > kEpsilon)
                    left.push_back(i);
            }
            // No view ran out, so each gave its full share and the delta is used up but for
            // rounding.
            if (left.size() == group.size())
                break;
            group = std::move(left);
        }
        // Marks the whole priority as done, not just what is left in group, which by now may have
        // lost the views that reached zero. Without this the outer loop would pick the same
        // priority for ever.
        for (size_t i = 0; i < views.size(); ++i)
            if (effective(i) == lowest)
                done[i] = true;
    }
}

} // namespace

StackView::StackView(Rect frame) : View(frame), alignment_(LayoutAttribute::CenterY) {}

Ref<StackView> StackView::stackViewWithViews(const std::vector<Ref<View>>& views)
{
    auto stack = make<StackView>();
    stack->setViews(views);
    return stack;
}

// Settings ------------------------------------------------------------------------------------

void StackView::changed()
{
    // The settings and the list of views feed both the size this view asks for and the frames it
    // hands out, so both are made stale together.
    invalidateIntrinsicContentSize();
    setNeedsLayout(true);
}

void StackView::setOrientation(UserInterfaceLayoutOrientation orientation)
{
    if (orientation == orientation_)
        return;
    // The change replaces an alignment set earlier, so a caller that wants another one has to set
    // it after the orientation. Setting the same orientation again leaves the alignment alone.
    orientation_ = orientation;
    // Each orientation has its own natural alignment, as on the platform.
    alignment_ = horizontal() ? LayoutAttribute::CenterY : LayoutAttribute::CenterX;
    changed();
}

void StackView::setAlignment(LayoutAttribute alignment)
{
    alignment_ = alignment;
    changed();
}

void StackView::setDistribution(StackViewDistribution distribution)
{
    distribution_ = distribution;
    changed();
}

void StackView::setSpacing(double spacing)
{
    spacing_ = spacing;
    changed();
}

void StackView::setCustomSpacing(double spacing, View* afterView)
{
    // Spacing can be stored only for a view that is already arranged; for others the call does
    // nothing. Passing StackViewSpacingUseDefault brings the general spacing back, as gapAfter()
    // treats that value as unset.
    auto it = extra_.find(afterView);
    if (it == extra_.end())
        return;
    it->second.customSpacing = spacing;
    changed();
}

double StackView::customSpacingAfterView(View* view) const
{
    auto it = extra_.find(view);
    return it == extra_.end() ? StackViewSpacingUseDefault : it->second.customSpacing;
}

void StackView::setEdgeInsets(EdgeInsets insets)
{
    insets_ = insets;
    changed();
}

void StackView::setDetachesHiddenViews(bool detaches)
{
    detachesHidden_ = detaches;
    changed();
}

// Arranged views ------------------------------------------------------------------------------

void StackView::insertAt(Ref<View> view, size_t at, StackViewGravity gravity)
{
    // Creates the entry, or finds the old one when a view is only being moved: its custom spacing
    // and visibility priority then survive, and just the gravity is replaced. Callers take the
    // view out of arranged_ beforehand, so that it is not listed twice.
    Arrangement& arrangement = extra_[view.get()];
    arrangement.gravity = gravity;
    arranged_.insert(arranged_.begin() + long(std::min(at, arranged_.size())), view);
    // A view that was detached has no place among the subviews and is added again here; its flag
    // is cleared to match, and the next layout may detach it anew if room is short. A view that is
    // already a subview is not added a second time.
    if (view->superview() != this) {
        arrangement.detached = false;
        addSubview(view);
    }
    changed();
}

void StackView::addArrangedSubview(Ref<View> view)
{
    insertArrangedSubview(std::move(view), long(arranged_.size()));
}

void StackView::insertArrangedSubview(Ref<View> view, long index)
{
    if (!view || view.get() == this)
        return;
    // Only the list entry goes, not the one in extra_, so moving a view keeps its settings. The
    // index counts positions after this removal; addArrangedSubview passes the size from before
    // it, which the clamp brings back to the end.
    std::erase(arranged_, view);
    const auto at = size_t(std::clamp(index, 0L, long(arranged_.size())));
    // Joining the area of the view before keeps each area in one run.
    const StackViewGravity gravity = at == 0 ? StackViewGravity::Leading : extra_[arranged_[at - 1].get()].gravity;
    insertAt(std::move(view), at, gravity);
}

void StackView::removeArrangedSubview(View* view)
{
    // Takes the view out of the arrangement but leaves it a subview, which layout() then no longer
    // places. The pointer serves only as a key here, so it does not matter if the list held the
    // last reference. A second call for the same view finds nothing and does not call changed(),
    // which removeView() relies on when the removal comes back through willRemoveSubview().
    const auto before = arranged_.size();
    std::erase_if(arranged_, [&](const Ref<View>& v) { return v.get() == view; });
    extra_.erase(view);
    if (arranged_.size() != before)
        changed();
}

void StackView::setViews(const std::vector<Ref<View>>& views)
{
    auto protect = ns::protect(this);  // removing views calls out
    // A copy, because removeView() erases from arranged_ while the loop runs.
    auto old = arranged_;
    for (const auto& v : old)
        if (std::find(views.begin(), views.end(), v) == views.end())
            removeView(v.get());
    // Clears the order only. Views that stay keep their entries in extra_, and with them their
    // spacing and visibility, but all end up in the leading area. Nulls, this view itself and
    // repeats are skipped, the first mention of a view setting its place.
    arranged_.clear();
    for (const auto& v : views)
        if (v && v.get() != this && std::find(arranged_.begin(), arranged_.end(), v) == arranged_.end())
            insertAt(v, arranged_.size(), StackViewGravity::Leading);
    changed();
}

// Gravity areas ---------------------------------------------------------------------------------

void StackView::addView(Ref<View> view, StackViewGravity gravity)
{
    insertView(std::move(view), long(arranged_.size()), gravity);
}

void StackView::insertView(Ref<View> view, long index, StackViewGravity gravity)
{
    if (!view || view.get() == this)
        return;
    std::erase(arranged_, view);
    // Finds the run of this area: start counts the views in earlier areas, end also those in this
    // one. The index is relative to the run. With areas leading, leading, center, trailing,
    // inserting at 5 in the center gives start 2 and end 3, so the index is clamped to 1 and the
    // view lands at position 3, still before the trailing one. This works only while the areas lie
    // in the order of their enum values.
    size_t start = 0;
    size_t end = 0;
    for (const auto& v : arranged_) {
        const StackViewGravity g = extra_[v.get()].gravity;
        start += g < gravity ? 1 : 0;
        end += g <= gravity ? 1 : 0;
    }
    insertAt(std::move(view), start + size_t(std::clamp(index, 0L, long(end - start))), gravity);
}

std::vector<Ref<View>> StackView::viewsInGravity(StackViewGravity gravity) const
{
    std::vector<Ref<View>> views;
    for (const auto& v : arranged_)
        if (extra_.at(v.get()).gravity == gravity)
            views.push_back(v);
    return views;
}

void StackView::setViews(const std::vector<Ref<View>>& views, StackViewGravity gravity)
{
    auto protect = ns::protect(this);  // removing views calls out
    for (const auto& v : viewsInGravity(gravity))
        if (std::find(views.begin(), views.end(), v) == views.end())
            removeView(v.get());
    long index = 0;
    // Each insertion pulls the view to its index, also out of another area, and pushes kept views
    // not yet reached further back. A view named twice ends at its last mention: A, B, A gives B,
    // A.
    for (const auto& v : views)
        insertView(v, index++, gravity);
}

void StackView::removeView(View* view)
{
    if (!view)
        return;
    // The list may hold the last reference, and the view is still used after it has been dropped
    // from there. A detached view has another superview or none, so for it only the list changes.
    auto keep = ns::protect(view);
    removeArrangedSubview(view);
    if (view->superview() == this)
        view->removeFromSuperview();
}

void StackView::willRemoveSubview(View* subview)
{
    // A subview removed from outside leaves the arrangement too. While updateDetachments() removes
    // one, detaching_ is set and the view stays listed, or it could not be brought back when there
    // is room.
    if (!detaching_)
        removeArrangedSubview(subview);
    View::willRemoveSubview(subview);
}

void StackView::subviewDidChangeHidden(View* subview)
{
    if (isArranged(subview))
        changed();
}

// Visibility ------------------------------------------------------------------------------------

float StackView::visibilityPriorityForView(View* view) const
{
    auto it = extra_.find(view);
    return it == extra_.end() ? StackViewVisibilityPriorityMustHold : it->second.visibility;
}

void StackView::setVisibilityPriority(float priority, View* view)
{
    auto it = extra_.find(view);
    if (it == extra_.end())
        return;
    it->second.visibility = priority;
    changed();
}

std::vector<Ref<View>> StackView::detachedViews() const
{
    std::vector<Ref<View>> views;
    for (const auto& v : arranged_)
        if (extra_.at(v.get()).detached)
            views.push_back(v);
    return views;
}

// Layout ----------------------------------------------------------------------------------------

Size StackView::naturalSizeOf(const View& view) const
{
    const Size intrinsic = view.intrinsicContentSize();
    const Size frame = view.frame().size;
    // Each dimension falls back to the current frame on its own. A view with no intrinsic size
    // thus counts with the length the last layout gave it, so its natural size can change from one
    // pass to the next.
    return Size(intrinsic.width == ViewNoIntrinsicMetric ? frame.width : intrinsic.width,
                intrinsic.height == ViewNoIntrinsicMetric ? frame.height : intrinsic.height);
}

std::vector<View*> StackView::candidates() const
{
    std::vector<View*> views;
    for (const auto& v : arranged_) {
        // Leaves the hidden view out of sizing and placing only; it stays a subview. With the
        // setting off, hidden views take room like the others.
        if (detachesHidden_ && v->isHidden())
            continue;
        if (extra_.at(v.get()).visibility <= StackViewVisibilityPriorityNotVisible)
            continue;
        views.push_back(v.get());
    }
    return views;
}

double StackView::gapAfter(const View* view) const
{
    auto it = extra_.find(view);
    // The default marker is compared with >=, so any larger value also means the general spacing.
    if (it == extra_.end() || it->second.customSpacing >= StackViewSpacingUseDefault)
        return spacing_;
    return it->second.customSpacing;
}

double StackView::neededLength(const std::vector<View*>& views) const
{
    double sum = 0;
    double largest = 0;
    double gaps = 0;
    for (size_t i = 0; i < views.size(); ++i) {
        const Size size = naturalSizeOf(*views[i]);
        const double along = horizontal() ? size.width : size.height;
        sum += along;
        largest = std::max(largest, along);
        if (i + 1 < views.size())
            gaps += gapAfter(views[i]);
    }
    // Equal shares must suit the largest view, so views of 20 and 60 with a gap of 10 need 130,
    // not 90. The gap after the last view is never counted.
    return (distribution_ == StackViewDistribution::FillEqually ? largest * double(views.size()) : sum) + gaps;
}

Size StackView::intrinsicContentSize() const
{
    // Views detached for want of room are still candidates, so the size asked for is the one at
    // which they could come back.
    const auto views = candidates();
    double across = 0;
    for (View* v : views) {
        const Size size = naturalSizeOf(*v);
        across = std::max(across, horizontal() ? size.height : size.width);
    }
    const double along = neededLength(views);
    return horizontal() ? Size(along + insets_.left + insets_.right, across + insets_.top + insets_.bottom)
                        : Size(across + insets_.left + insets_.right, along + insets_.top + insets_.bottom);
}

void StackView::updateDetachments(const std::vector<View*>& candidates, double length)
{
    // Which views should be out: those never to be seen, and while the rest
    // do not fit, the least wanted (the later of equals) below MustHold.
    std::vector<View*> kept = candidates;
    // Drops one view at a time and measures again. Three views of 40 with gaps of 10 need 140; in
    // a length of 100 with equal priorities below MustHold the last goes, and the remaining 90
    // fit. If only MustHold views are left the loop stops even though they do not fit, and
    // layout() deals with the shortage.
    while (neededLength(kept) > length + kEpsilon) {
        auto victim = kept.end();
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            const float priority = extra_.at(*it).visibility;
            if (priority < StackViewVisibilityPriorityMustHold &&
                (victim == kept.end() || priority <= extra_.at(*victim).visibility))
                victim = it;
        }
        if (victim == kept.end())
            break;
        kept.erase(victim);
    }
    std::vector<Ref<View>> toDetach;
    std::vector<Ref<View>> toReattach;
    for (const auto& v : arranged_) {
        // A hidden view that is no candidate does not count as out, so if it was detached before
        // it returns to the subviews, still hidden. One with the not-visible priority is out in
        // either case.
        const Arrangement& arrangement = extra_.at(v.get());
        const bool out = arrangement.visibility <= StackViewVisibilityPriorityNotVisible ||
                         (std::find(candidates.begin(), candidates.end(), v.get()) != candidates.end() &&
                          std::find(kept.begin(), kept.end(), v.get()) == kept.end());
        if (out && !arrangement.detached)
            toDetach.push_back(v);
        else if (!out && arrangement.detached)
            toReattach.push_back(v);
    }
    if (!toDetach.empty()) {
        // The delegate hears before the views leave, and after they are back. It may change the
        // arrangement in between, hence the isArranged() test before each view is touched; the
        // local lists hold references so that the loops stay valid.
        if (auto delegate = ns::protect(delegate_))
            delegate->stackViewWillDetachViews(this, toDetach);
        for (const auto& v : toDetach) {
            if (!isArranged(v.get()))
                continue;  // the delegate took it out
            extra_[v.get()].detached = true;
            // Set just around the removal, so that willRemoveSubview() keeps the view arranged.
            detaching_ = true;
            v->removeFromSuperview();
            detaching_ = false;
        }
    }
    if (!toReattach.empty()) {
        for (const auto& v : toReattach) {
            if (!isArranged(v.get()))
                continue;
            extra_[v.get()].detached = false;
            addSubview(v);
        }
        if (auto delegate = ns::protect(delegate_))
            delegate->stackViewDidReattachViews(this, toReattach);
    }
}

void StackView::layout()
{
    auto protect = ns::protect(this);  // frame observers and the delegate call out
    const Rect b = bounds();
    const Rect inner(minX(b) + insets_.left, minY(b) + insets_.top,
                     std::max(0.0, b.size.width - insets_.left - insets_.right),
                     std::max(0.0, b.size.height - insets_.top - insets_.bottom));
    const double start = horizontal() ? minX(inner) : minY(inner);
    const double length = horizontal() ? inner.size.width : inner.size.height;
    // Must come before the views are gathered: it changes the subviews and calls the delegate,
    // which may alter the arrangement. That is why candidates() is asked again below instead of
    // reusing this list.
    updateDetachments(candidates(), length);

    // What is left to place, held for the frame changes' call-outs.
    std::vector<Ref<View>> held;
    std::vector<View*> views;
    for (View* v : candidates())
        if (!extra_.at(v).detached && v->superview() == this) {
            held.push_back(ns::protect(v));
            views.push_back(v);
        }
    const size_t n = views.size();
    if (n == 0)
        return;

    std::vector<double> lengths(n);
    std::vector<double> gaps(n, 0.0);
    double natural = 0;
    double gapSum = 0;
    for (size_t i = 0; i < n; ++i) {
        const Size size = naturalSizeOf(*views[i]);
        lengths[i] = horizontal() ? size.width : size.height;
        natural += lengths[i];
        if (i + 1 < n) {
            gaps[i] = gapAfter(views[i]);
            gapSum += gaps[i];
        }
    }
    // Gaps keep their full size when space is short; only the views give way, down to zero. Gaps
    // that alone exceed the length therefore run past the end.
    const double room = std::max(0.0, length - gapSum);
    switch (distribution_) {
    case StackViewDistribution::FillEqually:
        std::fill(lengths.begin(), lengths.end(), room / double(n));
        break;
    case StackViewDistribution::FillProportionally:
        // Scales by the natural lengths: 30 and 60 in a room of 180 become 60 and 120. When all
        // are zero there is no proportion to keep, and dividing by natural would fail, so they
        // share evenly.
        for (auto& l : lengths)
            l = natural > 0 ? l * room / natural : room / double(n);
        break;
    case StackViewDistribution::Fill:
        shareOut(lengths, views, horizontal(), room - natural);
        break;
    // The remaining distributions never stretch a view. They shrink views when they must and
    // otherwise leave the spare room to the positions worked out below.
    default:
        if (natural > room)
            shareOut(lengths, views, horizontal(), room - natural);
        break;
    }
    double used = gapSum;
    for (double l : lengths)
        used += l;

    // Where each view starts along the axis.
    std::vector<double> positions(n);
    auto pack = [&](size_t from, size_t to, double at) {
        for (size_t i = from; i < to; ++i) {
            positions[i] = at;
            at += lengths[i] + gaps[i];
        }
    };
    // Plain packing from the start is the result for the fill distributions and whenever there is
    // no slack; the cases below move views from there.
    pack(0, n, start);
    const double slack = length - used;
    if (distribution_ == StackViewDistribution::EqualSpacing && n > 1 && slack > kEpsilon) {
        double gap = *std::max_element(gaps.begin(), gaps.end() - 1);
        // The spare length is split into equal gaps, but none falls below the largest gap asked
        // for. Three views of 40 in 200 with spacing 10 get gaps of max(10, 80 / 2) = 40 and start
        // at 0, 80 and 160. The last entry of gaps is left out, as nothing follows the last view.
        gap = std::max(gap, (length - (used - gapSum)) / double(n - 1));
        std::fill(gaps.begin(), gaps.end() - 1, gap);
        pack(0, n, start);
    } else if (distribution_ == StackViewDistribution::EqualCentering && n > 1 && slack > kEpsilon) {
        const double first = start + lengths[0] / 2;
        // Spaces the centers evenly with the outer views touching the ends, then widens the step
        // where neighbors would come closer than their gap. Lengths 20, 60, 40 in 200 with gaps of
        // 10 give a step of 85, above the 50 and 60 needed, so the centers lie at 10, 95 and 180
        // and the views start at 0, 65 and 160. A widened step can carry the last view past the
        // end.
        double step = (length - lengths[0] / 2 - lengths[n - 1] / 2) / double(n - 1);
        for (size_t i = 0; i + 1 < n; ++i)
            step = std::max(step, lengths[i] / 2 + gaps[i] + lengths[i + 1] / 2);
        for (size_t i = 0; i < n; ++i)
            positions[i] = first + double(i) * step - lengths[i] / 2;
    } else if (distribution_ == StackViewDistribution::GravityAreas && slack > kEpsilon) {
        size_t centre = 0;  // first of the centre area
        size_t trailing = 0;  // first of the trailing area
        for (size_t i = 0; i < n; ++i) {
            const StackViewGravity g = extra_.at(views[i]).gravity;
            // The counts serve as indexes because the views of each area lie in one run, in area
            // order. The leading run needs no move, being packed from the start already.
            centre += g < StackViewGravity::Center ? 1 : 0;
            trailing += g < StackViewGravity::Trailing ? 1 : 0;
        }
        auto runLength = [&](size_t from, size_t to) {
            double sum = 0;
            for (size_t i = from; i < to; ++i)
                sum += lengths[i] + (i + 1 < to ? gaps[i] : 0);
            return sum;
        };
        const double end = start + length;
        const double trailingStart = end - runLength(trailing, n);
        pack(trailing, n, trailingStart);
        if (centre < trailing) {
            const double run = runLength(centre, trailing);
            // The center run is centered in the whole length, not between its neighbors, and
            // pushed aside only if it would touch them. In 300 with gaps of 10, leading 140,
            // center 60 and trailing 40, it would start at 120; the bounds are 150 and 190, so it
            // starts at 150.
            const double lowest = centre > 0 ? positions[centre - 1] + lengths[centre - 1] + gaps[centre - 1] : start;
            const double highest = (trailing < n ? trailingStart - gaps[trailing - 1] : end) - run;
            pack(centre, trailing, std::max(lowest, std::min(start + (length - run) / 2, highest)));
        }
    }

    for (size_t i = 0; i < n; ++i) {
        View* v = views[i];
        const Size natural2 = naturalSizeOf(*v);
        double across = horizontal() ? natural2.height : natural2.width;
        const double acrossStart = horizontal() ? minY(inner) : minX(inner);
        const double acrossLength = horizontal() ? inner.size.height : inner.size.width;
        // Stays 0, the start edge, for attributes not handled below and for those that belong to
        // the other orientation, such as Bottom in a vertical stack.
        double offset = 0;
        switch (alignment_) {
        case LayoutAttribute::Bottom:
            offset = horizontal() ? acrossLength - across : 0;
            break;
        case LayoutAttribute::Trailing:
        case LayoutAttribute::Right:
            offset = horizontal() ? 0 : acrossLength - across;
            break;
        case LayoutAttribute::CenterY:
            // Negative when the view is larger than the space, so it sticks out equally on both
            // sides: 50 in 30 gives -10.
            offset = horizontal() ? (acrossLength - across) / 2 : 0;
            break;
        case LayoutAttribute::CenterX:
            offset = horizontal() ? 0 : (acrossLength - across) / 2;
            break;
        case LayoutAttribute::Height:
            // Stretching applies only across the axis, so Height matters to a horizontal stack and
            // Width to a vertical one; the length along the axis stays with the distribution.
            if (horizontal())
                across = acrossLength;
            break;
        case LayoutAttribute::Width:
            if (!horizontal())
                across = acrossLength;
            break;
        default:
            break;
        }
        v->setFrame(horizontal() ? Rect(positions[i], acrossStart + offset, lengths[i], across)
                                 : Rect(acrossStart + offset, positions[i], across, lengths[i]));
    }
}

} // namespace ns
