/*
 * Turns a list of dictionaries into per-run targets and interpolates each one's frame and alpha as
 * progress advances. animationWillStart resolves the dictionaries into targets_,
 * setCurrentProgress applies the current value to them, and animationReachedEnd finishes the
 * fade-outs and empties the list. The start has to come first: with targets_ empty, a progress
 * change moves nothing.
 */
#include "ns/ViewAnimation.h"

#include "ns/View.h"
#include "ns/Window.h"

namespace ns {

const char* const ViewAnimationTargetKey = "NSViewAnimationTargetKey";
const char* const ViewAnimationStartFrameKey = "NSViewAnimationStartFrameKey";
const char* const ViewAnimationEndFrameKey = "NSViewAnimationEndFrameKey";
const char* const ViewAnimationEffectKey = "NSViewAnimationEffectKey";
const char* const ViewAnimationFadeInEffect = "NSViewAnimationFadeInEffect";
const char* const ViewAnimationFadeOutEffect = "NSViewAnimationFadeOutEffect";

namespace {

// Linear and unclamped: 0 gives from, 1 gives to, and 200 to 100 at 0.25 gives 175. A value
// outside 0 to 1 would overshoot.
double between(double from, double to, double value)
{
    return from + (to - from) * value;
}

Rect between(Rect from, Rect to, double value)
{
    return Rect(between(from.origin.x, to.origin.x, value), between(from.origin.y, to.origin.y, value),
                between(from.size.width, to.size.width, value), between(from.size.height, to.size.height, value));
}

} // namespace

ViewAnimation::ViewAnimation(std::vector<Dict> viewAnimations)
    : Animation(0.5, AnimationCurve::EaseInOut), descriptions_(std::move(viewAnimations))
{
}

void ViewAnimation::animationWillStart()
{
    // A run that never reached its end leaves its targets here, so drop them before resolving the
    // descriptions again.
    targets_.clear();
    for (const auto& description : descriptions_) {
        auto object = valueFor(description, ViewAnimationTargetKey).objectValue();
        auto view = std::dynamic_pointer_cast<View>(object);
        auto window = std::dynamic_pointer_cast<Window>(object);
        if (!view && !window)
            continue;
        Target target;
        target.view = view;
        target.window = window;
        const Rect current = view ? view->frame() : window->frame();
        const Value& start = valueFor(description, ViewAnimationStartFrameKey);
        const Value& end = valueFor(description, ViewAnimationEndFrameKey);
        // The type check makes a missing or non-rectangle entry fall back to the current frame.
        // With neither given, start equals end and each step sets that same frame again.
        target.start = start.type() == Value::Type::Rect ? start.rectValue() : current;
        target.end = end.type() == Value::Type::Rect ? end.rectValue() : current;
        const std::string& effect = valueFor(description, ViewAnimationEffectKey).stringValue();
        target.effect = effect == ViewAnimationFadeInEffect    ? Effect::FadeIn
                        : effect == ViewAnimationFadeOutEffect ? Effect::FadeOut
                                                               : Effect::None;
        const double alpha = view ? view->alphaValue() : window->alphaValue();
        target.restoredAlpha = alpha;
        // For a target at alpha 0.8, fading in runs 0 to 1, ignoring the 0.8, and fading out runs
        // 0.8 to 0.
        target.fromAlpha = target.effect == Effect::FadeIn ? 0 : alpha;
        target.toAlpha = target.effect == Effect::FadeIn ? 1 : target.effect == Effect::FadeOut ? 0 : alpha;
        if (target.effect == Effect::FadeIn) {
            // Alpha goes to 0 before showing, or the target would appear at its old alpha ahead of
            // the first step.
            if (view && view->isHidden()) {
                view->setAlphaValue(0);
                view->setHidden(false);
            }
            if (window && !window->isVisible()) {
                window->setAlphaValue(0);
                window->orderFront();
            }
        }
        targets_.push_back(std::move(target));
    }
}

void ViewAnimation::setCurrentProgress(double progress)
{
    // The base class takes the progress first, since currentValue() is read below.
    Animation::setCurrentProgress(progress);
    if (targets_.empty())
        return;
    auto protect = ns::protect(this);
    const double value = currentValue();
    // Setting a frame calls out (layout, delegates); work on a copy.
    const auto targets = targets_;
    for (const auto& target : targets) {
        const Rect frame = between(target.start, target.end, value);
        const double alpha = between(target.fromAlpha, target.toAlpha, value);
        if (auto view = target.view.lock()) {
            view->setFrame(frame);
            if (target.effect != Effect::None)
                view->setAlphaValue(alpha);
        } else if (auto window = target.window.lock()) {
            window->setFrame(frame, true);
            if (target.effect != Effect::None)
                window->setAlphaValue(alpha);
        }
    }
}

void ViewAnimation::animationReachedEnd()
{
    auto protect = ns::protect(this);
    // Emptied before the calls below, so progress set from within them finds no targets of the
    // finished run.
    const auto targets = std::move(targets_);
    targets_.clear();
    for (const auto& target : targets) {
        if (target.effect != Effect::FadeOut)
            continue;
        if (auto view = target.view.lock()) {
            // Hidden first, then restored: the other order would show a faded-out view at, say,
            // 0.8 again before it disappears.
            view->setHidden(true);
            view->setAlphaValue(target.restoredAlpha);
        } else if (auto window = target.window.lock()) {
            window->orderOut();
            window->setAlphaValue(target.restoredAlpha);
        }
    }
}

} // namespace ns
