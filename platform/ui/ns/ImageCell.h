#pragma once
// ns::ImageCell: shows an image inside an optional frame (photo, grey
// bezel, groove, button), scaled as asked and aligned to a side, a corner
// or the centre. The image is the cell's value.
//
// Frame insets (the one place they live): none 0, photo 4, grey bezel,
// groove and button 2.
//
// Accessibility: a cell is an element unless told to be ignored
// (setTheAccessibilityIgnored), for every image cell.
//
// Animation: an animated image shows its frames one per animation tick.
// A tick advances the frame only while the control view is in a window
// that is visible; cells without a control view or window, or in a hidden
// window, stay on their frame, so images nobody can see cost nothing.
// Setting an image of several frames starts the cell's driver timer on the
// main run loop: each tick comes after the shown frame's delay, and the
// frame reached becomes the image's current frame, which drawing shows. An
// image view that does not animate keeps its frame.

#include "ns/ActionCell.h"

namespace ns {
class Timer;
}

namespace ns {

// Numeric values as on the platform.
enum class ImageAlignment : int {
    Center = 0,
    Top = 1,
    TopLeft = 2,
    TopRight = 3,
    Left = 4,
    Bottom = 5,
    BottomLeft = 6,
    BottomRight = 7,
    Right = 8,
};
enum class ImageFrameStyle : int { None = 0, Photo = 1, GrayBezel = 2, Groove = 3, Button = 4 };

class ImageCell : public ActionCell {
public:
    ImageCell();
    explicit ImageCell(Ref<Image> image);
    ~ImageCell() override;

    // Also takes the image's frame count and starts or stops the animation.
    void setImage(Ref<Image> image) override;

    ImageScaling imageScaling() const { return scaling_; }
    void setImageScaling(ImageScaling scaling);
    ImageAlignment imageAlignment() const { return alignment_; }
    void setImageAlignment(ImageAlignment alignment);
    ImageFrameStyle imageFrameStyle() const { return frameStyle_; }
    void setImageFrameStyle(ImageFrameStyle style);

    // The value is the image.
    Value objectValue() const override;
    void setObjectValue(Value value) override;

    Size cellSize() const override;
    Rect imageRectForBounds(Rect bounds) const override;
    void drawWithFrame(Rect frame, View* view) override;
    void drawInteriorWithFrame(Rect frame, View* view) override;
    std::string accessibilityRole() const override { return "AXImage"; }
    std::string accessibilityRoleDescription() const override { return "image"; }
    Value accessibilityValue() const override { return Value(); }
    bool theAccessibilityIgnored() const { return accessibilityIgnored_; }
    void setTheAccessibilityIgnored(bool ignored) { accessibilityIgnored_ = ignored; }
    bool accessibilityIsIgnored() const { return accessibilityIgnored_; }
    bool isAccessibilityElement() const override { return !accessibilityIgnored_; }

    // Frames of the animated image shown (1 or less: not animated).
    int animationFrameCount() const { return frameCount_; }
    void setAnimationFrameCount(int count);
    int currentAnimationFrame() const { return currentFrame_; }
    // One tick of the animation timer; see the contract above.
    void animationTimerCallback();
    // Whether the driver timer is scheduled.
    bool isAnimating() const;

protected:
    double borderInset() const override;

private:
    ImageScaling scaling_ = ImageScaling::ProportionallyDown;
    ImageAlignment alignment_ = ImageAlignment::Center;
    ImageFrameStyle frameStyle_ = ImageFrameStyle::None;
    bool accessibilityIgnored_ = false;
    void scheduleAnimationTick();

    int frameCount_ = 1;
    int currentFrame_ = 0;
    Ref<Timer> animationTimer_;
};

} // namespace ns
