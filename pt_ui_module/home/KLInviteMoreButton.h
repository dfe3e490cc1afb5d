#pragma once
// The invite window's two drop-down buttons, each drawing only its own
// shape and a triangle that is black while its menu is open (isSelected)
// and grey otherwise; the focus ring follows the triangle.
// - KLInviteCalloutMoreButton: the room devices button over the right end
//   of the room-address field: a white rounded square with the triangle
//   pointing down at its left.
// - KLInviteMoreButton: the dial-in addresses button: a round button,
//   light grey while pressed, with the triangle pointing up at its centre.
// Owned by their superviews; main thread only.

#include "KCommonUI/KLRichKeyButton.h"

#include <vector>

class KLInviteCalloutMoreButton : public KLRichKeyButton {
public:
    explicit KLInviteCalloutMoreButton(ns::Rect frame = {}) : KLRichKeyButton(frame) {}

    void drawRect(ns::Rect dirtyRect) override;
    void drawFocusRingMask() const override;
    ns::Rect focusRingMaskBounds() const override;
    std::vector<ns::Point> trianglePoints() const;
};

class KLInviteMoreButton : public KLRichKeyButton {
public:
    explicit KLInviteMoreButton(ns::Rect frame = {}) : KLRichKeyButton(frame) {}

    void drawRect(ns::Rect dirtyRect) override;
    void drawFocusRingMask() const override;
    ns::Rect focusRingMaskBounds() const override;
    std::vector<ns::Point> trianglePoints() const;
};
