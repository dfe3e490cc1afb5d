/*
 * Turns URLs and HTTP header values into the fields and names the loading code works with.
 * parseURL() is the common gate: make() uses it to refuse a malformed address, and
 * suggestedFilename() uses it to reach the last path component. A proposed file name travels from
 * the header or the URL through decoding and then safeFilename(), in that order, so the cleaning
 * sees the decoded text. The functions share no state.
 */
#include "ns/URLRequest.h"

#include "ns/String.h"

#include <algorithm>
#include <cctype>

namespace ns {

namespace {

// Digits, '+', '-' and '.' count only after the first character, so "h2" passes and "2h" does not.
// The casts matter because the <cctype> functions are undefined for negative char values.
bool isSchemeChar(char c, bool first)
{
    if (std::isalpha(static_cast<unsigned char>(c)))
        return true;
    return !first && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
}

// Works byte by byte, so the result is as long as the input and an offset found in one holds in
// the other. contentDispositionFilename() depends on this.
std::string lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// A parameter's value after '=': quoted (with backslash escapes) or a bare
// token; `at` moves past it.
std::string parameterValue(std::string_view header, size_t& at)
{
    std::string value;
    if (at < header.size() && header[at] == '"') {
        // Stops on the closing quote, or at the end when the quote is missing, and leaves `at`
        // there. A backslash is dropped and the byte after it is taken as it is, even a quote; a
        // backslash that ends the header is kept.
        for (++at; at < header.size() && header[at] != '"'; ++at) {
            if (header[at] == '\\' && at + 1 < header.size())
                ++at;
            value += header[at];
        }
        return value;
    }
    while (at < header.size() && header[at] != ';' && header[at] != ' ')
        value += header[at++];
    return value;
}

// An extended value "charset'language'percent-encoded" as UTF-8; only the
// UTF-8 and Latin-1 character sets are read.
std::optional<std::string> extendedValue(std::string_view value)
{
    const size_t first = value.find('\'');
    // A missing first quote makes the second one missing too, so the single test below covers
    // both.
    const size_t second = first == std::string_view::npos ? first : value.find('\'', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const std::string charset = lower(value.substr(0, first));
    // The language between the quotes is skipped: UTF-8'en'a%20b gives the charset "utf-8" and
    // leaves a%20b to decode.
    auto decoded = str::percentDecode(value.substr(second + 1));
    if (!decoded || decoded->empty())
        return std::nullopt;
    if (charset == "utf-8")
        return decoded;
    if (charset != "iso-8859-1")
        return std::nullopt;
    std::string utf8;
    // Latin-1 bytes equal their code points, so each byte from 0x80 up becomes two UTF-8 bytes:
    // 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
    for (unsigned char c : *decoded) {
        if (c < 0x80) {
            utf8 += char(c);
        } else {
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// Where a UTF-8 text may be cut at or before `limit` without splitting a
// character.
size_t utf8Boundary(std::string_view text, size_t limit)
{
    // Past this test text[limit] exists and is the first byte to be left out. If it is a
    // continuation byte the cut would split a character, so the limit steps back: for C3 A9 with
    // limit 1 the result is 0.
    if (limit >= text.size())
        return text.size();
    // A character is at most four bytes; a longer run of continuation bytes
    // is no character, and cutting into it is as good as anywhere.
    for (int back = 0; back < 3 && limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80; ++back)
        --limit;
    return limit;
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

// Parses the address just to validate it; the request keeps the text as given, without the
// lower-casing parseURL() applies to its parts. The public constructor makes no such check.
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
    // Eighteen digits are the most accepted, as every such number fits int64_t and std::stoll
    // cannot throw. A sign or an inner blank fails the digit test and gives -1.
    if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return -1;
    return std::stoll(text);
}

std::optional<std::string> URLResponse::headerValue(std::string_view name) const
{
    const std::string wanted = lower(name);
    // The map is ordered by exact spelling, so a lookup that ignores case has to scan it. If two
    // keys differ only in case, the first in map order wins.
    for (const auto& [key, value] : headers) {
        if (lower(key) == wanted)
            return value;
    }
    return std::nullopt;
}

std::optional<std::string> contentDispositionFilename(std::string_view header)
{
    const std::string lowered = lower(header);
    std::optional<std::string> plain;
    size_t at = 0;
    while ((at = lowered.find("filename", at)) != std::string::npos) {
        size_t p = at + 8;
        // Moves the next search past this match, so that the continue below cannot find the same
        // word again.
        at = p;
        const bool extended = p < header.size() && header[p] == '*';
        if (extended)
            ++p;
        while (p < header.size() && header[p] == ' ')
            ++p;
        if (p >= header.size() || header[p] != '=')
            continue;
        ++p;
        while (p < header.size() && header[p] == ' ')
            ++p;
        std::string value = parameterValue(header, p);
        // Resuming after the value keeps the word "filename" inside it from being read as another
        // parameter.
        at = p;
        if (extended) {
            // A readable filename* ends the search wherever it stands. One that cannot be read is
            // passed over, and the first non-empty plain filename remains the fallback.
            if (auto decoded = extendedValue(value))
                return decoded;
        } else if (!plain && !value.empty()) {
            plain = std::move(value);
        }
    }
    return plain;
}

std::string safeFilename(std::string_view name)
{
    // Both separators count, so "a/b\c.txt" becomes "c.txt".
    if (size_t cut = name.find_last_of("/\\"); cut != std::string_view::npos)
        name = name.substr(cut + 1);
    std::string kept;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '"' || c == '\'' || c == ';')
            continue;
        // Characters that reorder the text around them (U+202A-U+202E,
        // U+2066-U+2069) would let "\u202Egkp.exe" show as "exe.pkg".
        if (u == 0xE2 && i + 2 < name.size()) {
            // These code points are three bytes long in UTF-8: U+202A to U+202E are E2 80 AA to E2
            // 80 AE, and U+2066 to U+2069 are E2 81 A6 to E2 81 A9.
            const auto b1 = static_cast<unsigned char>(name[i + 1]);
            const auto b2 = static_cast<unsigned char>(name[i + 2]);
            if ((b1 == 0x80 && b2 >= 0xAA && b2 <= 0xAE) || (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9)) {
                // The loop's own ++i skips the third byte.
                i += 2;
                continue;
            }
        }
        kept += c;
    }
    // Runs after the filter above, because a dropped control character may have stood before a
    // leading dot. Names such as ".." have nothing left and become "Unknown".
    size_t start = kept.find_first_not_of(". \t");
    if (start == std::string::npos)
        return "Unknown";
    kept.erase(0, start);
    while (!kept.empty() && kept.back() == ' ')
        kept.pop_back();
    constexpr size_t kMaxName = 255;
    if (kept.size() > kMaxName) {
        const size_t dot = kept.rfind('.');
        // An extension is kept if it is at most 16 bytes with its dot. A 300-byte name ending in
        // ".pdf" is cut to 251 bytes plus those 4, which makes 255.
        const std::string extension = dot != std::string::npos && kept.size() - dot <= 16 ? kept.substr(dot) : "";
        kept = kept.substr(0, utf8Boundary(kept, kMaxName - extension.size())) + extension;
    }
    return kept.empty() ? "Unknown" : kept;
}

std::string URLResponse::suggestedFilename() const
{
    if (auto disposition = headerValue("Content-Disposition")) {
        if (auto name = contentDispositionFilename(*disposition))
            return safeFilename(*name);
    }
    if (auto parts = parseURL(url)) {
        std::string_view path = parts->path;
        size_t slash = path.rfind('/');
        std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (!last.empty()) {
            // Decoding comes before cleaning, since an escape can hide a separator: "a%2Fb.txt"
            // decodes to "a/b.txt" and ends up as "b.txt". If decoding fails or yields nothing,
            // the raw component is used.
            if (auto decoded = str::percentDecode(last); decoded && !decoded->empty())
                return safeFilename(*decoded);
            return safeFilename(last);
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
    // User information ends at the last '@' of the authority and is dropped, so it appears in no
    // field of the result.
    if (size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string_view host = authority;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        // For "[::1]:8080" the bracket closes at index 4, so the host is the three characters
        // "::1" and ":8080" remains for the port.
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
        // Five digits at most keep std::stoi in range; the test below then refuses 65536 to 99999.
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
