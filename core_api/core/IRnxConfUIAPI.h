#pragma once
// The meeting module's callback interface: the object through which the
// meeting core reports every change of the meeting. The core does not get it
// by registration; it asks the meeting module's message-queue client for
// kRnxConfUIAPIClassName (slot 7). Slots 0 to 3 come from IRnxDeviceUIAPI
// (its primary base), 4 and 5 are the destructor, the meeting callbacks
// follow from slot 6. IRnxConfUIAPIOex is its second base, with a table of
// its own. The core owns every record and string it passes for the call.

#include "core/ChatMessageRecords.h"
#include "core/CoreSlots.h"
#include "core/IRnxDeviceUIAPI.h"
#include "rnx/CStringT.h"

#include <cstdint>

// The meeting module's client name (how the host registers it) and the
// class name its callback object answers to.
inline constexpr const char kConfUIModuleClientName[] = "com.keloapp.module.ConfUI";
inline constexpr const char kRnxConfUIAPIClassName[] = "keloapp.class.IRnxConfUIAPI";

// Far-end camera control (slot 10).
struct RnxCameraControlRecord {
    int32_t reserved1;
    uint32_t userId;
    int32_t reserved2;
    int32_t reserved3;
    int32_t declineReason;
};

// Cloud-recording storage (slot 72).
struct RnxCloudRecordingStorage {
    int64_t value1;
    int64_t value2;
    int32_t reserved;
    uint8_t flag;
};

class IRnxConfUIAPIOex {
public:
    // Slot 0: does nothing; slot 1: answers 0.
    virtual void OexNotify() = 0;
    virtual int OexQuery() = 0;

protected:
    ~IRnxConfUIAPIOex() = default;
};

class IRnxConfUIAPI : public IRnxDeviceUIAPI, public IRnxConfUIAPIOex {
public:
    virtual ~IRnxConfUIAPI() = default;  // slots 4, 5
    // Slot 6: one event about one participant.
    virtual int OnUserEvent(int32_t code, uint32_t userId) = 0;
    // Slot 7: a batch of roster changes or audio states (elements as the list type
    // says).
    virtual int OnUserListEvent(int32_t listType, const void* elements, int32_t count) = 0;
    // Slot 8: a change of the whole conference's status.
    virtual int OnConfStatusChanged(int32_t code, int32_t value) = 0;
    // Slot 9: a stage of starting the conference.
    virtual int OnConfStartStage(int32_t code) = 0;
    // Slot 10: far-end camera control.
    virtual int OnCameraControl(int32_t code, const RnxCameraControlRecord* record, int32_t count) = 0;
    CV_RESERVED_SLOT(11) CV_RESERVED_SLOT(12) CV_RESERVED_SLOT(13) CV_RESERVED_SLOT(14)
    // Slot 15: an invitation was sent.
    virtual int OnInvitationSent(const Rnx::CStringT<char>& text) = 0;
    // Slot 16: a failure or leave request, the code as decimal text.
    virtual void OnConfFailure(const Rnx::CStringT<char>& code) = 0;
    CV_RESERVED_SLOT(17)
    // Slot 18: the result of calling out to a room system.
    virtual void OnRoomSystemCallResult(int32_t result, int32_t value) = 0;
    CV_RESERVED_SLOT(19)
    // Slot 20: show or hide the meeting user interface.
    virtual int ShowMeetingUI(uint8_t show) = 0;
    CV_RESERVED_SLOT(21) CV_RESERVED_SLOT(22) CV_RESERVED_SLOT(23) CV_RESERVED_SLOT(24)
    CV_RESERVED_SLOT(25) CV_RESERVED_SLOT(26) CV_RESERVED_SLOT(27) CV_RESERVED_SLOT(28)
    // Slot 29: a chat message.
    virtual int OnChatMessage(const Rnx::CStringT<char>& text) = 0;
    // Slot 30: a chat file was sent.
    virtual void OnChatFileSent(const Rnx::CStringT<char>& messageId, uint32_t result) = 0;
    // Slot 31: progress of a chat file.
    virtual void OnChatFileProgress(const Rnx::CStringT<char>& messageId, uint32_t ratio, uint32_t completeSize,
                                    uint32_t bitsPerSecond) = 0;
    // Slot 32: a chat file changed state.
    virtual void OnChatFileStateChanged(const Rnx::CStringT<char>& messageId) = 0;
    // Slot 33: the answer to a download-link request (0: success).
    virtual int OnDownloadLinkResult(const Rnx::CStringT<char>& messageId, int32_t result) = 0;
    // Slot 34: a caption message with its id.
    virtual int OnCaptionMessageWithId(const Rnx::CStringT<char>& messageId, const Rnx::CStringT<char>& text) = 0;
    // Slot 35: real-time caption text.
    virtual int OnRealtimeCaption(const Rnx::CStringT<char>& text) = 0;
    // Slot 36: a caption message.
    virtual int OnCaptionMessage(const Rnx::CStringT<char>& text, int32_t value) = 0;
    CV_RESERVED_SLOT(37) CV_RESERVED_SLOT(38) CV_RESERVED_SLOT(39)
    // Slot 40: the shared window or screen.
    virtual void OnShareWindowEvent(int32_t kind, int32_t detail) = 0;
    // Slot 41: annotation.
    virtual void OnAnnotationEvent(int32_t kind, int32_t detail) = 0;
    // Slot 42: annotation, with the core's data.
    virtual void OnAnnotationEventWithData(int32_t kind, void* data, int32_t detail) = 0;
    // Slot 43: joining: the meeting's information.
    virtual int OnConfirmMeetingInfo(uint8_t result, uint8_t hasPassword, uint8_t hasScreenName) = 0;
    // Slot 44: joining: the password was checked.
    virtual int OnConfirmPasswordResult(uint8_t result, uint8_t needWait) = 0;
    // Slot 45: joining: the meeting's status.
    virtual int OnConfirmMeetingStatus(uint8_t canJoinNow, uint8_t hasScreenName) = 0;
    // Slot 46: joining: a personal link must be chosen.
    virtual int OnConfirmVanityURLSelect() = 0;
    // Slot 47: joining: the user's identity must be verified.
    virtual int OnIdentityVerificationNeeded() = 0;
    // Slot 48: joining: the verification's result.
    virtual int OnIdentityVerificationResult(int32_t reserved, int32_t result) = 0;
    // Slot 49: the main client's sign-in (0: signed in).
    virtual void OnMainClientLoginResult(int32_t result) = 0;
    // Slot 50: the avatar picture of a user, encoded as BMP into the buffer; *size
    // holds the buffer's capacity on entry and the encoded length on return; 0 when
    // copied.
    virtual int OnAvatarImageWanted(uint32_t userId, uint8_t* buffer, uint32_t* size) = 0;
    CV_RESERVED_SLOT(51) CV_RESERVED_SLOT(52)
    // Slot 53: the webinar needs registration.
    virtual void OnWebinarNeedRegister(int32_t value) = 0;
    CV_RESERVED_SLOT(54) CV_RESERVED_SLOT(55)
    // Slot 56: the answer about the helper application's update.
    virtual int OnHelperAppUpdateAnswer(const Rnx::CStringT<char>& latestVersion,
                                        const Rnx::CStringT<char>& downloadUrl) = 0;
    CV_RESERVED_SLOT(57)
    // Slot 58: the main client's phone status.
    virtual void OnMainClientSipStatus(int32_t status) = 0;
    CV_RESERVED_SLOT(59)
    // Slot 60: a support centre asks to control.
    virtual int OnSupportRemoteControlRequest(uint32_t userId, int32_t type) = 0;
    // Slot 61: a support centre's answer about control.
    virtual int OnSupportRemoteControlResponse(uint32_t userId, int32_t type, uint8_t approved) = 0;
    CV_RESERVED_SLOT(62) CV_RESERVED_SLOT(63)
    // Slot 64: my video device started.
    virtual int OnMyVideoDeviceStarted(void* device, int32_t value) = 0;
    // Slot 65: a virtual-background picture was downloaded.
    virtual int OnVirtualBackgroundDownloaded(const Rnx::CStringT<char>& path) = 0;
    CV_RESERVED_SLOT(66) CV_RESERVED_SLOT(67) CV_RESERVED_SLOT(68) CV_RESERVED_SLOT(69)
    // Slot 70: the speaker volume is low.
    virtual int OnLowSpeakerVolume() = 0;
    CV_RESERVED_SLOT(71)
    // Slot 72: cloud-recording storage (0: the record is valid).
    virtual void OnCloudRecordingStorageInfo(int32_t result, const RnxCloudRecordingStorage* storage) = 0;
    // Slot 73: whether cloud recording may start.
    virtual void OnCloudRecordingStorageCheck(int32_t result, int32_t canRecord) = 0;
    // Slot 74: the audio state changed.
    virtual void OnAudioStateChanged(int32_t kind) = 0;
    CV_RESERVED_SLOT(75)
    // Slot 76: a guest role was verified.
    virtual void OnGuestRoleVerified(int32_t kind, int32_t result) = 0;
    CV_RESERVED_SLOT(77)
    // Slot 78: a file was shared into the meeting chat.
    virtual void OnFileSharedToChat(const ShareFileInMeetingChatParam_s* file) = 0;
    CV_RESERVED_SLOT(79)
    // Slot 80: a real-name verification code was requested.
    virtual void OnRealNameAuthSMSRequested(int32_t reserved, int32_t value) = 0;
    // Slot 81: the main client signed in.
    virtual void OnMainClientSignedIn(const Rnx::CStringT<char>& userId, const Rnx::CStringT<char>& userName,
                                      const Rnx::CStringT<char>& snsId, int32_t snsType) = 0;
};
