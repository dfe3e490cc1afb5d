#pragma once
// KLRecordMgr: meeting recording of one meeting, owned by the registry. So
// far it is the entry the core's cloud-recording callbacks reach; starting a
// cloud recording and its alerts are not built yet.

#include "ns/Object.h"

#include <cstdint>

class KLRecordMgr : public ns::Object {
public:
    // Starts (or stops) cloud recording.
    virtual void onCMRRecord();
    // The cloud storage is full.
    virtual void showCMRStorageFullAlert();

    virtual void showRemindMeetingIsRecordingAlert() {}
    virtual void recordPrivilegeChangedWithUserId(uint32_t) {}
    virtual void recordDidReceiveError(int) {}
    // Who may record changed with the host or co-hosts.
    virtual void updateRecordUI() {}

    // --- Lifecycle the registry calls ----------------------------------------------

    virtual void onConfReady() {}
    // What the recording shows; 0 clears it.
    virtual void setRecordContent(int) {}
    // Leaving: my recording stops (record slot 3 with the flag); nothing
    // while I do not record. The follow-up tips come with recording.
    virtual void stopRecording(bool flag);
    virtual void cleanUp() {}
    // The recording interface's local recording status (1 while recording on
    // this computer); -1 without the interface.
    int32_t getLocalRecordStatus() const;
};
