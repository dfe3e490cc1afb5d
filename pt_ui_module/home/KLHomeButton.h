#pragma once
// KLHomeButton: the Home tab's large action buttons (New Meeting, Join,
// Schedule, Share Screen, Call a Room Device). While the pointer is over
// an enabled button its layer lifts 4 points and casts a grey shadow
// (0.15 s in, 0.1 s out); a press drops the lift and a release inside
// brings it back. Only the layer moves: the view's frame stays put. Its
// pressed image is its image darkened. Owned by the Home tab's view.

#include "KCommonUI/KLButtons.h"

#include <functional>
#include <string>

class KLHomeButton : public KXTrackingButton {
public:
    static constexpr double kLift = 4;
    static constexpr double kShadowOpacity = 0.9;
    static constexpr double kLiftDuration = 0.15;
    static constexpr double kDropDuration = 0.1;
    static constexpr const char* kAnimationKey = "groupAnimations";

    explicit KLHomeButton(ns::Rect frame = {});
    ~KLHomeButton() override;
    std::string className() const override { return "KLHomeButton"; }

    bool highlight() const { return highlight_; }
    // The image and, for an image, the pressed image: the same tinted
    // black at alpha 0.1.
    void setImage(ns::Ref<ns::Image> image);

    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    void mouseDown(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
    // Lifts (on) or drops (off) the layer; nothing without a layer, when
    // already so, or for a disabled button that is not lifted.
    void highlightAnimation(bool on);

    // A label asked for each time assistive technology wants one (for a
    // button whose meaning follows another view's text); empty: the label
    // set on the button.
    using AccessibilityLabelBlock = std::function<std::string()>;
    void setAccessibilityLabelBlock(AccessibilityLabelBlock block) { accessibilityLabelBlock_ = std::move(block); }
    bool hasAccessibilityLabelBlock() const { return static_cast<bool>(accessibilityLabelBlock_); }
    std::string accessibilityLabel() const override;

private:
    bool highlight_ = false;
    AccessibilityLabelBlock accessibilityLabelBlock_;
};
