// ns::View: layout constraints, anchors, intrinsic-size priorities, fitting
// size and the update-constraints pass.

#include "ns/FiniteValues.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/LayoutEngine.h"
#include "ns/Log.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>

namespace ns {

namespace {

// Asks for an engine the window already has and does not make one. A view with no window, or in a
// window whose engine is not built yet, gets null, and the callers here skip their notice then.
LayoutEngine* engineOf(const View* view)
{
    Window* w = view->window();
    return w ? w->existingLayoutEngine() : nullptr;
}

// Index into hugging_ and compressionResistance_: 1 for vertical, 0 for horizontal. Readers and
// setters both go through it, so the two arrays keep one order.
size_t orientationIndex(LayoutConstraintOrientation orientation)
{
    return orientation == LayoutConstraintOrientation::Vertical ? 1 : 0;
}

} // namespace

void View::addConstraint(Ref<LayoutConstraint> constraint)
{
    if (!constraint)
        return;
    // Adding the same constraint twice changes nothing, so a view holds one entry for it and the
    // engine is told once.
    if (std::find(constraints_.begin(), constraints_.end(), constraint) != constraints_.end())
        return;
    // This check comes before the constraint is taken from its old holder, so a refused one leaves
    // both views as they were.
    if (constraint->isRefused()) {
        Log::write(LogSeverity::Error, "Layout",
                   viewNameForLog(this) + ": refused constraint made with a non-finite number: " +
                       constraint->description());
        return;
    }
    // A constraint has one holder.
    if (auto holder = constraint->installedView(); holder && holder.get() != this)
        holder->removeConstraint(constraint.get());
    constraint->active_ = true;
    constraint->installedOn_ = weakRef(this);
    constraints_.push_back(constraint);
    // Each named item other than the holder keeps a weak reference back.
    // deactivateConstraintsLeavingWith() needs it to find constraints that are held outside a
    // subtree but name a view inside it.
    for (const auto& item : {constraint->firstItem(), constraint->secondItem()}) {
        if (!item || item.get() == this)
            continue;
        // n & (n - 1) is zero for powers of two, so the sweep runs at 32, 64, 128 entries and so
        // on: 64 & 63 is 0, while 33 & 32 is 32 and skips it. The cost of sweeping stays small
        // against the number of adds.
        auto& named = item->namedBy_;
        // Entries of constraints since deactivated go now and then.
        if (named.size() >= 32 && (named.size() & (named.size() - 1)) == 0)
            std::erase_if(named, [](const Weak<LayoutConstraint>& w) {
                auto c = w.lock();
                return !c || !c->isActive();
            });
        named.push_back(weakRef(constraint.get()));
    }
    if (Window* w = window())
        w->layoutEngine()->constraintAdded(constraint.get());
}

void View::removeConstraint(const LayoutConstraint* constraint)
{
    auto it = std::find_if(constraints_.begin(), constraints_.end(),
                           [constraint](const Ref<LayoutConstraint>& c) { return c.get() == constraint; });
    if (it == constraints_.end())
        return;
    // The list may own the last reference, and the argument is a plain pointer. This copy keeps
    // the constraint alive through the erase and the engine call.
    Ref<LayoutConstraint> keep = *it;
    constraints_.erase(it);
    keep->active_ = false;
    keep->installedOn_.reset();
    if (LayoutEngine* engine = engineOf(this))
        engine->constraintRemoved(keep.get());
}

// Walks the leaving subtree with its own stack and gathers the constraints that name one of its
// views but are held outside it. Those held inside leave together with their items and stay
// active.
void View::deactivateConstraintsLeavingWith(View* view)
{
    std::vector<View*> stack{view};
    std::vector<Ref<LayoutConstraint>> leaving;
    while (!stack.empty()) {
        View* v = stack.back();
        stack.pop_back();
        std::erase_if(v->namedBy_, [&](const Weak<LayoutConstraint>& weak) {
            auto c = weak.lock();
            auto holder = c ? c->installedView() : nullptr;
            // No holder means the constraint is gone or was deactivated, so its entry is dropped
            // on the way past.
            if (!holder)
                return true;
            if (!holder->isDescendantOf(view))
                leaving.push_back(std::move(c));
            return false;
        });
        for (const auto& child : v->subviews_)
            stack.push_back(child.get());
    }
    // Removal waits until the walk is done, so the engine is not called while a namedBy_ list is
    // being edited. A constraint naming two leaving views is listed twice; the second time it has
    // no holder and is passed over.
    for (const auto& c : leaving) {
        if (auto holder = c->installedView())
            holder->removeConstraint(c.get());
    }
}

void View::addConstraints(const std::vector<Ref<LayoutConstraint>>& constraints)
{
    for (const auto& c : constraints)
        addConstraint(c);
}

void View::removeConstraints(const std::vector<Ref<LayoutConstraint>>& constraints)
{
    for (const auto& c : constraints)
        removeConstraint(c.get());
}

void View::constraintDidChange(LayoutConstraint* constraint)
{
    if (LayoutEngine* engine = engineOf(this))
        engine->constraintChanged(constraint);
}

// Climbs from this view and returns the first one that is the other view or contains it. Two
// siblings under P give P; a view below this one gives this one. Null when the two share no tree.
View* View::ancestorSharedWithView(const View* view) const
{
    if (!view)
        return nullptr;
    for (const View* a = this; a; a = a->superview()) {
        if (view == a || view->isDescendantOf(a))
            return const_cast<View*>(a);
    }
    return nullptr;
}

// Anchors ---------------------------------------------------------------------------------------------

LayoutXAxisAnchor View::leadingAnchor() { return {this, LayoutAttribute::Leading}; }
LayoutXAxisAnchor View::trailingAnchor() { return {this, LayoutAttribute::Trailing}; }
LayoutXAxisAnchor View::leftAnchor() { return {this, LayoutAttribute::Left}; }
LayoutXAxisAnchor View::rightAnchor() { return {this, LayoutAttribute::Right}; }
LayoutXAxisAnchor View::centerXAnchor() { return {this, LayoutAttribute::CenterX}; }
LayoutYAxisAnchor View::topAnchor() { return {this, LayoutAttribute::Top}; }
LayoutYAxisAnchor View::bottomAnchor() { return {this, LayoutAttribute::Bottom}; }
LayoutYAxisAnchor View::centerYAnchor() { return {this, LayoutAttribute::CenterY}; }
LayoutYAxisAnchor View::firstBaselineAnchor() { return {this, LayoutAttribute::FirstBaseline}; }
LayoutYAxisAnchor View::lastBaselineAnchor() { return {this, LayoutAttribute::LastBaseline}; }
LayoutDimension View::widthAnchor() { return {this, LayoutAttribute::Width}; }
LayoutDimension View::heightAnchor() { return {this, LayoutAttribute::Height}; }

// Autoresizing and intrinsic size ------------------------------------------------------------------------

void View::setAutoresizingMask(unsigned mask)
{
    if (mask == autoresizingMask_)
        return;
    autoresizingMask_ = mask;
    if (LayoutEngine* engine = engineOf(this))
        engine->autoresizingChanged(this);
}

void View::setTranslatesAutoresizingMaskIntoConstraints(bool on)
{
    if (on == translatesMask_)
        return;
    translatesMask_ = on;
    if (LayoutEngine* engine = engineOf(this))
        engine->autoresizingChanged(this);
}

float View::contentHuggingPriorityForOrientation(LayoutConstraintOrientation orientation) const
{
    return hugging_[orientationIndex(orientation)];
}

void View::setContentHuggingPriority(float priority, LayoutConstraintOrientation orientation)
{
    // The test has to come before the clamp: std::clamp hands a NaN back unchanged. A refused
    // number leaves the old priority in place, and a finite 0 is stored as 1.
    if (!acceptFinite(this, "content hugging priority", priority))
        return;
    hugging_[orientationIndex(orientation)] = std::clamp(priority, 1.0f, LayoutPriorityRequired);
    if (LayoutEngine* engine = engineOf(this))
        engine->intrinsicSizeChanged(this);
}

float View::contentCompressionResistancePriorityForOrientation(LayoutConstraintOrientation orientation) const
{
    return compressionResistance_[orientationIndex(orientation)];
}

void View::setContentCompressionResistancePriority(float priority, LayoutConstraintOrientation orientation)
{
    if (!acceptFinite(this, "compression resistance priority", priority))
        return;
    compressionResistance_[orientationIndex(orientation)] = std::clamp(priority, 1.0f, LayoutPriorityRequired);
    if (LayoutEngine* engine = engineOf(this))
        engine->intrinsicSizeChanged(this);
}

// Measures with a temporary engine rooted at this view, so the window's own engine takes no part.
// The engine is declared after protect and is therefore destroyed first, while the view it refers
// to is still held.
Size View::fittingSize()
{
    auto protect = ns::protect(this);  // updateConstraints may call out
    LayoutEngine engine(this, LayoutEngine::Mode::Fitting);
    engine.registerSubtree(this);
    return engine.rootSize();
}

bool View::hasAmbiguousLayout()
{
    // Without an engine there is nothing to judge by, and the answer is false.
    LayoutEngine* engine = engineOf(this);
    return engine && engine->hasAmbiguousLayout(this);
}

// The update-constraints pass ------------------------------------------------------------------------------

void View::setNeedsUpdateConstraints(bool needs)
{
    if (needs == needsUpdateConstraints_)
        return;
    needsUpdateConstraints_ = needs;
    if (!needs)
        return;
    // Raising the flag makes the window's engine if there is none. With no window the flag simply
    // stays set, and Window::viewTreeDidJoin() looks for it when the view arrives. Lowering it
    // tells nobody.
    if (Window* w = window())
        w->layoutEngine()->setNeedsUpdateConstraints(this);
}

void View::updateConstraintsForSubtreeIfNeeded()
{
    // Runs the pass for the whole window, not just for this subtree.
    if (Window* w = window())
        w->updateConstraintsIfNeeded();
}

} // namespace ns
