#pragma once
// KLConfStyleActionNormal: a normal meeting: the meeting window is shown and
// hidden on request and shows videos unless the meeting has none. No state.

#include "frame/loader/KLConfStyleActionProtocol.h"

#include "ns/Object.h"

class KLConfStyleActionNormal : public ns::Object, public KLConfStyleActionProtocol {
public:
    void initUI() override {}
    void cleanup() override {}
    bool isAble2ShowMeetingWindow() const override { return true; }
    // YES: activates the application, then shows the meeting window; NO:
    // hides it.
    void showUI(bool show) override;
    // YES unless the meeting has no video.
    bool isAble2ShowVideosInMeeting() const override;
    // The thumbnail strip learns the meeting is ready.
    void onConfReady() override;
    bool respondsMeetingUIEvents() const override { return true; }
    bool shouldStartShareDirectly() const override { return false; }
};
