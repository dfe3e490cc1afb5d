#pragma once
// KLHomeMultipleUpcomingItem: the Home tab's page for two or more next
// meetings: a title that counts the meetings and, from 30 minutes before
// the first, the minutes to it; under it one KLHomeUpcomingTableCellView
// per meeting. It is its table's data source and delegate and answers the
// rows' buttons. The upcoming-meeting panel makes two: the page and the
// list in the compressed banner's popover.
//
// It also holds the more-actions menu that the panel shares (Copy
// Invitation, Edit, Delete, Join from a Room): fillMoreMenu builds it for a
// meeting and the perform* operations carry its actions out.

#include "KCommonUI/KLHMenu.h"

#include "ns/TabViewItem.h"
#include "ns/TableView.h"

#include <cstdint>
#include <functional>
#include <vector>

class KLClockWatcherField;
class KLHomeUpcomingTableCellView;
class KLMeetingListItem;

namespace ns {
class ScrollView;
}

class KLHomeMultipleUpcomingItem : public ns::TabViewItem, public ns::TableViewDataSource,
                                   public ns::TableViewDelegate {
public:
    static constexpr int64_t kCountDownMinutes = 30;
    static constexpr int64_t kDeleteAnswer = 1000;

    // The more-actions menu's items, each sent to the object that built it.
    struct MoreMenuActions {
        std::function<void(ns::Object*)> onCopyInvitation;
        std::function<void(ns::Object*)> onEdit;
        std::function<void(ns::Object*)> onDelete;
        std::function<void(ns::Object*)> onJoinFromRoom;
    };
    // Fills the menu for the meeting (its represented object) and pops it
    // in the sender at its bottom-right corner; a null sender pops nothing.
    static void popMoreMenu(KLHMenu& menu, const ns::Ref<KLMeetingListItem>& meeting, ns::View* sender,
                            const MoreMenuActions& actions);
    static void fillMoreMenu(KLHMenu& menu, const ns::Ref<KLMeetingListItem>& meeting, const MoreMenuActions& actions);
    // The actions, for the menu's represented object; other objects are ignored.
    static void performCopyInvitation(const KLHMenu* menu);
    static void performEdit(const KLHMenu* menu);
    static void performDelete(const KLHMenu* menu);
    static void performJoinFromRoom(const KLHMenu* menu);
    // Shows the meeting in the Meetings tab when it is a calendar event of
    // another service, else starts or joins it.
    static void startOrShow(const ns::Ref<KLMeetingListItem>& meeting);
    // The meeting of the row holding the sender (a row button); null when
    // the sender is not in such a row.
    static ns::Ref<KLMeetingListItem> meetingOfRowButton(ns::Object* sender);

    explicit KLHomeMultipleUpcomingItem(ns::Value identifier = {});
    ~KLHomeMultipleUpcomingItem() override;
    // Builds the page (once, right after make).
    void awakeFromNib();
    // Stops the title's clock, closes the menu and lets the meetings go.
    void cleanUp();

    const std::vector<ns::Ref<KLMeetingListItem>>& representedObjects() const { return representedObjects_; }
    // Nothing happens when the same meetings are given again.
    void setRepresentedObjects(const std::vector<ns::Ref<KLMeetingListItem>>& meetings);
    void reloadData();

    // --- Table ---------------------------------------------------------------------------------
    long numberOfRowsInTableView(ns::TableView*) override;
    ns::Value objectValueForTableColumn(ns::TableView*, ns::TableColumn*, long row) override;
    ns::Ref<ns::View> viewForTableColumn(ns::TableView*, ns::TableColumn*, long row) override;
    double heightOfRow(ns::TableView*, long) override;
    bool shouldSelectRow(ns::TableView*, long) override { return true; }
    void tableViewSelectionDidChange(const ns::Notification&) override;

    // --- Actions ---------------------------------------------------------------------------------
    void onStartOrJoinOrView(ns::Object* sender);
    void onMoreButton(ns::Object* sender);
    void onMeetingItem(ns::Object* sender);
    void onCopyInvitation(ns::Object* sender);
    void onEdit(ns::Object* sender);
    void onDelete(ns::Object* sender);
    void onJoinFromRoom(ns::Object* sender);

    // --- Parts -------------------------------------------------------------------------------------
    ns::TableView* tableView() const { return tableView_.get(); }
    KLClockWatcherField* txtTitle() const { return txtTitle_.get(); }
    KLHMenu* moreMenu() const { return moreMenu_.get(); }
    // The row showing the meeting at that index (made if need be); null
    // when there is no such row.
    KLHomeUpcomingTableCellView* rowAt(long row) const;

private:
    MoreMenuActions moreMenuActions();

    std::vector<ns::Ref<KLMeetingListItem>> representedObjects_;
    ns::Ref<KLClockWatcherField> txtTitle_;
    ns::Ref<ns::ScrollView> scroll_;
    ns::Ref<ns::TableView> tableView_;
    ns::Ref<KLHMenu> moreMenu_;
};
