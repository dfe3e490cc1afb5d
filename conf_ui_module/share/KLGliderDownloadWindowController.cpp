/*
 * Builds and runs the small install window: two buttons, a progress bar, a failure strip and the
 * single download behind them. A click on Install only asks the manager for an address; the
 * manager later calls startDownloadWithURL, and the download reports back through the delegate
 * methods at the end, which move the bar and finally hand the archive's path to the manager or
 * show the strip. init must run first, since it makes the controls the other methods use.
 * downloadURL_ holds the running download, while isDownloading_ turns true only once a response
 * has arrived.
 */
#include "share/KLGliderDownloadWindowController.h"

#include "share/KLGliderMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Box.h"
#include "ns/Bundle.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/FileManager.h"
#include "ns/Font.h"
#include "ns/Log.h"
#include "ns/ProgressIndicator.h"
#include "ns/TextField.h"
#include "ns/URLAuthenticationChallenge.h"
#include "ns/URLRequest.h"
#include "ns/UserDefaults.h"
#include "ns/View.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The layout counts from the bottom: buttons at y 14 to 39, progress bar 49 to 61, text 64 to 98,
// failure strip 110 to 150. The bar and the strip can therefore come and go without moving
// anything else.
constexpr double kContentWidth = 520;
constexpr double kContentHeight = 150;
constexpr double kInset = 20;
constexpr double kButtonY = 14;
constexpr double kButtonHeight = 25;
constexpr double kStripHeight = 40;
constexpr double kProgressHeight = 12;
constexpr double kFailFontSize = 13;

// The proxy this process is configured to use for https ("https_proxy",
// "HTTPS_PROXY"): its host and port (-1 when not given); nullopt for none.
std::optional<ns::URLParts> configuredProxy()
{
    // The lower-case name is tried first and the first non-empty value ends the search. A variable
    // that is set but empty counts as not set.
    for (const char* name : {"https_proxy", "HTTPS_PROXY"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        std::string text(value);
        // A bare value such as host:3128 gets a scheme so that it is parsed as a full URL. The
        // caller compares only host and port.
        if (text.find("://") == std::string::npos)
            text = "http://" + text;
        return ns::parseURL(text);
    }
    return std::nullopt;
}

} // namespace

KLGliderDownloadWindowController::~KLGliderDownloadWindowController()
{
    // The download was started with this object as its delegate, so it must not outlive it.
    if (auto download = std::move(downloadURL_))
        download->cancel();
}

// --- Lifecycle -------------------------------------------------------------------------------------

void KLGliderDownloadWindowController::init()
{
    if (window_)
        return;
    isDownloading_ = false;
    window_ = ns::make<KLGliderDownloadWindow>(ns::Rect(0, 0, kContentWidth, kContentHeight),
                                               ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    // window_ keeps the window for another showing, so closing must not release it.
    window_->setReleasedWhenClosed(false);
    ns::View* content = window_->contentView();

    contentTextField_ = ns::TextField::wrappingLabelWithString(std::string());
    contentTextField_->setFrame(ns::Rect(kInset, 64, kContentWidth - 2 * kInset, 34));
    content->addSubview(contentTextField_);

    // The controller owns the buttons, so an action that held the controller strongly would form a
    // cycle and neither would be freed.
    auto weak = ns::weakRef(this);
    installButton_ = ns::Button::buttonWithTitle(std::string(), [weak](ns::Object*) {
        if (auto self = weak.lock())
            self->onInstallButtonClicked();
    });
    installButton_->setKeyEquivalent("\r");
    installButton_->setFrame(ns::Rect(kContentWidth - 90, kButtonY, 80, kButtonHeight));
    cancelButton_ = ns::Button::buttonWithTitle(std::string(), [weak](ns::Object*) {
        if (auto self = weak.lock())
            self->onCancelButtonClicked();
    });
    cancelButton_->setFrame(ns::Rect(kContentWidth - 170, kButtonY, 80, kButtonHeight));
    content->addSubview(installButton_);
    content->addSubview(cancelButton_);

    // The bar and the strip are made now and added when needed.
    downloadProgressIndicator_ = ns::make<ns::ProgressIndicator>(ns::Rect(0, 0, kContentWidth - 2 * kInset, kProgressHeight));
    // The range is 0 to 1 because the bar is fed the received fraction, not a byte count.
    downloadProgressIndicator_->setIndeterminate(false);
    downloadProgressIndicator_->setMinValue(0);
    downloadProgressIndicator_->setMaxValue(1);
    installFailView_ = ns::make<ns::Box>(ns::Rect(0, 0, kContentWidth, kStripHeight));
    installFailView_->setBoxType(ns::BoxType::Custom);
    installFailView_->setTitlePosition(ns::TitlePosition::NoTitle);
    downloadFailTextField_ = ns::TextField::labelWithString(std::string());
    downloadFailTextField_->setFrame(ns::Rect(10, 11, kContentWidth - 20, 18));
    installFailView_->addSubview(downloadFailTextField_);
    installFailView_->setIdentifier("installFailView");
    downloadFailTextField_->setIdentifier("downloadFailText");
    downloadProgressIndicator_->setIdentifier("downloadProgress");

    window_->orderOut();
    windowDidLoad();
}

// The titles are set before the layout step because the button widths depend on the localized
// text. A later title change needs resetControlSizeToFit again.
void KLGliderDownloadWindowController::windowDidLoad()
{
    if (!window_)
        return;
    window_->setTitle(KXBundleHelper::localizedString(kTitle));
    contentTextField_->setStringValue(KXBundleHelper::localizedString(kContent));
    installFailView_->setFillColor(ns::Color::calibratedRGB(254.0 / 255, 239.0 / 255, 154.0 / 255, 1.0));
    installButton_->setTitle(KXBundleHelper::localizedString(kInstall));
    cancelButton_->setTitle(KXBundleHelper::localizedString(kCancel));
    resetControlSizeToFit();
}

void KLGliderDownloadWindowController::setGliderMgr(KLGliderMgr* manager)
{
    gliderMgr_ = ns::weakRef(manager);
}

KLGliderMgr* KLGliderDownloadWindowController::gliderMgr() const
{
    return gliderMgr_.lock().get();
}

// The sheet is ended on its parent before the window closes, so the parent is not left waiting on
// a sheet that is gone. window_ stays set, and a window that is not visible is left alone.
void KLGliderDownloadWindowController::closeWindow()
{
    ns::Ref<ns::Window> window = window_;
    if (!window || !window->isVisible())
        return;
    if (ns::Window* parent = window->sheetParent())
        parent->endSheet(window.get());
    window->close();
}

// Unlike onCancelButtonClicked this also drops the manager. Until setGliderMgr is called again, a
// click on Install can only show the no-address strip.
void KLGliderDownloadWindowController::cleanUp()
{
    auto protect = ns::protect(this);
    cancelDownload();
    isDownloading_ = false;
    gliderMgr_ = {};
    downloadPath_.clear();
    closeWindow();
}

void KLGliderDownloadWindowController::cancelDownload()
{
    // The reference is moved out before cancel runs, so the member no longer names a download that
    // is being stopped. isDownloading_ is left to the caller.
    if (auto download = std::move(downloadURL_))
        download->cancel();
}

// --- Layout ----------------------------------------------------------------------------------------

void KLGliderDownloadWindowController::resetControlSizeToFit()
{
    if (!window_)
        return;
    // Install is placed first because Cancel is positioned from its left edge. In a view 520 wide
    // with both buttons at the minimum of 80, Install starts at 520 - 80 - 10 = 430 and Cancel at
    // 350; if Install needs 120, they move to 390 and 310.
    const float contentWidth = float(window_->contentView()->bounds().size.width);
    installButton_->sizeToFit();
    cancelButton_->sizeToFit();
    const ns::Rect install = installButton_->frame();
    const float installWidth = std::max(float(kButtonMinWidth), float(install.size.width));
    const float installX = contentWidth - installWidth - 10.0f;
    installButton_->setFrame(ns::Rect(installX, kButtonY, installWidth, kButtonHeight));
    const float cancelWidth = std::max(float(kButtonMinWidth), float(cancelButton_->frame().size.width));
    cancelButton_->setFrame(ns::Rect(installX - cancelWidth, kButtonY, cancelWidth, kButtonHeight));
}

void KLGliderDownloadWindowController::addProgressIndicator()
{
    if (!window_)
        return;
    ns::View* content = window_->contentView();
    if (downloadProgressIndicator_->superview() == content)
        return;
    content->addSubview(downloadProgressIndicator_);
    // Taking the position from Cancel's frame keeps the bar above the button row: 14 + 25 + 10
    // gives y 49, and a view 520 wide gives a bar of 480.
    const ns::Rect cancel = cancelButton_->frame();
    downloadProgressIndicator_->setFrame(ns::Rect(20, float(cancel.origin.y + cancel.size.height) + 10.0f,
                                                  float(content->bounds().size.width) - 40.0f,
                                                  downloadProgressIndicator_->frame().size.height));
}

void KLGliderDownloadWindowController::removeProgressIndicator()
{
    if (downloadProgressIndicator_ && downloadProgressIndicator_->superview())
        downloadProgressIndicator_->removeFromSuperview();
}

void KLGliderDownloadWindowController::addDownloadFailView()
{
    if (!window_)
        return;
    ns::View* content = window_->contentView();
    if (installFailView_->superview() == content)
        return;
    content->addSubview(installFailView_);
    // The y axis runs upwards, so the strip touches the top edge at the view's height less its
    // own: 150 - 40 = 110.
    const ns::Size size = content->bounds().size;
    const double height = installFailView_->frame().size.height;
    installFailView_->setFrame(ns::Rect(0, size.height - height, size.width, height));
}

void KLGliderDownloadWindowController::removeDownloadFailView()
{
    if (installFailView_ && installFailView_->superview())
        installFailView_->removeFromSuperview();
}

// --- Actions ---------------------------------------------------------------------------------------

void KLGliderDownloadWindowController::onInstallButtonClicked()
{
    auto protect = ns::protect(this);
    if (isDownloading_)
        return;
    installButton_->setEnabled(false);
    auto manager = gliderMgr_.lock();
    // Success only means that the question was sent. The button then stays disabled until a
    // download ends, the user cancels or updateFailUIWithReason runs. A manager that is gone
    // counts as a failure.
    if (!manager || !manager->checkGliderUpdate()) {
        updateFailUIWithReason(kFailReasonNoURL);
        isDownloading_ = false;
        installButton_->setEnabled(true);
    }
}

void KLGliderDownloadWindowController::onCancelButtonClicked()
{
    auto protect = ns::protect(this);
    cancelDownload();
    isDownloading_ = false;
    installButton_->setEnabled(true);
    removeDownloadFailView();
    removeProgressIndicator();
    closeWindow();
}

void KLGliderDownloadWindowController::startDownloadWithURL(const std::string& address)
{
    auto protect = ns::protect(this);
    if (address.empty())
        return;
    auto request = ns::URLRequest::make(address);
    if (!request)
        return;
    // A download still running is stopped first, so that two never feed the same bar and counters,
    // which start again from zero.
    cancelDownload();
    downloadProgressIndicator_->setDoubleValue(0);
    fileSize_ = 0;
    downloadSize_ = 0;
    auto manager = gliderMgr_.lock();
    const std::string digest = manager ? manager->expectedArchiveSHA256() : std::string();
    downloadURL_ = ns::URLDownload::start(*request, this);
    // Only the archive of the announced release is ever put in place.
    if (!downloadURL_->setExpectedSHA256(digest)) {
        cancelDownload();
        updateFailUIWithReason(kFailReasonDownload);
        return;
    }
    addProgressIndicator();
    removeDownloadFailView();
}

void KLGliderDownloadWindowController::updateFailUIWithReason(int reason)
{
    auto protect = ns::protect(this);
    if (!window_)
        return;
    installButton_->setEnabled(true);
    if (reason == kFailReasonDownload) {
        // A text field follows links only while its text is selectable, so the "download manually"
        // link depends on this.
        downloadFailTextField_->setSelectable(true);
        ns::UserDefaults::standardUserDefaults()->setObject(ns::Value(ns::Bundle::mainBundle()->bundlePath()),
                                                            kAppRunningPathKey);
        auto manager = gliderMgr_.lock();
        // Without a manager the address stays empty. hyperlinkFromString then still returns blue
        // underlined text, but with no link attribute on it.
        const std::string manual = manager ? manager->getMunualDownloadGliderURLString() : std::string();
        const ns::Ref<ns::Font> font = ns::Font::systemFont(kFailFontSize);
        auto text = ns::AttributedString::create(KXBundleHelper::localizedString(kDownloadFailedText),
                                                 {{ns::FontAttributeName, ns::Value(font)},
                                                  {ns::ForegroundColorAttributeName, ns::Value(ns::Color::red())}});
        if (auto link = hyperlinkFromString(KXBundleHelper::localizedString(kDownloadManuallyText), manual, font))
            text->append(*link);
        downloadFailTextField_->setAttributedStringValue(text);
        const ns::Size textSize = text->size();
        const ns::Rect strip = installFailView_->frame();
        // Text narrower than the strip is centred both ways. In a strip 40 high, text measuring
        // 16.2 is given a height of 17, rounded up so that it is not cut, and y becomes floor(23 /
        // 2) = 11. Wider text is aligned left and keeps the field's present frame.
        if (strip.size.width > textSize.width) {
            auto centred = ns::make<ns::ParagraphStyle>();
            centred->alignment = ns::TextAlignment::Center;
            text->addAttribute(ns::ParagraphStyleAttributeName, ns::Value(centred), ns::Range{0, text->length()});
            downloadFailTextField_->setAttributedStringValue(text);
            downloadFailTextField_->setAlignment(ns::TextAlignment::Center);
            const double height = std::ceil(textSize.height);
            downloadFailTextField_->setFrame(
                ns::Rect(0, std::floor((strip.size.height - height) / 2), strip.size.width, height));
        } else {
            downloadFailTextField_->setAlignment(ns::TextAlignment::Left);
        }
    } else {
        downloadFailTextField_->setSelectable(false);
        downloadFailTextField_->setStringValue(kNoURLText);
        downloadFailTextField_->setAlignment(ns::TextAlignment::Center);
    }
    addDownloadFailView();
}

ns::Ref<ns::AttributedString> KLGliderDownloadWindowController::hyperlinkFromString(const std::string& text,
                                                                                   const std::string& url,
                                                                                   const ns::Ref<ns::Font>& font)
{
    if (text.empty())
        return nullptr;
    ns::Dict attributes{{ns::ForegroundColorAttributeName, ns::Value(ns::Color::blue())},
                        {ns::UnderlineStyleAttributeName, ns::Value(int64_t(1))}};
    if (font)
        attributes[ns::FontAttributeName] = ns::Value(font);
    if (!url.empty())
        attributes[ns::LinkAttributeName] = ns::Value(url);
    return ns::AttributedString::create(text, std::move(attributes));
}

void KLGliderDownloadWindowController::stopProgressAnimation()
{
    if (downloadProgressIndicator_)
        downloadProgressIndicator_->stopAnimation();
}

// --- The download's events -------------------------------------------------------------------------

void KLGliderDownloadWindowController::downloadDidBegin(ns::URLDownload*)
{
    installButton_->setEnabled(false);
}

void KLGliderDownloadWindowController::downloadDidReceiveResponse(ns::URLDownload*, const ns::URLResponse& response)
{
    // From here on onInstallButtonClicked ignores clicks; before the response only the disabled
    // button holds them off.
    isDownloading_ = true;
    fileSize_ = double(response.expectedContentLength());
}

void KLGliderDownloadWindowController::downloadDecideDestinationWithSuggestedFilename(ns::URLDownload* download,
                                                                                      const std::string& filename)
{
    auto& files = ns::FileManager::defaultManager();
    const auto folder = files.urlForDirectory(ns::SearchPathDirectory::Downloads, true);
    // The suggested name comes with the download, so pathInFolder decides whether it makes a
    // usable path in the folder instead of the two being joined by hand.
    const auto path = folder ? ns::URLDownload::pathInFolder(*folder, filename) : std::nullopt;
    if (!path || !download)
        return;  // no destination: the download fails
    // An earlier download of the same name is replaced.
    if (files.fileExists(*path))
        files.removeItem(*path);
    download->setDestination(*path, false);
    downloadPath_ = *path;
}

void KLGliderDownloadWindowController::downloadDidReceiveDataOfLength(ns::URLDownload*, uint64_t length)
{
    // Without a known size there is no fraction to show, and dividing would fail on zero. With
    // 4,000,000 bytes expected, two pieces of 500,000 put the bar at 0.25.
    if (fileSize_ <= 0)
        return;
    downloadSize_ += double(length);
    downloadProgressIndicator_->setDoubleValue(downloadSize_ / fileSize_);
}

void KLGliderDownloadWindowController::downloadDidFinish(ns::URLDownload*)
{
    // The manager installs the archive inside the call below and may let go of this controller
    // through cleanUp, so a reference is held. The state is settled before that call because the
    // manager can also come back with updateFailUIWithReason.
    auto protect = ns::protect(this);
    downloadURL_.reset();
    isDownloading_ = false;
    installButton_->setEnabled(true);
    stopProgressAnimation();
    if (auto manager = gliderMgr_.lock())
        manager->downloadDidFinish(downloadPath_);
}

void KLGliderDownloadWindowController::downloadDidFailWithError(ns::URLDownload*, const ns::Error& error)
{
    auto protect = ns::protect(this);
    ns::Log::write(ns::LogSeverity::Warning, "Glider", "the helper's download failed: " + error.description());
    downloadURL_.reset();
    isDownloading_ = false;
    installButton_->setEnabled(true);
    stopProgressAnimation();
    // The bar goes before the strip appears, and the reset state above lets the user press Install
    // again.
    removeProgressIndicator();
    updateFailUIWithReason(kFailReasonDownload);
}

void KLGliderDownloadWindowController::downloadDidReceiveAuthenticationChallenge(
    ns::URLDownload*, const ns::Ref<ns::URLAuthenticationChallenge>& challenge)
{
    if (!challenge)
        return;
    // The core's proxy credentials go only to the proxy this process is set
    // up to use, once, for this request; anything else asking is refused so
    // that the download cannot stall or leak them.
    const ns::URLProtectionSpace& space = challenge->protectionSpace();
    const auto proxy = configuredProxy();
    // All the conditions must hold. With port 3128 configured, a challenge from port 8080 on the
    // same host is refused; with no port configured (-1), any port on that host will do. A second
    // challenge after a failed try is refused too, so wrong credentials are not sent again and
    // again.
    const bool ours = space.isProxy && proxy && space.host == proxy->host &&
                      (proxy->port == -1 || space.port == proxy->port) && challenge->previousFailureCount() == 0;
    std::string user;
    std::string password;
    auto manager = gliderMgr_.lock();
    // The order matters: the manager is asked for the credentials only once the asker has passed
    // the checks above.
    if (!ours || !manager || !manager->getProxyName(user, password)) {
        challenge->cancel();
        return;
    }
    challenge->useCredential(ns::URLCredential{user, password, ns::URLCredentialPersistence::None});
}
