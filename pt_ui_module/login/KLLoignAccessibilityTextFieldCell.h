#pragma once
// KLLoignAccessibilityTextFieldCell: the cell of the sign-in window's texts
// (the title, the error line, the "or" label). Its weak delegate may place
// the frame assistive technology reports for it; without one, or with one
// that does not answer, the cell reports its usual frame. Owned by its
// control; main thread only.

#include "KCommonUI/KLAccessibilityTextFieldCellDelegate.h"

#include "ns/Delegate.h"
#include "ns/TextFieldCell.h"

class KLLoignAccessibilityTextFieldCell : public ns::TextFieldCell {
public:
    using ns::TextFieldCell::TextFieldCell;

    KLAccessibilityTextFieldCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLAccessibilityTextFieldCellDelegate* delegate) { delegate_.set(delegate); }

    ns::Rect accessibilityFrame() const override;

private:
    ns::WeakDelegate<KLAccessibilityTextFieldCellDelegate> delegate_;
};
