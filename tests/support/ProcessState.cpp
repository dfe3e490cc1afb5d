/*
 * Brings the singletons and static state of the linked layers back to a known starting point, so
 * that nothing one test installed or left pending reaches the next. One function walks the layers
 * in a fixed sequence and keeps no record of what a test changed: it resets everything each time.
 * The only thing remembered between calls is the clock, captured on the first call and handed to
 * the main run loop on every call. The last two groups are compiled only into programs that link
 * those libraries.
 */
#include "support/ProcessState.h"

#include "av/AudioDeviceManager.h"
#include "av/CaptureDevice.h"
#include "hid/HIDManager.h"
#include "ns/AnimationContext.h"
#include "ns/Appearance.h"
#include "ns/Application.h"
#include "ns/Bundle.h"
#include "ns/Clock.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/DownloadStorage.h"
#include "ns/DraggingSession.h"
#include "ns/Font.h"
#include "ns/HTTPCookieStorage.h"
#include "ns/Image.h"
#include "ns/Locale.h"
#include "ns/ModalResponder.h"
#include "ns/NotificationQueue.h"
#include "ns/Pasteboard.h"
#include "ns/ScreenCaptureTool.h"
#include "tb/ControlStrip.h"
#include "ns/TextInputContext.h"
#include "ns/Permissions.h"
#include "ns/PowerAssertions.h"
#include "ns/ProcessInfo.h"
#include "ns/ProcessTable.h"
#include "ns/Task.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/ServiceManager.h"
#include "ns/ScreenReader.h"
#include "ns/Scroller.h"
#include "ns/StatusBar.h"
#include "ns/SystemState.h"
#include "ns/TimeZone.h"
#include "ns/URLDownload.h"
#include "ns/URLTransport.h"
#include "ns/UserDefaults.h"
#include "ns/UserNotificationCenter.h"
#include "ns/Workspace.h"
#include "ns/WindowList.h"
#include "sc/NetworkMonitor.h"

#if CORVANE_TEST_LINKS_RNXLIB
#include "rnx/AppContext.h"
#include "rnx/ArchiveTree.h"
#include "rnx/MessageQueue.h"
#include "rnx/Policy.h"
#endif

#if CORVANE_TEST_LINKS_KCOMMONUI
#include "KCommonUI/KLAuthentication.h"
#include "KCommonUI/KLBlockAlert.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#endif

#include <memory>
#include <optional>

namespace testsupport {

namespace {

// The clock the process started with; tests that install their own get it
// back afterwards.
std::shared_ptr<ns::Clock> processClock()
{
    // Initialised once, on the first call, so the first reset must run before a test installs a
    // clock; otherwise that test's clock would be the one put back from then on. The pointer is
    // never deleted, so the clock stays usable while static objects are destroyed at exit.
    static auto* clock = new std::shared_ptr<ns::Clock>(ns::Clock::currentShared());
    return *clock;
}

} // namespace

// Must be harmless when repeated: a test on ProcessStateTest under the shared main gets four
// calls, from the listener's start, SetUp, TearDown and the listener's end. The listener's calls
// both run while the test's own CORVANE_DATA_DIR is installed.
void resetProcessState()
{
    // Taken before anything is reset, so that the first call captures the clock as it was found.
    auto clock = processClock();

    ns::ModalResponder::resetForTesting();
    ns::Application::resetForTesting();
    ns::ScreenReader::shared().resetForTesting();
    ns::StatusBar::resetForTesting();
    ns::Screen::resetForTesting();
    // Set to a fixed style, so layout does not depend on what an earlier test chose.
    ns::Scroller::setPreferredScrollerStyleForTesting(ns::ScrollerStyle::Legacy);
    ns::WindowList::resetForTesting();
    ns::Permissions::resetForTesting();
    ns::ProcessTable::shared().resetForTesting();
    ns::ServiceManager::shared().resetForTesting();
    ns::Task::resetForTesting();
    ns::Appearance::setCurrent(nullptr);
    ns::Font::resetFacesForTesting();
    ns::Image::setResourceDirectory({});

    ns::UserDefaults::resetForTesting();
    ns::ProcessInfo::processInfo().resetSuddenTerminationForTesting();
    ns::PowerAssertions::resetForTesting();
    ns::Bundle::resetForTesting();
    ns::Locale::setCurrent(std::nullopt);
    ns::Locale::setPreferredLanguages(std::nullopt);
    ns::SystemState::shared().resetForTesting();
    ns::TimeZone::setSystem(std::nullopt);
    ns::TimeZone::setDefault(std::nullopt);

    ns::NotificationQueue::defaultQueue().dropQueued();
    ns::DistributedNotificationCenter::defaultCenter().resetForTesting();
    ns::UserNotificationCenter::defaultUserNotificationCenter().resetForTesting();
    ns::Workspace::shared().resetForTesting();
    ns::URLDownload::cancelAll();
    ns::URLTransport::resetForTesting();
    ns::DownloadStorage::setShared(nullptr);
    sc::NetworkMonitor::shared().resetForTesting();
    ns::HTTPCookieStorage::sharedHTTPCookieStorage().removeAllCookies();

    // This also ends virtual time: VirtualTimeTest installs its clock through the same call after
    // the reset in SetUp, and its TearDown relies on this line to replace it.
    ns::RunLoop::main().resetForTesting(clock);
    ns::AnimationContext::resetForTesting();

    ns::DraggingSession::resetForTesting();
    ns::Pasteboard::resetForTesting();
    ns::ScreenCaptureTool::resetForTesting();
    tb::ControlStrip::resetForTesting();
    ns::TextInputContext::resetForTesting();
    av::CaptureDevice::resetForTesting();
    av::AudioDeviceManager::shared().resetForTesting();
    hid::Manager::resetForTesting();

#if CORVANE_TEST_LINKS_RNXLIB
    Rnx::CRnxMQServiceImp::GetImp()->UnregisterAllModules();
    RnxMQ_ResetService();
    Rnx::Archive::CRnxArchiveServiceImp::GetImp()->ResetForTesting();
    Rnx::ResetPoliciesForTesting();
    Rnx::ResetStoresForTesting();
#endif

#if CORVANE_TEST_LINKS_KCOMMONUI
    KLUIInterfaceBridge::sharedBridge()->resetForTesting();
    KLSpeecher::resetForTesting();
    // The shared instance outlives the test, so it must not keep a delegate that belonged to it.
    KLAuthentication::sharedInstance()->setDelegate(nullptr);
    KLBlockAlert::resetForTesting();
#endif
}

} // namespace testsupport
