#include "simcore/SimNotificationSettingMgr.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"

namespace simcore {

bool SimNotificationSettingMgr::answer(int slot, bool fallback) const
{
    return core_.answerFor(kInterface, 0, slot, ns::Value(fallback)).toBool();
}

void SimNotificationSettingMgr::AttachUICallBack(ns_im_notification::SettingUICallBack* callback)
{
    core_.recorder().record({kInterface, 0, 0, "AttachUICallBack", {ns::Value(callback != nullptr)}});
    callback_ = callback;
}

bool SimNotificationSettingMgr::SetMuteInCall(int32_t mute)
{
    core_.recorder().record({kInterface, 0, 10, "SetMuteInCall", {ns::Value(int64_t{mute})}});
    if (!answer(10, true))
        return false;
    const bool changed = muteInCall != mute;
    muteInCall = mute;
    if (changed && callback_)
        callback_->onInCallSettingUpdated();
    return true;
}

bool SimNotificationSettingMgr::GetMuteInCall(int32_t* mute, int32_t reserved)
{
    core_.recorder().record({kInterface, 0, 11, "GetMuteInCall", {ns::Value(int64_t{reserved})}});
    if (!mute || !answer(11, true))
        return false;
    *mute = muteInCall;
    return true;
}

bool SimNotificationSettingMgr::SetMucSettings(const std::vector<ns_im_notification::MucNotifySetting_s>& settings)
{
    ns::Array arguments;
    for (const auto& setting : settings)
        arguments.push_back(ns::Value(ns::Array{ns::Value(std::string(setting.sessionId)),
                                                ns::Value(int64_t{setting.type})}));
    core_.recorder().record({kInterface, 0, 12, "SetMucSettings", {ns::Value(std::move(arguments))}});
    if (!answer(12, true))
        return false;
    for (const auto& setting : settings) {
        if (setting.type == 0)
            mucTypes.erase(std::string(setting.sessionId));
        else
            mucTypes[std::string(setting.sessionId)] = setting.type;
    }
    if (callback_)
        callback_->onMucSettingUpdated();
    return true;
}

bool SimNotificationSettingMgr::GetMucSettings(std::vector<ns_im_notification::MucNotifySetting_s>& settings)
{
    core_.recorder().record({kInterface, 0, 13, "GetMucSettings", {}});
    if (!answer(13, true))
        return false;
    settings.clear();
    for (const auto& [session, type] : mucTypes)
        settings.push_back({Rnx::CStringT<char>(session), type});
    return true;
}

bool SimNotificationSettingMgr::SetKeepUnreadChannelsOnTop(bool onTop)
{
    core_.recorder().record({kInterface, 0, 22, "SetKeepUnreadChannelsOnTop", {ns::Value(onTop)}});
    if (!answer(22, true))
        return false;
    const bool changed = keepUnreadOnTop != onTop;
    keepUnreadOnTop = onTop;
    if (changed && callback_)
        callback_->onUnreadOnTopSettingUpdated();
    return true;
}

bool SimNotificationSettingMgr::GetKeepUnreadChannelsOnTop()
{
    core_.recorder().record({kInterface, 0, 23, "GetKeepUnreadChannelsOnTop", {}});
    return answer(23, keepUnreadOnTop);
}

bool SimNotificationSettingMgr::SetChannelUnreadCount(bool show)
{
    core_.recorder().record({kInterface, 0, 24, "SetChannelUnreadCount", {ns::Value(show)}});
    if (!answer(24, true))
        return false;
    const bool changed = channelUnreadCount != show;
    channelUnreadCount = show;
    if (changed && callback_)
        callback_->onChannelsUnreadBadgeSettingUpdated();
    return true;
}

bool SimNotificationSettingMgr::GetChannelUnreadCount()
{
    core_.recorder().record({kInterface, 0, 25, "GetChannelUnreadCount", {}});
    return answer(25, channelUnreadCount);
}

void SimNotificationSettingMgr::SetSessionUnreadBadge(const Rnx::CStringT<char>& sessionId, bool show)
{
    core_.recorder().record(
        {kInterface, 0, 26, "SetSessionUnreadBadge", {ns::Value(std::string(sessionId)), ns::Value(show)}});
    unreadBadges[std::string(sessionId)] = show;
}

int32_t SimNotificationSettingMgr::GetSessionUnreadBadge(const Rnx::CStringT<char>& sessionId)
{
    core_.recorder().record({kInterface, 0, 27, "GetSessionUnreadBadge", {ns::Value(std::string(sessionId))}});
    const auto found = unreadBadges.find(std::string(sessionId));
    return found == unreadBadges.end() || found->second ? 1 : 0;
}

} // namespace simcore
