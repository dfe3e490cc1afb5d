/*
 * Turns anchors into constraints. The dimension methods here and the axis templates in the header
 * differ just in the relation, multiplier and constant they hand to make, which supplies the view
 * and attribute of both sides. The result is created but not installed; that takes
 * LayoutConstraint::setActive or activateConstraints.
 */
#include "ns/LayoutAnchor.h"

namespace ns {

Ref<LayoutConstraint> LayoutAnchor::make(LayoutRelation relation, const LayoutAnchor* other, double multiplier,
                                         double constant) const
{
    // With no other anchor the second side is a null view and NotAnAttribute, leaving the constant
    // alone on the right.
    return LayoutConstraint::constraintWithItem(item_, attribute_, relation, other ? other->item_ : nullptr,
                                                other ? other->attribute_ : LayoutAttribute::NotAnAttribute,
                                                multiplier, constant);
}

Ref<LayoutConstraint> LayoutDimension::constraintEqualToConstant(double constant) const
{
    // The multiplier has nothing to scale without a second anchor; 1 is a neutral, finite value
    // that passes the check in constraintWithItem.
    return make(LayoutRelation::Equal, nullptr, 1, constant);
}

Ref<LayoutConstraint> LayoutDimension::constraintGreaterThanOrEqualToConstant(double constant) const
{
    return make(LayoutRelation::GreaterThanOrEqual, nullptr, 1, constant);
}

Ref<LayoutConstraint> LayoutDimension::constraintLessThanOrEqualToConstant(double constant) const
{
    return make(LayoutRelation::LessThanOrEqual, nullptr, 1, constant);
}

Ref<LayoutConstraint> LayoutDimension::constraintEqualToAnchor(const LayoutDimension& anchor, double multiplier,
                                                               double constant) const
{
    // The constraint reads this = multiplier * anchor + constant: a width made equal to a height
    // with 2 and 10 is 90 when the height is 40.
    return make(LayoutRelation::Equal, &anchor, multiplier, constant);
}

Ref<LayoutConstraint> LayoutDimension::constraintGreaterThanOrEqualToAnchor(const LayoutDimension& anchor,
                                                                            double multiplier, double constant) const
{
    return make(LayoutRelation::GreaterThanOrEqual, &anchor, multiplier, constant);
}

Ref<LayoutConstraint> LayoutDimension::constraintLessThanOrEqualToAnchor(const LayoutDimension& anchor,
                                                                         double multiplier, double constant) const
{
    return make(LayoutRelation::LessThanOrEqual, &anchor, multiplier, constant);
}

} // namespace ns
