#pragma once
// KLActiveSpeakerTextView: the one-line "Talking: <name>" panel of the
// floating video window's speaker bar (and of the quick-start panel). It
// draws a dark rounded rectangle; while the pointer is over its window
// (display mode 1) the top corners are square, where the control bar
// joins it. Owned by its superview; main thread only; cleanUp (also run on
// destruction) takes the text field out.

#include "ns/View.h"

#include <string>

namespace ns {
class TextField;
}

// The speaker line's prefix, also its localisation key.
inline constexpr const char kActiveSpeakerTalkingPrefix[] = "Talking: ";

class KLActiveSpeakerTextView : public ns::View {
public:
    static constexpr int kDisplayModeNormal = 0;
    static constexpr int kDisplayModeHovered = 1;

    explicit KLActiveSpeakerTextView(ns::Rect frame) : ns::View(frame) {}
    ~KLActiveSpeakerTextView() override;
    // Called right after make: the text field near the top, "Talking: ".
    void initWithFrame();
    std::string className() const override { return "KLActiveSpeakerTextView"; }
    // Cancels pending calls and takes the text field out.
    void cleanUp();

    // The prefix, followed by the active speaker's name when there is one.
    void updateActiveSpeakerName();
    int displayMode() const { return displayMode_; }
    // Redraws when the mode changes.
    void setDisplayMode(int mode);
    ns::TextField* speakingTextField() const { return speakingTextField_.get(); }
    std::string text() const;

    void drawRect(ns::Rect dirty) override;
    // The text keeps its place below the top edge, across the line: a line
    // squeezed to nothing on the way between sizes would otherwise lose it.
    void setFrame(ns::Rect frame) override;

private:
    void layoutSpeakingTextField();

    int displayMode_ = kDisplayModeNormal;
    ns::Ref<ns::TextField> speakingTextField_;
};
