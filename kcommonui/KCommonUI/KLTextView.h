#pragma once
// KLTextView: the common framework's text view, on which message texts and
// detail panels are shown (often read-only, with text tables and links).
// It adds one policy hook to the platform text view: when its delegate is a
// KLTextViewDelegate, the delegate decides which menu commands (the context
// menu's and the Edit menu's) are allowed, and a copy it refuses copies
// nothing, whichever way it is asked for (menu or Command-C). Owned by its
// superview; main thread only.

#include "ns/TextView.h"

namespace ns {
class MenuItem;
class TextAttachment;
} // namespace ns

class KLTextViewDelegate : public ns::TextViewDelegate {
public:
    // False disables that menu item of the text view (and its command).
    virtual bool checkMenuItem(ns::MenuItem* /*item*/) { return true; }
};

class KLTextView : public ns::TextView {
public:
    explicit KLTextView(ns::Rect frame = {});

    // The delegate's verdict first, then the platform's rules.
    bool validateMenuItem(ns::MenuItem* item) override;
    // Copies only when the Copy command is allowed; beeps otherwise.
    void copy() override;

    // Point queries, in text-container coordinates (the inset taken off):
    // the character under the point, -1 when the point is off the text.
    long charIndexWithPoint(ns::Point point);
    // The box of one character, in text-container coordinates; the zero
    // rect for an index off the text.
    ns::Rect rectOfCharacterAtIndex(size_t index);
    // The attachment at that character; null when there is none.
    ns::Ref<ns::TextAttachment> textAttachmentWithCharIndex(long index);

    std::string className() const override { return "KLTextView"; }

private:
    bool delegateAllows(ns::MenuItem* item);
};
