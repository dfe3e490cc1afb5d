#include "ns/URLRequest.h"

#include "ns/String.h"

#include <algorithm>
#include <cctype>

namespace ns {

namespace {

bool isSchemeChar(char c, bool first)
{
    if (std::isalpha(static_cast<unsigned char>(c)))
        return true;
    return !first && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
}

std::string lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The value of a "filename=" parameter: quoted (with backslash escapes) or a
// bare token.
std::optional<std::string> dispositionFilename(std::string_view header)
{
    const std::string lowered = lower(header);
    size_t at = 0;
    while ((at = lowered.find("filename", at)) != std::string::npos) {
        size_t p = at + 8;
        at = p;
        while (p < header.size() && header[p] == ' ')
            ++p;
        if (p >= header.size() || header[p] != '=')
            continue;
        ++p;
        while (p < header.size() && header[p] == ' ')
            ++p;
        std::string value;
        if (p < header.size() && header[p] == '"') {
            for (++p; p < header.size() && header[p] != '"'; ++p) {
                if (header[p] == '\\' && p + 1 < header.size())
                    ++p;
                value += header[p];
            }
        } else {
            while (p < header.size() && header[p] != ';' && header[p] != ' ')
                value += header[p++];
        }
        if (!value.empty())
            return value;
    }
    return std::nullopt;
}

} // namespace

Error urlError(int64_t code, std::string message)
{
    Error error;
    error.domain = std::string(kURLErrorDomain);
    error.code = code;
    error.message = std::move(message);
    return error;
}

std::optional<URLRequest> URLRequest::make(std::string address, URLRequestCachePolicy policy, double timeout)
{
    if (!parseURL(address))
        return std::nullopt;
    return URLRequest(std::move(address), policy, timeout);
}

int64_t URLResponse::expectedContentLength() const
{
    auto value = headerValue("Content-Length");
    if (!value)
        return -1;
    std::string text = str::trimWhitespace(*value);
    if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return -1;
    return std::stoll(text);
}

std::optional<std::string> URLResponse::headerValue(std::string_view name) const
{
    const std::string wanted = lower(name);
    for (const auto& [key, value] : headers) {
        if (lower(key) == wanted)
            return value;
    }
    return std::nullopt;
}

std::string URLResponse::suggestedFilename() const
{
    if (auto disposition = headerValue("Content-Disposition")) {
        if (auto name = dispositionFilename(*disposition))
            return *name;
    }
    if (auto parts = parseURL(url)) {
        std::string_view path = parts->path;
        size_t slash = path.rfind('/');
        std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (!last.empty()) {
            if (auto decoded = str::percentDecode(last); decoded && !decoded->empty())
                return *decoded;
            return std::string(last);
        }
    }
    return "Unknown";
}

std::optional<URLParts> parseURL(std::string_view url)
{
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return std::nullopt;
    }
    size_t colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    for (size_t i = 0; i < colon; ++i) {
        if (!isSchemeChar(url[i], i == 0))
            return std::nullopt;
    }
    URLParts parts;
    parts.scheme = lower(url.substr(0, colon));
    std::string_view rest = url.substr(colon + 3);
    size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    if (size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string_view host = authority;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return std::nullopt;
            port = after.substr(1);
        }
    } else if (size_t c = authority.rfind(':'); c != std::string_view::npos) {
        host = authority.substr(0, c);
        port = authority.substr(c + 1);
    }
    if (host.empty())
        return std::nullopt;
    parts.host = lower(host);
    if (!port.empty()) {
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
            return std::nullopt;
        parts.port = std::stoi(std::string(port));
        if (parts.port > 65535)
            return std::nullopt;
    }
    std::string_view path = tail.substr(0, tail.find_first_of("?#"));
    parts.path = path.empty() ? "/" : std::string(path);
    if (size_t q = tail.find('?'); q != std::string_view::npos) {
        std::string_view query = tail.substr(q + 1);
        parts.query = std::string(query.substr(0, query.find('#')));
    }
    return parts;
}

} // namespace ns
