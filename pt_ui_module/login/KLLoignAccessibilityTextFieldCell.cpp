#include "login/KLLoignAccessibilityTextFieldCell.h"

ns::Rect KLLoignAccessibilityTextFieldCell::accessibilityFrame() const
{
    const KLAccessibilityTextFieldCellDelegate* asked = delegate_.get();
    if (!asked || !asked->answersCellAccessibilityFrame())
        return ns::TextFieldCell::accessibilityFrame();
    // A delegate gone since it was asked answers nothing: a zero frame.
    auto delegate = delegate_.lock();
    if (!delegate)
        return {};
    return delegate->cellAccessibilityAdjustedFrameInScreenCoordinate(
        const_cast<KLLoignAccessibilityTextFieldCell*>(this), ns::TextFieldCell::accessibilityFrame());
}
