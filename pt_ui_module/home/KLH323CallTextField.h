#pragma once
// The room-system call card's address field and its cell.
// - KLH323CallTextFieldCell: draws the text one line high, centred
//   vertically inside the field's horizontal padding, and keeps the
//   field's paddingX free at the right end for the drop-down button.
// - KLH323CallTextField: the field, always made with that cell. While a
//   backward deletion runs (isAutoFill), a text change looks for an exact
//   room name only instead of completing one, so deleting the completed
//   tail does not put it back.
// Owned by the card's view; main thread only.

#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLTextFieldCell.h"

class KLH323CallTextFieldCell : public KLTextFieldCell {
public:
    // Before this kit version a line with nothing to measure is as high as
    // its letters; from the next one on, as the font's bounding rectangle.
    static constexpr double kLetterHeightKitVersion = 1343;

    // Inset by the field's paddingH left and right; as high as the text (or
    // the placeholder, or an empty line of the font) and centred in the
    // bounds; short of the field's paddingX at the right.
    ns::Rect drawingRectForBounds(ns::Rect bounds) const override;

    // A null font leaves the cell without one (an empty line is then 0 high).
    void setFont(ns::Ref<ns::Font> font) override;
    bool hasFont() const { return !fontCleared_; }

private:
    bool fontCleared_ = false;
};

class KLH323CallTextField : public KLTextField {
public:
    explicit KLH323CallTextField(ns::Rect frame = {});

    KLH323CallTextFieldCell* h323Cell() const;
    bool isAutoFill() const { return isAutoFill_; }
    void setIsAutoFill(bool autoFill) { isAutoFill_ = autoFill; }

    std::string className() const override { return "KLH323CallTextField"; }

private:
    bool isAutoFill_ = false;
};
