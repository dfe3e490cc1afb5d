#pragma once
// KLPTUIEventCenter: the module's switchboard for events no single feature
// owns. It observes notifications from the app sink, the host, the meeting
// module and the system and routes each to the UI manager's managers, and it
// is the module's data object on the bridge to the meeting module (klPTData)
// from its init until its cleanUp: the meeting module sends it (type,
// subtype) event pairs and asks it for values. It tells the meeting module
// when the machine sleeps (3, 16) and wakes (3, 17). The UI manager makes it
// first and cleans it up first. Handlers tolerate missing managers; pairs
// and queries it does not know are ignored or answered with nil. Main
// thread only.

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/Object.h"

#include <string>

// Notifications the event centre observes or posts that no other part of
// the module declares.
inline constexpr char kNoti_PTProcessShouldTerminate[] = "Noti_PTProcessShouldTerminate";
inline constexpr char kNoti_ConfNotifyPTOpenSetting[] = "Noti_ConfNotifyPTOpenSetting";
inline constexpr char kParam_ConfNotifyPTOpenSetting[] = "Param_ConfNotifyPTOpenSetting";
inline constexpr char kNoti_ConfNotifyPTSendFeedback[] = "Noti_ConfNotifyPTSendFeedback";
inline constexpr char kParam_ConfNotifyPTSendFeedback[] = "Param_ConfNotifyPTSendFeedback";
inline constexpr char kNoti_ConfStartLoginWindow[] = "Noti_ConfStartLoginWindow";
inline constexpr char kNoti_Conf_Close_Invite[] = "Noti_Conf_Close_Invite";
inline constexpr char kNoti_ConfNotifyPTCloseSetting[] = "Noti_ConfNotifyPTCloseSetting";
inline constexpr char kParam_Camera_Control[] = "Param_Camera_Control";
inline constexpr char kNoti_PTDockMenuItemJoinByID[] = "Noti_PTDockMenuItemJoinByID";
inline constexpr char kNoti_PT_Logout_with_E2E[] = "kNoti_PT_Logout_with_E2E";
inline constexpr char kNoti_PT_Logout_with_SSO[] = "kNoti_PT_Logout_with_SSO";
inline constexpr char kLogoutMinutesKey[] = "minutes";
inline constexpr char kSettingShowDarkSessionList[] = "SettingShowDarkSessionList";
inline constexpr char kIMNotiType_RetinaResDownloaded[] = "kIMNotiType_RetinaResDownloaded";
inline constexpr char kParam_ConfPoppingUpTipFBID[] = "Param_ConfPoppingUpTipFBID";
inline constexpr char kClaimHostParamKey[] = "param";

class KLPTUIEventCenter : public ns::Object, public KLUIInterfaceBridgeDataProtocol {
public:
    // The address appended to the single-sign-on domain.
    static constexpr const char* kSSOLoginPath = "/saml/login?from=desktop";

    KLPTUIEventCenter();
    ~KLPTUIEventCenter() override;

    // Becomes the bridge's klPTData and starts observing.
    void init();
    // Leaves the bridge and stops observing (default, distributed and
    // workspace centres); safe to repeat.
    void cleanUp();
    void cleanUpNotificationComponents() {}

    // --- Bridge data object ----------------------------------------------------

    void eventChangedWithType(int type, int subType, const ns::Value& param) override;
    ns::Value getEventValueForType(int type, int subType) override;

    // --- Calls of other parts ---------------------------------------------------

    // Type 0: queues "kIMNotiType_RetinaResDownloaded" for when the run loop
    // is idle (coalesced on name and sender); any other type does nothing.
    void asyncNotificationType(unsigned type);
    // The phone-call warning's answers for a web join: the meeting item
    // (a KXMeetingItemAdapter) goes to the core with join YES or NO.
    void webJoinConfirmInSIP(const ns::Value& meetingItem);
    void cancelWebJoinByMeetingItem(const ns::Value& meetingItem);

private:
    void initComponents();
    void initNotificationComponents();
};
