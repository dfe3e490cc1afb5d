#pragma once
// KLIgnordAccessibilityInvisibleWindow: a KLInvisibleWindow that assistive
// technology does not meet as an element (its views are lent to no window
// element of their own).

#include "frame/loader/KLInvisibleWindow.h"

class KLIgnordAccessibilityInvisibleWindow : public KLInvisibleWindow {
public:
    using KLInvisibleWindow::KLInvisibleWindow;
    std::string className() const override { return "KLIgnordAccessibilityInvisibleWindow"; }
    bool isAccessibilityElement() const override { return false; }
};
