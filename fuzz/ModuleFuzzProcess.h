#pragma once
// What the module fuzz targets share. The process starts once as a host
// process would (virtual time, a private data folder, quiet logs, the
// message-queue service); each input then runs one life of the module the
// way the host gives it one: InitModule, registered with the service,
// "notifyClientRegistry" and "notifyAfterInit", the input's events, then
// "notifyBeforeTerm", stop UI, "notifyClientUnregistry", unregistered and
// TermModule. Nothing is reset behind the module's back between inputs:
// what TermModule leaves behind is there for the next input, and the held
// check after it names it and fails the input. Only what unloading the
// library would take goes after that check (PTModuleFuzz.h).

#include "FuzzFiles.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "core/ICVUIProvider.h"
#include "core/IRnxMessageQueueClient.h"
#include "core/MainboardMessages.h"
#include "ns/Application.h"
#include "ns/DisplayCycleHold.h"
#include "ns/Clock.h"
#include "ns/HeldObjects.h"
#include "ns/Log.h"
#include "ns/RunLoop.h"
#include "rnx/Logging.h"
#include "rnx/MessageQueue.h"
#include "rnx/RnxMessage.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#ifdef CORVANE_LIBFUZZER
// libFuzzer's options for a module target, put before the command line's so
// that any given there wins:
// -entropic=0: weighing what each input covered costs more than running it.
// -detect_leaks=0: libFuzzer runs again any input that ends with more blocks
//   allocated than freed, then scans the whole heap. The platform's records
//   that outlive an input (cancelled timers awaiting their time, the latest
//   sent notifications, caches) make about a third of the inputs do so,
//   never for a leak. What the module leaves behind is named by the held
//   check after every input; memory lost outright is still reported by
//   LeakSanitizer when the run ends, and by the sanitizer build's replays.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static char entropic[] = "-entropic=0";
    static char leaks[] = "-detect_leaks=0";
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), {entropic, leaks});
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
    return 0;
}
#endif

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
inline void checkNothingLeftBehind(const void* addressInModule)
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
    std::abort();
}

} // namespace modulefuzz
