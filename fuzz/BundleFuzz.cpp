// Feeds arbitrary bytes to a bundle's files, read through the real bundle:
// the info file and a localised string table, whose texts are then used as
// format strings with arguments the way the modules use them. The input is
// the info file, then (after a 0x1F byte) the string table.
#include "FuzzFiles.h"

#include "ns/Bundle.h"
#include "ns/Format.h"
#include "ns/Log.h"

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
    const std::string root = fuzzfiles::dataFolder() + "/bundle";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find('\x1F');
    const std::string_view info = bytes.substr(0, split);
    const std::string_view table = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);

    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/strings/en");
    fuzzfiles::writeWholeFile(root + "/Info.json", info);
    fuzzfiles::writeWholeFile(root + "/strings/en/Localizable.json", table);

    auto bundle = ns::Bundle::bundleWithResourcePath(root, root);
    (void)bundle->bundleIdentifier();
    (void)bundle->shortVersionString();
    (void)bundle->bundleVersion();
    (void)bundle->objectForInfoDictionaryKey("CFBundleName");
    (void)bundle->localizations();

    // Every text of the table as a format, with arguments of each kind.
    if (auto parsed = ns::Bundle::parseStringsTable(table)) {
        const ns::Array args{ns::Value(std::string("who")), ns::Value(int64_t(-7)), ns::Value(2.5),
                             ns::Value(std::string("%@%d")), ns::Value()};
        size_t budget = 64;
        for (const auto& [key, value] : *parsed) {
            if (budget-- == 0)
                break;
            const std::string text = bundle->localizedString(key);
            (void)ns::str::format(text, args);
            (void)ns::str::formatv(text, std::string("only"));
        }
    }
    return 0;
}
