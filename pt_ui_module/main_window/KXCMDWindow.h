#pragma once
// KXCMDWindow: the window of one incoming call. Screen readers read the
// caller and the call line as its label; it becomes key although it floats
// above the others at the pop-up level.

#include "ns/Window.h"

#include <string>

class KXCMDWindow : public ns::Window {
public:
    KXCMDWindow(ns::Rect contentRect, uint64_t styleMask);

    const std::string& accessibilityText() const { return accessibilityText_; }
    void setAccessibilityText(std::string text) { accessibilityText_ = std::move(text); }

    std::string accessibilityLabel() const override { return accessibilityText_; }
    std::string accessibilitySubrole() const override { return {}; }
    bool canBecomeKeyWindow() const override { return true; }

private:
    std::string accessibilityText_;
};
