// The meeting core's side of SimCore: its accessor and its scenario events.
#include "simcore/SimCore.h"

#include "simcore/SimRnxConfMgrAPI.h"

#include "rnx/MessageQueue.h"

#include <string>
#include <vector>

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
    // From now on the core reports a meeting for sharing only (or not).
    addEvent("share-only", [](SimCore& core, const std::vector<std::string>& words, std::string& error) {
        if (words.size() != 1 || (words[0] != "on" && words[0] != "off")) {
            error = "expected \"share-only on|off\"";
            return false;
        }
        core.setAnswer("IRnxConfContext", 0, 58, words[0] == "on" ? 1 : 0);
        return true;
    });
    // From now on the core asks for the camera preview before joining (or
    // not), as the user's setting to always show it does.
    addEvent("video-preview", [](SimCore& core, const std::vector<std::string>& words, std::string& error) {
        if (words.size() != 1 || (words[0] != "on" && words[0] != "off")) {
            error = "expected \"video-preview on|off\"";
            return false;
        }
        core.setAnswer("IRnxConfContext", 0, 242, words[0] == "on" ? 1 : 0);
        return true;
    });
}

} // namespace simcore
