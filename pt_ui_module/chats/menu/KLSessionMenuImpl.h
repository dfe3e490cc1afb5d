#pragma once
// KLSessionMenuImpl: the context menu of one chat session or one contact,
// one instance per owner (the chat list, the session information panel,
// the contacts, channel and search views). The owner gives it an open/close
// handler, which hears YES when the menu opens and NO when it closes, and
// sends closeMenu and cleanUp before releasing it.
//
// A showing picks one of three item sets by what the id names: the
// contact-request pseudo-session, a contact (a one-to-one chat, a bot, a
// room-system contact, My Notes) or a group (group chat or channel). Each
// item carries the object it acts on (the id, the contact or the group), a
// tag telling its kind and its action, handled here. The contact-group
// items open a picker of the user's groups, a group's notification item its
// notification settings, both as sub-windows of the menu. The fields of a
// showing stay after the menu closed: the actions and sub-windows read
// them. A contact-group request's completion lives in the contacts module
// until the core answers, whether or not the menu is still open; a failure
// shows an error toast. Main thread only.

#include "KCommonUI/KLHMenu.h"

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace ns {
class View;
class Window;
} // namespace ns

class KLBuddyAdapter;
class KLMatrix;
class KLSessionGroupAdapter;
class KLStickCheckButton;

// Posted when a group's notification kind changed here: no sender, the user
// info {group id: kind}.
inline constexpr const char kIM_NotificationTypeChange[] = "kIM_NotificationTypeChange";

class KLSessionMenuImpl : public ns::Object, public KLHMenuDelegate {
public:
    // The items' tags.
    enum ItemTag : int64_t {
        kTagClose = 1,
        kTagInviteToMeeting = 2,
        kTagMeetWithVideo = 3,
        kTagMeetWithoutVideo = 4,
        kTagPhoneCall = 5,
        kTagInviteOthers = 8,
        kTagViewProfile = 9,
        kTagStar = 10,
        kTagUnstar = 11,
        kTagAddToGroup = 12,
        kTagCopyToGroup = 13,
        kTagMoveToGroup = 14,
        kTagRemoveFromGroup = 15,
        kTagMarkAsRead = 16,
        kTagAddContact = 17,
        kTagAddAutoAnswer = 18,
        kTagRemoveAutoAnswer = 19,
        kTagBlock = 20,
        kTagUnblock = 21,
        kTagClearHistory = 22,
        kTagDeleteContact = 23,
        kTagRemoveFromChannel = 24,
        kTagNotifications = 25,
        kTagEditGroup = 26,
        kTagAssignAdmin = 27,
        kTagLeaveGroup = 28,
        kTagDeleteGroup = 29,
        kTagAvailableAlert = 30,
        kTagMarkUnread = 31,
        // The group pickers (12 to 14) once made.
        kTagGroupPicker = 100,
    };
    // Kept for the chat list's callers.
    static constexpr int64_t kCloseItemTag = kTagClose;
    // The call status of a user in a meeting.
    static constexpr uint32_t kCallStatusInMeeting = 2;
    // A contact's presence when available.
    static constexpr int64_t kPresenceAvailable = 3;
    // The close item's room beside its title.
    static constexpr double kCloseItemExtraWidth = 100;
    // The notification sub-window.
    static constexpr double kNotificationViewWidth = 263;
    static constexpr double kNotificationViewHeight = 215;

    using MenuWillShowOrClose = std::function<void(bool open)>;
    using MenuClick = std::function<void(ns::MenuItem* item)>;
    using Items = std::vector<ns::Ref<ns::MenuItem>>;
    using Action = void (KLSessionMenuImpl::*)(ns::Object* sender);

    KLSessionMenuImpl() = default;
    ~KLSessionMenuImpl() override;

    // --- Owner's settings ------------------------------------------------------------
    bool isSession() const { return isSession_; }
    void setIsSession(bool isSession) { isSession_ = isSession; }
    void setMenuWillShowOrClose(MenuWillShowOrClose handler) { menuWillShowOrClose_ = std::move(handler); }
    bool hasMenuWillShowOrClose() const { return static_cast<bool>(menuWillShowOrClose_); }
    void setMenuClick(MenuClick handler) { menuClick_ = std::move(handler); }

    // --- Showing (the point counts in the view from its top-left corner) ----------------
    // A session without a close item, or with one when allowed (and the
    // session qualifies).
    void showSession(const std::string& sessionId, ns::View* view, ns::Point localPoint);
    void showSession(const std::string& sessionId, ns::View* view, ns::Point localPoint,
                     bool hasCloseSessionMenuItem);
    // A contact shown in a contact group of the contacts tab, or in a
    // channel's member list.
    void showContactBuddyGroupId(const std::string& jid, const std::string& buddyGroupId, ns::View* view,
                                 ns::Point localPoint);
    void showContactChannelId(const std::string& jid, const std::string& channelId, ns::View* view,
                              ns::Point localPoint);
    // What the four above do: nothing for a null view or an empty id; else
    // stores the ids, picks the item set and pops the menu up at the point
    // (top-left corner there) when it has items.
    void showSession(const std::string& sessionId, const std::string& buddyGroupId, const std::string& channelId,
                     ns::View* view, ns::Point localPoint, bool hasCloseSessionMenuItem);
    // Closes the menu when it is shown.
    void closeMenu();
    // Drops the handlers, the menu and the fields of the last showing. The
    // owner closes the menu first.
    void cleanUp();

    // --- Items ---------------------------------------------------------------------------
    // An item with the title, no informative text and no image, whose
    // choice sends action to target, carrying the object and tagged type.
    static ns::Ref<KLHMenuItem> getMenuItemByTitle(const std::string& title, KLSessionMenuImpl* target,
                                                   const char* actionName, Action action, ns::Value representedObject,
                                                   int64_t type);
    // The item sets; empty for an empty id or a missing object.
    Items getCustomSessionMenuItems(const std::string& sessionId, bool hasCloseSessionMenuItem);
    Items getSessionMenuItemsByBuddy(KLBuddyAdapter* buddy, bool hasCloseSessionMenuItem);
    Items getSessionMenuItemsByChannel(KLSessionGroupAdapter* group, bool hasCloseSessionMenuItem);
    // The close item's secondary text: the key equivalent of the main
    // menu's close-chat command ("" when it has none).
    static std::string closeSessionKeyText();

    // --- Sub-windows ------------------------------------------------------------------
    // The group's notification settings (263 × 215 or wider for a long
    // check-box title).
    ns::Ref<ns::View> getNotificationSettingViewByChannel(KLSessionGroupAdapter* group);
    // A picker of the user's contact groups for add, copy or move.
    ns::Ref<ns::View> getAddToBuddyGroupListViewThenMove(bool isMove, bool isCopy, bool needNewGroup);
    void unreadMessageBadgeCheckButtonClick(ns::Object* sender);
    void pushNotificationButtonClick(ns::Object* sender);

    // --- Contact-group operations (the pickers) -----------------------------------------
    void addToCustomBuddyGroup(const std::string& groupId, bool isMove, bool isCopy);
    void addNewCustomBuddyGroupAndNeedMove(bool isMove);

    // --- Item actions (the sender is the chosen item) ------------------------------------
    void onRemoveSession(ns::Object* sender);
    void InviteContactToMeetingAction(ns::Object* sender);
    void meetContactWithVideoMenuAction(ns::Object* sender);
    void meetContactWithoutVideoMenuAction(ns::Object* sender);
    void phoneCallMenuAction(ns::Object* sender);
    void toggleSubscribeAvailableAlertMenuAction(ns::Object* sender);
    void unBlockMenuAction(ns::Object* sender);
    void blockMenuAction(ns::Object* sender);
    void addAutoAnswerGroupMenuAction(ns::Object* sender);
    void removeAutoAnswerGroupMenuAction(ns::Object* sender);
    void deleteContactMenuAction(ns::Object* sender);
    void addContactMenuAction(ns::Object* sender);
    void starContactMenuAction(ns::Object* sender);
    void starChannelMenuAction(ns::Object* sender);
    void starCustomSessionMenuAction(ns::Object* sender);
    void inviteContactMenuAction(ns::Object* sender);
    void viewprofileContactMenuAction(ns::Object* sender);
    void markAsReadContactMenuAction(ns::Object* sender);
    void markAsReadChannelMenuAction(ns::Object* sender);
    void markContactLastMessageUnreadMenuAction(ns::Object* sender);
    void markChannelLastMessageUnreadMenuAction(ns::Object* sender);
    void clearChatHistoryMessage(ns::Object* sender);
    void removeFromContactGroupMenuAction(ns::Object* sender);
    void removeFromChannelMenuAction(ns::Object* sender);
    void inviteChannelToMeetAction(ns::Object* sender);
    void meetChannelWithVideoMenuAction(ns::Object* sender);
    void meetChannelWithoutVideoMenuAction(ns::Object* sender);
    void inviteChannelMenuAction(ns::Object* sender);
    void editChannelMenuAction(ns::Object* sender);
    void assignChannelAdminMenuAction(ns::Object* sender);
    void leaveChannelAdminMenuAction(ns::Object* sender);
    void deleteChannelAdminMenuAction(ns::Object* sender);

    // --- KLHMenuDelegate (only for this object's own menu) ---------------------------------
    void menuWillShow(KLHMenu* menu) override;
    void menuWillClose(KLHMenu* menu) override;
    void menuClickedItem(KLHMenu* menu, ns::MenuItem* item) override;
    // Reloads and sizes a group picker before it opens.
    void menuWillShowSubWindowWithItem(KLHMenu* menu, ns::MenuItem* item) override;

    // --- Queries -------------------------------------------------------------------------
    // The menu, made on first read with this object as its delegate.
    KLHMenu* sessionMenu();
    bool isMenuOpen() const { return open_; }
    ns::View* postionView() const { return postionView_.lock().get(); }
    KLSessionGroupAdapter* currentChannel() const { return currentChannel_.get(); }
    const std::string& currentSessionId() const { return currentSessionId_; }
    const std::string& buddyGroupId() const { return buddyGroupId_; }
    const std::string& channelId() const { return channelId_; }
    const std::string& lastRequestId() const { return lastRequestId_; }

private:
    ns::Window* actionWindow() const;
    ns::Ref<KLHMenuItem> item(const std::string& titleKey, const char* actionName, Action action,
                              ns::Value representedObject, int64_t type);
    ns::Ref<KLHMenuItem> closeItem(const std::string& titleKey, ns::Value representedObject);
    ns::Ref<KLHMenuItem> groupPickerItem(const std::string& titleKey, int64_t type, bool isMove, bool isCopy);
    // Appends the mark-read or mark-unread item of the session; true when
    // one was added.
    bool addReadStateItem(Items& items, const std::string& sessionId, const char* markReadName, Action markRead,
                          const char* markUnreadName, Action markUnread, const ns::Value& object);
    void tellOwner(bool open);

    bool isSession_ = false;
    MenuWillShowOrClose menuWillShowOrClose_;
    MenuClick menuClick_;
    ns::Ref<KLHMenu> sessionMenu_;
    ns::Ref<KLSessionGroupAdapter> currentChannel_;
    ns::Weak<ns::View> postionView_;
    std::string currentSessionId_;
    std::string buddyGroupId_;
    std::string channelId_;
    std::string lastRequestId_;
    bool open_ = false;
    // The controls of the notification sub-window last made.
    ns::Weak<KLStickCheckButton> unreadBadgeButton_;
    ns::Weak<KLMatrix> notifyMatrix_;
};
