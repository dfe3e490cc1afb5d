#pragma once
// KLNotificationMgr: the module's system notifications (chat, contact
// requests, reminders). One per process, made on first use (sharedInstance);
// the UI manager starts it at sign-in with messaging (initComponents) and
// cleans it up at sign-out (cleanUp), after which it can start again.
//
// At sign-in it becomes the delegate of the system notification centre, so
// its alerts show even while the application is frontmost.
//
// So far it keeps whether it is started; the notifications join with the
// system-notifications feature.

#include "ns/Object.h"
#include "ns/UserNotificationCenter.h"

class KLNotificationMgr : public ns::Object, public ns::UserNotificationCenterDelegate {
public:
    static KLNotificationMgr* sharedInstance();
    // Drops the shared manager.
    static void resetForTesting();

    KLNotificationMgr();
    ~KLNotificationMgr() override;

    void initComponents();
    void cleanUp();
    bool isStarted() const { return started_; }

    bool shouldPresentNotification(ns::UserNotificationCenter*, ns::UserNotification*) override { return true; }

private:
    bool started_ = false;
};
