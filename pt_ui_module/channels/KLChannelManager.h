#pragma once
// KLChannelManager: the channel panels, owned by the UI manager (its
// channelManager); cleanUp releases its panels. The create-channel sheet is
// made anew for every showing; the join sheet is made once and reused.

#include "ns/Object.h"

#include <string>
#include <vector>

namespace ns {
class Window;
}
class KLCreateChannelViewController;
class KLEditChannelViewController;
class KLInviteChannelMembersViewController;
class KLChannelMembersViewController;
class KLJoinChannelViewController;

class KLChannelManager : public ns::Object {
public:
    KLChannelManager();
    ~KLChannelManager() override;

    virtual void cleanUp();

    // The create-channel and join-channel sheets of the UI manager's
    // channel manager on the main window (noted in requestedPanels as
    // "create" and "join"); nothing without a manager or a main window.
    static void showCreateChannelPanel();
    static void showJoinChannelPanel();
    // The sheets made so far (null: none yet, or released by cleanUp).
    KLCreateChannelViewController* createChannelViewController() const { return createChannel_.get(); }
    KLJoinChannelViewController* joinChannelViewController() const { return joinChannel_.get(); }
    KLEditChannelViewController* editChannelViewController() const { return editChannel_.get(); }
    KLChannelMembersViewController* channelMembersViewController() const { return members_.get(); }
    KLInviteChannelMembersViewController* inviteChannelMembersViewController() const { return invite_.get(); }
    // The group's panels the session menu and the session information
    // panel open: invite members (for the group, or a new group chat
    // starting with the buddy), edit, assign an administrator, leave,
    // disband and the full member list, as sheets on the window (null: the
    // main window). Nothing when both ids are empty (the invite) or the
    // group id is empty (the others).
    // Each is noted like the two above ("invite GID JID", "edit GID",
    // "assign-admin GID leave=0|1", "leave GID", "disband GID", "members
    // GID") with the window in requestedPanelWindow. The invite sheet is
    // shown (a new one each time, for the group or the buddy), the edit
    // sheet (a new one each time, for a channel the channel module knows)
    // and the members sheet (one, reused).
    // Least form: the assign, leave and disband panels are only noted.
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
    ns::Ref<KLCreateChannelViewController> createChannel_;
    ns::Ref<KLJoinChannelViewController> joinChannel_;
    ns::Ref<KLEditChannelViewController> editChannel_;
    ns::Ref<KLChannelMembersViewController> members_;
    ns::Ref<KLInviteChannelMembersViewController> invite_;
    ns::Weak<ns::Window> requestedWindow_;
};
