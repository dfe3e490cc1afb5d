#pragma once
// ca::BasicAnimation: a property animation between two values. As on the
// platform, the values it moves between depend on which of from, to and by
// are set: from and to; from and from + by; to − by and to; from and the
// layer's current value; the current value and to; the current value and
// current + by; with none set, it shows the current value.
//
// Values interpolate as numbers, points, sizes, rects (componentwise) and
// colours (componentwise in RGB); other values switch halfway.

#include "ca/Animation.h"

namespace ca {

class BasicAnimation : public PropertyAnimation {
public:
    static ns::Ref<BasicAnimation> withKeyPath(std::string keyPath);

    ns::Ref<Animation> copy() const override;

    const ns::Value& fromValue() const { return from_; }
    void setFromValue(ns::Value value) { from_ = std::move(value); }
    const ns::Value& toValue() const { return to_; }
    void setToValue(ns::Value value) { to_ = std::move(value); }
    const ns::Value& byValue() const { return by_; }
    void setByValue(ns::Value value) { by_ = std::move(value); }

    // The value shown at a paced fraction, given the layer's current value.
    ns::Value valueAt(double progress, const ns::Value& current) const;

    void applyTo(Layer& presentation, double elapsed, double durationIfUnset = 0) const override;

private:
    ns::Value from_;
    ns::Value to_;
    ns::Value by_;
};

} // namespace ca
