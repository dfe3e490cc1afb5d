// The profile panel's address check over random addresses: schemes of any
// case, LinkedIn's hosts and look-alikes, user-info parts, percent escapes,
// backslashes, ports and paths, or the raw input. Whatever the address, one
// the check lets through is an https page whose host, as a browser would
// read it, is linkedin.com or one of its subdomains.
#include "participants/KLLinkedInPanel.h"

#include "FuzzBytes.h"

#include "ns/URLRequest.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

const char* const kSchemes[] = {"https", "HTTPS", "http", "file", "javascript", "linkedin", "ftp", "data", ""};
const char* const kHosts[] = {"www.linkedin.com",     "linkedin.com",          "de.linkedin.com",
                              "linkedin.com.evil.example", "evillinkedin.com", "www.linkedin.co",
                              "xn--linkedn-9ta.com",   "www.linkedin.com.",     "127.0.0.1",
                              "[::1]",                "",                      "LinkedIn.COM"};
const char* const kPieces[] = {"/in/ann", "?a=b", "#top", "@", "%2e", "%40", "\\", ":443", ":8443", "/", " ", "%00"};

std::string linkedInFuzzAddress(fuzzbytes::FuzzBytes& in)
{
    std::string url = kSchemes[in.pick(std::size(kSchemes))];
    url += in.pick(4) == 0 ? ":" : "://";
    if (in.pick(4) == 0)
        url += in.text() + "@";
    url += kHosts[in.pick(std::size(kHosts))];
    const size_t pieces = in.pick(5);
    for (size_t i = 0; i < pieces; ++i)
        url += in.pick(3) == 0 ? in.text() : std::string(kPieces[in.pick(std::size(kPieces))]);
    return url;
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    const std::string url =
        in.byte() & 1 ? linkedInFuzzAddress(in) : std::string(reinterpret_cast<const char*>(data), size);
    if (!KLLinkedInPanel::isLinkedInAddress(url))
        return 0;
    // Let through: https, a plain host part, and LinkedIn's domain.
    check(lowered(url.substr(0, 8)) == "https://");
    check(url.find('\\') == std::string::npos);
    const std::string rest = url.substr(8);
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    check(authority.find('@') == std::string::npos && authority.find('%') == std::string::npos);
    const std::string host = lowered(authority.substr(0, authority.find(':')));
    const std::string domain = "linkedin.com";
    check(host == domain || (host.size() > domain.size() + 1 &&
                             host.compare(host.size() - domain.size() - 1, std::string::npos, "." + domain) == 0));
    const auto parts = ns::parseURL(url);
    check(parts && parts->host == host);
    return 0;
}
