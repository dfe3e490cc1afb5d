#pragma once
// ns::HTTPCookie: one cookie, as a server sets it and a store keeps it.
//
// fromSetCookieHeader parses a Set-Cookie header defensively: a header that
// does not start with name=value, or whose Domain attribute the setting
// URL's host does not belong to (a site may not set cookies for another) or
// that is a single top-level label, gives no cookie. Expires is not read: a
// cookie without Max-Age lasts the session.

#include <optional>
#include <string>

namespace ns {

struct HTTPCookie {
    std::string name;
    std::string value;
    // The host the cookie belongs to. A leading '.' makes it a domain
    // cookie, sent to the host and every host under it; without one it is
    // sent to exactly this host.
    std::string domain;
    std::string path = "/";
    bool secure = false;
    bool httpOnly = false;
    // Seconds since the epoch on the process clock; nullopt for a cookie
    // that lasts the session.
    std::optional<double> expiresDate;

    bool operator==(const HTTPCookie&) const = default;

    // Whether a request to url would carry the cookie at time `now`.
    bool matches(const std::string& url, double now) const;
    // The same name, domain and path: a newer one replaces the older.
    bool sameIdentity(const HTTPCookie& other) const;

    // A cookie from a Set-Cookie header received from url at time `now`.
    static std::optional<HTTPCookie> fromSetCookieHeader(const std::string& header, const std::string& url, double now);
};

} // namespace ns
