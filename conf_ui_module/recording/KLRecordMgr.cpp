/*
 * Answers the recording questions by asking the core's interfaces anew on each call, so an answer
 * is only as lasting as the moment it was asked. The actions build on these answers: the two
 * record buttons stop a running recording before they weigh any right to start one, and pause and
 * resume treat the cloud and the local recording separately, since both may run at once. Results
 * reach the screen through updateRecordUI, which reads the state again and passes it to the
 * toolbar, its tips and the registry. An absent core object, registry or toolbar turns the step
 * that needs it into a no.
 */
#include "recording/KLRecordMgr.h"

#include "alerts/KXAlertManager.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "toolbar/KXConfToolbarView.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxRecordAPI.h"

namespace {

// Status codes of the local and cloud recordings.
constexpr int32_t kRecordStatusRecording = 1;
constexpr int32_t kRecordStatusPaused = 2;

void recordMonitorLog(const char* content)
{
    KXConfHelper::sharedConfHelper()->writeMonitorLog(KLRecordMgr::kMonitorLogCategory, content);
}

// Null when there is no registry, so callers test the result before showing an alert.
KXAlertManager* recordAlertManager()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->alertManager() : nullptr;
}

KXConfToolbarController* recordToolbarController()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->toolbarController() : nullptr;
}

} // namespace

// --- Queries ---------------------------------------------------------------------------

bool KLRecordMgr::amIRecording() const
{
    IRnxRecordAPI* record = KLConfHelper::getRecordApi();
    // Exactly 1 is asked for, not any non-zero state. stopRecording turns back only on 0, so the
    // two tests differ for any other value.
    return record && record->GetMyRecordingState() == 1;
}

bool KLRecordMgr::amILocalRecording() const
{
    IRnxRecordAPI* record = KLConfHelper::getRecordApi();
    return record && record->IsLocalRecordingInProgress() == 1;
}

bool KLRecordMgr::isLocalRecordStart() const
{
    // The -1 that getLocalRecordStatus gives without the interface matches no status code, so the
    // answer is then false.
    return getLocalRecordStatus() == kRecordStatusRecording;
}

bool KLRecordMgr::isLocalRecordPaused() const
{
    IRnxRecordAPI* record = KLConfHelper::getRecordApi();
    return record && record->IsLocalRecordingPaused() != 0;
}

bool KLRecordMgr::isMeetingRecording() const
{
    IRnxRecordAPI* record = KLConfHelper::getRecordApi();
    return record && record->IsMeetingRecording() != 0;
}

int32_t KLRecordMgr::getCMRStatus() const
{
    IRnxRecordAPI* record = KLConfHelper::getRecordApi();
    return record ? record->GetCMRStatus() : -1;
}

bool KLRecordMgr::isCMRPaused() const
{
    IRnxRecordAPI* record = KLConfHelper::getRecordApi();
    return record && record->IsCMRPaused() != 0;
}

bool KLRecordMgr::isMeetingCMRInProgress() const
{
    IRnxRecordAPI* record = KLConfHelper::getRecordApi();
    return record && record->IsMeetingCMRInProgress() != 0;
}

bool KLRecordMgr::isRecordDisabled() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && context->IsRecordDisabled() != 0;
}

bool KLRecordMgr::isLocalRecordDisabled() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && context->IsLocalRecordDisabled() != 0;
}

bool KLRecordMgr::canStartCMR() const
{
    IRnxRecordAPI* record = KLConfHelper::getRecordApi();
    return record && record->CanStartCMR() != 0;
}

bool KLRecordMgr::canStartLocalRecord() const
{
    IRnxRecordAPI* record = KLConfHelper::getRecordApi();
    return record && record->CanRecord() != 0;
}

bool KLRecordMgr::canManualPauseOrStopCMR() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    // The core is asked the opposite question, whether it is disabled, so 0 means yes. Without a
    // context the answer is still no.
    return context && context->IsCMRManualPauseStopDisabled() == 0;
}

bool KLRecordMgr::isRecordingPaused() const
{
    IRnxRecordAPI* record = KLConfHelper::getRecordApi();
    if (!record || !amIRecording())
        return false;
    // One paused kind is enough. With the cloud at 2 and the local recording at 1 the whole counts
    // as paused, and onPauseResumeRecord then resumes rather than pauses.
    if (isCMRInProgress() && record->GetCMRStatus() == kRecordStatusPaused)
        return true;
    return record->IsLocalRecordingInProgress() != 0 && record->GetLocalRecordStatus() == kRecordStatusPaused;
}

bool KLRecordMgr::canStartRecording() const
{
    if (amIRecording())
        return false;
    // This looks at whether local recording is disabled, not at canStartLocalRecord, so after a
    // yes onRecord may still end in asking for the right.
    return !isLocalRecordDisabled() || canStartCMR();
}

bool KLRecordMgr::canStopRecording() const
{
    // While the cloud records, my own local recording or the right to stop the cloud by hand is
    // enough. Without the right to start a cloud recording, only the local one counts.
    if (canStartCMR() && isCMRInProgress())
        return amILocalRecording() || canManualPauseOrStopCMR();
    return amILocalRecording();
}

bool KLRecordMgr::canPauseRecording() const
{
    // Needs a cloud status of exactly 1, so a cloud recording that is already paused leaves the
    // answer to the local one.
    if (canStartCMR() && isCMRStart())
        return isLocalRecordStart() || canManualPauseOrStopCMR();
    return isLocalRecordStart();
}

// --- Actions ---------------------------------------------------------------------------

void KLRecordMgr::onRecord()
{
    auto protect = ns::protect(this);
    // Tested before the right to start, so a running recording can be stopped even after that
    // right is gone.
    if (KXConfHelper::sharedConfHelper()->amIRecordingNow()) {
        recordMonitorLog("onRecord, stop record");
        // The flag goes on to the core's stop call as 1 or 0. The cloud button passes true without
        // asking for the right.
        stopRecording(canManualPauseOrStopCMR());
        return;
    }
    if (canStartLocalRecord()) {
        startLocalRecording();
        return;
    }
    recordMonitorLog("onRecord, no privilege");
    if (auto alerts = ns::protect(recordAlertManager()))
        alerts->showRequestRecordPrivilegeAlert();
}

void KLRecordMgr::onCMRRecord()
{
    auto protect = ns::protect(this);
    if (KXConfHelper::sharedConfHelper()->amIRecordingNow()) {
        stopRecording(true);
        return;
    }
    if (!canStartCMR()) {
        if (auto alerts = ns::protect(recordAlertManager()))
            alerts->showNormalAlertWithString(KXBundleHelper::localizedString(kNoCMRPrivilegeText));
        return;
    }
    IRnxConfContext* context = KLConfHelper::getConfContext();
    if (!context)
        return;
    if (context->IsCMRPreCheckNeeded() == 0) {
        startCloudRecording();
        return;
    }
    // The core answers through the meeting callback, which starts the
    // recording or reports the full storage.
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
        api->RequestCMRPreCheck();
}

void KLRecordMgr::startLocalRecording()
{
    recordMonitorLog("startLocalRecording");
}

// Reached directly when no pre-check is needed. Testing for connecting as well as in progress
// drops a second click made while the first start is still under way.
void KLRecordMgr::startCloudRecording()
{
    // Least form: the cloud start call (with its empty record content) comes
    // with recording; until then the start is logged.
    if (isCMRConnecting() || isCMRInProgress())
        return;
    recordMonitorLog("start cloud record");
}

void KLRecordMgr::onPauseResumeRecord()
{
    if (!amIRecording()) {
        recordMonitorLog("onPauseResumeRecord, not recording");
        return;
    }
    IRnxRecordAPI* record = KLConfHelper::getRecordApi();
    if (!record)
        return;
    // Read once, before any call, so both kinds move in the same direction. Were it read again
    // after pausing the cloud, it could already say paused, and a local recording at status 1
    // would fall to the last branch and keep running.
    const bool paused = isRecordingPaused();
    if (isCMRInProgress()) {
        const int32_t cloud = record->GetCMRStatus();
        if (!paused && cloud == kRecordStatusRecording) {
            // Only pausing needs this right; resuming below does not ask. Without it the cloud
            // recording goes on, while the local one can still be paused.
            if (canManualPauseOrStopCMR()) {
                recordMonitorLog("pause cloud record");
                record->PauseCloudRecording();
            }
        } else if (paused && cloud == kRecordStatusPaused) {
            recordMonitorLog("resume cloud record");
            record->ResumeCloudRecording();
        } else {
            recordMonitorLog("isCMRInProgress, do none");
        }
    }
    // The cloud part does not return early, because a local recording may run beside it.
    if (record->IsLocalRecordingInProgress() == 0)
        return;
    const int32_t local = record->GetLocalRecordStatus();
    // The status must agree with the common direction. With the cloud at 2 and local at 1, paused
    // is true: the cloud resumes, the local one is left alone, and both end up running.
    if (!paused && local == kRecordStatusRecording) {
        recordMonitorLog("pause local record");
        record->PauseLocalRecording();
    } else if (paused && local == kRecordStatusPaused) {
        recordMonitorLog("resume local record");
        record->ResumeLocalRecording();
    } else {
        recordMonitorLog("IsLocalRecordingInProgress, do none");
    }
}

void KLRecordMgr::showStopRecordingAlert()
{
    // Without the right to stop the cloud by hand, the alert is asked for as the local kind, even
    // while the cloud records.
    const bool cloud = isCMRInProgress() && canManualPauseOrStopCMR();
    recordMonitorLog(cloud ? "showStopRecordingAlert, isCMR:1" : "showStopRecordingAlert, isCMR:0");
    if (auto alerts = ns::protect(recordAlertManager()))
        alerts->showStopRecordingAlert(cloud);
}

void KLRecordMgr::showCMRStorageFullAlert()
{
    // Least form: the cloud-storage-full alert comes with the recording
    // alerts.
}

void KLRecordMgr::updateRecordUI()
{
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool recording = helper->amIRecordingNow();
    KXConfToolbarController* toolbar = recordToolbarController();
    // Without a toolbar these stay null, and each later step tests its own, so the registry still
    // hears of a started recording.
    auto view = ns::protect(toolbar ? toolbar->toolbarView() : nullptr);
    auto buttons = ns::protect(toolbar ? toolbar->buttonContainer() : nullptr);
    if (recording) {
        if (buttons)
            buttons->hideRecordingButton();
        if (view)
            view->recordStarted();
        if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
            registry->onStartRecording();
    } else {
        if (buttons && helper->isMeetingRecording())
            buttons->showRecordingButton();
        else if (buttons)
            buttons->hideRecordingButton();
        if (view)
            view->recordStopped();
    }
    if (!isCMRConnecting()) {
        if (auto tips = ns::protect(toolbar ? toolbar->tipsMgr() : nullptr))
            tips->hideCMRTip();
    }
    if (buttons)
        buttons->updateRecordingView();
}

namespace {

// The two calls below differ only in these command numbers.
constexpr int32_t kRecordAllowUserCommand = 32;
constexpr int32_t kRecordForbidUserCommand = 33;

} // namespace

void KLRecordMgr::onAllowRecordByUserId(uint32_t userId)
{
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
        api->UserCommand(kRecordAllowUserCommand, userId);
}

void KLRecordMgr::onForbidRecordByUserId(uint32_t userId)
{
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
        api->UserCommand(kRecordForbidUserCommand, userId);
}
