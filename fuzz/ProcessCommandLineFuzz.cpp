// Feeds arbitrary bytes as a process's /proc cmdline (or environ) file to
// the process table's reader. Besides not crashing, the words joined with
// NULs give the bytes back (without one final NUL) while under the word
// cap, and a value found in the words is a suffix of one of them.
#include "ns/ProcessTableParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto words = ns::parseProcessCommandLine(bytes);
    if (words.size() > 4096)
        std::abort();
    if (words.size() < 4096) {
        std::string joined;
        for (size_t i = 0; i < words.size(); ++i) {
            if (i)
                joined += '\0';
            joined += words[i];
        }
        if (!bytes.empty() && bytes.back() == '\0')
            bytes.remove_suffix(1);
        if (joined != bytes)
            std::abort();
    }
    if (const auto value = ns::environmentValue(words, "PATH")) {
        bool found = false;
        for (const auto& word : words)
            found = found || word == "PATH=" + *value;
        if (!found)
            std::abort();
    }
    return 0;
}
