// Expanded wildcard look-ups of any key base and file name over property
// stores of any keys and values (references to the base itself, cycles,
// nested and unterminated references, values repeated toward the length
// cap): the expansion ends within its 1000 replacements, keeps the text
// within the cap, and leaves a look-up without a complete reference as it
// was. Input: a header line of a repeat byte, the base, a tab and the file
// name, then the store's "key=value" lines. Aborts when a check fails.
#include "PropertyStoreFuzz.h"

#include "chats/code_snippet/PropSetFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using propertyfuzz::check;
    const auto [base, file, made] = propertyfuzz::wildcardInput(data, size);

    const std::string found = made.store.LookupWildcard(base, file);
    const std::string expanded = made.store.ExpandAll(base, file);
    check(propertyfuzz::keptTheCap(expanded, found));
    if (!propertyfuzz::hasCompleteReference(found))
        check(expanded == found);
    return 0;
}
