/*
 * Lays out and draws one toolbar item and turns presses on it into its action. showsIcon and
 * showsLabel decide which parts exist, iconRect and labelRect turn that into geometry, and
 * drawing, view placement and the toolbar strip's width measuring all build on those rects. The
 * mouse handlers share pressed_, which drawRect shows and mouseUp clears before it sends the
 * action. The item is held weakly, so it is looked up again on each use and may be null.
 */
#include "ns/ToolbarItemView.h"

#include "ns/Accessibility.h"
#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/Toolbar.h"
#include "ns/ToolbarItem.h"

#include <algorithm>

namespace ns {

namespace {

constexpr double kItemTopMargin = 4;
constexpr double kLabelGap = 2;

Toolbar* toolbarOf(const ToolbarItem* item)
{
    return item ? item->toolbar() : nullptr;
}

// Never returns Default: a missing item, a missing toolbar and the Default mode itself all count
// as IconAndLabel.
ToolbarDisplayMode modeOf(const ToolbarItem* item)
{
    Toolbar* bar = toolbarOf(item);
    const ToolbarDisplayMode mode = bar ? bar->displayMode() : ToolbarDisplayMode::Default;
    return mode == ToolbarDisplayMode::Default ? ToolbarDisplayMode::IconAndLabel : mode;
}

bool isSmall(const ToolbarItem* item)
{
    Toolbar* bar = toolbarOf(item);
    return bar && bar->sizeMode() == ToolbarSizeMode::Small;
}

// These sizes must match the ones naturalWidth in ToolbarView.cpp measures with, or the label
// could outgrow the width reserved for it.
Ref<Font> labelFont(const ToolbarItem* item)
{
    return Font::systemFont(isSmall(item) ? 10 : 11);
}

} // namespace

ToolbarItemView::ToolbarItemView(ToolbarItem* item) : item_(weakRef(item))
{
    setFlipped(true);
    if (item)
        setIdentifier(item->itemIdentifier());
}

// A view item keeps its icon area even in LabelOnly mode, since that is where its view goes.
bool ToolbarItemView::showsIcon() const
{
    ToolbarItem* it = item();
    return it && !it->isSpace() && !it->isFlexibleSpace() &&
           (modeOf(it) != ToolbarDisplayMode::LabelOnly || it->view());
}

bool ToolbarItemView::showsLabel() const
{
    ToolbarItem* it = item();
    return it && !it->isSpace() && !it->isFlexibleSpace() && modeOf(it) != ToolbarDisplayMode::IconOnly;
}

// In a regular item 48 wide the icon lies at x (48 - 32) / 2 = 8 and y 4. A view item in LabelOnly
// mode gets the full width instead, and max keeps its top at 0 when the strip is lower than the
// side.
Rect ToolbarItemView::iconRect() const
{
    if (!showsIcon())
        return {};
    ToolbarItem* it = item();
    const double side = isSmall(it) ? 24 : 32;
    const double width = bounds().size.width;
    if (modeOf(it) == ToolbarDisplayMode::LabelOnly) {
        // A view item keeps its view, centred in the strip.
        return Rect(0, std::max(0.0, (bounds().size.height - side) / 2), width, side);
    }
    return Rect((width - side) / 2, kItemTopMargin, side, side);
}

// Under an icon the label starts at y 4 + 32 + 2 = 38 in regular size and at 30 in small; with no
// icon it is centred vertically.
Rect ToolbarItemView::labelRect() const
{
    if (!showsLabel())
        return {};
    const double line = labelFont(item())->lineHeight();
    const Rect icon = iconRect();
    const double y = icon.size.height > 0 ? icon.origin.y + icon.size.height + kLabelGap
                                          : (bounds().size.height - line) / 2;
    return Rect(0, y, bounds().size.width, line);
}

// Takes only the top and height from iconRect; the width is the bounds less 8 on each side, the
// padding naturalWidth adds. A view 22 high in a regular icon area goes to y 4 + (32 - 22) / 2 =
// 9, and a taller one is cut to 32.
void ToolbarItemView::placeItemView()
{
    ToolbarItem* it = item();
    const Ref<View> own = it ? it->view() : nullptr;
    if (!own)
        return;
    // Layout calls this repeatedly, and after a reload the view may still sit in an earlier
    // ToolbarItemView.
    if (own->superview() != this)
        addSubview(own);
    const Rect area = iconRect();
    const double width = std::max(0.0, bounds().size.width - 16);
    const double height = std::min(own->frame().size.height > 0 ? own->frame().size.height : area.size.height,
                                   std::max(area.size.height, 1.0));
    own->setFrame(Rect(8, area.origin.y + (area.size.height - height) / 2, width, height));
}

void ToolbarItemView::drawRect(Rect)
{
    ToolbarItem* it = item();
    auto* context = GraphicsContext::current();
    if (!it || !context || it->isSpace() || it->isFlexibleSpace())
        return;
    const bool enabled = it->isEnabled();
    if (pressed_) {
        context->setFillColor(Color::fromHex(0x000000, 0.12));
        context->fillPath(*BezierPath::withRoundedRect(insetRect(bounds(), 2, 2), 5, 5));
    }
    if (!it->view()) {
        if (const Ref<Image>& image = it->image(); image && showsIcon())
            image->drawInRect(iconRect(), Rect(), CompositingOperation::SourceOver, enabled ? 1.0 : 0.4, true,
                              std::nullopt);
    }
    if (!showsLabel() || it->label().empty())
        return;
    auto style = ParagraphStyle::defaultStyle();
    style->alignment = TextAlignment::Center;
    style->lineBreakMode = LineBreakMode::TruncatingTail;
    Dict attributes;
    attributes[FontAttributeName] = Value(labelFont(it));
    attributes[ForegroundColorAttributeName] = Value(Color::system(enabled ? "labelColor" : "tertiaryLabelColor"));
    attributes[ParagraphStyleAttributeName] = Value(style);
    AttributedString::create(it->label(), attributes)->drawInRect(labelRect());
}

void ToolbarItemView::mouseDown(Event&)
{
    ToolbarItem* it = item();
    if (!it || !it->isEnabled() || it->isSpace() || it->isFlexibleSpace())
        return;
    pressed_ = true;
    setNeedsDisplay(true);
}

// Leaving the bounds clears pressed_ and coming back sets it again, so a release outside cancels
// the click.
void ToolbarItemView::mouseDragged(Event& event)
{
    if (!item())
        return;
    const bool inside = pointInRect(convertPointFromView(event.locationInWindow(), nullptr), bounds());
    if (inside == pressed_)
        return;
    pressed_ = inside && item()->isEnabled();
    setNeedsDisplay(true);
}

void ToolbarItemView::mouseUp(Event& event)
{
    const bool wasPressed = pressed_;
    pressed_ = false;
    setNeedsDisplay(true);
    // The action may reload the toolbar, which drops this view and perhaps the item, so both are
    // kept alive until it returns.
    auto protect = ns::protect(this);
    Ref<ToolbarItem> it = ns::protect(item());
    if (!wasPressed || !it || !pointInRect(convertPointFromView(event.locationInWindow(), nullptr), bounds()))
        return;
    it->sendAction();
}

bool ToolbarItemView::isAccessibilityElement() const
{
    ToolbarItem* it = item();
    return it && !it->isSpace() && !it->isFlexibleSpace() && !it->view();
}

std::string ToolbarItemView::accessibilityRole() const
{
    return isAccessibilityElement() ? AccessibilityRole::Button : View::accessibilityRole();
}

std::string ToolbarItemView::accessibilityLabel() const
{
    const std::string set = View::accessibilityLabel();
    if (!set.empty())
        return set;
    ToolbarItem* it = item();
    return it ? it->label() : std::string();
}

// The item's tool tip comes first and View's help is the fallback, the reverse of
// accessibilityLabel.
std::string ToolbarItemView::accessibilityHelp() const
{
    ToolbarItem* it = item();
    return it && !it->toolTip().empty() ? it->toolTip() : View::accessibilityHelp();
}

bool ToolbarItemView::isAccessibilityEnabled() const
{
    ToolbarItem* it = item();
    return it && it->isEnabled();
}

// Goes straight to sendAction, which refuses a disabled item, and holds both references for the
// same reason as mouseUp.
bool ToolbarItemView::accessibilityPerformPress()
{
    auto protect = ns::protect(this);
    Ref<ToolbarItem> it = ns::protect(item());
    return it && !it->isSpace() && !it->isFlexibleSpace() && it->sendAction();
}

std::string ToolbarItemView::dumpSummary() const
{
    ToolbarItem* it = item();
    if (!it)
        return {};
    if (it->isSpace() || it->isFlexibleSpace())
        return it->isSpace() ? "space" : "flexible-space";
    std::string summary = dumpQuoted(it->label());
    if (!it->isEnabled())
        summary += " disabled";
    return summary;
}

} // namespace ns
