#pragma once
// KLConfActiveSpeakerTipView: one line naming the active speaker after the
// "Talking: " prefix, truncated in the middle when it does not fit. The
// minimal video window's toolbar shows it in compact mode while the pointer
// is away. Main thread only.

#include "ns/Value.h"
#include "ns/View.h"

#include <string>

class KLConfActiveSpeakerTipView : public ns::View {
public:
    explicit KLConfActiveSpeakerTipView(ns::Rect frame);

    const std::string& speakerName() const { return speakerName_; }
    const ns::Dict& attributes() const { return attributes_; }

    // The prefix and the meeting's active speaker; the prefix alone when
    // nobody is named.
    void updateSpeakerName();
    void cleanup();

    void drawRect(ns::Rect dirtyRect) override;
    std::string dumpSummary() const override;

private:
    void prepareAttributes();

    std::string speakerName_;
    ns::Dict attributes_;
};
