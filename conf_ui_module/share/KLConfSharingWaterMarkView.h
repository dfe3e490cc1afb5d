#pragma once
// KLConfSharingWaterMarkView: the confidential watermark laid over a shared
// screen or a large video: one line of text drawn large, rotated and almost
// transparent across the view, so that a photo of the screen still names
// its viewer. Its font size follows the view's size. It lets every click
// through. Owned by the view it covers; main thread only.

#include "ns/View.h"

#include <string>

namespace ns {
class Font;
}

class KLConfSharingWaterMarkView : public ns::View {
public:
    // The size the text is measured at, the least it shrinks to, and the
    // size used when the bold system font of the computed size is missing.
    static constexpr double kMeasureFontSize = 120;
    static constexpr double kSmallestFontSize = 24;
    static constexpr double kFallbackFontSize = 64;
    static constexpr double kOutlineWidth = 2.0;
    // 30 degrees as the pi of 3.1415926 gives it.
    static constexpr double kAngle = 0.5235987666666667;

    // Where the text goes once the font size is chosen: the drawing origin
    // moves to `origin`, turns by kAngle, and the text is drawn in `textRect`.
    struct Placement {
        ns::Point origin;
        ns::Rect textRect;
    };

    using ns::View::View;
    std::string className() const override { return "KLConfSharingWaterMarkView"; }

    void setWaterMarkString(const std::string& text);
    const std::string& waterMarkString() const { return text_; }

    // The font size for a view of `bounds` whose text measures `measured` at
    // kMeasureFontSize: the largest that keeps the turned text inside, in
    // whole points, at least kSmallestFontSize; kMeasureFontSize when the
    // text measures nothing.
    static double fontSizeFor(ns::Size bounds, ns::Size measured);
    // The placement of a text of `text` size (at the chosen font) in a view
    // of `bounds`: cut to the view's width, centred by its turned box.
    static Placement placementFor(ns::Size bounds, ns::Size text);

    void drawRect(ns::Rect dirty) override;
    // Clicks reach the view below.
    ns::View* hitTest(ns::Point) override { return nullptr; }
    // The bold font the text is drawn in at the view's size now; null
    // without a text.
    ns::Ref<ns::Font> shownFont() const;
    // The dump names the text shown and its font size.
    std::string dumpSummary() const override;

private:
    std::string text_;
};
