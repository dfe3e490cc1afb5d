// Feeds arbitrary bytes to the snippet manager as a property file: JSON of
// any types and none. A parse answers the language only as a non-empty text
// and the line count only as an unsigned 32-bit number (0 otherwise), and a
// refused file leaves the caller's values untouched.
#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string language = "unchanged";
    uint32_t lines = 77;
    const bool parsed = KLCodeSnippetUploadDownloadMgr::parseCodeSnippetProperty(text, &language, &lines);
    if (!parsed && (language != "unchanged" || lines != 77))
        std::abort();
    if (language.empty())
        std::abort();
    return 0;
}
