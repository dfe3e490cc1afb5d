#include "wk/WebViewConfiguration.h"

#include "ns/HTTPCookieStorage.h"

namespace wk {

WebViewConfiguration::WebViewConfiguration() = default;

ns::HTTPCookieStorage& WebViewConfiguration::cookieStorage() const
{
    return storage_ ? *storage_ : ns::HTTPCookieStorage::sharedHTTPCookieStorage();
}

} // namespace wk
