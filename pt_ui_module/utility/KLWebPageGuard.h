#pragma once
// KLWebPageGuard: decides whether an address that came from the core or
// the web service may be opened in the user's browser. Only https pages
// of the service's own web domain (or a host below it), with no user name
// or password in the address, pass: an address the server or the core got
// wrong, or one an attacker slipped in, opens nothing.

#include <string>

namespace kl_web_page_guard {

// The service's web domain as a bare host name, lower case; empty when the
// core gives none or it is not a host.
std::string serviceHost();
// Whether url is an https page of host or of a host below it.
bool isHttpsPageOfHost(const std::string& url, const std::string& host);
// isHttpsPageOfHost with the service's host.
bool isServicePage(const std::string& url);
// Opens url in the default browser when it is a service page; false (and
// nothing opened) otherwise.
bool openServicePage(const std::string& url);
// Whether url is a page of the product's web domain (KXPTUtilHelper's
// getProductDomain) or of a host below it: https, or http only when the
// domain itself is served over http; never with a user part.
bool isProductDomainPage(const std::string& url);
// Whether url is an https address with a host and no user name or
// password, of any host (addresses the core hands over for other sites).
bool isPlainHttpsAddress(const std::string& url);
// Opens url in the default browser when it is such an address; false (and
// nothing opened) otherwise.
bool openPlainHttpsAddress(const std::string& url);

} // namespace kl_web_page_guard
