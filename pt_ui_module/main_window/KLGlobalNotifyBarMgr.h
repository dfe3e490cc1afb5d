#pragma once
// KLGlobalNotifyBarMgr: the main window's global notices (storage and
// timed-chat warnings) shown in the banner strip. One shared manager; the
// main-window manager starts it (initComponents) when it is made and stops
// it (cleanUp) when it goes.
//
// So far it keeps whether it runs and counts the storage checks asked of
// it; the warnings themselves join with the banner items.

#include "ns/Object.h"

#include <cstdint>

class KLGlobalNotifyBarMgr : public ns::Object {
public:
    static KLGlobalNotifyBarMgr* sharedMgr();
    static void resetForTesting();

    void initComponents() { running_ = true; }
    void cleanUp() { running_ = false; }
    bool isRunning() const { return running_; }
    // Asked each time the main window becomes key.
    void checkDiskStorageWarningTip() { ++storageChecks_; }
    uint64_t storageChecks() const { return storageChecks_; }

private:
    bool running_ = false;
    uint64_t storageChecks_ = 0;
};
