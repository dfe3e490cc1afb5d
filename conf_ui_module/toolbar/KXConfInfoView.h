#pragma once
// KXConfInfoView: the black box of the meeting's info line, holding one
// white text field (tag 0) centred in it. Its controller sizes and places
// the box; the view only shows the text it is given. Owned by the main
// view it sits in; the controller calls cleanUp before letting it go.

#include "frame/layout/KXConfView.h"

#include <string>

namespace ns {
class Font;
class TextField;
}

class KXConfInfoView : public KXConfView {
public:
    explicit KXConfInfoView(ns::Rect frame = {}) : KXConfView(frame) {}
    std::string className() const override { return "KXConfInfoView"; }

    // Base initialiser, then the text field.
    void initWithController(KXViewController* controller);
    // Shows the text in the field and centres it; ignored for no text or
    // when the field is missing.
    void setTextString(const std::string& text);
    // Sizes the field to its text and centres it in the box.
    void relayout();

    void drawRect(ns::Rect dirtyRect) override;

    // The line's font: "Lucida Grande" 12, or the system font of that size
    // where it is not installed.
    static ns::Ref<ns::Font> infoFont();

private:
    void initSubview();
    ns::TextField* textField();
};
