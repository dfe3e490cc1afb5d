#pragma once
// KLSharePaddingWindow: a click-through overlay panel of the share
// selection window (the highlight around the selected screen, a screen's
// number badge): it never becomes key, always lets the mouse through and is
// hidden from assistive technology. Owned by the selection window's
// controller, closed and reused while it lives.

#include "frame/loader/KLInvisibleWindow.h"

class KLSharePaddingWindow : public KLInvisibleWindow {
public:
    explicit KLSharePaddingWindow(ns::Rect contentRect);

    bool canBecomeKeyWindow() const override { return false; }
    bool canBecomeMainWindow() const override { return false; }
    // Stays YES whatever is asked.
    void setIgnoresMouseEvents(bool ignores);
    bool isAccessibilityElement() const override { return false; }

    std::string className() const override { return "KLSharePaddingWindow"; }
};
