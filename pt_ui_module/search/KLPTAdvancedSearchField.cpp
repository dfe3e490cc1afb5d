/*
 * Draws a search field whose icon is painted by the cell itself rather than by a subview. The
 * field's constructor installs the cell, and the cell splits the work: drawingRectForBounds shifts
 * the text to the right, while drawWithFrame lets the base draw and then paints the icon over the
 * result.
 */
#include "search/KLPTAdvancedSearchField.h"

#include "search/KLPTSearchFieldCell.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Image.h"

#include <cmath>

namespace {
constexpr double kAdvancedTextInset = 8;
} // namespace

KLPTAdvancedSearchFieldCell::KLPTAdvancedSearchFieldCell()
{
    searchIcon_ = ns::Image::named("NewUI_Search_search");
    setPlaceholderAttributedString(ns::make<ns::AttributedString>(KXBundleHelper::localizedString("Search"),
                                                                  KLPTSearchFieldCell::attributes()));
    setBackgroundColor(ns::Color::clear());
    setFocusRingType(ns::FocusRingType::None);
}

void KLPTAdvancedSearchFieldCell::drawWithFrame(ns::Rect frame, ns::View* view)
{
    KLTextFieldCell::drawWithFrame(frame, view);
    if (!searchIcon_)
        return;
    const ns::Size size = searchIcon_->size();
    // Rounding up keeps the centring offset whole: a 27 point frame and a 16 point icon give 5.5,
    // used as 6.
    searchIcon_->drawInRect(
        ns::Rect(frame.origin.x, frame.origin.y + std::ceil((frame.size.height - size.height) * 0.5), size.width,
                 size.height),
        ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::Default);
}

ns::Rect KLPTAdvancedSearchFieldCell::drawingRectForBounds(ns::Rect bounds) const
{
    ns::Rect r = KLTextFieldCell::drawingRectForBounds(bounds);
    r.origin.x += kAdvancedTextInset;
    // The width shrinks by the inset so that the right edge stays put: x 0, width 200 becomes x 8,
    // width 192.
    r.size.width -= kAdvancedTextInset;
    return r;
}

KLPTAdvancedSearchField::KLPTAdvancedSearchField(ns::Rect frame) : KLTextField(frame)
{
    setCell(ns::make<KLPTAdvancedSearchFieldCell>());
    setEditable(true);
    setSelectable(true);
    setAccessibilityLabel(KXBundleHelper::localizedString("Search"));
}
