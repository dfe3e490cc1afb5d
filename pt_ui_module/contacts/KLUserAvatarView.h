#pragma once
// KLUserAvatarView: the avatar of contact rows, member rows and chat rows:
// the avatar control made a button to screen readers (its label, else the
// person's presence in words) that the space bar presses while the keyboard
// reaches every control. Owned by its row; main thread only.

#include "contacts/KLIMAvatarView.h"

class KLUserAvatarView : public KLIMAvatarView {
public:
    using KLIMAvatarView::KLIMAvatarView;

    std::string klAccessibilityLabel;
    std::string klAccessibilityRoleDescription;

    // The presence value's text.
    std::string getPresenceString() const;

    // --- Accessibility and keyboard ------------------------------------------------------
    std::string accessibilityRole() const override;
    // YES always; sends the action when there is one.
    bool accessibilityPerformPress() override;
    std::string accessibilityRoleDescription() const override { return klAccessibilityRoleDescription; }
    std::string accessibilityTitle() const override { return {}; }
    std::string accessibilityLabel() const override;
    bool isAccessibilityElement() const override { return true; }
    // Only with full keyboard access.
    bool canBecomeKeyView() const override;
    // Space sends the action while the view can be key and has one.
    void keyDown(ns::Event& event) override;
    void drawFocusRingMask() const override;
    ns::Rect focusRingMaskBounds() const override { return bounds(); }

    std::string className() const override { return "KLUserAvatarView"; }
};
