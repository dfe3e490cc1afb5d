#pragma once
// KLRecordMgr: meeting recording of one meeting, owned by the registry (its
// recordMgr). It answers the toolbar's and menus' recording questions from
// the core's recording interface at the moment they are asked (NO, or -1
// for a status code, without it) and turns the record, pause, resume and
// stop actions into its calls. Main thread only.

#include "ns/Object.h"

#include <cstdint>

class KLRecordMgr : public ns::Object {
public:
    // The category of the recording's monitor log lines.
    static constexpr const char* kMonitorLogCategory = "RecordUI";
    static constexpr const char* kNoCMRPrivilegeText = "You do not have privilege to start cloud meeting record";

    // Lets the user record locally (user command 32) / forbids it (33);
    // nothing without the core.
    void onAllowRecordByUserId(uint32_t userId);
    void onForbidRecordByUserId(uint32_t userId);

    // --- Recording state and rights (NO without the recording interface) -----------

    // I record, locally or in the cloud (record slot 4 = 1).
    bool amIRecording() const;
    // I record locally (slot 16 = 1).
    bool amILocalRecording() const;
    // The local recording runs / is paused (slot 12 = 1; slot 13).
    bool isLocalRecordStart() const;
    bool isLocalRecordPaused() const;
    // Someone records the meeting (slot 5).
    bool isMeetingRecording() const;
    // The cloud recording's status (slot 39: 1 recording, 2 paused); -1
    // without the interface.
    int32_t getCMRStatus() const;
    bool isCMRStart() const { return getCMRStatus() == 1; }
    bool isCMRPaused() const;
    // A cloud recording of mine is in progress (record slot 43), of the
    // meeting (slot 45), connecting (status slot 40), its stop reminder
    // enabled (context slot 235).
    bool isCMRInProgress() const;
    bool isMeetingCMRInProgress() const;
    bool isCMRConnecting() const;
    bool isCMRReminderEnabled() const;
    // The meeting context disables recording / local recording.
    bool isRecordDisabled() const;
    bool isLocalRecordDisabled() const;
    // I may start a cloud (slot 41) / local (slot 14) recording.
    bool canStartCMR() const;
    bool canStartLocalRecord() const;
    // I may pause or stop the cloud recording by hand (context slot 95 is 0).
    bool canManualPauseOrStopCMR() const;
    // The running recording (cloud or local) is paused.
    bool isRecordingPaused() const;
    bool canStartRecording() const;
    bool canStopRecording() const;
    bool canPauseRecording() const;
    bool canResumeRecording() const { return isRecordingPaused(); }
    // The recording interface's local recording status (1 while recording on
    // this computer, 2 paused); -1 without the interface.
    int32_t getLocalRecordStatus() const;

    // --- Actions ---------------------------------------------------------------------

    // The local record button: stops my recording, or starts a local one
    // when I may, else asks the host for the right.
    virtual void onRecord();
    // The cloud record button: stops my recording, or starts a cloud one
    // (after the core's pre-check when the meeting asks for one).
    virtual void onCMRRecord();
    // Pauses or resumes what records (cloud and local each by its status).
    void onPauseResumeRecord();
    // Asks before stopping: the cloud kind when I may stop the cloud
    // recording by hand.
    void showStopRecordingAlert();
    // Starts a recording on this computer / in the cloud. Least form: the
    // record folder, the free-space check and the record content come with
    // recording; until then the start is logged and nothing records.
    virtual void startLocalRecording();
    // Nothing while a cloud recording connects or runs.
    virtual void startCloudRecording();
    // The cloud storage is full.
    virtual void showCMRStorageFullAlert();

    virtual void showRemindMeetingIsRecordingAlert() {}
    virtual void recordPrivilegeChangedWithUserId(uint32_t) {}
    virtual void recordDidReceiveError(int) {}
    // Refreshes the recording indicators: the toolbar's record button, the
    // cloud tip and the status items (someone else's recording, my own
    // recording view). Least form: the share controls' indicator and the
    // participants' recording marks follow with their views.
    virtual void updateRecordUI();
    // My share starts capturing: the recording learns the screen's
    // resolution. Least form: the recording interface has no slot for it
    // yet, so nothing is passed.
    virtual void setScreenResolution() {}

    // --- Lifecycle the registry calls ----------------------------------------------

    virtual void onConfReady() {}
    // What the recording shows; 0 clears it. Least form: the record content
    // (the windows' rectangles) comes with local recording.
    virtual void setRecordContent(int) {}
    // Stops my recording (record slot 3 with the flag); nothing while I do
    // not record. The cloud tip closes, and a tip says what follows: the
    // e-mail for a cloud recording (to the original host, when the meeting
    // reminds of it), the conversion for a local one (unless the cloud
    // connection had failed); no tip in a meeting of kind 3.
    virtual void stopRecording(bool flag);
    static constexpr const char* kCloudStoppedTip = "You will get an email notification when the cloud recording is ready.";
    static constexpr const char* kLocalStoppedTip = "The recorded file will be converted to mp4 when the meeting ends";
    // The cloud connection timed out: the next local stop shows no tip.
    bool isCMRError() const { return isCMRError_; }
    void setIsCMRError(bool error) { isCMRError_ = error; }
    // The delayed check of the audio while recording is cancelled.
    void cancelTrackingAudioStatusForRecord();
    virtual void cleanUp() {}

private:
    bool isCMRError_ = false;
};
