/*
 * Feeds progress values to a layer that is made on first need and takes the place of any other
 * kind of layer in the view. The progress and tint calls go through progressLayer, so even reading
 * the progress makes the layer. The tint and the factory are kept in the view so that a layer made
 * later can take them.
 */
#include "main_window/widgets/KLProgressView.h"

#include "main_window/widgets/KLProgressCircularRingShapeLayer.h"

#include "KCommonUI/KLUtil.h"

#include "ns/Color.h"

namespace {
constexpr uint32_t kDefaultTint = 0x0E71EB;
} // namespace

KLProgressView::KLProgressView(ns::Rect frame) : ns::View(frame)
{
    layerClass_ = [] { return KLProgressCircularRingShapeLayer::layer(); };
    tint_ = NSColorFromHex(kDefaultTint);
}

KLProgressShapeLayer* KLProgressView::progressLayer()
{
    if (auto* current = dynamic_cast<KLProgressShapeLayer*>(layer()))
        return current;
    if (!layerClass_)
        return nullptr;
    ns::Ref<KLProgressShapeLayer> made = layerClass_();
    if (!made)
        return nullptr;
    made->setBackgroundColor(ns::Color::clear());
    made->setTintColor(tint_);
    setWantsLayer(true);
    setLayer(made);
    made->setFrame(bounds());
    return made.get();
}

void KLProgressView::setProgressLayerClass(LayerFactory factory)
{
    // A layer already made stays, so the kind has to be set before the first use of progressLayer.
    if (factory)
        layerClass_ = std::move(factory);
}

void KLProgressView::setTintColor(ns::Ref<ns::Color> color)
{
    tint_ = color;
    if (KLProgressShapeLayer* shown = progressLayer())
        shown->setTintColor(std::move(color));
}

float KLProgressView::progress()
{
    KLProgressShapeLayer* shown = progressLayer();
    return shown ? shown->progress() : 0;
}

void KLProgressView::setProgress(float progress)
{
    setProgress(progress, false);
}

void KLProgressView::setProgress(float progress, bool animated)
{
    KLProgressShapeLayer* shown = progressLayer();
    if (!shown)
        return;
    // The flag goes first because the layer reads it when its progress changes.
    shown->setIsNeedAnimate(animated);
    shown->setProgress(progress);
    if (!animated)
        shown->showProgress(progress);
}

void KLProgressView::setDoubleValue(double percent)
{
    doubleValue_ = percent;
    // 25 gives 0.25 and animates; 0 resets at once.
    const float progress = static_cast<float>(percent / 100);
    setProgress(progress, progress != 0);
}
