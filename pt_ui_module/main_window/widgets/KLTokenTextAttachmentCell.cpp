/*
 * Measures, draws and handles clicks for a token that stands as one character in a text view. The
 * shortened title fixes the cell's width, and drawing and hit testing both place the remove mark
 * from the right edge of the frame they are given. The colours depend on whether the control
 * view's window is key and, only then, on the highlighted flag.
 */
#include "main_window/widgets/KLTokenTextAttachmentCell.h"

#include "KCommonUI/KLUtil.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/String.h"
#include "ns/TextStorage.h"
#include "ns/TextView.h"
#include "ns/Window.h"

#include <cmath>

namespace {
constexpr double kKLTokenCellFontSize = 13;
constexpr double kKLTokenCellHeight = 25;
constexpr double kKLTokenCellCross = 5;
constexpr double kKLTokenCellRemoveSide = 10;

ns::Ref<ns::Font> klTokenCellFont()
{
    return ns::Font::systemFont(kKLTokenCellFontSize);
}
} // namespace

void KLTokenTextAttachmentCell::setControlView(ns::View* view)
{
    // Held weakly, so the cell does not keep its view alive; null clears the link.
    controlView_ = view ? ns::weakRef(view) : ns::Weak<ns::View>();
}

std::string KLTokenTextAttachmentCell::titleString() const
{
    // The limit counts UTF-16 units, not bytes: 29 units stay whole, while 30 become the first 28
    // and three dots.
    const std::u16string units = ns::str::toUtf16(name_);
    if (units.size() <= kMaxTitleLength)
        return name_;
    // Starts at 28 units; if the 28th is the first half of a surrogate pair, 27 are kept.
    size_t keep = kMaxTitleLength - 1;
    // Never cut a character in half.
    if (keep > 0 && units[keep - 1] >= 0xD800 && units[keep - 1] <= 0xDBFF)
        --keep;
    return ns::str::fromUtf16(std::u16string_view(units).substr(0, keep)) + "...";
}

ns::Size KLTokenTextAttachmentCell::cellSize() const
{
    // A title 60.2 wide gives 96.2, rounded up to 97. The title starts 11 from the left and so
    // ends about 25 before the right edge, clear of the cross, which starts 20 before it. The
    // result is kept, so the name should be set before the first call.
    if (!cachedSize_)
        cachedSize_ = ns::Size(std::ceil(klTokenCellFont()->widthOfString(titleString()) + 11 + 21 + 4),
                               kKLTokenCellHeight);
    return *cachedSize_;
}

void KLTokenTextAttachmentCell::drawWithFrame(const ns::Rect& frame) const
{
    ns::GraphicsContext* context = ns::GraphicsContext::current();
    if (!context)
        return;
    ns::View* view = controlView();
    ns::Window* window = view ? view->window() : nullptr;
    // A cell without a view, or whose view has no window, takes the grey look of an inactive
    // window.
    const bool key = window && window->isKeyWindow();
    ns::Ref<ns::Color> fill;
    ns::Ref<ns::Color> title;
    ns::Ref<ns::Color> cross;
    if (!key) {
        fill = ns::Color::calibratedWhite(0.9);
        title = NSColorFromHex(0x39394D);
        cross = title;
    } else if (highlighted_) {
        fill = NSColorFromHex(0x3787EB);
        title = ns::Color::white();
        cross = title;
    } else {
        fill = NSColorFromHex(0xF3F5F9);
        title = NSColorFromHex(0x39394D);
        cross = NSColorFromHex(0x747487);
    }
    const double x = ns::minX(frame);
    const double y = ns::minY(frame);
    const double w = frame.size.width;
    const double h = frame.size.height;

    fill->setFill();
    // Inset by 4 on the left and right, which leaves a gap between neighbouring tokens.
    ns::BezierPath::withRoundedRect(ns::Rect(x + 4, y, w - 8, h - 1), 6, 6)->fill();

    const std::string text = titleString();
    if (!text.empty()) {
        ns::Dict attributes;
        attributes[ns::FontAttributeName] = ns::Value(klTokenCellFont());
        attributes[ns::ForegroundColorAttributeName] = ns::Value(title);
        auto shown = ns::AttributedString::create(text, attributes);
        const double textHeight = shown->size().height;
        shown->drawAtPoint(ns::Point(x + 11, y + std::ceil((h - textHeight) / 2) - 1));
    }

    // In a 100 x 25 frame at the origin the cross spans 80 to 85 across and 10 to 15 down.
    const double x0 = x + w - 20;
    const double y0 = y + std::ceil((h - kKLTokenCellCross) / 2);
    auto path = ns::BezierPath::create();
    path->moveTo(ns::Point(x0, y0));
    path->lineTo(ns::Point(x0 + kKLTokenCellCross, y0 + kKLTokenCellCross));
    path->moveTo(ns::Point(x0, y0 + kKLTokenCellCross));
    path->lineTo(ns::Point(x0 + kKLTokenCellCross, y0));
    path->setLineWidth(1.25);
    path->setLineJoinStyle(ns::LineJoin::Round);
    path->setLineCapStyle(ns::LineCap::Round);
    cross->setStroke();
    path->stroke();
}

// For a 100 x 25 frame at the origin this is 77 to 87 across and 8 to 18 down, which surrounds the
// drawn cross with 2 or 3 to spare on each side. Change its offsets together with those in
// drawWithFrame().
ns::Rect KLTokenTextAttachmentCell::removeAreaForFrame(const ns::Rect& cellFrame)
{
    return ns::Rect(ns::minX(cellFrame) + cellFrame.size.width - 23,
                    ns::minY(cellFrame) + std::ceil((cellFrame.size.height - kKLTokenCellRemoveSide) / 2),
                    kKLTokenCellRemoveSide, kKLTokenCellRemoveSide);
}

bool KLTokenTextAttachmentCell::trackMouse(ns::Event& event, const ns::Rect& cellFrame, ns::View* controlView,
                                           size_t charIndex)
{
    auto* textView = dynamic_cast<ns::TextView*>(controlView);
    if (!textView)
        return true;
    // The handler or the edit may release the cell or the view, and both are still used
    // afterwards.
    auto protect = ns::protect(this);
    auto keepView = ns::protect(textView);
    // The event is in window coordinates while the cell frame is in the view's, so the point is
    // converted before the test.
    const ns::Point point = textView->convertPointFromView(event.locationInWindow(), nullptr);
    const ns::Range token{charIndex, 1};
    // Without a handler the mark is inert, and a click on it selects the token like a click
    // anywhere else.
    if (remove_ && ns::pointInRect(point, removeAreaForFrame(cellFrame))) {
        // The owner hears of the removal only once the text view let it
        // happen: a refused change keeps the token, and its item with it.
        if (!textView->shouldChangeTextInRange(token, "  "))
            return true;
        // A copy, since the handler may replace or clear remove_ while it runs. It must leave the
        // text before the token alone, because the range taken above is used again below.
        RemoveHandler handler = remove_;
        handler(this);
        ns::TextStorage& storage = textView->textStorage();
        storage.beginEditing();
        storage.replaceCharacters(token, std::string_view());
        storage.endEditing();
        // Completes the change announced by shouldChangeTextInRange(), so that the text view
        // reports the edit.
        textView->didChangeText();
        return true;
    }
    textView->setSelectedRange(token);
    return true;
}
