#pragma once
// Live status of the meeting (IRnxConfMgrAPI slot 76): roles, locks and the
// same-user test, which is the only way two user ids are compared.

#include "core/CoreSlots.h"
#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

// Bandwidth limits of the meeting (slot 57); the core fills a zeroed record.
struct RnxBandwidthLimit {
    int32_t uploadLimit;    // kbit/s
    int32_t downloadLimit;  // kbit/s
    int32_t sendVideoLimited;     // 1: sending video is disabled by the limit
    int32_t receiveVideoLimited;  // 1: receiving video is disabled by the limit
};

// One live-stream channel of the meeting (slot 47).
struct RnxLiveChannel {
    Rnx::CStringT<char> key;        // identifies the channel in every call
    Rnx::CStringT<char> name;       // its display name
    Rnx::CStringT<char> viewerURL;  // where viewers watch; empty for none
    int32_t connecting = 0;         // non-zero while the stream is set up
    int32_t live = 0;               // non-zero while the channel is live
    int32_t reserved = 0;
};

class IRnxConfStatus {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1)
    // Slot 2: this client is the host.
    virtual int AmIHost() = 0;
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    // Slot 5: with 0, this client is host of the main meeting (outside any
    // breakout room).
    virtual uint8_t IsUserHost(int32_t which) = 0;
    CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7)
    // Slot 8: the language of the telephone prompts (a language code).
    virtual void SetTelephonyLanguage(const char* languageCode) = 0;
    // Slot 9: non-zero when the user's audio status record is valid.
    virtual int HasAudioStatus(uint32_t userId) = 0;
    CV_RESERVED_SLOT(10) CV_RESERVED_SLOT(11)
    CV_RESERVED_SLOT(12)
    // Slot 13: non-zero when both ids denote the same participant.
    virtual int IsSameUser(uint32_t userA, uint32_t userB) = 0;
    CV_RESERVED_SLOT(14)
    // Slot 15.
    virtual int IsMeetingLocked() = 0;
    // Slot 16: a webinar's practice session (not broadcast to attendees).
    virtual uint8_t IsPracticeSession() = 0;
    CV_RESERVED_SLOT(17)
    // Slot 18: what attendees may chat (1 everyone, 2 all panelists, 3 host
    // only, 4 no one, 5 host and public).
    virtual void SetAttendeeChatPrivilege(uint8_t privilege) = 0;
    // Slot 19: what attendees may chat.
    virtual uint8_t GetAttendeeChatPrivilege() = 0;
    // Slot 20.
    virtual int IsParticipantRenameAllowed() = 0;
    // Slot 21: 1 when allowed.
    virtual int32_t GetMessageAndFeedbackNotify() = 0;
    CV_RESERVED_SLOT(22) CV_RESERVED_SLOT(23)
    // Slot 24: a live stream of the meeting is on air.
    virtual int HasLiveOnStream() = 0;
    // Slot 25: a live stream is being connected.
    virtual int IsLiveConnecting() = 0;
    // Slot 26: stops live streaming; non-zero on success.
    virtual int StopLiveStream() = 0;
    // Slot 27.
    virtual int IsAttendeeRaiseHandAllowed() = 0;
    // Slot 28.
    virtual int NeedShowAttendeeNumber() = 0;
    // Slot 29: the host stopped participants from starting their video.
    virtual int IsStartVideoDisabled() = 0;
    // Slot 30.
    virtual int HasHostInMeeting() = 0;
    // Slot 31: seconds since the meeting started.
    virtual int32_t GetMeetingDuration() = 0;
    // Slot 32: seconds of the meeting so far (1: my own connected time).
    virtual int32_t GetElapsedSeconds(int32_t which) = 0;
    CV_RESERVED_SLOT(33)
    CV_RESERVED_SLOT(34) CV_RESERVED_SLOT(35) CV_RESERVED_SLOT(36) CV_RESERVED_SLOT(37)
    CV_RESERVED_SLOT(38) CV_RESERVED_SLOT(39)
    // Slot 40: the cloud recording is still connecting.
    virtual int IsCMRConnecting() = 0;
    CV_RESERVED_SLOT(41)
    // Slot 42: non-zero when a change of host is not announced with a tip.
    virtual int IsHostChangeTipHidden() = 0;
    CV_RESERVED_SLOT(43)
    // Slot 44: the host sends its sharing layout to the attendees (gallery
    // flag, layout bits as slot 46 reads them back).
    virtual void SetSharingLayoutMode(int8_t gallery, int32_t layoutMode) = 0;
    // Slot 45: the host's video layout for attendees who follow it (1 gallery).
    virtual int32_t GetHostVideoLayout() = 0;
    // Slot 46: the host's layout flags (16: the flag of 32 is valid; 32: floating
    // videos shown).
    virtual int32_t GetFollowLayoutFlags() = 0;
    // Slot 47: fills the meeting's live-stream channels; 1 when it did.
    virtual int GetLiveStreamChannels(std::vector<RnxLiveChannel>& channels) = 0;
    // Slot 48: live transcription's status (0 off, 1 on, others in between).
    virtual int32_t GetLiveTranscriptionStatus() = 0;
    // Slot 49: sets what attendees see (the values of slot 50).
    virtual void SetAttendeeVideoControlMode(int32_t mode) = 0;
    // Slot 50: what attendees see (0 active speaker, 1 gallery, 2 the host's layout).
    virtual int32_t GetAttendeeVideoMode() = 0;
    CV_RESERVED_SLOT(51) CV_RESERVED_SLOT(52) CV_RESERVED_SLOT(53)
    CV_RESERVED_SLOT(54) CV_RESERVED_SLOT(55)
    // Slot 56.
    virtual int IsBandwidthLimitEnabled() = 0;
    // Slot 57: fills the record; 1 when it is valid.
    virtual int GetBandwidthLimit(RnxBandwidthLimit& limit) = 0;
    CV_RESERVED_SLOT(58)
    // Slot 59.
    virtual int NeedShowBandwidthLimit() = 0;
    // Slot 60: the number the meeting called me at; empty when I dialled in.
    virtual Rnx::CStringT<char> GetMyCallOutNumber() = 0;
    // Slot 61: non-zero while changes of my audio are not announced with tips.
    virtual int ShouldSuppressChangeTips() = 0;
    // The meeting's conference state (1 joining, 4 in the meeting; the
    // extended information may be asked for only then). Its number is not
    // known: it is kept after the numbered slots.
    virtual int32_t GetConfState() = 0;
    // The meeting calls my phone. Without numbers of their own, kept after
    // it in this order: starts a call to the number ("+44 20 7946 0000"; the
    // text and the two numbers after it are 0 and empty), non-zero when the
    // core took it; the call's status (1 calling, 2 ringing, 3 accepted ...
    // as the status event 106 reports it); hangs it up, non-zero on
    // success; non-zero while a call is being placed or connected.
    virtual int StartCallOut(const Rnx::CStringT<char>& number, const Rnx::CStringT<char>& extra, int32_t reserved1,
                             int32_t reserved2) = 0;
    virtual int32_t GetCallOutStatus() = 0;
    virtual int HangUpCallOut() = 0;
    virtual int IsCallOutInProgress() = 0;

protected:
    ~IRnxConfStatus() = default;
};
