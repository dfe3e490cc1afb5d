// Feeds arbitrary bytes to the Content-Disposition file name reader and the
// safe-name reduction, as a header of a response: whatever the server sends,
// the suggested name is a plain, non-empty name of at most 255 bytes with
// no separator, quote, semicolon or control character and no leading dot.

#include "ns/URLRequest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void checkSafe(const std::string& name)
{
    check(!name.empty() && name.size() <= 255);
    check(name != "." && name != ".." && name.front() != '.' && name.front() != ' ');
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        check(u >= 0x20 && u != 0x7f && c != '/' && c != '\\' && c != '"' && c != '\'' && c != ';');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string value(reinterpret_cast<const char*>(data), size);
    if (auto name = ns::contentDispositionFilename(value))
        checkSafe(ns::safeFilename(*name));
    checkSafe(ns::safeFilename(value));
    ns::URLResponse response;
    response.url = "https://files.example.test/dir/" + value.substr(0, 64);
    response.headers["Content-Disposition"] = value;
    checkSafe(response.suggestedFilename());
    response.headers.clear();
    checkSafe(response.suggestedFilename());
    return 0;
}
