#pragma once
// KLDialogTipView: the content of a framework tip bubble that shows a text
// (attributed, so the caller picks font and colour) and, optionally, a row
// of buttons under it. The view is as wide as the text's longest line (or
// the button row) but never narrower than the minimum width, and as high as
// the text wrapped at that width plus the row of the buttons that show;
// updateUI applies that size after the text, the minimum or a button's
// visibility changed. The buttons sit at the bottom right in the order they
// were added. Owned by the tip window it sits in.

#include "ns/Value.h"
#include "ns/View.h"

#include <vector>

namespace ns {
class AttributedString;
class Button;
class TextField;
} // namespace ns

class KLDialogTipView : public ns::View {
public:
    // The widest the view grows for a long text before it wraps.
    static constexpr double kMaxWidth = 400;

    KLDialogTipView();
    std::string className() const override { return "KLDialogTipView"; }

    void setAttributedContent(ns::Ref<ns::AttributedString> text);
    ns::AttributedString* attributedContent() const { return text_.get(); }
    void setTipMinWidth(double width) { minWidth_ = width; }
    double tipMinWidth() const { return minWidth_; }
    // Sizes the view and its label for the text and the minimum width.
    void updateUI();
    // The text's label; null until a text or a size was set.
    ns::TextField* label() const { return label_.get(); }

    // Buttons under the text, left to right in the order added.
    static constexpr double kButtonSpacing = 10;
    static constexpr double kButtonRowGap = 12;
    void addButton(ns::Ref<ns::Button> button);
    const std::vector<ns::Ref<ns::Button>>& buttons() const { return buttons_; }
    // The button with that tag; null when none has it.
    ns::Button* buttonWithTag(long tag) const;
    // Whatever the owner keeps with the tip (what its text is about).
    const ns::Value& representedObject() const { return represented_; }
    void setRepresentedObject(ns::Value object) { represented_ = std::move(object); }

private:
    void ensureLabel();

    ns::Ref<ns::AttributedString> text_;
    ns::Ref<ns::TextField> label_;
    std::vector<ns::Ref<ns::Button>> buttons_;
    ns::Value represented_;
    double minWidth_ = 0;
};
