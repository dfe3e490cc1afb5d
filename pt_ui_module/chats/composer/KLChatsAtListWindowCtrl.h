#pragma once
// KLChatsAtListWindowCtrl: the one member list window of the composer: the
// @-mention list, and (list type 1) the new-chat picker's suggestions. It
// lists buddies with one row selected, moves the selection with the arrow
// keys, and tells its delegate which member was clicked. Made on first use,
// released at module shutdown; main thread only.
//
// Each member is a row (KLChatsAtListRowView: avatar and name) in a
// scrolled list; the window is as tall as its rows, at most kVisibleRows,
// and the selected row is kept in view.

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
    static constexpr size_t kVisibleRows = 8;
    static constexpr double kWindowWidth = 240;

    static KLChatsAtListWindowCtrl* defaultWindowController();
    // The shared one when it was made; never makes one.
    static KLChatsAtListWindowCtrl* existingWindowController();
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
    const std::vector<ns::Ref<KLBuddyAdapter>>& getData() const { return data_; }
    // {"jid", "name"} of the selected member; nil without one.
    std::optional<ns::Dict> getSelectedUserInfo() const;
    int64_t selectedRow() const { return selected_; }
    void selectNextUser();
    void selectPreviousUser();
    // A click on a row: the delegate hears the member.
    void clickUserAtRow(size_t row);
    // Rows of these members are refreshed.
    void updateBuddys(const std::vector<std::string>& jids);
    const std::vector<std::string>& refreshedJids() const { return refreshed_; }
    // The session whose members the list shows.
    void setSessionID(std::string sessionId) { sessionId_ = std::move(sessionId); }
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
    void close();
    // The drawn rows, in list order (made with the window).
    const std::vector<ns::Ref<KLChatsAtListRowView>>& rowViews() const { return rows_; }

private:
    // Rebuilds the rows from data_ and sizes the window to them.
    void reloadRows();
    // Highlights the selected row and scrolls it into view.
    void showSelection();

    KLChatsAtListWindowDelegate* delegate_ = nullptr;
    int32_t listType_ = 0;
    std::vector<ns::Ref<KLBuddyAdapter>> data_;
    int64_t selected_ = -1;
    std::vector<std::string> refreshed_;
    std::string sessionId_;
    ns::Ref<ns::Window> window_;
    ns::Ref<ns::ScrollView> scrollView_;
    ns::Ref<ns::View> listView_;
    std::vector<ns::Ref<KLChatsAtListRowView>> rows_;
};
