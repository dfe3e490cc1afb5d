#include "recording/KLLiveStreamMgr.h"

#include "frame/helpers/KLConfHelper.h"

#include "core/IRnxConfStatus.h"

namespace {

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

} // namespace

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
