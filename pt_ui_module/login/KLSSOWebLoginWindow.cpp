/*
 * Loads a sign-on address in an embedded web view behind a spinner and decides, at each finished
 * navigation, whether to reveal the page. A hidden page leaves the spinner turning, and a token
 * page also starts a timed perform that ends in fail(); a new open or a close cancels it. Load
 * errors and that timeout meet in fail(), which closes the window, brings the login window back
 * and then posts the failed result. init() has to run first, since openSSOUrl() returns at once
 * without a web view.
 */
#include "login/KLSSOWebLoginWindow.h"

#include "frame/KLPTUIMgr.h"
#include "frame/KXPTSinkEventHandler.h"
#include "login/KLLoginMgr.h"
#include "login/KLOpenPageConfirmation.h"
#include "login/KLSSOLoginWindowController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Perform.h"
#include "ns/ProgressIndicator.h"
#include "ns/Screen.h"
#include "ns/URLRequest.h"
#include "wk/WebView.h"

#include <algorithm>

namespace {

constexpr char kTokenWaitPerform[] = "tokenWait";

// Null while there is no UI manager, so callers test the result before using it.
KLLoginMgr* webLoginMgr()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->loginMgr() : nullptr;
}

// An address that does not parse gives an empty path, which cannot match the start page's path.
std::string pathOf(const std::string& url)
{
    const std::optional<ns::URLParts> parts = ns::parseURL(url);
    return parts ? parts->path : std::string();
}

} // namespace

KLSSOWebLoginWindow::KLSSOWebLoginWindow()
    : ns::Window(ns::Rect(0, 0, 500, 400), ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable |
                                                ns::WindowStyleMask::Miniaturizable | ns::WindowStyleMask::Resizable)
{
}

KLSSOWebLoginWindow::~KLSSOWebLoginWindow()
{
    cleanUp();
}

void KLSSOWebLoginWindow::init()
{
    // The owner keeps its reference after a close and opens the same window again, so closing must
    // not release it.
    setReleasedWhenClosed(false);
    setMinSize(ns::Size(100, 100));
    setDelegate(this);
    ns::View* content = contentView();
    const ns::Rect bounds = content->bounds();
    // A content height of 400 gives a web view 355 high; the lower bound of 0 stops a content view
    // shorter than 45 from giving a negative height.
    webView_ = ns::make<wk::WebView>(
        ns::Rect(0, 0, bounds.size.width, std::max(0.0, bounds.size.height - kTitleBarSpace)));
    webView_->setIdentifier("webView");
    webView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    webView_->setNavigationDelegate(this);
    webView_->setUIDelegate(this);
    content->addSubview(webView_);
    indicator_ = ns::make<ns::ProgressIndicator>(ns::Rect(0, 0, 32, 32));
    indicator_->setIdentifier("indicator");
    indicator_->setStyle(ns::ProgressIndicatorStyle::Spinning);
    indicator_->setIndeterminate(true);
    // Stopping the animation is thus enough to make the spinner disappear, which closeWebWindow()
    // and cleanUp() rely on.
    indicator_->setDisplayedWhenStopped(false);
    indicator_->sizeToFit();
    // Read after sizeToFit(), which may change the 32 by 32 frame; centring on the earlier size
    // could place the spinner off the middle.
    const ns::Size size = indicator_->frame().size;
    indicator_->setFrameOrigin(
        ns::Point((bounds.size.width - size.width) / 2, (bounds.size.height - size.height) / 2));
    indicator_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin |
                                    ns::AutoresizingMask::MinYMargin | ns::AutoresizingMask::MaxYMargin);
    content->addSubview(indicator_);
    openConfirmation_ = ns::make<KLOpenPageConfirmation>();
}

void KLSSOWebLoginWindow::openSSOUrl(const std::string& url)
{
    if (!webView_)
        return;
    // A token wait left over from an earlier attempt would otherwise run out during this one and
    // close the window on the user.
    ns::cancelPerforms(this, kTokenWaitPerform);
    if (auto screen = ns::Screen::mainScreen()) {
        const ns::Rect s = screen->frame();
        const ns::Size size = frame().size;
        // The screen's origin is added because it need not be 0: on a screen 1440 wide starting at
        // 0, a window 500 wide gets x = 470.
        setFrameOrigin(ns::Point(s.origin.x + (s.size.width - size.width) / 2,
                                 s.origin.y + (s.size.height - size.height) / 2));
    }
    makeKeyAndOrderFront();
    indicator_->setHidden(false);
    indicator_->startAnimation();
    // A reused window may still hold the last attempt's page; it stays out of sight until
    // didFinishNavigation() reveals the new one.
    webView_->setHidden(true);
    webView_->loadRequest(ns::URLRequest(url, ns::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, kLoadTimeout));
}

void KLSSOWebLoginWindow::closeWebWindow()
{
    // Holds a reference for the whole call, in case closing or showing the login window lets go of
    // the last one.
    auto protect = ns::protect(this);
    ns::cancelPerforms(this, kTokenWaitPerform);
    if (webView_)
        webView_->stopLoading();
    if (indicator_)
        indicator_->stopAnimation();
    if (openConfirmation_)
        openConfirmation_->cleanUp();
    close();
    if (KLLoginMgr* login = webLoginMgr())
        login->showWindow();
}

// The user's own close request takes the usual closing path and then also selects the SSO tab,
// which a close through fail() does not do.
bool KLSSOWebLoginWindow::windowShouldClose(ns::Window*)
{
    auto protect = ns::protect(this);
    closeWebWindow();
    if (KLLoginMgr* login = webLoginMgr())
        login->switchToLoginSSOTab();
    return true;
}

// Runs from the owner's clean-up and again from the destructor, so each step has to stand being
// repeated and has to cope with members that init() never filled.
void KLSSOWebLoginWindow::cleanUp()
{
    // Given no key, this cancels every perform of the window and not just the token wait.
    ns::cancelPerforms(this);
    if (openConfirmation_)
        openConfirmation_->cleanUp();
    if (webView_) {
        // The delegates are detached before the web view closes, so that closing it cannot call
        // back into a window being torn down.
        webView_->setNavigationDelegate(nullptr);
        webView_->setUIDelegate(nullptr);
        webView_->close();
    }
    if (indicator_)
        indicator_->stopAnimation();
}

bool KLSSOWebLoginWindow::isTokenPage(const std::string& url)
{
    return KLSSOLoginWindowController::getValueByKey("token", url).has_value();
}

bool KLSSOWebLoginWindow::isHiddenPage(const std::string& url)
{
    if (isTokenPage(url))
        return true;
    // "/saml/login?from=desktop" is hidden, while "/saml/login?from=web" is shown. Comparing
    // optionals makes a missing "from" simply unequal, with no separate test.
    return pathOf(url) == "/saml/login" &&
           KLSSOLoginWindowController::getValueByKey("from", url) == std::optional<std::string>("desktop");
}

void KLSSOWebLoginWindow::resetWindowSize()
{
    const ns::Size document = webView_ ? webView_->documentSize() : ns::Size();
    // A page without a measurable size leaves the window's frame as it was.
    if (document.width <= 0 || document.height <= 0)
        return;
    ns::Ref<ns::Screen> screen = ns::Screen::mainScreen();
    if (!screen)
        return;
    const ns::Rect visible = screen->visibleFrame();
    const ns::Rect whole = screen->frame();
    // With a visible area of 1440 by 800, a 600 by 500 page gives a window of 600 by 545, and a
    // page 900 high is cut from 945 to 800.
    const double width = std::min(document.width, visible.size.width);
    const double height = std::min(document.height + kTitleBarSpace, visible.size.height);
    // Placed on its own screen, wherever that screen lies.
    setFrame(ns::Rect(whole.origin.x + (whole.size.width - width) / 2, whole.origin.y + (whole.size.height - height) / 2,
                      width, height),
             true);
}

void KLSSOWebLoginWindow::didFinishNavigation(wk::WebView*, const wk::FrameInfo& frame)
{
    const std::string& url = frame.request.url;
    if (url.empty())
        return;
    if (isHiddenPage(url)) {
        // The core brings the token; a page that waits longer than that
        // would leave the user in front of a spinner for good.
        if (isTokenPage(url)) {
            // The queued closure holds only a weak reference, so a pending wait does not keep a
            // released window alive; the cast restores the type that fail() needs.
            ns::Weak<ns::Object> weak = weakSelf();
            ns::perform(this, kTokenWaitPerform, kTokenWait, [weak] {
                if (auto self = std::dynamic_pointer_cast<KLSSOWebLoginWindow>(weak.lock()))
                    self->fail(KXBundleHelper::localizedString("LN_Login_UnableConnect_NewIM"));
            });
        }
        return;
    }
    resetWindowSize();
    indicator_->stopAnimation();
    indicator_->setHidden(true);
    webView_->setHidden(false);
}

void KLSSOWebLoginWindow::didFailProvisionalNavigation(wk::WebView*, const wk::FrameInfo&, const ns::Error& error)
{
    loadFailed(error);
}

void KLSSOWebLoginWindow::didFailNavigation(wk::WebView*, const wk::FrameInfo&, const ns::Error& error)
{
    loadFailed(error);
}

// A cancelled load is no failure: stopLoading() in closeWebWindow() or a newer request can cause
// one, and reporting it would turn an ordinary close into a sign-in error. Other errors show their
// own message, or the general connection text when that is empty.
void KLSSOWebLoginWindow::loadFailed(const ns::Error& error)
{
    if (error.code == ns::kURLErrorCancelled)
        return;
    fail(error.message.empty() ? KXBundleHelper::localizedString("LN_Login_UnableConnect_NewIM") : error.message);
}

void KLSSOWebLoginWindow::fail(const std::string& message)
{
    // Observers are told after the window has closed, so the reference has to last beyond
    // closeWebWindow() to the end of the notification.
    auto protect = ns::protect(this);
    closeWebWindow();
    KXPTSinkEventHandler::notifyInfo(kNoti_AuthSuccessful,
                                     {{kAuthLoggedKey, false}, {kAuthTypeKey, "sso"}, {kAuthErrorKey, message}});
}

void KLSSOWebLoginWindow::decidePolicyForNewWindowAction(
    wk::WebView*, const wk::NavigationAction& action, const std::string&,
    std::function<void(wk::NavigationActionPolicy)> decisionHandler)
{
    KLOpenPageConfirmation::decideNewWindow(openConfirmation_.get(), action, decisionHandler);
}
