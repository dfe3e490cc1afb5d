#pragma once
// KXConfTipView: the text inside a toolbar button's tip bubble: white text
// in a view `tipWidth` wide and 17 points high per line, centred on one line
// and left-aligned when it wraps. The bubble (a KLTipWindow) draws around it
// and owns it.

#include "ns/View.h"

#include <string>

namespace ns {
class Font;
class TextField;
} // namespace ns

class KXConfTipView : public ns::View {
public:
    static constexpr float kDefaultTipWidth = 270;
    static constexpr double kLineHeight = 17;
    static constexpr const char* kFontName = "Lucida Grande";
    static constexpr double kFontSize = 13;

    // No view for an empty text; a width of 0 or less means 270.
    static ns::Ref<KXConfTipView> initWithString(const std::string& text);
    static ns::Ref<KXConfTipView> initWithString(const std::string& text, float tipWidth);

    KXConfTipView() : ns::View(ns::Rect()) {}
    std::string className() const override { return "KXConfTipView"; }

    float tipWidth() const { return tipWidth_; }
    // Width tipWidth; height 17 per line of the text's single-line width in
    // the tip font. Zero for an empty text.
    ns::Size calculateViewSizeWithString(const std::string& text) const;
    // Replaces the text; the size stays.
    void setString(const std::string& text);
    std::string string() const;
    ns::TextField* textField() const { return textField_.get(); }
    // The tip font, or the system font of size 13 where it is missing.
    static ns::Ref<ns::Font> tipFont();

private:
    void initSubviews();
    void relayout() {}

    float tipWidth_ = kDefaultTipWidth;
    ns::Ref<ns::TextField> textField_;
};
