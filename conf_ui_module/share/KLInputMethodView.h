#pragma once
// KLInputMethodView: the content of the input window: one text field that
// shows the text an input method composes, green on grey, neither editable
// nor selectable. Owned by its KLInputMethodWindow; main thread only.

#include "ns/View.h"

#include <string>

namespace ns {
class TextField;
}

class KLInputMethodView : public ns::View {
public:
    // The least width of the composition, and its height.
    static constexpr double kMinimumWidth = 50;
    static constexpr double kHeight = 20;

    using ns::View::View;
    // Called right after make: the text field.
    void init();
    std::string className() const override { return "KLInputMethodView"; }

    // The view's frame and the field's become (0, 0, size).
    void setFrame(ns::Point origin, ns::Size size);
    using ns::View::setFrame;
    void setMarkedText(const std::string& text);
    // Wide enough for the text (at least kMinimumWidth), kHeight high.
    ns::Size getMarkedTextSize() const;
    ns::TextField* markedText() const { return markedText_.get(); }

private:
    ns::Ref<ns::TextField> markedText_;
};
