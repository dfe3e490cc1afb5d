#pragma once
// ns::ViewAnimation: moves, resizes and fades views and windows together,
// each described by a dictionary: its target (a view or a window), a start
// and an end frame (the target's frame when it starts, when not given) and
// an effect. Half a second, ease-in-out, unless set.
//
// Each frame sets every target's frame between its start and end frame by
// the current value. Fading in, a hidden view is shown and a window that is
// not on screen is ordered front, both from transparent to opaque; fading
// out, the target goes from its alpha to transparent, and at the end a view
// is hidden and a window ordered out, each given back its alpha for the
// next time it shows. Stopped before the end, every target stays where it
// is. The descriptions hold their targets; a run under way holds them only
// weakly, so a target that died meanwhile is left out.

#include "ns/Animation.h"
#include "ns/Geometry.h"
#include "ns/Value.h"

#include <vector>

namespace ns {

extern const char* const ViewAnimationTargetKey;      // "NSViewAnimationTargetKey"
extern const char* const ViewAnimationStartFrameKey;  // "NSViewAnimationStartFrameKey"
extern const char* const ViewAnimationEndFrameKey;    // "NSViewAnimationEndFrameKey"
extern const char* const ViewAnimationEffectKey;      // "NSViewAnimationEffectKey"
extern const char* const ViewAnimationFadeInEffect;   // "NSViewAnimationFadeInEffect"
extern const char* const ViewAnimationFadeOutEffect;  // "NSViewAnimationFadeOutEffect"

class View;
class Window;

class ViewAnimation : public Animation {
public:
    explicit ViewAnimation(std::vector<Dict> viewAnimations = {});

    const std::vector<Dict>& viewAnimations() const { return descriptions_; }
    // Taken into account at the next start.
    void setViewAnimations(std::vector<Dict> viewAnimations) { descriptions_ = std::move(viewAnimations); }

    void setCurrentProgress(double progress) override;

protected:
    void animationWillStart() override;
    void animationReachedEnd() override;

private:
    enum class Effect { None, FadeIn, FadeOut };
    struct Target {
        Weak<View> view;
        Weak<Window> window;
        Rect start;
        Rect end;
        Effect effect = Effect::None;
        double fromAlpha = 1;
        double toAlpha = 1;
        double restoredAlpha = 1;
    };

    std::vector<Dict> descriptions_;
    std::vector<Target> targets_;
};

} // namespace ns
