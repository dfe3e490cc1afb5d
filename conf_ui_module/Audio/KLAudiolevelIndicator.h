#pragma once
// KLAudiolevelIndicator: the audio test wizard's level meter. Fifteen
// rounded segments, each a twenty-ninth of the width wide with a segment's
// width between them; a value of 0 to 10 lights floor(value * 1.5) of them
// from the left. Nothing of the base indicator is drawn. Owned by the
// wizard's view; main thread only.

#include "ns/LevelIndicator.h"

class KLAudiolevelIndicator : public ns::LevelIndicator {
public:
    static constexpr int kSegmentCount = 15;

    explicit KLAudiolevelIndicator(ns::Rect frame = {});
    std::string className() const override { return "KLAudiolevelIndicator"; }

    // Segments lit for the current value (0 to 15).
    int litSegmentCount() const;
    // Width of one segment at the current bounds.
    double segmentWidth() const;

    void drawRect(ns::Rect dirtyRect) override;
};
