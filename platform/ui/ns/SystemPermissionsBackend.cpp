/*
 * Decides once, at construction, whether accessibility counts as trusted, using the variables
 * given or else the process's own.
 */
#include "ns/SystemPermissionsBackend.h"

#include "ns/ProcessInfo.h"

namespace ns {

SystemPermissionsBackend::SystemPermissionsBackend(std::optional<std::map<std::string, std::string>> environment)
{
    const auto variables = environment ? std::move(*environment) : ProcessInfo::processInfo().environment();
    auto value = [&variables](const char* name) {
        const auto it = variables.find(name);
        return it == variables.end() ? std::string() : it->second;
    };
    const std::string session = value("XDG_SESSION_TYPE");
    // Wayland is ruled out before DISPLAY is looked at, because its X11 compatibility server sets
    // that variable too.
    if (session == "wayland" || (session.empty() && !value("WAYLAND_DISPLAY").empty()))
        return;
    trusted_ = session == "x11" || !value("DISPLAY").empty();
}

} // namespace ns
