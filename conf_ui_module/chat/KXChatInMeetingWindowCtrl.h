#pragma once
// KXChatInMeetingWindowCtrl: the meeting chat's window and panel controller,
// made by the chat manager at start and cleaned up with it. It owns the chat
// view (which moves between its own window and the meeting window's side
// panel) and that window, keeps the receiver chosen and takes every chat
// event the manager passes on. The manager is held weakly.
//
// Least form: the window has no split view, message list, input or receiver
// outline yet; the messages are kept in arrival order, the receivers are the
// ids the receiver list would offer, and the file and privilege events are
// noted for the list that will show them.

#include "ns/Object.h"

#include <cstdint>
#include <string>
#include <vector>

class KLMeetingChatFileIntegrationItem;
class KXChatInMeeting;
class KXConfChatMgr;

namespace ns {
class View;
class Window;
}

class KXChatInMeetingWindowCtrl : public ns::Object {
public:
    // --- Lifecycle ---------------------------------------------------------------
    // Called right after make; the manager is not retained.
    void initWithManager(KXConfChatMgr* manager);
    KXConfChatMgr* manager() const { return manager_.lock().get(); }
    // Closes the window, detaches the view and forgets the messages.
    void cleanUp();
    // The meeting is ready: the receiver list is built for it.
    void onConfReady();

    // --- The view and the window ---------------------------------------------------
    // The chat view, made on first ask.
    ns::View* chatView();
    // The own window, made on first ask; null before while asked by isShowing.
    ns::Window* window();
    ns::Window* existingWindow() const { return window_.get(); }
    // Moves the chat view into the own window and shows it.
    void showChat();
    void closeWindow();
    // Least form: there is no more menu yet; counts the refreshes.
    void updateMoreButton() { ++moreButtonUpdates_; }
    int moreButtonUpdates() const { return moreButtonUpdates_; }
    void setCannotChangeSplitView(bool cannot) { cannotChangeSplitView_ = cannot; }
    bool cannotChangeSplitView() const { return cannotChangeSplitView_; }
    // Least form: no split view to lay out.
    void relayoutChatUI() {}

    // --- Messages -------------------------------------------------------------------
    // A message arrived (the manager's order of arrival).
    void receiveMessage(KXChatInMeeting* message);
    const std::vector<ns::Ref<KXChatInMeeting>>& messages() const { return messages_; }
    // Least form: the list is what arrived; nothing to reload from the core.
    void reloadMessages() { ++reloads_; }
    int reloads() const { return reloads_; }

    // --- Receivers (0 everyone, 1 all panelists, else a participant) ---------------
    // Rebuilds the receivers the list offers for the meeting as it is now.
    void updateUserList();
    const std::vector<int>& receivers() const { return receivers_; }
    // The receiver list always asks for a selection (and the input's focus).
    bool needSelectedUser() const { return true; }
    // Selects the receiver with that id (deselecting first when asked);
    // NO, selection unchanged, when the list has no such entry.
    bool selectFriendById(int receiverId, const std::string& jid, bool shouldDeselect);
    int selectedReceiverId() const { return selectedReceiverId_; }

    // --- Events the manager passes on --------------------------------------------------
    void onAttendeeChatPrivilegeChanged() { updateUserList(); }
    void attendeeRemovedWithNodeID(uint32_t nodeId);
    void refreshAttendeeList(uint32_t nodeId);
    void cohostChagne(uint32_t userId);
    void hostChagne(uint32_t userId);
    // A panelist chose to chat with that webinar attendee.
    void setCanChat2WebinarAttendee(const std::string& jid);
    const std::string& webinarAttendeeJid() const { return webinarAttendeeJid_; }
    // Least form: no file list; the item is kept for it.
    void shareFileInMeetingChatWithItem(KLMeetingChatFileIntegrationItem* item);
    // Least form: no file cell to give the link to; answers 0.
    int onCallbackGetDownloadLinkWithMessageID(const std::string& messageId, bool success);
    // Least form: no file cells; the last event of each kind is kept.
    void fileUplaodedWithMessageID(const std::string& messageId, uint32_t result);
    void updateFileProgressWithMessageID(const std::string& messageId, uint32_t ratio, uint32_t completeSize,
                                         uint32_t speed);
    void fileStateChangeWithMessageID(const std::string& messageId);
    struct FileEvent {
        std::string kind;
        std::string messageId;
        std::vector<uint32_t> values;
    };
    const std::vector<FileEvent>& fileEvents() const { return fileEvents_; }

private:
    ns::Weak<KXConfChatMgr> manager_;
    ns::Ref<ns::View> chatView_;
    ns::Ref<ns::Window> window_;
    std::vector<ns::Ref<KXChatInMeeting>> messages_;
    std::vector<int> receivers_;
    std::vector<FileEvent> fileEvents_;
    std::vector<ns::Ref<KLMeetingChatFileIntegrationItem>> sharedFiles_;
    std::string webinarAttendeeJid_;
    int selectedReceiverId_ = 0;
    int moreButtonUpdates_ = 0;
    int reloads_ = 0;
    bool cannotChangeSplitView_ = false;
};
