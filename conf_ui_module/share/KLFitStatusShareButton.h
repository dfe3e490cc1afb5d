#pragma once
// KLFitStatusShareButton: a button of the share status pill. Behind its
// content it draws background images for its states (normal, hovered,
// pressed; the base's colours when it has none), then its image and title
// side by side: image left (the stop-share look) or image right (the
// view-options look); any other image position draws no content. The
// pill's buttons act on the first click, and on the sending pill a press
// may also drag the pill: the button then acts only when the pointer came
// back up where it went down, never after a drag. Owned by the status
// view; main thread only.

#include "KCommonUI/KLButtons.h"

namespace ns {
class Image;
}

class KLFitStatusShareButton : public KLButton {
public:
    explicit KLFitStatusShareButton(ns::Rect frame = {});
    std::string className() const override { return "KLFitStatusShareButton"; }
    bool acceptsFirstMouse(ns::Event*) const override { return true; }

    // --- Background images ----------------------------------------------------------
    void setBackgroundImages(ns::Ref<ns::Image> normal, ns::Ref<ns::Image> hover, ns::Ref<ns::Image> pressed);
    ns::Ref<ns::Image> normalBackgroundImage() const { return normalBackground_; }
    // The background image for the state: pressed, else hovered, else normal.
    ns::Ref<ns::Image> currentBackgroundImage() const;

    // A tool tip the pill's buttons show and read out.
    const std::string& customTooltip() const { return customTooltip_; }
    void setCustomTooltip(const std::string& tooltip);

    void drawRect(ns::Rect dirtyRect) override;
    void mouseDown(ns::Event& event) override;
    void mouseDragged(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
    std::string dumpSummary() const override;

protected:
    void drawBackground() override;

private:
    void drawImageAndTitle(bool imageLeft);
    // Only the sending pill is dragged by its buttons.
    bool dragsSendingPill() const;

    ns::Ref<ns::Image> normalBackground_;
    ns::Ref<ns::Image> hoverBackground_;
    ns::Ref<ns::Image> pressedBackground_;
    std::string customTooltip_;
};
