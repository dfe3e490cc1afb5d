#include "main_window/widgets/NSButtonPositionCell.h"

#include "ns/AttributedString.h"
#include "ns/GraphicsContext.h"
#include "ns/View.h"

#include <cmath>

namespace {
constexpr double kCellExtraWidth = 5;
} // namespace

NSButtonPositionCell::NSButtonPositionCell(std::string title) : ns::ButtonCell(std::move(title))
{
}

void NSButtonPositionCell::setImageOrigin(ns::Point origin)
{
    imageOrigin_ = origin;
    if (ns::View* view = controlView())
        view->setNeedsDisplay(true);
}

void NSButtonPositionCell::setTitleOrigin(ns::Point origin)
{
    titleOrigin_ = origin;
    if (ns::View* view = controlView())
        view->setNeedsDisplay(true);
}

bool NSButtonPositionCell::horizontalImage() const
{
    using P = ns::CellImagePosition;
    const P position = imagePosition();
    return position == P::ImageLeft || position == P::ImageRight || position == P::ImageLeading ||
           position == P::ImageTrailing;
}

bool NSButtonPositionCell::verticalImage() const
{
    const ns::CellImagePosition position = imagePosition();
    return position == ns::CellImagePosition::ImageBelow || position == ns::CellImagePosition::ImageAbove;
}

ns::Size NSButtonPositionCell::cellSize() const
{
    ns::Size size = ns::ButtonCell::cellSize();
    size.width += titleOrigin_.x + kCellExtraWidth + 2 * panddingX_;
    return size;
}

ns::Rect NSButtonPositionCell::imageRectForBounds(ns::Rect bounds) const
{
    ns::Rect r = ns::ButtonCell::imageRectForBounds(bounds);
    if (horizontalImage())
        r.origin.x = imageOrigin_.x;
    else if (verticalImage())
        r.origin.y = imageOrigin_.y;
    return r;
}

ns::Rect NSButtonPositionCell::titleRectForBounds(ns::Rect bounds) const
{
    ns::Rect r = ns::ButtonCell::titleRectForBounds(bounds);
    if (horizontalImage()) {
        const double width = calculatorTitleSize().width;
        r.origin.x = titleOrigin_.x + panddingX_;
        if (r.origin.x + width > bounds.size.width - kRightMargin)
            r.origin.x = bounds.size.width - width - kRightMargin;
    } else if (verticalImage()) {
        r.origin.y = titleOrigin_.y;
    }
    return r;
}

ns::Size NSButtonPositionCell::calculatorTitleSize() const
{
    auto title = attributedTitle();
    if (!title || title->length() == 0)
        return {};
    const ns::Size s = title->size();
    return {std::ceil(s.width), std::ceil(s.height)};
}

void NSButtonPositionCell::drawInteriorWithFrame(ns::Rect frame, ns::View* view)
{
    if (!ns::GraphicsContext::current())
        return;
    if (auto shown = image())
        drawImage(shown, imageRectForBounds(frame), view);
    auto title = attributedTitle();
    if (title && title->length() > 0)
        drawTitle(title, titleRectForBounds(frame), view);
}
