/*
 * Reaches the core through the module's sink object and repairs core text that is not valid UTF-8.
 */
#include "adapters/KXAppAdapterBase.h"

#include "frame/CCVPTUI.h"

#include "ns/String.h"

ICVPTAppAPI* KXAppAdapterBase::getptAppAPI()
{
    CCVPTUI* sink = GetCVPTUI();
    return sink ? sink->GetPTAppAPI() : nullptr;
}

std::string KXAppAdapterBase::fromCoreString(const Rnx::CStringT<char>& text)
{
    const std::string_view bytes(text.data(), text.size());
    if (ns::str::isValidUtf8(bytes))
        return std::string(bytes);
    std::string repaired;
    repaired.reserve(bytes.size() + 8);
    // The loop has no increment of its own: decodeUtf8 moves i past what it read.
    for (size_t i = 0; i < bytes.size();)
        ns::str::appendUtf8(repaired, ns::str::decodeUtf8(bytes, i));
    return repaired;
}
