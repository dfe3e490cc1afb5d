#pragma once
// KLActivityIndicator: a spinner of small dots on a circle that shrink one
// after the other, in three sizes (0 large, 1 medium, 2 small). Starting
// shows the view and builds the dots once; stopping removes them and hides
// the view. Layer-backed; owned by its superview; main thread only.

#include "ns/View.h"

#include <cstddef>

namespace ca {
class Layer;
class ReplicatorLayer;
} // namespace ca
namespace ns {
class Color;
}

class KLActivityIndicator : public ns::View {
public:
    static constexpr const char* kScaleKeyPath = "transform.scale";

    struct Metrics {
        double side;        // intrinsic width and height
        double shapeSize;   // dot diameter
        double shapeOffset; // the dot's distance from the centre
        size_t shapeCount;  // dots
    };
    // The metrics of a size; unknown sizes count as large.
    static Metrics metricsFor(unsigned long effectiveSize);

    explicit KLActivityIndicator(ns::Rect frame = {});
    ~KLActivityIndicator() override;

    void startAnimation();
    void stopAnimation();

    unsigned long effectiveSize() const { return effectiveSize_; }
    // Also resizes running dots.
    void setEffectiveSize(unsigned long size);
    ns::Ref<ns::Color> foregroundColor() const { return foregroundColor_; }
    void setForegroundColor(ns::Ref<ns::Color> color);
    ns::Ref<ns::Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(ns::Ref<ns::Color> color);
    // The action of a size picker: tags 0, 1 and 2 pick that size.
    void onSizeChanged(ns::Object* sender);

    ns::Size intrinsicContentSize() const override;
    ca::Layer* animateShapeLayer() const { return dot_.get(); }
    // Made on first use, over the bounds, in the view's layer.
    ca::ReplicatorLayer* replicatorLayer();

private:
    void placeDot();

    unsigned long effectiveSize_ = 0;
    ns::Ref<ns::Color> foregroundColor_;
    ns::Ref<ns::Color> backgroundColor_;
    ns::Ref<ca::Layer> dot_;
    ns::Ref<ca::ReplicatorLayer> replicator_;
};
