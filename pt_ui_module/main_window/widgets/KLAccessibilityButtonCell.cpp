/*
 * Each query goes to the delegate first and falls back to the base button cell once the weak
 * delegate is gone or was never set.
 */
#include "main_window/widgets/KLAccessibilityButtonCell.h"

ns::Rect KLAccessibilityButtonCell::accessibilityFrame() const
{
    const ns::Rect proposed = ns::ButtonCell::accessibilityFrame();
    if (auto delegate = ns::protect(delegate_))
        return delegate->cellAccessibilityAdjustedFrameInScreenCoordinate(const_cast<KLAccessibilityButtonCell*>(this),
                                                                          proposed);
    return proposed;
}

bool KLAccessibilityButtonCell::accessibilityIsIgnored() const
{
    if (auto delegate = ns::protect(delegate_))
        return delegate->cellAccessibilityIsIgnored(const_cast<KLAccessibilityButtonCell*>(this));
    // Names the base class on purpose: this class's own isAccessibilityElement calls back here, so
    // an unqualified call would never end.
    return !ns::ButtonCell::isAccessibilityElement();
}

bool KLAccessibilityButtonCell::isAccessibilityElement() const
{
    return !accessibilityIsIgnored();
}
