/*
 * Loads the table of helper releases from the bundled JSON and answers two questions about it:
 * which digests belong to a version, and whether an address may be downloaded from. The table
 * comes from the test override if one is set, otherwise from the resource, read on first use and
 * kept. Parsing normalises hosts and digests to lower case, and the lookups compare plain strings,
 * so they rely on that form. An unreadable file yields an empty table, which matches no version
 * and allows no address.
 */
#include "share/KLGliderReleases.h"

#include "ns/Bundle.h"
#include "ns/Json.h"
#include "ns/Log.h"
#include "ns/URLRequest.h"
#include "ns/Value.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace {

// Holds the override in a function-local static, so it exists from the first call; an empty
// optional means the shipped table applies.
std::optional<KLGliderReleases>& testingReleases()
{
    static std::optional<KLGliderReleases> releases;
    return releases;
}

std::optional<std::string> hexDigest(const ns::Value& value)
{
    // A SHA-256 is 32 bytes, hence exactly 64 hexadecimal digits; a shorter or longer text is
    // refused before its characters are looked at.
    if (!value.isString() || value.stringValue().size() != 64)
        return std::nullopt;
    std::string hex = value.stringValue();
    for (char& c : hex) {
        // The cast matters because the character functions are undefined for negative values,
        // which a plain char can hold for non-ASCII bytes.
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return hex;
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

KLGliderReleases readShipped()
{
    const auto path = ns::Bundle::mainBundle()->pathForResource(KLGliderReleases::kResourceName, "json",
                                                                KLGliderReleases::kResourceFolder);
    std::string text;
    // Without the resource, text stays empty and goes through the same parse and logging as a
    // damaged file.
    if (path) {
        std::ifstream in(*path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string error;
    if (auto releases = KLGliderReleases::parse(text, &error))
        return *releases;
    ns::Log::write(ns::LogSeverity::Error, "Glider", "no helper release is trusted: " + error);
    return {};
}

} // namespace

const KLGliderReleases& KLGliderReleases::shipped()
{
    // Looked at on every call, before the static below, so an override also keeps the resource
    // from being read. References obtained from the override must not be kept past the next
    // setShippedForTesting.
    if (const auto& testing = testingReleases())
        return *testing;
    // Initialised once per process; an empty table after a failed read is kept too, and the file
    // is not tried again.
    static const KLGliderReleases releases = readShipped();
    return releases;
}

void KLGliderReleases::setShippedForTesting(std::optional<KLGliderReleases> releases)
{
    testingReleases() = std::move(releases);
}

std::optional<KLGliderReleases> KLGliderReleases::parse(std::string_view text, std::string* error)
{
    ns::Value root;
    std::string reason;
    if (!ns::json::read(text, root, &reason) || !root.isDict()) {
        if (error)
            *error = reason.empty() ? "not a JSON object" : reason;
        return std::nullopt;
    }
    KLGliderReleases out;
    const ns::Dict& dict = root.dictValue();
    // A missing or mistyped list is no parse error: hosts stays empty and isAllowedDownloadURL
    // then refuses every address.
    if (auto hosts = dict.find("hosts"); hosts != dict.end() && hosts->second.isArray()) {
        for (const ns::Value& host : hosts->second.arrayValue()) {
            if (host.isString() && !host.stringValue().empty())
                out.hosts.push_back(lowered(host.stringValue()));
        }
    }
    if (auto releases = dict.find("releases"); releases != dict.end() && releases->second.isArray()) {
        for (const ns::Value& entry : releases->second.arrayValue()) {
            if (!entry.isDict())
                continue;
            const ns::Dict& fields = entry.dictValue();
            const auto version = fields.find("version");
            const auto archive = fields.find("archiveSHA256");
            const auto executable = fields.find("executableSHA256");
            // The end checks must come before the iterators are dereferenced, here and in the
            // hexDigest calls below.
            if (version == fields.end() || !version->second.isString() || version->second.stringValue().empty() ||
                archive == fields.end() || executable == fields.end())
                continue;
            auto archiveHex = hexDigest(archive->second);
            auto executableHex = hexDigest(executable->second);
            // One bad digest drops the whole entry, while the other entries are still read.
            if (archiveHex && executableHex)
                out.releases.push_back({version->second.stringValue(), *archiveHex, *executableHex});
        }
    }
    return out;
}

// The result points into the releases vector, so it is valid only while this table lives and the
// vector is unchanged.
const KLGliderRelease* KLGliderReleases::releaseForVersion(std::string_view version) const
{
    if (version.empty())
        return nullptr;
    for (const KLGliderRelease& release : releases) {
        // Versions match as exact text: "5.12" does not find "5.12.0". With duplicate entries the
        // first one wins.
        if (release.version == version)
            return &release;
    }
    return nullptr;
}

bool KLGliderReleases::isAllowedDownloadURL(std::string_view url) const
{
    // A user part ("host@elsewhere") or a backslash would let the address
    // name another host than the one it seems to.
    if (url.find('@') != std::string_view::npos || url.find('\\') != std::string_view::npos)
        return false;
    const auto parts = ns::parseURL(url);
    // Port 443 may be written out or left away (-1); 8443, for example, is refused even on a
    // listed host.
    if (!parts || parts->scheme != "https" || (parts->port != -1 && parts->port != 443))
        return false;
    // The whole host name must match, so an entry "download.example" does not cover
    // "cdn.download.example".
    return std::find(hosts.begin(), hosts.end(), parts->host) != hosts.end();
}
