/*
 * Draws a titled, bordered container or a separator line, and keeps one content view fitted to the
 * space that title, border and margins leave. titleBand measures the strip the title needs, and
 * titleRect, borderRect and contentRect each work out their area from the bounds with it. Setters
 * that change this geometry call tile, which puts the content view back into contentRect; those
 * for colours, corner radius and transparency only ask for a redraw. drawRect computes its rects
 * afresh from the same methods, so no cached geometry has to be kept in step.
 */
#include "ns/Box.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

// The title starts this far in from the border's left edge.
constexpr double kBoxTitleInset = 8;

} // namespace

// No content view is made here; it appears on the first call to contentView(), at the latest when
// a box that is not a separator enters a superview.
Box::Box(Rect frame) : View(frame), titleFont_(Font::systemFont(Font::smallSystemFontSize()))
{
    borderColor_ = Color::separatorColor();
    fillColor_ = Color::clear();
    setAccessibility("AXRole", Value("AXGroup"));
}

// Title ---------------------------------------------------------------------------------------------------

void Box::setTitle(std::string title)
{
    title_ = std::move(title);
    tile();
    setNeedsDisplay(true);
}

void Box::setTitlePosition(TitlePosition position)
{
    titlePosition_ = position;
    tile();
    setNeedsDisplay(true);
}

void Box::setTitleFont(Ref<Font> font)
{
    // titleBand and titleRect use the font without a null check, so null is replaced by the
    // default.
    titleFont_ = font ? std::move(font) : Font::systemFont(Font::smallSystemFontSize());
    tile();
    setNeedsDisplay(true);
}

bool Box::showsTitle() const
{
    return titlePosition_ != TitlePosition::NoTitle && boxType_ != BoxType::Separator && !title_.empty();
}

double Box::titleBand() const
{
    // Rounded up to whole points, so a line height of 13.2 takes 14. Zero means no title is shown,
    // and contentRect relies on that.
    return showsTitle() ? std::ceil(titleFont_->lineHeight()) : 0;
}

Rect Box::titleRect() const
{
    if (!showsTitle())
        return {};
    const Rect b = bounds();
    const double band = titleBand();
    // Rounds the text width up and adds 4 points of slack: 50.3 becomes 55.
    const double width = std::min(std::ceil(titleFont_->widthOfString(title_)) + 4, b.size.width);
    const double x = b.origin.x + kBoxTitleInset;
    // Not flipped: the top is the large y.
    double y = maxY(b) - band;
    // For bounds 100 high at origin 0, a band of 14 and a border of 1, y is 86 above or at the
    // top, 85 below the top, 1 above the bottom and 0 at or below the bottom.
    switch (titlePosition_) {
    case TitlePosition::AboveTop:
    case TitlePosition::AtTop:
        y = maxY(b) - band;
        break;
    case TitlePosition::BelowTop:
        y = maxY(b) - borderWidth_ - band;
        break;
    case TitlePosition::AboveBottom:
        y = b.origin.y + borderWidth_;
        break;
    case TitlePosition::AtBottom:
    case TitlePosition::BelowBottom:
    case TitlePosition::NoTitle:
        y = b.origin.y;
        break;
    }
    return Rect(x, y, width, band);
}

// Look ------------------------------------------------------------------------------------------------------

void Box::setBoxType(BoxType type)
{
    boxType_ = type;
    // Becoming a separator leaves the content view's frame as it was; changing back fits it again.
    tile();
    setNeedsDisplay(true);
}

void Box::setBorderType(BorderType type)
{
    borderType_ = type;
    tile();
    setNeedsDisplay(true);
}

void Box::setBorderColor(Ref<Color> color)
{
    // Null is allowed: a separator then uses the system separator colour, and a custom box draws
    // no border.
    borderColor_ = std::move(color);
    setNeedsDisplay(true);
}

void Box::setBorderWidth(double width)
{
    borderWidth_ = std::max(0.0, width);
    tile();
    setNeedsDisplay(true);
}

void Box::setCornerRadius(double radius)
{
    // The radius affects only the drawing of custom boxes, not contentRect, so tile is not needed.
    cornerRadius_ = std::max(0.0, radius);
    setNeedsDisplay(true);
}

void Box::setFillColor(Ref<Color> color)
{
    fillColor_ = std::move(color);
    setNeedsDisplay(true);
}

void Box::setTransparent(bool on)
{
    transparent_ = on;
    setNeedsDisplay(true);
}

Rect Box::borderRect() const
{
    Rect r = bounds();
    if (!showsTitle())
        return r;
    const double band = titleBand();
    // The At positions give up half the band, so the border line runs through the middle of the
    // title: a band of 14 lowers the top edge by 7. Titles outside the border take the whole band,
    // and titles inside it take nothing.
    switch (titlePosition_) {
    case TitlePosition::AboveTop:
        r.size.height -= band;
        break;
    case TitlePosition::AtTop:
        r.size.height -= band / 2;
        break;
    case TitlePosition::AtBottom:
        // With y growing upward, room at the bottom means raising the origin as well as cutting
        // the height.
        r.origin.y += band / 2;
        r.size.height -= band / 2;
        break;
    case TitlePosition::BelowBottom:
        r.origin.y += band;
        r.size.height -= band;
        break;
    case TitlePosition::BelowTop:
    case TitlePosition::AboveBottom:
    case TitlePosition::NoTitle:
        break;
    }
    // A box shorter than its title band would otherwise get a negative height.
    r.size.height = std::max(0.0, r.size.height);
    return r;
}

// Content -----------------------------------------------------------------------------------------------------

Rect Box::contentRect() const
{
    Rect r = bounds();
    const double band = titleBand();
    const bool titleAtTop = titlePosition_ == TitlePosition::AboveTop || titlePosition_ == TitlePosition::AtTop ||
                            titlePosition_ == TitlePosition::BelowTop;
    if (band > 0) {
        if (!titleAtTop)
            r.origin.y += band;
        // The content gives up the whole band wherever the title sits, even where borderRect gives
        // up half or none.
        r.size.height -= band;
    }
    const double border = borderType_ == BorderType::NoBorder ? 0 : borderWidth_;
    // With bounds of 100 by 100, a band of 14 at the top, a border of 1 and margins of 5, the
    // result is {{6, 6}, {88, 74}}.
    r = insetRect(r, border + margins_.width, border + margins_.height);
    r.size.width = std::max(0.0, r.size.width);
    r.size.height = std::max(0.0, r.size.height);
    return r;
}

View* Box::contentView()
{
    // Created on demand, so after setContentView(nullptr) the next call makes a fresh view.
    if (!content_) {
        auto view = make<View>(contentRect());
        view->setAutoresizingMask(AutoresizingMask::WidthSizable | AutoresizingMask::HeightSizable);
        setContentView(view);
    }
    return content_.get();
}

void Box::setContentView(Ref<View> view)
{
    // Setting the same view again must not take it out of the hierarchy and add it back.
    if (content_ == view)
        return;
    if (content_)
        content_->removeFromSuperview();
    content_ = std::move(view);
    if (content_) {
        // The frame is set before the view is added, so it joins the box already in place.
        content_->setFrame(contentRect());
        addSubview(content_);
    }
}

void Box::setContentViewMargins(Size margins)
{
    margins_ = margins;
    tile();
}

void Box::tile()
{
    // Reads content_ directly, not through contentView(), so laying out a box never creates a
    // content view.
    if (content_ && boxType_ != BoxType::Separator)
        content_->setFrame(contentRect());
}

void Box::setFrameFromContentFrame(Rect contentFrame)
{
    // The box's frame less its content rect is the same at any size.
    const Rect inner = contentRect();
    // Inverts contentRect by measuring the current gap on each side. If 100 by 100 bounds hold
    // content {{6, 6}, {88, 74}}, the gaps are 6, 6, 6 and 20 at the top, so a content frame {{50,
    // 50}, {200, 100}} gives the box {{44, 44}, {212, 126}}.
    const Rect outer = bounds();
    const double left = inner.origin.x - outer.origin.x;
    const double right = maxX(outer) - maxX(inner);
    const double bottom = inner.origin.y - outer.origin.y;
    const double top = maxY(outer) - maxY(inner);
    setFrame(Rect(contentFrame.origin.x - left, contentFrame.origin.y - bottom,
                  contentFrame.size.width + left + right, contentFrame.size.height + bottom + top));
}

void Box::sizeToFit()
{
    View* content = contentView();
    Rect used;
    bool any = false;
    for (const auto& sub : content->subviews()) {
        // The first frame seeds the union; starting from the zero rect could pull the origin into
        // the result.
        used = any ? unionRect(used, sub->frame()) : sub->frame();
        any = true;
    }
    // Without subviews the content size is zero, and the box shrinks to its title, border and
    // margins.
    const Rect inContent = any ? used : Rect();
    // contentFrame is expected in the superview's coordinates. Only the origin is converted; the
    // size is carried over unchanged.
    const Point origin = content->convertPointToView(inContent.origin, superview());
    setFrameFromContentFrame(Rect(origin, inContent.size));
}

void Box::setFrame(Rect frame)
{
    // The base class goes first because tile reads the new bounds through contentRect.
    View::setFrame(frame);
    tile();
}

void Box::layout()
{
    View::layout();
    tile();
}

void Box::resizeSubviewsWithOldSize(Size oldSize)
{
    // The content view follows the box exactly; other subviews autoresize.
    View::resizeSubviewsWithOldSize(oldSize);
    // Has to run last, to replace whatever frame autoresizing gave the content view.
    tile();
}

void Box::viewDidMoveToSuperview()
{
    View::viewDidMoveToSuperview();
    // The superview is null when the box has just been removed, and then nothing is created.
    if (superview() && boxType_ != BoxType::Separator)
        contentView();
}

// Drawing -------------------------------------------------------------------------------------------------------

void Box::drawRect(Rect)
{
    auto* context = GraphicsContext::current();
    // A transparent box skips its title and separator line too, not just fill and border.
    if (!context || transparent_)
        return;
    const Rect b = bounds();
    if (boxType_ == BoxType::Separator) {
        context->setFillColor(borderColor_ ? borderColor_ : Color::separatorColor());
        // The longer side sets the direction, and a square counts as horizontal. In bounds of 200
        // by 5 the line lies at floor(2.5) = 2, one point thick.
        if (b.size.width >= b.size.height)
            context->fillRect(Rect(b.origin.x, std::floor(midY(b)), b.size.width, 1));
        else
            context->fillRect(Rect(std::floor(midX(b)), b.origin.y, 1, b.size.height));
        return;
    }
    const Rect border = borderRect();
    if (boxType_ == BoxType::Custom) {
        // A stroke is centred on its path, so half the width is inset to keep it inside the border
        // rect: a width of 4 insets by 2.
        const double inset = borderType_ == BorderType::NoBorder ? 0 : borderWidth_ / 2;
        const Rect r = insetRect(border, inset, inset);
        auto path = cornerRadius_ > 0 ? BezierPath::withRoundedRect(r, cornerRadius_, cornerRadius_)
                                      : BezierPath::withRect(r);
        // Filled before stroking, so the inner half of the border stays visible over the fill.
        if (fillColor_) {
            context->setFillColor(fillColor_);
            context->fillPath(*path);
        }
        if (borderType_ != BorderType::NoBorder && borderWidth_ > 0 && borderColor_) {
            path->setLineWidth(borderWidth_);
            context->setStrokeColor(borderColor_);
            context->strokePath(*path);
        }
    } else {
        // Other boxes have a fixed look: radius 5 and a 1 point line, hence the inset of 0.5. The
        // custom colours, corner radius and border width are not used for drawing here.
        auto path = BezierPath::withRoundedRect(insetRect(border, 0.5, 0.5), 5, 5);
        context->setFillColor(Color::system("quaternaryLabelColor"));
        context->fillPath(*path);
        if (borderType_ != BorderType::NoBorder) {
            path->setLineWidth(1);
            context->setStrokeColor(Color::separatorColor());
            context->strokePath(*path);
        }
    }
    // Drawn last, so the text lies over the border line where the two cross.
    if (showsTitle()) {
        Dict attributes;
        attributes[FontAttributeName] = Value(titleFont_);
        attributes[ForegroundColorAttributeName] = Value(Color::labelColor());
        AttributedString(title_, attributes).drawWithRect(titleRect(), StringDrawingUsesLineFragmentOrigin);
    }
}

std::string Box::dumpSummary() const
{
    if (boxType_ == BoxType::Separator)
        return "separator";
    std::string summary;
    if (showsTitle())
        summary = "title=" + dumpQuoted(title_);
    // The leading space separates the word from a title; an untitled custom box gives just
    // "custom", and other untitled boxes give an empty string.
    if (boxType_ == BoxType::Custom)
        summary += summary.empty() ? "custom" : " custom";
    return summary;
}

} // namespace ns
