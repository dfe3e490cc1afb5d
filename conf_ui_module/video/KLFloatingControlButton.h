#pragma once
// KLFloatingControlButton: the image button of the floating video window's
// control bar: a light grey title turning white when pressed, no title of
// its own, and a fixed distance to its superview's left edge. Its normal,
// pressed and hover images are set by the bar. Owned by its superview; main
// thread only.
//
// So far the button draws no background images of its own: the bar's
// gradient shows through.

#include "controls/KLComImageButton.h"

class KLFloatingControlButton : public KLComImageButton {
public:
    explicit KLFloatingControlButton(ns::Rect frame = {});
    std::string className() const override { return "KLFloatingControlButton"; }
};
