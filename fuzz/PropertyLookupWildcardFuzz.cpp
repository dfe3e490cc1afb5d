// Wildcard look-ups of any key base and file name over property stores of
// any keys (file patterns, "$(" references to pattern lists, keys equal to
// the base): the answer is empty or the value of a key that starts with the
// base, the base's own value whenever it is set, and the same for the file
// name in upper case. Input: a header line of a repeat byte, the base, a tab
// and the file name, then the store's "key=value" lines. Aborts when a check
// fails.
#include "PropertyStoreFuzz.h"

#include "chats/code_snippet/PropSetFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string upperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using propertyfuzz::check;
    const auto [base, file, made] = propertyfuzz::wildcardInput(data, size);

    const std::string found = made.store.LookupWildcard(base, file);
    bool fromAKeyWithTheBase = found.empty();
    bool anyKeyWithTheBase = false;
    for (const auto& [key, value] : made.mirror) {
        if (!key.starts_with(base))
            continue;
        anyKeyWithTheBase = true;
        fromAKeyWithTheBase = fromAKeyWithTheBase || value == found;
    }
    check(fromAKeyWithTheBase);
    if (!anyKeyWithTheBase)
        check(found.empty());
    if (const auto own = made.mirror.find(std::string(base)); own != made.mirror.end())
        check(found == own->second);
    check(made.store.LookupWildcard(base, upperAscii(file)) == found);
    return 0;
}
