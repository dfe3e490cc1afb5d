#pragma once
// KXFloatVideoArrow: an image arrow at one end of the thumbnail strip while
// the strip sits in a meeting window. Either the previous-page arrow
// (showInLeftOrTop: left in a row, top in a column) or the next-page one;
// it draws the image of its layout, the pressed one while highlighted, and
// nothing when that image is missing (it still acts as a button). The panel
// creates, places, shows and wires it and calls cleanUp before releasing
// it. Main thread only.

#include "KCommonUI/KLButtons.h"

class KXFloatVideoPanel;

class KXFloatVideoArrow : public KXTrackingButton {
public:
    explicit KXFloatVideoArrow(ns::Rect frame) : KXTrackingButton(frame) {}
    ~KXFloatVideoArrow() override;
    // Called right after make: keeps the flag, loads the images, textured
    // square bezel, horizontal layout.
    void initWithFrame(bool showInLeftOrTop);
    std::string className() const override { return "KXFloatVideoArrow"; }
    // The tracking button's cleanup, then the horizontal layout and no images.
    void cleanUp();

    // --- Layout ----------------------------------------------------------------------

    // Vertical: the strip is a column. Redraws at once.
    void switchVideosLayout(bool vertical);
    bool isVerticalVideoLayout() const { return isVerticalVideoLayout_; }
    void resetFrame(ns::Rect rect) { setFrame(rect); }

    // --- Images ---------------------------------------------------------------------

    // "Left" images serve a row, "Top" images a column, whichever way the
    // arrow points.
    void initImageResource();
    bool showInLeftOrTop() const { return showInLeftOrTop_; }
    void setShowInLeftOrTop(bool value) { showInLeftOrTop_ = value; }
    KXFloatVideoPanel* videoPanel() const { return videoPanel_; }
    void setVideoPanel(KXFloatVideoPanel* panel) { videoPanel_ = panel; }
    ns::Ref<ns::Image> normalLeftImage() const { return normalLeftImage_; }
    void setNormalLeftImage(ns::Ref<ns::Image> image) { normalLeftImage_ = std::move(image); }
    ns::Ref<ns::Image> hoverLeftImage() const { return hoverLeftImage_; }
    void setHoverLeftImage(ns::Ref<ns::Image> image) { hoverLeftImage_ = std::move(image); }
    ns::Ref<ns::Image> normalTopImage() const { return normalTopImage_; }
    void setNormalTopImage(ns::Ref<ns::Image> image) { normalTopImage_ = std::move(image); }
    ns::Ref<ns::Image> hoverTopImage() const { return hoverTopImage_; }
    void setHoverTopImage(ns::Ref<ns::Image> image) { hoverTopImage_ = std::move(image); }
    // The image drawn now: pressed or normal, of the present layout.
    ns::Ref<ns::Image> currentImage() const;

    void drawRect(ns::Rect dirty) override;

private:
    bool showInLeftOrTop_ = false;
    // The owning panel; not retained.
    KXFloatVideoPanel* videoPanel_ = nullptr;
    ns::Ref<ns::Image> normalLeftImage_;
    ns::Ref<ns::Image> hoverLeftImage_;
    ns::Ref<ns::Image> normalTopImage_;
    ns::Ref<ns::Image> hoverTopImage_;
    bool isVerticalVideoLayout_ = false;
};
