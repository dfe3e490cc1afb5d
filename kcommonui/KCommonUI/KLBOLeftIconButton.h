#pragma once
// KLBOLeftIconButton: a KLButton that draws a small arrow icon left of its
// title: icon type 16 points right, 17 points left; type 1 is a drop arrow
// (down while downState, else up) beside the title, after it when flipped
// to the right, between the icon margins; any other draws no icon. The icon takes its colour from the state (disabled, pressed,
// hovered, normal; an unset one falls back to the normal colour), and the
// border likewise. Owned by its superview; main thread only.

#include "KCommonUI/KLButtons.h"

class KLBOLeftIconButton : public KLButton {
public:
    static constexpr int kIconTypeArrowRight = 16;
    static constexpr int kIconTypeArrowLeft = 17;
    static constexpr int kIconTypeDropArrow = 1;
    // The drop arrow's size.
    static constexpr double kDropArrowWidth = 8;
    static constexpr double kDropArrowHeight = 5;

    explicit KLBOLeftIconButton(ns::Rect frame = {}) : KLButton(frame) {}

    int iconType() const { return iconType_; }
    void setIconType(int type);
    void setIconColor(ns::Ref<ns::Color> color) { iconColor_ = std::move(color); }
    void setHoverIconColor(ns::Ref<ns::Color> color) { hoverIconColor_ = std::move(color); }
    void setPressIconColor(ns::Ref<ns::Color> color) { pressIconColor_ = std::move(color); }
    void setDisableIconColor(ns::Ref<ns::Color> color) { disableIconColor_ = std::move(color); }
    void setStateBorderColors(ns::Ref<ns::Color> normal, ns::Ref<ns::Color> hover, ns::Ref<ns::Color> press,
                              ns::Ref<ns::Color> disabled);
    // Layout options of the framework, kept for the drawing and for those
    // who ask: the icon after the title instead of before it, the room
    // right of the title and either side of the icon, and the button shown
    // pressed while its popup is open.
    bool isFlippedToRight() const { return flippedToRight_; }
    void setFlippedToRight(bool flipped) { flippedToRight_ = flipped; }
    double titleRightMargin() const { return titleRightMargin_; }
    void setTitleRightMargin(double margin) { titleRightMargin_ = margin; }
    double iconLeftMargin() const { return iconLeftMargin_; }
    void setIconLeftMargin(double margin) { iconLeftMargin_ = margin; }
    double iconRightMargin() const { return iconRightMargin_; }
    void setIconRightMargin(double margin) { iconRightMargin_ = margin; }
    bool downState() const { return downState_; }
    void setDownState(bool down) { downState_ = down; }
    // The icon's colour for the state now.
    ns::Ref<ns::Color> displayIconColor() const;
    // The border's colour for the state now.
    ns::Ref<ns::Color> displayBorderColor() const;
    // The arrow's rectangle; empty without an icon. A drop arrow is not
    // drawn on a button that draws its drop-down arrow already.
    ns::Rect iconRect() const;
    // The width the icon type takes (0 for none), as a fitted width counts it.
    double iconWidth() const;

    void drawRect(ns::Rect dirtyRect) override;

private:
    void drawDropArrowAndTitle(ns::Rect icon);

    int iconType_ = 0;
    double titleRightMargin_ = 0;
    double iconLeftMargin_ = 0;
    double iconRightMargin_ = 0;
    bool flippedToRight_ = false;
    bool downState_ = false;
    ns::Ref<ns::Color> iconColor_;
    ns::Ref<ns::Color> hoverIconColor_;
    ns::Ref<ns::Color> pressIconColor_;
    ns::Ref<ns::Color> disableIconColor_;
    ns::Ref<ns::Color> borderNormal_;
    ns::Ref<ns::Color> borderHover_;
    ns::Ref<ns::Color> borderPress_;
    ns::Ref<ns::Color> borderDisabled_;
};
