#pragma once
// KLAccessibilityTipView: a dark rounded notice with a line of text and,
// when asked, a close button, sized to its text within a constraint
// rectangle. The close button hides the notice; its owner keeps it and
// calls cleanUp before letting it go.

#include "ns/View.h"

#include <string>

namespace ns {
class TextField;
}

class KLButton;

class KLAccessibilityTipView : public ns::View {
public:
    using ns::View::View;
    std::string className() const override { return "KLAccessibilityTipView"; }

    // Called right after make: the text and the rectangle the notice must
    // fit in (its width caps the notice's).
    void initWithText(const std::string& text, ns::Rect constraint);
    void setCloseButtonShown(bool shown);
    bool isCloseButtonShown() const;
    std::string text() const;
    // Hides the notice, as its close button does.
    void onCloseButtonClicked(ns::Object* sender);
    void cleanUp();

private:
    void relayout();

    ns::Ref<ns::TextField> label_;
    ns::Ref<KLButton> closeButton_;
    ns::Rect constraint_;
};
