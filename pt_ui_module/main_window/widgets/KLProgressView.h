#pragma once
// KLProgressView: a layer-backed view showing determinate progress through
// its progress layer (a KLProgressCircularRingShapeLayer unless another
// KLProgressShapeLayer kind is set), tinted #0E71EB. Percent values
// (setDoubleValue) animate, except a jump to 0. Owned by its superview;
// main thread only.

#include "ns/View.h"

#include <functional>

namespace ns {
class Color;
}
class KLProgressShapeLayer;

class KLProgressView : public ns::View {
public:
    using LayerFactory = std::function<ns::Ref<KLProgressShapeLayer>()>;

    explicit KLProgressView(ns::Rect frame = {});

    // The view's progress layer, made (with a clear background) on first
    // use; null without a layer kind.
    KLProgressShapeLayer* progressLayer();
    // The kind of layer to make; an empty factory is ignored.
    void setProgressLayerClass(LayerFactory factory);

    void setTintColor(ns::Ref<ns::Color> color);
    float progress();
    void setProgress(float progress);
    // Without animation the layer also draws the value at once.
    void setProgress(float progress, bool animated);
    double doubleValue() const { return doubleValue_; }
    // Percent 0...100; animated unless it makes the progress 0.
    void setDoubleValue(double percent);

private:
    LayerFactory layerClass_;
    ns::Ref<ns::Color> tint_;
    double doubleValue_ = 0;
};
