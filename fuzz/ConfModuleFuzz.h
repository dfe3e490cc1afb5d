#pragma once
// The meeting module's lives for its fuzz targets: the module as the host
// finds it, the user taking the default answer of every alert and sheet,
// and, once the module has stopped, the target's own checks of what the
// core kept, then the core forgetting the meeting UI the module handed it.
// The library stays loaded: linked into the target, nothing unloads it.

#include "ModuleFuzzProcess.h"

#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ModuleEntry.h"
#include "frame/loader/KXConfUIMgr.h"
#include "ns/ModalResponder.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <cstdint>
#include <functional>
#include <string>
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

// A meeting of me (user 1) and one other participant, its UI handed to the
// module and ready.
inline void readyMeetingWith(simcore::SimCore& core, uint32_t otherId, const char* otherName)
{
    simcore::SimRnxConfMgrAPI& conf = core.confApp();
    std::string reason;
    conf.addUser(1, "Me");
    conf.setMyUserId(1);
    conf.addUser(otherId, otherName);
    core.fireEvent("meeting-ui", {}, reason);
    core.fireEvent("conf-ui", {"8", "8", "0"}, reason);
    passTime(0.1);
}

// Whether this input sets the meeting up (its users, the meeting UI and the
// ready state): the first input of a life does, and any input that finds no
// meeting UI. The other inputs of a life go on in the meeting the first one
// readied, as they go on from the rest of the module's state: readying it
// again built the meeting's windows anew for each input, most of its time.
inline bool meetingSetUpDue()
{
    return runningLife().inputs == 0 || !KXConfUIMgr::sharedUIMgr();
}

} // namespace modulefuzz
