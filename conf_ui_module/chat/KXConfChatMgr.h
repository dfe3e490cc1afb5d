#pragma once
// KXConfChatMgr: the meeting chat of one meeting, owned by the registry. It
// keeps the unread count the toolbar, Touch Bar and floating share toolbar
// badge, moves the chat view between the side panel and its own window and
// answers whether chat shows. The messages and the chat window's contents
// come with chat: the core's chat callbacks reach entries that do nothing
// yet.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class KLMeetingChatFileIntegrationItem;

namespace ns {
class View;
class Window;
}

class KXConfChatMgr : public ns::Object {
public:
    // The core answered a download-link request; the answer is the chat
    // window's (0 while there is none).
    virtual int onCallbackGetDownloadLinkWithMessageID(const std::string& messageId, bool success);
    // A file was shared into the meeting chat.
    virtual void shareFileInMeetingChatWithItem(KLMeetingChatFileIntegrationItem* item);

    // The host, the co-hosts or what attendees may chat changed.
    virtual void hostChangedWithId(uint32_t) {}
    virtual void coHostChangedWithId(uint32_t) {}
    virtual void allowAttendeeChatWithStatus(uint8_t) {}

    // --- Lifecycle the registry calls ----------------------------------------------

    virtual void onConfReady() {}
    virtual void windowDidEnterFullscreen() {}
    virtual void windowDidExitFullscreen() {}
    // Closes the chat window.
    virtual void cleanup();

    // --- The chat view and window, which the side panel and the main UI manager
    // --- move the chat between (KXConfChatMgrSidePanel.cpp) ----------------------
    // The chat view, made on first ask.
    ns::View* getChatView();
    // Moves the chat view into view with its bounds (nothing when it is there
    // already); null detaches it.
    virtual void moveViewToSuperView(ns::View* view);
    // The chat window is visible.
    bool isChatWindowOpening() const;
    // The chat window is visible, or the chat view is docked and not collapsed.
    bool isChatShowing() const;
    // Whether the chat may adjust its own split view (the side panel lowers
    // it while it rearranges its sections).
    virtual void setCanChangeSplitView(bool can) { cannotChangeSplitView_ = !can; }
    bool cannotChangeSplitView() const { return cannotChangeSplitView_; }
    virtual void sendingShareDidStarted() {}
    virtual void sendingShareDidStopped() {}
    // The conversation shown; 0xFFFFFFFE keeps the current one.
    virtual void selectChatUser(uint32_t chatId);
    uint32_t selectedChatId() const { return selectedChatId_; }
    // Selects the conversation and shows the chat window.
    virtual void showChatWindow(uint32_t chatId);
    virtual void closeChat();
    // A new count; clearing it (0 or less) refreshes every chat badge.
    virtual void setUnread(int count);
    int unread() const { return unread_; }
    int getUnreadChatCount() const { return unread_; }
    // The participants changed: the chat's receiver list follows.
    // Least form: the chat window has no receiver list yet.
    virtual void onUserUpdated() {}
    virtual void reloadMessages() {}
    // A panelist chooses to chat with that webinar attendee: the receiver
    // list keeps him. Least form: there is no receiver list yet, so only the
    // JID is kept.
    virtual void setCanChat2WebinarAttendee(const std::string& jid) { webinarAttendeeJid_ = jid; }
    const std::string& webinarAttendeeJid() const { return webinarAttendeeJid_; }
    // The chat window, made on first ask.
    ns::Window* chatWindow();

private:
    ns::Ref<ns::View> chatView_;
    ns::Ref<ns::Window> chatWindow_;
    bool cannotChangeSplitView_ = false;
    uint32_t selectedChatId_ = 0;
    std::string webinarAttendeeJid_;
    int unread_ = 0;
};
