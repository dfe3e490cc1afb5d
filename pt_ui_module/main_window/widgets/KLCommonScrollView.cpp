/*
 * Styles the scroll view's frame through layer properties instead of drawing it.
 */
#include "main_window/widgets/KLCommonScrollView.h"

#include "KCommonUI/KLExtensions.h"

#include "ca/Layer.h"
#include "ns/Color.h"
#include "ns/Screen.h"
#include "ns/Window.h"

KLCommonScrollView::KLCommonScrollView(ns::Rect frame) : ns::ScrollView(frame) {}

void KLCommonScrollView::updateLayer()
{
    ca::Layer* layer = this->layer();
    // Without a layer there is nothing to style.
    if (!layer)
        return;
    layer->setBorderColor(kl_color::kl_CGColor(ns::Color::fromHex(0x0E71EB)));
    layer->setBackgroundColor(ns::Color::white());
    layer->setCornerRadius(10);
    layer->setBorderWidth(1);
    // Outside a window or screen the layer keeps its previous scale; the next update inside one
    // sets it.
    if (ns::Window* w = window())
        if (auto screen = w->screen())
            layer->setContentsScale(screen->backingScaleFactor());
}
