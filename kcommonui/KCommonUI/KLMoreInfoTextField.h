#pragma once
// KLMoreInfoTextField: an editable text field with a small drop-down button
// at its right end, for fields whose text can also be picked from a list
// the owner shows. A click on the button posts KLMoreButtonDidClick with
// the field as the object; the owner decides what the list is. The text
// keeps clear of the button. Owned by its superview; main thread only.

#include "KCommonUI/KLTextField.h"

namespace ns {
class Button;
}

// Posted when the drop-down button of a KLMoreInfoTextField is clicked
// (object: the field).
inline constexpr const char* kKLMoreButtonDidClick = "KLMoreButtonDidClick";

class KLMoreInfoTextField : public KLTextField {
public:
    static constexpr double kButtonSide = 16;
    static constexpr double kButtonRight = 8;

    explicit KLMoreInfoTextField(ns::Rect frame = {});

    ns::Button* moreButton() const { return moreButton_.get(); }
    // What a click on the button does: posts KLMoreButtonDidClick.
    void onMoreButtonClicked();

    void setFrame(ns::Rect frame) override;
    void viewDidMoveToSuperview() override;
    std::string className() const override { return "KLMoreInfoTextField"; }

private:
    void placeButton();

    ns::Ref<ns::Button> moreButton_;
};
