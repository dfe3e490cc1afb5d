/*
 * Carries out animator calls by applying the final value to the object and logging the step as an
 * animated change. Most setters follow one path: return when there is no target, read the old
 * value, call the object's own setter, read the value back, and pass both to AnimationContext.
 * Since duration and timing come from the innermost group at the time of the call, a group's
 * duration must be set before its animator calls.
 */
#include "ns/Animator.h"

#include "ns/AnimationContext.h"
#include "ns/LayoutConstraint.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace ns {

// ViewAnimator -------------------------------------------------------------------------------

void ViewAnimator::setFrame(Rect frame)
{
    if (!view_)
        return;
    Rect from = view_->frame();
    view_->setFrame(frame);
    // The end value is read back rather than taken from the argument, so the log shows what the
    // view really holds if its setter adjusted or ignored the request.
    AnimationContext::recordAnimatedChange(view_, "frame", from, view_->frame());
}

void ViewAnimator::setFrameOrigin(Point origin)
{
    if (!view_)
        return;
    Point from = view_->frame().origin;
    view_->setFrameOrigin(origin);
    AnimationContext::recordAnimatedChange(view_, "frameOrigin", from, view_->frame().origin);
}

void ViewAnimator::setFrameSize(Size size)
{
    if (!view_)
        return;
    Size from = view_->frame().size;
    view_->setFrameSize(size);
    AnimationContext::recordAnimatedChange(view_, "frameSize", from, view_->frame().size);
}

void ViewAnimator::setBounds(Rect bounds)
{
    if (!view_)
        return;
    Rect from = view_->bounds();
    view_->setBounds(bounds);
    AnimationContext::recordAnimatedChange(view_, "bounds", from, view_->bounds());
}

void ViewAnimator::setAlphaValue(double alpha)
{
    if (!view_)
        return;
    double from = view_->alphaValue();
    view_->setAlphaValue(alpha);
    AnimationContext::recordAnimatedChange(view_, "alphaValue", from, view_->alphaValue());
}

void ViewAnimator::setHidden(bool hidden)
{
    if (!view_)
        return;
    bool from = view_->isHidden();
    view_->setHidden(hidden);
    AnimationContext::recordAnimatedChange(view_, "hidden", from, view_->isHidden());
}

void ViewAnimator::removeFromSuperview()
{
    // Nothing is recorded, so an open group does not wait for a removal.
    if (view_)
        view_->removeFromSuperview();
}

// WindowAnimator ---------------------------------------------------------------------------

void WindowAnimator::setFrame(Rect frame, bool display)
{
    if (!window_)
        return;
    Rect from = window_->frame();
    window_->setFrame(frame, display);
    AnimationContext::recordAnimatedChange(window_, "frame", from, window_->frame());
}

void WindowAnimator::setAlphaValue(double alpha)
{
    if (!window_)
        return;
    double from = window_->alphaValue();
    window_->setAlphaValue(alpha);
    AnimationContext::recordAnimatedChange(window_, "alphaValue", from, window_->alphaValue());
}

// LayoutConstraintAnimator -----------------------------------------------------------------

void LayoutConstraintAnimator::setConstant(double constant)
{
    if (!constraint_)
        return;
    // With a constant of 10, asking for 20 and still reading 10 records nothing. Asking for 10
    // again is recorded as a change from 10 to 10, so the group still waits its duration.
    const double from = constraint_->constant();
    constraint_->setConstant(constant);
    // A refused constant changed nothing, so nothing was animated.
    if (constraint_->constant() == from && from != constant)
        return;
    AnimationContext::recordAnimatedChange(constraint_, "constant", from, constraint_->constant());
}

} // namespace ns
