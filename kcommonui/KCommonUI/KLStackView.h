#pragma once
// KLStackView: the framework's stack of controls (rows of buttons, badges
// beside a title, a page's rows). Besides the platform stack's layout from
// the views' intrinsic sizes (relayoutUsingLayoutConstrains), it can lay
// its shown views out from the sizes their frames have now
// (relayoutUsingFrameCalculation) and take the size they need, so that a
// row closes up when a button hides or is resized by hand, and callers
// can read the row's width right after. Owned by its superview; main
// thread only.

#include "ns/StackView.h"

class KLStackView : public ns::StackView {
public:
    explicit KLStackView(ns::Rect frame = {});

    // Lays the shown arranged views out again, now, from their frames'
    // sizes, with the spacing and insets, and sizes the stack to fit them.
    // The edge that stays put: in a horizontal stack the trailing one for
    // a trailing (or right) alignment, the centre for a centre-x one, else
    // the leading one; in a vertical stack the top. Stays in this mode
    // (later layouts use the frames too) until the other relayout.
    void relayoutUsingFrameCalculation();
    // Lays out from the intrinsic sizes again, now.
    void relayoutUsingLayoutConstrains();
    bool usesFrameCalculation() const { return frameCalculation_; }

    std::string className() const override { return "KLStackView"; }

protected:
    ns::Size naturalSizeOf(const ns::View& view) const override;

private:
    bool frameCalculation_ = false;
};
