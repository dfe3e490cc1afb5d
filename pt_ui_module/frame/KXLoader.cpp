#include "frame/KXLoader.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/CCVPTUI.h"
#include "frame/KLBOWaitingDlg.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KLWaitingPromoteWindowController.h"
#include "im_bridge/KLIMMessageHelper.h"
#include "login/KXGDPRConfirmDlg.h"
#include "phone/KLSIPCallHelper.h"
#include "updates/FeedBackWindowController.h"
#include "updates/KLCheckUpdateManager.h"

#include "core/ICVPTAppAPI.h"
#include "ns/Application.h"
#include "ns/DispatchSource.h"
#include "ns/Perform.h"
#include "ns/ProcessInfo.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"

namespace {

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
        g_ptLoaderSystemMinorVersion = minor < 0 ? 0 : minor;
    }
    return g_ptLoaderSystemMinorVersion;
}

// Systems before this minor version drive the idle processing with a run-loop
// timer, later ones with a dispatch timer source.
constexpr int64_t kPTLoaderDispatchSourceMinorVersion = 9;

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
    if (loader)
        loader->cleanUp();
    loader.reset();
    g_ptLoaderSystemMinorVersion = -1;
}

KXLoader::KXLoader() = default;

KXLoader::~KXLoader()
{
    cleanUp();
}

void KXLoader::init()
{
    m_imMessageHelper = ns::make<KLIMMessageHelper>();
    m_ptUIMgr = ns::make<KLPTUIMgr>();
    m_ptUIMgr->init();
    m_isPTStartQuiting = false;
    m_sipCallHelper = ns::make<KLSIPCallHelper>();
}

void KXLoader::initModule()
{
    startIdleMessageProcessing();
}

void KXLoader::cleanUp()
{
    ns::cancelPerforms(this);
    m_isPTStartQuiting = true;
    if (m_imMessageHelper)
        m_imMessageHelper->cleanup();
    m_imMessageHelper.reset();
    stopIdleMessageProcessing();
    m_waitingPromoteWindowController.reset();
    closeBOWaitingWindow();
    if (m_feedbackWindowController)
        m_feedbackWindowController->close();
    m_feedbackWindowController.reset();
    // The consent window is not kept by anyone here, but it must not
    // outlive the module.
    for (const auto& window : ns::Application::shared().windowsOfClass("KXGDPRConfirmDlg"))
        window->close();
    if (m_ptUIMgr)
        m_ptUIMgr->cleanUp();
    m_ptUIMgr.reset();
    if (m_sipCallHelper)
        m_sipCallHelper->cleanUp();
    m_sipCallHelper.reset();
}

void KXLoader::showPTUI(uint32_t, int32_t) {}

void KXLoader::showWaitingWindowWithPromote(bool promote)
{
    if (!m_waitingPromoteWindowController)
        m_waitingPromoteWindowController = ns::make<KLWaitingPromoteWindowController>();
    m_waitingPromoteWindowController->showWaitingUIWithPromote(promote);
}

void KXLoader::closeWaitingPromoteWindow()
{
    if (m_waitingPromoteWindowController)
        m_waitingPromoteWindowController->close();
}

void KXLoader::showBOJoinWaitingWindow()
{
    if (!m_boJoiningDlg)
        m_boJoiningDlg = ns::make<KLBOJoiningDlg>();
    m_boJoiningDlg->center();
    m_boJoiningDlg->makeKeyAndOrderFront();
}

void KXLoader::showBOLeaveWaitingWindow()
{
    if (!m_boLeavingDlg)
        m_boLeavingDlg = ns::make<KLBOLeavingDlg>();
    m_boLeavingDlg->center();
    m_boLeavingDlg->makeKeyAndOrderFront();
}

void KXLoader::closeBOWaitingWindow()
{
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
    if (isFeedbackWindowShowing())
        return;
    KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance();
    if (updates && updates->isNewVersionAvailable())
        return;
    if (!m_feedbackWindowController)
        m_feedbackWindowController = ns::make<FeedBackWindowController>();
    m_feedbackWindowController->setFeedbackString(text);
    ns::perform(this, "showFeedbackWindowAfterDealy", kFeedbackWindowDelay, [this] { showFeedbackWindowAfterDealy(); });
}

void KXLoader::showFeedbackWindowAfterDealy()
{
    if (!m_feedbackWindowController)
        m_feedbackWindowController = ns::make<FeedBackWindowController>();
    m_feedbackWindowController->resetCheckBoxes();
    m_feedbackWindowController->window()->center();
    m_feedbackWindowController->showWindow();
}

bool KXLoader::isFeedbackWindowShowing() const
{
    return m_feedbackWindowController && m_feedbackWindowController->window()->isVisible();
}

void KXLoader::closeFeedbackWindow()
{
    if (m_feedbackWindowController)
        m_feedbackWindowController->close();
}

void KXLoader::ShowPrivacyDialog(const std::string& privacy, const std::string& text)
{
    if (KXGDPRConfirmDlg::meetingGDPRlgHasOpened())
        return;
    // Once shown, the application's window list keeps it.
    auto dialog = ns::make<KXGDPRConfirmDlg>();
    dialog->setGDPRStringValue(text, privacy);
    dialog->center();
    dialog->makeKeyAndOrderFront();
}

void KXLoader::startIdleMessageProcessing()
{
    stopIdleMessageProcessing();
    if (ptLoaderSystemMinorVersion() < kPTLoaderDispatchSourceMinorVersion) {
        // Also in the modal-panel and event-tracking modes, so the core keeps
        // its idle passes while a modal panel runs or the user drags.
        m_idleTimer = ns::Timer::scheduledTimer(kIdleInterval, true, this,
                                                [this](ns::Timer& timer) { processIdleMessages(&timer); });
        m_idleTimer->addToRunLoop(ns::NSModalPanelRunLoopMode | ns::NSEventTrackingRunLoopMode);
        return;
    }
    m_idleTimerSource = ns::DispatchTimerSource::create();
    m_idleTimerSource->setTimer(kIdleInterval, kIdleInterval, 0.001);
    ns::Weak<ns::Object> weakLoader = weakSelf();
    m_idleTimerSource->setEventHandler([weakLoader] {
        if (auto loader = std::static_pointer_cast<KXLoader>(weakLoader.lock()))
            loader->processIdleMessages(nullptr);
    });
    m_idleTimerSource->resume();
}

void KXLoader::stopIdleMessageProcessing()
{
    if (m_idleTimer) {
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
    KXPTAppInterfaceAdapter::sharedDARavHelperInstance()->energizeIdleProcess();
}

bool KXLoader::isIdleMessageProcessing() const
{
    return m_idleTimer != nullptr || m_idleTimerSource != nullptr;
}
