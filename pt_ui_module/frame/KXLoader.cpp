/*
 * Owns the module's helpers, UI manager and module-level windows, and drives the core's idle
 * passes. Control runs from initPTLoader, which builds and publishes the single loader, through
 * initModule, which decides on the sign-in window and starts the idle timer, to cleanUp, which
 * takes everything down again. Windows needed only now and then are made on first request. The
 * quitting flag and the null state of the members are what the other methods test, so calls that
 * arrive after teardown mostly find nothing to act on.
 */
#include "frame/KXLoader.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/CCVPTUI.h"
#include "frame/KLBOWaitingDlg.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KLWaitingPromoteWindowController.h"
#include "frame/KXCVPTUIHelper.h"
#include "frame/KXConfWindowFollower.h"
#include "frame/KXConferenceStatusIndicator.h"
#include "frame/KXModuleInteractionPT.h"
#include "frame/KXPTEventsHelper.h"
#include "frame/KXPTSystemHelper.h"
#include "home/KLInviteMgr.h"
#include "home/KXJoinConfHelper.h"
#include "home/KXMeetingListHelper.h"
#include "im_bridge/KLIMMessageHelper.h"
#include "login/KLLoginMgr.h"
#include "login/KLSSLVerifyWindowController.h"
#include "login/KXGDPRConfirmDlg.h"
#include "main_window/KLNormalInfoWindowController.h"
#include "main_window/KXPTMainMenuMgr.h"
#include "phone/KLCallHistoryHelper.h"
#include "phone/KLSIPCallHelper.h"
#include "schedule/KLCalendarUtilHelper.h"
#include "settings/KLNotificationSettingHelper.h"
#include "settings/KLPTShortcut.h"
#include "settings/KLSettingMgr.h"
#include "updates/FeedBackWindowController.h"
#include "updates/KLCheckUpdateManager.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLUtil.h"

#include "core/ICVPTAppAPI.h"
#include "ns/Application.h"
#include "ns/DispatchSource.h"
#include "ns/Perform.h"
#include "ns/ProcessInfo.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/Timer.h"

namespace {

// Hands out the holder itself by reference, so that initPTLoader can fill it and resetForTesting
// can empty it.
ns::Ref<KXLoader>& ptLoaderSingleton()
{
    // Released when the module is unloaded.
    static ns::Ref<KXLoader> loader;
    return loader;
}

// The system's minor version, read once; -1 until read.
int64_t g_ptLoaderSystemMinorVersion = -1;

int64_t ptLoaderSystemMinorVersion()
{
    if (g_ptLoaderSystemMinorVersion < 0) {
        const int64_t minor = ns::ProcessInfo::processInfo().operatingSystemVersion().minorVersion;
        // A negative report is stored as 0; kept as it came, it would look like the unread marker
        // and be queried again on each call.
        g_ptLoaderSystemMinorVersion = minor < 0 ? 0 : minor;
    }
    return g_ptLoaderSystemMinorVersion;
}

// Systems before this minor version drive the idle processing with a run-loop
// timer, later ones with a dispatch timer source.
constexpr int64_t kPTLoaderDispatchSourceMinorVersion = 9;

// Sends the teardown message a member defines, then releases it.
template <class T, class Teardown>
void loaderTearDown(ns::Ref<T>& member, Teardown teardown)
{
    // The null test is what lets cleanUp run twice. The member stays set while its teardown runs,
    // so code called from there can still reach the helper through the loader's accessor.
    if (member)
        (member.get()->*teardown)();
    member.reset();
}

} // namespace

void KXLoader::initPTLoader()
{
    auto& loader = ptLoaderSingleton();
    if (loader)
        return;
    // Published only once constructed: code run by the constructor that asks
    // for sharedInstance() gets null.
    auto created = ns::make<KXLoader>();
    created->init();
    loader = created;
}

KXLoader* KXLoader::sharedInstance()
{
    return ptLoaderSingleton().get();
}

void KXLoader::resetForTesting()
{
    auto& loader = ptLoaderSingleton();
    // Cleaned up explicitly, so the teardown happens now even if someone else still holds a
    // reference to the loader.
    if (loader)
        loader->cleanUp();
    loader.reset();
    g_ptLoaderSystemMinorVersion = -1;
}

KXLoader::KXLoader() = default;

KXLoader::~KXLoader()
{
    // Covers a loader dropped without cleanUp; after an explicit one, this pass finds the members
    // already null.
    cleanUp();
}

void KXLoader::init()
{
    // The order is fixed: several of these observe what the earlier ones
    // post, and the UI manager's event centre joins the bridge at once.
    m_moduleInteraction = ns::make<KXModuleInteractionPT>();
    m_moduleInteraction->init();
    m_ptMainMenuMgr = ns::make<KXPTMainMenuMgr>();
    m_ptMainMenuMgr->initMgr();
    m_confStatus = ns::make<KXConferenceStatusIndicator>();
    m_confStatus->init();
    m_systemHelper = ns::make<KXPTSystemHelper>();
    m_systemHelper->init();
    m_ptCVUIHelper = ns::make<KXCVPTUIHelper>();
    m_ptCVUIHelper->init();
    m_joinConfHelper = ns::make<KXJoinConfHelper>();
    m_joinConfHelper->init();
    m_confWindowFollower = ns::make<KXConfWindowFollower>();
    m_confWindowFollower->init();
    m_ptEventsHelper = ns::make<KXPTEventsHelper>();
    m_ptEventsHelper->init();
    m_meetingListController = ns::make<KXMeetingListHelper>();
    m_meetingListController->init();
    m_imMessageHelper = ns::make<KLIMMessageHelper>();
    m_imMessageHelper->init();
    m_normalInfoWindow = ns::make<KLNormalInfoWindowController>();
    m_ptUIMgr = ns::make<KLPTUIMgr>();
    m_ptUIMgr->init();
    // Clears the flag that cleanUp sets, so that the information windows work again if init is run
    // after a teardown.
    m_isPTStartQuiting = false;
    m_sipCallHelper = ns::make<KLSIPCallHelper>();
    m_sipCallHelper->initComponents();
    m_callHistoryHelper = ns::make<KLCallHistoryHelper>();
    m_calendarUtilHelper = ns::make<KLCalendarUtilHelper>();
    m_shortcutMgr = ns::make<KLPTShortcut>();
    m_settingHelper = ns::make<KLNotificationSettingHelper>();
}

void KXLoader::initModule()
{
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // Done before the sign-in window can appear below.
    if (helper)
        helper->initCurrentLocale();
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    // A missing utility helper counts as no for each question, and a missing core as no automatic
    // sign-in, which leads to the plain sign-in window.
    const bool joinByWeb = util && util->isPTJoinByWeb();
    const bool chatByWeb = util && util->isStartChatByWeb();
    const bool autoLogin = helper && helper->needDoAutoLogin();
    const bool directShare = util && util->isLuanchByDirectShare();

    KLLoginMgr* login = m_ptUIMgr ? m_ptUIMgr->loginMgr() : nullptr;
    // A web join signs in only when the core asks for it; without a
    // sign-in nothing is shown, and the join goes on without the window.
    const bool showLogin = !(joinByWeb && !chatByWeb && !directShare) || autoLogin;
    // A web join alone gives false, so no window; a web join with a chat start, a direct share or
    // an automatic sign-in gives true, as does an ordinary launch.
    if (showLogin && login) {
        login->showWindow(nullptr);
        if (autoLogin)
            login->performLoginAction();
    }
    // Runs whether or not the sign-in window was shown, since a web join needs the core's idle
    // passes too.
    startIdleMessageProcessing();
    updateSystemLanguage();
}

void KXLoader::cleanUp()
{
    // Drops a feedback window still waiting out its delay. Left pending, it could fire after the
    // teardown and make a new controller.
    ns::cancelPerforms(this);
    // Set before any helper goes, so that an information window requested during the teardown is
    // refused.
    m_isPTStartQuiting = true;
    loaderTearDown(m_ptEventsHelper, &KXPTEventsHelper::cleanup);
    loaderTearDown(m_meetingListController, &KXMeetingListHelper::cleanup);
    loaderTearDown(m_imMessageHelper, &KLIMMessageHelper::cleanup);
    loaderTearDown(m_normalInfoWindow, &KLNormalInfoWindowController::cleanup);
    // Its destruction stops its observing.
    m_moduleInteraction.reset();
    // From here on no idle pass enters the core while the remaining helpers are taken apart.
    stopIdleMessageProcessing();
    // Each of these cleans up as it is destroyed.
    m_ptMainMenuMgr.reset();
    m_confStatus.reset();
    m_systemHelper.reset();
    m_ptCVUIHelper.reset();
    loaderTearDown(m_joinConfHelper, &KXJoinConfHelper::cleanup);
    loaderTearDown(m_confWindowFollower, &KXConfWindowFollower::cleanup);
    loaderTearDown(m_settingHelper, &KLNotificationSettingHelper::cleanUp);
    m_waitingPromoteWindowController.reset();
    closeBOWaitingWindow();
    loaderTearDown(m_sslVerifyWindowController, &KLSSLVerifyWindowController::cleanUp);
    // Closed before the release, so the window leaves the screen and not just this reference.
    if (m_feedbackWindowController)
        m_feedbackWindowController->close();
    m_feedbackWindowController.reset();
    // The UI manager goes only after the helpers and windows above.
    loaderTearDown(m_ptUIMgr, &KLPTUIMgr::cleanUp);
    loaderTearDown(m_sipCallHelper, &KLSIPCallHelper::cleanUp);
    loaderTearDown(m_callHistoryHelper, &KLCallHistoryHelper::cleanUp);
    loaderTearDown(m_calendarUtilHelper, &KLCalendarUtilHelper::cleanup);
    loaderTearDown(m_shortcutMgr, &KLPTShortcut::cleanUp);
    // The consent window is kept by no one here, but it must not outlive
    // the module.
    for (const auto& window : ns::Application::shared().windowsOfClass("KXGDPRConfirmDlg"))
        window->close();
}

void KXLoader::showPTUI(uint32_t, int32_t) {}

void KXLoader::cleanBeforeShuttingDown()
{
    KLPTUIMgr* ui = m_ptUIMgr.get();
    if (!ui || !ui->inviteMgr())
        return;
    // Cleaned up while the UI manager still holds it, then dropped; a second call finds no invite
    // manager and returns. The UI manager itself stays.
    ui->inviteMgr()->cleanUp();
    ui->setInviteMgr(nullptr);
}

bool KXLoader::canJoinByIDNow() const
{
    // Without the status helper, as after cleanUp, this is false and so is isInMeeting: the two
    // are opposites only while the helper exists.
    return m_confStatus && m_confStatus->canJoinByIDNow();
}

bool KXLoader::isInMeeting() const
{
    return m_confStatus && m_confStatus->isInMeeting();
}

bool KXLoader::needsConfirmWhenClosingPT() const
{
    // Tested first, so a call in progress cannot hold up a system shutdown with a question.
    if (m_systemHelper && m_systemHelper->isSystemShuttingDown())
        return false;
    return isInMeeting();
}

std::optional<std::string> KXLoader::getNewVersionDownloadUrl() const
{
    const std::optional<std::string> domain = KXPTUtilHelper::sharedHelper()->getProductDomain();
    if (!domain)
        return std::nullopt;
    // The path is appended as it stands, with its own leading slash.
    return *domain + "/support/down4j";
}

bool KXLoader::isSettingWindowShow() const
{
    // Each link may be missing: no UI manager, no settings manager or no window yet all mean not
    // showing.
    KLSettingMgr* settings = m_ptUIMgr ? m_ptUIMgr->settingMgr() : nullptr;
    ns::Window* window = settings ? settings->window() : nullptr;
    return window && window->isVisible();
}

void KXLoader::updateSystemLanguage()
{
    if (KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        helper->setLanguageID(KLUtil::getCurrentLaguageCode());
}

ns::Rect KXLoader::calcWindowInitialRect(const ns::Window* window) const
{
    // A null window counts as zero size, which puts the origin at the exact centre of the
    // reference.
    const ns::Size size = window ? window->frame().size : ns::Size{};
    ns::Rect reference;
    if (ns::Window* meeting = m_confWindowFollower ? m_confWindowFollower->confWindow() : nullptr)
        reference = meeting->frame();
    else if (ns::Ref<ns::Screen> screen = ns::Screen::mainScreen())
        reference = screen->frame();
    // Half the spare space goes on each side: a 400 by 300 window over a meeting window at (100,
    // 100) sized 800 by 600 lands at (300, 250). A larger window gets a negative spare and
    // overhangs equally on both sides. With neither meeting window nor screen, the reference is
    // the default rectangle.
    const ns::Point origin{reference.origin.x + (reference.size.width - size.width) * 0.5,
                           reference.origin.y + (reference.size.height - size.height) * 0.5};
    return ns::Rect{origin, size};
}

ns::Ref<ns::Screen> KXLoader::getConfScreen(int64_t screenNumber) const
{
    for (const auto& screen : ns::Screen::screens()) {
        if (static_cast<int64_t>(screen->screenNumber()) == screenNumber)
            return screen;
    }
    return nullptr;
}

ns::Ref<ns::Screen> KXLoader::getMainScreen() const
{
    const auto screens = ns::Screen::screens();
    return screens.empty() ? ns::Screen::mainScreen() : screens.front();
}

void KXLoader::showNormalInfoWindowWithString(const std::string& text)
{
    // cleanUp sets the flag before it releases the window, and setIsPTStartQuiting can set it
    // while the window still exists, so both are tested.
    if (m_isPTStartQuiting || !m_normalInfoWindow)
        return;
    m_normalInfoWindow->showInfoDialogWithString(text);
}

void KXLoader::showNormalInfoWindowWithAutoCloseWithString(const std::string& text)
{
    if (m_isPTStartQuiting || !m_normalInfoWindow)
        return;
    m_normalInfoWindow->showInfoDialogWithAutoCloseWithString(text);
}

void KXLoader::createSSLVerifyWindowController()
{
    // Only makes the controller and shows nothing; callers reach it through
    // sslVerifyWindowController.
    if (!m_sslVerifyWindowController)
        m_sslVerifyWindowController = ns::make<KLSSLVerifyWindowController>();
}

void KXLoader::showWaitingWindowWithPromote(bool promote)
{
    if (!m_waitingPromoteWindowController)
        m_waitingPromoteWindowController = ns::make<KLWaitingPromoteWindowController>();
    m_waitingPromoteWindowController->showWaitingUIWithPromote(promote);
}

void KXLoader::closeWaitingPromoteWindow()
{
    // Closes but keeps the controller, so the next request reuses it, unlike closeBOWaitingWindow.
    if (m_waitingPromoteWindowController)
        m_waitingPromoteWindowController->close();
}

void KXLoader::showBOJoinWaitingWindow()
{
    // init runs once per window object, while centring and bringing to the front happen on each
    // request.
    if (!m_boJoiningDlg) {
        m_boJoiningDlg = ns::make<KLBOJoiningDlg>();
        m_boJoiningDlg->init();
    }
    m_boJoiningDlg->center();
    m_boJoiningDlg->makeKeyAndOrderFront();
}

void KXLoader::showBOLeaveWaitingWindow()
{
    if (!m_boLeavingDlg) {
        m_boLeavingDlg = ns::make<KLBOLeavingDlg>();
        m_boLeavingDlg->init();
    }
    m_boLeavingDlg->center();
    m_boLeavingDlg->makeKeyAndOrderFront();
}

void KXLoader::closeBOWaitingWindow()
{
    // Released as well as closed, so the next request builds and initialises a new window.
    if (m_boJoiningDlg) {
        m_boJoiningDlg->close();
        m_boJoiningDlg.reset();
    }
    if (m_boLeavingDlg) {
        m_boLeavingDlg->close();
        m_boLeavingDlg.reset();
    }
}

void KXLoader::showFeedbackWindowWithString(const std::string& text)
{
    // Returns before the text is stored, so a window already on screen keeps its own text.
    if (isFeedbackWindowShowing())
        return;
    KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance();
    if (updates && updates->isNewVersionAvailable())
        return;
    if (!m_feedbackWindowController)
        m_feedbackWindowController = ns::make<FeedBackWindowController>();
    // The controller holds the text through the delay; the delayed call takes no argument.
    m_feedbackWindowController->setFeedbackString(text);
    // Registered on this object, which is how cancelPerforms in cleanUp finds it.
    ns::perform(this, "showFeedbackWindowAfterDealy", kFeedbackWindowDelay, [this] { showFeedbackWindowAfterDealy(); });
}

void KXLoader::showFeedbackWindowAfterDealy()
{
    if (!m_feedbackWindowController)
        m_feedbackWindowController = ns::make<FeedBackWindowController>();
    // Clears the ticks of an earlier showing, since the controller is reused.
    m_feedbackWindowController->resetCheckBoxes();
    m_feedbackWindowController->window()->center();
    m_feedbackWindowController->showWindow();
}

bool KXLoader::isFeedbackWindowShowing() const
{
    // Having a controller is not enough: it exists already during the delay and remains after
    // closing.
    return m_feedbackWindowController && m_feedbackWindowController->window()->isVisible();
}

void KXLoader::closeFeedbackWindow()
{
    if (m_feedbackWindowController)
        m_feedbackWindowController->close();
}

void KXLoader::ShowPrivacyDialog(const std::string& privacy, const std::string& terms)
{
    // One confirmation at a time: the core's repeat of the question waits
    // for the answer to the one on screen.
    if (KXGDPRConfirmDlg::isAnyDialogVisible())
        return;
    auto dialog = ns::make<KXGDPRConfirmDlg>();
    dialog->initWithFrame();
    // The meeting module may have its own confirmation open; this dialog is then dropped without
    // being shown.
    if (dialog->meetingGDPRlgHasOpened())
        return;
    // The order is terms first, then privacy, the reverse of this method's own parameters. Both
    // are strings, so the compiler would not catch a swap.
    dialog->setGDPRStringValue(terms, privacy);
    dialog->center();
    // Once shown, the application's window list keeps it until it closes.
    dialog->makeKeyAndOrderFront();
}

void KXLoader::startIdleMessageProcessing()
{
    // Stops whichever of the two timers is running, so at most one of them is set afterwards.
    stopIdleMessageProcessing();
    // Minor version 8 takes the run-loop timer, 9 the dispatch source.
    if (ptLoaderSystemMinorVersion() < kPTLoaderDispatchSourceMinorVersion) {
        // Also in the modal-panel and event-tracking modes, so the core keeps
        // its idle passes while a modal panel runs or the user drags.
        m_idleTimer = ns::Timer::scheduledTimer(kIdleInterval, true, this,
                                                [this](ns::Timer& timer) { processIdleMessages(&timer); });
        m_idleTimer->addToRunLoop(ns::NSModalPanelRunLoopMode | ns::NSEventTrackingRunLoopMode);
        return;
    }
    m_idleTimerSource = ns::DispatchTimerSource::create();
    // Without a source there is no idle processing, and isIdleMessageProcessing reports false.
    if (!m_idleTimerSource)
        return;
    // The first pass comes one interval from now, not at once, then one follows every 0.1 s with 1
    // ms of leeway.
    m_idleTimerSource->setTimer(kIdleInterval, kIdleInterval, kIdleLeeway);
    // Held weakly, so the handler does not keep the loader alive, and a tick that arrives after
    // its destruction does nothing.
    ns::Weak<ns::Object> weakLoader = weakSelf();
    m_idleTimerSource->setEventHandler([weakLoader] {
        if (auto loader = std::static_pointer_cast<KXLoader>(weakLoader.lock()))
            loader->processIdleMessages(nullptr);
    });
    // A dispatch source is created suspended and delivers no ticks until resumed.
    m_idleTimerSource->resume();
}

void KXLoader::stopIdleMessageProcessing()
{
    if (m_idleTimer) {
        // Invalidated before the release, because a scheduled timer is also known to its run loop
        // and dropping this reference alone need not stop it.
        m_idleTimer->invalidate();
        m_idleTimer.reset();
    }
    if (m_idleTimerSource) {
        m_idleTimerSource->cancel();
        m_idleTimerSource.reset();
    }
}

void KXLoader::processIdleMessages(ns::Timer*)
{
    // Looked up on each pass, so ticks are harmless before the core is bound and take effect as
    // soon as it is.
    if (KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        helper->energizeIdleProcess();
}

bool KXLoader::isIdleMessageProcessing() const
{
    // Either kind of timer counts; stopIdleMessageProcessing resets both, which makes this false.
    return m_idleTimer != nullptr || m_idleTimerSource != nullptr;
}
