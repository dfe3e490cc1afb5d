#include "KCommonUI/KLChatTextView.h"

#include "ns/AttributedString.h"
#include "ns/ScrollView.h"
#include "ns/TextStorage.h"

#include <algorithm>

namespace {

// The end counts as in view within one line of text.
constexpr double kKLChatTextEndSlack = 20;

} // namespace

KLChatTextView::KLChatTextView(ns::Rect frame) : KLTextView(frame), contentStyle_(ns::ParagraphStyle::defaultStyle()) {}

ns::Ref<ns::ParagraphStyle> KLChatTextView::contentParagraphStyle() const
{
    return contentStyle_->copy();
}

void KLChatTextView::setContentParagraphStyle(const ns::ParagraphStyle& style)
{
    contentStyle_ = style.copy();
}

bool KLChatTextView::shouldAutoScroll() const
{
    if (history_)
        return false;
    if (!enclosingScrollView())
        return true;
    const ns::Rect visible = visibleRect();
    return visible.origin.y + visible.size.height + kKLChatTextEndSlack >= bounds().size.height;
}

void KLChatTextView::scrollToEndOfDocument()
{
    // The last character, then the bottom of the view below it.
    scrollRangeToVisible(ns::Range{textStorage().length(), 0});
    const ns::Rect visible = visibleRect();
    scrollPoint(ns::Point(visible.origin.x, std::max(0.0, bounds().size.height - visible.size.height)));
}
