#pragma once
// KLConfSharingWaterMarkView: the confidential watermark laid over a shared
// screen or a large video: its text drawn again and again across the view,
// faint, so that a photo of the screen still names its viewer. It lets
// every click through. Owned by the view it covers; main thread only.

#include "ns/View.h"

#include <string>

class KLConfSharingWaterMarkView : public ns::View {
public:
    static constexpr double kTileWidth = 240;
    static constexpr double kTileHeight = 120;

    using ns::View::View;

    void setWaterMarkString(const std::string& text);
    const std::string& waterMarkString() const { return text_; }
    // Where the text is drawn, one rectangle per tile of the bounds.
    std::vector<ns::Rect> waterMarkRects() const;

    void drawRect(ns::Rect dirty) override;
    // Clicks reach the view below.
    ns::View* hitTest(ns::Point) override { return nullptr; }

private:
    std::string text_;
};
