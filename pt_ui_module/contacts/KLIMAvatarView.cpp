#include "contacts/KLIMAvatarView.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Image.h"

#include <algorithm>
#include <cmath>

void KLIMAvatarView::setFillColor(ns::Ref<ns::Color> color)
{
    fillColor_ = std::move(color);
    setNeedsDisplay(true);
}

void KLIMAvatarView::drawRect(ns::Rect dirtyRect)
{
    // The request icon sits on the row's fill, centred at two thirds of the
    // avatar; the other kinds draw as the contact rows draw them.
    if (avatarType != 1 || !fillColor_) {
        KLUserAvatarView::drawRect(dirtyRect);
        return;
    }
    const ns::Rect b = bounds();
    fillColor_->setFill();
    ns::BezierPath::withRoundedRect(b, cornerRadius, cornerRadius)->fill();
    if (!picture)
        return;
    const double side = std::round(std::min(b.size.width, b.size.height) * 2 / 3);
    picture->drawInRect(ns::Rect{{b.origin.x + std::round((b.size.width - side) / 2),
                                  b.origin.y + std::round((b.size.height - side) / 2)},
                                 {side, side}});
}
