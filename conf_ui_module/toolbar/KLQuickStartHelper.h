#pragma once
// KLQuickStartHelper: decides whether the meeting window's content is the
// quick-start panel or the videos. Only a share-only meeting shows quick
// start, and only while nobody sends video and no received share fills the
// window.

#include "ns/Object.h"

namespace ns {
class Notification;
}

class KLQuickStartHelper : public ns::Object {
public:
    ~KLQuickStartHelper() override;
    virtual void onConfReady();
    void cleanup();
    bool isAble2ShowContentVideo() const;
    bool isAble2ShowContentQS() const;
    // A share ended: back to quick start or to the videos.
    void switchContentFromSharing();

private:
    // Observes the share-only meeting's video changes, then shows quick
    // start when it may be the content.
    void initComponents();
    void initNotifications();
    void initQuickStartStatus();
    void onVideoOnOffInSharingOnlyMeeting(const ns::Notification& notification);
    bool observing_ = false;
};
