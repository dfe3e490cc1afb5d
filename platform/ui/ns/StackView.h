#pragma once
// ns::StackView: lines its arranged subviews up along one axis, in order,
// with a spacing between them and edge insets around them, shares the
// length along the axis out as its distribution says, and aligns them
// across the axis.
//
// Laid out with frames in layout() (ask with setNeedsLayout, as a change of
// the settings or of the arranged views does). A view's natural size is
// its intrinsic size, or its frame's size where it has none. Hidden views
// take no room while detachesHiddenViews is on (the default). When the
// views do not fit, those of the lowest visibility priority below
// MustHold are detached (taken out of the view tree, still arranged) until
// the rest fit, and put back when there is room again; the delegate hears
// both. Flipped: a vertical stack runs from the top. The stack owns its
// subviews; an arranged view removed from the list stays a subview until
// it is removed from the stack.

#include "ns/Delegate.h"
#include "ns/Geometry.h"
#include "ns/View.h"

#include <unordered_map>
#include <vector>

namespace ns {

enum class LayoutAttribute : long;

// Values as on the platform.
enum class UserInterfaceLayoutOrientation : long { Horizontal = 0, Vertical = 1 };
enum class StackViewDistribution : long {
    GravityAreas = -1,  // natural sizes, packed in their gravity areas
    Fill = 0,  // the view that hugs least takes the extra room
    FillEqually = 1,
    FillProportionally = 2,  // in proportion to the natural sizes
    EqualSpacing = 3,  // natural sizes, equal gaps
    EqualCentering = 4,  // natural sizes, centres equally apart
};
// Leading and top share a value, as trailing and bottom do.
enum class StackViewGravity : long { Leading = 1, Top = 1, Center = 2, Trailing = 3, Bottom = 3 };

inline constexpr float StackViewVisibilityPriorityMustHold = 1000;
inline constexpr float StackViewVisibilityPriorityDetachOnlyIfNecessary = 900;
inline constexpr float StackViewVisibilityPriorityNotVisible = 0;
// A custom spacing of this value means the stack's own spacing.
inline constexpr double StackViewSpacingUseDefault = 3.40282347e38;

class StackView;

class StackViewDelegate {
public:
    virtual ~StackViewDelegate() = default;
    // Before views leave the view tree for lack of room (or NotVisible).
    virtual void stackViewWillDetachViews(StackView*, const std::vector<Ref<View>>&) {}
    // After detached views came back.
    virtual void stackViewDidReattachViews(StackView*, const std::vector<Ref<View>>&) {}
};

class StackView : public View {
public:
    explicit StackView(Rect frame = {});
    static Ref<StackView> stackViewWithViews(const std::vector<Ref<View>>& views);

    // Settings ------------------------------------------------------------------------------
    UserInterfaceLayoutOrientation orientation() const { return orientation_; }
    void setOrientation(UserInterfaceLayoutOrientation orientation);
    // Across the axis: Top, Bottom, CenterY or Height (filling) in a
    // horizontal stack; Leading/Left, Trailing/Right, CenterX or Width in a
    // vertical one. Others align to the start.
    LayoutAttribute alignment() const { return alignment_; }
    void setAlignment(LayoutAttribute alignment);
    StackViewDistribution distribution() const { return distribution_; }
    void setDistribution(StackViewDistribution distribution);
    // The gap between neighbours; the least gap where the distribution
    // spreads them out.
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    // The gap after one arranged view (StackViewSpacingUseDefault: spacing()).
    void setCustomSpacing(double spacing, View* afterView);
    double customSpacingAfterView(View* view) const;
    EdgeInsets edgeInsets() const { return insets_; }
    void setEdgeInsets(EdgeInsets insets);
    bool detachesHiddenViews() const { return detachesHidden_; }
    void setDetachesHiddenViews(bool detaches);
    // Weak.
    StackViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(StackViewDelegate* delegate) { delegate_.set(delegate); }

    // Arranged views ------------------------------------------------------------------------
    // In order: the leading area's, the centre's, then the trailing area's.
    const std::vector<Ref<View>>& arrangedSubviews() const { return arranged_; }
    // Appends a view (a subview already arranged moves to the end), in the
    // gravity area of the view before it.
    void addArrangedSubview(Ref<View> view);
    void insertArrangedSubview(Ref<View> view, long index);
    // Takes the view out of the arrangement; it stays a subview.
    void removeArrangedSubview(View* view);
    // Replaces the arrangement; views no longer in it leave the stack.
    void setViews(const std::vector<Ref<View>>& views);

    // Gravity areas ---------------------------------------------------------------------------
    void addView(Ref<View> view, StackViewGravity gravity);
    // At an index within the area.
    void insertView(Ref<View> view, long index, StackViewGravity gravity);
    std::vector<Ref<View>> viewsInGravity(StackViewGravity gravity) const;
    // Replaces one area's views; views leaving it leave the stack.
    void setViews(const std::vector<Ref<View>>& views, StackViewGravity gravity);
    void removeView(View* view);

    // Visibility --------------------------------------------------------------------------------
    float visibilityPriorityForView(View* view) const;
    void setVisibilityPriority(float priority, View* view);
    // Arranged views out of the view tree for lack of room, in arranged order.
    std::vector<Ref<View>> detachedViews() const;

    // The size the arranged views need, with spacing and insets.
    Size intrinsicContentSize() const override;
    void layout() override;
    void willRemoveSubview(View* subview) override;
    // Hidden arranged views take no room: the others close up.
    void subviewDidChangeHidden(View* subview) override;
    bool isFlipped() const override { return true; }
    std::string className() const override { return "NSStackView"; }

protected:
    // The size an arranged view asks for along and across the axis.
    virtual Size naturalSizeOf(const View& view) const;

private:
    struct Arrangement {
        StackViewGravity gravity = StackViewGravity::Leading;
        float visibility = StackViewVisibilityPriorityMustHold;
        double customSpacing = StackViewSpacingUseDefault;
        bool detached = false;
    };

    bool horizontal() const { return orientation_ == UserInterfaceLayoutOrientation::Horizontal; }
    bool isArranged(const View* view) const { return extra_.contains(view); }
    void insertAt(Ref<View> view, size_t at, StackViewGravity gravity);
    // Views that take room when all fit, in arranged order.
    std::vector<View*> candidates() const;
    double gapAfter(const View* view) const;
    // The length along the axis the views need at their least.
    double neededLength(const std::vector<View*>& views) const;
    void updateDetachments(const std::vector<View*>& candidates, double length);
    void changed();

    UserInterfaceLayoutOrientation orientation_ = UserInterfaceLayoutOrientation::Horizontal;
    LayoutAttribute alignment_;
    StackViewDistribution distribution_ = StackViewDistribution::GravityAreas;
    double spacing_ = 8;
    EdgeInsets insets_;
    bool detachesHidden_ = true;
    bool detaching_ = false;  // a detach's removal keeps the view arranged
    WeakDelegate<StackViewDelegate> delegate_;
    std::vector<Ref<View>> arranged_;
    std::unordered_map<const View*, Arrangement> extra_;
};

} // namespace ns
