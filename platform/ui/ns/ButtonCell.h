#pragma once
// ns::ButtonCell: the look and behaviour of a button: its type (which
// decides whether a click changes the state and how state and highlight
// show), bezel style, title and alternate title (plain or attributed),
// image and alternate image with their position and scaling, and the key
// equivalent. Check boxes (Switch) and radio buttons draw their mark
// through drawImage with a null image when no image of their own is set,
// so a subclass that overrides drawImage draws its own mark.
//
// Geometry (the one place these numbers live), per control size regular /
// small / mini / large:
//   push-button (Rounded) height             21 / 18 / 15 / 24
//   horizontal padding of a bordered title   14 / 11 /  9 / 16
//   check box and radio mark                 14 / 12 / 10 / 16
// A mark or an image is separated from the title by 4 points. Bordered
// buttons other than push buttons pad their content by 2 points on every
// side; borderless ones not at all.

#include "ns/ActionCell.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ns {

class Color;

// Numeric values as on the platform.
enum class ButtonType : int {
    MomentaryLight = 7,
    PushOnPushOff = 1,
    Toggle = 2,
    Switch = 3,
    Radio = 4,
    MomentaryChange = 5,
    OnOff = 6,
    MomentaryPushIn = 0,
    Accelerator = 8,
    MultiLevelAccelerator = 9,
};

enum class BezelStyle : int {
    Rounded = 1,
    RegularSquare = 2,
    ThickSquare = 3,
    ThickerSquare = 4,
    Disclosure = 5,
    ShadowlessSquare = 6,
    Circular = 7,
    TexturedSquare = 8,
    HelpButton = 9,
    SmallSquare = 10,
    TexturedRounded = 11,
    RoundRect = 12,
    Recessed = 13,
    RoundedDisclosure = 14,
    Inline = 15,
    // The newer names of the same values.
    Push = 1,
    FlexiblePush = 2,
    Toolbar = 11,
    AccessoryBarAction = 12,
    AccessoryBar = 13,
    PushDisclosure = 14,
    Badge = 15,
};

// How a button shows highlight and state (highlightsBy / showsStateBy).
namespace CellMask {
constexpr unsigned None = 0;
constexpr unsigned Contents = 1;           // alternate title and image
constexpr unsigned PushIn = 2;
constexpr unsigned ChangeGray = 4;
constexpr unsigned ChangeBackground = 8;
} // namespace CellMask

class ButtonCell : public ActionCell {
public:
    ButtonCell();
    explicit ButtonCell(std::string title);
    explicit ButtonCell(Ref<Image> image);

    // Type and bezel -------------------------------------------------------------------
    ButtonType buttonType() const { return type_; }
    // Also sets highlightsBy/showsStateBy, and for check boxes and radio
    // buttons a natural alignment and no border.
    void setButtonType(ButtonType type);
    unsigned highlightsBy() const { return highlightsBy_; }
    void setHighlightsBy(unsigned mask) { highlightsBy_ = mask; }
    unsigned showsStateBy() const { return showsStateBy_; }
    void setShowsStateBy(unsigned mask) { showsStateBy_ = mask; }
    // True when a click changes the state (showsStateBy is not None).
    bool changesStateOnClick() const { return showsStateBy_ != CellMask::None; }
    BezelStyle bezelStyle() const { return bezelStyle_; }
    void setBezelStyle(BezelStyle style);
    bool isTransparent() const { return transparent_; }
    void setTransparent(bool on);
    bool showsBorderOnlyWhileMouseInside() const { return borderOnlyInside_; }
    void setShowsBorderOnlyWhileMouseInside(bool on) { borderOnlyInside_ = on; }
    // Set by the button while the pointer is inside it.
    bool isMouseInside() const { return mouseInside_; }
    void setMouseInside(bool inside);
    Ref<Color> bezelColor() const { return bezelColor_; }
    void setBezelColor(Ref<Color> color);
    Ref<Color> contentTintColor() const { return tintColor_; }
    void setContentTintColor(Ref<Color> color);
    // A push button whose key equivalent is Return draws as the default.
    bool isDefaultButton() const;

    // Titles -------------------------------------------------------------------------------
    std::string title() const override;
    void setTitle(std::string title) override;
    std::string alternateTitle() const;
    void setAlternateTitle(std::string title);
    // Set explicitly, or the title with the cell's font, colour and alignment.
    Ref<AttributedString> attributedTitle() const;
    void setAttributedTitle(Ref<AttributedString> title);
    Ref<AttributedString> attributedAlternateTitle() const;
    void setAttributedAlternateTitle(Ref<AttributedString> title);

    // Images ---------------------------------------------------------------------------------
    Ref<Image> alternateImage() const { return alternateImage_; }
    void setAlternateImage(Ref<Image> image);
    // As set; with NoImage an image is still shown: alone when there is no
    // title, else at the left (effectiveImagePosition).
    CellImagePosition imagePosition() const { return imagePosition_; }
    CellImagePosition effectiveImagePosition() const;
    void setImagePosition(CellImagePosition position);
    ImageScaling imageScaling() const { return imageScaling_; }
    void setImageScaling(ImageScaling scaling);
    bool imageHugsTitle() const { return imageHugsTitle_; }
    void setImageHugsTitle(bool on) { imageHugsTitle_ = on; }
    // The room between image and title (and between a check mark and its
    // title); 4 until set. A negative value counts as 0.
    double imageTitleSpacing() const { return imageTitleSpacing_; }
    void setImageTitleSpacing(double spacing);
    bool imageDimsWhenDisabled() const { return imageDimsWhenDisabled_; }
    void setImageDimsWhenDisabled(bool on) { imageDimsWhenDisabled_ = on; }

    // Key equivalent -----------------------------------------------------------------------------
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(std::string key);
    uint64_t keyEquivalentModifierMask() const { return keyModifiers_; }
    void setKeyEquivalentModifierMask(uint64_t mask) { keyModifiers_ = mask; }
    // True when the key event is this cell's key equivalent: the characters
    // without modifiers match (letters ignoring case unless the equivalent
    // is upper case, which then wants Shift) and the device-independent
    // Shift, Control, Option and Command flags equal the mask.
    bool matchesKeyEquivalent(const Event& event) const;

    // State ---------------------------------------------------------------------------------------
    // The state is the value: "1", "0" or "-1" as text.
    Value objectValue() const override { return Value(int64_t(state())); }
    void setObjectValue(Value value) override;
    // Radio buttons stay on when clicked.
    int nextState() const override;

    // Geometry --------------------------------------------------------------------------------------
    Size cellSize() const override;
    Rect drawingRectForBounds(Rect bounds) const override;
    Rect titleRectForBounds(Rect bounds) const override;
    Rect imageRectForBounds(Rect bounds) const override;

    // Drawing -----------------------------------------------------------------------------------------
    // Bezel (when bordered and shown), then the interior.
    void drawWithFrame(Rect frame, View* view) override;
    // The image (or the check box / radio mark) and the title.
    void drawInteriorWithFrame(Rect frame, View* view) override;
    virtual void drawBezelWithFrame(Rect frame, View* view);
    // Draws image into frame; a check box or radio button without an image
    // of its own draws its mark for the current state (image is null).
    virtual void drawImage(Ref<Image> image, Rect frame, View* view);
    // Draws title inside frame, vertically centred; returns where it went.
    virtual Rect drawTitle(Ref<AttributedString> title, Rect frame, View* view);

    // Accessibility ------------------------------------------------------------------------------------
    std::string accessibilityRole() const override;
    std::string accessibilityRoleDescription() const override;
    std::string accessibilityLabel() const override { return title(); }
    Value accessibilityValue() const override;

    std::string description() const override;

protected:
    Ref<Color> textColorForDrawing() const override;
    double borderInset() const override;
    bool isCheckOrRadio() const { return type_ == ButtonType::Switch || type_ == ButtonType::Radio; }
    // Whether the alternate title is shown now (by state or highlight).
    bool showsAlternateTitle() const;
    // The title and image shown now (alternates by state or highlight).
    Ref<AttributedString> titleToDraw() const;
    Ref<Image> imageToDraw() const;
    double markSize() const;
    // The size of titleToDraw, each side rounded up; zero for no title.
    // Kept until the cell changes while keepsMeasuredSize (a list lays its
    // row buttons out at every reload), for the title or the alternate one
    // shown now.
    Size titleSizeToDraw() const;
    // What the title measures from (its texts, the font, alignment, line
    // breaking and state) changes through updateControlView; not through a
    // formatter. A subclass whose textAttributes follow state of its own
    // calls updateControlView when that state changes.
    bool keepsMeasuredSize() const override { return formatter() == nullptr; }
    void forgetMeasuredSize() const override;
    // Where the image (or mark) and the title go inside bounds.
    void layoutContent(Rect bounds, Rect* imageRect, Rect* titleRect) const;

private:
    ButtonType type_ = ButtonType::MomentaryPushIn;
    unsigned highlightsBy_ = CellMask::PushIn | CellMask::ChangeGray | CellMask::ChangeBackground;
    unsigned showsStateBy_ = CellMask::None;
    BezelStyle bezelStyle_ = BezelStyle::Rounded;
    bool transparent_ = false;
    bool borderOnlyInside_ = false;
    bool mouseInside_ = false;
    Ref<Color> bezelColor_;
    Ref<Color> tintColor_;
    std::string title_;
    std::string alternateTitle_;
    Ref<AttributedString> attributedTitle_;
    Ref<AttributedString> attributedAlternateTitle_;
    Ref<Image> alternateImage_;
    CellImagePosition imagePosition_ = CellImagePosition::NoImage;
    ImageScaling imageScaling_ = ImageScaling::ProportionallyDown;
    bool imageHugsTitle_ = false;
    bool imageDimsWhenDisabled_ = true;
    double imageTitleSpacing_ = 4;
    std::string keyEquivalent_;
    uint64_t keyModifiers_ = 0;
    mutable std::optional<Size> measuredTitleSize_;
    // Whether measuredTitleSize_ is the alternate title's.
    mutable bool measuredAlternateTitle_ = false;
};

} // namespace ns
