#pragma once
// KLTextFieldCell: the framework's text field cell. With a border width
// set it draws its own rounded frame instead of the platform bezel: the
// background filled inside a rounded border (kl_path style 2), stroked in
// the active border colour while its field is being edited and in the
// border colour otherwise, and keeps its text clear of the frame by a
// horizontal padding. With no border width it draws as the platform cell.
// Owned by its control.

#include "KCommonUI/KLAccessibilityTextFieldCellDelegate.h"

#include "ns/Delegate.h"
#include "ns/TextFieldCell.h"

class KLTextFieldCell : public ns::TextFieldCell {
public:
    KLTextFieldCell();

    // Border --------------------------------------------------------------------------------------
    ns::Ref<ns::Color> borderColor() const { return borderColor_; }
    void setBorderColor(ns::Ref<ns::Color> color);
    // Used while the field is edited; the border colour when unset.
    ns::Ref<ns::Color> activeBorderColor() const { return activeBorderColor_; }
    void setActiveBorderColor(ns::Ref<ns::Color> color);
    // 0 (the default) draws the platform bezel; negative counts as 0.
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    // Room between the frame and the text, left and right.
    double horizontalPadding() const { return horizontalPadding_; }
    void setHorizontalPadding(double padding);
    // Extra room right of the text, for a control drawn over the field's
    // right end; negative counts as 0.
    double paddingW() const { return paddingW_; }
    void setPaddingW(double padding);
    bool hasCustomBorder() const { return borderWidth_ > 0; }

    // Accessibility -------------------------------------------------------------------------------
    // Weak.
    KLAccessibilityTextFieldCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLAccessibilityTextFieldCellDelegate* delegate) { delegate_.set(delegate); }
    // The delegate's answer when it gives one, else the cell's usual frame.
    ns::Rect accessibilityFrame() const override;

    // Cell ----------------------------------------------------------------------------------------
    void drawWithFrame(ns::Rect frame, ns::View* view) override;
    ns::Rect drawingRectForBounds(ns::Rect bounds) const override;

    // The framework's rounded field frame, drawn for any text cell: the
    // background inside a rounded border of that width, stroked in the
    // active colour while the field is edited and in the border colour
    // otherwise, then the cell's interior.
    static void drawRoundedFieldFrame(ns::TextFieldCell& cell, ns::Rect frame, ns::View* view,
                                      const ns::Ref<ns::Color>& border, const ns::Ref<ns::Color>& active,
                                      double width, double radius);

private:
    ns::Ref<ns::Color> borderColor_;
    ns::Ref<ns::Color> activeBorderColor_;
    double borderWidth_ = 0;
    double cornerRadius_ = 0;
    double horizontalPadding_ = 8;
    double paddingW_ = 0;
    ns::WeakDelegate<KLAccessibilityTextFieldCellDelegate> delegate_;
};
