/*
 * Paints the placeholder after the text view's own drawing, testing for empty text at each draw,
 * so no flag needs keeping in step.
 */
#include "main_window/widgets/KLHTextView.h"

#include "ns/AttributedString.h"

KLHTextView::KLHTextView(ns::Rect frame) : ns::TextView(frame) {}

void KLHTextView::setAttributtedPlaceholderString(ns::Ref<ns::AttributedString> text)
{
    placeholder_ = std::move(text);
    setNeedsDisplay(true);
}

void KLHTextView::drawRect(ns::Rect dirtyRect)
{
    ns::TextView::drawRect(dirtyRect);
    if (placeholder_ && string().empty())
        placeholder_->drawAtPoint({16, 6});
}
