#pragma once
// KLChatsSessionViewCtrl: the container of one open session: its message
// list (msgContentViewCtrl), its composer (inputViewCtrl) and the session
// information panel beside them. The chats controller makes one per open
// session and finds it again by id (KLChatsMgr::getSessionCtrlByID); main
// thread only.
//
// The view is built on its first ask (view()): a vertical split with the
// content pane on the left and, while shown, the 280-point information
// panel on the right; the content pane splits into the messages above and
// a tab view below holding the composer ("input") or the explanation that
// stands in for it for a blocked ("block") or deactivated ("deactivated")
// peer. A conference-room contact gets KLDisabledChatView in place of the
// list, no composer and no panel; the starred page keeps its list but not
// the composer.
//
// cleanUp does nothing while isShouldCleanUp is false (a container being
// moved between the main window and a single-chat window keeps its parts);
// otherwise it drops observers and delayed calls and cleans its parts up.
// Release sets the flag and cleans up.
//
// The information panel (KLChatsSessionInfoViewCtrl) is made the first
// time it is shown and kept until the container goes. Showing it in a
// window narrower than 902 widens the window to 903 (kept on its screen)
// and remembers the old width, which the panel's own close gives back.
// Narrowing the window to 902 or less hides the panel without resizing
// back; widening past 902 shows it again only after such a hide.

#include "chats/KLChatCallLog.h"

#include "ns/Object.h"
#include "ns/SplitView.h"
#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class KLAXSplitView;
class KLChatSessionContentViewCtrl;
class KLChatsColorDividerSplitView;
class KLChatsInputDisableView;
class KLChatSessionSearchViewCtrl;
class KLChatsSessionInfoViewCtrl;
class KLChatsInputContainerViewCtrl;
class KLDisabledChatView;
class KLMessageAdapter;
namespace ns {
class AttributedString;
class Event;
class Notification;
class TabView;
class View;
} // namespace ns

class KLChatsSessionViewCtrl : public ns::Object, public ns::SplitViewDelegate {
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
    // Sizes the view is built at: the whole view, the content pane and the
    // messages over the composer's pane. The panel keeps its 280 points
    // however narrow the window; the content pane takes what is left.
    static constexpr double kViewWidth = 800;
    static constexpr double kViewHeight = 720;
    static constexpr double kContentPaneWidth = 519;
    static constexpr double kMessagesHeight = 639;
    static constexpr double kInputPaneHeight = 80;
    // Window resizes change the content pane, never the panel.
    static constexpr float kContentHoldingPriority = 250;
    static constexpr float kInfoPanelHoldingPriority = 251;
    static constexpr float kInputHoldingPriority = 251;
    // The composer's pane: its first height, and the margin around the text
    // height it reports, for a bot's composer and for any other.
    static constexpr double kRobotInputHeight = 60;
    static constexpr double kInputHeight = 88;
    static constexpr double kRobotInputMargin = 28;
    static constexpr double kInputMargin = 56;
    // The tab items of the composer's pane.
    static constexpr const char* kInputTabID = "input";
    static constexpr const char* kBlockTabID = "block";
    static constexpr const char* kDeactivatedTabID = "deactivated";

    // initWithSessionID: copies the id and reads the session's encryption.
    explicit KLChatsSessionViewCtrl(std::string sessionId);
    ~KLChatsSessionViewCtrl() override;

    // --- Lifecycle ----------------------------------------------------------------------
    void setIsShouldCleanUp(bool should) { isShouldCleanUp_ = should; }
    bool isShouldCleanUp() const { return isShouldCleanUp_; }
    void cleanUp();
    bool isCleanedUp() const { return cleanedUp_; }
    // The session became visible: the list, the composer (or its collapse),
    // the encryption state, the panel's members, and the window's resizes.
    void viewDidShow();
    // The view, built on the first ask (viewDidLoad).
    ns::View* view();
    bool isMainViewLoaded() const { return isMainViewLoaded_; }

    // --- Parts and queries --------------------------------------------------------------
    const std::string& sessionID() const { return sessionId_; }
    // The composer (collapsed where the session takes no input).
    KLChatsInputContainerViewCtrl* inputViewCtrl() const { return inputViewCtrl_.get(); }
    void setInputViewCtrl(ns::Ref<KLChatsInputContainerViewCtrl> ctrl);
    KLChatSessionContentViewCtrl* msgContentViewCtrl() const { return msgContentViewCtrl_.get(); }
    // The information panel; nil until it was first shown.
    KLChatsSessionInfoViewCtrl* sessionInfoViwCtrl() const { return sessionInfoViwCtrl_.get(); }
    // The panel's container at the right edge; hidden with the panel.
    ns::View* infoContainerView() const { return infoContainerView_.get(); }
    KLAXSplitView* mainSplitView() const { return mainSplitView_.get(); }
    KLChatsColorDividerSplitView* contentSplitView() const { return contentSplitView_.get(); }
    ns::View* contentPaneView() const { return contentPaneView_.get(); }
    ns::View* messagesContainerView() const { return messagesContainerView_.get(); }
    ns::View* inputContainerView() const { return inputContainerView_.get(); }
    double inputContainerHeight() const { return inputContainerHeight_; }
    ns::TabView* tabView() const { return tabView_.get(); }
    // The explanation in the "block" or "deactivated" tab; nil until needed.
    KLChatsInputDisableView* inputDisableView(const std::string& tabId) const;
    // Stands in for the list of a conference-room contact; nil otherwise.
    KLDisabledChatView* disabledChatView() const { return disabledChatView_.get(); }
    // The starred page, or a conference-room contact: no composer.
    bool isDisabledInputFeature() const;
    // A person the user module does not know counts as available.
    bool isBuddyChatAvailable() const;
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
    // The composer, or the explanation for a blocked or deactivated peer
    // (deactivation wins).
    void updateUIForBlock();
    void updateUIForDeactivated();

    // --- Information panel ---------------------------------------------------------------
    // YES while the panel is not in the split view.
    bool isInfoPageHidden() const;
    // The last state asked for.
    bool sessionInfoPageHide() const { return sessionInfoPageHide_; }
    // The window width to give back when the panel closes; 0 for none.
    double lastWindowWidth() const { return lastWindowWidth_; }
    // The window was resized: narrow windows lose the panel, and get it
    // back when widened after losing it that way.
    void onWindowResizing(const ns::Notification& notification);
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

    // --- Split view delegate --------------------------------------------------------------
    // Dividers stay where the container puts them.
    ns::Rect splitViewEffectiveRectForDrawnRectOfDividerAtIndex(ns::SplitView*, ns::Rect, ns::Rect, long) override
    {
        return {};
    }
    bool splitViewShouldHideDividerAtIndex(ns::SplitView*, long) override { return true; }
    // The composer collapses only while the session takes none; the panel
    // is the main split's only collapsible pane.
    bool splitViewCanCollapseSubview(ns::SplitView* splitView, ns::View* subview) override;

    // What reached the container (besides its list and composer), in order.
    const KLChatCallLog& calls() const { return calls_; }

private:
    void viewDidLoad();
    void setupSubViews();
    // The list, or for a conference-room contact the disabled view.
    void updateMessagesContainerView();
    // Collapses the composer (and hides the panel) for a session that takes
    // no input; brings it back otherwise.
    void updateViewLayout();
    bool isInputCollapsed() const;
    void collapseInput();
    // Sets the composer pane's height, moving the divider above it.
    void setInputContainerHeight(double height);
    // The composer's text height changed.
    void composerHeightChanged(double height);
    // The tab for the peer's state (deactivated wins over blocked), and
    // when asked the list's header and tip.
    void applyBlockState(bool tellList);
    // Selects the explanation tab, made on first use with that status.
    void selectDisableTab(const char* tabId, uint64_t status);
    void tearDown();
    // The new chat's page: its composer's text is found by its name.
    void styleNewChatComposer();
    // Makes the panel on first use and puts it into its container.
    KLChatsSessionInfoViewCtrl* makeSessionInfo();

    std::string sessionId_;
    std::string sessionName_;
    ns::Ref<ns::View> view_;
    ns::Ref<KLChatsInputContainerViewCtrl> inputViewCtrl_;
    ns::Ref<KLChatSessionContentViewCtrl> msgContentViewCtrl_;
    ns::Ref<ns::View> infoContainerView_;
    ns::Ref<KLChatsSessionInfoViewCtrl> sessionInfoViwCtrl_;
    ns::Ref<KLAXSplitView> mainSplitView_;
    ns::Ref<KLChatsColorDividerSplitView> contentSplitView_;
    ns::Ref<ns::View> contentPaneView_;
    ns::Ref<ns::View> messagesContainerView_;
    ns::Ref<ns::View> inputContainerView_;
    ns::Ref<ns::TabView> tabView_;
    ns::Ref<KLDisabledChatView> disabledChatView_;
    double inputContainerHeight_ = kInputPaneHeight;
    double lastWindowWidth_ = 0;
    bool isMainViewLoaded_ = false;
    bool sessionInfoPageHide_ = true;
    bool autoCollapsedSessionInfo_ = false;
    bool hideWithWindowSizeChange_ = false;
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
};
