#pragma once
// The framework's buttons and the round image view:
// - KXTrackingButton: a button that knows whether the pointer is over it
//   (`hovered`, from its own tracking area) and whether it opens a drop-down
//   (`dropDown`, which draws a small arrow at its right edge).
// - KLButton: a tracking button drawn in its own style (title colour,
//   background colours per state, corner radius, border, pressed and
//   hovered images) with an optional badge string in its top-right corner.
//   Subclasses may override setBadgeString to show no badge, and
//   drawBackground or the display choices to restyle.
// - KLHelpButton: an image-only button with a tool tip.
// - KLPTRoundImageView: an image view that clips its image to a circle
//   (used for avatars).
// Owned by their superviews; main thread only.

#include "ns/Button.h"
#include "ns/ImageView.h"
#include "ns/Value.h"

#include <functional>
#include <optional>
#include <string>

namespace ns {
class BezierPath;
} // namespace ns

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

    // A secondary action that still reads as one: blue title and border on
    // white, tinted blue under the pointer and when pressed.
    static ns::Ref<KLButton> createBorderFillBlueButton();

    const std::string& badgeString() const { return badge_; }
    // An empty string hides the badge.
    virtual void setBadgeString(const std::string& badge);
    // The badge's rectangle in the button's coordinates; empty without one.
    ns::Rect badgeRect() const;

    // --- Badges: one at a time, the latest request replacing the one shown ---
    // The number on the badge colour, paler when lightened; below 1 hides it.
    void showBadgeWithNumber(int number, bool shouldLighten);
    // An image at a corner (8 top right, 9 bottom right), moved by the offsets.
    void showBadgeWithImage(ns::Ref<ns::Image> image, int corner, double offsetX, double offsetY);
    // A short text on its own background and border.
    void showBadgeWithAttributeString(const std::string& text, ns::Ref<ns::Color> bgColor,
                                      ns::Ref<ns::Color> borderColor, double borderWidth, int corner, double offsetX,
                                      double offsetY);
    void hideBadge();
    ns::Image* badgeImage() const { return badgeImage_.get(); }
    bool isBadgeLightened() const { return badgeLightened_; }
    int badgeCorner() const { return badgeCorner_; }

    // --- Placement of the content ---------------------------------------------
    // Moves the image (and title) sideways / up and down by that many points.
    double horizontalAdjust() const { return horizontalAdjust_; }
    void setHorizontalAdjust(double adjust);
    double verticalAdjust() const { return verticalAdjust_; }
    void setVerticalAdjust(double adjust);
    // The room between image and title beside it, in drawing and in
    // widthToFit. Until set the button draws 4 apart and widthToFit counts
    // 10; once set, both use the value, and so does the button's cell.
    double imageTitleSpacing() const;
    void setImageTitleSpacing(double spacing);

    // --- Style -----------------------------------------------------------------
    ns::Ref<ns::Color> titleColor() const { return titleColor_; }
    void setTitleColor(ns::Ref<ns::Color> color);
    ns::Ref<ns::Color> backgroundColor() const { return background_; }
    void setBackgroundColor(ns::Ref<ns::Color> color);
    ns::Ref<ns::Color> hoverBackgroundColor() const { return hoverBackground_; }
    void setHoverBackgroundColor(ns::Ref<ns::Color> color);
    // The background drawn now (getDisplayBgColor).
    ns::Ref<ns::Color> currentBackgroundColor() const { return getDisplayBgColor(); }
    // The button's dump line adds the background drawn now, when one is.
    std::string dumpSummary() const override;
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    void setBorder(ns::Ref<ns::Color> color, double width);
    ns::Ref<ns::Color> borderColor() const { return borderColor_; }
    double borderWidth() const { return borderWidth_; }
    ns::Ref<ns::Color> badgeColor() const { return badgeColor_; }
    void setBadgeColor(ns::Ref<ns::Color> color);

    // --- States --------------------------------------------------------------
    // Background colours of the states; an unset one falls back to
    // backgroundColor. (`pressBackgoundColor` is spelled as callers know it.)
    ns::Ref<ns::Color> normalBackgroundColor() const { return normalBackground_; }
    void setNormalBackgroundColor(ns::Ref<ns::Color> color);
    ns::Ref<ns::Color> pressBackgoundColor() const { return pressBackground_; }
    void setPressBackgoundColor(ns::Ref<ns::Color> color);
    ns::Ref<ns::Color> selectBackgroundColor() const { return selectBackground_; }
    void setSelectBackgroundColor(ns::Ref<ns::Color> color);
    ns::Ref<ns::Color> disableBackgroundColor() const { return disableBackground_; }
    void setDisableBackgroundColor(ns::Ref<ns::Color> color);
    // The title colour while pressed; unset keeps titleColor.
    ns::Ref<ns::Color> pressTitleColor() const { return pressTitleColor_; }
    void setPressTitleColor(ns::Ref<ns::Color> color);
    // The title colour while hovered (and not pressed); unset keeps titleColor.
    ns::Ref<ns::Color> hoverTitleColor() const { return hoverTitleColor_; }
    void setHoverTitleColor(ns::Ref<ns::Color> color);
    // The title colour at rest (enabled, neither pressed nor hovered);
    // unset keeps titleColor.
    ns::Ref<ns::Color> normalTitleColor() const { return normalTitleColor_; }
    void setNormalTitleColor(ns::Ref<ns::Color> color);
    // The title colour while disabled; unset keeps titleColor.
    ns::Ref<ns::Color> disableTitleColor() const { return disableTitleColor_; }
    void setDisableTitleColor(ns::Ref<ns::Color> color);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // Images shown instead of `image` while pressed or hovered.
    ns::Ref<ns::Image> pressImage() const { return pressImage_; }
    void setPressImage(ns::Ref<ns::Image> image);
    ns::Ref<ns::Image> hoverImage() const { return hoverImage_; }
    void setHoverImage(ns::Ref<ns::Image> image);
    // Shown instead of `image` while disabled, when set.
    ns::Ref<ns::Image> disableImage() const { return disableImage_; }
    void setDisableImage(ns::Ref<ns::Image> image)
    {
        if (image == disableImage_)
            return;
        disableImage_ = std::move(image);
        setNeedsDisplay(true);
    }

    // The background for the state, first match: disabled, pressed (the cell
    // highlighted), hovered, selected, normal; backgroundColor when the
    // chosen one is unset. Null when neither is set.
    virtual ns::Ref<ns::Color> getDisplayBgColor() const;
    // disableTitleColor while disabled when set, pressTitleColor while
    // pressed when set, hoverTitleColor while hovered when set, else
    // titleColor (may be null).
    virtual ns::Ref<ns::Color> getDisplayTitleColor() const;
    // An enabled button shows pressImage while highlighted, else hoverImage
    // while hovered, when set; a disabled one disableImage when set;
    // otherwise `image`.
    ns::Ref<ns::Image> getDisplayImage() const;
    // The button's shape: its bounds rounded by the corner radius.
    ns::Ref<ns::BezierPath> getBezierPath() const;
    // Fits the width to the title (and image), keeping origin and height.
    // Subclasses that draw their content otherwise fit it their way.
    virtual void widthToFit();
    // The title's width as widthToFit counts it, rounded up to a point.
    virtual double getTitleStringWidth() const;
    // widthToFit, then at least minWidth wide and, when maxWidth is above 0,
    // at most maxWidth.
    void widthToFitWithMinWidth(double minWidth, double maxWidth);
    // The room widthToFit leaves left and right of the content (12 each
    // until set), and the room above and below the title (0 until set).
    void setTitleMargins(double left, double right);
    void setTitleMargins(double left, double right, double top, double bottom);
    double leftTitleMargin() const { return leftTitleMargin_; }
    double rightTitleMargin() const { return rightTitleMargin_; }
    double topTitleMargin() const { return topTitleMargin_; }
    double bottomTitleMargin() const { return bottomTitleMargin_; }
    // Under Auto Layout a button with a title is as wide as widthToFit
    // makes it and as high as its title with the top and bottom margins.
    ns::Size intrinsicContentSize() const override;
    // The framework's style number of the button (0 until set); the styles
    // share one drawing here, so the number is kept for those who ask.
    int buttonStyle() const { return buttonStyle_; }
    void setButtonStyle(int style) { buttonStyle_ = style; }
    // The framework's colour styles, each a full set of state colours:
    // 0 the primary action (white on blue), 1 the secondary one (dark on
    // white with a grey border), 2 a borderless link-like button (blue on
    // clear), 3 a destructive action (white on red). Choosing one replaces
    // the title, background, state and border colours; an unknown style
    // changes nothing. -1 until a style is chosen.
    int colorStyle() const { return colorStyle_; }
    void setColorStyle(int style);
    // Any value its owner attaches (a list row's item, for its actions).
    const ns::Value& data() const { return data_; }
    void setData(ns::Value data) { data_ = std::move(data); }

    void drawRect(ns::Rect dirtyRect) override;

protected:
    // Fills the shape with getDisplayBgColor and strokes the border.
    virtual void drawBackground();
    // The title alone, centred in one 17-point line, truncated in the
    // middle, in the cell's font and getDisplayTitleColor.
    void drawRectWithTitleOnly();
    // getDisplayImage at its own size, centred, without interpolation;
    // nothing without an image.
    void drawRectWithImageOnly();
    // The image at the left of the title, the pair centred.
    void drawRectWithImageLeft();
    // The badge over the content (number, text or image).
    void drawBadge();
    // The title with the cell's font, the display title colour and a
    // centred, middle-truncating paragraph; no attributes when the font or
    // colour is missing.
    ns::Ref<ns::AttributedString> displayTitle() const;
    // displayTitle's size.
    ns::Size displayTitleSize() const;

private:
    void applyTitleColor();
    // displayTitle's attributes for the font and colour now; null when
    // either is missing.
    ns::AttributedString::SharedAttributes displayTitleAttributes() const;

    ns::Value data_;
    std::string badge_;
    ns::Ref<ns::Image> badgeImage_;
    ns::Ref<ns::Color> badgeBackground_;
    ns::Ref<ns::Color> badgeBorder_;
    double badgeBorderWidth_ = 0;
    double badgeOffsetX_ = 0;
    double badgeOffsetY_ = 0;
    int badgeCorner_ = 8;
    bool badgeLightened_ = false;
    double horizontalAdjust_ = 0;
    double verticalAdjust_ = 0;
    double imageTitleSpacing_ = -1;
    ns::Ref<ns::Color> titleColor_;
    ns::Ref<ns::Color> background_;
    ns::Ref<ns::Color> hoverBackground_;
    ns::Ref<ns::Color> borderColor_;
    ns::Ref<ns::Color> badgeColor_;
    ns::Ref<ns::Color> normalBackground_;
    ns::Ref<ns::Color> pressBackground_;
    ns::Ref<ns::Color> selectBackground_;
    ns::Ref<ns::Color> disableBackground_;
    ns::Ref<ns::Color> normalTitleColor_;
    ns::Ref<ns::Color> disableTitleColor_;
    ns::Ref<ns::Color> pressTitleColor_;
    ns::Ref<ns::Color> hoverTitleColor_;
    ns::Ref<ns::Image> pressImage_;
    ns::Ref<ns::Image> hoverImage_;
    ns::Ref<ns::Image> disableImage_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    double leftTitleMargin_ = 12;
    double rightTitleMargin_ = 12;
    double topTitleMargin_ = 0;
    double bottomTitleMargin_ = 0;
    int buttonStyle_ = 0;
    int colorStyle_ = -1;
    bool selected_ = false;
    // displayTitle's attributes and the font and colour they were made of.
    mutable ns::AttributedString::SharedAttributes titleAttributes_;
    mutable ns::Ref<ns::Font> titleAttributesFont_;
    mutable ns::Ref<ns::Color> titleAttributesColour_;
    // displayTitleSize's last measure and the title and attributes it is of.
    mutable std::optional<ns::Size> measuredTitleSize_;
    mutable std::string measuredTitle_;
    mutable ns::AttributedString::SharedAttributes measuredTitleAttributes_;
};

// KLHelpButton: a small image button whose tool tip says what it does;
// drawn as its image only.
class KLHelpButton : public KLButton {
public:
    explicit KLHelpButton(ns::Rect frame = {});
    std::string className() const override { return "KLHelpButton"; }
    // The help text, shown as the button's tool tip.
    const std::string& helpString() const { return helpString_; }
    void setHelpString(const std::string& text)
    {
        helpString_ = text;
        setToolTip(text);
    }

private:
    std::string helpString_;
};

class KLPTRoundImageView : public ns::ImageView {
public:
    // The size of an avatar generated without one.
    static constexpr double kGeneratedImageSide = 80;

    explicit KLPTRoundImageView(ns::Rect frame = {});

    // --- Generated avatars ----------------------------------------------------
    // A round avatar of a person without a picture: the initials of the
    // name, white, on a colour picked from the identifier (the name when
    // there is none), so one person always gets the same colour. Null for
    // a name without letters and digits.
    static ns::Ref<ns::Image> generateFixedSizeImageWithName(const std::string& name, const std::string& jid);
    static ns::Ref<ns::Image> generateFixedSizeImageWithName(const std::string& name, const std::string& jid,
                                                             ns::Size imageSize);
    // An icon centred on a round background whose colour is picked from
    // the string (a group's avatar). Null without an icon or for an empty
    // size.
    static ns::Ref<ns::Image> generateImageWithIcon(const ns::Ref<ns::Image>& icon, const std::string& string,
                                                    ns::Size imageSize);
    // The same on a background colour of the caller's; null without one.
    static ns::Ref<ns::Image> generateImageWithIcon(const ns::Ref<ns::Image>& icon, ns::Ref<ns::Color> background,
                                                    ns::Size imageSize);
    // Up to two initials: of the first word and of the last, upper-cased.
    static std::string initialsOfName(const std::string& name);
    // The background colour the generators pick for a text.
    static ns::Ref<ns::Color> colorForIdentifier(const std::string& identifier);

    // The circle the image is clipped to: the largest centred in the bounds.
    ns::Rect clipCircleRect() const;
    void drawRect(ns::Rect dirtyRect) override;
};
