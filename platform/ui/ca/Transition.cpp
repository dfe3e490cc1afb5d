/*
 * Copies a transition: the inherited animation state first, then the four fields the base class
 * cannot know about.
 */
#include "ca/Transition.h"

namespace ca {

ns::Ref<Animation> Transition::copy() const
{
    auto copy = ns::make<Transition>();
    copyAnimationStateTo(*copy);
    copy->type_ = type_;
    copy->subtype_ = subtype_;
    copy->startProgress_ = startProgress_;
    copy->endProgress_ = endProgress_;
    return copy;
}

} // namespace ca
