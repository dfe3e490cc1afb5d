/*
 * Draws the search icon over the normally drawn cell and moves the text area right to make room
 * for it. Both steps use the same left margin, so they must change together.
 */
#include "main_window/widgets/KLCSearchTextFieldCell.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/GraphicsContext.h"
#include "ns/Image.h"

#include <cmath>

const char* const KLCSearchTextFieldIconName = "NewUI_searchfield_icon";

namespace {
constexpr double kKLCSearchIconLeft = 16;
} // namespace

KLCSearchTextFieldCell::KLCSearchTextFieldCell() : searchIcon_(kl_string::resourceImage(KLCSearchTextFieldIconName))
{
}

void KLCSearchTextFieldCell::drawWithFrame(ns::Rect frame, ns::View* view)
{
    KLTextFieldCell::drawWithFrame(frame, view);
    if (!searchIcon_ || !ns::GraphicsContext::current())
        return;
    const ns::Size icon = searchIcon_->size();
    // Centred vertically and rounded up to a whole point: height 32 and an icon 15 high give y 9.
    const ns::Rect dest(kKLCSearchIconLeft, std::ceil((frame.size.height - icon.height) / 2), icon.width, icon.height);
    searchIcon_->drawInRect(dest, ns::Rect{}, ns::CompositingOperation::SourceOver, 1.0, true, std::nullopt);
}

ns::Rect KLCSearchTextFieldCell::drawingRectForBounds(ns::Rect bounds) const
{
    ns::Rect rect = KLTextFieldCell::drawingRectForBounds(bounds);
    // An icon 14 wide shifts the text by 30 and narrows it by as much, so the right edge stays
    // put. Without an image the margin of 16 remains.
    const double shift = (searchIcon_ ? searchIcon_->size().width : 0) + kKLCSearchIconLeft;
    rect.origin.x += shift;
    rect.size.width -= shift;
    return rect;
}
