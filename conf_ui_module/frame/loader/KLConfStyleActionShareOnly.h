#pragma once
// KLConfStyleActionShareOnly: a share-only meeting: the client only shares
// its screen to a room, so the meeting window is never shown and no videos
// are. Remembers whether the user's share has started.

#include "frame/loader/KLConfStyleActionProtocol.h"

#include "ns/Object.h"

class KLConfStyleActionShareOnly : public ns::Object, public KLConfStyleActionProtocol {
public:
    void initUI() override { isSharingOnlyStarted_ = false; }
    void cleanup() override {}
    bool isAble2ShowMeetingWindow() const override { return false; }
    // Hides the meeting window whatever the flag.
    void showUI(bool show) override;
    bool isAble2ShowVideosInMeeting() const override { return false; }
    void onConfReady() override {}
    bool respondsMeetingUIEvents() const override { return isSharingOnlyStarted_; }
    bool shouldStartShareDirectly() const override { return true; }

    bool isSharingOnlyStarted() const { return isSharingOnlyStarted_; }
    void onSharingSendingStarted() { isSharingOnlyStarted_ = true; }

private:
    bool isSharingOnlyStarted_ = false;
};
