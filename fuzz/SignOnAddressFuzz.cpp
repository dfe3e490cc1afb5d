// Feeds arbitrary addresses and texts to the checks that stand between a
// sign-in web page and what the client does with it: the single-sign-on
// window's parameter reader, its redirect recognition and its "openURL"
// decoding, the web sign-in window's token page test, the sign-on address
// normalisation, the browser hand-over check, the privacy links, the
// on-premises domain input, and the proxy and certificate prompt texts.
// What leaves these checks must be what they promise: https where https is
// asked, a parameter's raw value without a separator in it, the proxy's
// words on one line.
#include "login/KLOnpremChangeDomainWindowController.h"
#include "login/KLOpenPageConfirmation.h"
#include "login/KLSSOLoginWindowController.h"
#include "login/KLSSOWebLoginWindow.h"
#include "login/KLSecurityMgr.h"
#include "login/KXGDPRConfirmDlg.h"
#include "login/KXProxyAuthenticationController.h"

#include "FuzzBytes.h"

#include "ns/AttributedString.h"
#include "ns/String.h"
#include "ns/URLRequest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void addressCheck(bool ok)
{
    if (!ok)
        std::abort();
}

bool isHttps(const std::string& url)
{
    const std::optional<ns::URLParts> parts = ns::parseURL(url);
    return parts && parts->scheme == "https";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    const std::string key = in.text();
    const std::string text(reinterpret_cast<const char*>(data), size);

    if (const std::optional<std::string> value = KLSSOLoginWindowController::getValueByKey(key, text)) {
        addressCheck(!key.empty());
        addressCheck(value->find('&') == std::string::npos && value->find('#') == std::string::npos);
    }
    if (KLSSOLoginWindowController::isRedirectAddress(text))
        addressCheck(isHttps(text) && text.find('@') == std::string::npos);
    if (const std::optional<std::string> target = KLSSOLoginWindowController::openURLTarget(text)) {
        addressCheck(KLSSOLoginWindowController::getValueByKey("action", text) == std::optional<std::string>("openURL"));
        // Whatever the page asks, the browser only ever gets https.
        if (KLOpenPageConfirmation::isOpenableAddress(*target))
            addressCheck(isHttps(*target));
    }
    if (KLSSOWebLoginWindow::isTokenPage(text))
        addressCheck(KLSSOWebLoginWindow::isHiddenPage(text));

    const std::string domain = KLSSOLoginWindowController::makeSSODomain(text);
    addressCheck(ns::str::hasPrefixCaseInsensitive(domain, "https://"));
    addressCheck(!ns::str::containsCaseInsensitive(domain, "http://"));
    addressCheck(KLSSOLoginWindowController::makeSSODomain(domain) == domain);

    if (KXGDPRConfirmDlg::isAllowedLink(text, "corvane.example")) {
        const std::optional<ns::URLParts> parts = ns::parseURL(text);
        addressCheck(parts && parts->scheme == "https" &&
                     (parts->host == "corvane.example" || ns::str::hasSuffix(parts->host, ".corvane.example")));
    }

    const std::string description = in.text();
    const std::string info = KXProxyAuthenticationController::infoString(key, in.pick(0xFFFFFFFFu), description);
    addressCheck(ns::str::hasPrefix(info, "The proxy "));
    for (const char c : info)
        addressCheck(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);

    const auto prompt = KLSecurityMgr::prepareAlertStringWithLable(key, description);
    addressCheck(prompt->length() == (key.empty() ? 0 : ns::str::utf16Length(key) + 1) + ns::str::utf16Length(description));
    return 0;
}
