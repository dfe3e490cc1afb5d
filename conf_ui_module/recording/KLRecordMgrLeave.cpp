// Stopping my recording (by hand, on errors, when the meeting is left) and
// the tip that says what follows.
#include "recording/KLRecordMgr.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/ICVMeetingItem.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxRecordAPI.h"
#include "ns/Perform.h"
#include "rnx/Logging.h"

#include <optional>

namespace {

// A meeting of this kind shows no tip when a recording stops.
constexpr int32_t kRecordMgrKindWithoutStopTips = 3;
// Pending checks are found by this text, so whatever schedules the check has to use the same one.
constexpr const char* kRecordMgrCheckAudio = "checkAudioStatusForRecording";

void recordMgrHideCloudTip()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    if (auto tips = ns::protect(toolbar ? toolbar->tipsMgr() : nullptr))
        tips->hideCMRTip();
}

} // namespace

bool KLRecordMgr::isCMRInProgress() const
{
    IRnxRecordAPI* record = KLConfHelper::getRecordApi();
    return record && record->IsCMRInProgress() != 0;
}

bool KLRecordMgr::isCMRConnecting() const
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    // Asked of the meeting status, not of the recording interface, so it has to be tested apart
    // from isCMRInProgress.
    return status && status->IsCMRConnecting() != 0;
}

bool KLRecordMgr::isCMRReminderEnabled() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && context->IsCMRStopReminderEnabled() != 0;
}

void KLRecordMgr::cancelTrackingAudioStatusForRecord()
{
    ns::cancelPerforms(this, kRecordMgrCheckAudio);
}

// Everything that depends on the running recording is settled first: the kind, the tip and the log
// line. Only then is the core told to stop.
void KLRecordMgr::stopRecording(bool flag)
{
    IRnxRecordAPI* record = KLConfHelper::getRecordApi();
    if (!record)
        return;
    if (record->GetMyRecordingState() == 0) {
        logging::LogMessage("KLRecordMgr", __LINE__, logging::LOG_INFO) << "stopRecording, not recording";
        return;
    }
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    recordMgrHideCloudTip();
    // Read before the stop call, because the core's answer may change after it, and the tip, its
    // text and the log line all depend on it.
    const bool cloud = isCMRInProgress();
    ICVMeetingItem* item = KLConfHelper::getMeetingItem();
    // A missing meeting item does not hold the tip back; only a known kind of 3 does.
    const bool tipsAllowed = !(item && item->GetMeetingKind() == kRecordMgrKindWithoutStopTips);
    // A cloud stop needs all four conditions, so a host who is not the original host sees no tip.
    // A local stop needs only that no cloud connection failed before.
    const bool showTip = cloud ? helper->amIHost() && helper->isSelfOriginalHost() && !isCMRConnecting() &&
                                     isCMRReminderEnabled()
                               : !isCMRError_;
    if (tipsAllowed && showTip) {
        helper->requestPoppingUpConfTipName(std::nullopt,
                                            KXBundleHelper::localizedString(cloud ? kCloudStoppedTip : kLocalStoppedTip),
                                            0, std::nullopt);
    }
    // Cleared after showTip has used it, and by cloud stops too, so one failure silences at most
    // one local tip.
    isCMRError_ = false;
    helper->writeMonitorLog(kMonitorLogCategory, cloud ? "stop cloud record" : "stop local record");
    // The flag is the caller's choice and does not depend on the kind found above.
    record->StopRecording(flag ? 1 : 0);
    cancelTrackingAudioStatusForRecord();
}
