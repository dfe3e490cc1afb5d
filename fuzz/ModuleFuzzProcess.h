#pragma once
// What the module fuzz targets share. The process starts once as a host
// process would (virtual time, a private data folder, quiet logs, the
// message-queue service); a life of the module then runs the way the host
// gives it one: InitModule, registered with the service,
// "notifyClientRegistry" and "notifyAfterInit", the inputs' events, then
// "notifyBeforeTerm", stop UI, "notifyClientUnregistry", unregistered and
// TermModule. Nothing is reset behind the module's back: what TermModule
// leaves behind is there for the next life, and the held check after it
// names it and fails the input that ended the life. Only what unloading the
// library would take goes after that check (PTModuleFuzz.h).
//
// Starting the module and signing in costs far more than most inputs, so
// under libFuzzer one life serves several inputs in turn, each going on from
// where the one before left the module (inputsPerLife). A single input given
// on the command line, and every input of the replays, has a life of its
// own: CORVANE_FUZZ_INPUTS_PER_LIFE=1 brings that to a campaign, to find
// which input of a life a failure at its end comes from.

#include "FuzzFiles.h"
#include "LibFuzzerOptions.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "core/ICVUIProvider.h"
#include "core/IRnxMessageQueueClient.h"
#include "core/MainboardMessages.h"
#include "ns/Application.h"
#include "ns/DisplayCycleHold.h"
#include "ns/Clock.h"
#include "ns/HeldObjects.h"
#include "ns/Log.h"
#include "ns/ModalResponder.h"
#include "ns/RunLoop.h"
#include "rnx/Logging.h"
#include "rnx/MessageQueue.h"
#include "rnx/RnxMessage.h"
#include "sc/NetworkBackend.h"
#include "sc/NetworkMonitor.h"
#include "sc/SimulatedNetworkBackend.h"
#include "simcore/SimCore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace modulefuzz {

// Once per process: what a host process sets up before it loads modules.
inline void startProcess()
{
    static const bool once = [] {
        fuzzfiles::dataFolder();
        ns::Log::setSink([](const ns::LogLine&) {});
        ns::RunLoop::main().resetForTesting(std::make_shared<ns::VirtualClock>());
        logging::SetMinLogLevel(6);
        RnxMQ_ResetService();
        // The network as it is now, read once: the system's backend reads it
        // again every two seconds of the virtual clock, so a minute passed
        // in an input cost thirty readings of the kernel's tables.
        const ns::Ref<sc::NetworkBackend> system = sc::NetworkBackend::makeSystem();
        sc::NetworkMonitor::shared().setBackend(ns::make<sc::SimulatedNetworkBackend>(
            system->snapshot(nullptr).value_or(sc::NetworkSnapshot::loopbackOnly())));
        return true;
    }();
    (void)once;
}

// A host message of class Message carrying value, as the host encodes it.
template <class Message>
int sendHostMessage(Rnx::IRnxMessageQueueClient* client, const char* value)
{
    Message message;
    message.SetValue(value);
    const std::unique_ptr<Rnx::IRnxMessage> encoded(message.Flatten(-1));
    return client->HandleMessage(Message::kMessageName, nullptr, encoded.get());
}

// One of the four host messages, picked by `which`, with this value.
inline int sendAnyHostMessage(Rnx::IRnxMessageQueueClient* client, unsigned which, const char* value)
{
    switch (which % 4) {
    case 0:
        return sendHostMessage<CCVMBMessage_NotifyClientRegistry>(client, value);
    case 1:
        return sendHostMessage<CCVMBMessage_NotifyClientUnRegistry>(client, value);
    case 2:
        return sendHostMessage<CCVMBMessage_NotifyAfterInit>(client, value);
    default:
        return sendHostMessage<CCVMBMessage_NotifyBeforeTerm>(client, value);
    }
}

// Nobody watches a fuzz process's screen: while the module runs, its
// windows are drawn when the input lets time pass and before the module
// stops, each time once for all the changes since, not at the end of every
// run-loop pass.
inline void passTime(double seconds)
{
    ns::RunLoop::main().runFor(seconds);
    ns::Application::shared().flushDisplayCycle();
}

// Waits past a time-out: the virtual clock moves a second at a time and
// what is due runs at the end of each stride, so that work repeating more
// often (the core's idle pass every 0.1 s, a spinner's frames) runs once a
// stride, as on a busy main thread, rather than hundreds of passes a wait.
// What is a stride or more apart keeps its order.
inline void waitPast(double seconds)
{
    constexpr double kStride = 1.0;
    const std::shared_ptr<ns::Clock> clock = ns::Clock::currentShared();
    auto* virtualClock = dynamic_cast<ns::VirtualClock*>(clock.get());
    if (!virtualClock) {
        passTime(seconds);
        return;
    }
    // What shows while the time passes is drawn, then what shows after it.
    ns::Application::shared().flushDisplayCycle();
    const double end = virtualClock->now() + seconds;
    while (virtualClock->now() < end) {
        virtualClock->advanceTo(std::min(end, virtualClock->now() + kStride));
        ns::RunLoop::main().runFor(0);
    }
    ns::Application::shared().flushDisplayCycle();
}

// The host's start of a module: InitModule, registered with the service
// under its client name, then the registry and after-init messages.
inline Rnx::IRnxMessageQueueClient* startModule(PFN_InitModule init, const char* clientName, const char* appName)
{
    ns::holdDisplayCycle(true);
    Rnx::IRnxMessageQueueClient* client = init();
    if (!client)
        __builtin_trap();
    Rnx::CRnxMQServiceImp::GetImp()->RegisterModule(clientName, client);
    sendHostMessage<CCVMBMessage_NotifyClientRegistry>(client, clientName);
    sendHostMessage<CCVMBMessage_NotifyAfterInit>(client, appName);
    return client;
}

// The host's shutdown of a module, up to and including TermModule.
inline void stopModule(Rnx::IRnxMessageQueueClient* client, PFN_TermModule term, const char* clientName,
                       const char* appName)
{
    ns::Application::shared().flushDisplayCycle();
    sendHostMessage<CCVMBMessage_NotifyBeforeTerm>(client, appName);
    if (auto* provider = dynamic_cast<Rnx::ICVUIProvider*>(client))
        provider->StopUI();
    sendHostMessage<CCVMBMessage_NotifyClientUnRegistry>(client, clientName);
    Rnx::CRnxMQServiceImp::GetImp()->UnregisterModule(clientName);
    term(client);
    ns::holdDisplayCycle(false);
}

// After TermModule: the platform's singletons and the common UI bridge hold
// nothing of a type defined in the module's image. Linked into this program,
// the module shares its image with the fuzz target, so anything of the
// program's own that is still held fails too. Names the holders and aborts.
inline void checkNothingLeftBehind(const void* addressInModule, int inputsOfLife = 1)
{
    const std::vector<std::string> held =
        ns::HeldObjects::inImageOf(addressInModule, [](const ns::HeldObjects::Visitor& visitor) {
            KLUIInterfaceBridge::sharedBridge()->visitHeld(visitor);
        });
    if (held.empty())
        return;
    std::fprintf(stderr, "module fuzz: left behind after TermModule:\n");
    for (const auto& holder : held)
        std::fprintf(stderr, "  %s\n", holder.c_str());
    if (inputsOfLife > 1)
        std::fprintf(stderr,
                     "module fuzz: that life ran %d inputs, this one last; replay them with "
                     "CORVANE_FUZZ_INPUTS_PER_LIFE=1 to find the one\n",
                     inputsOfLife);
    std::abort();
}

// How many inputs one life of the module serves in turn.
inline int inputsPerLife()
{
    static const int count = [] {
        if (const char* given = std::getenv("CORVANE_FUZZ_INPUTS_PER_LIFE")) {
            const int asked = std::atoi(given);
            if (asked > 0)
                return asked;
        }
#ifdef CORVANE_LIBFUZZER
        return 64;
#else
        return 1;
#endif
    }();
    return count;
}

// The module a target gives lives to: its entry points as the host finds
// them, and what unloading its library would take.
struct ModuleEntry {
    PFN_InitModule init;
    PFN_TermModule term;
    const char* clientName;
    void (*unload)();
};

// How a life starts and ends. `kind` tells lives started differently apart:
// an input asking for another kind ends the running life first, unless
// `anyKindGoesOn` lets it go on in whatever life runs (for targets where
// the kind is a byte of the input, which would otherwise end almost every
// life after one input).
struct LifeStart {
    int kind = 0;
    bool anyKindGoesOn = false;
    // Answers the user gives to every alert and sheet of the life; none set
    // leaves the handler as it is.
    ns::ModalResponder::Handler answer;
    std::function<void(simcore::SimCore&)> beforeInit;
    std::function<void(simcore::SimCore&, Rnx::IRnxMessageQueueClient*)> afterInit;
    // Before the host's shutdown: lets go of what the target kept of the
    // module across the inputs of the life (a pane, a window).
    std::function<void()> beforeStop;
    std::function<void(simcore::SimCore&)> afterStop;
};

struct Life {
    const ModuleEntry* module = nullptr;
    int kind = 0;
    int inputs = 0;
    std::unique_ptr<ns::ModalResponder::Scope> answer;
    std::unique_ptr<simcore::SimCore> core;
    Rnx::IRnxMessageQueueClient* client = nullptr;
    std::function<void()> beforeStop;
    std::function<void(simcore::SimCore&)> afterStop;
    bool inInput = false;
};

inline Life& runningLife()
{
    static Life life;
    return life;
}

// Stops the running life's module, then the held check and the unload.
inline void endLife()
{
    Life& life = runningLife();
    if (!life.client)
        return;
    const ModuleEntry& module = *life.module;
    const int inputs = life.inputs;
    if (life.beforeStop)
        life.beforeStop();
    life.beforeStop = nullptr;
    stopModule(life.client, module.term, module.clientName, "Corvane");
    life.client = nullptr;
    if (life.afterStop)
        life.afterStop(*life.core);
    life.afterStop = nullptr;
    life.core.reset();
    life.answer.reset();
    life.inputs = 0;
    checkNothingLeftBehind(reinterpret_cast<const void*>(module.term), inputs);
    if (module.unload)
        module.unload();
}

// The fuzzer's end, with a life still running: stopping the module then
// could touch statics already gone, and the module's own statics would
// take it down out of order. Ends the process here instead, before them;
// that last life has no held check. An exit from within an input keeps its
// own way out.
inline void leaveRunningLifeAtExit()
{
    const Life& life = runningLife();
    if (life.client && !life.inInput) {
        std::fflush(nullptr);
        // _Exit skips the exit handler that removes the process's folder.
        fuzzfiles::detail::removeMadeFolder();
        std::_Exit(0);
    }
}

// Exit handlers run last registered first, and any input may have made
// statics (of the module or the platform) that the running life uses: the
// handler is registered again after every input that leaves the life
// running, so that it comes before them. Bounded, since each registration
// is kept: statics are made early in a process.
inline void leaveAtExitBeforeNewStatics()
{
    static unsigned registrations = 0;
    if (registrations < (1u << 16) && std::atexit(leaveRunningLifeAtExit) == 0)
        ++registrations;
}

// Runs one input in the module's running life, starting one first when
// none runs. The life ends after the input when it has served its inputs.
template <class Body>
void runInLife(const ModuleEntry& module, const LifeStart& start, Body&& body)
{
    startProcess();
    Life& life = runningLife();
    if (life.client && (life.module != &module || (life.kind != start.kind && !start.anyKindGoesOn)))
        endLife();
    if (!life.client) {
        if (start.answer)
            life.answer = std::make_unique<ns::ModalResponder::Scope>(start.answer);
        life.core = std::make_unique<simcore::SimCore>();
        if (!life.core->attach())
            __builtin_trap();
        if (start.beforeInit)
            start.beforeInit(*life.core);
        life.module = &module;
        life.kind = start.kind;
        life.beforeStop = start.beforeStop;
        life.afterStop = start.afterStop;
        life.client = startModule(module.init, module.clientName, "Corvane");
        if (start.afterInit)
            start.afterInit(*life.core, life.client);
    }
    life.inInput = true;
    body(*life.core, life.client);
    life.inInput = false;
    if (++life.inputs >= inputsPerLife())
        endLife();
    else
        leaveAtExitBeforeNewStatics();
}

// The same start for a target that reads nothing of the core's call
// record: the calls still reach the core, each answered as before, and are
// only not kept. A life records thousands of calls per input, and keeping
// them was about a tenth of such a target's time.
inline LifeStart keepingNoCalls(LifeStart start)
{
    start.beforeInit = [before = std::move(start.beforeInit)](simcore::SimCore& core) {
        core.recorder().setKeeping(false);
        if (before)
            before(core);
    };
    return start;
}

} // namespace modulefuzz
