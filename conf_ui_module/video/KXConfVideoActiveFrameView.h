#pragma once
// KXConfVideoActiveFrameView: the black backdrop of an active-speaker area.
// It hosts the video item, draws the prompt (why the video shows smaller)
// centred over the video in a 50-point band above it, turns a double click
// into full screen, hands keys to the far-end camera pad while I steer a
// camera, lifts that pad above the bottom controls, and carries the
// confidential watermark. Made by the active-speaker frame controller,
// which calls cleanUp before releasing it. Main thread only.
//
// Like every region root of the meeting window it is flipped, so "above
// the video" is towards smaller y here.

#include "frame/layout/KXConfView.h"

#include "ns/Value.h"

#include <string>

namespace ns {
class Event;
class Window;
}

class KLConfSharingWaterMarkView;

class KXConfVideoActiveFrameView : public KXConfView {
public:
    static constexpr double kPromptBandHeight = 50;
    static constexpr double kPromptFontSize = 14;

    explicit KXConfVideoActiveFrameView(ns::Rect frame = {}) : KXConfView(frame) { prepareAttributes(); }
    ~KXConfVideoActiveFrameView() override;

    // --- The prompt ---------------------------------------------------------------------

    // Keeps the text (empty: none) and the video's rectangle; redraws.
    void updatePromptString(const std::string& text, ns::Rect aboveRect);
    const std::string& promptString() const { return infoString_; }
    ns::Rect rcVideo() const { return rcVideo_; }
    const ns::Dict& attributes() const { return attributes_; }
    // Where the prompt is drawn; empty without one.
    ns::Rect promptRect() const;
    void drawRect(ns::Rect dirty) override;

    // --- Watermark ------------------------------------------------------------------------

    // The watermark over the whole view, front-most (made on first use).
    void showWaterMarkView();
    // Taken off the view, kept.
    void hideWaterMarkView();
    bool isWaterMarkViewShown() const;
    KLConfSharingWaterMarkView* waterMarkView() const { return waterMarkView_.get(); }

    // --- Window and keys --------------------------------------------------------------------

    // The far-end camera pad sits this much higher, above the bottom controls.
    ns::Value extraHeightBottomForController() const { return ns::Value(36); }
    void switchFullscreen();
    ns::Window* getCurrentWindow() const;
    bool acceptsFirstResponder() const override { return true; }
    // Takes the keys while I steer a camera; a double click toggles full
    // screen (the meeting window records the choice).
    void mouseDown(ns::Event& event) override;
    // While I steer the shown camera, the keys go to the camera pad.
    void keyDown(ns::Event& event) override;
    void keyUp(ns::Event& event) override;

    // The prompt and its look go.
    void cleanUp() override;

private:
    void prepareAttributes();

    std::string infoString_;
    ns::Dict attributes_;
    ns::Rect rcVideo_;
    ns::Ref<KLConfSharingWaterMarkView> waterMarkView_;
};
