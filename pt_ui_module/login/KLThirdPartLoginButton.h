#pragma once
// KLThirdPartLoginButton: the button of the sign-in window's other sign-in
// methods: an icon square, a separator line and a centred title inside a
// rounded outline. Its natural width grows with its title; owned by its
// superview. Main thread only.

#include "ns/Button.h"

class KLThirdPartLoginButton : public ns::Button {
public:
    explicit KLThirdPartLoginButton(ns::Rect frame = {});

    // The width the button needs: the icon square (the height) when there is
    // an image, plus the title's width in the 13-point system font plus 10;
    // never less than the bounds' width.
    double getWidth() const;
    ns::Size intrinsicContentSize() const override;
    void drawRect(ns::Rect dirtyRect) override;
    void drawFocusRingMask() const override;
};
