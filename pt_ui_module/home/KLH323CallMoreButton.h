#pragma once
// KLH323CallMoreButton: the round drop-down button inside the room-system
// call card's address field that opens the room list. It draws itself
// completely: a circle, light grey while pressed, and a chevron pointing
// up, black while pressed and grey otherwise. Its title is set for
// accessibility only and never drawn. Owned by the card's view; main thread.

#include "KCommonUI/KLRichKeyButton.h"

#include <vector>

class KLH323CallMoreButton : public KLRichKeyButton {
public:
    explicit KLH323CallMoreButton(ns::Rect frame = {});

    // The chevron's corners: left end, tip, right end.
    std::vector<ns::Point> chevronPoints() const;

    void drawRect(ns::Rect dirtyRect) override;
    // The filled triangle under the chevron.
    void drawFocusRingMask() const override;
    ns::Rect focusRingMaskBounds() const override;

    std::string className() const override { return "KLH323CallMoreButton"; }
};
