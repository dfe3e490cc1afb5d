/*
 * Turns Set-Cookie headers into cookies and decides which requests carry them. fromSetCookieHeader
 * first fills domain and path from the setting URL, then lets the header's attributes override
 * them; matches later reads those fields back, and a leading dot on the domain is the only mark
 * that subdomains count. Both use hostBelongsTo, so a Domain attribute is accepted by the same
 * test that later sends the cookie. The caller supplies the time, and a URL that parseURL rejects
 * gives neither a match nor a cookie.
 */
#include "ns/HTTPCookie.h"

#include "ns/String.h"
#include "ns/URLRequest.h"

#include <algorithm>
#include <cctype>

namespace ns {

namespace {

std::string lower(std::string s)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool hostBelongsTo(const std::string& host, const std::string& domain)
{
    if (domain.empty())
        return false;
    if (domain.front() != '.')
        return host == domain;
    const std::string bare = domain.substr(1);
    if (host == bare)
        return true;
    // The dot stays in the compared suffix, so ".example.com" takes "a.example.com" but not
    // "badexample.com".
    return host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0;
}

bool pathMatches(const std::string& requestPath, const std::string& cookiePath)
{
    if (cookiePath.empty() || requestPath == cookiePath)
        return true;
    if (requestPath.compare(0, cookiePath.size(), cookiePath) != 0)
        return false;
    // A prefix counts only at a segment boundary: "/docs" covers "/docs/a" but not "/docsearch".
    return cookiePath.back() == '/' || (requestPath.size() > cookiePath.size() && requestPath[cookiePath.size()] == '/');
}

} // namespace

bool HTTPCookie::matches(const std::string& url, double now) const
{
    auto parts = parseURL(url);
    if (!parts)
        return false;
    // The expiry instant itself already counts as expired, as it does in the storage.
    if (expiresDate && *expiresDate <= now)
        return false;
    if (secure && parts->scheme != "https")
        return false;
    return hostBelongsTo(parts->host, lower(domain)) && pathMatches(parts->path, path);
}

bool HTTPCookie::sameIdentity(const HTTPCookie& other) const
{
    // The leading dot takes part, so "example.com" and ".example.com" are separate cookies.
    return name == other.name && lower(domain) == lower(other.domain) && path == other.path;
}

std::optional<HTTPCookie> HTTPCookie::fromSetCookieHeader(const std::string& header, const std::string& url, double now)
{
    auto parts = parseURL(url);
    if (!parts)
        return std::nullopt;
    auto pieces = str::split(header, ";");
    if (pieces.empty())
        return std::nullopt;
    const std::string& pair = pieces[0];
    // Only the first '=' splits the pair: "a=b=c" gives the name "a" and the value "b=c".
    size_t equals = pair.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    HTTPCookie cookie;
    cookie.name = str::trimWhitespace(pair.substr(0, equals));
    cookie.value = str::trimWhitespace(pair.substr(equals + 1));
    if (cookie.name.empty())
        return std::nullopt;
    cookie.domain = parts->host;
    size_t slash = parts->path.rfind('/');
    // The default path is the URL's directory: "/a/b" gives "/a", while "/a" gives "/".
    cookie.path = slash == 0 || slash == std::string::npos ? "/" : parts->path.substr(0, slash);
    for (size_t i = 1; i < pieces.size(); ++i) {
        const std::string attribute = str::trimWhitespace(pieces[i]);
        size_t eq = attribute.find('=');
        // Without '=', eq is npos and substr takes the whole attribute, which is how bare flags
        // such as Secure get their key.
        const std::string key = lower(str::trimWhitespace(attribute.substr(0, eq)));
        const std::string value = eq == std::string::npos ? std::string() : str::trimWhitespace(attribute.substr(eq + 1));
        if (key == "domain" && !value.empty()) {
            std::string domain = lower(value.front() == '.' ? value : "." + value);
            // A bare top-level name ("com") would reach every site under it.
            const bool singleLabel = domain.find('.', 1) == std::string::npos && domain.substr(1) != parts->host;
            // A single label still passes when it is the setting host itself, as with
            // Domain=localhost sent by "localhost".
            if (singleLabel || !hostBelongsTo(parts->host, domain))
                return std::nullopt;
            cookie.domain = domain;
        } else if (key == "path" && !value.empty() && value.front() == '/') {
            cookie.path = value;
        } else if (key == "secure") {
            cookie.secure = true;
        } else if (key == "httponly") {
            cookie.httpOnly = true;
        } else if (key == "max-age") {
            char* end = nullptr;
            long long seconds = std::strtoll(value.c_str(), &end, 10);
            // The whole value must be a number, so "10x" is ignored. Zero or a negative count
            // gives a time no later than now, which makes the cookie expired from the start.
            if (!value.empty() && end && *end == '\0')
                cookie.expiresDate = now + double(seconds);
        }
    }
    return cookie;
}

} // namespace ns
