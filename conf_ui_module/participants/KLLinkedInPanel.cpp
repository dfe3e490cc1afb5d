/*
 * Hosts a web view limited to LinkedIn pages, a cover over it while a page loads, and a second
 * window for pages that ask for their own. isLinkedInAddress is the test shared by loadURL, both
 * policy callbacks and createWebView. loadURL puts the cover up and didFinishNavigation takes it
 * off. init has to run before loadURL, which answers false without a web view. cleanUp is final:
 * it works once, cuts the delegates and drops the refusal handler.
 */
#include "participants/KLLinkedInPanel.h"

#include "KCommonUI/KLBackgroundView.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Font.h"
#include "ns/HTTPCookieStorage.h"
#include "ns/ImageView.h"
#include "ns/LayoutConstraint.h"
#include "ns/TextField.h"
#include "ns/URLRequest.h"
#include "wk/WebView.h"
#include "wk/WebViewConfiguration.h"

#include <algorithm>

namespace {

// The window comes to the space the user is in instead of switching back to its old one, and may
// appear alongside a full-screen window.
constexpr uint64_t kCollection =
    ns::WindowCollectionBehavior::MoveToActiveSpace | ns::WindowCollectionBehavior::FullScreenAuxiliary;
constexpr const char* kLinkedInDomain = "linkedin.com";

void setUpWindow(ns::Window& window)
{
    // The windows are held by references and shown again after closing, so closing must not
    // release them.
    window.setReleasedWhenClosed(false);
    window.setLevel(KLUtil::getFloatingWindowLevel());
    window.setCollectionBehavior(kCollection);
}

bool endsWith(std::string_view text, std::string_view tail)
{
    // The size is compared first because the unsigned subtraction would wrap for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

} // namespace

KLLinkedInPanel::KLLinkedInPanel() : KLInvisibleWindow(ns::Rect(0, 0, kWidth, kHeight), kStyle)
{
    setUpWindow(*this);
}

KLLinkedInPanel::~KLLinkedInPanel()
{
    cleanUp();
}

bool KLLinkedInPanel::isLinkedInAddress(std::string_view url)
{
    // Nothing a browser might read differently from the parser: no
    // backslashes, and the host part plain (no user name, no escapes).
    if (url.find('\\') != std::string_view::npos)
        return false;
    const auto parts = ns::parseURL(url);
    if (!parts || parts->scheme != "https")
        return false;
    const size_t start = url.find("://");
    if (start == std::string_view::npos)
        return false;
    // The host part is cut from the raw text at the first slash, question mark or hash. An @ or %
    // later in the path is therefore allowed, while one before the host's end refuses the address.
    const std::string_view rest = url.substr(start + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find_first_of("@%") != std::string_view::npos)
        return false;
    // Besides the https port, -1 passes, the value for an address that names no port.
    if (parts->port != -1 && parts->port != 443)
        return false;
    const std::string& host = parts->host;
    // Only lower-case ASCII letters, digits, dots and hyphens pass, which keeps out look-alike
    // letters from other alphabets. An empty host passes this step but fails the comparison below.
    if (!std::all_of(host.begin(), host.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-'; }))
        return false;
    // The tail includes the dot, so a subdomain passes but a name with other letters directly
    // before the domain does not.
    return host == kLinkedInDomain || endsWith(host, std::string(".") + kLinkedInDomain);
}

void KLLinkedInPanel::init()
{
    // A second call finds the web view already made and changes nothing.
    ns::View* content = contentView();
    if (!content || linkedInWebView_)
        return;
    using namespace ns::AutoresizingMask;
    auto configuration = ns::make<wk::WebViewConfiguration>();
    // The profile's cookies stay with the panel, in memory only.
    configuration->setCookieStorage(ns::make<ns::HTTPCookieStorage>());
    linkedInWebView_ = ns::make<wk::WebView>(content->bounds(), configuration);
    linkedInWebView_->setAutoresizingMask(WidthSizable | HeightSizable);
    linkedInWebView_->setNavigationDelegate(this);
    linkedInWebView_->setUIDelegate(this);
    content->addSubview(linkedInWebView_);

    loadingView_ = ns::make<KLBackgroundView>(content->bounds());
    loadingView_->setAutoresizingMask(WidthSizable | HeightSizable);
    loadingView_->setCornerType(0);
    loadingView_->setBackgroundColor(klBackgroundColor());
    loadingView_->setWantsLayer(true);
    // Added after the web view, the cover lies above it and hides the page until it is hidden
    // itself.
    content->addSubview(loadingView_);

    auto imageView = ns::ImageView::imageViewWithImage(KXBundleHelper::getImageByName("linkedin_logo"));
    // Without this the view's frame would be turned into constraints that conflict with the ones
    // added below.
    imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto loadingField = ns::TextField::labelWithString(KXBundleHelper::localizedString("LN_LinkedIn_Loading_35020"));
    loadingField->setFont(ns::Font::systemFont(14));
    loadingField->setBordered(false);
    loadingField->setBezeled(false);
    loadingField->setEnabled(false);
    loadingField->setSelectable(false);
    loadingField->setEditable(false);
    loadingField->setDrawsBackground(false);
    loadingField->setTranslatesAutoresizingMaskIntoConstraints(false);
    loadingView_->addSubview(imageView);
    loadingView_->addSubview(loadingField);
    const ns::Dict logoViews{{"loadView", ns::Value(ns::Ref<ns::View>(loadingView_))},
                             {"imageView", ns::Value(ns::Ref<ns::View>(imageView))}};
    const ns::Dict labelViews{{"loadingField", ns::Value(ns::Ref<ns::View>(loadingField))},
                              {"imageView", ns::Value(ns::Ref<ns::View>(imageView))}};
    // The alignment option does the centring: a horizontal format with AlignAllCenterY centres the
    // logo vertically, and the next one, vertical with AlignAllCenterX, centres it horizontally.
    // The gap of at most 1 is only there to name both views; it holds because the logo's leading
    // edge lies before the cover's trailing edge, a negative gap.
    loadingView_->addConstraints(ns::LayoutConstraint::constraintsWithVisualFormat(
        "H:[loadView]-(<=1)-[imageView]", ns::LayoutFormat::AlignAllCenterY, {}, logoViews));
    loadingView_->addConstraints(ns::LayoutConstraint::constraintsWithVisualFormat(
        "V:[loadView]-(<=1)-[imageView]", ns::LayoutFormat::AlignAllCenterX, {}, logoViews));
    // At least 10 points stay free on both sides, so in a cover 326 wide the text gets at most
    // 306.
    loadingView_->addConstraints(ns::LayoutConstraint::constraintsWithVisualFormat(
        "H:|-(>=10)-[loadingField]-(>=10)-|", 0, {}, labelViews));
    loadingView_->addConstraints(ns::LayoutConstraint::constraintsWithVisualFormat(
        "V:[imageView]-10-[loadingField]-(>=10)-|", ns::LayoutFormat::AlignAllCenterX, {}, labelViews));
}

bool KLLinkedInPanel::loadURL(const std::string& url)
{
    // All checks come before the cover and the load, so a refused address leaves the current page
    // as it is.
    if (url.empty() || !linkedInWebView_ || !isLinkedInAddress(url))
        return false;
    auto request = ns::URLRequest::make(url);
    if (!request)
        return false;
    if (loadingView_)
        loadingView_->setHidden(false);
    linkedInWebView_->loadRequest(*request);
    return true;
}

void KLLinkedInPanel::close()
{
    // The web view stays for the next profile; only a load still running is stopped.
    if (linkedInWebView_ && linkedInWebView_->isLoading())
        linkedInWebView_->stopLoading();
    KLInvisibleWindow::close();
}

void KLLinkedInPanel::releaseWebView(ns::Ref<wk::WebView>& webView)
{
    auto held = std::move(webView);
    if (!held)
        return;
    // The delegates are cleared before loading stops, so the stopped load cannot call back into a
    // panel that is letting the view go.
    held->setNavigationDelegate(nullptr);
    held->setUIDelegate(nullptr);
    if (held->isLoading())
        held->stopLoading();
    held->removeFromSuperview();
}

void KLLinkedInPanel::cleanUp()
{
    if (cleanedUp_)
        return;
    // Set before any work, so that a call made during the closing, or later by the destructor,
    // returns at once.
    cleanedUp_ = true;
    auto protect = ns::protect(this);
    // Closing comes first because close still needs linkedInWebView_ to stop its load.
    close();
    releaseWebView(linkedInWebView_);
    releaseWebView(privateWebView_);
    if (auto cover = std::move(loadingView_))
        cover->removeFromSuperview();
    if (auto window = std::move(privateWebWindow_))
        window->close();
    refusedHandler_ = {};
}

void KLLinkedInPanel::refuse(const std::string& url)
{
    if (refusedHandler_)
        refusedHandler_(url);
}

// --- Web view delegates -------------------------------------------------------------------------

void KLLinkedInPanel::decidePolicyForNavigationAction(wk::WebView*, const wk::NavigationAction& action,
                                                      std::function<void(wk::NavigationActionPolicy)> decisionHandler)
{
    if (isLinkedInAddress(action.request.url)) {
        decisionHandler(wk::NavigationActionPolicy::Allow);
        return;
    }
    // The web view gets its answer before refuse runs, since the handler may put a question to the
    // user. Each path calls decisionHandler exactly once.
    decisionHandler(wk::NavigationActionPolicy::Cancel);
    // Only what the user would see as the page going elsewhere is offered;
    // a frame inside the page is just left out.
    if (action.targetFrame.isMainFrame)
        refuse(action.request.url);
}

void KLLinkedInPanel::decidePolicyForNavigationResponse(
    wk::WebView*, const wk::NavigationResponse& response,
    std::function<void(wk::NavigationResponsePolicy)> decisionHandler)
{
    // The address that finally answered is tested again, as it can differ from the one requested.
    // A refusal here only cancels; nothing is offered to the browser.
    decisionHandler(isLinkedInAddress(response.response.url) ? wk::NavigationResponsePolicy::Allow
                                                             : wk::NavigationResponsePolicy::Cancel);
}

void KLLinkedInPanel::didCommitNavigation(wk::WebView* webView, const wk::FrameInfo&)
{
    // The web view's own window gets the title, so the same code serves the panel and the second
    // window. didFinishNavigation sets it again because the title may not be known yet at commit.
    if (ns::Window* window = webView ? webView->window() : nullptr)
        window->setTitle(webView->title());
}

void KLLinkedInPanel::didFinishNavigation(wk::WebView* webView, const wk::FrameInfo&)
{
    if (ns::Window* window = webView ? webView->window() : nullptr)
        window->setTitle(webView->title());
    // Only the profile's web view lifts the cover; a page finishing in the second window leaves it
    // alone.
    if (webView && webView == linkedInWebView_.get() && loadingView_)
        loadingView_->setHidden(true);
}

void KLLinkedInPanel::didFailNavigation(wk::WebView* webView, const wk::FrameInfo&, const ns::Error&)
{
    // A failed load closes the second window only; the panel stays open.
    if (webView && webView == privateWebView_.get())
        closeWindowHolding(webView);
}

void KLLinkedInPanel::webContentProcessDidTerminate(wk::WebView* webView)
{
    // Whichever window holds the view is closed; for the profile's view that is the panel, through
    // its own close.
    closeWindowHolding(webView);
}

void KLLinkedInPanel::webViewDidClose(wk::WebView* webView)
{
    closeWindowHolding(webView);
}

void KLLinkedInPanel::closeWindowHolding(wk::WebView* webView)
{
    if (ns::Window* window = webView ? webView->window() : nullptr)
        ns::protect(window)->close();
}

KLInvisibleWindow& KLLinkedInPanel::ensurePrivateWindow()
{
    // Made once and used again for later pages, so a size the user gave it lasts until a page asks
    // for another.
    if (!privateWebWindow_) {
        privateWebWindow_ = ns::make<KLInvisibleWindow>(ns::Rect(0, 0, kPrivateWidth, kPrivateHeight), kPrivateStyle);
        setUpWindow(*privateWebWindow_);
    }
    return *privateWebWindow_;
}

ns::Ref<wk::WebView> KLLinkedInPanel::createWebView(wk::WebView*,
                                                    const ns::Ref<wk::WebViewConfiguration>& configuration,
                                                    const wk::NavigationAction& action,
                                                    const wk::WindowFeatures& features)
{
    // A window of another site opens in the browser, like any navigation.
    if (!isLinkedInAddress(action.request.url)) {
        refuse(action.request.url);
        // Null tells the web view that no new window is opened.
        return nullptr;
    }
    auto protect = ns::protect(this);
    // There is one second window with one page, so the earlier page goes before the new one is
    // made.
    releaseWebView(privateWebView_);
    KLInvisibleWindow& window = ensurePrivateWindow();
    if (features.width && features.height) {
        ns::Rect frame = window.frame();
        // The page's size counts only when it names both sides, and each is raised to the minimum:
        // 300 x 600 becomes 500 x 600.
        frame.size = ns::Size(std::max(kPrivateMinSide, *features.width), std::max(kPrivateMinSide, *features.height));
        window.setFrame(frame, true, false);
    }
    ns::View* content = window.contentView();
    if (!content)
        return nullptr;
    // WebKit requires the returned view to be made with the configuration it passed in. It also
    // loads the request into that view itself, so no load is started here.
    privateWebView_ = ns::make<wk::WebView>(content->bounds(), configuration);
    privateWebView_->setNavigationDelegate(this);
    privateWebView_->setUIDelegate(this);
    privateWebView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    content->addSubview(privateWebView_);
    // A window already on the screen keeps its place; only a hidden one is centred.
    if (!window.isVisible())
        window.center();
    window.makeKeyAndOrderFront();
    return privateWebView_;
}
