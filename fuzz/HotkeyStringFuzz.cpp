// Feeds arbitrary text to the reader of stored hot-key combinations (the
// user's choices are kept as text in the defaults). A combination read
// back is never invalid, and what it writes reads back to itself, so a
// choice that was saved is the one found on the next start.
#include "KCommonUI/KLHotkeyCombo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto combo = KLHotkeyCombo::fromString(text);
    if (!combo)
        return 0;
    if (combo->isInvalid())
        std::abort();
    if (text.empty() != combo->isNullCombo())
        std::abort();
    const auto again = KLHotkeyCombo::fromString(combo->toString());
    if (!again || *again != *combo)
        std::abort();
    (void)combo->characterSymbol();
    return 0;
}
