#pragma once
// CCVConfUI: the callback part of the module object, the object the meeting
// core reports meeting events to (it gets it by asking the module object for
// kRnxConfUIAPIClassName), and the module-wide holder of the meeting core's
// interface. Every other part of the module reaches the core through
// GetConfUI() and GetConfMgrAPI(), testing both for null.
//
// One instance, inside the module object: InitModule makes it and publishes
// it as g_pConfUI with the seven coalescers; destroying the module object
// unpublishes it and releases them (posts already scheduled still run). The
// core interface is not owned, never cleared and never told anything on the
// way out. The meeting-left flag is set when the core reports that this
// client left the meeting; while it is set the callbacks that test it do
// nothing, and it is cleared when the core asks for a new meeting's user
// interface.
//
// The callbacks (all on the main thread) do no work themselves: each turns
// the core's arguments into values and posts a notification or calls the
// manager that owns the feature; a manager that does not exist is skipped.
// The core owns what it passes and keeps nothing the module hands back
// except the bytes copied into its avatar buffer.

#include "core/IRnxConfUIAPI.h"
#include "ns/Object.h"

#include <cstdint>

class ConfUIDelayCallCMD;
class IRnxConfMgrAPI;

class CCVConfUI : public IRnxConfUIAPI {
public:
    CCVConfUI() = default;
    ~CCVConfUI() override;

    // --- The meeting core ----------------------------------------------------

    // m_pConfMgrAPI: set by the after-init message; null until then.
    IRnxConfMgrAPI* GetConfMgrAPI() const { return m_pConfMgrAPI; }
    void SetConfMgrAPI(IRnxConfMgrAPI* pConfMgrAPI) { m_pConfMgrAPI = pConfMgrAPI; }

    // m_bConfLeft: non-zero once the meeting ended for this client.
    int32_t IsConfLeft() const { return m_bConfLeft; }
    void SetConfLeft(int32_t left) { m_bConfLeft = left; }

    // --- IRnxDeviceUIAPI: slots 0 to 3 ------------------------------------------

    // 0 while this client is held in the waiting room, else 1.
    int OnDeviceStatusChanged(int32_t nStatus, int32_t nParam, int32_t nHandle) override;
    int OnAudioLevelChanged(uint32_t nLevel, int32_t nReserved, int32_t bMic) override;
    int reservedDevice2() override { return 1; }

    // --- IRnxConfUIAPI: slots 6 to 81 --------------------------------------------

    int OnUserEvent(int32_t code, uint32_t userId) override;
    int OnUserListEvent(int32_t listType, const void* elements, int32_t count) override;
    int OnConfStatusChanged(int32_t code, int32_t value) override;
    int OnConfStartStage(int32_t code) override;
    int OnCameraControl(int32_t code, const RnxCameraControlRecord* record, int32_t count) override;
    int reserved11() override { return 1; }
    int reserved12() override { return 1; }
    int reserved13() override { return 1; }
    int reserved14() override { return 1; }
    int OnInvitationSent(const Rnx::CStringT<char>& text) override;
    void OnConfFailure(const Rnx::CStringT<char>& code) override;
    void OnRoomSystemCallResult(int32_t result, int32_t value) override;
    int reserved19() override { return 1; }
    int ShowMeetingUI(uint8_t show) override;
    int reserved21() override { return 1; }
    int reserved22() override { return 1; }
    int reserved23() override { return 1; }
    int reserved24() override { return 1; }
    int reserved25() override { return 1; }
    int OnChatMessage(const Rnx::CStringT<char>& text) override;
    void OnChatFileSent(const Rnx::CStringT<char>& messageId, uint32_t result) override;
    void OnChatFileProgress(const Rnx::CStringT<char>& messageId, uint32_t ratio, uint32_t completeSize,
                            uint32_t bitsPerSecond) override;
    void OnChatFileStateChanged(const Rnx::CStringT<char>& messageId) override;
    int OnDownloadLinkResult(const Rnx::CStringT<char>& messageId, int32_t result) override;
    int OnCaptionMessageWithId(const Rnx::CStringT<char>& messageId, const Rnx::CStringT<char>& text) override;
    int OnRealtimeCaption(const Rnx::CStringT<char>& text) override;
    int OnCaptionMessage(const Rnx::CStringT<char>& text, int32_t value) override;
    void OnShareWindowEvent(int32_t kind, int32_t detail) override;
    void OnAnnotationEvent(int32_t kind, int32_t detail) override;
    void OnAnnotationEventWithData(int32_t kind, void* data, int32_t detail) override;
    int OnConfirmMeetingInfo(uint8_t result, uint8_t hasPassword, uint8_t hasScreenName) override;
    int OnConfirmPasswordResult(uint8_t result, uint8_t needWait) override;
    int OnConfirmMeetingStatus(uint8_t canJoinNow, uint8_t hasScreenName) override;
    int OnConfirmVanityURLSelect() override;
    int OnIdentityVerificationNeeded() override;
    int OnIdentityVerificationResult(int32_t reserved, int32_t result) override;
    void OnMainClientLoginResult(int32_t result) override;
    // The avatar as BMP. *size holds the buffer's capacity on entry and
    // always receives the encoded length; the bytes are copied, and 0
    // answered, only when they fit a non-null buffer. 1 when nothing was
    // copied.
    int OnAvatarImageWanted(uint32_t userId, uint8_t* buffer, uint32_t* size) override;
    void OnWebinarNeedRegister(int32_t value) override;
    int OnHelperAppUpdateAnswer(const Rnx::CStringT<char>& latestVersion,
                                const Rnx::CStringT<char>& downloadUrl) override;
    void OnMainClientSipStatus(int32_t status) override;
    int OnSupportRemoteControlRequest(uint32_t userId, int32_t type) override;
    int OnSupportRemoteControlResponse(uint32_t userId, int32_t type, uint8_t approved) override;
    int OnMyVideoDeviceStarted(void* device, int32_t value) override;
    int OnVirtualBackgroundDownloaded(const Rnx::CStringT<char>& path) override;
    int OnLowSpeakerVolume() override;
    void OnCloudRecordingStorageInfo(int32_t result, const RnxCloudRecordingStorage* storage) override;
    void OnCloudRecordingStorageCheck(int32_t result, int32_t canRecord) override;
    void OnAudioStateChanged(int32_t kind) override;
    void OnGuestRoleVerified(int32_t kind, int32_t result) override;
    void OnFileSharedToChat(const ShareFileInMeetingChatParam_s* file) override;
    void OnRealNameAuthSMSRequested(int32_t reserved, int32_t value) override;
    void OnMainClientSignedIn(const Rnx::CStringT<char>& userId, const Rnx::CStringT<char>& userName,
                              const Rnx::CStringT<char>& snsId, int32_t snsType) override;

    // --- IRnxConfUIAPIOex --------------------------------------------------------

    void OexNotify() override {}
    int OexQuery() override { return 0; }

private:
    IRnxConfMgrAPI* m_pConfMgrAPI = nullptr;
    int32_t m_bConfLeft = 0;
};

// The module's one CCVConfUI; null before InitModule and after the module
// object is destroyed.
extern CCVConfUI* g_pConfUI;

// g_pConfUI; logs "Assert failed: g_pConfUI. " first when it is null.
CCVConfUI* GetConfUI();

// Asks the core to leave the meeting: reason 53 while the system sleeps or
// when the user chose to keep the telephone audio running, else 0. Nothing
// for a null interface.
void LeaveConf(IRnxConfMgrAPI* pConfMgrAPI);

// The leave reasons sent through the meeting command slot.
inline constexpr int32_t kLeaveReasonNormal = 0;
inline constexpr int32_t kLeaveReasonKeepTelephone = 53;
inline constexpr int32_t kLeaveReasonEndForAll = 54;

// --- The seven coalescers ----------------------------------------------------------

inline constexpr const char kNotiUserActiveVideo[] = "Noti_User_ActiveVideo";
inline constexpr const char kNotiUserActiveVideoFor2ndView[] = "Noti_User_ActiveVideo_For_2ndView";
inline constexpr const char kNotiUserVideoStatus[] = "Noti_User_VideoStatus";
inline constexpr const char kNotiUserActiveAudio[] = "Noti_User_ActiveAudio";
inline constexpr const char kNotiUserAudioTypeChanged[] = "Noti_User_Audio_Type_Changed";
inline constexpr const char kNotiFECCUpdate[] = "Noti_FECC_Update";
inline constexpr const char kNotiVideoOnOffInSharingOnly[] = "Noti_Video_OnOff_InSharingOnly";

extern ns::Ref<ConfUIDelayCallCMD> g_delayActiveVideo;
extern ns::Ref<ConfUIDelayCallCMD> g_delayActiveVideo2ndView;
extern ns::Ref<ConfUIDelayCallCMD> g_delayVideoStatus;
extern ns::Ref<ConfUIDelayCallCMD> g_delayActiveAudio;
extern ns::Ref<ConfUIDelayCallCMD> g_delayAudioTypeChanged;
extern ns::Ref<ConfUIDelayCallCMD> g_delayFECCUpdate;
extern ns::Ref<ConfUIDelayCallCMD> g_delayVideoOnOffInSharing;

// Each coalescer and the one notification it posts, in the order they are
// created and released.
struct ConfUIDelayCallRow {
    ns::Ref<ConfUIDelayCallCMD>* global;
    const char* notification;
};

inline constexpr ConfUIDelayCallRow kConfUIDelayCallRows[] = {
    {&g_delayActiveVideo, kNotiUserActiveVideo},
    {&g_delayActiveVideo2ndView, kNotiUserActiveVideoFor2ndView},
    {&g_delayVideoStatus, kNotiUserVideoStatus},
    {&g_delayActiveAudio, kNotiUserActiveAudio},
    {&g_delayAudioTypeChanged, kNotiUserAudioTypeChanged},
    {&g_delayFECCUpdate, kNotiFECCUpdate},
    {&g_delayVideoOnOffInSharing, kNotiVideoOnOffInSharingOnly},
};

// Creates the seven coalescers in table order (replacing any).
void CreateConfUIDelayCalls();
// Releases them in table order and sets each global to nil.
void ReleaseConfUIDelayCalls();
