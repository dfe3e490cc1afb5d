#pragma once
// KLWarpButtonCell: a check-box cell whose title wraps over as many lines
// as the title rectangle's width needs; its height follows the wrapped
// title as measured at the last title layout (newHeight).

#include "KCommonUI/KLCheckButtonCell.h"

class KLWarpButtonCell : public KLCheckButtonCell {
public:
    explicit KLWarpButtonCell(std::string title = {});

    // The wrapped title's height at the last titleRectForBounds; 0 before.
    double newHeight() const { return newHeight_; }

    // The base size, with newHeight as height once it is known.
    ns::Size cellSize() const override;
    // The base title rectangle shrunk to the wrapped title (measured 4
    // points narrower than the base width); records newHeight.
    ns::Rect titleRectForBounds(ns::Rect bounds) const override;
    // Draws the title over the whole frame so that it wraps.
    ns::Rect drawTitle(ns::Ref<ns::AttributedString> title, ns::Rect frame, ns::View* view) override;
    // Lays the title out through titleRectForBounds.
    void drawInteriorWithFrame(ns::Rect frame, ns::View* view) override;

private:
    mutable double newHeight_ = 0;
};
