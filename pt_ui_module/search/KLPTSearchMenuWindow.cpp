/*
 * Sets up the drop-down's window and paints its panel. The window itself is clear, so the only
 * background is the white rounded rectangle that the content view fills.
 */
#include "search/KLPTSearchMenuWindow.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"

KLPTSearchMenuWindow::KLPTSearchMenuWindow(ns::Rect contentRect, bool)
    : ns::Window(contentRect, ns::WindowStyleMask::Borderless)
{
    setHasShadow(true);
    setBackgroundColor(ns::Color::clear());
    setOpaque(false);
    setSharingType(ns::WindowSharingType::None);
    // Closing must not release the window: its owner still holds a reference.
    setReleasedWhenClosed(false);
}

ns::Dict KLPTSearchMenuWindow::shadowParameters()
{
    ns::Dict parameters;
    // Every setting is written under two keys, so WindowShadowRadiusActive and
    // WindowShadowRadiusInactive are both 12.
    for (const char* state : {"Active", "Inactive"}) {
        const std::string suffix = state;
        parameters["com.apple.WindowShadowDensity" + suffix] = ns::Value(0.2);
        parameters["com.apple.WindowShadowRadius" + suffix] = ns::Value(int64_t{12});
        parameters["com.apple.WindowShadowRimDensity" + suffix] = ns::Value(0.5);
        parameters["com.apple.WindowShadowRimStyleHard" + suffix] = ns::Value(int64_t{0});
        parameters["com.apple.WindowShadowVerticalOffset" + suffix] = ns::Value(int64_t{4});
    }
    return parameters;
}

KLPTRoundedCornersView::KLPTRoundedCornersView(ns::Rect frame) : ns::View(frame) {}

void KLPTRoundedCornersView::drawRect(ns::Rect)
{
    ns::Color::white()->setFill();
    ns::BezierPath::withRoundedRect(bounds(), cornerRadius, cornerRadius)->fill();
}
