#pragma once
// HostApp: the host application's life cycle around the plug-in modules.
//
// start() provides the message-queue service, attaches the simulated core,
// loads the modules (each InitModule runs on load), registers each module
// object with the service under its client name and sends every module
// "notifyClientRegistry" and then "notifyAfterInit". shutdown() sends
// "notifyBeforeTerm", stops each module's user interface, sends
// "notifyClientUnregistry", unregisters it, calls TermModule, unloads it and
// detaches the core. Like the host application, it tells the modules it is
// about to quit ("kNoti_KeloAM_Will_Terminate") once per run: when the
// application terminates (a module may ask it to), else first thing in
// shutdown(). In debug builds shutdown also checks that each module
// left nothing in the platform's singletons, and names what it left. Every message is a real encoded message.
//
// While the modules run, the host tells them when the application becomes
// active ("Noti_ActiveConferenceDueToPTActivated") and when it is about to
// resign ("Noti_KeloApplicationWillResignActive"), on the default centre.
//
// It reports what went wrong (a module skipped or left behind) on the output
// stream given, with HostOptions::verbose each step too, and, while running,
// each string-table key that a lookup answers as it stands (once per key).
// Main thread only; the
// simulated core lives as long as the HostApp, so it outlives the modules.

#include "HostOptions.h"
#include "ModuleLoader.h"

#include "simcore/SimCore.h"

#include "ns/Object.h"

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

namespace Rnx {
class ICVUIProvider;
class IRnxMessageQueueClient;
}

namespace host {

enum class HostMessage { ClientRegistry, ClientUnregistry, AfterInit, BeforeTerm };

class HostApp {
public:
    // The application name the host sends with "notifyAfterInit" and
    // "notifyBeforeTerm".
    static constexpr const char* kAppName = "Corvane";
    // What the host posts as the application's activation changes.
    static constexpr const char* kNotiBecameActive = "Noti_ActiveConferenceDueToPTActivated";
    static constexpr const char* kNotiWillResignActive = "Noti_KeloApplicationWillResignActive";
    // ...and once the change is done (the meeting's attention tracking
    // follows these).
    static constexpr const char* kNotiDidResignActive = "Noti_KeloApplicationDidResignActive";
    static constexpr const char* kNotiDidBecomeActive = "kNoti_KeloApplicationDidBecomeActive";

    explicit HostApp(std::ostream& out);
    // Shuts down if still running.
    ~HostApp();
    HostApp(const HostApp&) = delete;
    HostApp& operator=(const HostApp&) = delete;

    // Lifecycle. start() fails, with the reason and nothing left loaded,
    // when the core cannot be attached or no module loads (a module named
    // with --module must load).
    bool start(const HostOptions& options, std::string& error);
    void shutdown();
    bool isRunning() const { return running_; }
    // The user quits and starts the application again: shutdown, then
    // start with the options of the last start (the same data folder and
    // simulated core). Fails, with the reason, when it was never started or
    // a module does not load again.
    bool restart(std::string& error);

    // Messages. Sends the message to every module in load order and answers
    // their results.
    std::vector<int> sendToAll(HostMessage message);
    // One message to one module: the message class filled with `value`,
    // flattened and handed to the module's message slot.
    static int send(Rnx::IRnxMessageQueueClient* client, HostMessage message, const std::string& value);
    static const char* messageName(HostMessage message);

    // The module's UI provider, or null when the module object is none.
    static Rnx::ICVUIProvider* uiProvider(Rnx::IRnxMessageQueueClient* client);
    // Asks every module's UI provider, in load order, to show part `what` of
    // its user interface of kind `type`, and reports each answer.
    void showUI(uint32_t what, int32_t type);

    simcore::SimCore& core() { return core_; }
    ModuleLoader& loader() { return loader_; }
    // What the last shutdown's TermModule calls answered.
    const std::vector<int>& termResults() const { return termResults_; }
    // Whether the last shutdown unloaded every module clean (always, unless
    // the held check ran: debug builds).
    bool leftNothingBehind() const { return loader_.leftBehind().empty(); }

private:
    void observeActivation();
    std::string valueFor(HostMessage message, Rnx::IRnxMessageQueueClient* client) const;
    void postWillTerminate();

    std::ostream& out_;
    simcore::SimCore core_;
    ModuleLoader loader_;
    std::vector<std::string> registeredNames_;
    std::vector<int> termResults_;
    std::set<std::string> untranslatedKeys_;  // table/key, each logged once
    HostOptions startOptions_;
    bool started_ = false;
    // The application's activation, told to the modules while they run.
    ns::Ref<ns::Object> becameActiveObserver_;
    ns::Ref<ns::Object> resignActiveObserver_;
    ns::Ref<ns::Object> didResignActiveObserver_;
    bool running_ = false;
    bool verbose_ = false;  // report each step, not only what went wrong
    bool willTerminatePosted_ = false;
    ns::Ref<ns::Object> terminateObserver_;
};

} // namespace host
