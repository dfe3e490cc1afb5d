/*
 * Maps the group's paced progress to seconds and hands each child its own elapsed time, so the
 * group's timing function and repeats shape all the children together.
 */
#include "ca/AnimationGroup.h"

namespace ca {

ns::Ref<Animation> AnimationGroup::copy() const
{
    auto copy = ns::make<AnimationGroup>();
    copyAnimationStateTo(*copy);
    for (const auto& child : animations_)
        if (child)
            copy->animations_.push_back(child->copy());
    return copy;
}

void AnimationGroup::applyTo(Layer& presentation, double elapsed, double durationIfUnset) const
{
    auto progress = progressAt(elapsed, durationIfUnset);
    if (!progress)
        return;
    double d = duration() > 0 ? duration() : durationIfUnset;
    // Halfway through 4 seconds this is 2, so a child beginning at 1.5 gets 0.5.
    double groupTime = *progress * d;
    for (const auto& child : animations_)
        child->applyTo(presentation, groupTime - child->beginTime(), d);
}

} // namespace ca
