#pragma once
// The meeting module's lives for its fuzz targets: the module as the host
// finds it, the user taking the default answer of every alert and sheet,
// and, once the module has stopped, the target's own checks of what the
// core kept, then the core forgetting the meeting UI the module handed it.
// The library stays loaded: linked into the target, nothing unloads it.

#include "ModuleFuzzProcess.h"

#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ModuleEntry.h"
#include "ns/ModalResponder.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <functional>
#include <utility>

namespace modulefuzz {

inline const ModuleEntry& confModule()
{
    static const ModuleEntry module{&InitModule, &TermModule, CCVConfUIModuleClient::kClientName, nullptr};
    return module;
}

// `checksAfterStop` looks at the core before it forgets the meeting UI;
// `afterForget` resets what the target's life set up beyond the module.
inline LifeStart confLifeStart(std::function<void(simcore::SimCore&)> checksAfterStop = {},
                               std::function<void()> afterForget = {})
{
    LifeStart start;
    start.answer = ns::ModalResponder::answerDefault();
    start.afterStop = [checks = std::move(checksAfterStop),
                       reset = std::move(afterForget)](simcore::SimCore& core) {
        if (checks)
            checks(core);
        core.confApp().forgetConfUI();
        if (reset)
            reset();
    };
    return start;
}

} // namespace modulefuzz
