#pragma once
// KLSecureTextFieldCell: the framework's password cell. Its owner may place
// the frame assistive technology reports for it through a weak delegate;
// the typed text never leaves the cell through accessibility. Owned by its
// control.

#include "ns/Delegate.h"
#include "ns/SecureTextFieldCell.h"

// The cell asks only a delegate that answers the question
// (answersCellAccessibilityFrame).
class KLAccessibilitySecureTextFieldCellDelegate {
public:
    virtual ~KLAccessibilitySecureTextFieldCellDelegate() = default;
    virtual bool answersCellAccessibilityFrame() const { return false; }
    // The frame to report, given the cell's own (screen coordinates).
    virtual ns::Rect cellAccessibilityAdjustedFrameInScreenCoordinate(ns::SecureTextFieldCell*, ns::Rect proposedFrame)
    {
        return proposedFrame;
    }
};

class KLSecureTextFieldCell : public ns::SecureTextFieldCell {
public:
    KLSecureTextFieldCell();

    // Weak.
    KLAccessibilitySecureTextFieldCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLAccessibilitySecureTextFieldCellDelegate* delegate) { delegate_.set(delegate); }
    // The delegate's answer when it gives one, else the cell's usual frame.
    ns::Rect accessibilityFrame() const override;

private:
    ns::WeakDelegate<KLAccessibilitySecureTextFieldCellDelegate> delegate_;
};
