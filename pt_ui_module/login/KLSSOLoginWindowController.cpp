/*
 * Runs one web sign-in attempt in an embedded web view and turns its end into a queued
 * notification. loadSSOAuthorizePageWithURLString clears resultPosted_, shows the window and
 * starts the load; the navigation callbacks then either let pages pass, hand an address to the
 * confirmation, or end the attempt through postResult. That sets resultPosted_, and later
 * callbacks report nothing until the next load. setExpectedState has to be called before the
 * redirect arrives, since an empty expected state matches no redirect. The web view and the
 * spinner take turns being visible, and the web view's hidden flag tells which one is.
 */
#include "login/KLSSOLoginWindowController.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXPTSinkEventHandler.h"
#include "login/KLLoginMgr.h"
#include "login/KLOpenPageConfirmation.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/ProgressIndicator.h"
#include "ns/Screen.h"
#include "ns/String.h"
#include "ns/URLRequest.h"
#include "wk/WebView.h"

namespace {

// Only a starting size: switchToWebKitUI gives the window the login window's frame when there is
// one.
const ns::Rect kDefaultFrame{0, 0, 400, 600};
constexpr char kNoCodeErrorKey[] = "Cannot get your favorite information, Please check your network connection.";

std::string ssoLoc(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// Null while the UI manager or its login manager does not exist, so callers test the result.
KLLoginMgr* ssoLoginMgr()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->loginMgr() : nullptr;
}

// The query of an address: after the first "?", before any "#".
std::string_view queryOf(std::string_view url)
{
    // The result is a view into the caller's string and is valid only as long as that string. For
    // "/p?a=1#x" the mark is at 2, the rest is "a=1#x", and cutting at the "#" leaves "a=1";
    // without a "#", find gives npos and substr keeps everything.
    const size_t mark = url.find('?');
    if (mark == std::string_view::npos)
        return {};
    std::string_view query = url.substr(mark + 1);
    return query.substr(0, query.find('#'));
}

} // namespace

KLSSOLoginWindowController::KLSSOLoginWindowController() = default;

KLSSOLoginWindowController::~KLSSOLoginWindowController()
{
    // The web view holds this object as its delegate, so the links are removed before it is closed
    // and no callback reaches a half-destroyed controller. This also covers a controller dropped
    // without cleanup.
    if (webView_) {
        webView_->setNavigationDelegate(nullptr);
        webView_->setUIDelegate(nullptr);
        webView_->close();
    }
    if (openConfirmation_)
        openConfirmation_->cleanUp();
}

// --- Window ----------------------------------------------------------------------------------

void KLSSOLoginWindowController::manualLoadWindow()
{
    auto window = ns::make<ns::Window>(kDefaultFrame, ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable |
                                                          ns::WindowStyleMask::Miniaturizable |
                                                          ns::WindowStyleMask::FullSizeContentView);
    window->setClassName(kWindowClassName);
    ns::View* content = window->contentView();
    webView_ = ns::make<wk::WebView>(content->bounds());
    webView_->setIdentifier("webView");
    webView_->setNavigationDelegate(this);
    webView_->setUIDelegate(this);
    content->addSubview(webView_);
    // Added after the web view, so the spinner lies above it in the content view.
    loadingAnimation_ = ns::make<ns::ProgressIndicator>(ns::Rect(0, 0, 32, 32));
    loadingAnimation_->setIdentifier("loadingAnimation");
    loadingAnimation_->setStyle(ns::ProgressIndicatorStyle::Spinning);
    loadingAnimation_->setIndeterminate(true);
    loadingAnimation_->setDisplayedWhenStopped(false);
    content->addSubview(loadingAnimation_);
    openConfirmation_ = ns::make<KLOpenPageConfirmation>();
    setWindow(window);
}

void KLSSOLoginWindowController::windowDidLoad()
{
    ns::Window* window = this->window();
    if (!window)
        return;
    window->setTitle(ssoLoc("Kelo Cloud Meetings"));
    // The level comes from the shared helper; without one the window keeps its default level.
    if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
        window->setLevel(util->getPopUpWindowLevel());
    // The controller keeps the window; closing it must not free it under us.
    window->setReleasedWhenClosed(false);
    if (auto screen = ns::Screen::mainScreen()) {
        const ns::Rect frame = screen->frame();
        window->setFrameOrigin(ns::Point((frame.size.width - window->frame().size.width) / 2,
                                         (frame.size.height - window->frame().size.height) / 2));
    }
    window->setOpaque(false);
    window->setBackgroundColor(ns::Color::white(1));
    window->setDelegate(this);
}

void KLSSOLoginWindowController::switchToWebKitUI()
{
    ns::Window* window = this->window();
    if (!window)
        return;
    KLLoginMgr* login = ssoLoginMgr();
    // Taking over the login window's frame makes this window appear in its place. Without a login
    // window the current frame stays.
    if (ns::Window* loginWindow = login ? login->window() : nullptr)
        window->setFrame(loginWindow->frame(), true);
    const ns::Rect content = window->contentView()->bounds();
    webView_->setHidden(false);
    webView_->setFrame(ns::Rect(0, 0, content.size.width, content.size.height));
    // The spinner is centred by hand on the window's frame size: for 400 by 600 and a spinner of
    // 32 by 32 the origin is (184, 284).
    const ns::Size frame = window->frame().size;
    const ns::Size indicator = loadingAnimation_->frame().size;
    loadingAnimation_->setFrameOrigin(
        ns::Point((frame.width - indicator.width) / 2, (frame.height - indicator.height) / 2));
}

void KLSSOLoginWindowController::startLoadingAnimation()
{
    if (!loadingAnimation_)
        return;
    // Hiding the web view also marks the load as running, because stopLoadingAnimation tests that
    // flag.
    webView_->setHidden(true);
    loadingAnimation_->setHidden(false);
    loadingAnimation_->startAnimation();
}

void KLSSOLoginWindowController::stopLoadingAnimation()
{
    // A visible web view means no animation is running, so the calls that follow each later page
    // load return here.
    if (!loadingAnimation_ || !webView_->isHidden())
        return;
    loadingAnimation_->setHidden(true);
    loadingAnimation_->stopAnimation();
    webView_->setHidden(false);
}

void KLSSOLoginWindowController::cleanup()
{
    // Closing can lead the owner to drop its last reference, so the object is kept alive until the
    // method returns.
    auto protect = ns::protect(this);
    if (loadingAnimation_)
        loadingAnimation_->stopAnimation();
    if (openConfirmation_)
        openConfirmation_->cleanUp();
    if (webView_) {
        // The delegates are removed before close, so stopping a load in progress cannot come back
        // as a failure and post a result for an abandoned attempt.
        webView_->setNavigationDelegate(nullptr);
        webView_->setUIDelegate(nullptr);
        webView_->close();
    }
    close();
}

bool KLSSOLoginWindowController::windowShouldClose(ns::Window*)
{
    // The stored login type is cleared before terminate, because nothing after that call can be
    // relied on to run.
    if (KLLoginMgr* login = ssoLoginMgr())
        login->clearLastPTLoignType();
    ns::Application::shared().terminate();
    return true;
}

// --- Loading ----------------------------------------------------------------------------------

std::string KLSSOLoginWindowController::makeSSODomain(const std::string& url)
{
    // An address of only spaces and tabs gives npos here and becomes an empty string, which avoids
    // calling substr with an invalid start.
    const size_t first = url.find_first_not_of(" \t");
    std::string domain = first == std::string::npos ? std::string()
                                                    : url.substr(first, url.find_last_not_of(" \t") - first + 1);
    // Every "http://", in any letter case.
    static constexpr std::string_view kPlain = "http://";
    // The whole string is scanned, so a match inside a parameter is changed as well. The bound at
    // + 7 <= size keeps each comparison within the text and also holds for strings shorter than 7.
    for (size_t at = 0; at + kPlain.size() <= domain.size();) {
        if (ns::str::hasPrefixCaseInsensitive(std::string_view(domain).substr(at, kPlain.size()), kPlain)) {
            domain.replace(at, kPlain.size(), "https://");
            // The replacement has 8 characters, one more than the text it replaced, so the scan
            // goes on right behind it: a match at 0 continues at 8.
            at += kPlain.size() + 1;
        } else {
            ++at;
        }
    }
    if (!ns::str::hasPrefixCaseInsensitive(domain, "https://"))
        domain = "https://" + domain;
    return domain;
}

bool KLSSOLoginWindowController::loadSSOAuthorizePageWithURLString(const std::string& url)
{
    // window() is asked here as well, so the web view and the spinner exist before the steps below
    // use them.
    if (url.empty() || !window())
        return false;
    // Cleared before the load starts; otherwise the result of an earlier load would silence this
    // one.
    resultPosted_ = false;
    // The frame is set before the window is shown, so it does not appear at its default place and
    // then jump.
    switchToWebKitUI();
    showWindow();
    const std::string address = makeSSODomain(url);
    initWebViewWithURL(address);
    // The helper gets the normalised address, the same one the web view loads, and its own
    // government-domain setting is passed back unchanged.
    if (KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        helper->setSSOURL(address, helper->isGovDomain());
    startLoadingAnimation();
    return true;
}

void KLSSOLoginWindowController::initWebViewWithURL(const std::string& url)
{
    // The local cache is bypassed, so an authorisation page stored by an earlier attempt is not
    // shown again.
    if (webView_)
        webView_->loadRequest(ns::URLRequest(url, ns::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, kLoadTimeout));
}

// --- Addresses --------------------------------------------------------------------------------

std::optional<std::string> KLSSOLoginWindowController::getValueByKey(const std::string& key, const std::string& url)
{
    if (key.empty())
        return std::nullopt;
    // The first matching parameter wins. Names are compared whole, so "code" does not match
    // "mycode".
    for (const std::string& pair : ns::str::split(queryOf(url), "&")) {
        // Only the first "=" separates name and value: "code=a=b" gives "a=b". A bare "code" has
        // no "=", so its whole text is the name and the value is empty, which differs from
        // nullopt.
        const size_t equals = pair.find('=');
        if (pair.substr(0, equals) == key)
            return equals == std::string::npos ? std::string() : pair.substr(equals + 1);
    }
    return std::nullopt;
}

bool KLSSOLoginWindowController::isRedirectAddress(const std::string& url)
{
    // An address that does not parse is no redirect. The "@" is searched for in the whole text, so
    // a raw one in the query rules the address out too, while the encoded "%40" does not.
    const std::optional<ns::URLParts> parts = ns::parseURL(url);
    // A port or a user name would make it another address.
    return parts && parts->scheme == kRedirectScheme && parts->host == kRedirectHost && parts->port < 0 &&
           parts->path == kRedirectPath && url.find('@') == std::string::npos;
}

std::optional<std::string> KLSSOLoginWindowController::openURLTarget(const std::string& url)
{
    // A missing action compares unequal too, so both cases return nullopt and the navigation goes
    // on. An empty string instead means the page asked for an opening but gave no usable address.
    if (getValueByKey("action", url) != std::optional<std::string>("openURL"))
        return std::nullopt;
    const std::optional<std::string> target = getValueByKey("url", url);
    if (!target)
        return std::string();
    // Decoding happens once, here, because getValueByKey returns the raw text: "a%2Fb" becomes
    // "a/b". A value that fails to decode becomes empty and is not opened.
    return ns::str::percentDecode(*target).value_or(std::string());
}

// --- Web view ----------------------------------------------------------------------------------

void KLSSOLoginWindowController::decidePolicyForNavigationAction(
    wk::WebView*, const wk::NavigationAction& action, std::function<void(wk::NavigationActionPolicy)> decisionHandler)
{
    // The handler is called exactly once on either path. For an opening request the answer comes
    // before the question to the user, so the navigation does not wait for the dialog; an empty
    // target is cancelled without asking.
    const std::optional<std::string> target = openURLTarget(action.request.url);
    if (!target) {
        decisionHandler(wk::NavigationActionPolicy::Allow);
        return;
    }
    // The page asks for the browser: the web view stays on its page.
    decisionHandler(wk::NavigationActionPolicy::Cancel);
    if (!target->empty() && openConfirmation_)
        openConfirmation_->ask(*target);
}

void KLSSOLoginWindowController::decidePolicyForNewWindowAction(
    wk::WebView*, const wk::NavigationAction& action, const std::string&,
    std::function<void(wk::NavigationActionPolicy)> decisionHandler)
{
    // New windows follow the shared rule in KLOpenPageConfirmation, not the action check used for
    // navigation within the page.
    KLOpenPageConfirmation::decideNewWindow(openConfirmation_.get(), action, decisionHandler);
}

ns::Ref<wk::WebView> KLSSOLoginWindowController::createWebView(wk::WebView*, const ns::Ref<wk::WebViewConfiguration>&,
                                                               const wk::NavigationAction&, const wk::WindowFeatures&)
{
    // The new page replaces the current one in this window.
    return webView_;
}

void KLSSOLoginWindowController::didFinishNavigation(wk::WebView*, const wk::FrameInfo& frame)
{
    auto protect = ns::protect(this);
    // Runs for every finished page, so the partner's own sign-in pages become visible too; only
    // the redirect address goes further.
    stopLoadingAnimation();
    const std::string& url = frame.request.url;
    if (resultPosted_ || !isRedirectAddress(url))
        return;
    // The code stays as it stands in the address: "ab%2B" is passed on as "ab%2B", so the receiver
    // must not expect decoded text.
    const std::optional<std::string> code = getValueByKey("code", url);
    // The state is compared raw as well, so the expected state has to match it in its encoded
    // form. The helper's check comes last in the condition and is reached only when the state
    // equals this attempt's own.
    const std::optional<std::string> state = getValueByKey("state", url);
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    // The redirect must answer this attempt's own request, once.
    const bool ours = state && !expectedState_.empty() && *state == expectedState_ && util &&
                      util->checkPartnerSignInState(*state);
    // An empty code counts as none. A redirect with a wrong state or without a code ends the
    // attempt as a failure; the window does not wait for another redirect.
    if (ours && code && !code->empty()) {
        postResult({{kAuthLoggedKey, true}, {kAuthTypeKey, "brontel"}, {kAuthSSOTokenKey, *code}});
        return;
    }
    postResult({{kAuthLoggedKey, false}, {kAuthTypeKey, "brontel"}, {kAuthErrorKey, ssoLoc(kNoCodeErrorKey)}});
}

// Covers failures before any content arrived, such as an unreachable host; didFailNavigation
// covers those after the page began to load. Both end the attempt in the same way.
void KLSSOLoginWindowController::didFailProvisionalNavigation(wk::WebView*, const wk::FrameInfo&,
                                                              const ns::Error& error)
{
    loadFailed(error);
}

void KLSSOLoginWindowController::didFailNavigation(wk::WebView*, const wk::FrameInfo&, const ns::Error& error)
{
    loadFailed(error);
}

void KLSSOLoginWindowController::loadFailed(const ns::Error& error)
{
    // A newer navigation replaced the load: nothing failed.
    if (error.code == ns::kURLErrorCancelled || resultPosted_)
        return;
    // Load failures carry the type "sso" and the error's own message, whereas a bad redirect
    // carries "brontel" and a localised text. A receiver that looks at the type has to handle
    // both.
    postResult({{kAuthLoggedKey, false}, {kAuthTypeKey, "sso"}, {kAuthErrorKey, error.message}});
}

void KLSSOLoginWindowController::postResult(const ns::Dict& info)
{
    // Set before the notification is queued, so a navigation that finishes or fails before the
    // receiver acts cannot post a second result.
    resultPosted_ = true;
    KXPTSinkEventHandler::asynNotifyDict(kNoti_AuthSuccessful, info);
}
