#pragma once
// Meeting video (IRnxConfMgrAPI slot 78). The object has two interface
// parts, each with its own table: the primary one (first base) and the
// secondary one. A module reaches the secondary part by converting the
// IRnxVideoAPI pointer, never by offset arithmetic. A view is the
// module's ns::View, passed as an opaque pointer.

#include "core/CoreSlots.h"
#include "core/IRnxAudioAPI.h"
#include "rnx/CStringT.h"

#include <cstdint>

// A picture drawn over a view (slot 59), handed over with its length 32;
// native byte order. The view's points, y downwards.
struct RnxPicInfo {
    const void* bitmap;  // the bitmap image representation to draw
    int32_t reserved;    // always 0
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    uint8_t alpha;       // always 255
    uint8_t padding[3];
};
static_assert(sizeof(RnxPicInfo) == 32);

class IRnxVideoVirtualBkMgr;

class IRnxVideoPrimaryAPI {
public:
    // Slots 0, 1: the user is pinned in the main, the second window.
    virtual int IsUserPinned(uint32_t userId) = 0;
    virtual int IsUserPinnedFor2ndScreen(uint32_t userId) = 0;
    // Slot 2: a participant is pinned in the main window.
    virtual int IsAnyUserPinned() = 0;
    // Slots 3, 4: pins (1) the participant as the large video of the main,
    // the second window, or unpins (0, with user 0).
    virtual void PinUser(int32_t pin, uint32_t userId) = 0;
    virtual void PinUserFor2ndScreen(int32_t pin, uint32_t userId) = 0;
    // Slots 5, 6: the selected user of the main, the second window; the out value is
    // the core's.
    virtual uint32_t GetSelectedUser(uint32_t& reserved) = 0;
    virtual uint32_t GetSelectedUserFor2ndScreen(uint32_t& reserved) = 0;
    // Slots 7, 8: the participant the core shows as active speaker on the
    // second screen, in the main window.
    virtual uint32_t GetActiveUserFor2ndScreen() = 0;
    virtual uint32_t GetActiveUserForMainWindow() = 0;
    CV_RESERVED_SLOT(9) CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11)
    // Slot 12: the user shown as active video (callers pass 1).
    virtual uint32_t GetActiveVideoUserId(int32_t which) = 0;
    // Slot 13: non-zero when the participant's video can be shown.
    virtual int CanShowUserVideo(uint32_t userId) = 0;
    // Slot 14: non-zero when a view bound to currentId already serves newId.
    virtual int IsServedByBinding(uint32_t currentId, uint32_t newId) = 0;
    // Slot 15: writes the participant's view-port type (0: nothing to show);
    // callers preset 2.
    virtual void GetViewPortType(uint32_t userId, int32_t* type) = 0;
    // Slot 16: the host spotlights videos.
    virtual int IsLeadMode() = 0;
    virtual int IsSpotlighted(uint32_t userId) = 0;
    // Slot 18.
    virtual void SetSpotlight(int32_t spotlight, uint32_t userId) = 0;
    CV_RESERVED_SLOT(19)
    CV_RESERVED_SLOT(20) CV_RESERVED_SLOT(21)
    // Slot 22: whether this computer can show a gallery (gallery out value 1),
    // a second monitor (dual out value 1) and, when virtualBackground is
    // given, a virtual background (*virtualBackground 1); callers start the
    // outs at 0 (the last at 1) and may pass null for the last.
    virtual int HasEnoughPerformance(int32_t& gallery, int32_t& dual, int32_t* virtualBackground) = 0;
    CV_RESERVED_SLOT(23) CV_RESERVED_SLOT(24) CV_RESERVED_SLOT(25)
    // Slot 26: whether the gallery may grow: 0 to 49 videos on one monitor,
    // 1 the same with two monitors, 2 to 180p streams.
    virtual int IsWallViewCapable(int32_t kind) = 0;
    CV_RESERVED_SLOT(27) CV_RESERVED_SLOT(28) CV_RESERVED_SLOT(29) CV_RESERVED_SLOT(30)
    // Slot 31: switches my video as a companion device does.
    virtual void SwitchCompanionVideo() = 0;
    // Slot 32: non-zero when my video should come back once I may send it.
    virtual int ShouldRestoreMyVideo() = 0;
    // Slot 33: the number of cameras.
    virtual int32_t GetCameraCount() = 0;
    // Slot 34: the number of entries of the camera list.
    virtual int32_t GetCameraListCount() = 0;
    // Slot 35: picks the camera again after the camera list changed.
    virtual void ReselectCamera() = 0;
    // Slot 36: the cameras, entries shaped as the audio device lists'
    // (identifier, display name, selected flag); never null.
    virtual const RnxAudioDeviceList* GetCameraList() = 0;
    // Slot 37: writes the identifier of the camera video will use; empty
    // when there is none.
    virtual void GetDefaultCameraId(Rnx::CStringT<char>& cameraId) = 0;
    // Slot 38: switches my video to another camera (next 1: the next one in
    // the list; an empty id lets the core choose).
    virtual void SwitchCamera(int32_t next, const char* cameraId) = 0;
    CV_RESERVED_SLOT(39) CV_RESERVED_SLOT(40) CV_RESERVED_SLOT(41) CV_RESERVED_SLOT(42)
    CV_RESERVED_SLOT(43)
    // Slot 44: starts the camera preview in the view (an empty camera id for
    // the default camera); non-zero when it started.
    virtual int StartPreview(void* view, const char* cameraId, int32_t mirror, int32_t reserved) = 0;
    // Slot 45.
    virtual int StopPreview(void* view, int32_t reserved) = 0;
    // Slots 46, 47: start, stop my video (drawn in the view when one is
    // given); 1 on success.
    virtual int StartMyVideo(void* view) = 0;
    virtual int StopMyVideo(void* view) = 0;
    CV_RESERVED_SLOT(48) CV_RESERVED_SLOT(49)
    // Slot 50: shows the participant as active speaker in the view (its
    // size in whole points).
    virtual int ShowActiveVideo(void* view, uint32_t userId, int32_t height, int32_t width) = 0;
    // Slot 51: shows an attendee (floating 0) or floating (1) video.
    virtual int ShowAttendeeVideo(void* view, uint32_t userId, int32_t height, int32_t floating) = 0;
    // Slot 52: asks for the participant's 180p stream in the view.
    virtual int Request180P(void* view, uint32_t userId, int32_t on) = 0;
    // Slot 53: stops video in the view, clearing it when clear is 1.
    virtual int StopVideo(void* view, int32_t clear) = 0;
    CV_RESERVED_SLOT(54)
    CV_RESERVED_SLOT(55) CV_RESERVED_SLOT(56) CV_RESERVED_SLOT(57) CV_RESERVED_SLOT(58)
    // Slot 59: adds a picture over the view at the index (1 avatar, 5
    // watermark); non-zero on success.
    virtual int AddPicture(void* view, int32_t index, const RnxPicInfo* info, int32_t length, int32_t flag) = 0;
    // Slot 60: removes the picture at the index.
    virtual int RemovePicture(void* view, int32_t index, int32_t flag) = 0;
    CV_RESERVED_SLOT(61) CV_RESERVED_SLOT(62)
    // Slot 63: the view's size changed (kind 2).
    virtual int OnViewSizeChanged(void* view, int32_t kind, int32_t height, int32_t width, int32_t floating) = 0;
    CV_RESERVED_SLOT(64) CV_RESERVED_SLOT(65)
    // Slot 66: redraws what the core draws in the view.
    virtual void RefreshView(void* view) = 0;
    CV_RESERVED_SLOT(67)
    // Slot 68: releases the core's drawing for the view.
    virtual void ReleaseView(void* view) = 0;
    CV_RESERVED_SLOT(69)
    // Slot 70: the view's aspect mode (3 for exact 16:9, else 2).
    virtual void SetAspectMode(void* view, int32_t mode) = 0;
    CV_RESERVED_SLOT(71)
    // Slot 72: clears the view before the name-only avatar shows.
    virtual void ClearView(void* view) = 0;
    // Slot 73: a far-end camera control message to the participant (11
    // request, 12 decline, 13 approve, 14 give up, 20 switch camera).
    virtual void SendCameraControlRequest(int32_t code, uint32_t userId, int32_t reserved) = 0;
    // Slot 74: 1 when I may steer the participant's camera now.
    virtual int CanControlCamera(uint32_t userId) = 0;
    // Slot 75: moves the participant's camera (action 15 start, 16 continue,
    // 17 stop; the direction is a camera-movement octet).
    virtual void ControlFarEndCamera(int32_t action, uint32_t userId, int32_t direction) = 0;
    // Slot 76: non-zero while someone steers the participant's camera.
    virtual int IsCameraInControl(uint32_t userId) = 0;
    CV_RESERVED_SLOT(77) CV_RESERVED_SLOT(78)
    CV_RESERVED_SLOT(79) CV_RESERVED_SLOT(80) CV_RESERVED_SLOT(81) CV_RESERVED_SLOT(82)
    CV_RESERVED_SLOT(83)
    // Slot 84: the virtual background manager, or null.
    virtual IRnxVideoVirtualBkMgr* GetVirtualBkMgr() = 0;
    CV_RESERVED_SLOT(85) CV_RESERVED_SLOT(86)
    CV_RESERVED_SLOT(87) CV_RESERVED_SLOT(88) CV_RESERVED_SLOT(89) CV_RESERVED_SLOT(90)
    CV_RESERVED_SLOT(91) CV_RESERVED_SLOT(92) CV_RESERVED_SLOT(93) CV_RESERVED_SLOT(94)
    CV_RESERVED_SLOT(95) CV_RESERVED_SLOT(96)
    // Slot 97: callers pass 1.
    virtual void EnableDualMonitor(int32_t enable) = 0;
    CV_RESERVED_SLOT(98) CV_RESERVED_SLOT(99)
    CV_RESERVED_SLOTS_10(10) CV_RESERVED_SLOTS_10(11) CV_RESERVED_SLOTS_10(12) CV_RESERVED_SLOTS_10(13)
    CV_RESERVED_SLOTS_10(14) CV_RESERVED_SLOTS_10(15) CV_RESERVED_SLOTS_10(16) CV_RESERVED_SLOTS_10(17)
    CV_RESERVED_SLOTS_10(18) CV_RESERVED_SLOTS_10(19) CV_RESERVED_SLOTS_10(20) CV_RESERVED_SLOTS_10(21)
    CV_RESERVED_SLOTS_10(22) CV_RESERVED_SLOTS_10(23) CV_RESERVED_SLOTS_10(24) CV_RESERVED_SLOTS_10(25)
    CV_RESERVED_SLOTS_10(26) CV_RESERVED_SLOTS_10(27) CV_RESERVED_SLOTS_10(28) CV_RESERVED_SLOTS_10(29)
    CV_RESERVED_SLOTS_10(30) CV_RESERVED_SLOTS_10(31) CV_RESERVED_SLOTS_10(32) CV_RESERVED_SLOTS_10(33)
    CV_RESERVED_SLOTS_10(34) CV_RESERVED_SLOTS_10(35) CV_RESERVED_SLOTS_10(36)
    // Slots 370 to 374: a camera's picture drawn in a view of mine (the
    // shared camera's window). 370 starts the camera of that device id with
    // a render type (1: started); 371 stops and 372 releases the view's
    // rendering; 373 sets its aspect mode; 374 resizes it (type, height,
    // width, then 0).
    virtual int StartCameraRender(void* view, const char* cameraId, int32_t renderType) = 0;
    virtual int StopRender(void* view) = 0;
    virtual int DestroyRender(void* view) = 0;
    virtual void SetRenderAspectMode(void* view, int32_t mode) = 0;
    virtual void ResizeRender(void* view, int32_t renderType, int32_t height, int32_t width, int32_t reserved) = 0;
    CV_RESERVED_SLOT(375) CV_RESERVED_SLOT(376) CV_RESERVED_SLOT(377) CV_RESERVED_SLOT(378) CV_RESERVED_SLOT(379)
    CV_RESERVED_SLOTS_10(38) CV_RESERVED_SLOTS_10(39) CV_RESERVED_SLOTS_10(40) CV_RESERVED_SLOTS_10(41)
    CV_RESERVED_SLOTS_10(42) CV_RESERVED_SLOTS_10(43) CV_RESERVED_SLOTS_10(44) CV_RESERVED_SLOTS_10(45)
    CV_RESERVED_SLOTS_10(46) CV_RESERVED_SLOTS_10(47) CV_RESERVED_SLOTS_10(48) CV_RESERVED_SLOTS_10(49)
    CV_RESERVED_SLOTS_10(50) CV_RESERVED_SLOTS_10(51) CV_RESERVED_SLOTS_10(52) CV_RESERVED_SLOTS_10(53)
    CV_RESERVED_SLOTS_10(54) CV_RESERVED_SLOTS_10(55) CV_RESERVED_SLOTS_10(56) CV_RESERVED_SLOTS_10(57)
    CV_RESERVED_SLOTS_10(58) CV_RESERVED_SLOTS_10(59) CV_RESERVED_SLOTS_10(60) CV_RESERVED_SLOTS_10(61)
    CV_RESERVED_SLOTS_10(62) CV_RESERVED_SLOTS_10(63) CV_RESERVED_SLOTS_10(64) CV_RESERVED_SLOTS_10(65)
    CV_RESERVED_SLOTS_10(66) CV_RESERVED_SLOTS_10(67) CV_RESERVED_SLOTS_10(68) CV_RESERVED_SLOTS_10(69)
    CV_RESERVED_SLOTS_10(70) CV_RESERVED_SLOTS_10(71) CV_RESERVED_SLOTS_10(72) CV_RESERVED_SLOTS_10(73)
    CV_RESERVED_SLOTS_10(74) CV_RESERVED_SLOTS_10(75) CV_RESERVED_SLOTS_10(76) CV_RESERVED_SLOTS_10(77)
    CV_RESERVED_SLOTS_10(78) CV_RESERVED_SLOTS_10(79) CV_RESERVED_SLOTS_10(80) CV_RESERVED_SLOTS_10(81)
    CV_RESERVED_SLOTS_10(82) CV_RESERVED_SLOTS_10(83) CV_RESERVED_SLOTS_10(84) CV_RESERVED_SLOTS_10(85)
    CV_RESERVED_SLOTS_10(86) CV_RESERVED_SLOTS_10(87)
    // Slot 880: the participant whose video the host spotlights (the first,
    // in the participant list's order, when several are); 0 when nobody is.
    // Asked on every speaker change, so that finding them walks no list.
    virtual uint32_t GetSpotlightedUser() = 0;

protected:
    ~IRnxVideoPrimaryAPI() = default;
};

class IRnxVideoSecondaryAPI {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    // Slot 2: non-zero when my own video is hidden.
    virtual int IsMyVideoHidden() = 0;
    // Slot 3: hides my own video from my views (1) or shows it again (0).
    virtual void HideMyVideo(int32_t hide) = 0;
    // Slot 4: non-zero when the user prefers the gallery to the active speaker.
    virtual int IsShowVideoAsWallView() = 0;
    // Slot 5: keeps the user's gallery preference (1 gallery, 0 active speaker).
    virtual void SetShowVideoAsWallView(int32_t wall) = 0;
    // Slot 6.
    virtual int AmISpotlighted() = 0;
    CV_RESERVED_SLOT(7) CV_RESERVED_SLOT(8)
    CV_RESERVED_SLOT(9) CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11)
    // Slot 12: the participant a deck of spotlighted videos shows (1: the
    // active one); 0 when none.
    virtual uint32_t GetSpotlightDeckUserId(int32_t which) = 0;
    CV_RESERVED_SLOT(13) CV_RESERVED_SLOT(14) CV_RESERVED_SLOT(15) CV_RESERVED_SLOT(16)
    CV_RESERVED_SLOT(17)
    // Slot 18: non-zero when the camera preview is NOT to be shown before
    // meetings; *locked (when given) becomes non-zero when that is imposed.
    virtual int IsPreviewBeforeJoinOff(uint8_t* locked) = 0;
    // Slot 19: keeps the choice (1: do not show the preview before meetings).
    virtual void SetPreviewBeforeJoinOff(int32_t off) = 0;
    // Slot 20: non-zero when users without video are hidden; *mandatory (when given)
    // says that this is imposed.
    virtual int HideNoVideoUsers(uint8_t* mandatory) = 0;
    // Slot 21: hides users without video (1) or shows them again (0).
    virtual void SetHideNoVideoUsers(int32_t hide) = 0;

protected:
    ~IRnxVideoSecondaryAPI() = default;
};

class IRnxVideoAPI : public IRnxVideoPrimaryAPI, public IRnxVideoSecondaryAPI {
protected:
    ~IRnxVideoAPI() = default;
};
