#pragma once
// KLChannelManager: the channel panels, owned by the UI manager (its
// channelManager); cleanUp releases its panels.
//
// So far it has no panel; they join with the channels feature.

#include "ns/Object.h"

#include <string>
#include <vector>

namespace ns {
class Window;
}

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
    // The group's panels the session menu and the session information
    // panel open: invite members (for the group, or a new group chat
    // starting with the buddy), edit, assign an administrator, leave,
    // disband and the full member list, as sheets on the window (null: the
    // main window). Nothing when both ids are empty (the invite) or the
    // group id is empty (the others).
    // Least form: noted like the two above ("invite GID JID", "edit GID",
    // "assign-admin GID leave=0|1", "leave GID", "disband GID", "members
    // GID") with the window in requestedPanelWindow; the panels join with
    // the channels feature.
    static void showInviteChannelMembersPanel(const std::string& groupId, const std::string& buddyId,
                                              ns::Window* window = nullptr);
    static void showEditChannlePanel(const std::string& groupId, ns::Window* window = nullptr);
    static void showAssignChannelAdminPanel(const std::string& groupId, bool leave, ns::Window* window = nullptr);
    static void showLeaveChannelPanel(const std::string& groupId, ns::Window* window = nullptr);
    static void showDisbandChannelPanel(const std::string& groupId, ns::Window* window = nullptr);
    static void showChannleMembersPanel(const std::string& groupId, ns::Window* window = nullptr);
    // The panels asked for, oldest first ("create", "join").
    const std::vector<std::string>& requestedPanels() const { return requestedPanels_; }
    void notePanel(std::string request, ns::Window* window = nullptr);
    // The window of the last request (null: none was given or it closed).
    ns::Window* requestedPanelWindow() const { return requestedWindow_.lock().get(); }

private:
    std::vector<std::string> requestedPanels_;
    ns::Weak<ns::Window> requestedWindow_;
};
