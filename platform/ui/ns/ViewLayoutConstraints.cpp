// ns::View: layout constraints, anchors, intrinsic-size priorities, fitting
// size and the update-constraints pass.

#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/LayoutEngine.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>

namespace ns {

namespace {

LayoutEngine* engineOf(const View* view)
{
    Window* w = view->window();
    return w ? w->existingLayoutEngine() : nullptr;
}

size_t orientationIndex(LayoutConstraintOrientation orientation)
{
    return orientation == LayoutConstraintOrientation::Vertical ? 1 : 0;
}

} // namespace

void View::addConstraint(Ref<LayoutConstraint> constraint)
{
    if (!constraint)
        return;
    if (std::find(constraints_.begin(), constraints_.end(), constraint) != constraints_.end())
        return;
    // A constraint has one holder.
    if (auto holder = constraint->installedView(); holder && holder.get() != this)
        holder->removeConstraint(constraint.get());
    constraint->active_ = true;
    constraint->installedOn_ = weakRef(this);
    constraints_.push_back(constraint);
    if (Window* w = window())
        w->layoutEngine()->constraintAdded(constraint.get());
}

void View::removeConstraint(const LayoutConstraint* constraint)
{
    auto it = std::find_if(constraints_.begin(), constraints_.end(),
                           [constraint](const Ref<LayoutConstraint>& c) { return c.get() == constraint; });
    if (it == constraints_.end())
        return;
    Ref<LayoutConstraint> keep = *it;
    constraints_.erase(it);
    keep->active_ = false;
    keep->installedOn_.reset();
    if (LayoutEngine* engine = engineOf(this))
        engine->constraintRemoved(keep.get());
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
    compressionResistance_[orientationIndex(orientation)] = std::clamp(priority, 1.0f, LayoutPriorityRequired);
    if (LayoutEngine* engine = engineOf(this))
        engine->intrinsicSizeChanged(this);
}

Size View::fittingSize()
{
    auto protect = ns::protect(this);  // updateConstraints may call out
    LayoutEngine engine(this, LayoutEngine::Mode::Fitting);
    engine.registerSubtree(this);
    return engine.rootSize();
}

bool View::hasAmbiguousLayout()
{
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
    if (Window* w = window())
        w->layoutEngine()->setNeedsUpdateConstraints(this);
}

void View::updateConstraintsForSubtreeIfNeeded()
{
    if (Window* w = window())
        w->updateConstraintsIfNeeded();
}

} // namespace ns
