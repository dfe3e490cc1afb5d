#pragma once
// KLChatsImageTextButton: an icon button with a title beside its image
// (the session header's meet button; the chat list's group headers use it
// with the image hidden). Its title takes a colour per state (normal,
// hover, pressed). Owned by its superview; main thread only.

#include "main_window/widgets/KLIMOnlyImageButton.h"

#include <functional>

namespace ns {
class Color;
class Event;
class Font;
}

class KLChatsImageTextButton : public KLIMOnlyImageButton {
public:
    static constexpr double kFitPadding = 16;
    static constexpr double kFitHeight = 24;
    static constexpr double kSmallestFontSize = 7;
    static constexpr double kFallbackFontSize = 11;
    static constexpr double kImagePadding = 23;
    static constexpr double kInset = 8;
    static constexpr double kTitleGap = 7;
    static constexpr unsigned kDefaultTextHex = 0x747487;
    static constexpr unsigned kDefaultHoverHex = 0x39394D;
    static constexpr unsigned kDefaultHighlightHex = 0x0E71EB;

    explicit KLChatsImageTextButton(ns::Rect frame = {}) : KLIMOnlyImageButton(frame) {}

    // Stored only: the owner lays the button out by them.
    bool hideTitle() const { return hideTitle_; }
    void setHideTitle(bool hide) { hideTitle_ = hide; }
    bool hideImage() const { return hideImage_; }
    void setHideImage(bool hide) { hideImage_ = hide; }

    // 7 or less means 11.
    double fontSize() const { return fontSize_; }
    void setFontSize(double size);
    ns::Ref<ns::Font> titleFont() const;

    // Title colours: normal, pressed, hovered; null gives each state's
    // default (grey, dark grey, blue).
    void setTextColor(ns::Ref<ns::Color> color);
    void setTextHighlightColor(ns::Ref<ns::Color> color);
    void setTextHoverColor(ns::Ref<ns::Color> color);
    // The title's colour for the current state.
    ns::Ref<ns::Color> textColorForState() const;
    ns::Ref<ns::Color> titleColorForState() const override;
    // Answering true swallows the key-down.
    void setInterceptKeyDownBlock(std::function<bool(ns::Event&)> block) { interceptKeyDown_ = std::move(block); }
    void keyDown(ns::Event& event) override;
    // Announces the button as one that opens a menu.
    void setDropDown(bool dropDown) { dropDown_ = dropDown; }
    bool isDropDown() const { return dropDown_; }
    void removeAllToolTips();

    // Zero without a title; with the image hidden the title's width + 16
    // by 24; with an image the title's and image's widths + 23 by the
    // current height; zero otherwise.
    ns::Size fitSize() const;
    // A fitting size under 1 leaves sizing to the image button.
    void sizeToFit() override;
    void drawRect(ns::Rect dirtyRect) override;
    // Drops the key block and the colours, then the image button's state.
    void cleanup() override;

private:
    ns::Ref<ns::Color> textColor_;
    ns::Ref<ns::Color> textHighlightColor_;
    ns::Ref<ns::Color> textHoverColor_;
    std::function<bool(ns::Event&)> interceptKeyDown_;
    double fontSize_ = 0;
    bool hideTitle_ = false;
    bool hideImage_ = false;
    bool dropDown_ = false;
};
