#pragma once
// Screen sharing (IRnxConfMgrAPI slot 79).
//
// Slots: 2 SetEventSink, 3 SetShareSettingType, 4 GetShareSettingType,
// 5 GetShareStatus, 6 GetShareContentSize, 7 IsSenderSupportAnnotation,
// 8 GetLastErrorCode, 9 RequestStopShare, 10 GetActiveShareSourceId,
// 11 IsWindowFilterActive, 12 GetMyShareSource, 15 GetShareSenderId,
// 20 GetShareSourceCount, 21 GetShareSourceAt, 22 GetShareSourceById,
// 23 StartShare, 24 StopShare, 25 SetCaptureSource, 26 SetMonitorLayout,
// 27 SetWindowFilter, 28 SetExcludeMeetingWindows, 29 EnableVideoAudioShare,
// 50-53 annotation rights, 54 PauseShare, 55 ResumeShare,
// 56 IsSendingSharePaused, 57 SetSingleShareMode, 58 IsAudioShareEnabled,
// 59 IsVideoShareEnabled, 60 SetAutoShareControllerId,
// 61 DetachRemoteControlView, 62 AttachRemoteControlView,
// 63 SubscribeShareView, 64 IsSingleShareStream, 65 SetShareViewFrameRate,
// 66 DestroyShareRender, 67 SetShareViewRect, 68 SetShareVisibleRect,
// 69 SetShareViewMode, 70 SyncRemoteControlFocus, 71 SendRemoteControlEvent,
// 72 StartComputerAudioShare, 73 StopComputerAudioShare,
// 74 RequestStopComputerAudioShare, 106 and 112-115 remote control,
// 122, 123 computer sound, 780 IsSenderSupportRequestControl. A view is
// the module's ns::View, passed as an
// opaque pointer; an event is the module's ns::Event, likewise.

#include "core/CoreSlots.h"
#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

class IRnxShareEventSink;
class IRnxShareSource;

// The user data the core's remote input writes into every mouse and key
// event it injects for whoever controls this computer, so that the client
// can tell them from its own user's.
constexpr int64_t kRnxRemoteInputEventMarker = 0x524D5449;

// One screen as the core and the client exchange it (the monitor layout
// and a share source's monitor list). Rectangles are top-left based.
struct RnxShareMonitorInfo {
    uint32_t displayId = 0;
    uint32_t padding = 0;
    Rnx::CStringT<char> name;
    int32_t index = 0;  // position in the sorted order, from 1
    int32_t isMain = 0;
    int32_t reserved = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The screens of this computer for the core's capture, valid for the call.
struct RnxShareMonitorLayout {
    int32_t width = 0;   // of the union of all screens
    int32_t height = 0;
    uint8_t reserved[8] = {};
    std::vector<RnxShareMonitorInfo> monitors;
};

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
    // Slot 5: this client's share status: 1 starting, 2 running.
    virtual int32_t GetShareStatus() = 0;
    // Slot 6: the size of that user's shared content: width in the low,
    // height in the high 16 bits; 0 or all ones when unknown.
    virtual uint32_t GetShareContentSize(uint32_t userId) = 0;
    // Slot 7: the sender of that share lets viewers annotate it.
    virtual int IsSenderSupportAnnotation(uint32_t userId) = 0;
    // Slot 8: why the last share request failed.
    virtual int32_t GetLastErrorCode() = 0;
    // Slot 9: asks that user to stop sharing; non-zero when the request went.
    virtual int RequestStopShare(uint32_t userId) = 0;
    // Slot 10: the share the core makes active; 0 for none.
    virtual uint32_t GetActiveShareSourceId() = 0;
    // Slot 11: the core leaves filtered windows out of my capture.
    virtual int IsWindowFilterActive() = 0;
    // Slot 12: my own share source, or null.
    virtual IRnxShareSource* GetMyShareSource() = 0;
    CV_RESERVED_SLOT(13) CV_RESERVED_SLOT(14)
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
    virtual IRnxShareSource* GetShareSourceById(uint32_t userId) = 0;
    // Slots 23, 24: starts / stops my share; 0 fails.
    virtual int StartShare() = 0;
    virtual int StopShare() = 0;
    // Slot 25: what my share captures: the sharing type, the window or
    // display id, and whether annotation restarts; 0 fails.
    virtual int SetCaptureSource(int32_t type, uint32_t id, int32_t restartAnnotation) = 0;
    // Slot 26: the screens of this computer.
    virtual void SetMonitorLayout(const RnxShareMonitorLayout* layout) = 0;
    // Slot 27: leaves that window out of my capture (1) or lets it in (0).
    virtual void SetWindowFilter(uint32_t windowNumber, int32_t leaveOut) = 0;
    // Slot 28: leaves every meeting window out of my capture (1) or not.
    virtual void SetExcludeMeetingWindows(int32_t exclude) = 0;
    // Slot 29: optimises my share for video and shares computer sound with it.
    virtual void EnableVideoAudioShare(int32_t video, int32_t audio) = 0;
    CV_RESERVED_SLOT(30) CV_RESERVED_SLOT(31) CV_RESERVED_SLOT(32) CV_RESERVED_SLOT(33)
    CV_RESERVED_SLOT(34) CV_RESERVED_SLOT(35) CV_RESERVED_SLOT(36) CV_RESERVED_SLOT(37)
    CV_RESERVED_SLOT(38) CV_RESERVED_SLOT(39) CV_RESERVED_SLOT(40) CV_RESERVED_SLOT(41)
    CV_RESERVED_SLOT(42) CV_RESERVED_SLOT(43) CV_RESERVED_SLOT(44) CV_RESERVED_SLOT(45)
    CV_RESERVED_SLOT(46) CV_RESERVED_SLOT(47) CV_RESERVED_SLOT(48) CV_RESERVED_SLOT(49)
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
    // Slot 56: whether the sent share is paused; the reason is written only
    // when the answer is non-zero.
    virtual int IsSendingSharePaused(uint32_t& reason) = 0;
    // Slot 57: one share at a time (1) or several.
    virtual void SetSingleShareMode(int32_t single) = 0;
    // Slots 58, 59: my share carries computer sound / is optimised for video.
    virtual int IsAudioShareEnabled() = 0;
    virtual int IsVideoShareEnabled() = 0;
    // Slot 60: the user who controls my share as soon as it starts; 0 none.
    virtual void SetAutoShareControllerId(uint32_t userId) = 0;
    // Slots 61, 62: the render view stops / starts taking remote-control input.
    virtual void DetachRemoteControlView(void* view) = 0;
    virtual void AttachRemoteControlView(void* view) = 0;
    // Slot 63: the view shows (1) or stops showing (0) that source.
    virtual void SubscribeShareView(void* view, uint32_t sourceId, int32_t subscribe) = 0;
    // Slot 64: non-zero when every share comes as one stream (source id 1).
    virtual int IsSingleShareStream() = 0;
    // Slot 65: the view's frame-rate level (0 or 3).
    virtual void SetShareViewFrameRate(void* view, uint8_t level) = 0;
    // Slot 66: the core forgets its drawing in that view.
    virtual void DestroyShareRender(void* view) = 0;
    // Slots 67, 68: the view's frame / visible part, in whole points; the
    // flags are 16.
    virtual void SetShareViewRect(void* view, int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags) = 0;
    virtual void SetShareVisibleRect(void* view, int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags) = 0;
    // Slot 69: 0 scaled, 2 fit, 4 video, given twice.
    virtual void SetShareViewMode(void* view, int32_t mode, int32_t mode2) = 0;
    // Slot 70: the controlled share's view has (1) or lost (0) the focus.
    virtual void SyncRemoteControlFocus(void* view, int32_t focused) = 0;
    // Slot 71: one input event for the controlled share.
    virtual int SendRemoteControlEvent(void* view, int32_t kind, void* event, int32_t flags) = 0;
    // Slots 72-74: computer sound only.
    virtual int StartComputerAudioShare() = 0;
    virtual int StopComputerAudioShare() = 0;
    virtual int RequestStopComputerAudioShare(uint32_t userId) = 0;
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
    // Slot 116: non-zero when the user controls the share of sourceUserId now.
    virtual int IsRemoteControlling(uint32_t sourceUserId, uint32_t userId) = 0;
    CV_RESERVED_SLOT(117) CV_RESERVED_SLOT(118)
    CV_RESERVED_SLOT(119) CV_RESERVED_SLOT(120) CV_RESERVED_SLOT(121)
    // Slots 122, 123.
    virtual int IsSendingComputerAudio() = 0;
    virtual int IsReceivingComputerAudio() = 0;
    // Slot 124: the user who shares computer sound only; 0 for none.
    virtual uint32_t GetPureComputerAudioSharingUserID() = 0;
    CV_RESERVED_SLOT(125) CV_RESERVED_SLOT(126) CV_RESERVED_SLOT(127) CV_RESERVED_SLOT(128)
    CV_RESERVED_SLOT(129)
    CV_RESERVED_SLOTS_10(13) CV_RESERVED_SLOTS_10(14) CV_RESERVED_SLOTS_10(15) CV_RESERVED_SLOTS_10(16)
    CV_RESERVED_SLOTS_10(17) CV_RESERVED_SLOTS_10(18) CV_RESERVED_SLOTS_10(19) CV_RESERVED_SLOTS_10(20)
    CV_RESERVED_SLOTS_10(21) CV_RESERVED_SLOTS_10(22) CV_RESERVED_SLOTS_10(23) CV_RESERVED_SLOTS_10(24)
    CV_RESERVED_SLOTS_10(25) CV_RESERVED_SLOTS_10(26) CV_RESERVED_SLOTS_10(27) CV_RESERVED_SLOTS_10(28)
    CV_RESERVED_SLOTS_10(29) CV_RESERVED_SLOTS_10(30) CV_RESERVED_SLOTS_10(31) CV_RESERVED_SLOTS_10(32)
    CV_RESERVED_SLOTS_10(33) CV_RESERVED_SLOTS_10(34) CV_RESERVED_SLOTS_10(35) CV_RESERVED_SLOTS_10(36)
    CV_RESERVED_SLOTS_10(37) CV_RESERVED_SLOTS_10(38) CV_RESERVED_SLOTS_10(39) CV_RESERVED_SLOTS_10(40)
    CV_RESERVED_SLOTS_10(41) CV_RESERVED_SLOTS_10(42) CV_RESERVED_SLOTS_10(43) CV_RESERVED_SLOTS_10(44)
    CV_RESERVED_SLOTS_10(45) CV_RESERVED_SLOTS_10(46) CV_RESERVED_SLOTS_10(47) CV_RESERVED_SLOTS_10(48)
    CV_RESERVED_SLOTS_10(49) CV_RESERVED_SLOTS_10(50) CV_RESERVED_SLOTS_10(51) CV_RESERVED_SLOTS_10(52)
    CV_RESERVED_SLOTS_10(53) CV_RESERVED_SLOTS_10(54) CV_RESERVED_SLOTS_10(55) CV_RESERVED_SLOTS_10(56)
    CV_RESERVED_SLOTS_10(57) CV_RESERVED_SLOTS_10(58) CV_RESERVED_SLOTS_10(59) CV_RESERVED_SLOTS_10(60)
    CV_RESERVED_SLOTS_10(61) CV_RESERVED_SLOTS_10(62) CV_RESERVED_SLOTS_10(63) CV_RESERVED_SLOTS_10(64)
    CV_RESERVED_SLOTS_10(65) CV_RESERVED_SLOTS_10(66) CV_RESERVED_SLOTS_10(67) CV_RESERVED_SLOTS_10(68)
    CV_RESERVED_SLOTS_10(69) CV_RESERVED_SLOTS_10(70) CV_RESERVED_SLOTS_10(71) CV_RESERVED_SLOTS_10(72)
    CV_RESERVED_SLOTS_10(73) CV_RESERVED_SLOTS_10(74) CV_RESERVED_SLOTS_10(75) CV_RESERVED_SLOTS_10(76)
    CV_RESERVED_SLOTS_10(77)
    // Slot 780: non-zero when the client sharing as that user lets others
    // ask to control its share.
    virtual int IsSenderSupportRequestControl(uint32_t userId) = 0;

protected:
    ~IRnxShareAPI() = default;
};
