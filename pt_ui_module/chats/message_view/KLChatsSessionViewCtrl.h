#pragma once
// KLChatsSessionViewCtrl: the container of one open session: its message
// list (msgContentViewCtrl), its composer (inputViewCtrl) and the session
// information panel beside them. The chats controller makes one per open
// session and finds it again by id (KLChatsMgr::getSessionCtrlByID); main
// thread only.
//
// cleanUp does nothing while isShouldCleanUp is false (a container being
// moved between the main window and a single-chat window keeps its parts);
// otherwise it drops observers and delayed calls and cleans the list and
// the composer up. Release sets the flag and cleans up.
//
// The information panel (KLChatsSessionInfoViewCtrl) is made the first
// time it is shown, fills the info container at the view's right edge and
// is kept until the container goes; updates reach it while it is shown.
//
// The new chat's page shows its composer's text view below the message
// list, where Return starts the chat with the picked members.
//
// Least form: the container's drawing, the other pages' composers on
// screen and the search-hit view are not built; calls the search view
// would take are kept in calls().

#include "chats/KLChatCallLog.h"

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class KLChatSessionContentViewCtrl;
class KLChatSessionSearchViewCtrl;
class KLChatsSessionInfoViewCtrl;
class KLChatsInputContainerViewCtrl;
class KLMessageAdapter;
namespace ns {
class AttributedString;
class Event;
class View;
} // namespace ns

class KLChatsSessionViewCtrl : public ns::Object {
public:
    static constexpr const char* kNewChatSessionID = "##new_chat##";
    static constexpr const char* kStarMessagesSessionID = "##kKLChatsStarMessages##";
    // The title of the My Notes session.
    static constexpr const char* kMyFilesKey = "My Files";
    // Showing the panel widens a narrower window to this width and puts the
    // divider this far from the right edge.
    static constexpr double kInfoPanelMinWindowWidth = 902;
    static constexpr double kInfoPanelWindowWidth = 903;
    static constexpr double kInfoPanelDividerFromRight = 280;
    // The new chat's text to write, at the bottom of its page.
    static constexpr double kNewChatComposerHeight = 60;
    static constexpr const char* kNewChatComposerLabel = "Message";
    static constexpr uint32_t kNewChatComposerBackground = 0xF7F7FA;

    // initWithSessionID: copies the id and reads the session's encryption.
    explicit KLChatsSessionViewCtrl(std::string sessionId);
    ~KLChatsSessionViewCtrl() override;

    // --- Lifecycle ----------------------------------------------------------------------
    void setIsShouldCleanUp(bool should) { isShouldCleanUp_ = should; }
    bool isShouldCleanUp() const { return isShouldCleanUp_; }
    void cleanUp();
    bool isCleanedUp() const { return cleanedUp_; }
    void viewDidShow();

    // --- Parts and queries --------------------------------------------------------------
    const std::string& sessionID() const { return sessionId_; }
    // The composer; null for a session that has none (the starred page).
    KLChatsInputContainerViewCtrl* inputViewCtrl() const { return inputViewCtrl_.get(); }
    void setInputViewCtrl(ns::Ref<KLChatsInputContainerViewCtrl> ctrl);
    KLChatSessionContentViewCtrl* msgContentViewCtrl() const { return msgContentViewCtrl_.get(); }
    // The information panel; nil until it was first shown.
    KLChatsSessionInfoViewCtrl* sessionInfoViwCtrl() const { return sessionInfoViwCtrl_.get(); }
    // The panel's container at the right edge; hidden with the panel.
    ns::View* infoContainerView() const { return infoContainerView_.get(); }
    ns::View* view() const { return view_.get(); }
    bool isNewChatView() const { return isNewChatView_; }
    bool isStarredMessagesView() const { return isStarredMessagesView_; }
    bool isE2ESession() const { return isE2E_; }
    const std::string& sessionName() const { return sessionName_; }
    bool isSearchMode() const { return isSearchMode_; }
    const std::string& searchedMsgID() const { return searchedMsgId_; }

    // --- Composer -----------------------------------------------------------------------
    // The composer's draft text, nil without a composer or a draft.
    ns::Ref<ns::AttributedString> fetchCurrentDraft() const;
    // Ends editing in the composer's text view, so that its draft is stored.
    void endInputViewEdit();
    void screenShotReceivedWithInfo(const ns::Value& info);

    // --- Title, search mode, online ------------------------------------------------------
    // Keeps a copy (the My Notes session shows "My Files") and passes it to
    // the list's title and the composer's placeholder; nothing for an equal
    // name.
    void setSessionName(const std::string& name);
    // NO, "", nil leaves search mode.
    void updateToSearchMode(bool searchMode, const std::string& messageId, const ns::Value& context);
    // YES: the starred page reloads, another session asks for its newest
    // page again; NO: the list is marked offline.
    void setOnline(bool online);
    void clearLastSavedWidth();

    // --- Events passed to the list ---------------------------------------------------------
    // The in-session search view, made when search mode is first entered.
    KLChatSessionSearchViewCtrl* searchMsgViewCtrl() const { return searchMsgViewCtrl_.get(); }
    // A hit already in the list is jumped to at once and again this much later.
    static constexpr double kJumpToMsgAgainDelay = 0.6;
    static constexpr const char* kJumpToMsgPerform = "jumpToMsgID";
    bool jumpToMsgID(const std::string& messageId);
    void onMessageRecievedToSearchMode(const std::string& messageId);
    void updateBuddyPresenceView();
    void onMessageRecieved(const std::string& messageId);
    void receiveMessage(KLMessageAdapter* message);
    void onMessageRevoked(const ns::Dict& userInfo);
    void onSyncMessagesBack(const ns::Dict& userInfo);
    void onMessageEditedBack(const ns::Dict& userInfo);
    void onSessionMarkUnreadUpdate();
    void sessionUnreadCountReset();
    void setBuddyPresenceDirtyFlag();
    void handleMouseEvent(ns::Event* event);
    void updateMessage(const std::string& messageId, bool isTimeout);
    void updateMessage(const std::string& messageId, int32_t typeOfFileMessage, bool isTimeout);
    // To the list and, in search mode, to the search results.
    void updateAnimationCellMsg(const std::string& messageId, bool isAnimation);
    // Re-reads the session's encryption.
    void updateE2EStatus();
    void onBuddyUpdate();
    void updateUIForBlock();

    // --- Information panel ---------------------------------------------------------------
    bool isInfoPageHidden() const { return infoPageHidden_; }
    bool isMemberNodeExpanded() const;
    // YES hides the panel; NO shows it, widening the window when needed.
    void setSessionInfoPageHide(bool hide);
    // See the member list: show the panel with it expanded, or hide a shown
    // panel whose member list is open, else expand it. NO only shows.
    void showSessionInfoWithMemberList(bool memberList);
    void showInfoPageProfile();
    // Refreshes the panel when it is shown.
    void updateInfoPage();
    void reloadInfoPageMemberList(bool reload);
    // The members' rows of those buddies (nil: all of them) after a change.
    void reloadInfoPageMemberList(const std::optional<std::vector<std::string>>& jids);
    void updateFileImageList();
    // Members whose presence the open panel wants; empty while hidden.
    std::vector<std::string> getSubscribeMembers() const;
    void subscribeMembersPresence();

    // What reached the container (besides its list and composer), in order.
    const KLChatCallLog& calls() const { return calls_; }

private:
    void tearDown();
    // The new chat's page: its composer's text view below the message list.
    void placeNewChatComposer();
    // Makes the panel on first use and puts it into its container.
    KLChatsSessionInfoViewCtrl* makeSessionInfo();

    std::string sessionId_;
    std::string sessionName_;
    ns::Ref<ns::View> view_;
    ns::Ref<KLChatsInputContainerViewCtrl> inputViewCtrl_;
    ns::Ref<KLChatSessionContentViewCtrl> msgContentViewCtrl_;
    ns::Ref<ns::View> infoContainerView_;
    ns::Ref<KLChatsSessionInfoViewCtrl> sessionInfoViwCtrl_;
    KLChatCallLog calls_;
    // Search mode: the view that holds the list, the search view, their teardown.
    ns::View* messagesHostView() const;
    void tearDownSearchView();
    // The search view while search mode is on, else nil.
    KLChatSessionContentViewCtrl* searchViewWhileSearching() const;
    ns::Ref<KLChatSessionSearchViewCtrl> searchMsgViewCtrl_;
    std::string searchedMsgId_;
    bool isNewChatView_ = false;
    bool isStarredMessagesView_ = false;
    bool isShouldCleanUp_ = true;
    bool cleanedUp_ = false;
    bool isE2E_ = false;
    bool isSearchMode_ = false;
    bool infoPageHidden_ = true;
};
