/*
 * Turns meeting notifications into actions: binding or dropping the meeting interface, and showing
 * why a meeting failed or ended. init must run before any of this works, since it registers the
 * observers and makes the error window controller; cleanup undoes both. A failure goes through
 * showWithErrorCode, which chooses between an update check, the error window and the new-version
 * window. The event-record functions are static and stand apart from this state: the dictionary
 * form unpacks its numbers and passes them to the typed form, which talks to the core.
 */
#include "frame/KXCVPTUIHelper.h"

#include "frame/CCVPTUI.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/PTModuleTrace.h"
#include "home/KLMeetingErrorWindowController.h"
#include "updates/KLCheckUpdateManager.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/Format.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"

#include "adapters/KXAppAdapterBase.h"

#include "core/ICVPTAppAPI.h"
#include "core/IWebServiceAPI.h"

#include <charconv>

KXCVPTUIHelper::KXCVPTUIHelper()
{
    pttrace::record("new KXCVPTUIHelper");
}

KXCVPTUIHelper::~KXCVPTUIHelper()
{
    // The qualified name runs this class's own clean-up, as a subclass's part is already gone. It
    // has to happen before the members die, because two observers hold a raw this.
    KXCVPTUIHelper::cleanup();
    pttrace::record("delete KXCVPTUIHelper");
}

void KXCVPTUIHelper::init()
{
    // All four observers are registered under this, so a single removeObserver call in cleanup
    // drops them together.
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kNoti_ConferenceObjectDidCreate, nullptr,
                       [](const ns::Notification&) { onConferenceObjectDidCreate(); });
    center.addObserver(this, kNoti_ConferenceObjectWillDestroy, nullptr,
                       [](const ns::Notification&) { onConferenceObjectWillDestroy(); });
    center.addObserver(this, kNoti_Conf_Fail, nullptr,
                       [this](const ns::Notification& notification) { confFailedNotification(notification); });
    center.addObserver(this, kNoti_Conf_End, nullptr,
                       [this](const ns::Notification& notification) { confEndedNotification(notification); });
    errorWindowController_ = ns::make<KLMeetingErrorWindowController>();
    errorWindowController_->init();
}

void KXCVPTUIHelper::cleanup()
{
    pttrace::record("KXCVPTUIHelper.cleanup");
    // Observers go first, so that no notification arrives while the controller is being taken
    // down. A second run, such as destruction after an explicit cleanup, finds the controller null
    // and skips it.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (errorWindowController_)
        errorWindowController_->cleanUp();
    errorWindowController_.reset();
}

void KXCVPTUIHelper::onConferenceObjectDidCreate()
{
    // The cast gives null both when there is no module and when it is of another type; nothing is
    // bound in either case.
    if (auto* module = dynamic_cast<CCVPTUIModuleClient*>(g_pPTUI))
        module->BindConfMgrAPI();
}

void KXCVPTUIHelper::onConferenceObjectWillDestroy()
{
    CCVPTUI* module = g_pPTUI;
    if (!module || !g_pRnxMQService || !module->GetConfMgrAPI())
        return;
    // Unregistering comes first because it is called through the pointer that the next line
    // replaces with null.
    module->GetConfMgrAPI()->RegisterDeviceUI(nullptr);
    module->SetConfMgrAPI(nullptr);
}

void KXCVPTUIHelper::confFailedNotification(const ns::Notification& notification)
{
    const ns::Value& code = notification[kNoti_Conf_Param];
    const ns::Value& errorNumber = notification[kNoti_Conf_ErrorNumber];
    // The code and the error number are both required, and a notification lacking either is
    // dropped. The participant count and the URL are passed on without such a check.
    if (code.isNil() || errorNumber.isNil())
        return;
    showWithErrorCode(static_cast<int32_t>(code.toInt64()),
                      static_cast<int32_t>(notification[kParam_MaxParticipantCount].toInt64()),
                      static_cast<int32_t>(errorNumber.toInt64()), notification[kParam_Meeting_URL].toString());
}

void KXCVPTUIHelper::confEndedNotification(const ns::Notification& notification)
{
    const ns::Value& reason = notification[kNoti_Conf_Param];
    if (!errorWindowController_ || reason.isNil())
        return;
    errorWindowController_->showLeaveMeetingReason(static_cast<int32_t>(reason.toInt64()));
}

void KXCVPTUIHelper::showWithErrorCode(int32_t code, int32_t maxCount, int32_t errNo, const std::string& webURL)
{
    KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance();
    // Handled before any display choice: this code never opens a window from here, even when there
    // is no update manager to ask.
    if (code == kUpdateRequiredCode) {
        if (updates)
            updates->checkUpdate();
        return;
    }
    if (showWithErrorCodeOEX())
        return;
    const std::string text = getInfoFromErrorCode(code, maxCount, errNo);
    const bool newVersion = updates && updates->isNewVersionAvailable();
    // The error window is used unless a new version is available and the remind setting is off.
    // For example, code 8 with a new version and the setting off goes to the new-version window,
    // carrying the "meeting ID is not valid" text; with the setting on, the same code goes to the
    // error window.
    if (!newVersion || ns::UserDefaults::standardUserDefaults()->boolForKey(kExitMeetingRemindKey)) {
        if (errorWindowController_)
            errorWindowController_->showWithErrorCode(code, maxCount, errNo, webURL);
        return;
    }
    // Only the new-version path leaves the meeting here; on the error-window path this method
    // returns before reaching it.
    if (code == kSignInRequiredCode) {
        if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
            util->forceLeavingCurrentConference();
    }
    // updates needs no check here, as newVersion can be true only when it is not null.
    updates->showNewVersionWithInfo(text);
}

std::string KXCVPTUIHelper::getInfoFromErrorCode(int32_t code, int32_t maxCount, int32_t errNo)
{
    // Fixed texts only, each also serving as its localization key, so editing one here loses its
    // translation unless the string tables change too. Codes whose text carries a number are
    // handled before the search.
    struct ErrorText {
        int32_t code;
        const char* text;
    };
    static constexpr ErrorText kTexts[] = {
        {3, "Our service is currently busy. Please try again later."},
        {11, "Our service is currently busy. Please try again later."},
        {6, "This meeting has been ended by host"},
        {8, "This meeting ID is not valid. Please check and try again."},
        {12, "This meeting has been locked by host"},
        {13, "You have a meeting that is currently in-progress. Please end it to start a new meeting."},
        {14, "The host has a meeting that is currently in-progress. Once that meeting ends, you can join this "
             "meeting."},
        {19, "We're sorry; the registration for this webinar has reached its maximum."},
        {20, "If you are the host, please sign in to start the webinar."},
        {21, "If you were invited as a panelist, please join the webinar from the link in your email invitation."},
        {23, "You need to be signed in with the specified Kelo account to join this meeting. Please contact the "
             "host for more information."},
        {27, "This personal link name is not valid. Please check and try again."},
        {28, "The email address has been registered by another user. Please use a different email."},
        {3027, "Someone has tried to use the host\u2019s email to register for the webinar"},
        {104203, "Failed to connect to Kelo video conferencing server. If you are behind a firewall, please ask "
                 "your IT administrator to allow \"*.kelo.us\".  See https://support.kelo.us/firewall for more."},
    };
    const auto localized = [](const std::string& key) { return KXBundleHelper::localizedString(key); };
    if (code == 22)
        return "The host has declined your webinar registration";
    if (code == 1) {
        // Zero means there is no number worth showing. With errNo 5003 the text ends in "Error
        // code 5003".
        if (errNo == 0)
            return localized("Can't connect to our service, please check your network connection and try again.");
        return ns::str::formatv(localized("Can't connect to our service, please check your network connection and try "
                                    "again. Error code %d"),
                          errNo);
    }
    // The number is filled in after localization, so a translation must keep the %d. A maxCount of
    // 100 gives "a maximum of 100 participants".
    if (code == 9)
        return ns::str::formatv(localized("This meeting has reached a maximum of %d participants. Please try again later."),
                          maxCount);
    for (const ErrorText& entry : kTexts) {
        if (entry.code == code)
            return localized(entry.text);
    }
    // Any code without an entry ends up here: 99 gives "Error code : 99".
    return ns::str::formatv(localized("The meeting has an unexpected error. Error code : %d"), code);
}

void KXCVPTUIHelper::eventLogWithType(int32_t type, int32_t location, int32_t event, int32_t subEvent,
                                      const ns::Dict* param)
{
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    IWebServiceAPI* webService = app ? app->GetWebServiceAPI() : nullptr;
    if (!webService)
        return;
    IEventTrackService* service = static_cast<IWebServiceToolsAPI*>(webService)->GetEventTrackService();
    if (!service)
        return;
    IEventTrackRecord* record = service->CreateRecord();
    if (!record)
        return;
    record->SetEvent(type, location, event, subEvent);
    // A result of 0 means invalid. A created record leaves this function either discarded or
    // submitted, so a new early return must do one of the two.
    if (record->Validate() == 0) {
        record->Discard();
        return;
    }
    if (param) {
        for (const auto& [key, value] : *param) {
            int32_t field = 0;
            const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), field);
            // The whole key must parse as an int32_t. "12" becomes field 12, while "12a" stops
            // short of the end, and an empty key or one too large for the type reports an error;
            // those entries are skipped and the rest still go in.
            if (error != std::errc() || end != key.data() + key.size())
                continue;
            record->AddField(field, KXAppAdapterBase::toCoreString(value.toString()));
        }
    }
    service->SubmitRecord(record);
}

void KXCVPTUIHelper::eventLogWithParam(const ns::Dict* param)
{
    if (!param)
        return;
    // Only a missing number takes the fallback; a present one is narrowed to 32 bits. An empty
    // dictionary therefore still logs a record, with 11, 11, 40, 62 and no extra fields.
    const auto number = [param](const char* key, int32_t fallback) {
        const ns::Value& value = ns::valueFor(*param, key);
        return value.isNil() ? fallback : static_cast<int32_t>(value.toInt64());
    };
    const ns::Value& extra = ns::valueFor(*param, "KeloParam_EventTrack_ExtraData");
    eventLogWithType(number("KeloParam_EventTrack_ClientType", 11), number("KeloParam_EventTrack_Location", 11),
                     number("KeloParam_EventTrack_Event", 40), number("KeloParam_EventTrack_SubEvent", 62),
                     extra.isDict() ? &extra.dictValue() : nullptr);
}
