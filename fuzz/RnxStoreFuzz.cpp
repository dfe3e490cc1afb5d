// Feeds arbitrary bytes, as they would lie on disk, to the common library's
// store files and to the defaults' loader, through their real entry points.
// Besides not crashing: what a store reads back after a write it accepted
// is what was written, and a defaults value set is the value read.
#include "FuzzFiles.h"

#include "ns/Log.h"
#include "ns/UserDefaults.h"
#include "rnx/AppContext.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        ns::Log::setSink([](const ns::LogLine&) {});
        return true;
    }();
    (void)quiet;
    const std::string& folder = fuzzfiles::dataFolder();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The store: whatever the file holds, reads answer or decline, and a
    // write the store accepts reads back.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/Preferences");
    fuzzfiles::writeWholeFile(folder + "/AppContext.json", bytes);
    Rnx::ResetStoresForTesting();
    Rnx::IAppContext* context = Rnx::GetAppContext();
    const Rnx::CStringT<char> section("BrontelChat");
    Rnx::CStringT<char> text;
    int32_t number = 0;
    context->GetString("k", text, section);
    context->GetInt("k", number, section);
    context->GetGlobalString("k", text);
    if (context->SetInt("fuzz", 42, section) == 1) {
        Rnx::ResetStoresForTesting();
        number = 0;
        if (Rnx::GetAppContext()->GetInt("fuzz", number, section) != 1 || number != 42)
            __builtin_trap();
    }
    Rnx::ResetStoresForTesting();

    // The defaults of a suite, loaded from the same bytes.
    fuzzfiles::writeWholeFile(folder + "/Preferences/fuzz.json", bytes);
    ns::UserDefaults::resetForTesting();
    auto defaults = ns::UserDefaults::suite("fuzz");
    if (!defaults)
        return 0;
    (void)defaults->dictionaryRepresentation();
    (void)defaults->stringForKey("k");
    if (defaults->setObject(ns::Value(int64_t(7)), "fuzz") && defaults->integerForKey("fuzz") != 7)
        __builtin_trap();
    defaults.reset();
    ns::UserDefaults::resetForTesting();
    return 0;
}
