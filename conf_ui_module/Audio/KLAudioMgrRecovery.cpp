// KLAudioMgr: the microphone permission, the restart of the user's audio
// service when the core's audio callbacks stop, and the questions about the
// virtual audio device that its manager answers.
#include "Audio/KLAudioMgr.h"

#include "Audio/KLAudioShareMgr.h"

#include "alerts/KXAlertManager.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfToolbarController.h"

#include "core/ICVMeetingItem.h"
#include "core/IRnxConfContext.h"
#include "av/CaptureDevice.h"
#include "ns/Permissions.h"
#include "ns/Perform.h"
#include "ns/ProcessInfo.h"
#include "ns/ServiceManager.h"

namespace audio_recovery_detail {

constexpr const char* kMicrophoneCategory = "Microphone";
constexpr const char* kClientUICategory = "ClientUI";
constexpr const char* kRestartCategory = "restart-coreaudio";
constexpr const char* kMicrophoneAnsweredPerform = "microphoneAuthorizationAnswered";
// Device alerts and tips stay quiet while the restarted service's devices
// come and go.
constexpr double kAudioErrorQuietPeriod = 5.0;

// The system asks for microphone access from 10.14 on.
bool microphoneChecksApply()
{
    return ns::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({10, 14, 0});
}

// The raw number is for the log line only; the permission checks below compare the enum value
// itself.
long microphoneStatus()
{
    return long(ns::Permissions::authorizationStatus(ns::PermissionKind::Microphone));
}

void monitorLog(const char* category, const std::string& text)
{
    KXConfHelper::sharedConfHelper()->writeMonitorLog(category, text);
}

} // namespace audio_recovery_detail

// --- Microphone permission ------------------------------------------------------------------------

bool KLAudioMgr::isMicrophoneAuthorized() const
{
    // Before 10.14 there is no system permission to ask about, so the answer is yes without a
    // status being read.
    if (!audio_recovery_detail::microphoneChecksApply())
        return true;
    const auto status = ns::Permissions::authorizationStatus(ns::PermissionKind::Microphone);
    // NotDetermined counts as authorized because the user has not refused yet. A true here
    // therefore does not prove that access has been granted; Denied, for one, gives false.
    return status == av::AuthorizationStatus::NotDetermined || status == av::AuthorizationStatus::Authorized;
}

void KLAudioMgr::logMicrophoneAuthorizationAtReady()
{
    if (!audio_recovery_detail::microphoneChecksApply())
        return;
    audio_recovery_detail::monitorLog(audio_recovery_detail::kMicrophoneCategory,
                                      "Authorization status = " +
                                          std::to_string(audio_recovery_detail::microphoneStatus()));
}

// Runs from onConfReady and matters only for someone on computer audio. Denied leads to the app's
// own alert, since the system does not prompt again after a refusal. NotDetermined leads to the
// system's prompt, and the remaining statuses need nothing.
void KLAudioMgr::p_checkMicrophoneAuthorization()
{
    using namespace audio_recovery_detail;
    if (!microphoneChecksApply() || !isJoinAudioByVoip())
        return;
    const auto status = ns::Permissions::authorizationStatus(ns::PermissionKind::Microphone);
    if (status == av::AuthorizationStatus::Denied) {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        if (auto alerts = ns::protect(registry ? registry->alertManager() : nullptr))
            alerts->showDeviceAuthorizedAlert(av::AVMediaTypeAudio);
        return;
    }
    if (status != av::AuthorizationStatus::NotDetermined)
        return;
    // The answer comes whenever the user reacts to the prompt, possibly after this object is gone.
    // The weak reference keeps the pending request from prolonging the manager's life, and an
    // answer that finds no manager is dropped.
    ns::Permissions::requestAccess(ns::PermissionKind::Microphone, [weak = ns::weakRef(this)](bool granted) {
        auto self = weak.lock();
        if (!self)
            return;
        // Handed on as its own pass, which cleanUp can still cancel.
        ns::perform(self.get(), kMicrophoneAnsweredPerform, 0,
                    [target = self.get(), granted] { target->microphoneAuthorizationAnswered(granted); });
    });
}

// Whatever the answer, the audio button is refreshed in both places that show it, the toolbar and
// the share's fit manager. Each is looked up on its own, so a missing toolbar does not stop the
// fit manager's update, and the reverse.
void KLAudioMgr::microphoneAuthorizationAnswered(bool granted)
{
    auto protect = ns::protect(this);
    audio_recovery_detail::monitorLog(audio_recovery_detail::kMicrophoneCategory,
                                      std::string("isAuthorized = ") + (granted ? "1" : "0"));
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
        toolbar->updateAudioButton(false);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    if (auto fit = ns::protect(share ? share->getFitMgr() : nullptr))
        fit->updateAudio();
}

// --- The audio service ----------------------------------------------------------------------------

void KLAudioMgr::audioErrorNoCallbackDetected(const ns::Notification&)
{
    using namespace audio_recovery_detail;
    auto protect = ns::protect(this);
    // The flag is set only right before a restart is tried. A notification that leaves early
    // below, for lack of a context or item or because of telephone conference audio, does not use
    // up the one attempt, and a later notification can still make it.
    if (isAudioErrorDialogPopuped_) {
        monitorLog(kClientUICategory, "audioErrorNoCallbackDetected, poped before");
        return;
    }
    IRnxConfContext* context = KLConfHelper::getConfContext();
    ICVMeetingItem* item = KLConfHelper::getMeetingItem();
    // The two pointers are tested separately before the common return, so that when both are
    // missing the log names both.
    if (!context)
        monitorLog(kClientUICategory, "audioErrorNoCallbackDetected, IRnxConfContext is nil");
    if (!item)
        monitorLog(kClientUICategory, "audioErrorNoCallbackDetected, ICVMeetingItem is nil");
    if (!context || !item)
        return;
    // The audio then belongs to an outside telephone conference, the same case in which
    // update3rdPartyTeleInfo shows its own view, so the local audio service is left alone.
    if (item->IsOtherTeleConfAudio() != 0) {
        monitorLog(kClientUICategory, "audioErrorNoCallbackDetected, join telephony");
        return;
    }
    monitorLog(kClientUICategory, "audioErrorNoCallbackDetected");
    // The user's own audio service restarts without any password; the
    // attempt is made once per meeting whatever its outcome.
    isAudioErrorDialogPopuped_ = true;
    ns::Error error;
    // Failure can arrive in two ways: a false return with the reason in error, or later through
    // the callback with a failure value. Both end in audioServiceRestartDidFinish, so the result
    // is logged in one form. The callback holds only a weak reference, as the restart may outlast
    // the manager.
    const bool asked = ns::ServiceManager::shared().restartUserAudioService(
        [weak = ns::weakRef(this)](std::optional<ns::Error> failure) {
            if (auto self = weak.lock())
                self->audioServiceRestartDidFinish(failure);
        },
        &error);
    // A request that was not accepted is finished by hand here. Returning before the date is set
    // means that no quiet period begins.
    if (!asked) {
        audioServiceRestartDidFinish(error);
        return;
    }
    // The quiet period starts with the attempt; a failure forgets it.
    lastKillCoreAudioDate_ = ns::Date::now();
}

// A failure clears the date, so alerts and tips are allowed again at once. A success leaves it
// alone, so the quiet period goes on counting from the request and not from this moment.
void KLAudioMgr::audioServiceRestartDidFinish(const std::optional<ns::Error>& failure)
{
    if (failure)
        lastKillCoreAudioDate_.reset();
    // A failure with code 5 and message "timeout" reads "resultCode:5, timeout"; no failure at all
    // reads "resultCode:0, success".
    const std::string result = failure ? "resultCode:" + std::to_string(failure->code) + ", " + failure->message
                                       : std::string("resultCode:0, success");
    // The process ID is read now, after the attempt, so the line tells which process, if one is
    // known, is present at the end of it.
    audio_recovery_detail::monitorLog(audio_recovery_detail::kRestartCategory,
                                      "audioServiceRestartDidFinish, coreAudioPID:" + getCoreAudioProcessID() + ", " +
                                          result + ", ClientUI");
}

// Answers whether device alerts and tips may appear. With a restart asked for at second 0, a
// question at second 3 gives false and one at exactly second 5 gives true, because the comparison
// includes the limit.
bool KLAudioMgr::isNeedShowAudioErrAlertAndTip() const
{
    if (!lastKillCoreAudioDate_)
        return true;
    if (ns::Date::now().timeIntervalSinceDate(*lastKillCoreAudioDate_) >= audio_recovery_detail::kAudioErrorQuietPeriod) {
        // The question itself drops an expired date, even though the method is const, so later
        // calls take the short way out above until another restart sets a new date.
        lastKillCoreAudioDate_.reset();
        return true;
    }
    return false;
}

// --- The virtual audio device ---------------------------------------------------------------------

bool KLAudioMgr::isAudioDeviceInstalled() const
{
    // Without a share manager the device counts as not installed.
    return audioShareMgr_ && audioShareMgr_->isAudioDeviceInstalled();
}

// Only kInstallDone counts as success; another result, or no share manager, gives false. The local
// copy makes the test and the call use the same share manager, even if the member changes during
// the installation.
bool KLAudioMgr::installAudioDevice()
{
    auto installer = audioShareMgr_;
    return installer && installer->installAudioDevice() == KLAudioShareMgr::kInstallDone;
}

bool KLAudioMgr::isAudioShareEnabled() const
{
    return audioShareMgr_ && audioShareMgr_->isAudioShareEnabled();
}

bool KLAudioMgr::isSupportAudioSharePlugin() const
{
    // The comparison is strict: version 9 gives false and 10 gives true.
    return KXConfHelper::sharedConfHelper()->getSystemVersion() > 9;
}

bool KLAudioMgr::isUseAppleScriptInstallPlugin() const
{
    // Strict as well: 14 gives false and 15 gives true.
    return KXConfHelper::sharedConfHelper()->getSystemVersion() > 14;
}

bool KLAudioMgr::isCoreAudioRunning() const
{
    // A missing share manager answers true here, unlike in isAudioDeviceInstalled, so callers
    // never take its absence for a stopped service.
    return !audioShareMgr_ || audioShareMgr_->isCoreAudioRunning();
}

bool KLAudioMgr::isCoreAudioJustKilled() const
{
    // The absent share manager answers true again. In that state this and isCoreAudioRunning are
    // both true, so callers must not treat the two as opposites.
    return !audioShareMgr_ || audioShareMgr_->isCoreAudioJustKilled();
}

// Gives text for the log: an ID of 412 becomes "412", and no share manager or no known ID becomes
// "(null)". Callers must not parse the result as a number unchecked.
std::string KLAudioMgr::getCoreAudioProcessID() const
{
    const std::optional<int> id = audioShareMgr_ ? audioShareMgr_->getCoreAudioProcessID() : std::nullopt;
    return id ? std::to_string(*id) : std::string("(null)");
}
