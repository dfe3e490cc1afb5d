#pragma once
// KLChatsMgr: the Chat tab's manager (tab type 2), made by the UI manager at
// sign-in unless chat is disabled (its chatMgr, also read as chatsMgr);
// only a newly made one receives onDidLogin. Sign-out and teardown send it
// cleanUp and release it.
//
// So far it is the tab's empty content and keeps what it was told
// (sign-ins, style changes, the session a deep link asked for); the chat
// list joins with the chat feature.

#include "main_window/KLTabItemMgr.h"

#include "ns/Value.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class KLChatsSessionViewCtrl;
class KLCommonAppEditViewCtrl;
namespace ns {
class Image;
}

// The host's way in to share a web file into conversations
// ("module-action share-file FILE SESSION...") while the file lists that
// will offer it are not built; it lives as long as the Chat tab's manager.
inline constexpr const char* kHostActionShareFile = "share-file";
// The host's way in to a chatbot card's editable line ("module-action
// app-card-edit SESSION MSGID EVENTID OLDVALUE [KEY]") while the message
// view whose pencil opens the editor is not built; it lives as long as the
// Chat tab's manager.
inline constexpr const char* kHostActionAppCardEdit = "app-card-edit";
// The host's way in to the composer's bot command list ("module-action
// bot-commands SESSION") while the command list window is not built: it
// reports the list's entries, then the last used command.
inline constexpr const char* kHostActionBotCommands = "bot-commands";
// The edit-failed toast's text, filled with "<sender>'s" or nothing.
inline constexpr const char* kCommonAppEditFailedKey = "LN_%@_EditFailed_62410";
// The host's look at the lines handed to the chat list while the
// conversation views that show them are not built ("module-action
// chat-line SESSION N TEXT": the session's Nth line, from 1, reads TEXT,
// where "\n" in TEXT stands for a line break).
inline constexpr const char* kHostActionChatLine = "chat-line";
// The host's way in to a session's composer while the session view that
// shows it is not built ("module-action chat-draft SESSION TEXT"): the
// session is opened, TEXT becomes its draft and editing ends, so the draft
// is stored and the edit announced; it reports the draft the tab now reads
// for the session.
inline constexpr const char* kHostActionChatDraft = "chat-draft";
class KLMessageAdapter;

class KLChatsMgr : public KLTabItemMgr {
public:
    static constexpr unsigned kType = KLTabType::Chat;

    KLChatsMgr();
    ~KLChatsMgr() override;

    unsigned type() const override { return kType; }
    std::string className() const override { return "KLChatsMgr"; }

    virtual void onDidLogin();
    void cleanUp() override;
    virtual void changedDarkLightMode();
    // Opens the session once the messenger is online.
    virtual void openSessionWithId(const std::string& sessionId, const std::string& email);
    // The messaging link's outcome (0: connected), told only on a change.
    // Least form: the online state, the header tip and the deep link it
    // retries join with the chat list; the call is only traced.
    virtual void onConnectReturn(int32_t result);
    // A system line stored in a conversation, to show there (scrolled to
    // the bottom when asked).
    // Least form: the latest lines are kept for the conversations' views,
    // which join with the chat list; nothing is drawn yet.
    virtual void onSystemMessageReceived(KLMessageAdapter* message, bool scrollToBottom);
    const std::vector<std::pair<std::string, bool>>& systemMessagesReceived() const { return systemMessages_; }
    // The line objects themselves, as the conversation's view will take them.
    const std::vector<ns::Ref<KLMessageAdapter>>& systemMessageObjects() const { return systemMessageObjects_; }

    // --- Events of the messaging core ------------------------------------------------
    // Least form: the chat list, the open conversation, the banner and the
    // starred views that act on these join with the chat feature; each call
    // is only traced ("KLChatsMgr.name(arguments)").
    // An incoming message to show.
    virtual void onMessageRecieved(const std::string& sessionId, const std::string& senderId,
                                   const std::string& messageId);
    // A message's file was sent (0: success).
    virtual void onFTSend(const std::string& messageId, const std::string& sessionId, uint32_t result);
    // The server confirmed a message I sent.
    virtual void onMessageSentConfirm(const std::string& sessionId, const std::string& messageId, uint32_t result);
    virtual void onGroupListReady();
    virtual void onRecentChatReady();
    // The unread counts of these conversations are known.
    virtual void onChatSessionUnreadCountReady(const std::vector<std::string>& sessionIds);
    virtual void onE2EMessageStateUpdate(const std::string& messageId, const std::string& sessionId, uint32_t state);
    virtual void onE2ESessionStateUpdate(const std::string& sessionId, uint32_t state);
    virtual void onOutdatedHistoryRemoved(const std::vector<std::string>& sessionIds);
    // The picture at a card's or web message's image address, or null
    // while it is not loaded (the message is laid out again when it is).
    // Least form: answers null; the image cache on disk, the download
    // through the messenger and the redraw on arrival join with the chat list.
    virtual ns::Ref<ns::Image> requestToGetWebAddonImageWithURL(const std::string& url, const std::string& sessionId,
                                                               const std::string& messageId, bool isNewApp);
    // A cloud file picked to share into the conversation.
    virtual void onFileIntegrationShareSelected(const std::string& sessionId, const ns::Dict& param);
    // The peer's typing state.
    virtual void inputStatusChangedWithSessionId(const std::string& sessionId, uint32_t status);
    // --- Chatbot card edits ---------------------------------------------------------
    // Shows the card line's editor (made on first use, then reused) as the
    // main window's alert view, editing info ({"sessionID", "messageID",
    // "eventID", "oldValue", "key"}).
    virtual void beginEditCommonAppMessageWithInfo(const ns::Dict& info);
    // The error toast on the main window that an edit of the message failed,
    // naming its sender; it stays until closed.
    virtual void showCommonAppEditFailedToastWith(const std::string& messageId, const std::string& sessionId);
    KLCommonAppEditViewCtrl* commonAppEditViewCtrl() const { return commonAppEditViewCtrl_.get(); }

    // The bot command window starts afresh.
    virtual void resetRobotCommand();
    // A terminated or hidden account's conversation leaves the chat list,
    // and so do the conversations of bots that were deleted.
    virtual void removeTerminateOrHiddenAccountWithJid(const std::string& jid);
    virtual void removeDeleteRobotFromChatListWithJids(const std::vector<std::string>& jids);
    // Asked when the main window becomes key: after a sleep the Chat tab
    // wakes up here.
    void windowDidBecomeKey() { ++becameKeyCount_; }
    // The machine sleeps and wakes: the chat list pauses and resumes.
    virtual void systemWillSleep() { asleep_ = true; }
    virtual void systemDidWake() { asleep_ = false; }
    bool isAsleep() const { return asleep_; }
    // Chat tab commands of the facade; they join with the chat feature.
    virtual bool shouldShowScreenShot() const { return false; }
    virtual void onScreenShot() {}
    virtual void startSearchChat() {}
    // Whether a conversation is open that the menu may close, and closing it.
    virtual bool canCloseCurrentSession() const { return false; }
    virtual void closeCurrentSession() {}
    // A reply typed into a system notification, for that conversation; the
    // sending joins with the chat feature, which takes the replies kept here.
    virtual void sendMessageByNotificationWith(const std::string& sessionId, const std::string& body)
    {
        repliesByNotification_.emplace_back(sessionId, body);
    }
    const std::vector<std::pair<std::string, std::string>>& repliesByNotification() const
    {
        return repliesByNotification_;
    }
    // Brings the undocked chat window of that session forward; false when
    // the session has none.
    virtual bool tryActiveSingleChatWindow(const std::string& sessionId);
    // Sessions shown in undocked single chat windows; joins with the chat
    // feature's windows.
    void setUndockedSession(const std::string& sessionId, bool undocked);
    // Unread messages of the undocked chat windows' conversations as the
    // settings count them, plus the marked ones (the answer); each
    // conversation's unread-and-marked count is added to total.
    virtual uint64_t unreadCountInSingleChatWindows(uint64_t& total) const;
    // Whether the Chat tab's view is on screen.
    virtual bool isViewVisible();
    // The open conversation's container: the chat window's, else that of
    // its single-chat window; null for an empty id or a conversation not
    // open.
    // Least form: only the containers opened with openSessionCtrl are
    // found; the chat window and the single-chat windows join with the
    // chat list.
    virtual KLChatsSessionViewCtrl* getSessionCtrlByID(const std::string& sessionId) const;
    // Docks the session out into a window of its own, and merges it back.
    // Least form: the single-chat windows are not built; the session is
    // only counted as undocked (setUndockedSession) or docked again.
    virtual void startSingleChatWindowWithSessionID(const std::string& sessionId);
    virtual void removeSingleChatWindowWithSessionID(const std::string& sessionId);
    // Starts or stops the animation of a message's cell, asked by the voice
    // player and the cell animation timers; nothing for an empty id or a
    // session without a controller.
    // Least form: the starred-message rows that also animate join with the
    // starred messages; only the session's controller is told.
    virtual void updateAnimationCellMsg(const std::string& messageId, const std::string& sessionId, bool isAnimation);
    // The phone registered or changed status: the shown session's call
    // button is refreshed.
    // Least form: the shown session is not tracked before the chat list is
    // built; every open session refreshes its button.
    virtual void onSipCallRegisterResult(int32_t result);
    // Makes (once) and keeps the container of a conversation being opened.
    KLChatsSessionViewCtrl* openSessionCtrl(const std::string& sessionId);
    void closeSessionCtrl(const std::string& sessionId);
    const std::string& lastActivatedSingleChat() const { return lastActivated_; }

    int didLoginCount() const { return didLogins_; }
    int darkLightChangeCount() const { return darkLightChanges_; }
    const std::pair<std::string, std::string>& requestedSession() const { return requestedSession_; }
    uint64_t windowDidBecomeKeyCount() const { return becameKeyCount_; }

private:
    static bool shareFileForHost(const std::vector<std::string>& arguments, std::string& error);
    static bool editAppCardForHost(const std::vector<std::string>& arguments, std::string& error);
    static bool botCommandsForHost(const std::vector<std::string>& arguments, std::string& error);
    static bool chatLineForHost(const std::vector<std::string>& arguments, std::string& error);
    static bool chatDraftForHost(const std::vector<std::string>& arguments, std::string& error);

    int didLogins_ = 0;
    int darkLightChanges_ = 0;
    std::pair<std::string, std::string> requestedSession_;
    uint64_t becameKeyCount_ = 0;
    bool asleep_ = false;
    std::set<std::string> undocked_;
    std::string lastActivated_;
    std::vector<std::pair<std::string, std::string>> repliesByNotification_;
    std::map<std::string, ns::Ref<KLChatsSessionViewCtrl>> sessionCtrls_;
    // Message id and scroll flag of each system line received.
    std::vector<std::pair<std::string, bool>> systemMessages_;
    std::vector<ns::Ref<KLMessageAdapter>> systemMessageObjects_;
    ns::Ref<KLCommonAppEditViewCtrl> commonAppEditViewCtrl_;
};
