#pragma once
// KLUserManager: the one place the main window opens the panels that act
// on a user or a contact group from: the add-contact sheet, the profile
// cards, the blocked-users sheet, the three contact-group sheets and the
// confirmations (remove a contact, block a user, delete a group) and file
// alerts. Owned by the UI manager (its userManager); each panel is made on
// first use and kept until cleanUp, and one alert panel serves every alert.
// The static forms go through the UI manager's instance and do nothing
// while there is none (signed out). Main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace ns {
class View;
class Window;
} // namespace ns
class KLAddContactViewController;
class KLContactGroupAddMembersViewController;
class KLContactGroupRenameViewController;
class KLCreateContactGroupViewController;
class KLPopupAlertViewController;
class KLSipUserProfileFloat;
class KLUnBlockUsersViewController;
class KLUserProfileFloat;
class KLUserProfilePannelManager;

class KLUserManager : public ns::Object {
public:
    KLUserManager();
    ~KLUserManager() override;

    virtual void cleanUp();

    // Through the UI manager's user manager; nothing (null) without one.
    static void showUserProfilePannelOnWindow(ns::Window* window, const std::string& userId);
    static ns::Ref<ns::View> getSipUserProfileView(const std::string& userId);
    // The contact's profile popover anchored at the view; with autoClose it
    // opens after the pointer rests there and closes by itself once the
    // pointer leaves. The request is also kept as below.
    static void showUserProfilePannel(const std::string& userId, ns::View* positioningView, bool autoClose);
    // The same for a target rectangle inside the view (a name in a text).
    static void showUserProfilePannel(const std::string& userId, ns::View* positioningView, ns::Rect relativeRect);

    // The block confirmation on the window (null: the main window): its
    // "Block" asks the user module to block the JID alone, then it closes;
    // cancel only closes it. Nothing for an empty JID.
    static void showBlockUserPannel(const std::string& jid, ns::Window* window = nullptr);
    static constexpr const char* kBlockUserTitleKey = "Are you sure you want to block %@?";
    static constexpr const char* kBlockUserContentKey =
        "%@ will be blocked in your contacts and will not be able to contact you.";
    static constexpr const char* kBlockKey = "Block";
    // The remove-contact confirmation on the window (null: the main
    // window): "Remove" asks the contacts module to remove the contact and
    // closes only when it agreed; cancel closes it. Nothing for an empty JID.
    static void showRemoveContactPannel(const std::string& jid, ns::Window* window = nullptr);
    static constexpr const char* kRemoveContactTitleKey = "LN_Contact_DeleteContact_NewIM";
    static constexpr const char* kRemoveContactContentKey = "This will also clear your chat history with this user.";
    static constexpr const char* kRemoveKey = "Remove";
    // The blocked-users sheet on the window; nothing for none.
    static void showUnBlockUserPannel(ns::Window* window);
    KLUnBlockUsersViewController* unblockUserViewController();
    // The create-contact-group sheet on the main window, with the contact
    // (empty: none) as its first token; once the group exists the contact
    // leaves removeFromGroupId (empty: stays where it is).
    static void showCreateContactGroup(const std::string& jid = {}, const std::string& removeFromGroupId = {});
    // The custom contact group's add-members and rename sheets on the main
    // window, by the group's XMPP id. Nothing for an empty id.
    static void showAddContactGroupMembers(const std::string& groupId);
    static void showRenameContactGroup(const std::string& groupId);
    // The delete confirmation on the main window: its title names the group
    // ("Delete \"Name\"") when it has a name. Confirming sends the deletion
    // and the alert stays until it succeeds; cancel drops the pending
    // completion and closes it. Nothing for an empty id.
    static void showDeleteContactGroup(const std::string& groupId);
    static constexpr const char* kDeleteGroupKey = "LN_Delete_Group_43362";
    static constexpr const char* kDeleteGroupInfoKey = "LN_Delete_Group_Info_43362";
    static constexpr const char* kDeleteKey = "Delete";
    // Sends the deletion and keeps its request id until the completion,
    // which closes the alert when the deletion succeeded.
    void deleteContactGroup(const std::string& groupId);
    // Drops the pending deletion's completion (the core still deletes).
    void cancelLastRequest();
    const std::string& lastRequestKey() const { return lastRequestKey_; }
    // The sheets, made on first use and kept for the next opening.
    KLCreateContactGroupViewController* createGroupViewController();
    KLContactGroupAddMembersViewController* addGroupMembersViewController();
    KLContactGroupRenameViewController* renameGroupViewController();
    KLCreateContactGroupViewController* existingCreateGroupViewController() const { return createGroupViewController_.get(); }
    KLContactGroupAddMembersViewController* existingAddGroupMembersViewController() const
    {
        return addGroupMembersViewController_.get();
    }
    KLContactGroupRenameViewController* existingRenameGroupViewController() const { return renameGroupViewController_.get(); }
    // The alert on the main window that a file cannot be downloaded: a
    // title, a detail and one "Got It" button that dismisses it. The shared
    // alert panel is made on first use; nothing without a main window.
    static void showFileCanNotBeDownload();
    // The same for a file that cannot be edited.
    static void showFileCanNotBeEdited();
    static constexpr const char* kFileCanNotBeEditedKey = "LN_FileCanNotBeEdited_83826";
    static constexpr const char* kFileCanNotBeEditedDetailKey = "LN_FileCanNotBeEditedDetail_83826";
    // The add-contact sheet on the main window; a non-empty e-mail is put
    // into its field first. The sheet is made on first use and kept until
    // cleanUp. Nothing while signed out or without a main window.
    static void showAddContactPannelWithEmail(const std::string& email);
    static void showAddContactPannel() { showAddContactPannelWithEmail(std::string()); }
    KLAddContactViewController* addContactViewController();
    KLAddContactViewController* existingAddContactViewController() const { return addContactViewController_.get(); }
    static constexpr const char* kFileCanNotBeDownloadKey = "LN_FileCanNotBeDownload_89706";
    static constexpr const char* kFileCanNotBeDownloadDetailKey = "LN_FileCanNotBeDownloadDetail_89706";
    static constexpr const char* kGotItKey = "LN_GotIt_73633";
    // The shared alert panel; null until an alert was shown.
    KLPopupAlertViewController* alertPanel() const { return alertPanel_.get(); }

    // The profile panel last shown: its user and the window it is on (null:
    // a window of its own).
    const std::string& shownProfileUserId() const { return shownUserId_; }
    ns::Window* shownProfileWindow() const { return shownWindow_.lock().get(); }
    ns::View* shownProfileAnchor() const { return shownAnchor_.lock().get(); }
    bool shownProfileAutoClose() const { return shownAutoClose_; }

    // The profile card owners; null until first used.
    KLUserProfileFloat* userProfileFloat() const { return userProfileFloat_.get(); }
    KLSipUserProfileFloat* sipUserProfileFloat() const { return sipUserProfileFloat_.get(); }
    KLUserProfilePannelManager* userProfilePannelManager() const { return userProfilePannelManager_.get(); }

private:
    KLPopupAlertViewController* sharedAlertPanel();
    KLUserProfileFloat& profileFloat();
    // The manager the profile card of userId is shown through, with what it
    // was shown for noted; null without one or without an id.
    static KLUserManager* noteShownProfile(const std::string& userId, ns::View* positioningView, bool autoClose);
    // The UI manager's instance; null while signed out.
    static KLUserManager* current();
    // The main window when it is loaded; null otherwise.
    static ns::Window* mainWindow();
    // Fills the shared alert and shows it on the window; the handler gets
    // true for cancel, false for the confirm button.
    void showAlert(ns::Window* window, const std::string& title, const std::string& content, const std::string& confirm,
                   bool showCancel, std::function<void(bool cancelled)> handler);
    void showFileAlert(const char* titleKey, const char* detailKey);

    std::string lastRequestKey_;
    ns::Ref<KLUnBlockUsersViewController> unblockUserViewController_;
    std::string shownUserId_;
    ns::Weak<ns::Window> shownWindow_;
    ns::Weak<ns::View> shownAnchor_;
    bool shownAutoClose_ = false;
    ns::Ref<KLPopupAlertViewController> alertPanel_;
    ns::Ref<KLAddContactViewController> addContactViewController_;
    ns::Ref<KLCreateContactGroupViewController> createGroupViewController_;
    ns::Ref<KLContactGroupAddMembersViewController> addGroupMembersViewController_;
    ns::Ref<KLContactGroupRenameViewController> renameGroupViewController_;
    ns::Ref<KLUserProfileFloat> userProfileFloat_;
    ns::Ref<KLSipUserProfileFloat> sipUserProfileFloat_;
    ns::Ref<KLUserProfilePannelManager> userProfilePannelManager_;
};
