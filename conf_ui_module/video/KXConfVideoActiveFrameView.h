#pragma once
// KXConfVideoActiveFrameView: the root view of an active-speaker frame. It
// hosts the video item, the low-bandwidth prompt above the video and the
// confidential-watermark view over it.

#include "frame/layout/KXConfView.h"

#include <string>

namespace ns {
class Event;
class TextField;
}

class KXConfVideoActiveFrameView : public KXConfView {
public:
    using KXConfView::KXConfView;

    // The prompt above the video rectangle; hidden for an empty text.
    void updatePromptString(const std::string& text, ns::Rect aboveRect);
    const std::string& promptString() const { return prompt_; }
    void showConfidentialWaterMarkView(bool show) { confidentialWaterMarkShown_ = show; }
    bool isConfidentialWaterMarkViewShown() const { return confidentialWaterMarkShown_; }

    bool acceptsFirstResponder() const override { return true; }
    // The far-end camera pad sits this much higher, above the bottom controls.
    double extraHeightBottomForController() const { return 36; }
    // While I steer the shown camera, the keys go to the camera pad.
    void keyDown(ns::Event& event) override;
    void keyUp(ns::Event& event) override;

private:
    std::string prompt_;
    ns::Weak<ns::TextField> promptLabel_;
    bool confidentialWaterMarkShown_ = false;
};
