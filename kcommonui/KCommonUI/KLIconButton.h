#pragma once
// KLIconButton: a styled button (KLButton) that shows its title first and
// its image to the right of it, with its own margins: left of the title,
// between title and image, and right of the image. Fitting its width adds
// the three margins to the title and the image. Owned by its superview;
// main thread only.

#include "KCommonUI/KLButtons.h"

class KLIconButton : public KLButton {
public:
    explicit KLIconButton(ns::Rect frame = {});

    double leftMargin() const { return leftMargin_; }
    double centerMargin() const { return centerMargin_; }
    double rightMargin() const { return rightMargin_; }
    // Negative margins count as 0.
    void setMargins(double left, double center, double right);
    bool isBordered() const { return bordered_; }
    void setIconBordered(bool bordered);

    void widthToFit() override;
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLIconButton"; }

private:
    double leftMargin_ = 8;
    double centerMargin_ = 2;
    double rightMargin_ = 8;
    bool bordered_ = false;
};
