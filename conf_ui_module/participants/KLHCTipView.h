#pragma once
// KLHCTipView: the one-line status tip over the participants table, a grey
// pill with white centred text. Hidden until the panel shows a tip;
// cleanUp (also at destruction) lets its text field go.

#include "ns/View.h"

#include <optional>
#include <string>

namespace ns {
class TextField;
}

class KLHCTipView : public ns::View {
public:
    using ns::View::View;
    ~KLHCTipView() override;

    // Called right after make: the text field, centred in the view.
    void init();

    // nil (no text) shows the empty string.
    void setTipString(const std::optional<std::string>& text);
    ns::TextField* tipTextField() const { return tipTextField_.get(); }
    void cleanUp();

    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLHCTipView"; }

private:
    ns::Ref<ns::TextField> tipTextField_;
};
