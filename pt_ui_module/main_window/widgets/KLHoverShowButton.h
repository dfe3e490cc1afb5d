#pragma once
// KLHoverShowButton: a button that shows only while the pointer is over
// its container (the container shows and hides it) or while it has
// keyboard focus: the key-view loop reveals it, and losing focus hides it
// again unless the pointer is over the container or VoiceOver is running.
// Owned by its superview; main thread only.

#include "KCommonUI/KLButtons.h"

class KLHoverShowButton : public KLButton {
public:
    explicit KLHoverShowButton(ns::Rect frame = {});

    // Reveals the button first, so that the key-view loop can reach it; then
    // whether it can take focus (not hidden, full keyboard access on).
    bool canBecomeKeyView() const override;
    bool acceptsFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    std::string accessibilityLabel() const override;
    std::string accessibilityRole() const override;
};
