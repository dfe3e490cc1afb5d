#pragma once
// ns::LayoutAnchor and its three kinds: a view's edge, centre or baseline on
// one axis, or one of its dimensions, from which constraints are made
// without naming attributes. The kinds keep constraints between unlike
// anchors (a left edge and a top edge, a width and an edge) from being
// written at all. Anchors are small values: they refer to their view
// without keeping it alive, and the constraints they make hold it weakly.

#include "ns/LayoutConstraint.h"

namespace ns {

class LayoutAnchor {
public:
    View* item() const { return item_; }
    LayoutAttribute attribute() const { return attribute_; }

protected:
    LayoutAnchor(View* item, LayoutAttribute attribute) : item_(item), attribute_(attribute) {}
    Ref<LayoutConstraint> make(LayoutRelation relation, const LayoutAnchor* other, double multiplier,
                               double constant) const;

private:
    View* item_;
    LayoutAttribute attribute_;
};

// Edges and centres of one axis relate to anchors of the same axis; the
// constraint reads first = other + constant.
template <class Self>
class LayoutAxisAnchor : public LayoutAnchor {
public:
    Ref<LayoutConstraint> constraintEqualToAnchor(const Self& anchor, double constant = 0) const
    {
        return make(LayoutRelation::Equal, &anchor, 1, constant);
    }
    Ref<LayoutConstraint> constraintGreaterThanOrEqualToAnchor(const Self& anchor, double constant = 0) const
    {
        return make(LayoutRelation::GreaterThanOrEqual, &anchor, 1, constant);
    }
    Ref<LayoutConstraint> constraintLessThanOrEqualToAnchor(const Self& anchor, double constant = 0) const
    {
        return make(LayoutRelation::LessThanOrEqual, &anchor, 1, constant);
    }

protected:
    using LayoutAnchor::LayoutAnchor;
};

class LayoutXAxisAnchor : public LayoutAxisAnchor<LayoutXAxisAnchor> {
public:
    LayoutXAxisAnchor(View* item, LayoutAttribute attribute) : LayoutAxisAnchor(item, attribute) {}
};

class LayoutYAxisAnchor : public LayoutAxisAnchor<LayoutYAxisAnchor> {
public:
    LayoutYAxisAnchor(View* item, LayoutAttribute attribute) : LayoutAxisAnchor(item, attribute) {}
};

// Widths and heights relate to a constant, or to another dimension with a
// multiplier (a width may follow a height).
class LayoutDimension : public LayoutAnchor {
public:
    LayoutDimension(View* item, LayoutAttribute attribute) : LayoutAnchor(item, attribute) {}

    Ref<LayoutConstraint> constraintEqualToConstant(double constant) const;
    Ref<LayoutConstraint> constraintGreaterThanOrEqualToConstant(double constant) const;
    Ref<LayoutConstraint> constraintLessThanOrEqualToConstant(double constant) const;
    Ref<LayoutConstraint> constraintEqualToAnchor(const LayoutDimension& anchor, double multiplier = 1,
                                                  double constant = 0) const;
    Ref<LayoutConstraint> constraintGreaterThanOrEqualToAnchor(const LayoutDimension& anchor,
                                                               double multiplier = 1, double constant = 0) const;
    Ref<LayoutConstraint> constraintLessThanOrEqualToAnchor(const LayoutDimension& anchor, double multiplier = 1,
                                                            double constant = 0) const;
};

} // namespace ns
