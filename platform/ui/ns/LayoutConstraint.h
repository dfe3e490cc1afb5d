#pragma once
// ns::LayoutConstraint: a relation between attributes of two items
// (first.attribute = multiplier * second.attribute + constant), as the
// platform's layout constraints. An active constraint is held by a view
// (View::addConstraint, or setActive, which picks the items' nearest common
// ancestor); while that view is in a window, the window's layout engine
// solves it with the others (see ns::LayoutEngine), and a change of its
// constant or priority is taken up at the next layout pass. Items are held
// weakly, so a constraint never keeps a view alive; a dead item reads as
// null.

#include "ns/Animator.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <string>
#include <string_view>
#include <vector>

namespace ns {

class View;

// Numeric values as on the platform.
enum class LayoutAttribute : long {
    NotAnAttribute = 0,
    Left = 1,
    Right = 2,
    Top = 3,
    Bottom = 4,
    Leading = 5,
    Trailing = 6,
    Width = 7,
    Height = 8,
    CenterX = 9,
    CenterY = 10,
    LastBaseline = 11,
    FirstBaseline = 12,
};
enum class LayoutRelation : long { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

// "width", "leading", ...: how logs name an attribute.
const char* layoutAttributeName(LayoutAttribute attribute);
const char* layoutRelationText(LayoutRelation relation);

inline constexpr float LayoutPriorityRequired = 1000;
inline constexpr float LayoutPriorityDefaultHigh = 750;
inline constexpr float LayoutPriorityDefaultLow = 250;
inline constexpr float LayoutPriorityDragThatCanResizeWindow = 510;
inline constexpr float LayoutPriorityWindowSizeStayPut = 500;
inline constexpr float LayoutPriorityFittingSizeCompression = 50;

enum class LayoutConstraintOrientation : long { Horizontal = 0, Vertical = 1 };

// Options of constraintsWithVisualFormat, with the platform's numbers: an
// alignment bit is 1 << the attribute, the direction sits above them.
using LayoutFormatOptions = unsigned long;
namespace LayoutFormat {
inline constexpr LayoutFormatOptions AlignAllLeft = 1ul << 1;
inline constexpr LayoutFormatOptions AlignAllRight = 1ul << 2;
inline constexpr LayoutFormatOptions AlignAllTop = 1ul << 3;
inline constexpr LayoutFormatOptions AlignAllBottom = 1ul << 4;
inline constexpr LayoutFormatOptions AlignAllLeading = 1ul << 5;
inline constexpr LayoutFormatOptions AlignAllTrailing = 1ul << 6;
inline constexpr LayoutFormatOptions AlignAllCenterX = 1ul << 9;
inline constexpr LayoutFormatOptions AlignAllCenterY = 1ul << 10;
inline constexpr LayoutFormatOptions AlignAllLastBaseline = 1ul << 11;
inline constexpr LayoutFormatOptions AlignAllFirstBaseline = 1ul << 12;
inline constexpr LayoutFormatOptions AlignmentMask = 0xFFFF;
inline constexpr LayoutFormatOptions DirectionLeadingToTrailing = 0ul << 16;
inline constexpr LayoutFormatOptions DirectionLeftToRight = 1ul << 16;
inline constexpr LayoutFormatOptions DirectionRightToLeft = 2ul << 16;
inline constexpr LayoutFormatOptions DirectionMask = 3ul << 16;
} // namespace LayoutFormat

// The standard spaces of a visual format's bare "-": between siblings, and
// between a view and its superview's edge.
inline constexpr double LayoutStandardSiblingSpacing = 8;
inline constexpr double LayoutStandardSuperviewSpacing = 20;

class LayoutConstraint : public Object {
public:
    // A constraint with no second item uses NotAnAttribute for it. A NaN or
    // infinite multiplier or constant is refused (logged): the constraint
    // then never becomes active.
    static Ref<LayoutConstraint> constraintWithItem(View* firstItem, LayoutAttribute firstAttribute,
                                                    LayoutRelation relation, View* secondItem,
                                                    LayoutAttribute secondAttribute, double multiplier,
                                                    double constant);

    Ref<View> firstItem() const { return firstItem_.lock(); }
    LayoutAttribute firstAttribute() const { return firstAttribute_; }
    LayoutRelation relation() const { return relation_; }
    Ref<View> secondItem() const { return secondItem_.lock(); }
    LayoutAttribute secondAttribute() const { return secondAttribute_; }
    double multiplier() const { return multiplier_; }
    double constant() const { return constant_; }
    // A non-finite constant or priority is refused (logged); the old one stays.
    void setConstant(double constant);
    // A proxy whose setConstant animates (see ns::LayoutConstraintAnimator).
    LayoutConstraintAnimator animator() { return LayoutConstraintAnimator(this); }
    float priority() const { return priority_; }
    // Kept within 1...1000, as the platform allows.
    void setPriority(float priority);
    // True when it was made with a non-finite number.
    bool isRefused() const { return refused_; }

    // Activation ----------------------------------------------------------------
    bool isActive() const { return active_; }
    // Activating installs the constraint on the nearest common ancestor of
    // its items (the item itself when there is one); without a common
    // ancestor it is logged and stays inactive. Deactivating takes it off
    // the view that holds it.
    void setActive(bool active);
    static void activateConstraints(const std::vector<Ref<LayoutConstraint>>& constraints);
    // Visual format ------------------------------------------------------------
    // The constraints a visual format string describes, not yet active:
    //   (H:|V:)? (| connection)? [view(predicates)] (connection [view])* (connection |)?
    // where a connection is nothing (flush), "-" (standard space), "-N-",
    // "-metric-" or "-(predicate, ...)-", and a predicate is
    // (==|<=|>=)? (number | metric | view) (@priority)?. Metrics are numbers
    // by name, views views by name; options add alignment across the line
    // (AlignAll..., of the other axis) and the direction of a horizontal
    // line. A malformed format, an unknown name or a bad option gives no
    // constraints: the reason, with the position in the format, goes to
    // *error (when given) and to the log.
    static std::vector<Ref<LayoutConstraint>> constraintsWithVisualFormat(std::string_view format,
                                                                          LayoutFormatOptions options,
                                                                          const Dict& metrics, const Dict& views,
                                                                          std::string* error = nullptr);
    static void deactivateConstraints(const std::vector<Ref<LayoutConstraint>>& constraints);
    // The view that holds the constraint; null while inactive.
    Ref<View> installedView() const { return installedOn_.lock(); }
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    std::string description() const override;

private:
    friend class View;  // installs and uninstalls
    void changed();

    Weak<View> installedOn_;
    Weak<View> firstItem_;
    Weak<View> secondItem_;
    LayoutAttribute firstAttribute_ = LayoutAttribute::NotAnAttribute;
    LayoutAttribute secondAttribute_ = LayoutAttribute::NotAnAttribute;
    LayoutRelation relation_ = LayoutRelation::Equal;
    double multiplier_ = 1;
    double constant_ = 0;
    float priority_ = LayoutPriorityRequired;
    bool active_ = false;
    bool refused_ = false;
    std::string identifier_;
};

} // namespace ns
