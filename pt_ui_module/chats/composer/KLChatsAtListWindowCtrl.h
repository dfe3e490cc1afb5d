#pragma once
// KLChatsAtListWindowCtrl: the one member list window of the composer: the
// @-mention list, and (list type 1) the new-chat picker's suggestions. It
// lists buddies with one row selected, moves the selection with the arrow
// keys, and tells its delegate which member was clicked. Made on first use,
// released at module shutdown; main thread only.
//
// Each member is a row (KLChatsAtListRowView: avatar and name) in a
// scrolled list; the window shows at most 5 rows (7 for the new chat's
// picker) and the selected row is kept in view. Row views exist only for
// the rows in view. In session mode the list holds the group's members
// and filters them by the typed key through their prefix index
// (KLChatsAtListMemberIndex); the rows are the index's answer, read where
// they are shown, so a keystroke costs no more for a larger group.

#include "chats/composer/KLChatsAtListMemberIndex.h"

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class KLBuddyAdapter;
class KLChatsAtListRowView;
namespace ns {
class ScrollView;
class View;
class Window;
} // namespace ns

class KLChatsAtListWindowDelegate {
public:
    virtual ~KLChatsAtListWindowDelegate() = default;
    // A member was clicked: {"jid", "name"}.
    virtual void selectUserInAtList(const ns::Dict& /*userInfo*/) {}
};

class KLChatsAtListWindowCtrl : public ns::Object {
public:
    static constexpr int32_t kListTypeNewChat = 1;
    static constexpr size_t kVisibleRows = 5;
    static constexpr size_t kVisibleRowsNewChat = 7;
    static constexpr double kWindowWidth = 200;
    static constexpr double kWindowWidthNewChat = 400;
    // Row height + 1, and what the window adds to its rows.
    static constexpr double kRowPitch = 41;
    static constexpr double kWindowExtra = 16;
    static constexpr double kPresenceDelay = 0.3;
    static constexpr double kClickDelay = 0.1;
    static constexpr const char* kAtAllJid = "##@EVERYONE##";
    static constexpr const char* kAtAllName = "all";

    static KLChatsAtListWindowCtrl* defaultWindowController();
    // The shared one when it was made; never makes one.
    static KLChatsAtListWindowCtrl* existingWindowController();
    // The shared one while it shows as a mention list (not as the new
    // chat's picker); nil otherwise.
    static KLChatsAtListWindowCtrl* shownMentionList();
    static void releaseShared();
    ~KLChatsAtListWindowCtrl() override;

    void setDelegate(KLChatsAtListWindowDelegate* delegate) { delegate_ = delegate; }
    KLChatsAtListWindowDelegate* delegate() const { return delegate_; }
    int32_t listType() const { return listType_; }
    void setListType(int32_t type) { listType_ = type; }

    // --- Data and selection ---------------------------------------------------------------
    // Lists the buddies with the first selected; NO (and nothing kept) for
    // an empty list.
    bool setData(std::vector<ns::Ref<KLBuddyAdapter>> buddies);
    // Keeps the selected row where it was when it still exists.
    bool setData(std::vector<ns::Ref<KLBuddyAdapter>> buddies, bool keepSelectedRow);
    // The buddies of all rows, in row order.
    std::vector<ns::Ref<KLBuddyAdapter>> getData() const;
    size_t rowCount() const { return data_.size() + (matched_ ? matched_->size() : 0); }
    const ns::Ref<KLBuddyAdapter>& buddyAtRow(size_t row) const;
    // {"jid", "name"} of the selected member; nil without one.
    std::optional<ns::Dict> getSelectedUserInfo() const;
    int64_t selectedRow() const { return selected_; }
    void selectNextUser();
    void selectPreviousUser();
    // A click on a row selects it; 0.1 s later the delegate hears the
    // selected member (selectAndClose).
    void clickUserAtRow(size_t row);
    void selectAndClose();

    // --- Session mode --------------------------------------------------------------------------
    // The members of a group session (without the user and robots), in the
    // messenger's order; the same session keeps them.
    void setSessionID(const std::string& sessionId);
    // Rows for the key typed after "@": the all-members entry first for an
    // empty key or the start of "all" or "everyone", then the members that
    // match and are not deactivated; no row closes the list.
    void updateWithKey(const std::string& key);
    bool canShowWindow() const { return rowCount() != 0; }
    const std::vector<ns::Ref<KLBuddyAdapter>>& allMembers() const { return allMembers_; }
    // The members to filter, in display order (what setSessionID found).
    void setAllMembers(std::vector<ns::Ref<KLBuddyAdapter>> members);
    // After buddy changes: with no JIDs every row in view redraws; else the
    // first row in view whose member is listed (rows without a JID skipped).
    void updateBuddys(const std::vector<std::string>& jids);
    const std::vector<std::string>& refreshedJids() const { return refreshed_; }
    // When the list belongs to that session (its group changed), closes it
    // and forgets the session and its members; another session's list stays.
    void resetWithSessionID(const std::string& sessionId);
    const std::string& sessionID() const { return sessionId_; }

    // --- Presence of the visible rows -------------------------------------------------------
    std::vector<std::string> getSubscribeVisableUsersPresence() const;
    // Asks the messenger for their presence, subscribing.
    void subscribeVisableUsersPresence();

    // --- Window -------------------------------------------------------------------------------
    ns::Window* window();
    // Whether the window exists and is on screen (asking makes none).
    bool isWindowVisible() const;
    void showWindow(ns::Object* sender);
    // For an opener: the delegate set, the window at the origin, shown and
    // kept above the opener's window as its child.
    void showAbove(ns::Window* parent, ns::Point origin, KLChatsAtListWindowDelegate* delegate);
    void close();
    // Detaches the window from its parent and closes it; no delegate.
    void removeFromPrarentWindow();
    // The drawn rows in view, in list order (made with the window).
    const std::vector<ns::Ref<KLChatsAtListRowView>>& rowViews() const { return rows_; }

private:
    // Sizes the window to data_ and lays the rows in view out.
    void reloadRows();
    void adjustWindow();
    // Row views for the rows in view, from the scroll position.
    void layoutVisibleRows();
    void updateRowView(KLChatsAtListRowView& row, size_t index);
    std::pair<size_t, size_t> visibleRowRange() const;
    void scrolled();
    void forgetMembers();
    // Highlights the selected row and scrolls it into view.
    void showSelection();

    KLChatsAtListWindowDelegate* delegate_ = nullptr;
    int32_t listType_ = 0;
    // The rows: data_ first (the buddies of data mode, or the all-members
    // entry), then the matched members (positions in allMembers_).
    std::vector<ns::Ref<KLBuddyAdapter>> data_;
    const std::vector<uint32_t>* matched_ = nullptr;
    std::vector<ns::Ref<KLBuddyAdapter>> allMembers_;
    bool indexed_ = false;
    KLChatsAtListMemberIndex index_;
    int64_t selected_ = -1;
    std::vector<std::string> refreshed_;
    std::string sessionId_;
    ns::Ref<ns::Window> window_;
    ns::Ref<ns::ScrollView> scrollView_;
    ns::Ref<ns::View> listView_;
    std::vector<ns::Ref<KLChatsAtListRowView>> rows_;
};
