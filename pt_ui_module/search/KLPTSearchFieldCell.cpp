/*
 * Paints a search field that has no frame of its own: drawWithFrame draws the icon and the hint,
 * then hands the unchanged frame to the inherited interior drawing. iconOrigin and shortcutsRect
 * hold the geometry of those two, and drawingRectForBounds keeps the text clear of the icon. The
 * hover flag is only stored by its setter, so a change shows at the next draw.
 */
#include "search/KLPTSearchFieldCell.h"

#include "KCommonUI/KXBundleHelper.h"

#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/View.h"

#include <cmath>

namespace {
constexpr double kCellTextInset = 24;
constexpr double kIconX = 6;
constexpr double kHintRightInset = 8;
} // namespace

KLPTSearchFieldCell::KLPTSearchFieldCell()
{
    shortcuts_ = ns::make<ns::AttributedString>("⌘F", attributes());
    searchIcon_ = ns::Image::named("NewUI_Search_search");
    setPlaceholderAttributedString(
        ns::make<ns::AttributedString>(KXBundleHelper::localizedString("Search"), attributes()));
    setBackgroundColor(ns::Color::clear());
    setDrawsBackground(false);
    setBezeled(false);
    setBordered(false);
    setSearchButtonCell(nullptr);
    resetCancelButtonCell();
}

ns::Dict KLPTSearchFieldCell::attributes()
{
    ns::Dict attrs;
    ns::Ref<ns::Font> font = ns::Font::withName("SFProText", 13);
    // The system font of the same size stands in when the named font is not found.
    attrs[ns::FontAttributeName] = ns::Value(font ? font : ns::Font::systemFont(13));
    attrs[ns::ForegroundColorAttributeName] = ns::Value(NSColorFromHex(0x747487));
    return attrs;
}

ns::Point KLPTSearchFieldCell::iconOrigin(ns::Rect frame) const
{
    const double h = searchIcon_ ? searchIcon_->size().height : 0;
    // Rounded up to whole points: a 16-point icon in a 29-point frame is offset by 7, from 6.5.
    return ns::Point(frame.origin.x + kIconX, frame.origin.y + std::ceil((frame.size.height - h) * 0.5));
}

ns::Rect KLPTSearchFieldCell::shortcutsRect(ns::Rect frame) const
{
    const ns::Size text = shortcuts_->size();
    const ns::Size size(static_cast<float>(text.width + 1), static_cast<float>(text.height));
    return ns::Rect(frame.origin.x + std::ceil(frame.size.width - size.width - kHintRightInset),
                    frame.origin.y + std::floor((frame.size.height - size.height) * 0.5), size.width, size.height);
}

void KLPTSearchFieldCell::drawWithFrame(ns::Rect frame, ns::View* view)
{
    if (searchIcon_)
        searchIcon_->drawInRect(ns::Rect(iconOrigin(frame), searchIcon_->size()), ns::Rect(),
                                ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::Default);
    if (isHover_)
        shortcuts_->drawInRect(shortcutsRect(frame));
    drawInteriorWithFrame(frame, view);
}

ns::Rect KLPTSearchFieldCell::drawingRectForBounds(ns::Rect bounds) const
{
    const ns::Rect r = ns::SearchFieldCell::drawingRectForBounds(bounds);
    ns::Ref<ns::Font> f = font() ? font() : ns::Font::systemFont(13);
    const double h = static_cast<float>(f->lineHeight());
    // The inset moves the left edge and also comes off the width, so the right edge stays put. The
    // height shrinks to one line, centred and rounded down: 16 in 29 gives an offset of 6.
    return ns::Rect(r.origin.x + kCellTextInset, r.origin.y + std::floor((r.size.height - h) * 0.5),
                    r.size.width - kCellTextInset, h);
}
