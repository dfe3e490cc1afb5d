#pragma once
// A sub-interface of the meeting core: recording. Owned by the core and
// handed out through IRnxConfMgrAPI; the modules hold it only for the call
// in progress. Its operations are declared, in slot order, as features
// first call them.

#include "core/CoreSlots.h"
#include "rnx/CStringT.h"

#include <cstdint>

class IRnxRecordAPI {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2)
    // Slot 3: stops my recording; the flag as the caller's.
    virtual void StopRecording(int32_t flag) = 0;
    // Slot 4: 1 while this client records.
    virtual int32_t GetMyRecordingState() = 0;
    // Slot 5.
    virtual int IsMeetingRecording() = 0;
    CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7) CV_RESERVED_SLOT(8) CV_RESERVED_SLOT(9)
    // Slots 10, 11: pause / resume the local recording.
    virtual void PauseLocalRecording() = 0;
    virtual void ResumeLocalRecording() = 0;
    // Slot 12: the local recording status (1 while recording on this computer).
    virtual int32_t GetLocalRecordStatus() = 0;
    // Slot 13: the local recording is paused.
    virtual int IsLocalRecordingPaused() = 0;
    // Slot 14: this client may start a local recording.
    virtual int CanRecord() = 0;
    CV_RESERVED_SLOT(15)
    // Slot 16: 1 while this client records locally.
    virtual int32_t IsLocalRecordingInProgress() = 0;
    // Slot 17: the participant now shown in an active-speaker view.
    virtual void SetActiveVideoUser(uint32_t userId) = 0;
    CV_RESERVED_SLOT(18)
    CV_RESERVED_SLOT(19)
    CV_RESERVED_SLOT(20)
    // Slot 21: the default recording folder into *folder; 1 when one was
    // given, 0 otherwise.
    virtual int GetDefaultRecordPath(Rnx::CStringT<char>* folder) = 0;
    CV_RESERVED_SLOT(22) CV_RESERVED_SLOT(23)
    // Slot 24: whether the recording in the folder has been converted; sets
    // hasAudioFile to 1 when the folder holds an audio file.
    virtual int IsTranscodeOK(const Rnx::CStringT<char>& folder, int32_t& hasAudioFile) = 0;
    CV_RESERVED_SLOT(25) CV_RESERVED_SLOT(26) CV_RESERVED_SLOT(27) CV_RESERVED_SLOT(28) CV_RESERVED_SLOT(29)
    CV_RESERVED_SLOT(30) CV_RESERVED_SLOT(31) CV_RESERVED_SLOT(32) CV_RESERVED_SLOT(33)
    CV_RESERVED_SLOT(34) CV_RESERVED_SLOT(35) CV_RESERVED_SLOT(36)
    // Slots 37, 38: pause / resume the cloud recording.
    virtual void PauseCloudRecording() = 0;
    virtual void ResumeCloudRecording() = 0;
    // Slot 39: the cloud recording's status (1 recording, 2 paused).
    virtual int32_t GetCMRStatus() = 0;
    // Slot 40: the cloud recording is paused.
    virtual int IsCMRPaused() = 0;
    // Slot 41: this client may start a cloud recording.
    virtual int CanStartCMR() = 0;
    CV_RESERVED_SLOT(42)
    // Slot 43: a cloud recording of mine is in progress.
    virtual int IsCMRInProgress() = 0;
    CV_RESERVED_SLOT(44)
    // Slot 45: a cloud recording of the meeting is in progress.
    virtual int IsMeetingCMRInProgress() = 0;

protected:
    ~IRnxRecordAPI() = default;
};
