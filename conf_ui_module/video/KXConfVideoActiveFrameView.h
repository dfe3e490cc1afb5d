#pragma once
// KXConfVideoActiveFrameView: the root view of an active-speaker frame. It
// hosts the video item, the low-bandwidth prompt above the video and the
// confidential-watermark view over it.

#include "frame/layout/KXConfView.h"

#include <string>

namespace ns {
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

private:
    std::string prompt_;
    ns::Weak<ns::TextField> promptLabel_;
    bool confidentialWaterMarkShown_ = false;
};
