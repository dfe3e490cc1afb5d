#pragma once
// KXConfChatMgr: the meeting chat of one meeting, made by the registry and
// cleaned up by it at the meeting's end. It owns the chat window controller
// and the message helper, turns the core's chat notifications into message
// records (kept in arrival order in chats), counts what arrives while chat
// is not showing (overall and per sender), raises the toolbar's chat tip,
// speaks arriving messages for screen-reader users and answers the module's
// questions about chat. Every other chat event reaches the window controller
// through it. The chat view shows either in the meeting window's side panel
// or in the controller's own window. Main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class KLMeetingChatFileIntegrationItem;
class KXChatInMeeting;
class KXChatInMeetingWindowCtrl;
class KXChatMessageHelper;

namespace ns {
class Notification;
class View;
class Window;
}

// Chat receiver ids as the chat passes them on: 0 everyone, 1 all
// panelists, else a participant; -1 asks for the default receiver, -2 keeps
// the current one. Callers holding the unsigned form (0xFFFFFFFF,
// 0xFFFFFFFE) convert once, through kxChatIdFromUnsigned.
inline constexpr int kKXChatReceiverDefault = -1;
inline constexpr int kKXChatReceiverKeep = -2;
constexpr int kxChatIdFromUnsigned(uint32_t chatId)
{
    return chatId > uint32_t(INT32_MAX) ? int(int64_t(chatId) - (int64_t(1) << 32)) : int(chatId);
}

// The line of the silent log helper when chat is off.
inline constexpr const char kKXConfChatOffLogLine[] = "[KXConfChatMgr chatMessageReceivedNotification], chat is off";

class KXConfChatMgr : public ns::Object {
public:
    ~KXConfChatMgr() override;

    // --- Lifecycle ------------------------------------------------------------------
    // Called right after make: observes the core's chat notifications, then
    // makes the window controller and the helper, empty counts and list.
    void init();
    // The end of the meeting (the registry's tear-down): stops observing,
    // cleans up and releases the helper and the controller, forgets the
    // messages and counts and gives the unread count back to 0.
    virtual void cleanup();
    virtual void onConfReady();
    virtual void windowDidEnterFullscreen();
    virtual void windowDidExitFullscreen();

    // --- Parts --------------------------------------------------------------------------
    KXChatInMeetingWindowCtrl* chatInMeetingWindowController() const { return chatInMeetingWindowController_.get(); }
    KXChatMessageHelper* chatMessageHelper() const { return chatMessageHelper_.get(); }
    // Every message that arrived through the core, in arrival order.
    const std::vector<ns::Ref<KXChatInMeeting>>& chats() const { return chats_; }
    // Per-sender unread counts, keyed by the sender's id as decimal text.
    const std::map<std::string, int>& unreadDic() const { return unreadDic_; }

    // --- The core's chat notifications ----------------------------------------------------
    void chatMessageReceivedNotification(const ns::Notification& notification);
    void fileSendedNotification(const ns::Notification& notification);
    void fileProgressUpdateNotification(const ns::Notification& notification);
    void fileStateChangeNotification(const ns::Notification& notification);
    // Speaks the message for screen-reader users (nothing for null or while
    // chat is off).
    void speakChatMessage(KXChatInMeeting* message);

    // --- Counts ----------------------------------------------------------------------------
    // A new count; clearing it (0 or less) refreshes every chat badge.
    virtual void setUnread(int count);
    int unread() const { return unread_; }
    int getUnreadChatCount() const { return unread_; }
    // One more unread message from that sender (the same user's key when
    // there is one).
    void plusplusFriendUnread(int userId);
    int getUnreadWithFriendId(int userId) const;
    // The chat window became key: everything counts as read.
    void clearUnreadCounts();

    // --- The chat view and window (KXConfChatMgrSidePanel.cpp) ------------------------------
    // The controller's chat view, which moves between its window and the
    // side panel.
    ns::View* getChatView();
    // Moves the chat view into view with its bounds (nothing when it is there
    // already); null detaches it. The more menu follows either way.
    virtual void moveViewToSuperView(ns::View* view);
    // The own chat window is visible.
    bool isChatWindowOpening() const;
    // The own chat window is visible, or the side panel holds the chat view
    // and it is not collapsed.
    bool isChatShowing() const;
    // Whether the chat may adjust its own split view (the side panel lowers
    // it while it rearranges its sections).
    virtual void setCanChangeSplitView(bool can);
    bool cannotChangeSplitView() const;
    virtual void sendingShareDidStarted() {}
    virtual void sendingShareDidStopped() {}
    // The receiver to show: -1 the default (the last unread private sender,
    // else everyone or, in a webinar, all panelists), -2 keeps the current
    // one. The unsigned form converts through kxChatIdFromUnsigned.
    virtual void selectChatUser(uint32_t chatId);
    // The receiver the controller shows, in unsigned form.
    uint32_t selectedChatId() const;
    // Selects the receiver and shows the own chat window.
    virtual void showChatWindow(uint32_t chatId);
    virtual void closeChat();
    // Moves the own window's origin.
    void setChatWindowPosition(ns::Point origin);
    // The own chat window, made on first ask.
    ns::Window* chatWindow();

    // --- Questions and events passed to the controller ------------------------------------
    // The participants changed: the receiver list follows.
    void updateUserlist();
    // A user event: the receiver list is rebuilt once on the next run-loop
    // pass, however many events come in this one.
    virtual void onUserUpdated();
    // The attendees chatted with, then the controller's messages.
    virtual void reloadMessages();
    // Saving the chat is off for the meeting (context slot 101).
    bool isSaveChatOff() const;
    virtual void hostChangedWithId(uint32_t userId);
    virtual void coHostChangedWithId(uint32_t userId);
    virtual void allowAttendeeChatWithStatus(uint8_t status);
    void attendeeRemovedWithNodeID(uint32_t nodeId);
    void chatAttendeeUpdatedWithNodeID(uint32_t nodeId);
    // A panelist chooses to chat with that webinar attendee.
    virtual void setCanChat2WebinarAttendee(const std::string& jid);
    std::string webinarAttendeeJid() const;
    // A file was shared into the meeting chat.
    virtual void shareFileInMeetingChatWithItem(KLMeetingChatFileIntegrationItem* item);
    // The core answered a download-link request; the controller's answer.
    virtual int onCallbackGetDownloadLinkWithMessageID(const std::string& messageId, bool success);
    void relayoutChatUI();

private:
    void selectReceiver(int receiverId);
    void showChatTipForMessage(KXChatInMeeting& message);
    // The key of that sender's count: by id first, else the first key of the
    // same user in the dictionary's order; null when none.
    std::map<std::string, int>::iterator unreadEntryFor(int userId);

    ns::Ref<KXChatInMeetingWindowCtrl> chatInMeetingWindowController_;
    ns::Ref<KXChatMessageHelper> chatMessageHelper_;
    std::vector<ns::Ref<KXChatInMeeting>> chats_;
    std::map<std::string, int> unreadDic_;
    // The same keys by id: a sender's key is found without walking them all.
    std::map<int, std::string> unreadKeyById_;
    int unread_ = 0;
};
