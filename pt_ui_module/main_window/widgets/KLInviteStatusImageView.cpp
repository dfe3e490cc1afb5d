/*
 * Cuts the picture to a circle by giving the backing layer a white background and an oval shape
 * mask, both set during construction.
 */
#include "main_window/widgets/KLInviteStatusImageView.h"

#include "ca/Layer.h"
#include "ca/ShapeLayer.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"

KLInviteStatusImageView::KLInviteStatusImageView(ns::Rect frame) : ns::ImageView(frame)
{
    setupMaskLayer();
}

void KLInviteStatusImageView::setupMaskLayer()
{
    setWantsLayer(true);
    ca::Layer* backing = layer();
    if (!backing)
        return;
    backing->setBackgroundColor(ns::Color::white());
    const ns::Rect inset = ns::insetRect(backing->bounds(), 0.5, 0.5);
    const double radius = inset.size.width / 2;
    // Bounds of 24 by 24 inset to 23 by 23, so the radius is 11.5 and the circle starts at (0.5,
    // 0.5).
    const ns::Rect circle(ns::midX(inset) - radius, ns::midY(inset) - radius, 2 * radius, 2 * radius);
    auto mask = ns::make<ca::ShapeLayer>();
    mask->setFrame(backing->bounds());
    auto path = ns::BezierPath::withOvalInRect(circle);
    mask->setPath(path.get());
    backing->setMask(mask);
}
