#pragma once
// The session service manager of the machine: systemd's user instance,
// driven through its tool "systemctl" as `systemctl --user restart UNIT...`
// with an argument vector through ns::Task (no shell). The tool is looked
// up in the absolute folders of PATH; the user instance counts as present
// when its runtime folder ($XDG_RUNTIME_DIR/systemd) exists. Without either
// a request fails at once with a ServiceManagerErrorNoManager error; a
// refused or failed restart reports the tool's exit status and what it
// wrote to its error stream.

#include "ns/ServiceManagerBackend.h"

#include <map>

namespace ns {

class SystemServiceManagerBackend : public ServiceManagerBackend {
public:
    // environment: where PATH and XDG_RUNTIME_DIR come from; none: this
    // process's environment.
    explicit SystemServiceManagerBackend(std::optional<std::map<std::string, std::string>> environment = std::nullopt);

    bool restartUserUnits(const std::vector<std::string>& units, Completion completion, Error* error) override;

    // The tool's absolute path; empty when PATH has none.
    std::string toolPath() const;
    // Whether the user's instance of the manager runs in this session.
    bool isUserManagerPresent() const;

private:
    std::map<std::string, std::string> environment_;
};

} // namespace ns
