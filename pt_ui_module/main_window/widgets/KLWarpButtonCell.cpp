#include "main_window/widgets/KLWarpButtonCell.h"

#include "ns/AttributedString.h"
#include "ns/GraphicsContext.h"

#include <cmath>

namespace {
constexpr double kMeasureInset = 4;
constexpr double kUnlimitedHeight = 1e7;

// The title with its paragraphs set to wrap at words (a button's title
// otherwise truncates to one line).
ns::Ref<ns::AttributedString> wrapping(const ns::AttributedString& title)
{
    auto copy = title.copy();
    const ns::Range all{0, copy->length()};
    auto style = copy->attributeAt(ns::ParagraphStyleAttributeName, 0).objectAs<ns::ParagraphStyle>();
    auto wrapped = style ? style->copy() : ns::ParagraphStyle::defaultStyle();
    wrapped->lineBreakMode = ns::LineBreakMode::WordWrapping;
    copy->addAttribute(ns::ParagraphStyleAttributeName, ns::Value(wrapped), all);
    return copy;
}

} // namespace

KLWarpButtonCell::KLWarpButtonCell(std::string title) : KLCheckButtonCell(std::move(title))
{
}

ns::Size KLWarpButtonCell::cellSize() const
{
    ns::Size size = KLCheckButtonCell::cellSize();
    if (newHeight_ > 0)
        size.height = newHeight_;
    return size;
}

ns::Rect KLWarpButtonCell::titleRectForBounds(ns::Rect bounds) const
{
    ns::Rect r = KLCheckButtonCell::titleRectForBounds(bounds);
    auto title = attributedTitle();
    if (!title || title->length() == 0)
        return r;
    // Line-fragment layout runs past the height it is offered, so the
    // measure is taken without a height limit.
    const ns::Rect measured = wrapping(*title)->boundingRect({r.size.width - kMeasureInset, kUnlimitedHeight},
                                                  ns::StringDrawingUsesLineFragmentOrigin);
    r.size.height = std::ceil(measured.size.height);
    r.size.width = std::ceil(measured.size.width);
    newHeight_ = std::ceil(measured.size.height);
    return r;
}

ns::Rect KLWarpButtonCell::drawTitle(ns::Ref<ns::AttributedString> title, ns::Rect frame, ns::View*)
{
    if (title)
        wrapping(*title)->drawWithRect(frame, ns::StringDrawingUsesLineFragmentOrigin);
    return frame;
}

void KLWarpButtonCell::drawInteriorWithFrame(ns::Rect frame, ns::View* view)
{
    if (!ns::GraphicsContext::current())
        return;
    drawImage(image(), imageRectForBounds(frame), view);
    auto title = attributedTitle();
    if (title && title->length() > 0)
        drawTitle(title, titleRectForBounds(frame), view);
}
