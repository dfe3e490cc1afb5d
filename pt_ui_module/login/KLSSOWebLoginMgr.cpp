/*
 * Creates the web sign-in window on first use, passes open and close requests to it and drops it
 * on clean-up, so a later open builds a new one.
 */
#include "login/KLSSOWebLoginMgr.h"

#include "login/KLSSOWebLoginWindow.h"

KLSSOWebLoginMgr::~KLSSOWebLoginMgr()
{
    cleanUp();
}

void KLSSOWebLoginMgr::openSSOUrl(const std::string& url)
{
    if (!webLoginWindow_) {
        webLoginWindow_ = ns::make<KLSSOWebLoginWindow>();
        webLoginWindow_->init();
    }
    webLoginWindow_->openSSOUrl(url);
}

void KLSSOWebLoginMgr::closeWebWindow()
{
    if (webLoginWindow_)
        webLoginWindow_->closeWebWindow();
}

void KLSSOWebLoginMgr::cleanUp()
{
    if (!webLoginWindow_)
        return;
    // The member is emptied first, so a call that re-enters during the tear-down finds no window
    // and returns.
    auto window = std::move(webLoginWindow_);
    window->cleanUp();
    window->close();
}
