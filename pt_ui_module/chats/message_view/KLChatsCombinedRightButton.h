#pragma once
// KLChatsCombinedRightButton: the narrow drop-down arrow at the right side
// of a header button (the meet button's options), rounded on its right
// corners. Owned by its superview; main thread only.

#include "main_window/widgets/KLIMOnlyImageButton.h"

class KLChatsCombinedRightButton : public KLIMOnlyImageButton {
public:
    static constexpr char kImage[] = "NewUI_Chats_button_Drop";
    static constexpr char kHoverImage[] = "NewUI_Chats_button_Drop_hover";
    static constexpr char kPressedImage[] = "NewUI_Chats_button_Drop_highlight";
    static constexpr unsigned kPressedHex = 0xE7F1FD;
    static constexpr unsigned kHoverHex = 0xF2F2F7;
    // The top-right and bottom-right corner bits.
    static constexpr unsigned kRoundedCorners = 10;
    static constexpr double kImageX = 2;
    static constexpr double kFitPadding = 8;

    explicit KLChatsCombinedRightButton(ns::Rect frame = {});
    void commonInit() override;
    // The arrow's width + 8 by the current height (the arrow comes back
    // when it was taken away).
    void sizeToFit() override;
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLChatsCombinedRightButton"; }
};
