#pragma once
// KLPListButton: a plain list button of the participants panel that draws
// itself: an optional 16-point image at the left and the title centred
// after it, in its own colours, highlighted ones while pressed. No
// background is drawn.

#include "ns/Button.h"

namespace ns {
class Color;
class Font;
}

class KLPListButton : public ns::Button {
public:
    using ns::Button::Button;
    ~KLPListButton() override;

    ns::Ref<ns::Color> titleColor() const { return titleColor_; }
    void setTitleColor(ns::Ref<ns::Color> color) { titleColor_ = std::move(color); }
    ns::Ref<ns::Color> highlightTitleColor() const { return highlightTitleColor_; }
    void setHighlightTitleColor(ns::Ref<ns::Color> color) { highlightTitleColor_ = std::move(color); }
    ns::Ref<ns::Color> bgColor() const { return bgColor_; }
    void setBgColor(ns::Ref<ns::Color> color) { bgColor_ = std::move(color); }
    ns::Ref<ns::Color> highlightBgColor() const { return highlightBgColor_; }
    void setHighlightBgColor(ns::Ref<ns::Color> color) { highlightBgColor_ = std::move(color); }
    ns::Ref<ns::Image> highlightImage() const { return highlightImage_; }
    void setHighlightImage(ns::Ref<ns::Image> image) { highlightImage_ = std::move(image); }
    ns::Ref<ns::Font> titleFont() const { return titleFont_; }
    void setTitleFont(ns::Ref<ns::Font> font) { titleFont_ = std::move(font); }

    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLPListButton"; }

private:
    ns::Ref<ns::Color> titleColor_;
    ns::Ref<ns::Color> highlightTitleColor_;
    ns::Ref<ns::Color> bgColor_;
    ns::Ref<ns::Color> highlightBgColor_;
    ns::Ref<ns::Image> highlightImage_;
    ns::Ref<ns::Font> titleFont_;
};
