#include "ns/LayoutConstraint.h"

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

void LayoutConstraint::setPriority(float priority)
{
    priority_ = std::clamp(priority, 1.0f, LayoutPriorityRequired);
}

std::string LayoutConstraint::description() const
{
    const char* rel = relation_ == LayoutRelation::Equal ? "==" : relation_ == LayoutRelation::LessThanOrEqual ? "<=" : ">=";
    return "LayoutConstraint(" + std::to_string(long(firstAttribute_)) + " " + rel + " " +
           str::fromDouble(multiplier_) + " * " + std::to_string(long(secondAttribute_)) + " + " +
           str::fromDouble(constant_) + ")";
}

} // namespace ns
