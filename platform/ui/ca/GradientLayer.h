#pragma once
// ca::GradientLayer: a layer that fills its bounds with a linear gradient
// between colours at locations (evenly spaced unless given), from
// startPoint to endPoint in unit coordinates of the bounds ((0.5, 0) to
// (0.5, 1) by default: bottom to top). The end colours extend beyond the
// end points. Fewer than two colours draw nothing but a single colour's fill.

#include "ca/Layer.h"

#include <vector>

namespace ca {

class GradientLayer : public Layer {
public:
    static ns::Ref<GradientLayer> layer() { return ns::make<GradientLayer>(); }

    const std::vector<ns::Ref<ns::Color>>& colors() const { return gradient_.colors; }
    void setColors(std::vector<ns::Ref<ns::Color>> colors);
    // Empty: evenly spaced. Ignored when the count differs from the colours'.
    const std::vector<double>& locations() const { return gradient_.locations; }
    void setLocations(std::vector<double> locations);
    ns::Point startPoint() const { return gradient_.startPoint; }
    void setStartPoint(ns::Point point);
    ns::Point endPoint() const { return gradient_.endPoint; }
    void setEndPoint(ns::Point point);

    // Adds "startPoint" and "endPoint".
    ns::Value valueForKeyPath(std::string_view keyPath) const override;
    void setValueForKeyPath(const ns::Value& value, std::string_view keyPath) override;

protected:
    ns::Ref<Layer> makePresentationCopy() const override;
    void renderOwnContent(ns::GraphicsContext& context) override;

private:
    struct GradientState {
        std::vector<ns::Ref<ns::Color>> colors;
        std::vector<double> locations;
        ns::Point startPoint{0.5, 0};
        ns::Point endPoint{0.5, 1};
    };
    GradientState gradient_;
};

} // namespace ca
