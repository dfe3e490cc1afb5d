#pragma once
// KLMeetingInfoTextView: the meeting information panel's topic text. Taking
// the focus inside the topic frame starts the frame's edit mode for the
// meeting's original host, as a press in the frame does.

#include "ns/TextView.h"

#include <string>

class KLMeetingInfoTextView : public ns::TextView {
public:
    explicit KLMeetingInfoTextView(ns::Rect frame = {}) : ns::TextView(frame) {}
    std::string className() const override { return "KLMeetingInfoTextView"; }

    bool becomeFirstResponder() override;
};
