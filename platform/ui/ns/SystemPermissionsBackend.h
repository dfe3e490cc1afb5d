#pragma once
// Accessibility trust on the machine's desktop session. Linux keeps no
// per-application trust list: on an X11 session every client may read the
// accessibility bus and send input to other windows, so this process is
// trusted; a Wayland session lets no client drive another's windows, and
// without a display there is nothing to drive, so it is not. There is no
// system prompt to show, so prompting changes nothing.

#include "ns/PermissionsBackend.h"

#include <map>
#include <optional>
#include <string>

namespace ns {

class SystemPermissionsBackend : public PermissionsBackend {
public:
    // environment: the session's variables; none: this process's.
    explicit SystemPermissionsBackend(std::optional<std::map<std::string, std::string>> environment = std::nullopt);

    bool isAccessibilityTrusted() const override { return trusted_; }
    bool isAccessibilityTrustDenied() const override { return false; }
    void promptForAccessibilityTrust() override {}

private:
    bool trusted_ = false;
};

} // namespace ns
