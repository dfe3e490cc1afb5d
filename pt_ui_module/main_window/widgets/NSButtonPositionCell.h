#pragma once
// NSButtonPositionCell: a button cell (the module's own, despite its name)
// whose image and title sit at origins its owner sets: the image's x (or
// y, for images above or below) at imageOrigin, the title's at titleOrigin
// plus panddingX, pulled back so that it ends 4 points before the right
// edge. (`panddingX` is spelled as callers know it.)

#include "ns/ButtonCell.h"

class NSButtonPositionCell : public ns::ButtonCell {
public:
    static constexpr double kRightMargin = 4;

    explicit NSButtonPositionCell(std::string title = {});

    ns::Point imageOrigin() const { return imageOrigin_; }
    // Also redraws the control.
    void setImageOrigin(ns::Point origin);
    ns::Point titleOrigin() const { return titleOrigin_; }
    void setTitleOrigin(ns::Point origin);
    double panddingX() const { return panddingX_; }
    void setPanddingX(double padding) { panddingX_ = padding; }

    ns::Size cellSize() const override;
    ns::Rect imageRectForBounds(ns::Rect bounds) const override;
    ns::Rect titleRectForBounds(ns::Rect bounds) const override;
    // Image and title at the rectangles above.
    void drawInteriorWithFrame(ns::Rect frame, ns::View* view) override;
    // The title's unconstrained size, each side rounded up; zero without one.
    ns::Size calculatorTitleSize() const;

private:
    bool horizontalImage() const;
    bool verticalImage() const;

    ns::Point imageOrigin_;
    ns::Point titleOrigin_;
    double panddingX_ = 0;
};
