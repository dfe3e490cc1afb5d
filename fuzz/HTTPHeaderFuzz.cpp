// Feeds arbitrary header lines ("Name: value", one per line) to the HTTP
// header helpers of the network layer: the look-up by name without regard
// to case, the content length and the file name a download proposes,
// placed in a folder as a download places it. A length is -1 or what the
// digits say, a look-up finds what the server sent under any spelling of
// its name, and a proposed name never leaves its folder.
#include "ns/String.h"
#include "ns/URLDownload.h"
#include "ns/URLRequest.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void headerCheck(bool ok)
{
    if (!ok)
        std::abort();
}

std::string headerUpper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ns::URLResponse response;
    response.url = "https://files.example.test/shared/report.pdf";
    response.statusCode = 200;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            response.headers[std::string(line.substr(0, colon))] = std::string(line.substr(colon + 1));
        start = end + 1;
    }

    for (const auto& [name, value] : response.headers) {
        const auto found = response.headerValue(headerUpper(name));
        headerCheck(found.has_value());
    }
    const int64_t length = response.expectedContentLength();
    headerCheck(length >= -1);
    if (length >= 0) {
        const auto value = response.headerValue("content-length");
        headerCheck(value.has_value());
        const std::string digits = ns::str::trimWhitespace(*value);
        headerCheck(!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos);
        headerCheck(std::strtoll(digits.c_str(), nullptr, 10) == length);
    }
    const std::string name = response.suggestedFilename();
    headerCheck(!name.empty());
    if (const auto path = ns::URLDownload::pathInFolder("/tmp/fuzz-downloads", name)) {
        const std::string prefix = "/tmp/fuzz-downloads/";
        headerCheck(path->compare(0, prefix.size(), prefix) == 0);
        const std::string rest = path->substr(prefix.size());
        headerCheck(!rest.empty() && rest != "." && rest != ".." && rest.find('/') == std::string::npos);
    }
    return 0;
}
