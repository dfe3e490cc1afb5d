// KLAuxUIMgr: the view-mode operations the dual display strategy passes on.
// The second window is not built yet, so each call is logged for what
// follows it (and for tests) and changes nothing else.
#include "frame/second_window/KLAuxUIMgr.h"

#include "rnx/Logging.h"

#include <cstdint>
#include <string>

namespace {

void auxUIMgrViewModeCall(const char* name, const std::string& argument = std::string())
{
    logging::LogMessage("KLAuxUIMgr", __LINE__, logging::LOG_VERBOSE) << name << argument;
}

std::string auxUIMgrArgument(int64_t value)
{
    return "(" + std::to_string(value) + ")";
}

} // namespace

void KLAuxUIMgr::toggleFullScreen()
{
    auxUIMgrViewModeCall("toggleFullScreen");
}

void KLAuxUIMgr::switchMinimalVideoAction()
{
    auxUIMgrViewModeCall("switchMinimalVideoAction");
}

void KLAuxUIMgr::switch2SilentModeAction(bool silent)
{
    auxUIMgrViewModeCall("switch2SilentModeAction", auxUIMgrArgument(silent));
}

void KLAuxUIMgr::onConfUserUpdated()
{
    auxUIMgrViewModeCall("onConfUserUpdated");
}

void KLAuxUIMgr::forceUpdateAllVideos(uint64_t reason)
{
    auxUIMgrViewModeCall("forceUpdateAllVideos", auxUIMgrArgument(int64_t(reason)));
}

void KLAuxUIMgr::onSwitch2VideoCompanionMode(bool on)
{
    auxUIMgrViewModeCall("onSwitch2VideoCompanionMode", auxUIMgrArgument(on));
}

void KLAuxUIMgr::resetTopic()
{
    auxUIMgrViewModeCall("resetTopic");
}
