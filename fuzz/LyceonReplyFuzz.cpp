// The partner reply builder: every key and value percent-encoded, so a
// built reply is a valid URL and parses back to exactly the values it was
// built from (keys unique and not empty, texts clean UTF-8, as every value
// the client sends is).
#include "home/KLLyceonURL.h"

#include "FuzzBytes.h"

#include "ns/Workspace.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace {

void lyceonReplyCheck(bool ok)
{
    if (!ok)
        __builtin_trap();
}

bool lyceonCleanText(const std::string& text)
{
    const auto decoded = lyceonurl::percentDecode(lyceonurl::percentEncode(text), false);
    return decoded && *decoded == text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    std::string path = in.text();
    const size_t count = in.byte() % 8;
    lyceonurl::Pairs pairs;
    std::set<std::string> keys;
    bool roundTrips = true;
    for (size_t i = 0; i < count && !in.empty(); ++i) {
        std::string key = in.text();
        std::string value = in.text();
        roundTrips = roundTrips && !key.empty() && keys.insert(key).second && lyceonCleanText(key) &&
                     lyceonCleanText(value);
        pairs.emplace_back(std::move(key), std::move(value));
    }
    // The client's paths are plain words.
    for (char& c : path) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            c = 'x';
    }
    const std::string url = lyceonurl::buildReply(path, pairs);
    lyceonReplyCheck(url.rfind(lyceonurl::kReplyScheme, 0) == 0);
    lyceonReplyCheck(ns::Workspace::isValidURL(url));
    std::string parsedPath;
    lyceonurl::Pairs parsed;
    const bool ok = lyceonurl::parseReply(url, parsedPath, parsed);
    if (roundTrips) {
        lyceonReplyCheck(ok);
        lyceonReplyCheck(parsedPath == path);
        lyceonReplyCheck(parsed == pairs);
    }
    return 0;
}
