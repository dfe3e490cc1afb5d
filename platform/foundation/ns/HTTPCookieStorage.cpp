/*
 * Keeps cookies in one vector, with at most one entry per identity, and filters by the current
 * time on reading. Reads skip expired entries but do not remove them; those stay until a set, a
 * delete or a clear reaches them.
 */
#include "ns/HTTPCookieStorage.h"

#include "ns/RunLoop.h"

#include <algorithm>

namespace ns {

HTTPCookieStorage& HTTPCookieStorage::sharedHTTPCookieStorage()
{
    // Never destroyed: web views may read it while the process exits.
    static auto* storage = new Ref<HTTPCookieStorage>(make<HTTPCookieStorage>());
    return **storage;
}

void HTTPCookieStorage::setCookie(const HTTPCookie& cookie)
{
    auto it = std::find_if(cookies_.begin(), cookies_.end(), [&](const HTTPCookie& c) { return c.sameIdentity(cookie); });
    // This is how a server deletes a cookie: Max-Age=0 yields an expiry no later than now, so the
    // stored entry is erased below.
    const bool expired = cookie.expiresDate && *cookie.expiresDate <= RunLoop::now();
    if (it == cookies_.end()) {
        if (!expired)
            cookies_.push_back(cookie);
        return;
    }
    if (expired)
        cookies_.erase(it);
    else
        *it = cookie;
}

void HTTPCookieStorage::deleteCookie(const HTTPCookie& cookie)
{
    // The value and the flags are ignored; only the identity has to agree.
    std::erase_if(cookies_, [&](const HTTPCookie& c) { return c.sameIdentity(cookie); });
}

std::vector<HTTPCookie> HTTPCookieStorage::cookies() const
{
    const double now = RunLoop::now();
    std::vector<HTTPCookie> live;
    for (const auto& cookie : cookies_) {
        if (!cookie.expiresDate || *cookie.expiresDate > now)
            live.push_back(cookie);
    }
    return live;
}

std::vector<HTTPCookie> HTTPCookieStorage::cookiesForURL(const std::string& url) const
{
    // One clock reading serves the whole pass, so all cookies are judged at the same instant.
    const double now = RunLoop::now();
    std::vector<HTTPCookie> matching;
    for (const auto& cookie : cookies_) {
        if (cookie.matches(url, now))
            matching.push_back(cookie);
    }
    return matching;
}

void HTTPCookieStorage::removeAllCookies()
{
    cookies_.clear();
}

} // namespace ns
