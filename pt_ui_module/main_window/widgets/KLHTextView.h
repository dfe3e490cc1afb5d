#pragma once
// KLHTextView: a text view that shows a placeholder at (16, 6) while it
// holds no text. Owned by its scroll view or superview.

#include "ns/TextView.h"

class KLHTextView : public ns::TextView {
public:
    explicit KLHTextView(ns::Rect frame = {});

    // The spelling is the one callers use.
    ns::AttributedString* attributtedPlaceholderString() const { return placeholder_.get(); }
    void setAttributtedPlaceholderString(ns::Ref<ns::AttributedString> text);

    void drawRect(ns::Rect dirtyRect) override;

private:
    ns::Ref<ns::AttributedString> placeholder_;
};
