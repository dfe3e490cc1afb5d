/*
 * Keeps a file's origin and referrer URLs in extended attributes on the file itself. Writing
 * passes both URLs through one normalizer, whose empty result means "nothing to store"; reading
 * returns the stored bytes without parsing them again.
 */
#include "ns/FileOrigin.h"

#include "ns/URLRequest.h"

#include <cerrno>
#include <sys/xattr.h>

namespace ns {

namespace {

// Longer than any URL a mark holds; a longer attribute is not ours.
constexpr size_t kMaxMarkedURL = 8192;

std::optional<std::string> readAttribute(const std::string& path, const char* name)
{
    // An attribute over this size makes getxattr fail with ERANGE, so it reads as absent, not cut
    // short.
    std::string value(kMaxMarkedURL, '\0');
    const ssize_t length = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (length < 0)
        return std::nullopt;
    value.resize(size_t(length));
    return value;
}

} // namespace

std::string FileOrigin::markedURL(std::string_view url)
{
    const auto parts = parseURL(url);
    if (!parts)
        return {};
    std::string host = parts->host;
    // An IPv6 host needs brackets to keep its colons apart from the port's: ::1 with port 8080
    // becomes [::1]:8080.
    if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    std::string out = parts->scheme + "://" + host;
    if (parts->port >= 0)
        out += ":" + std::to_string(parts->port);
    out += parts->path;
    // An overlong URL is dropped whole, since a truncated one would name another place.
    return out.size() <= kMaxMarkedURL ? out : std::string();
}

bool FileOrigin::mark(const std::string& path, std::string_view originURL, std::string_view referrerURL, Error* error)
{
    const std::string origin = markedURL(originURL);
    if (origin.empty()) {
        setError(error, Error::fromErrno(EINVAL, "not a URL to mark a file with"));
        return false;
    }
    // Flags of 0 create the attribute or replace an existing one.
    if (::setxattr(path.c_str(), kFileOriginURLAttribute, origin.data(), origin.size(), 0) != 0) {
        setError(error, Error::fromLastErrno("marking " + path));
        return false;
    }
    // An unusable referrer is no error, unlike an unusable origin.
    const std::string referrer = markedURL(referrerURL);
    // A mark from an earlier download of the same name must not linger.
    if (referrer.empty())
        ::removexattr(path.c_str(), kFileReferrerURLAttribute);
    else if (::setxattr(path.c_str(), kFileReferrerURLAttribute, referrer.data(), referrer.size(), 0) != 0) {
        setError(error, Error::fromLastErrno("marking " + path));
        return false;
    }
    return true;
}

std::optional<FileOriginMark> FileOrigin::read(const std::string& path)
{
    auto origin = readAttribute(path, kFileOriginURLAttribute);
    // Without an origin there is no mark, even if a referrer is present.
    if (!origin || origin->empty())
        return std::nullopt;
    FileOriginMark mark;
    mark.originURL = std::move(*origin);
    mark.referrerURL = readAttribute(path, kFileReferrerURLAttribute).value_or(std::string());
    return mark;
}

} // namespace ns
