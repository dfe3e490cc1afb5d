/*
 * Controls the user's own camera video, the commands that start or stop other participants' video,
 * the preview, and the ids taken as self and active speaker. Work arrives through the
 * notifications registered in init and through direct calls. Little is stored: whether video is
 * on, allowed or possible is asked of the core at each call, and results are passed to window
 * controllers looked up afresh, since each may be absent. init registers callbacks that use this
 * object, so cleanUp must run before it is let go.
 */
#include "video/KXConfVideoMgr.h"

#include "alerts/KXAlertManager.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "video/KLConfWallViewController.h"
#include "participants/KLUserHelper.h"
#include "recording/KLRecordMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLCameraControlHelper.h"
#include "video/KLPinVideoMgr.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"
#include "av/CaptureDevice.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"
#include "core/IRnxVideoAPI.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"

#include <string>

namespace {

// The key under which the delayed check is scheduled, and by which it is cancelled.
constexpr const char* kCheckCameraAuthorizationDelay = "p_checkCameraAuthorizationDelay";
constexpr const char* kHostStoppedVideo = "You can't start your video because the host has stopped it";
constexpr const char* kLimitedByBandwidth = "LN_Alert_Title_Limited_By_Bandwidth_82229";
constexpr const char* kVideoStopAccessibility = "LN_Video_Stop_Accessibility";
constexpr const char* kVideoStartAccessibility = "LN_Video_Start_Accessibility";
// Authorisation statuses of the capture framework.
constexpr long kAuthorizationNotDetermined = 0;
// Status 1, restricted in the capture framework, has no constant here: it brings neither the alert
// nor a request for access, and isCameraAuthorized gives false for it.
constexpr long kAuthorizationDenied = 2;
constexpr long kAuthorizationAuthorized = 3;
// Camera changes.
constexpr int kCameraListChanged = 1;
constexpr int kCameraFailed = 2;

KXAlertManager* videoAlertManager()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->alertManager() : nullptr;
}

// Without a registry the meeting counts as not ready, so the privilege handlers do nothing.
bool videoMgrIsConfReady()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry && registry->isConfReady();
}

KXConfToolbarController* videoMgrToolbar()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->toolbarController() : nullptr;
}

// The participant's video record, or null without the participant.
const RnxUserVideoStatus* videoMgrUserVideo(IRnxConfMgrAPI* api, uint32_t userId)
{
    IRnxUser* user = api ? api->GetUserById(userId) : nullptr;
    return user ? user->GetVideoStatus() : nullptr;
}

// Both flags of the record: a source, and sending.
bool videoMgrIsVideoOn(const RnxUserVideoStatus& status)
{
    return status.hasSource != 0 && status.isSending != 0;
}

} // namespace

KXConfVideoMgr::~KXConfVideoMgr()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- Lifecycle --------------------------------------------------------------------------------

void KXConfVideoMgr::init()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kNotiShowWaiting, nullptr, [this](const ns::Notification&) {
        IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
        if (api && api->ShouldPreviewWhileWaiting() != 0)
            previewVideo(true);
    });
    center.addObserver(this, kNotiPTNotifyConferenceProcessID, nullptr, [this](const ns::Notification& n) {
        const auto it = n.userInfo().find(kParamPTNotifyConferenceProcessID);
        // A notification without the key resets the id to 0 instead of keeping the old one.
        ptProcessID_ = it == n.userInfo().end() ? 0 : it->second.toInt32();
    });
    center.addObserver(this, kNotiAlwayShowUserName, nullptr, [](const ns::Notification&) {
        if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
            main->forceUpdateAllVideos(7);
    });
    center.addObserver(this, kNotiAutoStartVideo, nullptr, [this](const ns::Notification& n) {
        onAutoStartVideo(KXConfEventHandler::parseNotifyInt(n));
    });
    center.addObserver(this, kNotiConfStart, nullptr, [](const ns::Notification&) {
        if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
            registry->onConfStart();
    });
    cameraControlHelper_ = ns::make<KLCameraControlHelper>();
    cameraControlHelper_->init();
}

void KXConfVideoMgr::cleanUp()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    // A delayed camera check holds this object's pointer, so it must not outlive cleanUp.
    ns::cancelPerforms(this);
    // Moving the helper out empties the member first, so a call back into this object during the
    // helper's cleanup no longer finds it.
    if (auto camera = std::move(cameraControlHelper_))
        camera->cleanup();
}

void KXConfVideoMgr::onConfReady()
{
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Either condition below ends a preview. When both hold, the second call returns at once
    // because the flag is already off.
    if (!helper->canSendMyVideo())
        previewVideo(false);
    if (helper->isShareOnlyMeeting())
        previewVideo(false);
    const long status = kl_capture::kl_authorizationStatusForMediaType(av::AVMediaTypeVideo);
    helper->writeMonitorLog(kMonitorLogCategory, "Authorization status = " + std::to_string(status));
    // The check runs later under its key, so that one run can cancel others still waiting.
    ns::perform(this, kCheckCameraAuthorizationDelay, kCameraAuthorizationCheckDelay,
                [this] { p_checkCameraAuthorizationDelay(); });
}

void KXConfVideoMgr::p_checkCameraAuthorizationDelay()
{
    // Drops any other check still pending under the key, so several onConfReady calls close
    // together end in one check.
    ns::cancelPerforms(this, kCheckCameraAuthorizationDelay);
    // The user is not troubled with an alert or a system prompt unless their video is on and a
    // camera is connected.
    if (isMyVideoTurnOn() && isCameraConnected())
        p_checkCameraAuthorization();
}

// Denied shows the alert, not determined asks the system, and any other status returns without
// action. The outcome does not hold up the callers: muteMyVideo and unmuteMyVideo go on to the
// core without waiting for an answer.
void KXConfVideoMgr::p_checkCameraAuthorization()
{
    const long status = kl_capture::kl_authorizationStatusForMediaType(av::AVMediaTypeVideo);
    if (status == kAuthorizationDenied) {
        if (KXAlertManager* alerts = videoAlertManager())
            alerts->showDeviceAuthorizedAlert(av::AVMediaTypeVideo);
        return;
    }
    if (status != kAuthorizationNotDetermined)
        return;
    // The answer may come on any thread; it is only looked at on the main one.
    kl_capture::kl_requestAccessForMediaType(av::AVMediaTypeVideo, [](bool granted) {
        // Only the answer is captured, not this object, because the user may respond long after
        // the request. The toolbar and the share manager are therefore looked up when the block
        // runs.
        ns::RunLoop::main().async([granted] {
            KXConfHelper::sharedConfHelper()->writeMonitorLog(kMonitorLogCategory,
                                                              std::string("isAuthorized = ") + (granted ? "1" : "0"));
            if (auto toolbar = ns::protect(videoMgrToolbar()))
                toolbar->updateVideoButton(false);
            KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
            KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
            if (auto fit = ns::protect(share ? share->getFitMgr() : nullptr))
                fit->updateVideo();
        });
    });
}

// --- My video -----------------------------------------------------------------------------------

void KXConfVideoMgr::onMyVideo()
{
    IRnxUser* me = KLUserHelper::getMySelf();
    const RnxUserVideoStatus* status = me ? me->GetVideoStatus() : nullptr;
    // Without a video source there is nothing to toggle, so the click is dropped without an alert.
    if (!status || status->hasSource == 0)
        return;
    // Stopping is tried first, so a participant who is not allowed to start video can still stop
    // it.
    if (isMyVideoTurnOn()) {
        muteMyVideo();
        return;
    }
    // In companion mode the core switches the companion's video instead, and the start checks
    // below are not reached.
    if (KXConfHelper::sharedConfHelper()->isInVideoCompanionMode()) {
        if (IRnxVideoAPI* video = KLConfHelper::getVideoApi())
            video->SwitchCompanionVideo();
        return;
    }
    // A host or co-host passes this test even while starting is disabled, but still has to pass
    // canUnmuteMyVideo in unmuteMyVideo.
    if (me->IsHost() == 0 && me->IsCoHost() == 0 && isStartVideoDisabled()) {
        if (KXAlertManager* alerts = videoAlertManager())
            alerts->showNormalAlertWithString(KXBundleHelper::localizedString(kHostStoppedVideo));
        return;
    }
    unmuteMyVideo();
}

void KXConfVideoMgr::muteMyVideo()
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    if (!video)
        return;
    p_checkCameraAuthorization();
    // The stop is spoken only when the core answers 1, so a stop it did not carry out is not
    // announced.
    if (video->StopMyVideo(nullptr) == 1)
        KLSpeecher::speakString(KXBundleHelper::localizedString(kVideoStopAccessibility));
}

// The first check that fails decides the alert: no camera, then not allowed to start, then the
// bandwidth limit. Each one returns before the core is asked to start, and without an alert
// manager the refusal is silent.
void KXConfVideoMgr::unmuteMyVideo()
{
    KXAlertManager* alerts = videoAlertManager();
    if (!isCameraConnected()) {
        if (alerts)
            alerts->showDetectCameraErrorAlert();
        return;
    }
    if (!canUnmuteMyVideo()) {
        if (alerts)
            alerts->showNormalAlertWithString(KXBundleHelper::localizedString(kHostStoppedVideo));
        return;
    }
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Both settings are needed: a limit on sending video has no effect here while bandwidth
    // limiting as a whole is off.
    if (helper->isEnableBandWidthLimit() && helper->isBandWidthLimitSendVideo()) {
        if (alerts)
            alerts->showNormalAlertWithString(KXBundleHelper::localizedString(kLimitedByBandwidth));
        return;
    }
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    if (!video)
        return;
    p_checkCameraAuthorization();
    if (video->StartMyVideo(nullptr) == 1)
        KLSpeecher::speakString(KXBundleHelper::localizedString(kVideoStartAccessibility));
}

bool KXConfVideoMgr::canUnmuteMyVideo() const
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    // A missing API counts as allowed, so the message about the host is not shown merely because
    // the core could not be asked.
    return !api || api->CanUnmuteMyVideo() != 0;
}

bool KXConfVideoMgr::isMyVideoTurnOn() const
{
    IRnxUser* me = KLUserHelper::getMySelf();
    const RnxUserVideoStatus* status = me ? me->GetVideoStatus() : nullptr;
    // Both flags are needed: a source that is present but not sending counts as off, as does a
    // missing record.
    return status && status->hasSource != 0 && status->isSending != 0;
}

bool KXConfVideoMgr::isCameraConnected() const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    return video && video->GetCameraListCount() > 0;
}

bool KXConfVideoMgr::isCameraAuthorized() const
{
    const long status = kl_capture::kl_authorizationStatusForMediaType(av::AVMediaTypeVideo);
    // Not determined counts as authorized, since the user has not refused yet and can still be
    // asked.
    return status == kAuthorizationNotDetermined || status == kAuthorizationAuthorized;
}

int KXConfVideoMgr::getCameraCount() const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    // This is a different core query from the camera list count behind isCameraConnected, so code
    // that needs to know whether a camera is there should not swap one for the other.
    return video ? video->GetCameraCount() : 0;
}

bool KXConfVideoMgr::isStartVideoDisabled() const
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    return status && status->IsStartVideoDisabled() != 0;
}

// Result 1 has the core select a camera again, 2 stops the video, and other values do neither. The
// toolbar button is refreshed in each case, and the camera error alert is closed only if a camera
// is connected by then.
void KXConfVideoMgr::cameraChangedWithResult(int result)
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    if (video && result == kCameraListChanged)
        video->ReselectCamera();
    if (video && result == kCameraFailed)
        video->StopMyVideo(nullptr);
    if (auto toolbar = ns::protect(videoMgrToolbar()))
        toolbar->updateVideoButton(true);
    if (isCameraConnected()) {
        if (KXAlertManager* alerts = videoAlertManager())
            alerts->closeDetectCameraErrorAlert();
    }
}

// Losing the privilege stops the video. Getting it back starts the video only if the core says it
// should be restored, and then through unmuteMyVideo, so the camera, permission and bandwidth
// checks still apply.
void KXConfVideoMgr::onSendVideoPrivilegeChange()
{
    if (!videoMgrIsConfReady())
        return;
    if (KXConfHelper::sharedConfHelper()->canSendMyVideo()) {
        IRnxVideoAPI* video = KLConfHelper::getVideoApi();
        if (video && video->ShouldRestoreMyVideo() != 0)
            unmuteMyVideo();
        return;
    }
    if (isMyVideoTurnOn())
        muteMyVideo();
}

void KXConfVideoMgr::onReceiveVideoPrivilegeChange()
{
    if (!videoMgrIsConfReady())
        return;
    if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
        main->forceUpdateAllVideos(8);
}

void KXConfVideoMgr::onAutoStartVideo(int64_t value)
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    // Only the value 0 goes on. Any other value leaves the preview and the shown view as they are.
    if (value != 0 || !video)
        return;
    auto protect = ns::protect(this);
    IRnxConfContext* context = KLConfHelper::getConfContext();
    bool started = false;
    // When starting is not wanted or not permitted, started stays false and no error is sent. The
    // camera error notification is for an attempt that the core turned down.
    if (context && context->IsAutoStartVideo() != 0 && KXConfHelper::sharedConfHelper()->canSendMyVideo()) {
        started = video->StartMyVideo(nullptr) != 0;
        if (!started)
            KXConfEventHandler::notify(kNotiDeviceCamErr, ns::Value());
    }
    // The preview ends whether or not the video started, before the active speaker is shown.
    previewVideo(false);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfVideoMgr* active = registry ? registry->videoMgr() : nullptr;
    // An id of 0 means no speaker yet, and the user then takes that place; a speaker already named
    // is kept. In click-to-switch mode activeVideoID returns the user's own id, so nothing is set
    // as long as that id is not 0.
    if (started && active && active->activeVideoID() == 0)
        active->setActiveVideoID(int32_t(originalSelfUserID()));
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->showTypeActiveVideo();
}

void KXConfVideoMgr::toggleShowOrNotMyVideo()
{
    auto protect = ns::protect(this);
    // The argument means hide: if the user's video is shown now, 1 hides it, and if it is hidden,
    // 0 brings it back. The core is switched first so that the strip, gallery, recording and
    // toolbar refreshed below can work from the new state.
    if (IRnxVideoAPI* video = KLConfHelper::getVideoApi())
        video->HideMyVideo(KXConfHelper::sharedConfHelper()->isShowMySelfVideo() ? 1 : 0);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController()))
        strip->updateVideoUsers();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto gallery = ns::protect(main ? main->wallViewController() : nullptr))
        gallery->updateWallViewList();
    if (auto record = ns::protect(registry ? registry->recordMgr() : nullptr))
        record->setRecordContent(0);
    if (auto toolbar = ns::protect(videoMgrToolbar()))
        toolbar->updateUIWhenSowOrHideMyselfVideo();
}

// --- Host actions --------------------------------------------------------------------------------

void KXConfVideoMgr::onMuteUserVideoWithId(uint32_t userId)
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    const RnxUserVideoStatus* status = videoMgrUserVideo(api, userId);
    // A non-null status implies a non-null api, because the lookup gives null without one. Nothing
    // is sent for a participant who has left or whose video is already off.
    if (status && videoMgrIsVideoOn(*status))
        api->UserCommand(kCommandStopUserVideo, userId);
}

void KXConfVideoMgr::onUnmuteUserVideoWithId(uint32_t userId)
{
    // Nobody who left is asked to start.
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    const RnxUserVideoStatus* status = videoMgrUserVideo(api, userId);
    // A participant with no video source also counts as off, so the command is sent for them too.
    if (status && !videoMgrIsVideoOn(*status))
        api->UserCommand(kCommandStartUserVideo, userId);
}

void KXConfVideoMgr::onPanelistSendVideoPrivilege()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!api)
        return;
    api->ConfCommand(isStartVideoDisabled() ? kCommandDisallowPanelistVideo : kCommandAllowPanelistVideo, 0);
}

// --- Preview ------------------------------------------------------------------------------------

void KXConfVideoMgr::previewVideo(bool on)
{
    // A repeated request stops here, so the controller hears only of changes.
    if (on == isPreviewing_)
        return;
    // The flag is set before the controller is called and stays set when there is none, so it
    // records what was asked for, not what is on screen.
    isPreviewing_ = on;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main && main->activeVideoController())
        main->activeVideoController()->previewVideo(on);
}

// --- Active video -------------------------------------------------------------------------------

void KXConfVideoMgr::updateActiveVideo()
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // Without the main window's controller the method ends here, and the second window is not
    // updated either.
    if (!video || !main || !main->activeVideoController())
        return;
    auto controller = ns::protect(main->activeVideoController());
    controller->activeVideoChangedByUserId(video->GetActiveUserForMainWindow());
    // With two monitors the second window shows its own speaker.
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    if (auto second = ns::protect(aux ? aux->activeVideoController() : nullptr))
        second->activeVideoChangedByUserId(video->GetActiveUserFor2ndScreen());
}

// Reads the user's own id from the core's list, whatever the click-to-switch mode, and gives 0
// when the core, the list or the entry is missing.
uint32_t KXConfVideoMgr::originalSelfUserID() const
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    IRnxUserList* list = api ? api->GetUserList() : nullptr;
    IRnxUser* me = list ? list->GetMyself() : nullptr;
    return me ? me->GetUserID() : 0;
}

namespace {

bool videoMgrClick2Switch()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry && registry->pinVideoMgr() && registry->pinVideoMgr()->isInClick2SwitchMode();
}

} // namespace

// In click-to-switch mode this and activeVideoID trade places. With the user's own id 5 and the
// speaker's 9, selfUserID gives 9 and activeVideoID 5; outside the mode they give 5 and 9. Code
// that needs the real own id must call originalSelfUserID.
uint32_t KXConfVideoMgr::selfUserID() const
{
    return videoMgrClick2Switch() ? uint32_t(originalActiveUserID()) : originalSelfUserID();
}

int32_t KXConfVideoMgr::activeVideoID() const
{
    // This has to use the same mode test as selfUserID. If only one of them swapped, both would
    // return the same participant.
    return videoMgrClick2Switch() ? int32_t(originalSelfUserID()) : originalActiveUserID();
}

// --- Other -------------------------------------------------------------------------------------

bool KXConfVideoMgr::isProjectMode() const
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    return api && api->IsProjectMode() != 0;
}

void KXConfVideoMgr::setProjectMode(bool on, bool autoHideFloatingVideo)
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    // Without the core nothing changes, not even the stored auto-hide choice.
    if (!api)
        return;
    auto protect = ns::protect(this);
    // Stored before the core is switched, so code that reacts to the switch already finds the new
    // choice.
    isAutoHideFloatingVideo_ = autoHideFloatingVideo;
    api->SetProjectMode(on ? 1 : 0);
    // The strip is told last, once the core has been given the new mode.
    if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController()))
        strip->onSwitchProjectorMode();
}
