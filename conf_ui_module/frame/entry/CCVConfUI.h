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
