#pragma once
// Screen sharing (IRnxConfMgrAPI slot 79).

#include "core/CoreSlots.h"

#include <cstdint>

class IRnxShareEventSink;
class IRnxShareSource;

// The user data the core's remote input writes into every mouse and key
// event it injects for whoever controls this computer, so that the client
// can tell them from its own user's.
constexpr int64_t kRnxRemoteInputEventMarker = 0x524D5449;

class IRnxShareAPI {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1)
    // Slot 2: the object the core reports sharing events to; null removes it.
    virtual void SetEventSink(IRnxShareEventSink* sink) = 0;
    // Slot 3: sets the share setting type (0 to 3).
    virtual void SetShareSettingType(int32_t type) = 0;
    // Slot 4: the share setting type, 0 to 3; 3 lets several participants
    // share at once.
    virtual int32_t GetShareSettingType() = 0;
    // Slot 5: this client's share status; 2 while it sends a share.
    virtual int32_t GetShareStatus() = 0;
    CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7) CV_RESERVED_SLOT(8) CV_RESERVED_SLOT(9)
    CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11) CV_RESERVED_SLOT(12) CV_RESERVED_SLOT(13)
    CV_RESERVED_SLOT(14)
    // Slot 15: who sends the share being received; 0 for none.
    virtual uint32_t GetShareSenderId() = 0;
    CV_RESERVED_SLOT(16) CV_RESERVED_SLOT(17)
    CV_RESERVED_SLOT(18) CV_RESERVED_SLOT(19)
    // Slot 20: how many participants share now (share sources); a share is
    // received while there is one.
    virtual int32_t GetShareSourceCount() = 0;
    // Slot 21: the share source at that index (0 to the count less one), or
    // null.
    virtual IRnxShareSource* GetShareSourceAt(int32_t index) = 0;
    // Slot 22: the share of that user, or null.
    virtual IRnxShareSource* GetShareSource(uint32_t userId) = 0;
    CV_RESERVED_SLOT(23) CV_RESERVED_SLOT(24) CV_RESERVED_SLOT(25) CV_RESERVED_SLOT(26)
    CV_RESERVED_SLOT(27) CV_RESERVED_SLOT(28) CV_RESERVED_SLOT(29) CV_RESERVED_SLOT(30)
    CV_RESERVED_SLOT(31) CV_RESERVED_SLOT(32) CV_RESERVED_SLOT(33) CV_RESERVED_SLOT(34)
    CV_RESERVED_SLOT(35) CV_RESERVED_SLOT(36) CV_RESERVED_SLOT(37) CV_RESERVED_SLOT(38)
    CV_RESERVED_SLOT(39) CV_RESERVED_SLOT(40) CV_RESERVED_SLOT(41) CV_RESERVED_SLOT(42)
    CV_RESERVED_SLOT(43) CV_RESERVED_SLOT(44) CV_RESERVED_SLOT(45) CV_RESERVED_SLOT(46)
    CV_RESERVED_SLOT(47) CV_RESERVED_SLOT(48) CV_RESERVED_SLOT(49)
    // Slots 50, 51: locks (1) or unlocks (0) the attendees' annotation; whether
    // it is locked.
    virtual void SetAttendeeAnnotateLock(int32_t locked) = 0;
    virtual int IsAttendeeAnnotateLocked() = 0;
    // Slots 52, 53: shows (1) or hides (0) the annotators' names; whether
    // they are shown.
    virtual void SetShowAnnotatorName(int32_t show) = 0;
    virtual int IsShowAnnotatorName() = 0;
    // Slots 54, 55: pauses / resumes my outgoing share.
    virtual void PauseShare() = 0;
    virtual void ResumeShare() = 0;
    // Slot 56: whether the sent share is paused; the answer says whether the flag was
    // set.
    virtual int GetSharePaused(uint8_t& paused) = 0;
    CV_RESERVED_SLOT(57) CV_RESERVED_SLOT(58)
    CV_RESERVED_SLOT(59) CV_RESERVED_SLOT(60) CV_RESERVED_SLOT(61) CV_RESERVED_SLOT(62)
    CV_RESERVED_SLOT(63) CV_RESERVED_SLOT(64) CV_RESERVED_SLOT(65) CV_RESERVED_SLOT(66)
    CV_RESERVED_SLOT(67) CV_RESERVED_SLOT(68) CV_RESERVED_SLOT(69) CV_RESERVED_SLOT(70)
    CV_RESERVED_SLOT(71) CV_RESERVED_SLOT(72) CV_RESERVED_SLOT(73) CV_RESERVED_SLOT(74)
    CV_RESERVED_SLOT(75) CV_RESERVED_SLOT(76) CV_RESERVED_SLOT(77) CV_RESERVED_SLOT(78)
    CV_RESERVED_SLOT(79) CV_RESERVED_SLOT(80) CV_RESERVED_SLOT(81) CV_RESERVED_SLOT(82)
    CV_RESERVED_SLOT(83) CV_RESERVED_SLOT(84) CV_RESERVED_SLOT(85) CV_RESERVED_SLOT(86)
    CV_RESERVED_SLOT(87) CV_RESERVED_SLOT(88) CV_RESERVED_SLOT(89) CV_RESERVED_SLOT(90)
    CV_RESERVED_SLOT(91) CV_RESERVED_SLOT(92) CV_RESERVED_SLOT(93) CV_RESERVED_SLOT(94)
    CV_RESERVED_SLOT(95) CV_RESERVED_SLOT(96) CV_RESERVED_SLOT(97) CV_RESERVED_SLOT(98)
    CV_RESERVED_SLOT(99) CV_RESERVED_SLOT(100) CV_RESERVED_SLOT(101) CV_RESERVED_SLOT(102)
    CV_RESERVED_SLOT(103) CV_RESERVED_SLOT(104) CV_RESERVED_SLOT(105)
    // Slot 106: the user controls another's share.
    virtual int IsRemoteController(uint32_t userId) = 0;
    CV_RESERVED_SLOT(107) CV_RESERVED_SLOT(108) CV_RESERVED_SLOT(109) CV_RESERVED_SLOT(110)
    CV_RESERVED_SLOT(111)
    // Slot 112: gives (allow 1) or takes away (0) the user's remote-control
    // privilege on the share of sourceUserId.
    virtual void AssignRemoteControlPrivilege(uint32_t sourceUserId, uint32_t userId, int32_t allow) = 0;
    // Slot 113: the user takes control of that share (callers pass 1).
    virtual void GrabRemoteControl(uint32_t sourceUserId, uint32_t userId, int32_t grab) = 0;
    // Slot 114: non-zero when the user holds remote-control privilege over the
    // share of sourceUserId.
    virtual int HasRemoteControlPrivilege(uint32_t sourceUserId, uint32_t userId) = 0;
    // Slot 115: someone controls the share of sourceUserId now.
    virtual int IsSomeoneControlling(uint32_t sourceUserId) = 0;
    CV_RESERVED_SLOT(116) CV_RESERVED_SLOT(117) CV_RESERVED_SLOT(118)
    CV_RESERVED_SLOT(119) CV_RESERVED_SLOT(120) CV_RESERVED_SLOT(121)
    // Slots 122, 123.
    virtual int IsSendingComputerAudio() = 0;
    virtual int IsReceivingComputerAudio() = 0;
    // Slot 124: the user who shares computer sound only; 0 for none.
    virtual uint32_t GetPureComputerAudioSharingUserID() = 0;

protected:
    ~IRnxShareAPI() = default;
};
