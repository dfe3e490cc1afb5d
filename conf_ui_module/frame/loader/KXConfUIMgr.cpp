#include "frame/loader/KXConfUIMgr.h"

#include "Audio/KLAudioMgr.h"
#include "Audio/KLDialInPadMgr.h"
#include "alerts/KXAlertManager.h"
#include "annotation/KLAnnotationMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KXConfChatMgr.h"
#include "frame/entry/ConfUIEventNames.h"
#include "frame/entry/KLEventMonitorMgr.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/entry/KLNotificationCenter.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/layout/KXRelayoutBatch.h"
#include "frame/loader/KLConfStyleActionProtocol.h"
#include "frame/loader/KLConfStyleHelper.h"
#include "frame/loader/KLMeetingDisplayStrategyProtocol.h"
#include "frame/loader/KLMeetingDisplayStyleHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "frame/second_window/KLCompanionMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "interpretation/KLInterpretationMgr.h"
#include "participants/KLAttentionTrackMgr.h"
#include "participants/KLSilentModeHelper.h"
#include "participants/KLUserHelper.h"
#include "qa_poll/KLQAUIMgr.h"
#include "qa_poll/PollingMgr.h"
#include "qa_poll/PollsWindowMgr.h"
#include "recording/KLLiveStreamMgr.h"
#include "recording/KLRecordMgr.h"
#include "share/KLFitBarMgr.h"
#include "share/KLGliderMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KLMeetingViewMenuMgr.h"
#include "toolbar/KLShortcuts.h"
#include "toolbar/KLStatusBarMenuMgr.h"
#include "video/KLBandWidthLimitMgr.h"
#include "video/KLCameraControlHelper.h"
#include "video/KLPinVideoMgr.h"
#include "video/KXConfImageMgr.h"
#include "video/KXConfVideoMainViewController.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxUser.h"
#include "ns/Format.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/PowerAssertions.h"
#include "rnx/Logging.h"

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kNotiPTRequestConfExitFullScreen = "Noti_PTRequestConfExitFullScreen";
constexpr const char* kNotiConfUnmuteAudio = "Noti_Conf_Unmute_Audio";
constexpr const char* kMuteSelfRemindTip = "LN_Mute_Self_Remind_Tip_542";
// Kinds of the share bars registered for the meeting windows.
constexpr int kFitBarViewing = 2;
constexpr int kFitBarViewingAudio = 3;

constexpr const char* kFeedbackMeetingStatus = "feedbackMeetingStatus";
constexpr double kFeedbackMeetingStatusDelay = 5.0;
// Audio type of a user without audio connected.
constexpr int32_t kAudioTypeNone = 2;
constexpr const char* kStatusHostMeeting = "LN_Accessibility_Status_Host_Meeting_55154";
constexpr const char* kStatusHostWebinar = "LN_Accessibility_Status_Host_Webinar_55154";
// Video started, video stopped.
constexpr const char* kStatusUnconnected[] = {"LN_Accessibility_Unconnected_Started_55154",
                                              "LN_Accessibility_Unconnected_Stopped_55154"};
constexpr const char* kStatusMuted[] = {"LN_Accessibility_Muted_Started_55154", "LN_Accessibility_Muted_Stopped_55154"};
constexpr const char* kStatusUnmuted[] = {"LN_Accessibility_Unmuted_Started_55154",
                                          "LN_Accessibility_Unmuted_Stopped_55154"};
constexpr const char* kStatusMeetingRecorded = "LN_Accessibility_Meeting_Being_Recored_55154";
constexpr const char* kStatusWebinarRecorded = "LN_Accessibility_Webinar_Being_Recored_55154";
constexpr const char* kStatusMeetingLiveOn = "LN_Accessibility_Meeting_Live_On_55154";
constexpr const char* kStatusWebinarLiveOn = "LN_Accessibility_Webinar_Live_On_55154";

ns::Ref<KXConfUIMgr>& confUIMgrInstance()
{
    static ns::Ref<KXConfUIMgr> registry;
    return registry;
}

// Makes a manager with a plain creation.
template <class T>
ns::Ref<T> makeMgr()
{
    return ns::make<T>();
}

} // namespace

// --- Instance --------------------------------------------------------------------------------

void KXConfUIMgr::initUIMgr()
{
    if (confUIMgrInstance())
        return;
    auto registry = ns::make<KXConfUIMgr>();
    registry->init();
    confUIMgrInstance() = std::move(registry);
}

void KXConfUIMgr::uninitUIMgr()
{
    confUIMgrInstance().reset();
}

KXConfUIMgr* KXConfUIMgr::sharedUIMgr()
{
    return confUIMgrInstance().get();
}

void KXConfUIMgr::setSharedUIMgrForTesting(ns::Ref<KXConfUIMgr> registry)
{
    confUIMgrInstance() = std::move(registry);
}

KXConfVideoMgr* KXConfUIMgr::videoMgr() const
{
    if (videoMgr_)
        return videoMgr_.get();
    KXConfVideoMainViewController* main = mainUIMgr_ ? mainUIMgr_->mainViewController() : nullptr;
    return main ? main->videoMgr() : nullptr;
}

KLMainUIMgr* KXConfUIMgr::sharedMainUIMgr()
{
    KXConfUIMgr* registry = sharedUIMgr();
    return registry ? registry->mainUIMgr() : nullptr;
}

KLAuxUIMgr* KXConfUIMgr::sharedAuxUIMgr()
{
    KXConfUIMgr* registry = sharedUIMgr();
    return registry ? registry->auxUIMgr() : nullptr;
}

KXConfLayoutMgr* KXConfUIMgr::sharedLayoutMgr()
{
    KXConfUIMgr* registry = sharedUIMgr();
    return registry ? registry->layoutMgr() : nullptr;
}

KXConfVideoThumbnailViewBarController* KXConfUIMgr::sharedThumbnailController()
{
    KXConfUIMgr* registry = sharedUIMgr();
    return registry ? registry->thumbnailController() : nullptr;
}

KXConfMainWindow* KXConfUIMgr::sharedMainWindow()
{
    KLMainUIMgr* main = sharedMainUIMgr();
    return main ? main->confWindow() : nullptr;
}

KXConfUIMgr::~KXConfUIMgr()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void KXConfUIMgr::init()
{
    ns::NotificationCenter::defaultCenter().addObserver(this, kNotiPTRequestConfExitFullScreen, nullptr,
                                                        [this](const ns::Notification&) {
                                                            if (KLMainUIMgr* main = mainUIMgr())
                                                                main->exitFullScreen();
                                                        });
    // Speaking while muted: a reminder tip.
    ns::NotificationCenter::defaultCenter().addObserver(this, kNotiConfUnmuteAudio, nullptr, [](const ns::Notification&) {
        KXConfHelper::sharedConfHelper()->requestPoppingUpConfTipName(
            std::nullopt, KXBundleHelper::localizedString(kMuteSelfRemindTip), 0, std::nullopt);
    });
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kNotiEndOtherMeeting, nullptr,
                       [this](const ns::Notification&) { endOtherMeetingNotification(); });
    center.addObserver(this, kNotiNoHost, nullptr,
                       [this](const ns::Notification& n) { noHostJoinNotification(n); });
    center.addObserver(this, kNotiPairCodeStatusChanged, nullptr,
                       [this](const ns::Notification& n) { pairCodeStatusChangedNotification(n); });
    center.addObserver(this, kNotiWebinarShowAttendeeCountChanged, nullptr,
                       [this](const ns::Notification&) { webinarAttendeeCountShowChanged(); });
    fitbarMgr_ = makeMgr<KLFitBarMgr>();
}

void KXConfUIMgr::step(const char* sequence, const char* name, const std::function<void()>& action)
{
    // Tested first, as the logger asks: the steps run at every build and
    // teardown of the meeting window.
    if (logging::GetMinLogLevel() <= logging::LOG_VERBOSE)
        logging::LogMessage("KXConfUIMgr", __LINE__, logging::LOG_VERBOSE) << sequence << ": " << name;
    action();
}

// --- Building --------------------------------------------------------------------------------

void KXConfUIMgr::initUI()
{
    if (uiInitialized_)
        return;
    uiInitialized_ = true;
    auto protect = ns::protect(this);
    const char* s = "initUI";
    step(s, "createUserMeetingPreferences", [this] { userMeetingPreferences_ = makeMgr<KLUserMeetingPreferences>(); });
    step(s, "createLayoutMgr", [this] { layoutMgr_ = makeMgr<KXConfLayoutMgr>(); });
    step(s, "createSharingSendingController",
         [this] {
             sharingSendingController_ = makeMgr<KXConfSendingSharingController>();
             sharingSendingController_->init();
         });
    step(s, "createDisplayStyleHelper", [this] {
        displayStyleHelper_ = makeMgr<KLMeetingDisplayStyleHelper>();
        displayStyleHelper_->init();
    });
    step(s, "createCompanionMgr", [this] { companionMgr_ = makeMgr<KLCompanionMgr>(); });
    step(s, "createBandWidthLimitMgr", [this] { bandWidthLimitMgr_ = makeMgr<KLBandWidthLimitMgr>(); });
    step(s, "createSilentModeHelper", [this] { silentModeHelper_ = makeMgr<KLSilentModeHelper>(); });
    step(s, "displayStyle initUI", [this] {
        if (KLMeetingDisplayStrategyProtocol* style = displayStyle())
            style->initUI();
    });
    step(s, "createMeetingViewMenuMgr", [this] { meetingViewMenuMgr_ = makeMgr<KLMeetingViewMenuMgr>(); });
    step(s, "createThumbnailVideos", [this] {
        thumbnailController_ = makeMgr<KXConfVideoThumbnailViewBarController>();
        thumbnailController_->init();
    });
    step(s, "relayoutUI", [this] { relayoutUI(); });
    step(s, "createAlertManager", [this] { alertManager_ = makeMgr<KXAlertManager>(); });
    step(s, "createConfStyleHelper", [this] {
        confStyleHelper_ = makeMgr<KLConfStyleHelper>();
        confStyleHelper_->init();
    });
    step(s, "createAudioMgr", [this] {
        audioMgr_ = makeMgr<KLAudioMgr>();
        audioMgr_->init();
    });
    step(s, "createRecordMgr", [this] { recordMgr_ = makeMgr<KLRecordMgr>(); });
    step(s, "createQAMgr", [this] { qaMgr_ = makeMgr<KLQAUIMgr>(); });
    step(s, "createGliderMgr", [this] { gliderMgr_ = makeMgr<KLGliderMgr>(); });
    step(s, "PollingMgr init", [] { PollingMgr::sharedInstance()->init(); });
    step(s, "notificationCenter", [this] {
        notificationCenter_ = makeMgr<KLNotificationCenter>();
        notificationCenter_->init();
    });
    step(s, "chatMgr", [this] {
        chatMgr_ = makeMgr<KXConfChatMgr>();
        chatMgr_->init();
    });
    step(s, "shareMgr", [this] {
        shareMgr_ = makeMgr<KLShareMgr>();
        shareMgr_->initObjects();
    });
    step(s, "BOMgr", [this] { BOMgr_ = makeMgr<KLBreakoutSessionMgr>(); });
    step(s, "closedCaptionMgr", [this] { closedCaptionMgr_ = makeMgr<KLClosedCaptionMgr>(); });
    step(s, "pinVideoMgr", [this] { pinVideoMgr_ = makeMgr<KLPinVideoMgr>(); });
    step(s, "shortCutsMgr", [this] {
        shortCutsMgr_ = makeMgr<KLShortcuts>();
        shortCutsMgr_->init();
    });
    step(s, "dialInPadMgr", [this] { dialInPadMgr_ = makeMgr<KLDialInPadMgr>(); });
    step(s, "interpretationMgr", [this] { interpretationMgr_ = makeMgr<KLInterpretationMgr>(); });
    step(s, "annotationMgr", [this] {
        auto annotation = makeMgr<KLAnnotationMgr>();
        annotation->initWithShareView(nullptr);
        annotationMgrArray_.push_back(annotation);
    });
    step(s, "liveStreamMgr", [this] { liveStreamMgr_ = makeMgr<KLLiveStreamMgr>(); });
    step(s, "eventMonitorMgr", [this] { eventMonitorMgr_ = makeMgr<KLEventMonitorMgr>(); });
    step(s, "updateMenuBar", [this] { updateMenuBar(); });
}

void KXConfUIMgr::initMainUI()
{
    if (mainUIMgr_)
        return;
    auto main = makeMgr<KLMainUIMgr>();
    mainUIMgr_ = main;
    main->initUI();
    auto annotation = makeMgr<KLAnnotationMgr>();
    KXConfSharingMainViewController* sharing = main->sharingViewController();
    annotation->initWithShareView(sharing ? sharing->sharingVideo() : nullptr);
    annotationMgrArray_.push_back(annotation);
    if (fitbarMgr_) {
        fitbarMgr_->addViewingFitBar(main->confWindow(), kFitBarViewing);
        fitbarMgr_->addViewingFitBar(main->confWindow(), kFitBarViewingAudio);
        fitbarMgr_->addSharingFitBar(main->confWindow());
    }
}

void KXConfUIMgr::initAuxUI()
{
    if (auxUIMgr_)
        return;
    auto aux = makeMgr<KLAuxUIMgr>();
    auxUIMgr_ = aux;
    aux->initUI();
    auto annotation = makeMgr<KLAnnotationMgr>();
    KXConfSharingMainViewController* sharing = aux->viewSharingController();
    annotation->initWithShareView(sharing ? sharing->sharingVideo() : nullptr);
    annotationMgrArray_.push_back(annotation);
    // The received-share bar of the second window.
    if (fitbarMgr_)
        fitbarMgr_->addViewingFitBar(aux->auxWindow(), kFitBarViewing);
}

// --- Meeting ready and leaving ---------------------------------------------------------------

void KXConfUIMgr::onConfReady()
{
    auto protect = ns::protect(this);
    // Each window's ready lays the toolbar and the strip out again: once,
    // when every step has run.
    KXRelayoutBatch batch;
    const char* s = "onConfReady";
    step(s, "reCheckDisplayStyle", [this] {
        if (!displayStyleHelper_)
            return;
        displayStyleHelper_->reCheckDisplayStyle();
        if (displayStyleHelper_->styleMask() == KLMeetingDisplayStyleHelper::kStyleDualMonitor && !auxUIMgr_)
            initAuxUI();
    });
    step(s, "loader onConfReady", [] {
        if (KXConfUILoader* loader = KXConfUILoader::sharedInstance())
            loader->onConfReady();
    });
    step(s, "confStyleHelper onConfReady", [this] {
        if (auto style = confStyleHelper_)
            style->onConfReady();
    });
    step(s, "showUI", [this] {
        showUI(true);
        isConfReady_ = true;
    });
    step(s, "displayStyle onConfReady", [this] {
        if (KLMeetingDisplayStrategyProtocol* style = displayStyle())
            style->onConfReady();
    });
    step(s, "mainWindow onConfReady", [] {
        if (KXConfMainWindow* window = sharedMainWindow())
            window->onConfReady();
    });
    step(s, "audioMgr onConfReady", [this] {
        if (auto audio = audioMgr_)
            audio->onConfReady();
    });
    step(s, "chatMgr onConfReady", [this] {
        if (auto chat = chatMgr_)
            chat->onConfReady();
    });
    step(s, "meetingViewMenuMgr onConfReady", [this] {
        if (auto menu = meetingViewMenuMgr_)
            menu->onConfReady();
    });
    step(s, "closedCaptionMgr loadHistoryMsg", [this] {
        if (auto captions = closedCaptionMgr_)
            captions->loadHistoryMsg();
    });
    step(s, "notifyPTConfWindowReady", [this] { notifyPTConfWindowReady(); });
    step(s, "disableScreenSaver", [this] { disableScreenSaver(); });
    step(s, "notificationCenter keloMeetingIsReady", [this] {
        if (auto hub = notificationCenter_)
            hub->keloMeetingIsReady();
    });
    step(s, "setLanguageCodeForTele", [this] { setLanguageCodeForTele(); });
    step(s, "shortCutsMgr onConfReady", [this] {
        if (auto shortcuts = shortCutsMgr_)
            shortcuts->onConfReady();
    });
    step(s, "createATMgr", [this] {
        if (!attentionTrackMgr_)
            attentionTrackMgr_ = makeMgr<KLAttentionTrackMgr>();
    });
    step(s, "videoMgr updateActiveVideo", [this] {
        if (auto video = ns::protect(videoMgr()))
            video->updateActiveVideo();
    });
    step(s, "eventMonitorMgr onConfReady", [this] {
        if (auto monitors = eventMonitorMgr_)
            monitors->onConfReady();
    });
    step(s, "recordMgr onConfReady", [this] {
        if (auto record = recordMgr_)
            record->onConfReady();
    });
    step(s, "companionMgr onConfReady", [this] {
        if (auto companion = companionMgr_)
            companion->onConfReady();
    });
    step(s, "bandWidthLimitMgr onConfReady", [this] {
        if (auto bandwidth = bandWidthLimitMgr_)
            bandwidth->onConfReady();
    });
    step(s, "feedbackMeetingStatus later", [this] {
        // Once, 5 s after the last ready: a second ready postpones it.
        ns::cancelPerforms(this, kFeedbackMeetingStatus);
        ns::perform(this, kFeedbackMeetingStatus, kFeedbackMeetingStatusDelay, [this] { feedbackMeetingStatus(); });
    });
}

void KXConfUIMgr::setLanguageCodeForTele()
{
    const std::string code = KLUtil::getCurrentLaguageCode();
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    if (code.empty() || !status)
        return;
    status->SetTelephonyLanguage(code.c_str());
}

void KXConfUIMgr::feedbackMeetingStatus()
{
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!me)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool webinar = helper->isWebinar();
    const std::string host =
        ns::str::formatv(KXBundleHelper::localizedString(webinar ? kStatusHostWebinar : kStatusHostMeeting),
                    helper->getMeetingHostName(), int64_t(helper->getUserCount()));
    std::string audioVideo;
    if (!helper->isViewOnly()) {
        const RnxUserAudioStatus* audio = me->GetAudioStatus();
        // My video counts as started only with a camera to send it.
        KXConfVideoMgr* video = videoMgr();
        const bool started = video && video->isCameraConnected() && video->isMyVideoTurnOn();
        const char* const* pair = kStatusUnmuted;
        if (audio && audio->audioType == kAudioTypeNone)
            pair = kStatusUnconnected;
        else if (audio && (audio->isMuted & 0xFF) != 0)
            pair = kStatusMuted;
        audioVideo = KXBundleHelper::localizedString(pair[started ? 0 : 1]);
    }
    const std::string recording =
        helper->isMeetingRecording()
            ? KXBundleHelper::localizedString(webinar ? kStatusWebinarRecorded : kStatusMeetingRecorded)
            : std::string();
    std::string live;
    if (KLLiveStreamMgr* stream = liveStreamMgr_.get(); stream && stream->hasLiveOnStream()) {
        // Every name but the first key's follows ", "; channels without a
        // name are left out.
        std::string names;
        const auto keys = stream->getLiveOnChannelKeys().value_or(std::vector<std::string>());
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::optional<std::string> name = stream->getChannelNameForChannelKey(keys[i]);
            if (!name || name->empty())
                continue;
            names += (i == 0 ? "" : ", ") + *name;
        }
        const char* format = webinar ? kStatusWebinarLiveOn : kStatusMeetingLiveOn;
        live = ns::str::formatv(KXBundleHelper::localizedString(format), names);
    }
    KLSpeecher::speakString(host + audioVideo + recording + live);
}

void KXConfUIMgr::onConfStart()
{
    if (displayStyleHelper_)
        displayStyleHelper_->onConfStart();
}

void KXConfUIMgr::keloMeetingWillLeave()
{
    auto protect = ns::protect(this);
    const char* s = "keloMeetingWillLeave";
    step(s, "audioMgr closeAudioInfoWindow", [this] {
        if (auto audio = audioMgr_)
            audio->closeAudioInfoWindow();
    });
    step(s, "shareMgr closeSelectShareWindow", [this] {
        if (auto share = shareMgr_)
            share->closeSelectShareWindow();
    });
    step(s, "shareMgr closeShareSettingWindow", [this] {
        if (auto share = shareMgr_)
            share->closeShareSettingWindow();
    });
    step(s, "alertManager cleanUp", [this] {
        if (auto alerts = alertManager_)
            alerts->cleanUp();
    });
    step(s, "closedCaptionMgr closeAllWindow", [this] {
        if (auto captions = closedCaptionMgr_)
            captions->closeAllWindow();
    });
    step(s, "closeAllPollWindow", [] { PollsWindowMgr::sharedInstance()->closeAllPollWindow(); });
    step(s, "BOMgr hideAllDlg", [this] {
        if (auto breakout = BOMgr_)
            breakout->hideAllDlg();
    });
    step(s, "closeQAWindow", [this] {
        if (auto qa = qaMgr_)
            qa->closeQAWindow();
    });
    step(s, "chatMgr closeChat", [this] {
        if (auto chat = chatMgr_)
            chat->closeChat();
    });
    step(s, "mainUIMgr keloMeetingWillLeave", [this] {
        if (auto main = mainUIMgr_)
            main->keloMeetingWillLeave();
    });
    step(s, "notificationCenter keloMeetingWillLeave", [this] {
        if (auto hub = notificationCenter_)
            hub->keloMeetingWillLeave();
    });
    step(s, "statusBarMenuMgr cleanUp", [this] {
        if (auto menu = statusBarMenuMgr_) {
            menu->cleanUp();
            statusBarMenuMgr_.reset();
        }
    });
}

void KXConfUIMgr::destroyAllRenders()
{
    if (auto strip = thumbnailController_)
        strip->destroyAllRenders();
    if (KLMeetingDisplayStrategyProtocol* strategy = displayStyle())
        strategy->destroyAllRenders();
}

// --- Teardown ----------------------------------------------------------------------------------

namespace {

// Cleans the manager up with its own clean-up operation and releases it.
template <class T, class C>
void tearDown(ns::Ref<T>& mgr, void (C::*cleanUp)())
{
    if (auto held = mgr) {
        mgr.reset();
        ((*held).*cleanUp)();
    }
}

} // namespace

void KXConfUIMgr::cleanUp()
{
    auto protect = ns::protect(this);
    const char* s = "cleanUp";
    step(s, "cancel performs and observations", [this] {
        ns::cancelPerforms(this);
        ns::NotificationCenter::defaultCenter().removeObserver(this);
    });
    step(s, "enableScreenSaver", [this] { enableScreenSaver(); });
    step(s, "eventMonitorMgr", [this] { tearDown(eventMonitorMgr_, &KLEventMonitorMgr::cleanUp); });
    step(s, "fitbarMgr", [this] { tearDown(fitbarMgr_, &KLFitBarMgr::cleanUp); });
    step(s, "chatMgr", [this] { tearDown(chatMgr_, &KXConfChatMgr::cleanup); });
    step(s, "layoutMgr", [this] { tearDown(layoutMgr_, &KXConfLayoutMgr::cleanUp); });
    step(s, "confStyleHelper", [this] { tearDown(confStyleHelper_, &KLConfStyleHelper::cleanup); });
    step(s, "sharingSendingController",
         [this] { tearDown(sharingSendingController_, &KXConfSendingSharingController::cleanUp); });
    step(s, "thumbnailController",
         [this] { tearDown(thumbnailController_, &KXConfVideoThumbnailViewBarController::cleanUp); });
    step(s, "mainUIMgr", [this] { tearDown(mainUIMgr_, &KLMainUIMgr::cleanup); });
    step(s, "auxUIMgr", [this] { tearDown(auxUIMgr_, &KLAuxUIMgr::cleanup); });
    step(s, "userMeetingPreferences",
         [this] { tearDown(userMeetingPreferences_, &KLUserMeetingPreferences::cleanup); });
    step(s, "meetingViewMenuMgr", [this] { tearDown(meetingViewMenuMgr_, &KLMeetingViewMenuMgr::cleanup); });
    step(s, "displayStyleHelper", [this] { tearDown(displayStyleHelper_, &KLMeetingDisplayStyleHelper::cleanup); });
    step(s, "alertManager", [this] { tearDown(alertManager_, &KXAlertManager::cleanUp); });
    step(s, "audioMgr", [this] { tearDown(audioMgr_, &KLAudioMgr::cleanUp); });
    step(s, "recordMgr", [this] { tearDown(recordMgr_, &KLRecordMgr::cleanUp); });
    step(s, "silentModeHelper", [this] { tearDown(silentModeHelper_, &KLSilentModeHelper::cleanUp); });
    step(s, "qaMgr", [this] { tearDown(qaMgr_, &KLQAUIMgr::cleanUp); });
    step(s, "gliderMgr", [this] { tearDown(gliderMgr_, &KLGliderMgr::cleanUp); });
    step(s, "notificationCenter", [this] { tearDown(notificationCenter_, &KLNotificationCenter::cleanUp); });
    step(s, "closeAllPollWindow", [] { PollsWindowMgr::sharedInstance()->closeAllPollWindow(); });
    step(s, "PollingMgr cleanUp", [] { PollingMgr::sharedInstance()->cleanUp(); });
    step(s, "KXBundleHelper cleanUp", [] { KXBundleHelper::cleanUp(); });
    step(s, "KLTooltipMgr closeTooltip", [] { KLTooltipMgr::sharedMgr().closeToolTip(); });
    // The pictures drawn over video load again for the next meeting.
    step(s, "KXConfImageMgr cleanUp", [] { KXConfImageMgr::sharedImageMgr()->cleanUp(); });
    step(s, "shareMgr", [this] { tearDown(shareMgr_, &KLShareMgr::cleanUp); });
    step(s, "BOMgr", [this] { tearDown(BOMgr_, &KLBreakoutSessionMgr::cleanUp); });
    step(s, "annotationMgrArray", [this] {
        auto annotations = std::move(annotationMgrArray_);
        annotationMgrArray_.clear();
        for (const auto& annotation : annotations)
            annotation->cleanUp();
    });
    step(s, "closedCaptionMgr", [this] { tearDown(closedCaptionMgr_, &KLClosedCaptionMgr::cleanUp); });
    step(s, "pinVideoMgr", [this] { pinVideoMgr_.reset(); });
    step(s, "shortCutsMgr", [this] { tearDown(shortCutsMgr_, &KLShortcuts::cleanUp); });
    step(s, "attentionTrackMgr", [this] { tearDown(attentionTrackMgr_, &KLAttentionTrackMgr::cleanUp); });
    step(s, "liveStreamMgr", [this] { tearDown(liveStreamMgr_, &KLLiveStreamMgr::cleanUp); });
    step(s, "dialInPadMgr", [this] { tearDown(dialInPadMgr_, &KLDialInPadMgr::cleanUp); });
    step(s, "companionMgr", [this] { tearDown(companionMgr_, &KLCompanionMgr::cleanUp); });
    step(s, "bandWidthLimitMgr", [this] { tearDown(bandWidthLimitMgr_, &KLBandWidthLimitMgr::cleanUp); });
    step(s, "interpretationMgr", [this] { tearDown(interpretationMgr_, &KLInterpretationMgr::cleanUp); });
    // Not torn down by the registry's order but not to outlive it either:
    // the status-bar item leaves with the meeting.
    if (auto menu = statusBarMenuMgr_) {
        statusBarMenuMgr_.reset();
        menu->cleanUp();
    }
}

// --- Presentation --------------------------------------------------------------------------------

void KXConfUIMgr::relayoutUI()
{
    auto protect = ns::protect(this);
    if (auto strip = thumbnailController_)
        strip->relayoutUI();
    if (auto main = mainUIMgr_)
        main->relayoutUI();
    if (auto record = recordMgr_)
        record->setRecordContent(0);
    if (auto fit = ns::protect(shareMgr_ ? shareMgr_->getFitMgr() : nullptr))
        fit->updateUI();
}

void KXConfUIMgr::showUI(bool show)
{
    KLConfStyleActionProtocol* action = confStyleHelper_ ? confStyleHelper_->styleAction() : nullptr;
    if (action)
        action->showUI(show);
}

KLMeetingDisplayStrategyProtocol* KXConfUIMgr::displayStyle() const
{
    return displayStyleHelper_ ? displayStyleHelper_->currentDisplayStyle() : nullptr;
}

void KXConfUIMgr::windowDidEnterFullScreen()
{
    if (auto strip = thumbnailController_)
        strip->windowDidEnterFullScreen();
    if (auto chat = chatMgr_)
        chat->windowDidEnterFullscreen();
}

void KXConfUIMgr::windowDidExitFullScreen()
{
    KXConfHelper::sharedConfHelper()->notifyConfWindowScreenChanged();
    if (auto strip = thumbnailController_)
        strip->windowDidExitFullScreen();
    if (auto chat = chatMgr_)
        chat->windowDidExitFullscreen();
}

void KXConfUIMgr::windowDidResize(ns::Window* window)
{
    if (!window || window != sharedMainWindow())
        return;
    if (auto main = mainUIMgr_)
        main->windowDidResize();
    if (auto strip = thumbnailController_)
        strip->windowDidResize();
}

// --- Display sleep and the menu bar -----------------------------------------------------------------

void KXConfUIMgr::disableScreenSaver()
{
    // Taking it again must not leak the held one.
    if (assertionID_ != 0)
        return;
    assertionID_ = ns::PowerAssertions::create(ns::NoDisplaySleepAssertionType, ns::PowerAssertionLevelOn,
                                               kScreenSaverAssertionName);
}

void KXConfUIMgr::enableScreenSaver()
{
    if (assertionID_ == 0)
        return;
    ns::PowerAssertions::release(assertionID_);
    assertionID_ = 0;
}

void KXConfUIMgr::updateMenuBar()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool wanted =
        !helper->isSettingValueExistForKey(kShowIconInMenuBarKey) || helper->getBoolSettingValueForKey(kShowIconInMenuBarKey);
    const bool exists = statusBarMenuMgr_ && statusBarMenuMgr_->isItemExist();
    if (wanted && !exists)
        addStatusMenu();
    else if (!wanted && exists)
        removeStatusMenu();
}

void KXConfUIMgr::addStatusMenu()
{
    if (!statusBarMenuMgr_)
        statusBarMenuMgr_ = makeMgr<KLStatusBarMenuMgr>();
    statusBarMenuMgr_->addStatusMenu();
}

void KXConfUIMgr::removeStatusMenu()
{
    if (statusBarMenuMgr_)
        statusBarMenuMgr_->removeStatusMenu();
}

void KXConfUIMgr::closeStatusBarMenu()
{
    if (statusBarMenuMgr_)
        statusBarMenuMgr_->closeMenu();
}

void KXConfUIMgr::notifyPTConfWindowReady()
{
    KXConfMainWindow* window = sharedMainWindow();
    ns::Dict info;
    if (window)
        info[kParamConfWindowHandleChanged] = ns::Value(window->weak_from_this().lock());
    ns::NotificationCenter::defaultCenter().postNotificationName(kNotiConfWindowHandleChanged, nullptr, info);
}

// --- Flags --------------------------------------------------------------------------------------------

bool KXConfUIMgr::isDualMode() const
{
    return displayStyleHelper_ && displayStyleHelper_->styleMask() == KLMeetingDisplayStyleHelper::kStyleDualMonitor;
}

bool KXConfUIMgr::isAble2ShowMeetingWindow() const
{
    KLConfStyleActionProtocol* action = confStyleHelper_ ? confStyleHelper_->styleAction() : nullptr;
    return !action || action->isAble2ShowMeetingWindow();
}

bool KXConfUIMgr::isAble2ShowVideosInMeeting() const
{
    KLConfStyleActionProtocol* action = confStyleHelper_ ? confStyleHelper_->styleAction() : nullptr;
    if (action)
        return action->isAble2ShowVideosInMeeting();
    return !KXConfHelper::sharedConfHelper()->isNoVideoMeeting();
}

bool KXConfUIMgr::isThumbViewInWindow() const
{
    if (mainUIMgr_ && mainUIMgr_->isFullScreen())
        return false;
    if (!KXConfHelper::sharedConfHelper()->isSendingSharing())
        return true;
    return shareMgr_ && shareMgr_->isEnableShareKeloWindows();
}

void KXConfUIMgr::onLeaveConference(bool ask)
{
    auto protect = ns::protect(this);
    auto loader = ns::protect(KXConfUILoader::sharedInstance());
    if (!loader)
        return;
    if (!ask) {
        loader->leaveConfWithoutConfirm();
        return;
    }
    // Inside a breakout room the choice is the room's or the meeting's.
    if (BOMgr_ && BOMgr_->isBOSession()) {
        if (auto alerts = alertManager_)
            alerts->showLeaveBOAlert();
        return;
    }
    loader->showLeaveConfConfirmWindow();
}

// --- Meeting-wide notices ---------------------------------------------------------------------------

void KXConfUIMgr::endOtherMeetingNotification()
{
    auto protect = ns::protect(this);
    if (auto loader = ns::protect(KXConfUILoader::sharedInstance()))
        loader->hideWaitingUIBeforeMeeting();
    if (auto alerts = alertManager_)
        alerts->showCloseOtherMeetingAlert();
}

void KXConfUIMgr::noHostJoinNotification(const ns::Notification& notification)
{
    if (auto alerts = alertManager_)
        alerts->showNoHostAlert(int(KXConfEventHandler::parseNotifyInt(notification)));
}

void KXConfUIMgr::pairCodeStatusChangedNotification(const ns::Notification& notification)
{
    static constexpr struct {
        int64_t code;
        const char* text;
    } kPairCodeTexts[] = {
        {0, "Device connected."},
        {3001, "This meeting is not existed or has expired."},
        {3021, "Invalid pairing code"},
    };
    const int64_t code = KXConfEventHandler::parseNotifyInt(notification);
    std::string text = ns::str::formatv(KXBundleHelper::localizedString("Pair code failed. Error:%d"), code);
    for (const auto& entry : kPairCodeTexts) {
        if (entry.code == code)
            text = KXBundleHelper::localizedString(entry.text);
    }
    if (auto alerts = alertManager_)
        alerts->showNormalAlertWithString(text);
}
