#pragma once
// The Phone page's country button: the chosen country's flag and name as
// the framework's country button draws them, with a small triangle at the
// right edge that says a menu opens (hidden while the button is pressed).
// Owned by its superview; main thread only.

#include "KCommonUI/KLAudioCountryButton.h"

#include <vector>

class KLInviteCountryFlagButton : public KLAudioCountryButton {
public:
    explicit KLInviteCountryFlagButton(ns::Rect frame = {}) : KLAudioCountryButton(frame) {}

    void drawRect(ns::Rect dirtyRect) override;
    // The triangle's corners in the button's bounds.
    std::vector<ns::Point> trianglePoints() const;
};
