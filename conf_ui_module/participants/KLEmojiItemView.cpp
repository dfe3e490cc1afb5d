/*
 * Shapes a feedback button as a square of its width with an optional title strip, and ties hover
 * to keyboard focus. When the pointer enters, the item asks its window for focus. Gaining focus
 * sets the hovered flag, which the base drawRect turns into a border, so focus gained without the
 * pointer looks the same. That drawRect also calls the frame overrides here and ends with
 * drawAfterImage, which adds the title.
 */
#include "participants/KLEmojiItemView.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Window.h"

KLEmojiItemView::KLEmojiItemView(ns::Rect frame) : KLFeedbackButton(frame)
{
    setFocusRingType(ns::FocusRingType::None);
}

ns::Ref<KLEmojiItemView> KLEmojiItemView::itemWithEmoji(ns::Ref<ns::Image> emoji)
{
    auto item = ns::make<KLEmojiItemView>(ns::Rect());
    item->setImage(std::move(emoji));
    item->setImageDrawingPadding(5);
    return item;
}

void KLEmojiItemView::setDrawTitle(bool on)
{
    drawTitle_ = on;
    setNeedsDisplay(true);
}

ns::Rect KLEmojiItemView::frameForBorder() const
{
    const double w = bounds().size.width;
    return ns::Rect(1, 1, w - 2, w - 2);
}

// Both sides come from the width, so a taller item does not stretch its image: width 28 and
// padding 5 give an 18 by 18 square at (5, 5).
ns::Rect KLEmojiItemView::frameForImage() const
{
    const double w = bounds().size.width;
    const double p = imageDrawingPadding();
    return ns::Rect(p, p, w - 2 * p, w - 2 * p);
}

ns::Rect KLEmojiItemView::frameForTitle() const
{
    const double w = bounds().size.width;
    return ns::Rect(1, w + 2, w - 2, 13);
}

bool KLEmojiItemView::becomeFirstResponder()
{
    setHovered(true);
    setNeedsDisplay(true);
    return true;
}

bool KLEmojiItemView::resignFirstResponder()
{
    setHovered(false);
    setNeedsDisplay(true);
    return true;
}

void KLEmojiItemView::mouseEntered(ns::Event& event)
{
    // Keeps the item alive through the base method's delegate call and the focus change, since
    // either may run code that releases it.
    auto protect = ns::protect(this);
    KLFeedbackButton::mouseEntered(event);
    if (ns::Window* w = window())
        w->makeFirstResponder(this);
}

void KLEmojiItemView::mouseExited(ns::Event& event)
{
    auto protect = ns::protect(this);
    KLFeedbackButton::mouseExited(event);
    if (ns::Window* w = window())
        w->makeFirstResponder(nullptr);
}

void KLEmojiItemView::drawAfterImage()
{
    if (!drawTitle_ || title().empty())
        return;
    auto paragraph = ns::ParagraphStyle::defaultStyle()->copy();
    paragraph->alignment = ns::TextAlignment::Center;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(11));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::fromRGB255(147, 147, 167, 1));
    attributes[ns::ParagraphStyleAttributeName] = ns::Value(paragraph);
    ns::AttributedString::create(title(), std::move(attributes))->drawInRect(frameForTitle());
}
