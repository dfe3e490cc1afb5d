// Feeds arbitrary text to the check that stands before the system's opener
// (the workspace's URL check, as links from messages, banners and the
// meeting core reach it) and to the URL parser the network layer uses. What
// reaches the opener must have passed the check: a scheme of letters,
// digits, '+', '-' and '.' that starts with a letter, something after the
// colon, no blank or control character; and whatever the stricter parser
// accepts, the check accepts too.
#include "ns/Error.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/URLRequest.h"
#include "ns/Workspace.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void urlCheck(bool ok)
{
    if (!ok)
        std::abort();
}

bool urlSchemeChar(char c, bool first)
{
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first)
        return letter;
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto backend = [] {
        auto recording = ns::make<ns::RecordingWorkspaceBackend>();
        ns::Workspace::shared().setBackend(recording);
        return recording;
    }();
    const std::string url(reinterpret_cast<const char*>(data), size);
    backend->clearEvents();
    ns::Error error;
    const bool opened = ns::Workspace::shared().openURL(url, &error);
    const bool valid = ns::Workspace::isValidURL(url);
    urlCheck(opened == valid);
    urlCheck(backend->openedURLs() == (valid ? std::vector<std::string>{url} : std::vector<std::string>{}));
    if (!valid) {
        urlCheck(!error.message.empty());
    } else {
        const size_t colon = url.find(':');
        urlCheck(colon != std::string::npos && colon > 0 && colon + 1 < url.size());
        for (size_t i = 0; i < colon; ++i)
            urlCheck(urlSchemeChar(url[i], i == 0));
        for (const char c : url)
            urlCheck(static_cast<unsigned char>(c) > 0x20 && c != 0x7f);
    }
    if (ns::parseURL(url))
        urlCheck(valid);
    return 0;
}
