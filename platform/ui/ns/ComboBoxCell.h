#pragma once
// ns::ComboBoxCell: the text field cell of a combo box, with the button that
// pops the list up at its right end. The text keeps clear of the button.
//
// Geometry (the one place it lives): the button is the right 18 points of
// the field, its whole height; list rows are itemHeight points high.

#include "ns/TextFieldCell.h"

namespace ns {

class ComboBoxCell : public TextFieldCell {
public:
    static constexpr double kButtonWidth = 18;

    ComboBoxCell();

    Rect buttonRectForBounds(Rect bounds) const;
    bool isButtonBordered() const { return buttonBordered_; }
    void setButtonBordered(bool on);
    // The button drawn pressed while the list is open.
    bool isButtonPressed() const { return buttonPressed_; }
    void setButtonPressed(bool on);

    Rect titleRectForBounds(Rect bounds) const override;
    Size cellSize() const override;
    void drawWithFrame(Rect frame, View* view) override;
    std::string accessibilityRole() const override { return "AXComboBox"; }
    std::string accessibilityRoleDescription() const override { return "combo box"; }

private:
    bool buttonBordered_ = true;
    bool buttonPressed_ = false;
};

} // namespace ns
