/*
 * Puts a question between a clicked link and the default browser. decideNewWindow cancels the web
 * view's own handling of a click and passes the address to ask, which refuses unsuitable addresses
 * and otherwise shows an alert. pendingURL_ and alert_ are set together and cleared together by an
 * answer, a cancel or cleanUp.
 */
#include "login/KLOpenPageConfirmation.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/URLRequest.h"
#include "ns/Workspace.h"

namespace {

constexpr int kOpenPageAlertType = 20;

} // namespace

KLOpenPageConfirmation::~KLOpenPageConfirmation()
{
    cleanUp();
}

bool KLOpenPageConfirmation::isOpenableAddress(const std::string& url)
{
    const std::optional<ns::URLParts> parts = ns::parseURL(url);
    if (!parts || parts->scheme != "https" || parts->host.empty())
        return false;
    // A user name before the host disguises where the address leads.
    const size_t authority = url.find("://") + 3;
    const size_t end = url.find_first_of("/?#", authority);
    return url.substr(authority, end == std::string::npos ? std::string::npos : end - authority).find('@') ==
           std::string::npos;
}

void KLOpenPageConfirmation::decideNewWindow(KLOpenPageConfirmation* confirmation, const wk::NavigationAction& action,
                                             const std::function<void(wk::NavigationActionPolicy)>& decisionHandler)
{
    if (!action.fromClickedElement()) {
        decisionHandler(wk::NavigationActionPolicy::Allow);
        return;
    }
    // The handler is called once on either path. Here the answer is given at once, without waiting
    // for the user.
    decisionHandler(wk::NavigationActionPolicy::Cancel);
    if (confirmation && !action.request.url.empty())
        confirmation->ask(action.request.url);
}

bool KLOpenPageConfirmation::ask(const std::string& url)
{
    if (!isOpenableAddress(url))
        return false;
    // Must come before the address is stored, because cleanUp empties pendingURL_.
    cleanUp();
    pendingURL_ = url;
    alert_ = ns::make<KXAlert>();
    alert_->setDelegate(this);
    alert_->setType(kOpenPageAlertType);
    alert_->setTitle(KXBundleHelper::localizedString("LN_Open_Page_In_Browser_Title"));
    alert_->setAlertContent(url);
    alert_->addButton(KXBundleHelper::localizedString("Cancel"), KXAlert::kFirstButtonTag, true);
    alert_->addButton(KXBundleHelper::localizedString("LN_Open_Page_In_Browser_Open"), KXAlert::kSecondButtonTag,
                      false);
    // Holds the alert through showAlert, since an answer given meanwhile resets alert_.
    ns::Ref<KXAlert> shown = alert_;
    shown->showAlert();
    return true;
}

void KLOpenPageConfirmation::buttonDidClickedWithAlertType(int, int tag)
{
    auto protect = ns::protect(this);
    // The address is taken out first, so the same question cannot open it twice.
    const std::string url = std::move(pendingURL_);
    pendingURL_.clear();
    alert_.reset();
    if (tag == KXAlert::kSecondButtonTag && !url.empty())
        ns::Workspace::shared().openURL(url);
}

void KLOpenPageConfirmation::alertCancelWithAlertType(int)
{
    pendingURL_.clear();
    alert_.reset();
}

void KLOpenPageConfirmation::cleanUp()
{
    pendingURL_.clear();
    if (!alert_)
        return;
    alert_->setDelegate(nullptr);
    alert_->cleanUp();
    alert_.reset();
}
