// Expands texts of any bytes over property stores of any keys and values
// (references, self and mutual references, "escape ", "star " and "scale "
// calls, "ScaleFactor" referring to itself): the expansion ends, spends no
// more than its budget, leaves no complete reference while budget is left,
// keeps its text within the length cap, and a name in the chain expands to
// nothing. Input: a header line of a budget byte, a repeat byte and the
// text, then the store's "key=value" lines. Aborts when a check fails.
#include "PropertyStoreFuzz.h"

#include "chats/code_snippet/PropSetFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using propertyfuzz::check;
    const auto [header, lines] = propertyfuzz::cutAt(propertyfuzz::inputText(data, size), '\n');
    const int budget = header.size() > 0 ? static_cast<unsigned char>(header[0]) : 0;
    const uint8_t repeat = header.size() > 1 ? static_cast<uint8_t>(header[1]) : 0;
    const std::string_view original = header.size() > 2 ? header.substr(2) : std::string_view();
    const propertyfuzz::FuzzStore made = propertyfuzz::storeFromLines(lines, repeat);
    const PropSetFile& store = made.store;

    std::string text(original);
    const int left = store.ExpandVariables(text, budget);
    check(left >= 0 && left <= budget);
    check(propertyfuzz::keptTheCap(text, std::string(original)));
    if (left > 0)
        check(!propertyfuzz::hasCompleteReference(text));
    if (budget == 0)
        check(text == original);

    // The first keys only: each look-up may approach the cap.
    size_t keysLeft = 8;
    for (const auto& [key, value] : made.mirror) {
        if (keysLeft-- == 0)
            break;
        // A name being expanded gives nothing, whatever its value.
        if (key.find(')') == std::string::npos && key.find("$(") == std::string::npos) {
            const PropSetFile::VarChain chain{key};
            std::string self = "$(" + key + ")";
            check(store.ExpandVariables(self, PropSetFile::kExpansionBudget, &chain) ==
                  PropSetFile::kExpansionBudget - 1);
            check(self.empty());
        }
        // Integer look-ups end, the factor's own "scale " calls included.
        const int number = store.LookupInteger(key, -12345);
        if (value.empty())
            check(number == -12345);
    }
    return 0;
}
