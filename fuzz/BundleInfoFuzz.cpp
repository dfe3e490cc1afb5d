// Feeds arbitrary bytes as another application's info file to the reader
// of its version (the helper applications the main-window module starts
// are checked by it): the property list is JSON here. Besides not
// crashing, a version comes only from a JSON object, and reading the same
// file twice gives the same answer.
#include "utility/KXPTUtilHelper.h"

#include "FuzzFiles.h"

#include "ns/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string bundle = [] {
        ns::Log::setSink([](const ns::LogLine&) {});
        const std::string path = fuzzfiles::dataFolder() + "/Helper.app";
        std::filesystem::create_directories(path + "/Contents");
        return path;
    }();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzzfiles::writeWholeFile(bundle + "/Contents/Info.plist", bytes);
    const auto version = KXPTUtilHelper::getBundleVersion(bundle);
    if (version && (bytes.find('{') == std::string_view::npos || bytes.find('}') == std::string_view::npos))
        std::abort();
    if (KXPTUtilHelper::getBundleVersion(bundle) != version)
        std::abort();
    if (KXPTUtilHelper::getBundleVersion(std::nullopt))
        std::abort();
    return 0;
}
