#include "ns/LayoutConstraint.h"

#include "ns/Log.h"
#include "ns/String.h"
#include "ns/View.h"

#include <algorithm>

namespace ns {

Ref<LayoutConstraint> LayoutConstraint::constraintWithItem(View* firstItem, LayoutAttribute firstAttribute,
                                                           LayoutRelation relation, View* secondItem,
                                                           LayoutAttribute secondAttribute, double multiplier,
                                                           double constant)
{
    auto c = make<LayoutConstraint>();
    if (firstItem)
        c->firstItem_ = weakRef(firstItem);
    if (secondItem)
        c->secondItem_ = weakRef(secondItem);
    c->firstAttribute_ = firstAttribute;
    c->relation_ = relation;
    c->secondAttribute_ = secondItem ? secondAttribute : LayoutAttribute::NotAnAttribute;
    c->multiplier_ = multiplier;
    c->constant_ = constant;
    return c;
}

void LayoutConstraint::setConstant(double constant)
{
    if (constant == constant_)
        return;
    constant_ = constant;
    changed();
}

void LayoutConstraint::setPriority(float priority)
{
    float clamped = std::clamp(priority, 1.0f, LayoutPriorityRequired);
    if (clamped == priority_)
        return;
    priority_ = clamped;
    changed();
}

void LayoutConstraint::changed()
{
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
        active_ = false;
        return;
    }
    auto first = firstItem();
    auto second = secondItem();
    View* holder = first.get();
    if (first && second)
        holder = first->ancestorSharedWithView(second.get());
    if (!holder) {
        Log::write(LogSeverity::Error, "Layout",
                   "Unable to activate constraint: its items have no common ancestor: " + description());
        return;
    }
    holder->addConstraint(refOf(this));
}

void LayoutConstraint::activateConstraints(const std::vector<Ref<LayoutConstraint>>& constraints)
{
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
    const char* rel = relation_ == LayoutRelation::Equal ? "==" : relation_ == LayoutRelation::LessThanOrEqual ? "<=" : ">=";
    std::string text = "LayoutConstraint(" + std::to_string(long(firstAttribute_)) + " " + rel + " " +
                       str::fromDouble(multiplier_) + " * " + std::to_string(long(secondAttribute_)) + " + " +
                       str::fromDouble(constant_);
    if (priority_ < LayoutPriorityRequired)
        text += " @" + str::fromDouble(priority_);
    if (!identifier_.empty())
        text += " '" + identifier_ + "'";
    return text + ")";
}

} // namespace ns
