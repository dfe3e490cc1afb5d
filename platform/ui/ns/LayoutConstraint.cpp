/*
 * Creates layout constraints, validates their numbers and installs them on a view.
 * constraintWithItem builds an uninstalled constraint; setActive then finds the view to hold it,
 * which is the shared ancestor for two items and the item itself for one. Later changes to
 * constant or priority are reported to that holder through changed. Items and holder are
 * referenced weakly, so each use has to lock them and cope with a view that is gone.
 */
#include "ns/LayoutConstraint.h"

#include "ns/FiniteValues.h"
#include "ns/Log.h"
#include "ns/String.h"
#include "ns/View.h"

#include <algorithm>
#include <iterator>

namespace ns {

const char* layoutAttributeName(LayoutAttribute attribute)
{
    // Indexed by the enum's numeric value, so the order must follow LayoutAttribute. A value past
    // the end gives "?".
    static constexpr const char* names[] = {"notAnAttribute", "left",    "right",   "top",
                                            "bottom",         "leading", "trailing", "width",
                                            "height",         "centerX", "centerY", "lastBaseline",
                                            "firstBaseline"};
    auto i = size_t(attribute);
    return i < std::size(names) ? names[i] : "?";
}

const char* layoutRelationText(LayoutRelation relation)
{
    return relation == LayoutRelation::Equal ? "==" : relation == LayoutRelation::LessThanOrEqual ? "<=" : ">=";
}

Ref<LayoutConstraint> LayoutConstraint::constraintWithItem(View* firstItem, LayoutAttribute firstAttribute,
                                                           LayoutRelation relation, View* secondItem,
                                                           LayoutAttribute secondAttribute, double multiplier,
                                                           double constant)
{
    auto c = make<LayoutConstraint>();
    // A constraint made with a non-finite number exists (callers go on
    // using what they were given) but never becomes active.
    c->refused_ = !acceptFinite(firstItem, "constraint multiplier", multiplier) ||
                  !acceptFinite(firstItem, "constraint constant", constant);
    // Neutral numbers replace the bad ones so that the stored fields stay finite. refused_ stays
    // set, and setting a valid constant later does not clear it.
    if (c->refused_) {
        multiplier = 1;
        constant = 0;
    }
    if (firstItem)
        c->firstItem_ = weakRef(firstItem);
    if (secondItem)
        c->secondItem_ = weakRef(secondItem);
    c->firstAttribute_ = firstAttribute;
    c->relation_ = relation;
    // An attribute without a view to read it from is dropped, so the constraint compares the first
    // item with the constant alone.
    c->secondAttribute_ = secondItem ? secondAttribute : LayoutAttribute::NotAnAttribute;
    c->multiplier_ = multiplier;
    c->constant_ = constant;
    return c;
}

void LayoutConstraint::setConstant(double constant)
{
    // A non-finite value leaves the old constant in place. The check must precede the comparison
    // below, as NaN equals nothing and would be stored.
    if (!acceptFinite(firstItem().get(), "constraint constant", constant))
        return;
    if (constant == constant_)
        return;
    constant_ = constant;
    changed();
}

void LayoutConstraint::setPriority(float priority)
{
    if (!acceptFinite(firstItem().get(), "constraint priority", priority))
        return;
    // Clamped before comparing, so a request of 0 on a constraint already at 1 counts as no change
    // and the holder is not told.
    float clamped = std::clamp(priority, 1.0f, LayoutPriorityRequired);
    if (clamped == priority_)
        return;
    priority_ = clamped;
    changed();
}

void LayoutConstraint::changed()
{
    // Without a living holder the new value is simply kept in the constraint.
    if (auto holder = installedOn_.lock())
        holder->constraintDidChange(this);
}

void LayoutConstraint::setActive(bool active)
{
    if (active == active_)
        return;
    if (!active) {
        if (auto holder = installedOn_.lock())
            holder->removeConstraint(this);
        // Cleared here as well, so the constraint ends inactive even if its holder no longer
        // exists.
        active_ = false;
        return;
    }
    // The locked references keep both views alive while the ancestor is searched for and the
    // constraint is added.
    auto first = firstItem();
    auto second = secondItem();
    if (refused_) {
        Log::write(LogSeverity::Error, "Layout",
                   "Unable to activate constraint made with a non-finite number: " + description());
        return;
    }
    View* holder = first.get();
    if (first && second)
        holder = first->ancestorSharedWithView(second.get());
    // Reached when the first item is gone or the two views share no ancestor, for example before
    // one of them was added to the tree. The constraint stays inactive, and setActive can be
    // called again later.
    if (!holder) {
        Log::write(LogSeverity::Error, "Layout",
                   "Unable to activate constraint: its items have no common ancestor: " + description());
        return;
    }
    holder->addConstraint(refOf(this));
}

void LayoutConstraint::activateConstraints(const std::vector<Ref<LayoutConstraint>>& constraints)
{
    // Constraints are activated one by one in list order. Null entries are skipped, and one that
    // cannot be activated does not stop those after it.
    for (const auto& c : constraints) {
        if (c)
            c->setActive(true);
    }
}

void LayoutConstraint::deactivateConstraints(const std::vector<Ref<LayoutConstraint>>& constraints)
{
    for (const auto& c : constraints) {
        if (c)
            c->setActive(false);
    }
}

std::string LayoutConstraint::description() const
{
    auto first = firstItem();
    auto second = secondItem();
    std::string text = "LayoutConstraint(" + viewNameForLog(first.get()) + "." + layoutAttributeName(firstAttribute_) +
                       " " + layoutRelationText(relation_) + " ";
    // The product is written just when the second view still exists; otherwise the constant stands
    // alone. A negative constant keeps its sign after the plus, as in "+ -8".
    if (second)
        text += str::fromDouble(multiplier_) + " * " + viewNameForLog(second.get()) + "." +
                layoutAttributeName(secondAttribute_) + " + ";
    text += str::fromDouble(constant_);
    // Priority appears only below required, so its absence in a log line means the constraint is
    // required.
    if (priority_ < LayoutPriorityRequired)
        text += " @" + str::fromDouble(priority_);
    if (!identifier_.empty())
        text += " '" + identifier_ + "'";
    return text + ")";
}

} // namespace ns
