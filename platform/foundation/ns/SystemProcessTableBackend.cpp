/*
 * Reads processes from /proc and accounts from the user database, building each answer afresh with
 * nothing kept between calls. A process is put together from separate reads, and the status text
 * decides whether there is an entry; the executable path and the arguments just stay empty when
 * they cannot be read. Lookups by user id and by name share one retry loop, which passes its
 * result on to be copied into owned strings along with the group list. Failures come back as an
 * empty list or no value, without an error code.
 */
#include "ns/SystemProcessTableBackend.h"

#include "ns/ProcessTableParser.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace ns {

namespace sysproctable_detail {

// The file of the process, at most `limit` bytes; none when unreadable.
std::optional<std::string> readProcessFile(int pid, const char* file, size_t limit)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/" + file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    // One read may return less than was asked, so this goes on until end of file or the limit.
    // With a limit of 65536 and 65000 bytes held, the next read asks for 536, so the text never
    // grows past the limit.
    while (text.size() < limit) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - text.size()));
        if (n < 0 && errno == EINTR)
            continue;
        // An error after some successful reads drops the partial text, so callers do not parse
        // half a file as if it were whole.
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return text;
}

std::string executableOf(int pid)
{
    char buffer[PATH_MAX];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    // readlink writes no terminator, so the string is built from the returned length; a failure
    // gives an empty path.
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

size_t startingBufferSize()
{
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no suggestion. The value is only a first guess, since
    // lookUpAccount grows the buffer.
    return size > 0 ? size_t(size) : 1024;
}

std::vector<uint32_t> groupsOf(const char* name, gid_t primary)
{
    int count = 16;
    std::vector<gid_t> groups;
    groups.resize(size_t(count));
    for (int attempt = 0; attempt < 8; ++attempt) {
        // getgrouplist overwrites this number, so it gets a copy and count keeps the size of the
        // buffer.
        int wanted = count;
        if (::getgrouplist(name, primary, groups.data(), &wanted) >= 0) {
            groups.resize(size_t(wanted));
            break;
        }
        // -1: the list did not fit; `wanted` says how many there are.
        count = std::max(wanted, count * 2);
        groups.resize(size_t(count));
    }
    // The primary group comes first and the others follow once each: primary 100 with the list
    // 100, 27, 27 gives 100, 27.
    std::vector<uint32_t> out{uint32_t(primary)};
    for (gid_t group : groups)
        if (std::find(out.begin(), out.end(), uint32_t(group)) == out.end())
            out.push_back(uint32_t(group));
    return out;
}

AccountEntry accountFrom(const struct passwd& entry)
{
    AccountEntry account;
    account.userIdentifier = entry.pw_uid;
    account.groupIdentifier = entry.pw_gid;
    account.name = entry.pw_name ? entry.pw_name : "";
    const std::string comment = entry.pw_gecos ? entry.pw_gecos : "";
    // The full name is the part before the first comma: "Guest User,Room 2" gives "Guest User".
    // Without a comma find returns npos and substr keeps the whole text.
    account.fullName = comment.substr(0, comment.find(','));
    account.homeDirectory = entry.pw_dir ? entry.pw_dir : "";
    account.shell = entry.pw_shell ? entry.pw_shell : "";
    account.groups = groupsOf(account.name.c_str(), entry.pw_gid);
    return account;
}

// Runs a getpw*_r lookup with a buffer that grows while it is too small.
template <typename Lookup>
std::optional<AccountEntry> lookUpAccount(Lookup lookup)
{
    std::vector<char> buffer(startingBufferSize());
    for (int attempt = 0; attempt < 8; ++attempt) {
        struct passwd entry {};
        struct passwd* found = nullptr;
        const int result = lookup(&entry, buffer.data(), buffer.size(), &found);
        if (result == ERANGE) {
            // Doubling from 1024, the eighth and last attempt runs with 131072 bytes; an entry
            // that still does not fit counts as not found.
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // An unknown account is reported as result 0 with a null pointer, so both must be checked;
        // callers cannot tell it from a failed lookup.
        if (result != 0 || !found)
            return std::nullopt;
        // The pointers in entry lead into buffer, so the strings are copied out before buffer is
        // destroyed on return.
        return accountFrom(entry);
    }
    return std::nullopt;
}

} // namespace sysproctable_detail

std::vector<int> SystemProcessTableBackend::processIdentifiers() const
{
    std::vector<int> ids;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return ids;
    while (struct dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it, so an old value would reject a good
        // name.
        errno = 0;
        const long value = std::strtol(entry->d_name, &end, 10);
        // Only names that are a whole number from 1 to INT_MAX pass: "412" is kept, "self" has no
        // digits to convert and "12a" leaves a rest.
        if (errno != 0 || end == entry->d_name || *end != '\0' || value <= 0 || value > INT_MAX)
            continue;
        ids.push_back(int(value));
    }
    ::closedir(proc);
    // readdir promises no order, so sorting gives callers ascending ids.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::optional<ProcessEntry> SystemProcessTableBackend::process(int processIdentifier) const
{
    if (processIdentifier <= 0)
        return std::nullopt;
    const auto text = sysproctable_detail::readProcessFile(processIdentifier, "status", 64 * 1024);
    if (!text)
        return std::nullopt;
    const auto status = parseProcessStatus(*text);
    // A thread id of another process also opens here; only the process
    // itself describes the id that was asked for.
    if (!status || status->processIdentifier != processIdentifier || status->threadGroupIdentifier != processIdentifier)
        return std::nullopt;
    ProcessEntry entry;
    entry.processIdentifier = processIdentifier;
    entry.parentProcessIdentifier = status->parentProcessIdentifier;
    entry.name = status->name;
    entry.userIdentifier = status->userIdentifier;
    entry.executablePath = sysproctable_detail::executableOf(processIdentifier);
    // The process may end between the reads; the entry is then still returned, with no arguments.
    if (const auto commandLine = sysproctable_detail::readProcessFile(processIdentifier, "cmdline", 256 * 1024))
        entry.arguments = parseProcessCommandLine(*commandLine);
    return entry;
}

int SystemProcessTableBackend::currentProcessIdentifier() const
{
    return int(::getpid());
}

uint32_t SystemProcessTableBackend::currentUserIdentifier() const
{
    return uint32_t(::getuid());
}

std::optional<AccountEntry> SystemProcessTableBackend::accountWithUserIdentifier(uint32_t userIdentifier) const
{
    return sysproctable_detail::lookUpAccount([userIdentifier](struct passwd* entry, char* buffer, size_t size, struct passwd** found) {
        return ::getpwuid_r(uid_t(userIdentifier), entry, buffer, size, found);
    });
}

std::optional<AccountEntry> SystemProcessTableBackend::accountNamed(const std::string& name) const
{
    // c_str() would end at the first NUL, so a name containing one would find the account of its
    // shorter beginning.
    if (name.empty() || name.find('\0') != std::string::npos)
        return std::nullopt;
    return sysproctable_detail::lookUpAccount([&name](struct passwd* entry, char* buffer, size_t size, struct passwd** found) {
        return ::getpwnam_r(name.c_str(), entry, buffer, size, found);
    });
}

std::vector<std::string> SystemProcessTableBackend::environmentOfProcess(int processIdentifier)
{
    if (processIdentifier <= 0)
        return {};
    const auto bytes = sysproctable_detail::readProcessFile(processIdentifier, "environ", 256 * 1024);
    // environ holds NUL-separated words just as cmdline does, so the same parser splits both.
    return bytes ? parseProcessCommandLine(*bytes) : std::vector<std::string>{};
}

} // namespace ns
