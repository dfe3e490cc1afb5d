#pragma once
// KLMeetingInfoBackgroundView: the frame around the meeting information
// panel's topic. For the meeting's original host a press in it starts the
// topic's edit mode, which shows as a blue rounded outline; for everybody
// else it draws nothing and never edits. The panel owns it and sets both
// flags.

#include "KCommonUI/KLTrackingView.h"

#include <string>

class KLMeetingInfoBackgroundView : public KLTrackingView {
public:
    explicit KLMeetingInfoBackgroundView(ns::Rect frame = {}) : KLTrackingView(frame) {}
    std::string className() const override { return "KLMeetingInfoBackgroundView"; }

    // The topic is being edited (the outline shows).
    bool isInEdit() const { return inEdit_; }
    void setIsInEdit(bool inEdit) { inEdit_ = inEdit; }
    // The local user is the meeting's original host: only then may edit
    // mode start, and only then is the outline drawn.
    bool isSelfOriginalHost() const { return selfOriginalHost_; }
    void setIsSelfOriginalHost(bool host) { selfOriginalHost_ = host; }

    // After the base handling, starts edit mode for the original host and
    // gives the topic's text view the focus.
    void mouseDown(ns::Event& event) override;
    void drawRect(ns::Rect dirtyRect) override;

private:
    bool inEdit_ = false;
    bool selfOriginalHost_ = false;
};
