#pragma once
// KLChannelManager: opens the channel sheets of the main-window module and
// the confirmation that disbands a channel. Owned by the UI manager (its
// channelManager); one controller per sheet: the create, invite and edit
// sheets are made anew for every showing, the join, members, assign-admin
// and leave sheets and the alert are made once and reused. A sheet goes on
// the window given (the main window when none) as its alert view. The
// manager runs the disband request itself and can drop its completion.
// cleanUp takes every sheet off screen and releases it. Main thread only.

#include "ns/Object.h"

#include <string>

namespace ns {
class Window;
}
class KLAssignChannelAdminViewController;
class KLCreateChannelViewController;
class KLEditChannelViewController;
class KLInviteChannelMembersViewController;
class KLChannelMembersViewController;
class KLJoinChannelViewController;
class KLLeaveChannelViewController;
class KLPopupAlertViewController;

class KLChannelManager : public ns::Object {
public:
    static constexpr const char* kDeleteKey = "Delete";
    static constexpr const char* kDeleteChannelKey = "LN_Channel_Delete_Channel_NewIM";
    static constexpr const char* kDeleteChannelInfoKey = "LN_Channel_Delete_Channel_Info_NewIM";
    static constexpr const char* kDeleteDiscussionKey = "LN_Channel_Delete_Discussion_NewIM";
    static constexpr const char* kDeleteDiscussionInfoKey = "LN_Channel_Delete_Discussion_Info_NewIM";

    KLChannelManager();
    ~KLChannelManager() override;

    // The UI manager's channel manager; null without one.
    static KLChannelManager* shareInstance();
    virtual void cleanUp();

    // --- Sheets ------------------------------------------------------------------------------
    // The create-channel and join-channel sheets on the main window;
    // nothing without a manager or a main window.
    static void showCreateChannelPanel();
    static void showJoinChannelPanel();
    // The group's sheets as the session menu, the session information
    // panel, the channel detail and the leave dialog open them, on the
    // window (null: the main window). Nothing when both ids are empty (the
    // invite) or the group id is empty (the others). The edit sheet and the
    // disband confirmation need a channel the channel module knows.
    static void showInviteChannelMembersPanel(const std::string& groupId, const std::string& buddyId,
                                              ns::Window* window = nullptr);
    static void showEditChannlePanel(const std::string& groupId, ns::Window* window = nullptr);
    // leave: the sheet is the step before leaving the channel.
    static void showAssignChannelAdminPanel(const std::string& groupId, bool leave, ns::Window* window = nullptr);
    static void showLeaveChannelPanel(const std::string& groupId, ns::Window* window = nullptr);
    static void showChannleMembersPanel(const std::string& groupId, ns::Window* window = nullptr);
    // The confirmation: its confirm button (index 0) disbands the channel
    // and the alert stays until the core agrees; any other index drops the
    // pending completion and releases the alert.
    static void showDisbandChannelPanel(const std::string& groupId, ns::Window* window = nullptr);

    // --- Disband request ------------------------------------------------------------------------
    // Starts the disband and keeps its key; success closes the alert.
    void disbandChannel(const std::string& groupId);
    // Drops the pending disband's completion (the core still disbands).
    void cancelLastRequest();
    const std::string& lastRequestKey() const { return lastRequestKey_; }

    // --- The controllers (null: none yet, or released) ---------------------------------------------
    KLCreateChannelViewController* createChannelViewController() const { return createChannel_.get(); }
    KLJoinChannelViewController* joinChannelViewController() const { return joinChannel_.get(); }
    KLEditChannelViewController* editChannelViewController() const { return editChannel_.get(); }
    KLChannelMembersViewController* channelMembersViewController() const { return members_.get(); }
    KLInviteChannelMembersViewController* inviteChannelMembersViewController() const { return invite_.get(); }
    KLAssignChannelAdminViewController* assignChannelAdminViewController() const { return assign_.get(); }
    KLLeaveChannelViewController* leaveChannelViewController() const { return leave_.get(); }
    KLPopupAlertViewController* alertViewController() const { return alert_.get(); }

private:
    void releaseAlert();

    ns::Ref<KLCreateChannelViewController> createChannel_;
    ns::Ref<KLJoinChannelViewController> joinChannel_;
    ns::Ref<KLEditChannelViewController> editChannel_;
    ns::Ref<KLChannelMembersViewController> members_;
    ns::Ref<KLInviteChannelMembersViewController> invite_;
    ns::Ref<KLAssignChannelAdminViewController> assign_;
    ns::Ref<KLLeaveChannelViewController> leave_;
    ns::Ref<KLPopupAlertViewController> alert_;
    std::string lastRequestKey_;
};
