#pragma once
// The framework's buttons and the round image view:
// - KXTrackingButton: a button that knows whether the pointer is over it
//   (`hovered`, from its own tracking area) and whether it opens a drop-down
//   (`dropDown`, which draws a small arrow at its right edge).
// - KLButton: a tracking button drawn in its own style (title colour,
//   background and hover background, corner radius, border) with an
//   optional badge string in its top-right corner. Subclasses may override
//   setBadgeString to show no badge.
// - KLPTRoundImageView: an image view that clips its image to a circle
//   (used for avatars).
// Owned by their superviews; main thread only.

#include "ns/Button.h"
#include "ns/ImageView.h"

#include <functional>
#include <string>

class KXTrackingButton : public ns::Button {
public:
    using HoverHandler = std::function<void(bool hovered)>;

    explicit KXTrackingButton(ns::Rect frame = {});

    bool hovered() const { return hovered_; }
    void setHoverHandler(HoverHandler handler) { hoverHandler_ = std::move(handler); }
    bool isDropDown() const { return dropDown_; }
    void setDropDown(bool dropDown);

    void updateTrackingAreas() override;
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    void drawRect(ns::Rect dirtyRect) override;

    // Drops the tracking area and the hover state.
    virtual void cleanup();

protected:
    // Subclasses that restyle on hover call the base first.
    virtual void setHovered(bool hovered);

private:
    ns::Ref<ns::TrackingArea> trackingArea_;
    bool hovered_ = false;
    bool dropDown_ = false;
    HoverHandler hoverHandler_;
};

class KLButton : public KXTrackingButton {
public:
    explicit KLButton(ns::Rect frame = {});

    const std::string& badgeString() const { return badge_; }
    // An empty string hides the badge.
    virtual void setBadgeString(const std::string& badge);
    // The badge's rectangle in the button's coordinates; empty without one.
    ns::Rect badgeRect() const;

    // --- Style -----------------------------------------------------------------
    ns::Ref<ns::Color> titleColor() const { return titleColor_; }
    void setTitleColor(ns::Ref<ns::Color> color);
    ns::Ref<ns::Color> backgroundColor() const { return background_; }
    void setBackgroundColor(ns::Ref<ns::Color> color);
    ns::Ref<ns::Color> hoverBackgroundColor() const { return hoverBackground_; }
    void setHoverBackgroundColor(ns::Ref<ns::Color> color);
    // The background drawn now: the hover colour while hovered when set.
    ns::Ref<ns::Color> currentBackgroundColor() const;
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    void setBorder(ns::Ref<ns::Color> color, double width);
    ns::Ref<ns::Color> borderColor() const { return borderColor_; }
    double borderWidth() const { return borderWidth_; }
    ns::Ref<ns::Color> badgeColor() const { return badgeColor_; }
    void setBadgeColor(ns::Ref<ns::Color> color);

    void drawRect(ns::Rect dirtyRect) override;

private:
    void applyTitleColor();

    std::string badge_;
    ns::Ref<ns::Color> titleColor_;
    ns::Ref<ns::Color> background_;
    ns::Ref<ns::Color> hoverBackground_;
    ns::Ref<ns::Color> borderColor_;
    ns::Ref<ns::Color> badgeColor_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
};

class KLPTRoundImageView : public ns::ImageView {
public:
    explicit KLPTRoundImageView(ns::Rect frame = {});

    // The circle the image is clipped to: the largest centred in the bounds.
    ns::Rect clipCircleRect() const;
    void drawRect(ns::Rect dirtyRect) override;
};
