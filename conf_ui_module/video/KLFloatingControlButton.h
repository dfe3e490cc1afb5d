#pragma once
// KLFloatingControlButton: the image button of the floating video window's
// control bar: a light grey title turning white when pressed, no title of
// its own, 7-point margins, and a fixed distance to its superview's left
// edge. Behind its image it draws the bar's button backgrounds (normal,
// hovered, pressed); its own images are set by the bar. Owned by its
// superview; main thread only.

#include "controls/KLComImageButton.h"

namespace ns {
class Image;
}

// The backgrounds' conference images.
inline constexpr const char kFloatingButtonBackgroundNormal[] = "Btn_BkOnFloatThumbnail_01";
inline constexpr const char kFloatingButtonBackgroundPressed[] = "Btn_BkOnFloatThumbnail_02";
inline constexpr const char kFloatingButtonBackgroundHover[] = "Btn_BkOnFloatThumbnail_03";

class KLFloatingControlButton : public KLComImageButton {
public:
    static constexpr double kMargin = 7;

    explicit KLFloatingControlButton(ns::Rect frame = {});
    std::string className() const override { return "KLFloatingControlButton"; }
    // The floating panel becomes key on a click; its buttons act on that
    // same click, as the bar does.
    bool acceptsFirstMouse(ns::Event*) const override { return true; }

    // The background image for the state: pressed, else hovered, else normal.
    ns::Ref<ns::Image> currentBackgroundImage() const;

protected:
    void drawBackground() override;

private:
    ns::Ref<ns::Image> normalBackground_;
    ns::Ref<ns::Image> hoverBackground_;
    ns::Ref<ns::Image> pressedBackground_;
};
