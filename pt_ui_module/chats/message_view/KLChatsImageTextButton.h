#pragma once
// KLChatsImageTextButton: an icon button with a title beside its image
// (the chat list's group headers use it with the image hidden). Its title
// takes a colour per state (normal, hover, pressed). Owned by its
// superview; main thread only.

#include "main_window/widgets/KLIMOnlyImageButton.h"

namespace ns {
class Color;
}

class KLChatsImageTextButton : public KLIMOnlyImageButton {
public:
    static constexpr double kFitPadding = 16;
    static constexpr double kFitHeight = 24;
    static constexpr double kSmallestFontSize = 7;
    static constexpr double kFallbackFontSize = 11;

    explicit KLChatsImageTextButton(ns::Rect frame = {}) : KLIMOnlyImageButton(frame) {}

    // Stored only: the owner lays the button out by them.
    bool hideTitle() const { return hideTitle_; }
    void setHideTitle(bool hide) { hideTitle_ = hide; }
    bool hideImage() const { return hideImage_; }
    void setHideImage(bool hide) { hideImage_ = hide; }

    // Title colours: normal, pressed, hovered; null falls back to normal.
    void setTextColor(ns::Ref<ns::Color> color);
    void setTextHighlightColor(ns::Ref<ns::Color> color);
    void setTextHoverColor(ns::Ref<ns::Color> color);
    // The title's colour for the current state.
    ns::Ref<ns::Color> textColorForState() const;
    // The title is drawn in textColorForState (black while none is set).
    ns::Ref<ns::Color> titleColorForState() const override;
    // Announces the button as one that opens a menu.
    void setDropDown(bool dropDown) { dropDown_ = dropDown; }
    bool isDropDown() const { return dropDown_; }
    void removeAllToolTips();

    // With the image hidden: the title's width in the system font (of the
    // button's size, 11 when that is 7 or less) + 16, by 24.
    // Least form: with the image shown the image's width is added; the
    // header that shows both joins with the message view.
    ns::Size fitSize() const;

private:
    ns::Ref<ns::Color> textColor_;
    ns::Ref<ns::Color> textHighlightColor_;
    ns::Ref<ns::Color> textHoverColor_;
    bool hideTitle_ = false;
    bool hideImage_ = false;
    bool dropDown_ = false;
};
