#pragma once
// KLDialogTipView: the content of a framework tip bubble that shows a text
// (attributed, so the caller picks font and colour). The view is as wide as
// the text's longest line but never narrower than the minimum width, and as
// high as the text wrapped at that width; updateUI applies that size after
// the text or the minimum changed. Owned by the tip window it sits in.

#include "ns/View.h"

namespace ns {
class AttributedString;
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

private:
    void ensureLabel();

    ns::Ref<ns::AttributedString> text_;
    ns::Ref<ns::TextField> label_;
    double minWidth_ = 0;
};
