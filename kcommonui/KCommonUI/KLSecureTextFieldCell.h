#pragma once
// KLSecureTextFieldCell: the framework's password cell. With a border width
// set it draws the framework's rounded field frame (as KLTextFieldCell
// does) and keeps its text clear of the frame by a horizontal padding, plus
// room on the right for a control placed inside the field (paddingX). Its
// owner may place the frame assistive technology reports for it through a
// weak delegate; the typed text never leaves the cell through
// accessibility. Owned by its control.

#include "KCommonUI/KLAccessibilitySecureTextFieldCellDelegate.h"

#include "ns/Delegate.h"
#include "ns/SecureTextFieldCell.h"

class KLSecureTextFieldCell : public ns::SecureTextFieldCell {
public:
    KLSecureTextFieldCell();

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
    // Extra room right of the text (negative counts as 0).
    double paddingX() const { return paddingX_; }
    void setPaddingX(double padding);
    bool hasCustomBorder() const { return borderWidth_ > 0; }

    // Accessibility -------------------------------------------------------------------------------
    // Weak.
    KLAccessibilitySecureTextFieldCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLAccessibilitySecureTextFieldCellDelegate* delegate) { delegate_.set(delegate); }
    // The delegate's answer when it gives one, else the cell's usual frame.
    ns::Rect accessibilityFrame() const override;

    // Cell ----------------------------------------------------------------------------------------
    void drawWithFrame(ns::Rect frame, ns::View* view) override;
    ns::Rect drawingRectForBounds(ns::Rect bounds) const override;

private:
    ns::Ref<ns::Color> borderColor_;
    ns::Ref<ns::Color> activeBorderColor_;
    double borderWidth_ = 0;
    double cornerRadius_ = 0;
    double horizontalPadding_ = 8;
    double paddingX_ = 0;
    ns::WeakDelegate<KLAccessibilitySecureTextFieldCellDelegate> delegate_;
};
