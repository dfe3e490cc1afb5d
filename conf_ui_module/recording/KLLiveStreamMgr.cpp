/*
 * Answers questions about the meeting's live streams from the core's status object and carries out
 * start, view, copy and stop. The per-channel queries share one list helper, and both commands
 * that open a page pass through one https check. Status and time-out events take the same path to
 * the toolbar's button container. A missing core object or address ends a command silently, while
 * a refused stop raises an alert.
 */
#include "recording/KLLiveStreamMgr.h"

#include "alerts/KXAlertManager.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfStatus.h"
#include "ns/Font.h"
#include "ns/NotificationCenter.h"
#include "ns/Pasteboard.h"
#include "ns/Screen.h"
#include "ns/URLRequest.h"
#include "ns/Workspace.h"
#include "rnx/Logging.h"

namespace {

constexpr const char* kLiveStreamNotiOpenBrowser = "Noti_Open_Browser";
constexpr const char* kLiveStreamTipFontName = "Lucida Grande";
constexpr double kLiveStreamTipFontSize = 22;

// The core's channel list; none when there is no status object, the call
// fails or the list is empty.
std::optional<std::vector<RnxLiveChannel>> liveStreamChannels()
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    if (!status)
        return std::nullopt;
    std::vector<RnxLiveChannel> channels;
    // Here 0 means failure. Turning an empty list into none as well lets isLiveStreamAvailable
    // just test for a value.
    if (status->GetLiveStreamChannels(channels) == 0 || channels.empty())
        return std::nullopt;
    return channels;
}

// Opens an address the core gave: only a secure web page, as the core's
// texts reach here unchecked.
bool liveStreamOpenSecurePage(const std::string& url, const char* what)
{
    const auto parts = ns::parseURL(url);
    // parts is tested first because the scheme can only be read from an address that parsed. The
    // warning names the purpose but leaves the address out of the log.
    if (!parts || parts->scheme != "https" || !ns::Workspace::isValidURL(url)) {
        logging::LogMessage("KLLiveStreamMgr", __LINE__, logging::LOG_WARNING)
            << what << " refused: not a secure web address";
        return false;
    }
    if (!ns::Workspace::shared().openURL(url))
        return false;
    // Posted only after the browser has really opened, and only in the app's own full-screen mode,
    // so observers do not react to a refused address.
    if (KXConfHelper::sharedConfHelper()->useOwnFullScreenMode())
        ns::NotificationCenter::defaultCenter().postNotificationName(kLiveStreamNotiOpenBrowser, nullptr);
    return true;
}

// Where the live-stream notices show: the meeting window's screen, else the
// screen this user shares.
ns::Ref<ns::Screen> liveStreamTipScreen()
{
    // A hidden meeting window counts like a missing one. The result is null when nothing is being
    // shared either.
    if (KXConfMainWindow* window = KXConfUIMgr::sharedMainWindow(); window && window->isVisible())
        return window->screen();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfSendingSharingController* sending = registry ? registry->sharingSendingController() : nullptr;
    return sending ? sending->getSharedScreen() : nullptr;
}

void liveStreamUpdateIndicator()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    // Every link from the registry to the container may be missing, for instance while the meeting
    // is torn down; the update is then skipped.
    if (auto buttons = ns::protect(toolbar ? toolbar->buttonContainer() : nullptr))
        buttons->updateLiveStreamView();
}

} // namespace

void KLLiveStreamMgr::liveStreamStatusChanged(int)
{
    liveStreamUpdateIndicator();
}

void KLLiveStreamMgr::liveStreamStartTimeOut(int)
{
    liveStreamUpdateIndicator();
}

bool KLLiveStreamMgr::hasLiveOnStream() const
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    return status && status->HasLiveOnStream() != 0;
}

std::optional<std::vector<std::string>> KLLiveStreamMgr::getLiveOnChannelKeys() const
{
    auto channels = liveStreamChannels();
    if (!channels)
        return std::nullopt;
    std::vector<std::string> keys;
    for (const RnxLiveChannel& channel : *channels) {
        // A channel that is still connecting is left out here, unlike in
        // getLiveOnOrConnectingChannelKey.
        if (channel.live != 0 && !channel.key.empty())
            keys.push_back(channel.key);
    }
    return keys;
}

std::optional<std::string> KLLiveStreamMgr::getChannelNameForChannelKey(const std::string& key) const
{
    auto channels = liveStreamChannels();
    if (!channels)
        return std::nullopt;
    for (const RnxLiveChannel& channel : *channels) {
        // The search goes on past a matching channel without a name: if two entries have key "a"
        // and only the second is named, the second one's name is returned.
        if (channel.key == key && !channel.name.empty())
            return std::string(channel.name);
    }
    return std::nullopt;
}

bool KLLiveStreamMgr::isLiveConnecting() const
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    return status && status->IsLiveConnecting() != 0;
}

bool KLLiveStreamMgr::isLiveStreamAvailable() const
{
    return liveStreamChannels().has_value();
}

std::optional<std::string> KLLiveStreamMgr::getLiveOnOrConnectingChannelKey() const
{
    auto channels = liveStreamChannels();
    if (!channels)
        return std::nullopt;
    for (const RnxLiveChannel& channel : *channels) {
        // The list order decides, not the status: with "a" connecting and "b" live after it, the
        // answer is "a".
        if ((channel.live != 0 || channel.connecting != 0) && !channel.key.empty())
            return std::string(channel.key);
    }
    return std::nullopt;
}

void KLLiveStreamMgr::startLiveStreamForChannelKey(const std::string& key)
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    if (key.empty() || !context)
        return;
    Rnx::CStringT<char> address;
    // This call reports success with exactly 1, and even then the address may be empty, so both
    // are checked.
    if (context->GetLiveStreamStartURL(&address, Rnx::CStringT<char>(key)) != 1 || address.empty())
        return;
    liveStreamOpenSecurePage(std::string(address), "live stream start");
}

std::optional<std::string> KLLiveStreamMgr::getViewerURLForChannelKey(const std::string& key) const
{
    auto channels = liveStreamChannels();
    if (!channels)
        return std::nullopt;
    for (const RnxLiveChannel& channel : *channels) {
        // The string is copied out because the channel list is a local that ends with this method.
        if (channel.key == key && !channel.viewerURL.empty())
            return std::string(channel.viewerURL);
    }
    return std::nullopt;
}

bool KLLiveStreamMgr::hasViewerURLForChannelKey(const std::string& key) const
{
    return getViewerURLForChannelKey(key).has_value();
}

void KLLiveStreamMgr::openViewerURLForChannelkey(const std::string& key)
{
    // The link comes from the core like the start address, so it takes the same https check; a
    // refused link opens nothing and is logged.
    if (auto url = getViewerURLForChannelKey(key))
        liveStreamOpenSecurePage(*url, "live stream viewer link");
}

void KLLiveStreamMgr::copyViewerURLForChannelkey(const std::string& key)
{
    const auto url = getViewerURLForChannelKey(key);
    if (!url)
        return;
    ns::Pasteboard& pasteboard = ns::Pasteboard::general();
    pasteboard.clearContents();
    // The copy is done before the toolbar is looked up, so the link is on the clipboard even when
    // there is no tips manager to show the notice.
    pasteboard.setString(*url, ns::PasteboardTypeString);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    auto tips = ns::protect(toolbar ? toolbar->tipsMgr() : nullptr);
    if (!tips)
        return;
    // The font and the screen are passed on as raw pointers, so these locals must hold them for
    // the length of the call.
    const ns::Ref<ns::Font> font = ns::Font::named(kLiveStreamTipFontName, kLiveStreamTipFontSize);
    const ns::Ref<ns::Screen> screen = liveStreamTipScreen();
    tips->showWithTip(KXBundleHelper::localizedString(kLinkCopiedText), font.get(), screen.get());
}

void KLLiveStreamMgr::stopLiveStreamForKey(const std::optional<std::string>&)
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    // A non-zero result means the stop was accepted. Without a status object nothing was asked of
    // the core, so no alert is shown either.
    if (!status || status->StopLiveStream() != 0)
        return;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto alerts = ns::protect(registry ? registry->alertManager() : nullptr))
        alerts->showNormalAlertWithString(KXBundleHelper::localizedString(kStopFailedText));
}
