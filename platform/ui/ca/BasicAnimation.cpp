/*
 * Picks two end values from whichever of from, to and by are set, blends them at the paced
 * fraction and writes the result to the presentation layer. The current value is read from that
 * layer, so it includes what animations applied earlier have written.
 */
#include "ca/BasicAnimation.h"

#include "ca/Layer.h"
#include "ca/ValueInterpolation.h"

namespace ca {

ns::Ref<BasicAnimation> BasicAnimation::withKeyPath(std::string keyPath)
{
    auto animation = ns::make<BasicAnimation>();
    animation->setKeyPath(std::move(keyPath));
    return animation;
}

ns::Ref<Animation> BasicAnimation::copy() const
{
    auto copy = ns::make<BasicAnimation>();
    copyPropertyStateTo(*copy);
    copy->from_ = from_;
    copy->to_ = to_;
    copy->by_ = by_;
    return copy;
}

// Pairs are tested before single values, and from with to comes first, so by is ignored when all
// three are set. By 4 and to 10 run from 6 to 10, giving 7 at a quarter.
ns::Value BasicAnimation::valueAt(double progress, const ns::Value& current) const
{
    bool hasFrom = !from_.isNil(), hasTo = !to_.isNil(), hasBy = !by_.isNil();
    ns::Value start = current, end = current;
    if (hasFrom && hasTo) {
        start = from_;
        end = to_;
    } else if (hasFrom && hasBy) {
        start = from_;
        end = addValues(from_, by_);
    } else if (hasBy && hasTo) {
        start = subtractValues(to_, by_);
        end = to_;
    } else if (hasFrom) {
        start = from_;
    } else if (hasTo) {
        end = to_;
    } else if (hasBy) {
        end = addValues(current, by_);
    }
    return interpolateValues(start, end, progress);
}

void BasicAnimation::applyTo(Layer& presentation, double elapsed, double durationIfUnset) const
{
    auto progress = progressAt(elapsed, durationIfUnset);
    if (!progress)
        return;
    writeValue(presentation, valueAt(*progress, presentation.valueForKeyPath(keyPath())));
}

} // namespace ca
