#pragma once
// KLEmojiBtn: the image or text button of the emoji picker's bars. An
// image-only one draws its current image (normal, hover or pressed) at the
// image's own size, centred, smoothly scaled for the screen. A button
// marked isNotKeyView leaves the keyboard focus to its bar while full
// keyboard access is on. Owned by its bar; main thread only.

#include "KCommonUI/KLButtons.h"

class KLEmojiBtn : public KLButton {
public:
    explicit KLEmojiBtn(ns::Rect frame = {});

    bool isNotKeyView() const { return isNotKeyView_; }
    void setIsNotKeyView(bool notKeyView) { isNotKeyView_ = notKeyView; }

    // Marked isNotKeyView: only while full keyboard access is off.
    bool canBecomeKeyView() const override;
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLEmojiBtn"; }

protected:
    // getDisplayImage at its own size, centred (moved by verticalAdjust),
    // with high interpolation; nothing without an image.
    void drawRectWithImageOnly();

private:
    bool isNotKeyView_ = false;
};
