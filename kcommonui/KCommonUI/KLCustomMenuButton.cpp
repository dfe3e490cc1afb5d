/*
 * Paints a menu row by hand: a thin line for a separator, otherwise the hover fill, the check mark
 * and the title, in that order, so that the title lies on top. The margins and icon type set on
 * the row decide where the title starts. A click runs the button's own handling before it closes
 * the menu.
 */
#include "KCommonUI/KLCustomMenuButton.h"

#include "KCommonUI/KLCustomMenu.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Cell.h"
#include "ns/GraphicsContext.h"

KLCustomMenuButton::KLCustomMenuButton(ns::Rect frame) : KLButton(frame)
{
    setBordered(false);
}

// With margins of 8 and 4 around a check icon the title starts at 8 + 12 + 4 = 24, without an icon
// at 8. The icon's room is kept while the check is off, so titles do not shift when the state
// changes.
double KLCustomMenuButton::titleX() const
{
    double x = iconLeftMargin_;
    if (iconType_ != kIconTypeNone)
        x += kIconSide + iconRightMargin_;
    return x;
}

void KLCustomMenuButton::setMenu(KLCustomMenu* menu)
{
    // Held weakly because the menu owns its rows; a strong pointer would keep both alive.
    menu_ = ns::weakRef(menu);
}

void KLCustomMenuButton::drawRect(ns::Rect)
{
    if (!ns::GraphicsContext::current())
        return;
    const ns::Rect box = bounds();
    if (separator_) {
        // A separator without a background colour draws nothing, but its row keeps its height.
        if (ns::Ref<ns::Color> back = backgroundColor()) {
            back->setFill();
            ns::BezierPath::fillRect(ns::Rect(box.origin.x, box.origin.y + box.size.height / 2, box.size.width, 1));
        }
        return;
    }
    if (hovered() && isEnabled() && selectedColour_) {
        selectedColour_->setFill();
        ns::BezierPath::fillRect(box);
    }
    if (iconType_ == kIconTypeCheck && state() == ns::ControlStateValue::On) {
        auto mark = ns::BezierPath::create();
        const double x = box.origin.x + iconLeftMargin_;
        const double mid = box.origin.y + box.size.height / 2;
        mark->moveTo(ns::Point(x + 1, mid));
        mark->lineTo(ns::Point(x + kIconSide * 0.4, mid + kIconSide * 0.35));
        mark->lineTo(ns::Point(x + kIconSide, mid - kIconSide * 0.4));
        mark->setLineWidth(1.5);
        (iconColour_ ? iconColour_ : ns::Color::black())->setStroke();
        mark->stroke();
    }
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(font() ? font() : ns::Font::systemFont(12));
    ns::Ref<ns::Color> titleColour = isEnabled() ? getDisplayTitleColor() : ns::Color::gray();
    if (titleColour)
        attributes[ns::ForegroundColorAttributeName] = ns::Value(titleColour);
    ns::AttributedString text(title(), attributes);
    const double lineHeight = text.size().height;
    text.drawInRect(ns::Rect(box.origin.x + titleX(), box.origin.y + (box.size.height - lineHeight) / 2,
                             box.size.width - titleX() - titleRightMargin_, lineHeight));
}

void KLCustomMenuButton::didClick()
{
    if (separator_)
        return;
    auto protect = ns::protect(this);
    // Locked before the action runs, since the action may empty or release the menu; both row and
    // menu then last until closeMenu returns.
    ns::Ref<KLCustomMenu> menu = menu_.lock();
    KLButton::didClick();
    if (menu)
        menu->closeMenu();
}
