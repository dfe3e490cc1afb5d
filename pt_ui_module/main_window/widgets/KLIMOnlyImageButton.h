#pragma once
// KLIMOnlyImageButton: an icon button that draws its image (or, without
// one, a short title) centred on a background that changes between the
// normal, hover and pressed states (pressed wins), optionally rounded and
// outlined. Its owner may override the accessibility label, role
// description and frame. Space clicks a focused button. Owned by its
// superview; main thread only.

#include "main_window/widgets/KLIMBaseButton.h"

class KLIMOnlyImageButton : public KLIMBaseButton {
public:
    explicit KLIMOnlyImageButton(ns::Rect frame = {});
    // Regular square bezel, bordered.
    void commonInit() override;

    // --- Look -----------------------------------------------------------------
    // The image while the pointer is inside; the normal image when null.
    ns::Ref<ns::Image> hoverImage() const { return hoverImage_; }
    void setHoverImage(ns::Ref<ns::Image> image);
    // Below 1 the background is the plain bounds.
    float radius() const { return radius_; }
    void setRadius(float radius);
    // Backgrounds of the states; null draws clear.
    ns::Ref<ns::Color> normalBackgroundColor() const { return normal_; }
    void setNormalBackgroundColor(ns::Ref<ns::Color> color);
    ns::Ref<ns::Color> hoverBackgroundColor() const { return hover_; }
    void setHoverBackgroundColor(ns::Ref<ns::Color> color);
    ns::Ref<ns::Color> highlightBackgroundColor() const { return highlight_; }
    void setHighlightBackgroundColor(ns::Ref<ns::Color> color);
    // Null draws no outline.
    ns::Ref<ns::Color> borderColor() const { return border_; }
    void setBorderColor(ns::Ref<ns::Color> color);

    // --- Accessibility ----------------------------------------------------------
    void setKlAccessibilityLabel(std::string label) { axLabel_ = std::move(label); }
    void setKlAccessibilityRoleDescription(std::string text) { axRoleDescription_ = std::move(text); }
    // The zero rectangle means the normal frame applies.
    void setKlAccessibilityFrame(ns::Rect frame) { axFrame_ = frame; }
    std::string accessibilityLabel() const override;
    std::string accessibilityRoleDescription() const override;
    ns::Rect accessibilityFrame() const override;

    // --- Behaviour --------------------------------------------------------------
    void keyDown(ns::Event& event) override;
    // With an image: a fixed intrinsic size of the image width + 8 by the
    // current height.
    void sizeToFit() override;
    void drawRect(ns::Rect dirtyRect) override;

    // What drawRect shows now: the alternate image while pressed, the hover
    // image while hovered, else the image (each only when set).
    ns::Ref<ns::Image> imageForState() const;
    // The background for the state; null when that state has none.
    ns::Ref<ns::Color> backgroundForState() const;
    // The colour of the title drawn without an image; black here.
    virtual ns::Ref<ns::Color> titleColorForState() const;

private:
    ns::Ref<ns::Image> hoverImage_;
    float radius_ = 0;
    ns::Ref<ns::Color> normal_;
    ns::Ref<ns::Color> hover_;
    ns::Ref<ns::Color> highlight_;
    ns::Ref<ns::Color> border_;
    std::string axLabel_;
    std::string axRoleDescription_;
    ns::Rect axFrame_;
};
