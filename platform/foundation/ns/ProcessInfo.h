#pragma once
// ns::ProcessInfo answers questions about this process and the machine it
// runs on: arguments, environment, identity, operating-system version,
// memory, processors and uptime.
//
// processInfo() is one process-wide instance; every method is safe to call
// from any thread. The operating-system version is read from the system once
// (the kernel's release numbers) but can be replaced by the host or a test,
// because features branch on it; the replacement holds until reset.

#include <compare>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ns {

struct OperatingSystemVersion {
    int64_t majorVersion = 0;
    int64_t minorVersion = 0;
    int64_t patchVersion = 0;

    auto operator<=>(const OperatingSystemVersion&) const = default;
};

class ProcessInfo {
public:
    static ProcessInfo& processInfo();

    // Identity. arguments() is the command line the process was started
    // with (argv[0] first) unless replaced; processName() is the last
    // component of argv[0] unless set (setting "" goes back to argv[0]).
    std::vector<std::string> arguments() const;
    void setArguments(std::vector<std::string> arguments);
    // A snapshot of the environment as it is now.
    std::map<std::string, std::string> environment() const;
    int processIdentifier() const;
    std::string processName() const;
    void setProcessName(std::string name);
    std::string hostName() const;
    // The login name of the user the process runs as; empty when the
    // account database does not know the user.
    std::string userName() const;

    // Operating system. Versions compare part by part.
    OperatingSystemVersion operatingSystemVersion() const;
    // Readable, e.g. "Debian GNU/Linux 12 (bookworm) (Kernel 6.1.0-18-amd64)".
    std::string operatingSystemVersionString() const;
    bool isOperatingSystemAtLeastVersion(const OperatingSystemVersion& version) const;
    // Whether the version means anything: false when the system's release
    // text could not be read or parsed (or a test set 0.0.0), so that
    // version checks can refuse to answer instead of comparing zeros.
    bool isOperatingSystemVersionKnown() const;
    // Replaces what the system reported; an empty string keeps the current
    // readable text.
    void setOperatingSystemVersion(const OperatingSystemVersion& version, std::string versionString = {});
    // Goes back to what the system reports.
    void resetOperatingSystemVersion();

    // Machine.
    uint64_t physicalMemory() const;   // bytes
    int64_t processorCount() const;    // configured processors
    int64_t activeProcessorCount() const;  // processors this process may run on
    double systemUptime() const;       // seconds since boot, not counting sleep

    // A string unique across processes and calls, usable as a file or
    // identifier name: a random UUID, the process id and a counter.
    std::string globallyUniqueString() const;

    // Sudden termination: whether the system may end the process without
    // asking it (at power-off, log-out). Disabling counts: each disable needs
    // its enable, and termination is allowed while the count is zero or less.
    void disableSuddenTermination();
    void enableSuddenTermination();
    bool isSuddenTerminationEnabled() const;
    void resetSuddenTerminationForTesting();

private:
    void loadSystemVersion() const;  // under mutex_

    mutable std::mutex mutex_;
    std::optional<std::vector<std::string>> arguments_;
    std::optional<std::string> processName_;
    int64_t suddenTerminationDisables_ = 0;
    mutable bool versionLoaded_ = false;
    mutable OperatingSystemVersion version_;
    mutable std::string versionString_;
};

// Parses the leading "major.minor.patch" of a release text such as
// "6.1.0-18-amd64"; missing parts are 0.
OperatingSystemVersion parseOperatingSystemVersion(const std::string& release);

} // namespace ns
