// Feeds arbitrary bytes to the parsers of what servers and the kernel hand
// the network layer: URLs, the file name a download suggests, Set-Cookie
// headers and the kernel's routing tables. The first byte picks the parser.
// Aborts when an invariant breaks, above all when a suggested file name
// would leave its folder or a page could set a cookie for another site.

#include "ns/HTTPCookie.h"
#include "ns/URLDownload.h"
#include "ns/URLRequest.h"
#include "sc/SystemNetworkBackend.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void fuzzCheck(bool ok)
{
    if (!ok)
        std::abort();
}

void fuzzURL(const std::string& text)
{
    auto parts = ns::parseURL(text);
    if (!parts)
        return;
    fuzzCheck(!parts->scheme.empty() && !parts->host.empty());
    fuzzCheck(parts->port >= -1 && parts->port <= 65535);
    fuzzCheck(!parts->path.empty() && parts->path.front() == '/');
}

void fuzzSuggestedName(const std::string& text)
{
    // The text is a Content-Disposition header, then (after a newline) the URL.
    ns::URLResponse response;
    const size_t newline = text.find('\n');
    response.headers["Content-Disposition"] = text.substr(0, newline);
    if (newline != std::string::npos)
        response.url = text.substr(newline + 1);
    const std::string name = response.suggestedFilename();
    fuzzCheck(!name.empty());
    auto path = ns::URLDownload::pathInFolder("/tmp/fuzz-folder", name);
    if (!path)
        return;
    const std::string prefix = "/tmp/fuzz-folder/";
    fuzzCheck(path->compare(0, prefix.size(), prefix) == 0);
    const std::string rest = path->substr(prefix.size());
    fuzzCheck(!rest.empty() && rest != "." && rest != ".." && rest.find('/') == std::string::npos);
}

void fuzzCookie(const std::string& text)
{
    const std::string url = "https://www.example.test/dir/page";
    auto cookie = ns::HTTPCookie::fromSetCookieHeader(text, url, 0);
    if (!cookie)
        return;
    fuzzCheck(!cookie->name.empty());
    const std::string host = "www.example.test";
    const std::string& domain = cookie->domain;
    const bool forHost = domain == host || domain == "." + host ||
                         (domain.size() > 1 && domain.front() == '.' && host.size() > domain.size() &&
                          host.compare(host.size() - domain.size(), domain.size(), domain) == 0);
    fuzzCheck(forHost);
    fuzzCheck(!cookie->path.empty() && cookie->path.front() == '/');
}

void fuzzRoutes(const std::string& text)
{
    for (const auto& route : {sc::SystemNetworkBackend::defaultIPv4Route(text),
                              sc::SystemNetworkBackend::defaultIPv6Route(text)}) {
        if (route)
            fuzzCheck(!route->interface.empty() && route->interface.size() < 16);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        fuzzURL(text);
        break;
    case 1:
        fuzzSuggestedName(text);
        break;
    case 2:
        fuzzCookie(text);
        break;
    default:
        fuzzRoutes(text);
        break;
    }
    return 0;
}
