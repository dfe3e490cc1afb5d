#pragma once
// KXUserListVideosMgr: the video user-list manager of the thumbnail strip,
// owned by the strip's controller. It keeps the strip view (made in
// createVideos and placed in the meeting window's main view just below the
// active speaker), the strip's users rebuilt from the meeting's video user
// list and split into pages, and the selected (pinned) user. So far the
// strip view draws no videos and has no floating form: what it holds is the
// strip's place, its users and their paging. The controller calls cleanUp
// before releasing it. Main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <optional>
#include <vector>

namespace ns {
class View;
}

class KXUserListVideosMgr : public ns::Object {
public:
    // The page size before the strip asks for another.
    static constexpr int kDefaultPageSize = 4;

    ~KXUserListVideosMgr() override;

    // --- Lifecycle and place ------------------------------------------------------------

    // Makes the strip view at the floating list's rectangle and puts it in
    // the meeting window's main view below the active speaker (when both
    // exist).
    void createVideos();
    // Removes the strip view and forgets the users.
    void cleanUp();
    ns::View* userList() const { return userList_.get(); }
    // Unless this user sends a share or the meeting window is in full
    // screen, the strip view takes the strip's rectangle for its window
    // (nothing while it is in no window).
    void relayoutUI();
    // The strip view's frame; zero without one.
    ns::Rect getThumbViewCurrentRect() const;

    // --- Users and pages ------------------------------------------------------------------

    // Rebuilds the users from the meeting's video user list for the active
    // user, with users without video and myself as the settings say.
    void updateVideoUsers();
    void toggleNoVideoUsers() { updateVideoUsers(); }
    // The event hub: someone's video started or stopped; the strip's users
    // and their selectable and fixed states follow.
    virtual void updateMigratingStatus();
    const std::vector<int>& getTotalUsersIDs() const { return users_; }
    // The current page's users; the last of several pages is filled from
    // the end of the list so that it is full when enough users exist.
    std::vector<int> getDisplayingUserIDs() const;
    int pageSize() const { return pageSize_; }
    int pageCount() const { return pageCount_; }
    int currentPage() const { return currentPage_; }
    bool isFirstPage() const { return currentPage_ == 0; }
    bool isLastPage() const { return currentPage_ + 1 >= pageCount_; }
    // YES when the size is not 0 and differs: pages are recomputed and, when
    // they grew, the page moves back one from the third on and stays within
    // the pages.
    bool setMaxCountPerPage(int count);
    bool needScrollPageLeft() const { return currentPage_ != 0; }
    bool needScrollPageRight() const { return pageCount_ > 0 && currentPage_ + 1 < pageCount_; }
    void scrollLeft();
    void scrollRight();

    // --- Selection ------------------------------------------------------------------------

    // 0 for none.
    int getSelectedUserID() const { return selectedUserID_; }
    // A non-zero user with YES becomes the selected user; anything else
    // clears the selection.
    void setSelectedByID(int userId, bool selected);
    bool isSelectedByID(int userId) const;
    void cleanSelectedUser() { selectedUserID_ = 0; }
    void cancelPinnedVideo() { cleanSelectedUser(); }
    // My spotlight ended: the list forgets its active speaker (the list
    // takes the active speaker from the core at each update so far).
    virtual void clearActiveIDOnUserList() {}

private:
    void recomputePages();

    ns::Ref<ns::View> userList_;
    std::vector<int> users_;
    int pageSize_ = kDefaultPageSize;
    int pageCount_ = 0;
    int currentPage_ = 0;
    int selectedUserID_ = 0;
};
