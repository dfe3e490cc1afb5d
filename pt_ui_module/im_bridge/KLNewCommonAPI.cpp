#include "im_bridge/KLNewCommonAPI.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KXAvatarLoader.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "main_window/KLMainTabsMgr.h"
#include "phone/KLSIPCallHelper.h"

#include "ns/FileManager.h"
#include "ns/Image.h"
#include "ns/NotificationCenter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace new_common_api_detail {

KLNewCommonAPI::AccountSwitches& storedSwitches()
{
    static KLNewCommonAPI::AccountSwitches switches;
    return switches;
}

// Whether the messaging switch was given (by the sign-in feature or a
// test); until then the core's messaging flag answers.
bool& messagingSwitchGiven()
{
    static bool given = false;
    return given;
}

std::string lowerCasedJid(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::optional<uint64_t>& fixedFreeSize()
{
    static std::optional<uint64_t> bytes;
    return bytes;
}

} // namespace new_common_api_detail

uint64_t KLNewCommonAPI::fileSystemFreeSize()
{
    if (const auto fixed = new_common_api_detail::fixedFreeSize())
        return *fixed;
    const auto attributes = ns::FileManager::defaultManager().attributesOfFileSystem("/");
    return attributes ? attributes->freeSize : UINT64_MAX;
}

void KLNewCommonAPI::setFileSystemFreeSizeForTesting(std::optional<uint64_t> bytes)
{
    new_common_api_detail::fixedFreeSize() = bytes;
}

bool KLNewCommonAPI::IMEnable()
{
    if (new_common_api_detail::messagingSwitchGiven())
        return new_common_api_detail::storedSwitches().imEnabled;
    return KXPTAppInterfaceAdapter::sharedDARavHelperInstance()->hasKeloIM();
}

bool KLNewCommonAPI::chatDisable()
{
    if (!IMEnable())
        return true;
    return new_common_api_detail::storedSwitches().chatDisabledByPolicy;
}

bool KLNewCommonAPI::accountChatDisable()
{
    return new_common_api_detail::storedSwitches().chatDisabledForAccount;
}

bool KLNewCommonAPI::isInSIPCall()
{
    KXLoader* loader = KXLoader::sharedInstance();
    KLSIPCallHelper* helper = loader ? loader->sipCallHelper() : nullptr;
    return helper && helper->isInSIPCall();
}

std::string KLNewCommonAPI::myJID()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger ? messenger->cachedMyUserId() : std::string();
}

ns::Ref<ns::Image> KLNewCommonAPI::getUserAvatarByID(const std::string& jid)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<KLBuddyAdapter> buddy = messenger && !jid.empty() ? messenger->getBuddyByJID(jid) : nullptr;
    if (!buddy || !buddy->m_isPictureDownloaded)
        return nullptr;
    return KXAvatarLoader::imageWithPath(buddy->m_localPicturePath);
}

ns::Ref<KLMessageSessionAdapter> KLNewCommonAPI::chatSessionWithID(const std::string& sessionId)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger && !sessionId.empty() ? messenger->getSessionByID(sessionId) : nullptr;
}

bool KLNewCommonAPI::isMyJid(const std::string& jid)
{
    if (jid.empty())
        return false;
    const std::string mine = myJID();
    return !mine.empty() && new_common_api_detail::lowerCasedJid(mine) == new_common_api_detail::lowerCasedJid(jid);
}

const KLNewCommonAPI::AccountSwitches& KLNewCommonAPI::accountSwitches()
{
    return new_common_api_detail::storedSwitches();
}

void KLNewCommonAPI::setAccountSwitches(const AccountSwitches& switches)
{
    new_common_api_detail::storedSwitches() = switches;
    new_common_api_detail::messagingSwitchGiven() = true;
}

void KLNewCommonAPI::setIMEnableForTesting(std::optional<bool> enabled)
{
    new_common_api_detail::storedSwitches().imEnabled = enabled.value_or(AccountSwitches{}.imEnabled);
    new_common_api_detail::messagingSwitchGiven() = enabled.has_value();
}

void KLNewCommonAPI::resetForTesting()
{
    new_common_api_detail::storedSwitches() = AccountSwitches{};
    new_common_api_detail::messagingSwitchGiven() = false;
    new_common_api_detail::fixedFreeSize().reset();
}

void KLNewCommonAPI::updateUnreadCountWithUserInfo(const ns::Dict& userInfo)
{
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_ChatsUpdateUnreadTip, nullptr, userInfo);
}

void KLNewCommonAPI::resetUnreadCountBySessionId(const std::string& sessionId)
{
    if (sessionId.empty())
        return;
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_ChatSessionResetUnreadCount, nullptr,
                                                                 ns::Dict{{"sessionID", ns::Value(sessionId)}});
}
