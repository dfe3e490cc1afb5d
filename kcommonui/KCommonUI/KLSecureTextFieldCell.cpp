#include "KCommonUI/KLSecureTextFieldCell.h"

KLSecureTextFieldCell::KLSecureTextFieldCell()
{
    // The platform password field's look.
    setEditable(true);
    setBezeled(true);
    setDrawsBackground(true);
    setScrollable(true);
}

ns::Rect KLSecureTextFieldCell::accessibilityFrame() const
{
    const ns::Rect proposed = ns::SecureTextFieldCell::accessibilityFrame();
    auto delegate = delegate_.lock();
    if (!delegate || !delegate->answersCellAccessibilityFrame())
        return proposed;
    return delegate->cellAccessibilityAdjustedFrameInScreenCoordinate(const_cast<KLSecureTextFieldCell*>(this),
                                                                      proposed);
}
