#pragma once
// One participant of the meeting, as the core hands it out (IRnxConfMgrAPI
// slot 67, IRnxUserList slots 1 and 5). The pointer and every record or
// string it answers are valid only during the current main-thread call.

#include "core/CoreSlots.h"
#include "rnx/CStringT.h"

#include <cstddef>
#include <cstdint>

// Video status record (slot 16).
struct RnxUserVideoStatus {
    int32_t hasSource;  // the user has a camera
    int32_t isSending;  // the user sends video; 0 means "without video"
    int32_t bwUpLinkOK;    // the user's upstream bandwidth suffices
    int32_t bwDownLinkOK;  // the user's downstream bandwidth suffices
    // Width in the low 16 bits, height in the high 16; all bits set: unknown.
    uint32_t packedVideoSize;
    int32_t reserved2[5];
    int32_t videoQuality;  // 0 bad, 1 normal, 2 excellent; 3 and above: none
    int32_t reserved3[3];
    // What a far-end controller may move: 0 nothing; 4 or 8: the lens.
    uint32_t cameraControlCaps;
};
static_assert(offsetof(RnxUserVideoStatus, packedVideoSize) == 16);
static_assert(offsetof(RnxUserVideoStatus, videoQuality) == 40);
static_assert(offsetof(RnxUserVideoStatus, cameraControlCaps) == 56);

// Share status record (slot 17): the first word is set while the user sends
// a screen share.
struct RnxUserShareStatus {
    int32_t isSendingScreenShare;
    int32_t reserved1;
    int32_t isVideoShare;  // the share is optimised for video
    int32_t reserved2;
};

// Audio status record (slot 15). Only the low byte of the two flags counts.
struct RnxUserAudioStatus {
    int32_t audioType;
    int32_t reserved;
    int32_t isMuted;
    int32_t isTalking;
    // When the user last spoke; larger is more recent, 0: never.
    int64_t lastSpeakingTime;
};

class IRnxUser {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4) CV_RESERVED_SLOT(5) CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8) CV_RESERVED_SLOT(9) CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11)
    // Slot 12: capability flags; bit 0: the user's client supports remote
    // control, bit 1 remote support by automatic share (also read as "may be
    // remote-controlled" by the participant helper), bit 2 by automatic
    // restart, bit 25 left out of the panelists who may vote.
    virtual uint32_t GetCapabilities() = 0;
    // Slot 13.
    virtual uint32_t GetUserID() = 0;
    CV_RESERVED_SLOT(14)
    // Slots 15, 16: records the core keeps; read them at once.
    virtual const RnxUserAudioStatus* GetAudioStatus() = 0;
    virtual const RnxUserVideoStatus* GetVideoStatus() = 0;
    // Slot 17: the share record; read it at once.
    virtual const RnxUserShareStatus* GetShareStatus() = 0;
    CV_RESERVED_SLOT(18)
    // Slot 19: the display name.
    virtual const Rnx::CStringT<char>& GetScreenName() = 0;
    CV_RESERVED_SLOT(20)
    // Slot 21: an ordering grade; users above 5 are listed after the others.
    virtual int32_t GetUserGrade() = 0;
    CV_RESERVED_SLOT(22)
    // Slot 23: the avatar picture the core prefers to slot 24.
    virtual const Rnx::CStringT<char>& GetLocalAvatarPath() = 0;
    // Slot 24: where the core keeps the avatar picture.
    virtual const Rnx::CStringT<char>& GetAvatarPath() = 0;
    // Slot 25: non-zero once the avatar picture is downloaded.
    virtual int IsAvatarDownloaded() = 0;
    CV_RESERVED_SLOT(26)
    // Slot 27: non-zero for a user left out of participant and video lists.
    virtual int IsExcludedFromLists() = 0;
    // Slot 28: telephone-only user.
    virtual int IsPureCallInUser() = 0;
    // Slot 29: room system.
    virtual int IsH323User() = 0;
    CV_RESERVED_SLOT(30)
    // Slot 31: the user counts as not in silent mode. (View-only attendees
    // are asked through slot 60, and allowed-to-talk through slot 61.)
    virtual int IsOutOfSilentMode() = 0;
    CV_RESERVED_SLOT(32)
    // Slot 33: non-zero for a user that is not a true participant.
    virtual int IsNotTrueUser() = 0;
    CV_RESERVED_SLOT(34)
    // Slot 35.
    virtual int MayRecord() = 0;
    // Slot 36: a guest (not of the host's organisation).
    virtual int IsGuest() = 0;
    // Slots 37, 38.
    virtual int IsHost() = 0;
    virtual int IsCoHost() = 0;
    // Slot 39: the user holds the co-host role (also while it is not in force).
    virtual int HasCoHostRole() = 0;
    // Slot 40: a co-host-like role inside a breakout room.
    virtual int HasBOCoHostRole() = 0;
    // Slot 41.
    virtual int CanRecord() = 0;
    // Slot 42: the user may type closed captions.
    virtual int IsClosedCaptionTypist() = 0;
    // Slot 43: 1 while held in silent mode; any non-zero value keeps the
    // user out of every list.
    virtual int32_t GetSilentModeState() = 0;
    // Slot 44.
    virtual int IsRecording() = 0;
    CV_RESERVED_SLOT(45) CV_RESERVED_SLOT(46)
    // Slot 47: the key the avatar picture is stored under.
    virtual const Rnx::CStringT<char>& GetAvatarKey() = 0;
    // Slot 48: the account id.
    virtual const Rnx::CStringT<char>& GetAccountID() = 0;
    CV_RESERVED_SLOT(49) CV_RESERVED_SLOT(50) CV_RESERVED_SLOT(51) CV_RESERVED_SLOT(52)
    CV_RESERVED_SLOT(53)
    // Slot 54.
    virtual uint32_t GetAttendeeID() = 0;
    // Slot 55.
    virtual int IsHandRaised() = 0;
    // Slot 56: a robotic camera stand is connected to the user's computer.
    virtual int IsKubiConnected() = 0;
    // Slot 57: the host may stop this user's video.
    virtual int CanHostStopVideo() = 0;
    // Slot 58: the host may ask this user to start video.
    virtual int CanHostAskStartVideo() = 0;
    // Slot 59: the user's camera is controlled through the meeting's own
    // camera-control support rather than by its capability bits.
    virtual int IsCameraControlByMeeting() = 0;
    // Slot 60: a view-only (webinar attendee) participant.
    virtual int IsViewOnlyUser() = 0;
    // Slot 61: a view-only participant the host allowed to talk.
    virtual int IsAllowedToTalk() = 0;
    // Slot 62: the interpreter role (1: an interpreter).
    virtual int32_t GetInterpreterRole() = 0;
    // Slot 63: caption typing may be given to this user.
    virtual int CanBeAssignedCCTypist() = 0;
    // Slot 64: the user may receive files in the chat (low byte).
    virtual int CanReceiveFile() = 0;
    // Slot 65: silent mode may be used for this user.
    virtual int CanUseSilentMode() = 0;
    // Slot 66: the user pays attention to the meeting (byte).
    virtual uint8_t IsPayingAttention() = 0;
    // Slot 67: the user shares computer sound only.
    virtual int IsPureComputerAudioSharing() = 0;
    // Slot 68.
    virtual const Rnx::CStringT<char>& GetJID() = 0;
    CV_RESERVED_SLOT(69)
    // Slot 70: in a breakout meeting.
    virtual int IsInBreakoutMeeting() = 0;
    // Slot 71: the user can be made co-host. (Slot 62, where this question is
    // sometimes placed, answers the interpreter role here.)
    virtual int CanBeCoHost() = 0;
    // Slot 72: nonverbal feedback: 0 none, 1 raised hand, 2 yes, 3 no, 4 go
    // faster, 5 go slower, 6 dislike, 7 like, 8 clap, 9 need a break, 10 away.
    virtual int32_t GetFeedback() = 0;
    // Slot 73: when the hand went up; smaller is earlier.
    virtual uint64_t GetRaiseHandOrder() = 0;
    // Slot 74: the user's LinkedIn profile address, by value.
    virtual Rnx::CStringT<char> GetLinkedInURL() = 0;
    CV_RESERVED_SLOT(75) CV_RESERVED_SLOT(76)
    // Slot 77: the interpretation language the user listens to.
    virtual int32_t GetInterpretationLanguage() = 0;

protected:
    ~IRnxUser() = default;
};
