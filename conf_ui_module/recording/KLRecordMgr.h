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
    // Stops my recording (record slot 3 with the flag); nothing while I do
    // not record. The cloud tip closes, and a tip says what follows: the
    // e-mail for a cloud recording (to the original host, when the meeting
    // reminds of it), the conversion for a local one (unless the cloud
    // connection had failed); no tip in a meeting of kind 3.
    virtual void stopRecording(bool flag);
    static constexpr const char* kCloudStoppedTip = "You will get an email notification when the cloud recording is ready.";
    static constexpr const char* kLocalStoppedTip = "The recorded file will be converted to mp4 when the meeting ends";
    // A cloud recording of mine is in progress (record slot 43), connecting
    // (status slot 40), its stop reminder enabled (context slot 235); NO
    // without the interfaces.
    bool isCMRInProgress() const;
    bool isCMRConnecting() const;
    bool isCMRReminderEnabled() const;
    // The cloud connection timed out: the next local stop shows no tip.
    bool isCMRError() const { return isCMRError_; }
    void setIsCMRError(bool error) { isCMRError_ = error; }
    // The delayed check of the audio while recording is cancelled.
    void cancelTrackingAudioStatusForRecord();
    virtual void cleanUp() {}
    // The recording interface's local recording status (1 while recording on
    // this computer); -1 without the interface.
    int32_t getLocalRecordStatus() const;

private:
    bool isCMRError_ = false;
};
