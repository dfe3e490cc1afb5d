#pragma once
// KLComImageButton: an image button of the meeting's bars. Without a title
// it draws its image centred; with one, the image at the left and the
// title beside it. The image follows the state: pressed, then hovered
// images when set (enabled buttons only). Owned by its superview; main
// thread only.

#include "KCommonUI/KLButtons.h"

class KLComImageButton : public KLButton {
public:
    explicit KLComImageButton(ns::Rect frame = {});

    // The background, then the image with the title, or the image alone
    // when the title is empty.
    void drawRect(ns::Rect dirtyRect) override;
    // Owners clear the hover look when the button's action moves or
    // replaces it under the pointer.
    using KLButton::setHovered;

protected:
    // The image 5 points from the left edge, vertically centred, and the
    // title in one line after it.
    void drawRectWithImageLeft();
};
