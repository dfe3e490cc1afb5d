#pragma once
// ca::AnimationGroup: animations that run together on one layer, in the
// group's time. A child's begin time is an offset into the group; a child
// without a duration takes the group's. Children show nothing beyond the
// group's active time, and only the group's delegate is called.

#include "ca/Animation.h"

#include <vector>

namespace ca {

class AnimationGroup : public Animation {
public:
    static ns::Ref<AnimationGroup> group() { return ns::make<AnimationGroup>(); }

    // Copies the children too.
    ns::Ref<Animation> copy() const override;

    const std::vector<ns::Ref<Animation>>& animations() const { return animations_; }
    void setAnimations(std::vector<ns::Ref<Animation>> animations) { animations_ = std::move(animations); }

    void applyTo(Layer& presentation, double elapsed, double durationIfUnset = 0) const override;

private:
    std::vector<ns::Ref<Animation>> animations_;
};

} // namespace ca
