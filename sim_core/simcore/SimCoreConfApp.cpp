// The meeting core's side of SimCore: its accessor and its scenario events.
#include "simcore/SimCore.h"

#include "simcore/SimRnxConfMgrAPI.h"

#include "rnx/MessageQueue.h"

namespace simcore {

SimRnxConfMgrAPI& SimCore::confApp()
{
    return *confMgrAPI_;
}

void SimCore::addConfAppEvents()
{
    // The core asks the meeting module for its callback object and has its UI
    // provider create the meeting user interface.
    addEvent("meeting-ui", [](SimCore& core, const std::vector<std::string>& arguments, std::string& error) {
        if (!arguments.empty()) {
            error = "meeting-ui takes no arguments";
            return false;
        }
        return core.confApp().createMeetingUI(core.service(), error);
    });
}

} // namespace simcore
