#pragma once
// KLChatTextView: the common framework's text view for chat transcripts (a
// meeting's messages, captions). Beside the KLTextView policy it keeps
// whether it shows a history (older messages loaded at once, no automatic
// scrolling to the end), the paragraph style of message bodies, and answers
// whether it should follow new text to the end. Owned by its scroll view;
// main thread only.

#include "KCommonUI/KLTextView.h"

#include "ns/Range.h"

#include <vector>

namespace ns {
class AttributedString;
class ParagraphStyle;
}

class KLChatTextView : public KLTextView {
public:
    explicit KLChatTextView(ns::Rect frame = {});

    bool isHistory() const { return history_; }
    void setIsHistory(bool history) { history_ = history; }
    // The style of message bodies (a copy is kept and handed out).
    ns::Ref<ns::ParagraphStyle> contentParagraphStyle() const;
    void setContentParagraphStyle(const ns::ParagraphStyle& style);
    // True when appended text should be scrolled into view: not a history,
    // and the end of the text is in view (within a line) or there is no
    // scroll view.
    bool shouldAutoScroll() const;
    // Shows the end of the text.
    void scrollToEndOfDocument();
    // Marks the web and mail links (http, https and mailto; any other
    // scheme stays text, as a link's text could hide where it leads) of a
    // message body in place: link, no strikethrough, the system blue. The
    // body's last character (its separator) is left out of the search.
    // Answers the ranges marked, in order.
    static std::vector<ns::Range> markWebLinks(ns::AttributedString& body);

    std::string className() const override { return "KLChatTextView"; }

private:
    ns::Ref<ns::ParagraphStyle> contentStyle_;
    bool history_ = false;
};
