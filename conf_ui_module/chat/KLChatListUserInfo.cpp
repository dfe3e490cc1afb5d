/*
 * Works out the name and role text for one entry of the chat recipient list. The special ids are
 * handled before any lookup, since they stand for groups or a separator; attendees are then looked
 * up through the webinar chat component and other users through the user helper. An empty optional
 * means that there is nothing to show.
 */
#include "chat/KLChatListUserInfo.h"

#include "frame/helpers/KLConfHelper.h"
#include "participants/KLUserHelper.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IKeloChatInWebinar.h"

std::optional<std::string> KLChatListUserInfo::userName() const
{
    // An empty string, unlike the empty optional of a failed lookup, marks a valid entry without
    // text.
    if (userID_ == kSeparatorID)
        return std::string();
    if (userID_ == kEveryoneID) {
        const bool withAttendees =
            userChatRole_ == kRolePanelistsAndAttendees || userChatRole_ == kRolePanelistsAndAttendeesForAttendee;
        return KXBundleHelper::localizedString(withAttendees ? "All panelists and attendees" : "Everyone");
    }
    if (userID_ == kAllPanelistsID)
        return KXBundleHelper::localizedString("All panelists");
    if (userChatRole_ == kRoleAttendee) {
        IKeloChatInWebinar* webinarChat = KLConfHelper::getWebinarChatComponent();
        if (!webinarChat)
            return std::nullopt;
        std::string name(webinarChat->GetAttendeeName(uint32_t(userID_)).c_str());
        if (name.empty())
            return std::nullopt;
        return name;
    }
    IRnxUser* user = KLUserHelper::getRnxUserById(userID_);
    if (!user)
        return std::nullopt;
    return KLUserHelper::getUserNameByRnxUser(user);
}

std::optional<std::string> KLChatListUserInfo::userRole() const
{
    if (userID_ == kEveryoneID || userID_ == kAllPanelistsID || userChatRole_ == kRoleAttendee)
        return std::nullopt;
    const char* role = nullptr;
    // The first match wins, so a panelist who is also host is labelled host.
    if (isHost_)
        role = "host";
    else if (isCoHost_)
        role = "co-host";
    else if (userChatRole_ == kRolePanelist)
        role = "panelist";
    if (!role)
        return std::nullopt;
    return " (" + KXBundleHelper::localizedString(role) + ")";
}

std::string KLChatListUserInfo::description() const
{
    return "<KLChatListUserInfo " + std::to_string(userID_) + " role " + std::to_string(userChatRole_) +
           (isListItemChecked_ ? " checked>" : ">");
}
