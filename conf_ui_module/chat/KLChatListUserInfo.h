#pragma once
// KLChatListUserInfo: one entry of the meeting chat's receiver list: a
// group (everyone, all panelists, all panelists and attendees), a
// participant, a webinar attendee or a separator between groups. It keeps
// plain values; the name and the role suffix it shows are read from the
// meeting core each time they are asked for, so an entry never shows a
// stale name. The chat window controller builds and owns the entries (as
// tree nodes' represented objects); the receiver cell draws them and writes
// back whether the name needs a tool tip. Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

class KLChatListUserInfo : public ns::Object {
public:
    // Special user ids.
    static constexpr int32_t kEveryoneID = 0;
    static constexpr int32_t kAllPanelistsID = 1;
    static constexpr int32_t kSeparatorID = -999;
    // Chat roles.
    static constexpr int32_t kRoleParticipant = 0;
    static constexpr int32_t kRoleEveryone = 1;
    static constexpr int32_t kRoleAllPanelists = 2;
    static constexpr int32_t kRolePanelist = 3;
    static constexpr int32_t kRoleAttendee = 4;
    static constexpr int32_t kRolePanelistsAndAttendees = 5;
    static constexpr int32_t kRolePanelistsAndAttendeesForAttendee = 6;

    KLChatListUserInfo() = default;
    KLChatListUserInfo(int32_t userID, int32_t userChatRole) : userID_(userID), userChatRole_(userChatRole) {}

    // --- Values -----------------------------------------------------------------------
    int32_t userID() const { return userID_; }
    void setUserID(int32_t userID) { userID_ = userID; }
    int32_t userChatRole() const { return userChatRole_; }
    void setUserChatRole(int32_t role) { userChatRole_ = role; }
    bool isHost() const { return isHost_; }
    void setIsHost(bool isHost) { isHost_ = isHost; }
    bool isCoHost() const { return isCoHost_; }
    void setIsCoHost(bool isCoHost) { isCoHost_ = isCoHost; }
    // The entry is the current receiver: its cell draws a check mark.
    bool isListItemChecked() const { return isListItemChecked_; }
    void setIsListItemChecked(bool checked) { isListItemChecked_ = checked; }
    // Written by the cell as it draws: the name is shown cut or with a role.
    bool shouldShowTooltip() const { return shouldShowTooltip_; }
    void setShouldShowTooltip(bool show) { shouldShowTooltip_ = show; }
    bool isSeparator() const { return userID_ == kSeparatorID; }

    // --- Derived ----------------------------------------------------------------------
    // The shown name: "" for a separator, the localised group names, a
    // webinar attendee's name from the webinar chat, else the participant's
    // name; nil when the attendee has no (or an empty) name or the
    // participant is not in the meeting.
    std::optional<std::string> userName() const;
    // " (host)", " (co-host)" or " (panelist)", localised; nil for the
    // groups, attendees and participants without such a role.
    std::optional<std::string> userRole() const;

    std::string description() const override;

private:
    int32_t userID_ = 0;
    int32_t userChatRole_ = 0;
    bool isHost_ = false;
    bool isCoHost_ = false;
    bool isListItemChecked_ = false;
    bool shouldShowTooltip_ = false;
};
