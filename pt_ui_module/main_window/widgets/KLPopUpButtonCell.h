#pragma once
// KLPopUpButtonCell: the cell of a pop-up button whose accessibility texts
// name the selected item (label) and an owner-set prefix (value), so that
// VoiceOver reads the choice and what it is for. (`accessibilityProfix`
// is spelled as callers know it.)

#include "ns/ButtonCell.h"

class KLPopUpButtonCell : public ns::ButtonCell {
public:
    KLPopUpButtonCell() = default;

    const std::string& accessibilityProfix() const { return profix_; }
    void setAccessibilityProfix(std::string prefix) { profix_ = std::move(prefix); }

    // The selected item's title of the pop-up button it belongs to.
    std::string accessibilityLabel() const override;
    // The prefix when set, else the cell's own value.
    ns::Value accessibilityValue() const override;

private:
    std::string profix_;
};
