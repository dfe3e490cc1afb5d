/*
 * Works out where a window's title bar, content area and three buttons lie within its frame, and
 * paints the bar into the current graphics context. barRect answers an empty rect when isShown
 * says there is no bar, and buttonRect and draw take that as their signal to stop. Both also read
 * one table of buttons, so the circles drawn are the rects buttonRect reports. The window is read
 * afresh on every call.
 */
#include "ns/WindowTitleBar.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Gradient.h"
#include "ns/GraphicsContext.h"
#include "ns/Toolbar.h"
#include "ns/ToolbarView.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace ns {

namespace {

// The circles start at x = 8, 28 and 48, so the zoom button ends at 60. The title margin below
// adds 8 more and comes to 68.
constexpr double kTitleBarButtonDiameter = 12;
constexpr double kTitleBarButtonFirstX = 8;
constexpr double kTitleBarButtonSpacing = 20;
constexpr double kTitleBarFontSize = 13;
// Right of the zoom button, and as much kept free at the right, so that a
// centred title never reaches the buttons.
constexpr double kTitleBarTitleMargin = kTitleBarButtonFirstX + 2 * kTitleBarButtonSpacing + kTitleBarButtonDiameter + 8;

struct TitleBarButtonStyle {
    WindowButton kind;
    uint64_t styleBit;
    uint32_t fill;
    uint32_t edge;
};

// The row order is the order on screen: buttonRect multiplies a row's index by the spacing, so
// moving a row moves its button.
constexpr TitleBarButtonStyle kTitleBarButtons[] = {
    {WindowButton::Close, WindowStyleMask::Closable, 0xFF5F57, 0xE2463F},
    {WindowButton::Miniaturize, WindowStyleMask::Miniaturizable, 0xFEBC2E, 0xE1A116},
    {WindowButton::Zoom, WindowStyleMask::Resizable, 0x28C840, 0x14AE2A},
};

} // namespace

bool WindowTitleBar::isShown(const Window& window)
{
    return (window.styleMask() & WindowStyleMask::Titled) && !window.isFullScreen();
}

Rect WindowTitleBar::barRect(const Window& window)
{
    if (!isShown(window))
        return {};
    const Size size = window.frame().size;
    // The toolbar's share: what the window's content gives up beyond the title line.
    const double toolbar = Window::contentRectForFrameRect(window.frame(), window.styleMask()).size.height -
                           window.contentRectForFrameRect(window.frame()).size.height;
    const double bar = kTitleBarHeight + toolbar;
    // A frame shorter than the bar caps its height, which keeps the rect's origin from going below
    // the frame's bottom edge.
    const double height = std::min(bar, size.height);
    return Rect(0, size.height - height, size.width, height);
}

Rect WindowTitleBar::contentRect(const Window& window)
{
    // This rect is derived from the frame's place on the screen. Just its size is kept, with the
    // origin set to zero, to get frame coordinates.
    const Rect content = window.contentRectForFrameRect(window.frame());
    return Rect(0, 0, content.size.width, content.size.height);
}

Rect WindowTitleBar::buttonRect(const Window& window, WindowButton kind)
{
    const Rect bar = barRect(window);
    if (bar.size.width <= 0)
        return {};
    for (size_t i = 0; i < std::size(kTitleBarButtons); ++i) {
        if (kTitleBarButtons[i].kind != kind)
            continue;
        // Measured down from the bar's top edge, not its middle, so a toolbar that makes the bar
        // taller leaves the circles centred on the title line.
        return Rect(kTitleBarButtonFirstX + double(i) * kTitleBarButtonSpacing,
                    maxY(bar) - kTitleBarHeight + (kTitleBarHeight - kTitleBarButtonDiameter) / 2, kTitleBarButtonDiameter,
                    kTitleBarButtonDiameter);
    }
    return {};
}

void WindowTitleBar::draw(const Window& window)
{
    auto* context = GraphicsContext::current();
    const Rect bar = barRect(window);
    if (!context || bar.size.width <= 0 || bar.size.height <= 0)
        return;
    const bool active = window.isKeyWindow() || window.isMainWindow();
    // With a full-size content view the content shows through the bar.
    if (!(window.styleMask() & WindowStyleMask::FullSizeContentView)) {
        if (active)
            Gradient::create(Color::fromHex(0xE8E6E8), Color::fromHex(0xD3D1D3))->drawInRect(bar, -90);
        else
            Gradient::create(Color::fromHex(0xF6F6F6), Color::fromHex(0xF6F6F6))->drawInRect(bar, -90);
        const Toolbar* toolbar = window.toolbar();
        // A toolbar may turn the separator off, but that counts only while it takes up height: a
        // bar no taller than the title line gets the separator regardless.
        if (!toolbar || toolbar->showsBaselineSeparator() || bar.size.height <= kTitleBarHeight) {
            context->setFillColor(Color::fromHex(active ? 0xB1AFB1 : 0xD1D1D1));
            context->fillRect(Rect(bar.origin.x, bar.origin.y, bar.size.width, 1));
        }
    }
    // The toolbar's items, placed in the window's (and so the frame's) coordinates.
    if (Toolbar* toolbar = window.toolbar(); toolbar && bar.size.height > kTitleBarHeight) {
        ToolbarView* view = toolbar->view();
        // Layout comes before display so that the items are placed before they are drawn.
        view->layout();
        view->display(context);
    }

    for (const auto& button : kTitleBarButtons) {
        const Rect circle = buttonRect(window, button.kind);
        const bool lit = active && (window.styleMask() & button.styleBit);
        context->setFillColor(Color::fromHex(lit ? button.fill : 0xDCDCDC));
        context->fillPath(*BezierPath::withOvalInRect(circle));
        // Half of the 0.5 line falls on each side of its path, so an inset of 0.25 puts the
        // stroke's outer edge exactly on the circle's rim.
        auto edge = BezierPath::withOvalInRect(insetRect(circle, 0.25, 0.25));
        edge->setLineWidth(0.5);
        context->setStrokeColor(Color::fromHex(lit ? button.edge : 0xC4C4C4));
        context->strokePath(*edge);
    }

    if (window.title().empty())
        return;
    auto style = ParagraphStyle::defaultStyle();
    style->alignment = TextAlignment::Center;
    style->lineBreakMode = LineBreakMode::TruncatingTail;
    auto font = Font::systemFont(kTitleBarFontSize);
    Dict attributes;
    attributes[FontAttributeName] = Value(font);
    attributes[ForegroundColorAttributeName] =
        Value(Color::system(active ? "windowFrameTextColor" : "tertiaryLabelColor"));
    attributes[ParagraphStyleAttributeName] = Value(style);
    auto title = AttributedString::create(window.title(), attributes);
    // A bar 300 wide leaves 300 - 2 * 68 = 164 for the title. Bars narrower than 136 would give a
    // negative room, hence the clamp to zero.
    const double room = std::max(0.0, bar.size.width - 2 * kTitleBarTitleMargin);
    // Rounded up so that a fraction of a point lost in the width does not truncate a title that
    // fits.
    const double width = std::min(std::ceil(title->size().width), room);
    const double y = maxY(bar) - kTitleBarHeight + (kTitleBarHeight - font->lineHeight()) / 2;
    title->drawInRect(Rect((bar.size.width - width) / 2, y, width, font->lineHeight()));
}

} // namespace ns
