/*
 * Answers questions about the running process and its machine by asking libc, the kernel and /proc
 * when called. What must persist lives in the one shared instance behind its mutex: replaced
 * arguments and name, the system version and the sudden-termination count. A replacement takes
 * priority over what the system says, and an unset process name is derived from the arguments. The
 * version is loaded on first use and cached, so its getters, setter and reset all go through the
 * same loader.
 */
#include "ns/ProcessInfo.h"

#include <vector>

#include <pwd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sched.h>
#include <sys/random.h>
#include <sys/utsname.h>
#include <unistd.h>

extern char** environ;

namespace ns {

namespace processinfo_detail {

// Keeps empty arguments: the bytes "a\0\0b\0" give "a", "" and "b". The last NUL adds no further
// word, because start then equals the size. An unreadable file gives an empty list.
std::vector<std::string> readCommandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    size_t start = 0;
    while (start < raw.size()) {
        size_t end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        out.push_back(raw.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// PRETTY_NAME of os-release, unquoted; empty when there is none.
std::string readPrettyName()
{
    // The second path is tried when the first file cannot be opened or has no PRETTY_NAME line; a
    // line with an empty value still ends the search.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("PRETTY_NAME=", 0) != 0)
                continue;
            std::string value = line.substr(12);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

} // namespace processinfo_detail

// Stops at the first character that does not fit: "6.1.0-18-amd64" gives 6, 1 and 0, ending at the
// hyphen, and "6.1-rc2" gives 6 and 1 with the patch part left at 0.
OperatingSystemVersion parseOperatingSystemVersion(const std::string& release)
{
    OperatingSystemVersion version;
    int64_t* parts[] = {&version.majorVersion, &version.minorVersion, &version.patchVersion};
    size_t pos = 0;
    for (int64_t* part : parts) {
        if (pos >= release.size() || !std::isdigit(static_cast<unsigned char>(release[pos])))
            break;
        int64_t value = 0;
        // The bound is tested before a digit is added, so a part reaches 9999999999 at most and
        // cannot overflow int64_t. A digit left over is not a dot, so parsing ends there.
        while (pos < release.size() && std::isdigit(static_cast<unsigned char>(release[pos])) && value < 1000000000)
            value = value * 10 + (release[pos++] - '0');
        *part = value;
        if (pos >= release.size() || release[pos] != '.')
            break;
        ++pos;
    }
    return version;
}

ProcessInfo& ProcessInfo::processInfo()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static ProcessInfo& info = *new ProcessInfo;
    return info;
}

std::vector<std::string> ProcessInfo::arguments() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (arguments_)
        return *arguments_;
    return processinfo_detail::readCommandLine();
}

void ProcessInfo::setArguments(std::vector<std::string> arguments)
{
    std::lock_guard<std::mutex> lock(mutex_);
    arguments_ = std::move(arguments);
}

// Splits at the first '=', so "A=b=c" gives the value "b=c". Of two entries with the same name the
// first is kept, since emplace does not overwrite.
std::map<std::string, std::string> ProcessInfo::environment() const
{
    std::map<std::string, std::string> out;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string text = *entry;
        auto eq = text.find('=');
        if (eq == std::string::npos)
            continue;
        out.emplace(text.substr(0, eq), text.substr(eq + 1));
    }
    return out;
}

int ProcessInfo::processIdentifier() const
{
    return int(::getpid());
}

std::string ProcessInfo::processName() const
{
    {
        // This lock must end with the block: arguments() takes the same non-recursive mutex, and
        // calling it with the lock held would deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        if (processName_)
            return *processName_;
    }
    auto args = arguments();
    if (args.empty() || args.front().empty())
        return {};
    const std::string& first = args.front();
    auto slash = first.find_last_of('/');
    return slash == std::string::npos ? first : first.substr(slash + 1);
}

void ProcessInfo::setProcessName(std::string name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (name.empty())
        processName_.reset();
    else
        processName_ = std::move(name);
}

std::string ProcessInfo::hostName() const
{
    // Zero-filled and passed one byte short, so the text stays terminated even when a long name is
    // cut.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return name;
}

std::string ProcessInfo::userName() const
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // An unknown user can be a zero result with a null found, so both are checked. The entry's
    // strings lie in buffer, so they must be copied out before it goes away.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return {};
    return found->pw_name;
}

// Takes no lock itself, so callers lock first. The flag is set before reading: a failed uname is
// not retried on the next call, and the version stays 0.0.0 until it is set or reset.
void ProcessInfo::loadSystemVersion() const
{
    if (versionLoaded_)
        return;
    versionLoaded_ = true;
    struct utsname uts {};
    std::string release = ::uname(&uts) == 0 ? uts.release : "";
    version_ = parseOperatingSystemVersion(release);
    std::string pretty = processinfo_detail::readPrettyName();
    if (pretty.empty())
        pretty = uts.sysname[0] ? uts.sysname : "Linux";
    versionString_ = pretty + " (Kernel " + release + ")";
}

OperatingSystemVersion ProcessInfo::operatingSystemVersion() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    loadSystemVersion();
    return version_;
}

std::string ProcessInfo::operatingSystemVersionString() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    loadSystemVersion();
    return versionString_;
}

// Parts compare in declaration order: 6.1.0 passes for 5.19.0, because 6 against 5 decides before
// the minor parts are looked at.
bool ProcessInfo::isOperatingSystemAtLeastVersion(const OperatingSystemVersion& version) const
{
    return operatingSystemVersion() >= version;
}

bool ProcessInfo::isOperatingSystemVersionKnown() const
{
    return operatingSystemVersion() != OperatingSystemVersion{};
}

void ProcessInfo::setOperatingSystemVersion(const OperatingSystemVersion& version, std::string versionString)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Loading first marks the version as loaded; otherwise the next getter would overwrite the
    // replacement. It also fills the text that an empty versionString keeps.
    loadSystemVersion();
    version_ = version;
    if (!versionString.empty())
        versionString_ = std::move(versionString);
}

void ProcessInfo::resetOperatingSystemVersion()
{
    std::lock_guard<std::mutex> lock(mutex_);
    versionLoaded_ = false;
    loadSystemVersion();
}

uint64_t ProcessInfo::physicalMemory() const
{
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return uint64_t(pages) * uint64_t(pageSize);
}

int64_t ProcessInfo::processorCount() const
{
    long count = ::sysconf(_SC_NPROCESSORS_CONF);
    return count > 0 ? count : 1;
}

int64_t ProcessInfo::activeProcessorCount() const
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask comes first because it can allow fewer processors than are online, as
    // under taskset. If the call fails, the online count answers.
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? online : 1;
}

double ProcessInfo::systemUptime() const
{
    // CLOCK_MONOTONIC starts at boot and stops while the machine sleeps.
    struct timespec ts {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

std::string ProcessInfo::globallyUniqueString() const
{
    static std::atomic<uint64_t> counter{0};
    uint8_t bytes[16] = {};
    ssize_t got = ::getrandom(bytes, sizeof bytes, 0);
    if (got != ssize_t(sizeof bytes)) {
        // Without the kernel's generator, time and address still differ.
        struct timespec ts {};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        uint64_t mix = uint64_t(ts.tv_sec) * 1000000007ULL ^ uint64_t(ts.tv_nsec) ^ uint64_t(uintptr_t(&ts));
        // The eight bytes of mix are used twice, and i * 37 makes the halves differ: byte 0 is
        // xored with 0, byte 8 with 40 (296 cut to eight bits).
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = uint8_t(mix >> ((i % 8) * 8)) ^ uint8_t(i * 37);
    }
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);  // variant 1
    char text[96];
    // At most 65 characters: 36 for the UUID, 11 for the id, 16 for the counter and two hyphens,
    // so text is large enough. The counter keeps strings of one process apart even if their random
    // parts were equal.
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X-%d-%016llX",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15], int(::getpid()),
                  static_cast<unsigned long long>(++counter));
    return text;
}

void ProcessInfo::disableSuddenTermination()
{
    std::lock_guard lock(mutex_);
    ++suddenTerminationDisables_;
}

void ProcessInfo::enableSuddenTermination()
{
    std::lock_guard lock(mutex_);
    --suddenTerminationDisables_;
}

bool ProcessInfo::isSuddenTerminationEnabled() const
{
    std::lock_guard lock(mutex_);
    // The count may go below zero: an enable that comes before its disable gives -1, then 0, and
    // both allow termination.
    return suddenTerminationDisables_ <= 0;
}

void ProcessInfo::resetSuddenTerminationForTesting()
{
    std::lock_guard lock(mutex_);
    suddenTerminationDisables_ = 0;
}

} // namespace ns
