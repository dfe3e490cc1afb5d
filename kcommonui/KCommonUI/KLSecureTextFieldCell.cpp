/*
 * Draws a password cell with either the platform's look or a rounded border, as hasCustomBorder
 * decides for both the frame and the text area. Setters store a value and refresh the control,
 * with sizes held at zero or above. The accessibility frame can be adjusted by a delegate.
 */
#include "KCommonUI/KLSecureTextFieldCell.h"

#include "KCommonUI/KLTextFieldCell.h"

#include "ns/Color.h"

#include <algorithm>

KLSecureTextFieldCell::KLSecureTextFieldCell()
{
    // The platform password field's look.
    setEditable(true);
    setBezeled(true);
    setDrawsBackground(true);
    setScrollable(true);
}

void KLSecureTextFieldCell::setBorderColor(ns::Ref<ns::Color> color)
{
    borderColor_ = std::move(color);
    updateControlView();
}

void KLSecureTextFieldCell::setActiveBorderColor(ns::Ref<ns::Color> color)
{
    activeBorderColor_ = std::move(color);
    updateControlView();
}

void KLSecureTextFieldCell::setBorderWidth(double width)
{
    // A negative width becomes 0, so the inset in drawingRectForBounds cannot grow the text area.
    borderWidth_ = std::max(0.0, width);
    updateControlView();
}

void KLSecureTextFieldCell::setCornerRadius(double radius)
{
    cornerRadius_ = std::max(0.0, radius);
    updateControlView();
}

void KLSecureTextFieldCell::setPaddingX(double padding)
{
    paddingX_ = std::max(0.0, padding);
    updateControlView();
}

ns::Rect KLSecureTextFieldCell::accessibilityFrame() const
{
    const ns::Rect proposed = ns::SecureTextFieldCell::accessibilityFrame();
    // The delegate is held weakly; once it is gone, or if it does not answer for frames, the
    // platform's frame stands.
    auto delegate = delegate_.lock();
    if (!delegate || !delegate->answersCellAccessibilityFrame())
        return proposed;
    return delegate->cellAccessibilityAdjustedFrameInScreenCoordinate(const_cast<KLSecureTextFieldCell*>(this),
                                                                      proposed);
}

void KLSecureTextFieldCell::drawWithFrame(ns::Rect frame, ns::View* view)
{
    if (!hasCustomBorder()) {
        ns::SecureTextFieldCell::drawWithFrame(frame, view);
        return;
    }
    // Uses KLTextFieldCell's drawing, so plain and password fields share one border.
    KLTextFieldCell::drawRoundedFieldFrame(*this, frame, view, borderColor_, activeBorderColor_, borderWidth_,
                                           cornerRadius_);
}

ns::Rect KLSecureTextFieldCell::drawingRectForBounds(ns::Rect bounds) const
{
    // With a custom border, bounds 200 by 30, border 1, horizontalPadding_ 4 and paddingX_ 20 give
    // x 5, width 200 - 10 - 20 = 170 and height 28.
    ns::Rect rect = hasCustomBorder() ? ns::insetRect(bounds, borderWidth_ + horizontalPadding_, borderWidth_)
                                      : ns::SecureTextFieldCell::drawingRectForBounds(bounds);
    // Taking paddingX_ from the width alone leaves the room on the right; the floor of 0 covers
    // fields narrower than their padding.
    rect.size.width = std::max(0.0, rect.size.width - paddingX_);
    return rect;
}
