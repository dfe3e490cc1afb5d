#pragma once
// KXHCWindowController: the participants window and its docked list, owned
// by the main UI manager as its plistMgr. It is the entry the meeting's
// participant events reach, and it keeps the meeting's users in its lists
// (KXHCWindowControllerLists.cpp) in the participants order, rebuilt from
// the core and edited one entry at a time as users join and leave. Its
// views (KXHCWindowControllerPanel.cpp) live in one root view that shows in
// the panel's own floating window or docked in the side panel; the table
// reads the panel's snapshot of the lists, never the core.

#include "KCommonUI/KLTrackingScrollView.h"
#include "ns/Object.h"
#include "ns/SearchField.h"
#include "ns/TableView.h"
#include "ns/TextView.h"
#include "ns/Window.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// What the participants order knows of one entry, read from the core once
// per sort or insertion, so that a sort sees one consistent state.
struct KLParticipantSortKey {
    bool known = false;  // the entry and its core user exist
    int order = 0;       // the class: 8 me, 7 host ... 0 no audio
    std::string name;    // the display name
    uint64_t handOrder = 0;
    uint32_t userId = 0;
};

// The sort context: "KLIsInBOMode" and, from 7 listed users on,
// "KLActiveTalkArray".
struct KLParticipantSortContext {
    bool inBOMode = false;
    std::optional<std::vector<uint32_t>> activeTalkArray;
};

class KLAutoTipButton;
class KLBackgroundView;
class KLFeedbackViewController;
class KLButton;
class KLHCContainView;
class KLHCTableView;
class KLHCTipView;
class KLDialogTipView;
class KLHCTopView;
class KLInvisibleWindow;
class KLLinkedInMgr;
class KLPListTab;
class KLUser;

namespace ns {
class Image;
class Menu;
class MenuItem;
class TextField;
class View;
}

class KXHCWindowController : public ns::Object,
                             public ns::WindowDelegate,
                             public KLTrackingScrollViewProtocol,
                             public ns::TableViewDelegate,
                             public ns::TableViewDataSource,
                             public ns::SearchFieldDelegate,
                             public ns::TextViewDelegate {
public:
    ~KXHCWindowController() override;

    // --- Creation and layout (KXHCWindowControllerPanel.cpp) ------------------------
    // Called right after make: the own window (hidden) and every view, in
    // the panel's order. Nothing when built already.
    void init();
    // The title bar's height of a titled window.
    static double getTitleBarHeight();
    void updateSearchView();
    void topViewFrameDidChange();
    bool isPlistOnSidePanel() const;
    void setPlistWindowPoint(ns::Point point);
    // Re-centres the tip view over the table.
    void updateTipView();
    virtual void plistViewWillInvisible();
    void addFeedbackViewIfNeeded();
    void userRecordStateChangedById(uint32_t userId);
    // The main table for its scroll view, the waiting table for its own, else null.
    KLHCTableView* getCurrentTableView(ns::ScrollView* scrollView) const;
    // The user counts refresh without reloading the table.
    virtual void updateUIWithoutReloadTable();
    // Whether the user talks now by computer / by phone.
    bool isUserVoipTalkingById(uint32_t userId) const;
    bool isUserTeleTalkingById(uint32_t userId) const;
    // The image with the badge drawn to its right.
    static ns::Ref<ns::Image> getImage(const ns::Ref<ns::Image>& image, const std::string& badge, bool selected);

    KLHCContainView* containerViewIfMade() const { return containerView_.get(); }
    KLHCTableView* tableView() const { return tableView_.get(); }
    KLTrackingScrollView* tableScrollView() const { return tableScrollView_.get(); }
    KLHCTableView* waitingTableView() const { return waitingTableView_.get(); }
    KLTrackingScrollView* waitingScrollView() const { return waitingScrollView_.get(); }
    ns::TextField* waitingTextField() const { return waitingTextField_.get(); }
    ns::TextField* inMeetingTextField() const { return inMeetingTextField_.get(); }
    KLButton* admitAllButton() const { return admitAllButton_.get(); }
    KLHCTopView* topView() const { return topView_.get(); }
    KLHCTipView* tipView() const { return tipView_.get(); }
    KLBackgroundView* searchContainerView() const { return searchContainerView_.get(); }
    ns::SearchField* searchField() const { return searchField_.get(); }
    KLPListTab* tabBar() const { return tabBar_.get(); }
    ns::View* feedbackView() const { return feedbackView_.get(); }
    KLFeedbackViewController* feedbackViewController() const { return feedbackViewController_.get(); }

    // Table data source and delegate; the rows come from the panel's lists.
    long numberOfRowsInTableView(ns::TableView* tableView) override;
    bool shouldSelectRow(ns::TableView*, long) override { return true; }
    ns::Ref<ns::View> viewForTableColumn(ns::TableView*, ns::TableColumn*, long) override { return {}; }
    ns::Ref<ns::TableRowView> rowViewForRow(ns::TableView* tableView, long row) override;
    void tableViewSelectionDidChange(const ns::Notification& notification) override;
    // The search text changed: the list filters again.
    void controlTextDidChange(const ns::Notification& notification) override;
    bool controlTextViewDoCommandBySelector(ns::Control*, ns::TextView* textView,
                                            const std::string& selector) override;
    // Tab moves to the next key view instead of typing a tab.
    bool textViewDoCommandBySelector(ns::TextView* textView, const std::string& selector) override;
    void windowWillClose(ns::Window*) override;
    void mouseEnteredView(KLTrackingScrollView* scrollView, ns::Event&) override;
    void mouseMovedOnView(KLTrackingScrollView* scrollView, ns::Event&) override;
    void mouseExitedView(KLTrackingScrollView* scrollView, ns::Event&) override;

    // --- One participant changed ----------------------------------------------------

    // A rename re-sorts the list (the row follows while the panel shows).
    virtual void userRenameWithId(uint32_t userId);
    // The user's row, when made, shows him again.
    virtual void updatePanelistItemUI(uint32_t userId);
    // A participant started or stopped sharing: the order follows.
    virtual void userShareStatusChangedById(uint32_t userId);
    // The made rows refresh their attention icons.
    virtual void updateAllAttentionTrack();
    // A user's audio status or type changed (the audio manager): his row
    // refreshes, a talker who stopped leaves the talker lists, and one
    // re-sort follows 0.8 s after the first change of a burst.
    virtual void updateUserAudioStatusById(uint32_t userId);
    // Unless forced, nothing while the user still talks unmuted; else his
    // last entry leaves each talker list.
    void updateSpeakerStatusById(uint32_t userId, bool forceRemove);
    // The nine button rules, then whether the bar shows, then placement;
    // without the status object only the rules run.
    virtual void updateTopView();
    virtual void onUserAvatarUpdate(uint32_t userId);
    // The user's state changed: he moves to the list it calls for.
    virtual void onPanelistUserUpdate(uint32_t userId);
    // A join: the user goes into the waiting list or into the sorted list by
    // binary insertion.
    virtual void userJoinById(uint32_t userId);
    // A leave: the user's entries leave every list.
    virtual void userLeftById(uint32_t userId);
    // Whether a join or leave of that user concerns the host's waiting-room
    // tip (a user it names, or one now waiting).
    bool shouldUpdateWaitListTip(uint32_t userId) const;
    // Refreshes the tip: the toolbar is told while someone waits, else the
    // tip goes and the participants button stops flashing.
    void showWaitListTip();
    // showWaitListTip at the end of this run-loop pass, once for a burst.
    void scheduleWaitListTip();
    // How many times the tip was refreshed (for measuring a burst's cost).
    uint64_t waitListTipRefreshCountForBench() const { return waitListTipRefreshes_; }
    // The tip's text for the users waiting now; NO when nobody waits.
    bool updateTipContent();
    // The tip's buttons: Admit lets the first waiting user in, See waiting
    // room opens the panel; both remove the tip.
    void onAdmitClick(ns::Object* sender);
    void onWaitListClick(ns::Object* sender);
    // The panel's Admit All: everybody waiting is let in.
    void onAdmitAllButtonClicked(ns::Object* sender);
    KLDialogTipView* waitingListTip() const { return waitingListTip_.get(); }
    // The tip's text attributes, the tip window's tag and its hide delay.
    static constexpr double kWaitListTipHideDelay = 20;
    static constexpr int kWaitListTipSide = 3;
    static constexpr double kWaitListTipDistance = 5;
    static constexpr long kWaitListTipAdmitTag = 1;
    static constexpr long kWaitListTipSeeWaitingRoomTag = 2;
    static constexpr const char* kWaitingAdmitAllTitle = "LN_Waiting_Admit_All_39691";
    const std::string& waitingListTipText() const { return waitingListTipText_; }
    const std::vector<uint32_t>& waitingListTipUsers() const { return waitingListTipUsers_; }
    // Hands: the toolbar's hand tip, the videos and the announcements follow.
    virtual void userRaiseHandWithId(uint32_t userId);
    virtual void userLowerHandWithId(uint32_t userId);
    // The row and the feedback strip refresh; one re-sort 0.8 s after the
    // first of a burst.
    virtual void userFeedbackChangedById(int userId);
    // Losing a role I had cancels the open per-user menu.
    virtual void hostChangedWithId(uint32_t userId);
    // A tip (only while someone else sends video), the toolbar and the hand marks follow.
    virtual void coHostChangedWithId(uint32_t userId);

    // --- The whole list ----------------------------------------------------------------

    virtual void userFeedbackDidCleanedUp();
    // Admit All follows the core's conference status 142 (enabled at 0).
    virtual void setAdmitAllEnable(bool enable);
    // Rebuilds every list from the core; updateUI when the flag is set.
    virtual void updateAllUsersData(bool updateUI);
    // The talking lists follow; a changed recent-talkers list re-sorts 2 s later.
    virtual void activeSpeakerChanged();
    // Mute All shows selected while the core keeps everybody muted.
    virtual void muteAllStatusChangedWithResult(int result);
    // The tip over the table, hidden 2 s later.
    virtual void showMuteAllStatusTip();
    virtual void showUnmuteAllStatusTip();
    void hideTipViewWithTimer();
    virtual void updateLowAllHandButton();
    virtual void meetingLocked() {}
    virtual void meetingUnlocked() {}
    virtual void shareLocked() {}
    virtual void shareUnlocked() {}
    virtual void viewOnlyUserCountChanged() { updateAttendeeList(); }
    virtual void viewOnlyTelephoneUserCountChanged() { updateAttendeeList(); }
    // Its window is visible or the list is docked in the side panel.
    virtual bool isPlistViewShowing() const;
    // The whole panel refreshes: title, tabs, search strip, table, layout.
    virtual void updateUI();

    // A hidden panel's buttons wait for it to show.
    virtual void showClaimHostButton() { updateTopViewWhenShowing(); }
    virtual void hideClaimHostButton() { updateTopViewWhenShowing(); }
    // Tabs in a webinar (not view-only): titles with counts, hand badges.
    virtual void updateTabBar();
    virtual void becomeHost();
    virtual void loseHost();
    // Every other user's hand mark on the gallery and the strip, by my role.
    void updateAllUserRaiseHandStatus();

    // --- The button bar (KXHCWindowControllerButtons.cpp) ----------------------------
    void updateHandButton();
    void updateRaiseHandButton();
    void updateRenameButton();
    void updateMuteUnmuteAllButton();
    void updateClaimHostButton();
    void updateMoreButton();
    void updateMuteMySelfButton();
    void updateDockToWindowButton();
    void resetButtonsSizeToFit();
    void resetLowAllHandsButtonSizeToFit();
    void resetDockToWindowButtonSizeToFit();
    // The visible buttons among all but lower-all-hands, and their widths.
    int getShowingButtonsCount() const;
    float getShowingButtonLength() const;
    // One row with equal gaps, 15 points up; lower-all-hands centred, merge last.
    void relayoutTopView();
    void onMuteAll();
    void onUnmuteAll();
    void onClaimHost();
    void onMoreButtonClicked(KLAutoTipButton* sender);
    void onHandButtonClicked();
    void onRenameButtonClicked();
    void onLowerAllHandsButtonClicked();
    void onMuteMySelfButtonClicked();
    void onDockToMeetingWindow();
    // Talking and recording icons blink only while the panel shows and
    // someone talks or records.
    void updateAudioFlashTimer(bool stop);
    void updateRecordingFlashTimer(bool stop);
    bool isUserTalkingById(uint32_t userId) const
    {
        return isUserVoipTalkingById(userId) || isUserTeleTalkingById(userId);
    }
    // --- The More menu (KXHCWindowControllerMoreMenu.cpp) ------------------------------
    static constexpr int kMenuUnmuteAll = 3225;
    static constexpr int kMenuMuteOnEntry = 3226;
    static constexpr int kMenuAllowUnmuteSelf = 3227;
    static constexpr int kMenuChime = 3228;
    static constexpr int kMenuLowerAllHands = 3229;
    static constexpr int kMenuLockMeeting = 3230;
    static constexpr int kMenuLockShare = 3231;
    static constexpr int kMenuAttendeeCount = 3233;
    static constexpr int kMenuPanelistVideo = 3234;
    static constexpr int kMenuAttendeeHands = 3235;
    static constexpr int kMenuWaitingOnEntry = 3236;
    static constexpr int kMenuReclaimHost = 3237;
    static constexpr int kMenuMerge = 3238;
    static constexpr int kMenuVideoActive = 3239;
    static constexpr int kMenuVideoWall = 3240;
    static constexpr int kMenuVideoFollow = 3241;
    static constexpr int kMenuAllowRename = 3242;
    static constexpr int kMenuNotifyChime = 3243;
    // The host menu for a host or co-host (or the main meeting's host in a
    // breakout room), else the short one; made anew each time.
    ns::Ref<ns::Menu> getMoreMenu();
    ns::Ref<ns::Menu> getNoHostMenu();
    ns::Ref<ns::Menu> getHostMenu();
    // Carries the chosen item out by its tag; other tags do nothing.
    void onMenuAction(ns::MenuItem* item);
    // Stops that attendee's video (user command 62).
    void muteAttendeeVideoById(uint32_t userId);

    KLAutoTipButton* muteAllButton() const { return muteAllButton_.get(); }
    KLAutoTipButton* unmuteAllButton() const { return unmuteAllButton_.get(); }
    KLAutoTipButton* claimHostButton() const { return claimHostButton_.get(); }
    KLAutoTipButton* moreButton() const { return moreButton_.get(); }
    KLAutoTipButton* handButton() const { return handButton_.get(); }
    KLAutoTipButton* renameButton() const { return renameButton_.get(); }
    KLAutoTipButton* lowerAllHandButton() const { return lowAllHandsButton_.get(); }
    KLAutoTipButton* muteMyselfButton() const { return muteMyselfButton_.get(); }
    KLAutoTipButton* dockToWindowButton() const { return dockToWindowButton_.get(); }
    bool isMoreShowing() const { return isMoreShowing_; }

    // --- Commands (KXHCWindowControllerCommands.cpp) ------------------------------
    void onMakeHostById(uint32_t userId);
    void onExpelById(uint32_t userId);
    void onAllowRecordById(uint32_t userId);
    void onForbinRecordById(uint32_t userId);
    void onMuteById(uint32_t userId);
    void onUnmuteById(uint32_t userId);
    void onLowerAllHands();
    void onMakePanelistById(uint32_t userId);
    void onMakePanelistWithJID(const std::string& jid);
    void onMakeAttendeeById(uint32_t userId);
    void onAllowTempTalkByJid(const std::string& jid);
    void setAttendeeTempTalk(uint32_t userId, bool enableTalk);
    void setAttendeeVideoControlMode(int mode);
    void onAllowOrDisallowAttendeeRaiseHand();
    void onLockMeeting();
    void onLockShare();
    void changeLockMeetingStatus();

    // --- Avatars and chat (KXHCWindowControllerAvatars.cpp) ------------------------------
    // A meeting user's avatar: a room system's or a phone caller's mark, his
    // picture, else his initials; null without the user or a name. Cached
    // by key, so the first size made for a key is kept.
    ns::Ref<ns::Image> getDisplayAvatarByUserId(uint32_t userId, ns::Size size);
    // A webinar attendee's avatar, by his record's JID; null without one.
    ns::Ref<ns::Image> getDisplayAvatarByJid(const std::string& jid, ns::Size size);
    // Cached avatars now, for measuring and tests.
    size_t avatarCacheCountForBench() const { return avatarCache_ ? avatarCache_->size() : 0; }
    // The LinkedIn profile panel's manager, made on first ask.
    KLLinkedInMgr* linkedInMgr();
    // Opens the meeting chat with that user.
    void onChatById(uint32_t userId);
    // Opens the meeting chat with a known webinar attendee, whom the chat's
    // receiver list then keeps; nothing for a JID of no attendee.
    void onChatByJid(const std::string& jid);

    // --- Hands (KXHCWindowControllerHands.cpp) -----------------------------------------
    // Raises that user's hand (0: mine) by user command 36; for my own hand,
    // when people listen only by phone and I have no audio (and the meeting
    // has no outside telephony), asks me to join audio instead. Nothing
    // without the core.
    void onRaiseHandForUser(uint32_t userId);
    // Lowers that user's hand (0: mine) by user command 37; nothing without
    // the core.
    void onLowerHandForUser(uint32_t userId);
    // A webinar attendee (known by the Q&A component) raised his hand: for a
    // host or co-host the toolbar's hand tip follows, or, while I send a
    // share, a pop-up tip names him. Ids of 0 and ids of no attendee are
    // ignored, and so is everything before I am in the meeting.
    void webinarAttendeeRaisedHandWithUserId(uint32_t userId);
    // His hand went down: the toolbar's hand tip follows.
    void webinarAttendeeLoweredHandWithUserId(uint32_t userId);
    // The attendee's row, when made, shows him again.
    virtual void updateAttendeeItemUI(uint32_t userId);

    // The window's width limit, the attention sink, all users, the feedback strip.
    virtual void onConfReady();
    // Tears the panel down in order; harmless twice.
    virtual void cleanUp();

    // --- The list's container and its own window, which the side panel and the
    // --- main UI manager move it between (KXHCWindowControllerSidePanel.cpp) -----
    // The list's container view (the panel is built on first ask).
    ns::View* containerView();
    // Moves the container into view (nothing when it is there already), fitted
    // to its bounds and laid out; null takes it out of wherever it is.
    virtual void moveViewToSuperView(ns::View* view);
    // Stacks the panel's views from the top; nothing for a zero-size container.
    virtual void relayout();
    // The list's own window (the panel is built on first ask).
    ns::Window* window();
    virtual void showWindow();
    virtual void close();
    // Its own window is visible.
    bool isPlistWindowShowing() const;
    virtual void resetSearchField();
    // The talking and recording lists are rebuilt as the panel shows.
    virtual void plistViewDidVisible();

    // --- The lists and the participants order (KXHCWindowControllerLists.cpp) --------
    using Users = std::vector<ns::Ref<KLUser>>;
    static constexpr int64_t kNotFound = std::numeric_limits<int64_t>::max();
    static constexpr int kPanelistTab = 76;
    static constexpr int kAttendeeTab = 77;
    static constexpr const char* kPhoneEntryJid = "PLIST_TELE_COUNT_USER_JID";

    void updatePanelistArray();
    void updateAttendeeArray();
    void updateWaitlistArray();
    void updateSpeakingArray();
    // YES when the recent talkers gained or replaced an entry.
    bool updateActiveTalkingArray();
    void updateRecordingArray();
    void resortUserArray();
    // A timed re-sort: the list shown (unless it is the attendees') reloads.
    void resortAndReloadShownList();
    KLParticipantSortContext sortContext() const;
    // The key of one entry under the context (read from the core now).
    static KLParticipantSortKey sortKeyFor(const KLUser* user, const KLParticipantSortContext& context);
    // -1 a first, 1 b first, 0 equal; keys that are not known compare 0.
    static int compareSortKeys(const KLParticipantSortKey& a, const KLParticipantSortKey& b);
    // The comparator over two entries, reading both from the core.
    static int compareParticipantsForSort(const KLUser* a, const KLUser* b, const KLParticipantSortContext& context);
    // Where the entry goes in the sorted array: after every equal entry.
    int64_t calcuteUserIndex(const KLUser* user, const Users& array) const;
    static KLUser* getUserAtIndex(int64_t index, const Users* array);
    static KLUser* getUserById(uint32_t userId, const Users* array);
    static int64_t getUserRowById(uint32_t userId, const Users* array);
    bool isLegalUser(uint32_t userId) const;
    bool shouldAddUser(uint32_t userId) const;
    bool isSomeOneRaiseHand() const;

    // Search, tabs and title.
    void reloadData();
    Users filterPanelistByKey(const std::string& key, const Users& array) const;
    Users filterAttendeeByKey(const std::string& key, const Users& array) const;
    bool matchUser(const KLUser* user, const std::string& key) const;
    const std::string& searchText() const { return searchText_; }
    void setSearchText(const std::string& text);
    int getSelectedTab() const { return selectedTab_; }
    bool isAttendeeTabSelected() const { return selectedTab_ == kAttendeeTab; }
    void didSelectedTab(int tag);
    // "Participants (N)" by the count rule; "Participants" in a webinar.
    void updateTitle();
    // Joins and leaves while the panel is hidden only mark the count stale
    // (counting walks every participant): it is worked out when asked for
    // or when the panel shows.
    std::string title() const;
    // The tab's title ("%@ (%@)" / "%@ (%d)").
    std::string tabTitle(int tag) const;
    // One attendee rebuild per second at most.
    void updateAttendeeList();

    // The row panelist events find a user at (kNotFound), for measuring.
    int64_t panelistRowByIdForBench(uint32_t userId) const { return panelistRowById(userId); }
    // Full re-sorts so far, for measuring.
    uint64_t resortCountForBench() const { return resortCount_; }
    const Users& usersArray() const { return usersArray_; }
    const Users& displayUsersArray() const { return displayUsersArray_; }
    const Users& attendeesArray() const { return attendeesArray_; }
    const std::optional<Users>& waitingUsersArray() const { return waitingUsersArray_; }
    const std::vector<uint32_t>& voipTalkingArray() const { return voipTalkingArray_; }
    const std::vector<uint32_t>& teleTalkingArray() const { return teleTalkingArray_; }
    const std::optional<std::vector<uint32_t>>& activeTalkingArray() const { return activeTalkingArray_; }
    const std::vector<uint32_t>& recordingArray() const { return recordingArray_; }

private:
    void panelistJoinById(uint32_t userId);
    void waitingUserJoinById(uint32_t userId);
    void userHandChanged(uint32_t userId, bool raised);
    // Inserts into usersArray at its sorted place, keeping keys and index.
    void insertPanelist(const ns::Ref<KLUser>& user, const KLParticipantSortKey& key);
    // The row of the user in usersArray through the id index; kNotFound.
    int64_t panelistRowById(uint32_t userId) const;
    int64_t waitingRowById(uint32_t userId) const;
    void setWaitingUsers(std::optional<Users> users);
    void rebuildPanelistIndex();
    static void removeSpeaker(std::vector<uint32_t>& array, uint32_t userId);

    Users usersArray_;
    // The keys usersArray was ordered by, row for row; held apart so that a
    // join or leave shifts pointers, not names.
    std::vector<std::unique_ptr<const KLParticipantSortKey>> usersKeys_;
    // Entries of usersArray by id, with the key each was placed by: the
    // candidates the same-user test picks from.
    struct IndexedUser {
        KLUser* entry = nullptr;
        KLParticipantSortKey key;
    };
    std::unordered_map<uint32_t, IndexedUser> usersIndex_;
    Users displayUsersArray_;
    Users attendeesArray_;
    std::optional<Users> waitingUsersArray_;
    // The ids in waitingUsersArray_: an arrival's duplicate check would
    // otherwise ask the core about every waiting user.
    std::unordered_set<uint32_t> waitingIds_;
    std::vector<uint32_t> voipTalkingArray_;
    std::vector<uint32_t> teleTalkingArray_;
    // The two talker lists by id, for the rows' look-ups on every flash tick.
    std::unordered_set<uint32_t> voipTalkingIds_;
    std::unordered_set<uint32_t> teleTalkingIds_;
    std::optional<std::vector<uint32_t>> activeTalkingArray_;
    std::vector<uint32_t> recordingArray_;
    std::string searchText_;
    int selectedTab_ = kPanelistTab;
    std::string title_;
    bool titleStale_ = false;
    // What the panel shows changed while it was hidden: its views are
    // brought up to date when it shows.
    bool viewsStale_ = false;
    void updateTopViewWhenShowing()
    {
        if (isPlistViewShowing())
            updateTopView();
        else
            viewsStale_ = true;
    }
    uint64_t resortCount_ = 0;

    void initContainerView();
    void initWaitingListUI();
    void initTabBar();
    void initSearchFieldView();
    void initTableView();
    void initTopView();
    void initButtons();
    void initTipView();
    void initWaitingListTipAttr();
    void initWaitingListTipView();
    void addObservers();
    ns::Ref<KLHCTableView> makeTable(ns::Rect frame, ns::Ref<KLTrackingScrollView>& scroll, bool track);
    void releaseTable(ns::Ref<KLHCTableView>& table, ns::Ref<KLTrackingScrollView>& scroll);
    void scheduleSortPanelist();

    ns::Ref<KLHCContainView> containerView_;
    ns::Ref<KLInvisibleWindow> window_;
    ns::Ref<KLHCTableView> tableView_;
    ns::Ref<KLTrackingScrollView> tableScrollView_;
    ns::Ref<KLHCTableView> waitingTableView_;
    ns::Ref<KLTrackingScrollView> waitingScrollView_;
    ns::Ref<ns::TextField> waitingTextField_;
    ns::Ref<ns::TextField> inMeetingTextField_;
    ns::Ref<KLButton> admitAllButton_;
    ns::Ref<KLHCTopView> topView_;
    ns::Ref<KLHCTipView> tipView_;
    ns::Ref<KLBackgroundView> searchContainerView_;
    ns::Ref<ns::SearchField> searchField_;
    ns::Ref<KLPListTab> tabBar_;
    ns::Ref<ns::View> feedbackView_;
    ns::Ref<KLFeedbackViewController> feedbackViewController_;
    // The button bar's buttons, in the order they are made.
    std::vector<ns::Ref<KLAutoTipButton>> buttons_;
    ns::Ref<KLAutoTipButton> muteAllButton_;
    ns::Ref<KLAutoTipButton> unmuteAllButton_;
    ns::Ref<KLAutoTipButton> claimHostButton_;
    ns::Ref<KLAutoTipButton> moreButton_;
    ns::Ref<KLAutoTipButton> handButton_;
    ns::Ref<KLAutoTipButton> renameButton_;
    ns::Ref<KLAutoTipButton> lowAllHandsButton_;
    ns::Ref<KLAutoTipButton> muteMyselfButton_;
    ns::Ref<KLAutoTipButton> dockToWindowButton_;
    ns::Ref<ns::Menu> moreMenu_;
    static constexpr const char* kReclaimHostTitle = "LN_Meeting_Reclaim_Host_86392";
    ns::Ref<ns::MenuItem> addMoreMenuItem(ns::Menu& menu, const char* title, int tag);
    // Merging is offered unless in full screen, minimal video, sharing
    // without the meeting's own windows, or docked already.
    bool isMergeItemOffered() const;
    bool isMoreShowing_ = false;
    bool amIPrevHost_ = false;
    bool amIPrevCoHost_ = false;
    // Frames of the running flashes: each handler counts its own runs.
    uint64_t voipFlashFrame_ = 0;
    uint64_t teleFlashFrame_ = 0;
    uint64_t recordFlashFrame_ = 0;
    ns::Ref<KLAutoTipButton> makeBarButton(const char* title, std::function<void(KLAutoTipButton*)> action);
    // Whether the nonverbal feedback strip offers the hand instead.
    bool isFeedbackEnabled() const;
    // The panel's root view is in its own window (not docked).
    bool isInOwnWindow() const;
    void resetWaitingLayout();
    void updateWaitingList();
    std::optional<ns::Dict> waitingListTipAttr_;
    void initWaitingTableView();
    // The users the tip named when its text was last set, and that text.
    std::vector<uint32_t> waitingListTipUsers_;
    std::string waitingListTipText_;
    bool waitListTipPending_ = false;
    uint64_t waitListTipRefreshes_ = 0;
    ns::Ref<KLDialogTipView> waitingListTip_;
    ns::Ref<ns::Object> topViewObserver_;
    // Avatars by "key|width|height"; a user's entries are listed under his
    // id so that they leave with him or when his picture changes.
    std::optional<std::unordered_map<std::string, ns::Ref<ns::Image>>> avatarCache_;
    std::unordered_map<uint32_t, std::vector<std::string>> avatarKeysByUser_;
    // Drops the user's cached avatars.
    void removeAvatarsOfUser(uint32_t userId);
    ns::Ref<KLLinkedInMgr> linkedInMgr_;
    bool built_ = false;
};
