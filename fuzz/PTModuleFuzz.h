#pragma once
// The main-window module keeps its loader for the life of the process: a
// host loads the module once, and unloading the library is what takes the
// loader. Linked into a fuzz target, the library is never unloaded, so
// after the held check the loader goes as an unload would take it, and the
// next life meets a module loaded afresh rather than a dead loader.

#include "ModuleFuzzProcess.h"

#include "frame/CCVPTUIModuleClient.h"
#include "frame/KXLoader.h"
#include "frame/ModuleEntry.h"
#include "ns/Value.h"
#include "simcore/SimCore.h"

#include <initializer_list>
#include <string>

namespace modulefuzz {

inline void unloadPTModule()
{
    KXLoader::resetForTesting();
}

// One-to-one chats with each of these peers, set in the core.
inline void addPeerChats(simcore::SimCore& core, std::initializer_list<const char*> jids)
{
    std::string error;
    for (const char* jid : jids) {
        core.fireEvent("im-set", {"buddy", jid, "name=Someone"}, error);
        core.fireEvent("im-set", {"session", jid, std::string("peer=") + jid}, error);
    }
}

inline const ModuleEntry& ptModule()
{
    static const ModuleEntry module{&InitModule, &TermModule, CCVPTUIModuleClient::kClientName, &unloadPTModule};
    return module;
}

// The main-window module's life over a fresh simulated core: started as the
// host starts it, and the demo account signed in when asked (from then on
// the messenger's callbacks are heard). Not asked, the core has no saved
// sign-in, so the module stays signed out even when the body lets time
// pass: signing in builds the whole main window, most of a life's time.
inline LifeStart ptLifeStart(bool signedIn)
{
    LifeStart start;
    start.kind = signedIn ? 1 : 0;
    if (!signedIn)
        start.beforeInit = [](simcore::SimCore& core) {
            core.setAnswer("ICVPTAppAPI", 1, 67, ns::Value(false)); // NeedDoAutoLogin
        };
    else
        start.afterInit = [](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
            passTime(1.0);
            std::string error;
            core.fireEvent("app-event", {"0", "0"}, error);
            passTime(0);
        };
    return start;
}

// The input's body in the main-window module's running life, signed in or
// not as asked.
template <class Body>
void runPTModuleLife(bool signedIn, Body&& body)
{
    runInLife(ptModule(), ptLifeStart(signedIn),
              [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) { body(core); });
}

// The same for a target that reads nothing of the core's call record
// (keepingNoCalls).
template <class Body>
void runPTModuleLifeKeepingNoCalls(bool signedIn, Body&& body)
{
    runInLife(ptModule(), keepingNoCalls(ptLifeStart(signedIn)),
              [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) { body(core); });
}

} // namespace modulefuzz
