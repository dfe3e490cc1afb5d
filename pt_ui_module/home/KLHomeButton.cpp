/*
 * Animates a button's layer in answer to the mouse and derives its pressed picture from the normal
 * one. The four mouse handlers call highlightAnimation(), which compares the request with
 * highlight_ and so ignores repeats. Entering also prepares the shadow's colour, radius and offset
 * and turns off clipping before the lift, since the animation itself changes just the shadow's
 * opacity and the position.
 */
#include "home/KLHomeButton.h"

#include "KCommonUI/KLUtil.h"

#include "ca/AnimationGroup.h"
#include "ca/BasicAnimation.h"
#include "ca/Layer.h"
#include "ca/MediaTimingFunction.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Image.h"

KLHomeButton::KLHomeButton(ns::Rect frame) : KXTrackingButton(frame)
{
}

KLHomeButton::~KLHomeButton()
{
    if (ca::Layer* layer = this->layer())
        layer->removeAllAnimations();
}

void KLHomeButton::setImage(ns::Ref<ns::Image> image)
{
    // The tinted copy is made first because the move below leaves image empty.
    ns::Ref<ns::Image> pressed = image ? image->tinted(NSColorFromHexWithAlpha(0x000000, 0.1)) : nullptr;
    KXTrackingButton::setImage(std::move(image));
    if (pressed)
        setAlternateImage(std::move(pressed));
}

std::string KLHomeButton::accessibilityLabel() const
{
    if (accessibilityLabelBlock_)
        return accessibilityLabelBlock_();
    return KXTrackingButton::accessibilityLabel();
}

void KLHomeButton::mouseEntered(ns::Event& event)
{
    KXTrackingButton::mouseEntered(event);
    ca::Layer* layer = this->layer();
    if (!layer)
        return;
    // The shadow reaches past the button: nothing above may clip it.
    if (ns::View* super = superview()) {
        super->setWantsLayer(true);
        if (ca::Layer* superLayer = super->layer())
            superLayer->setMasksToBounds(false);
    }
    layer->setMasksToBounds(false);
    layer->setShadowColor(ns::Color::rgb(0.7, 0.7, 0.7));
    layer->setShadowRadius(6);
    layer->setShadowOffset(ns::Size(0, 6));
    highlightAnimation(true);
}

void KLHomeButton::mouseExited(ns::Event& event)
{
    KXTrackingButton::mouseExited(event);
    highlightAnimation(false);
}

void KLHomeButton::mouseDown(ns::Event& event)
{
    highlightAnimation(false);
    KXTrackingButton::mouseDown(event);
}

void KLHomeButton::mouseUp(ns::Event& event)
{
    // Keeps the button alive through the base call, whose handling may release it, since its
    // geometry is read afterwards.
    auto protect = ns::protect(this);
    KXTrackingButton::mouseUp(event);
    const ns::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    if (ns::pointInRect(point, bounds()))
        highlightAnimation(true);
}

void KLHomeButton::highlightAnimation(bool on)
{
    ca::Layer* layer = this->layer();
    if (!layer || on == highlight_ || (!isEnabled() && !highlight_))
        return;
    // The target comes from the view's frame, not the layer's, so lifts don't add up: y 57 goes to
    // 61 and back to 57.
    ns::Rect frame = this->frame();
    if (on)
        frame.origin.y += kLift;
    auto position = ca::BasicAnimation::withKeyPath("position");
    position->setFromValue(ns::Value(layer->position()));
    position->setToValue(ns::Value(frame.origin));
    auto shadow = ca::BasicAnimation::withKeyPath("shadowOpacity");
    shadow->setFromValue(ns::Value(on ? 0.0 : kShadowOpacity));
    shadow->setToValue(ns::Value(on ? kShadowOpacity : 0.0));
    auto group = ca::AnimationGroup::group();
    group->setAnimations({position, shadow});
    group->setTimingFunction(on ? ca::MediaTimingFunction::easeIn() : ca::MediaTimingFunction::easeOut());
    group->setDuration(on ? kLiftDuration : kDropDuration);
    group->setAutoreverses(false);
    layer->addAnimation(group, kAnimationKey);
    // An animation changes just what is on screen while it runs; without these final values the
    // layer would snap back at its end.
    layer->setFrame(frame);
    layer->setShadowOpacity(on ? kShadowOpacity : 0);
    highlight_ = on;
}
