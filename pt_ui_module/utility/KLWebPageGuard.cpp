/*
 * Decides which web addresses may be opened in the browser, and opens those that pass. The page
 * checks get their host from the core's domain, the product domain or the caller, and meet in
 * webGuardIsPageOfHost, which leaves the comparison to KLGuardedOpener. The two open functions
 * repeat their own check first, so callers need not ask beforehand, and answer false when it
 * fails.
 */
#include "utility/KLWebPageGuard.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLGuardedOpener.h"
#include "ns/URLRequest.h"
#include "ns/Workspace.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace kl_web_page_guard {

namespace {

std::string lowerHost(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool isPlainHost(const std::string& host)
{
    return KLGuardedOpener::isPlainHost(host);
}

std::string authorityOf(const std::string& url)
{
    return KLGuardedOpener::authorityOf(url);
}

} // namespace

std::string serviceHost()
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    std::string domain = app ? app->getKeloDomain() : std::string();
    if (domain.find("://") != std::string::npos) {
        const std::optional<ns::URLParts> parts = ns::parseURL(domain);
        if (!parts || parts->scheme != "https" || authorityOf(domain).find('@') != std::string::npos)
            return {};
        domain = parts->host;
    }
    domain = lowerHost(domain);
    return isPlainHost(domain) ? domain : std::string();
}

namespace {

bool webGuardIsPageOfHost(const std::string& url, const std::string& host, bool httpAllowed)
{
    return KLGuardedOpener::isPageOfHost(url, host, httpAllowed);
}

} // namespace

bool isHttpsPageOfHost(const std::string& url, const std::string& host)
{
    return webGuardIsPageOfHost(url, host, false);
}

bool isServicePage(const std::string& url)
{
    return isHttpsPageOfHost(url, serviceHost());
}

bool isProductDomainPage(const std::string& url)
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    const std::optional<std::string> domain = util ? util->getProductDomain() : std::nullopt;
    if (!domain || authorityOf(*domain).find('@') != std::string::npos)
        return false;
    const std::optional<ns::URLParts> parts = ns::parseURL(*domain);
    if (!parts || (parts->scheme != "https" && parts->scheme != "http"))
        return false;
    // The scheme of the product domain sets the rule for url: with an https domain an http page is
    // refused, even on the same host.
    return webGuardIsPageOfHost(url, parts->host, parts->scheme == "http");
}

bool isPlainHttpsAddress(const std::string& url)
{
    const std::optional<ns::URLParts> parts = ns::parseURL(url);
    // The host is tested for its form only and compared with no list, so this check says nothing
    // about whose site it is.
    return parts && parts->scheme == "https" && isPlainHost(parts->host) &&
           authorityOf(url).find('@') == std::string::npos;
}

bool openPlainHttpsAddress(const std::string& url)
{
    if (!isPlainHttpsAddress(url))
        return false;
    return ns::Workspace::shared().openURL(url);
}

bool openServicePage(const std::string& url)
{
    if (!isServicePage(url))
        return false;
    return ns::Workspace::shared().openURL(url);
}

} // namespace kl_web_page_guard
