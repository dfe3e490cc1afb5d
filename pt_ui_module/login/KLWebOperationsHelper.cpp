/*
 * Runs a web view in a window built in code, which init() orders out, and hands requests for new
 * windows to the confirmation helper. manualLoadWindow() has to come before the first address,
 * since initWebViewWithURL() does nothing without a web view.
 */
#include "login/KLWebOperationsHelper.h"

#include "login/KLOpenPageConfirmation.h"

#include "ns/URLRequest.h"
#include "ns/Window.h"
#include "wk/WebView.h"

KLWebOperationsHelper::~KLWebOperationsHelper()
{
    // Another holder may keep the web view alive longer than this object, so it must not be left
    // with delegates that point here.
    if (webView_) {
        webView_->setNavigationDelegate(nullptr);
        webView_->setUIDelegate(nullptr);
    }
}

void KLWebOperationsHelper::init()
{
    if (ns::Window* window = this->window())
        window->orderOut();
}

void KLWebOperationsHelper::manualLoadWindow()
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 480, 360), ns::WindowStyleMask::Titled);
    window->setClassName(kWindowClassName);
    // The controller still refers to the window after a close, so closing must not release it.
    window->setReleasedWhenClosed(false);
    webView_ = ns::make<wk::WebView>(window->contentView()->bounds());
    webView_->setNavigationDelegate(this);
    webView_->setUIDelegate(this);
    window->contentView()->addSubview(webView_);
    openConfirmation_ = ns::make<KLOpenPageConfirmation>();
    setWindow(window);
}

void KLWebOperationsHelper::initWebViewWithURL(const std::string& url)
{
    if (webView_)
        webView_->loadRequest(ns::URLRequest(url, ns::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, kLoadTimeout));
}

void KLWebOperationsHelper::decidePolicyForNewWindowAction(
    wk::WebView*, const wk::NavigationAction& action, const std::string&,
    std::function<void(wk::NavigationActionPolicy)> decisionHandler)
{
    KLOpenPageConfirmation::decideNewWindow(openConfirmation_.get(), action, decisionHandler);
}

void KLWebOperationsHelper::cleanup()
{
    if (openConfirmation_)
        openConfirmation_->cleanUp();
    if (webView_) {
        // Detached before the close, so that closing the web view cannot call back into this
        // object.
        webView_->setNavigationDelegate(nullptr);
        webView_->setUIDelegate(nullptr);
        webView_->close();
    }
    close();
}
