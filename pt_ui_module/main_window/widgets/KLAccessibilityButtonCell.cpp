#include "main_window/widgets/KLAccessibilityButtonCell.h"

#include "ns/View.h"

ns::Rect KLAccessibilityButtonCell::accessibilityFrame() const
{
    ns::View* view = controlView();
    const ns::Rect proposed = view ? view->accessibilityFrame() : ns::Rect{};
    if (auto delegate = ns::protect(delegate_))
        return delegate->cellAccessibilityAdjustedFrameInScreenCoordinate(const_cast<KLAccessibilityButtonCell*>(this),
                                                                          proposed);
    return proposed;
}

bool KLAccessibilityButtonCell::accessibilityIsIgnored() const
{
    if (auto delegate = ns::protect(delegate_))
        return delegate->cellAccessibilityIsIgnored(const_cast<KLAccessibilityButtonCell*>(this));
    return !ns::ButtonCell::isAccessibilityElement();
}

bool KLAccessibilityButtonCell::isAccessibilityElement() const
{
    return !accessibilityIsIgnored();
}
