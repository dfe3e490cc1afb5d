#pragma once
// KLChatSessionContentViewCtrl: the message list of one open session, owned
// by its KLChatsSessionViewCtrl. The chats controller and the session
// container address it by the operations below; main thread only.
//
// Least form: the list of message rows, their drawing, paging and the
// all-starred-messages mode are not built. Each operation is kept in
// calls() as the row views will take it, and the state the callers read
// back is kept: the pending-refresh flags (iChatViewFlag), the session's
// name and whether it is the active session. The new chat ("##new_chat##")
// has its member picker (KLChatsInviteContainerViewCtrl) pinned at the top
// of the list's view, as high as the picker asks. The drag button, the flag refresh and the read-state operations
// (the core session's unread count and marks) act as they will.

#include "chats/KLChatCallLog.h"

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class KLChatsInviteContainerViewCtrl;
class KLChatsSessionViewCtrl;
class KLMessageAdapter;
namespace ns {
class Event;
class Image;
class View;
} // namespace ns

class KLChatSessionContentViewCtrl : public ns::Object {
public:
    // Bits of iChatViewFlag: refreshes waiting until the list is shown.
    static constexpr int64_t kFlagReloadHistory = 0x1;
    static constexpr int64_t kFlagOffline = 0x2;
    static constexpr int64_t kFlagReloadFiles = 0x4;
    static constexpr int64_t kFlagCodeSnippetStyle = 0x8;

    explicit KLChatSessionContentViewCtrl(std::string sessionId);
    ~KLChatSessionContentViewCtrl() override;

    // --- Lifecycle ----------------------------------------------------------------------
    // The container that owns this list (it clears this before it goes),
    // and whether that container is a single-chat window rather than the
    // main window.
    void setSessionViewCtrl(KLChatsSessionViewCtrl* owner);
    void setIsInSingleChatWindow(bool single) { inSingleChatWindow_ = single; }
    bool isInSingleChatWindow() const { return inSingleChatWindow_; }
    // The list's view; made, and set up by customViewDidLoad, on the first
    // ask.
    ns::View* view();
    // For "##new_chat##" places the member picker at the top of the view,
    // resized whenever the picker asks for another height.
    void customViewDidLoad();
    bool hasNewChatMemberPicker() const { return memberPicker_ != nullptr; }
    KLChatsInviteContainerViewCtrl* memberPicker() const { return memberPicker_.get(); }
    // The members chosen in the new-chat picker ({"jids", "name"}); nil
    // without a picker or a choice.
    std::optional<ns::Dict> getNewChatMembersInfo() const;
    // The session was shown: the picker takes the keyboard focus again.
    void viewDidShow();
    void cleanUp();
    bool isCleanedUp() const { return cleanedUp_; }

    // --- Queries ------------------------------------------------------------------------
    const std::string& sessionID() const { return sessionId_; }
    const std::string& sessionName() const { return sessionName_; }
    void setSessionName(std::string name) { sessionName_ = std::move(name); }
    bool isSessionActive() const { return active_; }
    int64_t iChatViewFlag() const { return iChatViewFlag_; }
    void setIChatViewFlag(int64_t flag) { iChatViewFlag_ = flag; }

    // --- Actions ------------------------------------------------------------------------
    // In the main window docks the session out; in a single-chat window
    // merges it back, or, while the main window is compressed, asks that
    // window to close ("kIM_SingleChatSessionWillClose" with "SessionID").
    void onDragBtnClicked(ns::Object* sender);
    // Applies the pending refreshes and clears them; the information
    // panel's files and images are reloaded through the container.
    void updateUIByChatViewFlag();
    void onSessionActiveChanged(bool active);
    void setBuddyPresenceDirtyFlag();
    // Offline: flag 0x2 and the pending history request dropped.
    void setOffline();
    void reloadNewestPage();

    // --- Messages -----------------------------------------------------------------------
    void onMessageRecieved(const std::string& messageId);
    void receiveMessage(KLMessageAdapter* message);
    void removeAllMessages();
    void cleanUpUnreadMessages();
    void markAllMsgRead();
    void markReadStateWithMessage(KLMessageAdapter* message, bool unread);
    void jumpToMessageID(const std::string& messageId);
    void inputStatusChangedWithStatus(uint32_t status);
    void updateE2EMessageWithID(const std::string& messageId, bool isDecoding);
    void onChatSessionUnreadCountReady();
    void updateVisableAvatar(const std::vector<std::string>& jids);
    void updateVisableAvatar();
    void decodeWhenSomeoneOnline();
    void updateParticipantButton();
    void makeSendFailedMsgWithID(const std::string& messageId, int32_t action);
    void updateMessageWithID(const std::string& messageId);
    void updateMessageWithID(const std::string& messageId, const std::string& sessionId);
    void updateMessageWithID(const std::string& messageId, const ns::Dict& changes);
    void updateMessageWithID(const std::string& messageId, bool isTimeout);
    void deleteMessageWithID(const std::string& messageId);
    void onMessageRevoked(const ns::Dict& userInfo);
    void onSyncMessagesBack(const ns::Dict& userInfo);
    void onMessageEditedBack(const ns::Dict& userInfo);
    void onSessionMarkUnreadUpdate();
    void sessionUnreadCountReset();
    void onFileDownloadProgress(const ns::Dict& progress);
    void showNotifyViewWithType(int32_t type, const ns::Value& param, bool autoHide, double second);
    void endEditMessage();
    void refreshAllCodeSnippetMsg();
    void onCodeSnippetEdit(const std::string& messageId);
    void updateVideoButtonImage();
    void updateSipcallBtn();
    void showMenuWithNumber(const std::string& meetingNumber);
    void commonAppSelectionChangeBackWithInfo(const ns::Dict& info);
    void updateWebHookMessageForURL(const std::string& url, const ns::Ref<ns::Image>& image);
    void handleMouseEvent(ns::Event* event);
    void updateAnimationCellMsg(const std::string& messageId, bool isAnimation);
    // The starred-messages page's list.
    void deleteStarredMessageWithMesssageID(const std::string& messageId, const std::string& sessionId);
    void updateStarredMessage(const ns::Dict& info);
    // The starred page's row of the message, redrawn whole.
    void updateStarredMessage(const KLMessageAdapter* message);
    void loadMoreStarredMessages(const ns::Array& messages);
    // Files dropped on the list, after a message was deleted, after the
    // start-with-video default changed, the cell's cancel button (which
    // the chats controller then handles for every view of the message).
    void sendFiles(const std::vector<std::string>& paths, const std::string& sessionId);
    void onSendErrorMessageStatusChangedWithJid(const std::string& jid, int32_t status);
    void onMeetVideoOnOffSettingChanged(bool on);
    void onCancelFileDownload(const std::string& sessionId, const std::string& messageId);

    // What reached the list, in order.
    const KLChatCallLog& calls() const { return calls_; }

private:
    std::string sessionId_;
    std::string sessionName_;
    // Pins the picker at the top of the view, that high.
    void placeMemberPicker(float height);

    KLChatsSessionViewCtrl* owner_ = nullptr;
    ns::Ref<ns::View> view_;
    ns::Ref<KLChatsInviteContainerViewCtrl> memberPicker_;
    KLChatCallLog calls_;
    int64_t iChatViewFlag_ = 0;
    bool inSingleChatWindow_ = false;
    bool active_ = false;
    bool cleanedUp_ = false;
};

// Posted by a single-chat window's list when the main window is compressed.
inline constexpr char kIM_SingleChatSessionWillClose[] = "kIM_SingleChatSessionWillClose";
inline constexpr char kSingleChatSessionIDKey[] = "SessionID";
