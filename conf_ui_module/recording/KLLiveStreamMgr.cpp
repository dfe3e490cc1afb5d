#include "recording/KLLiveStreamMgr.h"

#include "alerts/KXAlertManager.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfStatus.h"
#include "ns/NotificationCenter.h"
#include "ns/URLRequest.h"
#include "ns/Workspace.h"
#include "rnx/Logging.h"

namespace {

constexpr const char* kLiveStreamNotiOpenBrowser = "Noti_Open_Browser";

// The core's channel list; none when there is no status object, the call
// fails or the list is empty.
std::optional<std::vector<RnxLiveChannel>> liveStreamChannels()
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    if (!status)
        return std::nullopt;
    std::vector<RnxLiveChannel> channels;
    if (status->GetLiveStreamChannels(channels) == 0 || channels.empty())
        return std::nullopt;
    return channels;
}

void liveStreamUpdateIndicator()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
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
    if (context->GetLiveStreamStartURL(&address, Rnx::CStringT<char>(key)) != 1 || address.empty())
        return;
    // The address comes from the core: only a secure web page is opened
    // from it.
    const std::string url(address);
    const auto parts = ns::parseURL(url);
    if (!parts || parts->scheme != "https" || !ns::Workspace::isValidURL(url)) {
        logging::LogMessage("KLLiveStreamMgr", __LINE__, logging::LOG_WARNING)
            << "live stream start refused: not a secure web address";
        return;
    }
    if (!ns::Workspace::shared().openURL(url))
        return;
    if (KXConfHelper::sharedConfHelper()->useOwnFullScreenMode())
        ns::NotificationCenter::defaultCenter().postNotificationName(kLiveStreamNotiOpenBrowser, nullptr);
}

void KLLiveStreamMgr::stopLiveStreamForKey(const std::optional<std::string>&)
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    if (!status || status->StopLiveStream() != 0)
        return;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto alerts = ns::protect(registry ? registry->alertManager() : nullptr))
        alerts->showNormalAlertWithString(KXBundleHelper::localizedString(kStopFailedText));
}
