#pragma once
// KLConfStyleActionProtocol: what differs between a normal meeting and a
// share-only meeting (the client only shares its screen to a room and shows
// no meeting window). So far the operations of building, showing and the
// meeting becoming ready; the sharing operations come with sharing.

class KLConfStyleActionProtocol {
public:
    virtual ~KLConfStyleActionProtocol() = default;

    virtual void initUI() = 0;
    virtual void cleanup() = 0;
    virtual bool isAble2ShowMeetingWindow() const = 0;
    virtual void showUI(bool show) = 0;
    virtual bool isAble2ShowVideosInMeeting() const = 0;
    virtual void onConfReady() = 0;
    virtual bool respondsMeetingUIEvents() const = 0;
    virtual bool shouldStartShareDirectly() const = 0;
};
