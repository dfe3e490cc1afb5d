#pragma once
// ns::HTTPCookieStorage: the cookies of the process. The shared storage is
// the one web views use unless their configuration names another. Cookies
// are kept in the order they were first set; setting a cookie with the same
// name, domain and path replaces the older in place, and one that has
// already expired removes it. Main thread.

#include "ns/HTTPCookie.h"
#include "ns/Object.h"

#include <string>
#include <vector>

namespace ns {

class HTTPCookieStorage : public Object {
public:
    static HTTPCookieStorage& sharedHTTPCookieStorage();

    void setCookie(const HTTPCookie& cookie);
    void deleteCookie(const HTTPCookie& cookie);
    // Every unexpired cookie, in order.
    std::vector<HTTPCookie> cookies() const;
    // The unexpired cookies a request to url would carry, in order.
    std::vector<HTTPCookie> cookiesForURL(const std::string& url) const;
    void removeAllCookies();

private:
    std::vector<HTTPCookie> cookies_;
};

} // namespace ns
