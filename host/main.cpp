// The host application stand-in: loads the plug-in modules, binds them to
// the simulated core through the four host messages, plays a scenario on the
// main run loop (real time) and shuts the modules down.
#include "HostApp.h"
#include "HostOptions.h"
#include "ScenarioRunner.h"

#include "hid/HIDManager.h"
#include "live/X11Display.h"
#include "hid/HidrawHIDBackend.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/Clock.h"
#include "ns/Error.h"
#include "ns/Application.h"
#include "ns/Bundle.h"
#include "ns/Log.h"
#include "ns/MenuTracker.h"
#include "ns/ModalResponder.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "rnx/Logging.h"
#include "ns/SystemState.h"
#include "ns/Permissions.h"
#include "ns/ProcessTable.h"
#include "ns/ScreenCaptureTool.h"
#include "ns/Task.h"
#include "ns/ServiceManager.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/Workspace.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// Runs the main loop until the application terminates, the display goes
// away or the person presses Ctrl-C (or the host is told to stop).
void serveLiveWindows(const live::X11Display& display, const bool& interrupted)
{
    bool done = false;
    auto terminated = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::ApplicationWillTerminateNotification, nullptr, [&done](const ns::Notification&) {
            done = true;
            ns::RunLoop::main().stop();
        });
    while (!done && !interrupted && !display.hasFailed())
        ns::RunLoop::main().run();
    ns::NotificationCenter::defaultCenter().removeObserver(terminated.get());
}

} // namespace

// fontconfig keeps what it parses of its configuration for the life of the
// process where the leak checker cannot see it; pictures load it. The code
// editor's Qt application lives as long as the process, and Qt's offscreen
// platform leaves its screen objects behind at exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libqoffscreen.so\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QScreen::QScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
           "leak:QObject::QObject\n";
}
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

int main(int argc, char** argv)
{
    host::HostOptions options;
    std::string error;
    if (!host::parseHostOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "corvane_host: %s\n%s", error.c_str(), host::hostUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(host::hostUsage().c_str(), stdout);
        return 0;
    }
    std::vector<std::string> steps;
    if (!options.interactive && !host::ScenarioRunner::readFile(options.scenarioPath, steps, error)) {
        std::fprintf(stderr, "corvane_host: %s\n", error.c_str());
        return 1;
    }

    // Quiet by default: the modules' trace lines only when asked for.
    if (!options.verbose) {
        logging::SetMinLogLevel(logging::LOG_INFO);
        ns::Log::setMinSeverity(int(ns::LogSeverity::Info));
    }
    if (options.virtualTime)
        ns::Clock::setCurrent(std::make_shared<ns::VirtualClock>());
    if (!options.installRoot.empty())
        ns::Bundle::setInstallRoot(std::filesystem::absolute(options.installRoot).string());
    // The windows' screens are the display's before any window is made.
    std::unique_ptr<live::X11Display> display;
    // A person answers what runs modally on the live display until the
    // display goes away or the modules unload, except while a scenario file
    // plays: its steps are the user then, as they are for the menus it opens.
    bool personPresent = true;
    bool scenarioFilePlaying = !options.interactive;
    if (options.live) {
        display = live::X11Display::open(nullptr, error);
        if (!display) {
            std::fprintf(stderr, "corvane_host: --live: %s\n", error.c_str());
            return 2;
        }
        // Ctrl-C ends the live windows through the run loop, so the modules
        // unload and their data is saved; threads made from here on inherit it.
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        // What a step prints shows while the person acts, not at exit.
        std::cout.setf(std::ios::unitbuf);
        // The person chooses from the menus they open, and answers alerts
        // and modal windows with their own clicks and keys.
        ns::ModalResponder::set(ns::MenuTracker::handler(ns::ModalResponder::waitForPerson(
            [&personPresent, &scenarioFilePlaying, &display] {
                return personPresent && !scenarioFilePlaying && !display->hasFailed();
            },
            ns::ModalResponder::handler())));
    }
    // What a click opens is recorded (expect-opened checks it) unless the
    // machine's own workspace is asked for, or a person uses live windows.
    if (options.systemMachine || options.live)
        ns::Workspace::shared().setBackend(ns::Workspace::makeSystemBackend());
    else
        ns::Workspace::shared().setBackend(ns::make<ns::RecordingWorkspaceBackend>());
    // The machine's time zone and clock changes reach the modules; the
    // scenario's "core" events change the same state.
    ns::SystemState::shared().startWatchingHost();
    if (options.systemHID)
        hid::Manager::setBackend(std::make_shared<hid::HidrawHIDBackend>());
    if (options.systemMachine) {
        ns::ProcessTable::shared().setBackend(ns::ProcessTable::makeSystemBackend());
        ns::Permissions::setBackend(ns::Permissions::makeSystemBackend());
        ns::ServiceManager::shared().setBackend(ns::ServiceManager::makeSystemBackend());
        ns::Task::setBackend(ns::Task::makeSystemBackend());
        ns::SystemState::shared().setSessionBackend(ns::SystemState::makeSystemSessionBackend());
        // Other running copies of the host, run by this user, hear what this
        // one broadcasts and it theirs; a simulated machine stays alone, so
        // scenarios played side by side never meet.
        ns::Error distributedError;
        if (!ns::DistributedNotificationCenter::defaultCenter().connectToOtherProcesses(&distributedError))
            std::fprintf(stderr, "corvane_host: other processes will not be told: %s\n",
                         distributedError.description().c_str());
    } else {
        // The simulated machine's capture tool, which "core screen-capture" scripts.
        ns::ScreenCaptureTool::install();
    }
    host::HostApp app(std::cout);
    if (!app.start(options, error)) {
        std::fprintf(stderr, "corvane_host: %s\n", error.c_str());
        return 1;
    }
    // A long scenario must not grow the core's call record without bound.
    app.core().recorder().setLimit(host::ScenarioRunner::kCallRecordLimit);
    host::ScenarioRunner runner(app, std::cout);
    runner.setPicturesDir(options.picturesDir);
    runner.setKeepGoing(options.keepGoing);
    runner.setVerbose(options.verbose);
    // Ctrl-C (or a stop request) ends the live windows through the run loop
    // at any time, an alert left open included: a scenario still playing
    // ends after its step, counted failed.
    bool interrupted = false;
    bool scenarioPlaying = true;
    int signalFd = -1;
    ns::Ref<ns::Object> signalSource;
    if (display) {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        signalFd = ::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
        if (signalFd >= 0)
            signalSource = ns::RunLoop::main().addFileSource(signalFd, [&] {
                signalfd_siginfo info;
                [[maybe_unused]] const ssize_t got = ::read(signalFd, &info, sizeof info);
                interrupted = true;
                personPresent = false;
                if (scenarioPlaying) {
                    std::fprintf(stderr, "corvane_host: interrupted; the host quits\n");
                    runner.abortRun();
                }
                ns::RunLoop::main().stop();
            });
    }
    if (display) {
        display->setWarningHandler(
            [](const std::string& message) { std::fprintf(stderr, "corvane_host: %s\n", message.c_str()); });
        display->setFailureHandler([&runner](const std::string& message) {
            std::fprintf(stderr, "corvane_host: %s; the host quits\n", message.c_str());
            runner.abortRun();
            ns::RunLoop::main().stop();
        });
        // A point is told once the display shows what the windows and the
        // main menu are, so that whoever acts on it meets the view there.
        runner.setDisplay([&display] { display->syncNow(); },
                          [&display](ns::Point point) { return display->displayPointFromScreen(point); });
        // The windows stay live while the person types the next step.
        runner.setBeforeReadingLine([&display, &interrupted] {
            if (display->hasFailed() || interrupted || std::cin.rdbuf()->in_avail() > 0)
                return;
            bool ready = false;
            auto input = ns::RunLoop::main().addFileSource(STDIN_FILENO, [&ready] {
                ready = true;
                ns::RunLoop::main().stop();
            });
            while (!ready && !display->hasFailed() && !interrupted)
                ns::RunLoop::main().run();
        });
    }
    bool passed =
        options.interactive ? runner.runInteractive(std::cin) : runner.run(steps, options.scenarioPath);
    scenarioPlaying = false;
    scenarioFilePlaying = false;
    if (display && !runner.quitRequested() && !display->hasFailed() && !interrupted) {
        std::cout << "host: the windows stay on the display until the application quits (Ctrl-C ends it)"
                  << std::endl;
        serveLiveWindows(*display, interrupted);
    }
    if (display && display->hasFailed())
        passed = false;
    personPresent = false;
    if (signalSource)
        ns::RunLoop::main().removeFileSource(signalSource.get());
    if (signalFd >= 0)
        ::close(signalFd);
    app.shutdown();
    ns::DistributedNotificationCenter::defaultCenter().disconnectFromOtherProcesses();
    ns::SystemState::shared().stopWatchingHost();
    if (options.verbose) {
        // What the modules told the core on their way out.
        runner.printNewCalls();
        std::cout << "host: done\n";
    }
    runner.printSummary();
    std::cout.flush();
    if (!app.leftNothingBehind())
        return 3;
    return passed ? 0 : 1;
}
