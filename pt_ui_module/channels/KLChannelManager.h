#pragma once
// KLChannelManager: the channel panels, owned by the UI manager (its
// channelManager); cleanUp releases its panels.
//
// So far it has no panel; they join with the channels feature.

#include "ns/Object.h"

#include <string>
#include <vector>

class KLChannelManager : public ns::Object {
public:
    KLChannelManager();
    ~KLChannelManager() override;

    virtual void cleanUp();

    // The create-channel and join-channel sheets of the UI manager's
    // channel manager; nothing without one.
    // Least form: the request is only noted (requestedPanels); the sheets
    // join with the channels feature.
    static void showCreateChannelPanel();
    static void showJoinChannelPanel();
    // The group's panels the session menu opens: invite members (for the
    // group, or a new group chat starting with the buddy), edit, assign an
    // administrator, leave and disband. Nothing when both ids are empty (the
    // invite) or the group id is empty (the others).
    // Least form: noted like the two above ("invite GID JID", "edit GID",
    // "assign-admin GID leave=0|1", "leave GID", "disband GID"); the panels
    // join with the channels feature.
    static void showInviteChannelMembersPanel(const std::string& groupId, const std::string& buddyId);
    static void showEditChannlePanel(const std::string& groupId);
    static void showAssignChannelAdminPanel(const std::string& groupId, bool leave);
    static void showLeaveChannelPanel(const std::string& groupId);
    static void showDisbandChannelPanel(const std::string& groupId);
    // The panels asked for, oldest first ("create", "join").
    const std::vector<std::string>& requestedPanels() const { return requestedPanels_; }
    void notePanel(std::string request) { requestedPanels_.push_back(std::move(request)); }

private:
    std::vector<std::string> requestedPanels_;
};
