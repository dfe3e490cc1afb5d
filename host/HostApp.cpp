/*
 * Carries modules through a host's life against a simulated core. Starting attaches the core to
 * the message queue service, loads the modules, registers each under its label and then sends them
 * the opening messages; stopping says goodbye in stages, unregisters, unloads and detaches the
 * core last. In between, platform activation notifications are passed on under the host's own
 * names. The running flag decides whether a start or a stop has work to do, and the saved options
 * let a restart repeat the last successful start.
 */
#include "HostApp.h"
#include "ns/Bundle.h"

#include "simcore/SimMeetingAnswers.h"

#include "core/ICVUIProvider.h"
#include "core/IRnxMessageQueueClient.h"
#include "core/MainboardMessages.h"
#include "rnx/MessageQueue.h"
#include "rnx/RnxMessage.h"
#include "ScenarioHostSteps.h"

#include "ns/Application.h"
#include "ns/NotificationCenter.h"

#include "ns/Application.h"
#include "ns/NotificationCenter.h"

#include <filesystem>
#include <memory>
#include <ostream>

namespace host {

namespace {

// Builds the typed message, flattens it and hands it straight to the client, past the queue. The
// flattened form is owned here and deleted on return, so it is valid only during HandleMessage.
template <class Message>
int sendHostMessageOf(Rnx::IRnxMessageQueueClient* client, const std::string& value)
{
    Message message;
    message.SetValue(value.c_str());
    std::unique_ptr<Rnx::IRnxMessage> flat(message.Flatten(-1));
    return client->HandleMessage(Message::kMessageName, nullptr, flat.get());
}

// A client that gives no name goes by its file name, so "/mods/chat.so" becomes "chat.so". The
// label also serves as the registration name in start.
std::string hostModuleLabel(const LoadedModule& module)
{
    const char* name = module.client->GetClientName();
    return name ? name : std::filesystem::path(module.path).filename().string();
}

} // namespace

HostApp::HostApp(std::ostream& out) : out_(out) {}

// Harmless after an explicit shutdown, which leaves nothing running and makes this call return at
// once.
HostApp::~HostApp()
{
    shutdown();
}

bool HostApp::start(const HostOptions& options, std::string& error)
{
    if (running_) {
        error = "the host is already running";
        return false;
    }
    verbose_ = options.verbose;
    // The reset must precede GetImp and attach: the core and the modules then register with the
    // service as the reset leaves it.
    RnxMQ_ResetService();
    Rnx::CRnxMQServiceImp* service = Rnx::CRnxMQServiceImp::GetImp();
    if (!core_.attach(service)) {
        error = "the simulated core cannot register its modules: their names are taken";
        return false;
    }
    // A person's start, join and leave requests are answered as a real core
    // answers them, unless the scenario plays the core itself.
    core_.meetingAnswers().setEnabled(!options.silentCore);

    // A key shown as it stands is a missing text: say so once per key.
    untranslatedKeys_.clear();
    // The handler captures this object, so both the failed start below and shutdown take it away
    // again. Insert reports true only the first time a table and key pair is seen.
    ns::Bundle::setMissingKeyHandler([this](const std::string& key, const std::string& table) {
        if (untranslatedKeys_.insert(table + "/" + key).second)
            out_ << "host: no text for string key \"" << key << "\" in table " << table << "\n";
    });

    std::vector<std::string> errors;
    // The two branches differ in strictness. With a folder, one bad module among three is reported
    // as skipped and the other two run; with named paths, the same bad module fails the start.
    if (options.modulePaths.empty()) {
        if (loader_.loadFolder(options.modulesDir, &errors) == 0)
            errors.push_back("no module found in " + options.modulesDir);
    } else {
        for (const auto& path : options.modulePaths) {
            std::string reason;
            if (!loader_.load(path, &reason))
                errors.push_back(reason);
        }
    }
    // A module that was asked for and does not load stops the start.
    if (loader_.modules().empty() || (!options.modulePaths.empty() && !errors.empty())) {
        // Undoes the steps so far in the order shutdown uses: modules go first, while the core is
        // still attached.
        loader_.unloadAll();
        core_.detach();
        ns::Bundle::setMissingKeyHandler(nullptr);
        // The caller's string may hold older text. The reasons are joined with "; ", so two
        // failures read "a; b".
        error.clear();
        for (const auto& reason : errors)
            error += (error.empty() ? "" : "; ") + reason;
        return false;
    }
    for (const auto& reason : errors)
        out_ << "host: skipped: " << reason << "\n";

    for (const auto& module : loader_.modules()) {
        const std::string name = hostModuleLabel(module);
        if (verbose_)
            out_ << "host: loaded " << std::filesystem::path(module.path).filename().string() << " (" << name << ")\n";
        // Only names that were really registered are remembered, so shutdown never unregisters a
        // name that belongs to someone else. A module refused here stays loaded and still gets the
        // host messages.
        if (service->RegisterModule(name.c_str(), module.client))
            registeredNames_.push_back(name);
        else
            out_ << "host: " << name << " is already registered\n";
    }
    running_ = true;
    willTerminatePosted_ = false;
    // The application may announce its end before shutdown runs. Both ways lead to
    // postWillTerminate, whose flag, cleared just above, allows one post per run.
    terminateObserver_ = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::ApplicationWillTerminateNotification, nullptr, [this](const ns::Notification&) {
            out_ << "host: the application terminates\n";
            postWillTerminate();
        });
    startOptions_ = options;
    started_ = true;
    // The observers are in place before the first message, so an activation change a module causes
    // while handling it is already passed on.
    observeActivation();
    sendToAll(HostMessage::ClientRegistry);
    sendToAll(HostMessage::AfterInit);
    return true;
}

// Also works after a shutdown, since started_ stays set. If something was left behind, the host
// remains stopped and the error says why.
bool HostApp::restart(std::string& error)
{
    if (!started_) {
        error = "the host has not started";
        return false;
    }
    shutdown();
    if (!leftNothingBehind()) {
        error = "a module left something behind when it stopped, so it cannot load again";
        return false;
    }
    // A copy, because start assigns its argument to startOptions_ and would otherwise be reading
    // the member it writes.
    const HostOptions options = startOptions_;
    return start(options, error);
}

// Modules without a UI provider are passed over, and what ShowUI answers is only logged in verbose
// mode.
void HostApp::showUI(uint32_t what, int32_t type)
{
    for (const auto& module : loader_.modules()) {
        Rnx::ICVUIProvider* provider = uiProvider(module.client);
        if (!provider)
            continue;
        const int shown = provider->ShowUI(what, type);
        if (verbose_)
            out_ << "host: " << hostModuleLabel(module) << " show UI (what " << what << ", type " << type
                 << "): " << shown << "\n";
    }
}

void HostApp::shutdown()
{
    if (!running_)
        return;
    // Cleared before anything is sent, so a shutdown called again from a notification or message
    // handler returns at once.
    running_ = false;
    postWillTerminate();
    if (terminateObserver_) {
        ns::NotificationCenter::defaultCenter().removeObserver(terminateObserver_.get());
        terminateObserver_.reset();
    }
    auto& center = ns::NotificationCenter::defaultCenter();
    center.removeObserver(becameActiveObserver_.get());
    center.removeObserver(resignActiveObserver_.get());
    center.removeObserver(didResignActiveObserver_.get());
    becameActiveObserver_.reset();
    resignActiveObserver_.reset();
    didResignActiveObserver_.reset();
    // Modules hear of the end, stop their UI and learn of the unregistering while they are still
    // registered and loaded; every use of module.client has to come before unloadAll.
    sendToAll(HostMessage::BeforeTerm);
    for (const auto& module : loader_.modules()) {
        Rnx::ICVUIProvider* provider = uiProvider(module.client);
        const int stopped = provider ? provider->StopUI() : 0;
        if (provider && verbose_)
            out_ << "host: " << hostModuleLabel(module) << " stop UI: " << stopped << "\n";
    }
    sendToAll(HostMessage::ClientUnregistry);
    Rnx::CRnxMQServiceImp* service = Rnx::CRnxMQServiceImp::GetImp();
    for (const auto& name : registeredNames_)
        service->UnregisterModule(name.c_str());
    registeredNames_.clear();
#ifndef NDEBUG
    // Debug builds check that TermModule withdrew everything of the module.
    loader_.setHeldCheck(true);
#endif
    termResults_ = loader_.unloadAll();
    if (verbose_) {
        for (int result : termResults_)
            out_ << "host: TermModule: " << result << "\n";
    }
    // The modules are unloaded by now, so the report uses the recorded path instead of asking a
    // client for its name.
    for (const auto& left : loader_.leftBehind()) {
        out_ << "host: " << std::filesystem::path(left.path).filename().string() << " left behind after TermModule:\n";
        for (const auto& holder : left.holders)
            out_ << "  " << holder << "\n";
    }
    // Detaching waits until the modules are unloaded, so the core is still attached while
    // TermModule runs.
    core_.detach();
    ns::Bundle::setMissingKeyHandler(nullptr);
}

void HostApp::observeActivation()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    becameActiveObserver_ =
        center.addObserverForName(ns::ApplicationDidBecomeActiveNotification, nullptr, [](const ns::Notification&) {
            // One platform notification becomes two posts here, and observers of the first name
            // run before those of the second.
            ns::NotificationCenter::defaultCenter().postNotificationName(kNotiBecameActive, nullptr);
            ns::NotificationCenter::defaultCenter().postNotificationName(kNotiDidBecomeActive, nullptr);
        });
    resignActiveObserver_ =
        center.addObserverForName(ns::ApplicationWillResignActiveNotification, nullptr, [](const ns::Notification&) {
            ns::NotificationCenter::defaultCenter().postNotificationName(kNotiWillResignActive, nullptr);
        });
    didResignActiveObserver_ =
        center.addObserverForName(ns::ApplicationDidResignActiveNotification, nullptr, [](const ns::Notification&) {
            ns::NotificationCenter::defaultCenter().postNotificationName(kNotiDidResignActive, nullptr);
        });
}

// Returns one result per loaded module, in the loader's order, including modules whose name could
// not be registered.
std::vector<int> HostApp::sendToAll(HostMessage message)
{
    std::vector<int> results;
    for (const auto& module : loader_.modules()) {
        const int result = send(module.client, message, valueFor(message, module.client));
        if (verbose_)
            out_ << "host: " << hostModuleLabel(module) << " <- " << messageName(message) << ": " << result << "\n";
        results.push_back(result);
    }
    return results;
}

// Answers -1 for a null client or a value outside the enum; otherwise the result is the module's
// own, which may be -1 as well.
int HostApp::send(Rnx::IRnxMessageQueueClient* client, HostMessage message, const std::string& value)
{
    if (!client)
        return -1;
    switch (message) {
    case HostMessage::ClientRegistry:
        return sendHostMessageOf<CCVMBMessage_NotifyClientRegistry>(client, value);
    case HostMessage::ClientUnregistry:
        return sendHostMessageOf<CCVMBMessage_NotifyClientUnRegistry>(client, value);
    case HostMessage::AfterInit:
        return sendHostMessageOf<CCVMBMessage_NotifyAfterInit>(client, value);
    case HostMessage::BeforeTerm:
        return sendHostMessageOf<CCVMBMessage_NotifyBeforeTerm>(client, value);
    }
    return -1;
}

const char* HostApp::messageName(HostMessage message)
{
    switch (message) {
    case HostMessage::ClientRegistry:
        return "notifyClientRegistry";
    case HostMessage::ClientUnregistry:
        return "notifyClientUnregistry";
    case HostMessage::AfterInit:
        return "notifyAfterInit";
    case HostMessage::BeforeTerm:
        return "notifyBeforeTerm";
    }
    return "";
}

// A cast across to a sibling base, decided at run time: it gives null for a module without that
// interface, and both callers test for it.
Rnx::ICVUIProvider* HostApp::uiProvider(Rnx::IRnxMessageQueueClient* client)
{
    // The module object implements the UI provider beside its client part.
    return dynamic_cast<Rnx::ICVUIProvider*>(client);
}

void HostApp::postWillTerminate()
{
    if (willTerminatePosted_)
        return;
    // Set before posting, so an observer that ends the application or the host in response does
    // not cause a second post.
    willTerminatePosted_ = true;
    ns::NotificationCenter::defaultCenter().postNotificationName(kHostWillTerminateNotification);
}

// The registry messages carry the client's own name, without the file name fallback: a nameless
// client is registered as "chat.so" but receives an empty value. The other messages carry the
// application's name.
std::string HostApp::valueFor(HostMessage message, Rnx::IRnxMessageQueueClient* client) const
{
    if (message == HostMessage::ClientRegistry || message == HostMessage::ClientUnregistry) {
        const char* name = client->GetClientName();
        return name ? name : "";
    }
    return kAppName;
}

} // namespace host
