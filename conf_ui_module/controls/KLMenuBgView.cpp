/*
 * Paints the menu panel's backdrop with one fill over the whole bounds, whatever the dirty
 * rectangle, at 95% opacity so that what lies behind shows faintly.
 */
#include "controls/KLMenuBgView.h"

#include "KCommonUI/KLUtil.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"

namespace conf_menu_bg_detail {
constexpr double kCornerRadius = 4;
} // namespace conf_menu_bg_detail

KLMenuBgView::KLMenuBgView(ns::Rect frame) : ns::View(frame)
{
}

void KLMenuBgView::drawRect(ns::Rect /*dirtyRect*/)
{
    namespace d = conf_menu_bg_detail;
    NSColorRGBA(38, 40, 42, 0.95)->setFill();
    ns::BezierPath::withRoundedRect(bounds(), d::kCornerRadius, d::kCornerRadius)->fill();
}
