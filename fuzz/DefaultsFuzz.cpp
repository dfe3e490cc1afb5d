// Feeds arbitrary bytes to the readers of outside files that defaults and
// bundles parse: a suite's defaults file and a localised string table.
// Besides not crashing, whatever the defaults reader accepts must write back
// and read again to the same text, so a file we saved is never one we
// refuse on the next start.
#include "ns/Bundle.h"
#include "ns/Json.h"
#include "ns/Log.h"
#include "ns/UserDefaults.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        ns::Log::setSink([](const ns::LogLine&) {});
        return true;
    }();
    (void)quiet;

    const std::string_view text(reinterpret_cast<const char*>(data), size);

    ns::Dict domain;
    if (ns::UserDefaults::parseDomain(text, domain)) {
        std::string once;
        if (!ns::json::write(ns::Value(domain), once))
            __builtin_trap();
        ns::Dict again;
        std::string twice;
        if (!ns::UserDefaults::parseDomain(once, again) || !ns::json::write(ns::Value(again), twice)
            || once != twice)
            __builtin_trap();
    }

    if (auto table = ns::Bundle::parseStringsTable(text)) {
        for (const auto& [key, value] : *table)
            (void)(key.size() + value.size());
    }

    ns::Value plain;
    ns::json::read(text, plain, nullptr, {.tagged = false});
    return 0;
}
