#pragma once
// KXCVPTUIHelper: follows the meeting object of the core (binding the meeting
// interface while one exists), shows meeting failures and writes event
// records. Made by the loader (its ptCVUIHelper), which releases it without a
// message: its destruction runs cleanup.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <string>

namespace ns {
class Notification;
}
class KLMeetingErrorWindowController;

inline constexpr char kNoti_ConferenceObjectDidCreate[] = "Noti_ConferenceObjectDidCreate";
inline constexpr char kNoti_ConferenceObjectWillDestroy[] = "Noti_ConferenceObjectWillDestroy";
inline constexpr char kNoti_Conf_Fail[] = "Noti_Conf_Fail";
inline constexpr char kNoti_Conf_End[] = "Noti_Conf_End";
inline constexpr char kNoti_Conf_Param[] = "Noti_Conf_Param";
inline constexpr char kNoti_Conf_ErrorNumber[] = "Noti_Conf_ErrorNumber";
inline constexpr char kParam_MaxParticipantCount[] = "Param_MaxParticipantCount";
inline constexpr char kParam_Meeting_URL[] = "Param_Meeting_URL";
inline constexpr char kExitMeetingRemindKey[] = "ExitMeetingRemindKey";

class KXCVPTUIHelper : public ns::Object {
public:
    // The error code that starts an update check instead of a message.
    static constexpr int32_t kUpdateRequiredCode = 10;
    // The error code that leaves the meeting before the new-version window.
    static constexpr int32_t kSignInRequiredCode = 23;

    KXCVPTUIHelper();
    ~KXCVPTUIHelper() override;

    // Registers the observers, then makes the error window controller.
    void init();
    virtual void cleanup();

    // --- Meeting failures ----------------------------------------------------

    void showWithErrorCode(int32_t code, int32_t maxCount, int32_t errNo, const std::string& webURL);
    // The text of a meeting error code.
    static std::string getInfoFromErrorCode(int32_t code, int32_t maxCount, int32_t errNo);
    // The partner edition's takeover of the error display; never here.
    bool showWithErrorCodeOEX() const { return false; }
    KLMeetingErrorWindowController* errorWindowController() const { return errorWindowController_.get(); }

    // --- Event records ---------------------------------------------------------

    // Sends one event-tracking record to the core's web service: the event,
    // then the numbered fields of param (keys are field numbers; keys that
    // are not numbers are skipped). Nothing without the service, or when the
    // core finds the record invalid.
    static void eventLogWithType(int32_t type, int32_t location, int32_t event, int32_t subEvent,
                                 const ns::Dict* param = nullptr);
    // The record described by a dictionary of the meeting module and other
    // features: the four "KeloParam_EventTrack_…" numbers (defaults 11, 11,
    // 40 and 62) and the extra fields. Nothing for null.
    static void eventLogWithParam(const ns::Dict* param);

private:
    void confFailedNotification(const ns::Notification& notification);
    void confEndedNotification(const ns::Notification& notification);
    static void onConferenceObjectDidCreate();
    static void onConferenceObjectWillDestroy();

    ns::Ref<KLMeetingErrorWindowController> errorWindowController_;
};
