#pragma once
// KLSegmentItem: one segment of a KLSegmentView, a button drawn as its part
// of the segmented shape: rounded on the left for the first segment, on the
// right for the last, square in between, all rounded when it is alone.
// Inside a KLSegmentView it fills the shape with the colour of its state
// (disabled, pressed, hovered, selected, normal) and strokes it in its
// border colour; then it draws its title, its image, or its title with the
// image at the right, by its image position. Owned by its segment view;
// main thread only.

#include "KCommonUI/KLButtons.h"

class KLSegmentItem : public KLButton {
public:
    explicit KLSegmentItem(ns::Rect frame = {});

    void drawRect(ns::Rect dirtyRect) override;

protected:
    // The segment's shape, only when the superview is a KLSegmentView.
    void drawBackground() override;
    // The title from x 12, then the display image 10 points after it.
    void drawRectWithImageRight();
};
