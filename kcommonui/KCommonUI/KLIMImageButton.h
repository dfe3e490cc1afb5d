#pragma once
// KLIMImageButton: the framework's borderless image button (drop-down
// arrows, small icons beside fields). A KLButton that shows its image only
// and swaps it for the hover and pressed images while the pointer is over
// it or presses it. Owned by its superview; main thread only.

#include "KCommonUI/KLButtons.h"

class KLIMImageButton : public KLButton {
public:
    explicit KLIMImageButton(ns::Rect frame = {});
    std::string className() const override { return "KLIMImageButton"; }
    // Drops the hover look (the pointer left while a menu held it) and
    // redraws; nothing when the button is not hovered.
    void clearHover()
    {
        if (!hovered())
            return;
        setHovered(false);
        setNeedsDisplay(true);
    }
};
