#pragma once
// KXHCWindowController: the participants window and its docked list, owned
// by the main UI manager as its plistMgr. It is the entry the meeting's
// participant events reach, and it keeps the meeting's users in its lists
// (KXHCWindowControllerLists.cpp) in the participants order, rebuilt from
// the core and edited one entry at a time as users join and leave. The
// table that shows them is not built yet.

#include "ns/Object.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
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

class KLUser;

namespace ns {
class View;
class Window;
}

class KXHCWindowController : public ns::Object {
public:
    // --- One participant changed ----------------------------------------------------

    // A rename re-sorts the list (the row follows while the panel shows).
    virtual void userRenameWithId(uint32_t userId);
    // Least form: the rows come with the table.
    virtual void updatePanelistItemUI(uint32_t) {}
    // A participant started or stopped sharing; the attention icons
    // refresh. Least form: the list's sort order and attention icons are
    // not built, so nothing moves yet.
    virtual void userShareStatusChangedById(uint32_t) {}
    virtual void updateAllAttentionTrack() {}
    virtual void onUserAvatarUpdate(uint32_t) {}
    // The user's state changed: he moves to the list it calls for.
    virtual void onPanelistUserUpdate(uint32_t userId);
    // A join: the user goes into the waiting list or into the sorted list by
    // binary insertion.
    virtual void userJoinById(uint32_t userId);
    // A leave: the user's entries leave every list.
    virtual void userLeftById(uint32_t userId);
    // Hands: the toolbar's hand tip, the videos and the announcements follow.
    virtual void userRaiseHandWithId(uint32_t userId);
    virtual void userLowerHandWithId(uint32_t userId);
    virtual void userFeedbackChangedById(int) {}
    virtual void hostChangedWithId(uint32_t) {}
    virtual void coHostChangedWithId(uint32_t) {}

    // --- The whole list ----------------------------------------------------------------

    virtual void userFeedbackDidCleanedUp() {}
    virtual void setAdmitAllEnable(bool) {}
    // Rebuilds every list from the core; updateUI when the flag is set.
    virtual void updateAllUsersData(bool updateUI);
    // The talking lists follow; a changed recent-talkers list re-sorts 2 s later.
    virtual void activeSpeakerChanged();
    virtual void muteAllStatusChangedWithResult(int) {}
    // Least form: the status tips of the list's button bar come with the
    // list; until then a confirmed mute-all has no tip to show.
    virtual void showMuteAllStatusTip() {}
    virtual void updateLowAllHandButton() {}
    virtual void meetingLocked() {}
    virtual void meetingUnlocked() {}
    virtual void shareLocked() {}
    virtual void shareUnlocked() {}
    virtual void viewOnlyUserCountChanged() { updateAttendeeList(); }
    virtual void viewOnlyTelephoneUserCountChanged() { updateAttendeeList(); }
    // Its window is visible or the list is docked in the side panel.
    virtual bool isPlistViewShowing() const;
    // The meeting window entered or left full screen: the docked list follows.
    virtual void updateUI() {}

    // Least form: the list and its tab bar are not built yet, so the claim
    // host button and the tabs have nothing to show or refresh.
    virtual void showClaimHostButton() {}
    virtual void hideClaimHostButton() {}
    virtual void updateTabBar() {}
    virtual void becomeHost() {}
    virtual void loseHost() {}

    // --- Hands (KXHCWindowControllerHands.cpp) -----------------------------------------
    // Raises that user's hand (0: mine) by user command 36; when the meeting
    // has telephone-only users and I have no audio, asks me to join audio
    // instead. Nothing without the core.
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
    // Least form: the attendee rows come with the list.
    virtual void updateAttendeeItemUI(uint32_t) {}

    // Least form: the list has no entries that wait for the ready meeting yet.
    virtual void onConfReady() {}
    // Closes the list's own window.
    virtual void cleanUp();

    // --- The list's container and its own window, which the side panel and the
    // --- main UI manager move it between (KXHCWindowControllerSidePanel.cpp) -----
    // The list's container view, made on first ask.
    ns::View* containerView();
    // Moves the container into view (nothing when it is there already), fitted
    // to its bounds and laid out; null takes it out of wherever it is.
    virtual void moveViewToSuperView(ns::View* view);
    virtual void relayout() {}
    // The list's own window, made on first ask.
    ns::Window* window();
    virtual void showWindow();
    virtual void close();
    // Its own window is visible.
    bool isPlistWindowShowing() const;
    virtual void resetSearchField() {}
    virtual void plistViewDidVisible() {}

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
    std::string title() const { return title_; }
    // One attendee rebuild per second at most.
    void updateAttendeeList();

    // The row panelist events find a user at (kNotFound), for measuring.
    int64_t panelistRowByIdForBench(uint32_t userId) const { return panelistRowById(userId); }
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
    void rebuildPanelistIndex();
    static void removeSpeaker(std::vector<uint32_t>& array, uint32_t userId);

    Users usersArray_;
    // The keys usersArray was ordered by, row for row.
    std::vector<KLParticipantSortKey> usersKeys_;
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
    std::vector<uint32_t> voipTalkingArray_;
    std::vector<uint32_t> teleTalkingArray_;
    std::optional<std::vector<uint32_t>> activeTalkingArray_;
    std::vector<uint32_t> recordingArray_;
    std::string searchText_;
    int selectedTab_ = kPanelistTab;
    std::string title_;

    ns::Ref<ns::View> containerView_;
    ns::Ref<ns::Window> window_;
};
