#pragma once
// ns::StackView: lines its arranged subviews up along one axis, in order,
// with a spacing between them and edge insets around them, and aligns
// them across the axis.
//
// Laid out with frames in layout() (ask with setNeedsLayout, as a change of
// the settings or of the arranged views does): each view keeps its
// intrinsic size, or its frame's size where it has none; hidden views take
// no room. Flipped: a vertical stack runs from the top. The stack owns its
// subviews; an arranged view removed from the list stays a subview until it
// is removed from the stack.

#include "ns/Geometry.h"
#include "ns/View.h"

#include <vector>

namespace ns {

enum class LayoutAttribute : long;

// Values as on the platform.
enum class UserInterfaceLayoutOrientation : long { Horizontal = 0, Vertical = 1 };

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
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    EdgeInsets edgeInsets() const { return insets_; }
    void setEdgeInsets(EdgeInsets insets);

    // Arranged views ------------------------------------------------------------------------
    const std::vector<Ref<View>>& arrangedSubviews() const { return arranged_; }
    // Appends a view (a subview already arranged moves to the end).
    void addArrangedSubview(Ref<View> view);
    void insertArrangedSubview(Ref<View> view, long index);
    // Takes the view out of the arrangement; it stays a subview.
    void removeArrangedSubview(View* view);
    // Replaces the arrangement; views no longer in it leave the stack.
    void setViews(const std::vector<Ref<View>>& views);

    // The size the arranged views need, with spacing and insets.
    Size intrinsicContentSize() const override;
    void layout() override;
    void willRemoveSubview(View* subview) override;
    // Hidden arranged views take no room: the others close up.
    void subviewDidChangeHidden(View* subview) override;
    bool isFlipped() const override { return true; }
    std::string className() const override { return "NSStackView"; }

private:
    bool horizontal() const { return orientation_ == UserInterfaceLayoutOrientation::Horizontal; }
    static Size naturalSize(const View& view);
    void changed();

    UserInterfaceLayoutOrientation orientation_ = UserInterfaceLayoutOrientation::Horizontal;
    LayoutAttribute alignment_;
    double spacing_ = 8;
    EdgeInsets insets_;
    std::vector<Ref<View>> arranged_;
};

} // namespace ns
