/*
 * Keeps a chat text view's paragraph style, tells whether the view should follow its end, scrolls
 * there, and marks links in message text. shouldAutoScroll judges by the present layout, so ask it
 * before adding text: growth moves the end away from the visible part.
 */
#include "KCommonUI/KLChatTextView.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/DataDetector.h"
#include "ns/String.h"
#include "ns/ScrollView.h"
#include "ns/TextStorage.h"

#include <algorithm>
#include <cctype>

namespace {

// The end counts as in view within one line of text.
constexpr double kKLChatTextEndSlack = 20;

} // namespace

KLChatTextView::KLChatTextView(ns::Rect frame) : KLTextView(frame), contentStyle_(ns::ParagraphStyle::defaultStyle()) {}

// Copied here and in the setter, so changes a caller makes to its own style do not reach the kept
// one.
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
    // With bounds 800 high and 300 visible, a top edge at 480 still counts as the end (480 + 300 +
    // 20 = 800), and 479 does not.
    return visible.origin.y + visible.size.height + kKLChatTextEndSlack >= bounds().size.height;
}

void KLChatTextView::scrollToEndOfDocument()
{
    // The last character, then the bottom of the view below it.
    scrollRangeToVisible(ns::Range{textStorage().length(), 0});
    const ns::Rect visible = visibleRect();
    // A text shorter than the visible part would give a negative offset, so it is held at 0.
    scrollPoint(ns::Point(visible.origin.x, std::max(0.0, bounds().size.height - visible.size.height)));
}

std::vector<ns::Range> KLChatTextView::markWebLinks(ns::AttributedString& body)
{
    std::vector<ns::Range> marked;
    const size_t length = body.length();
    if (length < 2)
        return marked;
    // The last UTF-16 unit is not searched. The length check above keeps this subtraction from
    // wrapping on an empty body, and since the view starts at 0, match ranges fit the body
    // unchanged.
    const std::u16string_view searched(body.utf16().data(), length - 1);
    const ns::DataDetector detector(ns::TextCheckingTypeLink);
    for (const ns::TextCheckingResult& match : detector.matchesInString(ns::str::fromUtf16(searched))) {
        // The location is tested first so that the subtraction cannot wrap; adding location and
        // length instead could overflow.
        if (match.url.empty() || match.range.location > searched.size() ||
            match.range.length > searched.size() - match.range.location || match.range.length == 0)
            continue;
        const size_t colon = match.url.find(':');
        std::string scheme = colon == std::string::npos ? std::string() : match.url.substr(0, colon);
        // Lowercased so that "HTTPS:" passes the test below; the cast is needed because tolower is
        // undefined for negative char values.
        for (char& c : scheme)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        // Other schemes stay plain text, as does a match without a colon, whose scheme is empty.
        if (scheme != "http" && scheme != "https" && scheme != "mailto")
            continue;
        body.addAttribute(ns::LinkAttributeName, ns::Value(match.url), match.range);
        body.addAttribute(ns::StrikethroughStyleAttributeName, ns::Value(int64_t(0)), match.range);
        body.addAttribute(ns::ForegroundColorAttributeName, ns::Value(ns::Color::system("systemBlueColor")),
                          match.range);
        marked.push_back(match.range);
    }
    return marked;
}
