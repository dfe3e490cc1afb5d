/*
 * Builds the text view of a tip and sizes it from its text. The long form of initWithString fixes
 * the width first, measures the text against it, and only then makes the text field, which takes
 * its frame from the view's bounds. Text set later goes through setString, which changes neither
 * size nor alignment.
 */
#include "toolbar/KXConfTipView.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/TextField.h"

#include <cmath>

ns::Ref<ns::Font> KXConfTipView::tipFont()
{
    auto font = ns::Font::withName(kFontName, kFontSize);
    return font ? font : ns::Font::systemFont(kFontSize);
}

ns::Ref<KXConfTipView> KXConfTipView::initWithString(const std::string& text)
{
    return initWithString(text, kDefaultTipWidth);
}

ns::Ref<KXConfTipView> KXConfTipView::initWithString(const std::string& text, float tipWidth)
{
    if (text.empty())
        return nullptr;
    auto view = ns::make<KXConfTipView>();
    // The width has to be positive before measuring, since calculateViewSizeWithString divides by
    // it.
    view->tipWidth_ = tipWidth > 0 ? tipWidth : kDefaultTipWidth;
    const ns::Size size = view->calculateViewSizeWithString(text);
    view->setFrame(ns::Rect(ns::Point(), size));
    view->initSubviews();
    view->setString(text);
    // A height of one line, 17, is what tells single-line text from wrapped text here.
    view->textField_->setAlignment(size.height <= kLineHeight ? ns::TextAlignment::Center : ns::TextAlignment::Left);
    return view;
}

ns::Size KXConfTipView::calculateViewSizeWithString(const std::string& text) const
{
    if (text.empty())
        return {};
    const double w = tipFont()->widthOfString(text);
    // Text 600 wide in a tip of 270 gives 600 / 270 = 2.2, rounded up to 3 lines, so the height is
    // 51.
    return ns::Size(tipWidth_, std::ceil(w / tipWidth_) * kLineHeight);
}

void KXConfTipView::initSubviews()
{
    textField_ = ns::make<ns::TextField>(bounds());
    textField_->setTag(0);
    textField_->setLineBreakMode(ns::LineBreakMode::WordWrapping);
    textField_->setDrawsBackground(false);
    textField_->setBackgroundColor(ns::Color::clear());
    textField_->setTextColor(ns::Color::white(1));
    textField_->setEditable(false);
    textField_->setBordered(false);
    textField_->setBezeled(false);
    textField_->setFont(tipFont());
    textField_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    addSubview(textField_);
    relayout();
}

void KXConfTipView::setString(const std::string& text)
{
    if (textField_ && !text.empty())
        textField_->setStringValue(text);
}

std::string KXConfTipView::string() const
{
    return textField_ ? textField_->stringValue() : std::string();
}
