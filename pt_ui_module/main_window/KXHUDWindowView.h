#pragma once
// KXHUDWindowView: the content view of a HUD. It draws the three-part
// notice background at its fade opacity (0.6 while the pointer is over it),
// shows the close button only while hovered, and turns a mouse-up inside it
// into a click of its window controller.

#include "KCommonUI/KLBaseViews.h"

namespace ns {
class Button;
class Image;
}
class KXHUDWindowController;

class KXHUDWindowView : public KLTrackingBaseView {
public:
    static constexpr float kInitialFadeValue = 0.8f;
    static constexpr double kHoveredOpacity = 0.6;
    static constexpr double kBackgroundInset = 10;

    explicit KXHUDWindowView(ns::Rect frame);

    // Loads the background pieces and sets the fade to its start value.
    void awakeFromNib();
    void drawRect(ns::Rect dirtyRect) override;
    void mouseUp(ns::Event& event) override;
    // Forwards to the window controller.
    void clickView();
    // The drawing opacity; marks the view for redisplay.
    void fadeOutView(float value);
    float fadeValue() const { return fadeValue_; }
    // The opacity the background is drawn with now.
    double drawingOpacity() const;
    // Drops the images and the fade; the view stays usable.
    void cleanup() override;

    KXHUDWindowController* windowController() const { return windowController_; }
    void setWindowController(KXHUDWindowController* controller) { windowController_ = controller; }
    ns::Button* closeButton() const { return closeButton_; }
    void setCloseButton(ns::Button* button);

private:
    void updateCloseButton();

    KXHUDWindowController* windowController_ = nullptr;
    ns::Button* closeButton_ = nullptr;
    ns::Ref<ns::Image> backgroundImage_;
    ns::Ref<ns::Image> backgroundImageLeft_;
    ns::Ref<ns::Image> backgroundImageMiddle_;
    ns::Ref<ns::Image> backgroundImageRight_;
    float fadeValue_ = 0;
};
