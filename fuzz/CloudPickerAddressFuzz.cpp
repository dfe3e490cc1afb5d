// Gives random addresses to the cloud services' page check and to the
// guarded opener's link decision. A picker or save page passes only as an
// https address whose host is one of that service's own domains (or a host
// below one), with no user part; a cloud file's preview link opens straight
// away only as http, https or mailto.
#include "KCommonUI/KLGuardedOpener.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool endsWithDomain(const std::string& host, const std::string& domain)
{
    return host == domain || (host.size() > domain.size() &&
                              host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
                              host[host.size() - domain.size() - 1] == '.');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int service = data[0] % 6;
    const std::string url(reinterpret_cast<const char*>(data + 1), size - 1);
    if (KLGuardedOpener::isCloudServicePage(service, url)) {
        check(service >= 1 && service <= 4);
        check(lower(url).rfind("https://", 0) == 0);
        const std::string rest = url.substr(8);
        const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
        check(authority.find('@') == std::string::npos);
        const std::string host = lower(authority.substr(0, authority.find(':')));
        const char* domains[] = {"dropbox.com",      "onedrive.live.com", "login.live.com",      "onedrive.com",
                                 "sharepoint.com",   "drive.google.com",  "docs.google.com",     "accounts.google.com",
                                 "box.com"};
        check(std::any_of(std::begin(domains), std::end(domains),
                          [&](const char* domain) { return endsWithDomain(host, domain); }));
    }
    const std::string logged = KLGuardedOpener::addressWithoutQuery(url);
    check(logged.find_first_of("?#") == std::string::npos);
    if (KLGuardedOpener::decisionForURL(url, true) == KLGuardedOpener::Decision::Open) {
        const std::string scheme = lower(url.substr(0, url.find(':')));
        check(scheme == "http" || scheme == "https" || scheme == "mailto");
    }
    return 0;
}
