#pragma once
// KLMeetingInfoWindow: the small borderless panel with the running
// meeting's facts, opened by the meeting-information item of the button
// container, which owns the single panel and calls cleanUp before release.
// Least form: the panel shows the topic and the meeting ID; the host,
// passwords, invitation URL with its Copy URL button, participant ID and
// topic editing come with the panel's own build.

#include "ns/Window.h"

#include <string>

namespace ns {
class TextField;
}

class KLMeetingInfoWindow : public ns::Panel {
public:
    explicit KLMeetingInfoWindow(ns::Rect frame);
    std::string className() const override { return "KLMeetingInfoWindow"; }

    // Fills the panel from the meeting.
    void resetMeetingInfo();
    // The meeting's topic changed.
    void resetTopic();
    std::string topicText() const;
    std::string meetingIdText() const;
    void cleanUp();

private:
    void build();

    ns::Ref<ns::TextField> topic_;
    ns::Ref<ns::TextField> meetingId_;
};
