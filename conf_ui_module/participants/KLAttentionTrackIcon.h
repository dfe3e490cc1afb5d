#pragma once
// KLAttentionTrackIcon: the small clock a participant row shows beside a
// user who is not paying attention to a share. Drawn, not an image.
// Owned by its row.

#include "ns/Control.h"

class KLAttentionTrackIcon : public ns::Control {
public:
    static constexpr double kSide = 10;

    explicit KLAttentionTrackIcon(ns::Rect frame = ns::Rect(0, 0, kSide, kSide));

    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLAttentionTrackIcon"; }
};
