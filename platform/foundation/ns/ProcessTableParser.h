#pragma once
// Readers of the process files of /proc, kept apart from the files so that
// any bytes can be fed to them: a process chooses its own name and command
// line, so both are outside input.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

// The lines of /proc/<pid>/status the table uses.
struct ProcessStatus {
    std::string name;
    int processIdentifier = 0;
    // The process a thread belongs to (Tgid); the id itself for a process,
    // and when the line is missing.
    int threadGroupIdentifier = 0;
    int parentProcessIdentifier = 0;
    uint32_t userIdentifier = 0;  // the real one
};

// None unless the text has a Name, a positive Pid, a PPid and a Uid line,
// each well formed. The kernel writes a newline in a name as "\n" and a
// backslash as "\\"; both come back as the characters.
std::optional<ProcessStatus> parseProcessStatus(std::string_view text);

// The NUL-separated words of /proc/<pid>/cmdline or /proc/<pid>/environ.
// One trailing NUL ends the last word ("\0" is one empty word; no bytes,
// as for a kernel thread, no words); a process that rewrote its command
// line without NULs gives one word. At most 4096 words are kept.
std::vector<std::string> parseProcessCommandLine(std::string_view bytes);

// The value of NAME in the words of an environment ("NAME=value"), the
// first one given; none when missing.
std::optional<std::string> environmentValue(const std::vector<std::string>& environment, std::string_view name);

} // namespace ns
