#pragma once
// KLAddToBuddyGroupView: the picker of the user's own contact groups that
// the session menu's add, copy and move items open as a sub-window (in the
// chat list and from a contact row's more button in the Contacts tab). It
// lists the custom groups in the contacts module's order (reload), leaving
// out filterGroupId; a group that already holds filterBuddyJid reads
// "Name(Added)", dimmed, and ignores clicks. An optional new-group row
// (shown unless told otherwise) sits at the bottom under a separator.
// Choosing a group calls selectGroupId with its id, the new-group row
// selectNewGroup; the view decides nothing else.
//
// The rows are a key-taking table (one KLBuddyGroupListCellView a row) in
// a tracking scroll view; the table's selection is the highlight, which
// follows the pointer and clears when it leaves. Keys: down and up move the
// highlight over the rows and cross to and from the new-group row (never
// onto a hidden one); space chooses the highlighted row, a group holding
// the contact included. Its owner (the menu's item) sizes it: 206 wide, 32
// a row up to 9 rows, plus 40 for the new-group row. Main thread only.

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLIMTrackingScrollView.h"

#include "ns/TableView.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ns {
class Event;
} // namespace ns
class KLBuddyGroupAdapter;
class KLButton;
class KLKeyDownTableView;

// The new-group row: a button that asks its key callback before it takes
// a key itself, and draws no focus ring.
class KLAddGroupView;

class KLAddToBuddyGroupView : public KLBaseView,
                              public ns::TableViewDataSource,
                              public ns::TableViewDelegate,
                              public KLIMTrackingScrollViewDelegate {
public:
    static constexpr const char* kClassName = "KLAddToBuddyGroupView";
    static constexpr double kWidth = 206;
    static constexpr double kNewGroupRowHeight = 40;
    static constexpr double kGroupRowHeight = 32;
    // At most this many rows show; more scroll.
    static constexpr size_t kVisibleGroups = 9;
    static constexpr uint16_t kDownArrowKeyCode = 125;
    static constexpr uint16_t kUpArrowKeyCode = 126;
    static constexpr uint16_t kSpaceKeyCode = 49;
    static constexpr const char* kAddedKey = "Added";
    static constexpr const char* kNewGroupKey = "LN_New_Group_43362";
    static constexpr const char* kColumnIdentifier = "KLColumnIdentifier";
    static constexpr const char* kRowViewIdentifier = "RowViewIdentifier";
    static constexpr double kColumnWidth = 200;
    // The tracking scroll view's list type.
    static constexpr uint64_t kTrackingType = 4;

    using SelectGroupId = std::function<void(const std::string& groupId)>;
    using SelectNewGroup = std::function<void()>;

    explicit KLAddToBuddyGroupView(ns::Rect frame = ns::Rect(0, 0, kWidth, kNewGroupRowHeight));
    std::string className() const override { return kClassName; }
    bool isFlipped() const override { return true; }

    void setFilterGroupId(std::string groupId) { filterGroupId_ = std::move(groupId); }
    const std::string& filterGroupId() const { return filterGroupId_; }
    void setFilterBuddyJid(std::string jid) { filterBuddyJid_ = std::move(jid); }
    const std::string& filterBuddyJid() const { return filterBuddyJid_; }
    bool needShowNewGroup() const { return needShowNewGroup_; }
    void setNeedShowNewGroup(bool show) { needShowNewGroup_ = show; }
    void setSelectGroupId(SelectGroupId handler) { selectGroupId_ = std::move(handler); }
    void setSelectNewGroup(SelectNewGroup handler) { selectNewGroup_ = std::move(handler); }

    // Rebuilds the rows from the contacts module's custom groups.
    void reload();
    KLKeyDownTableView* tableView() const { return tableView_.get(); }
    KLIMTrackingScrollView* scrollView() const { return scrollView_.get(); }
    // The separator above the new-group row.
    KLBaseView* lineView() const { return lineView_.get(); }
    // The groups listed by the last reload.
    size_t groupCount() const { return groups_.size(); }
    // The height the picker asks for: the new-group row when shown plus a
    // row per group, counting at most kVisibleGroups.
    double preferredHeight() const;
    // Lays the rows out for the current size.
    void setFrame(ns::Rect frame) override;
    // Drops both handlers.
    void cleanUp() override;

    // --- Rows ------------------------------------------------------------------------
    // The row's title: the name, or "Name(Added)" for a group holding the contact.
    std::string titleAtIndex(size_t index) const;
    // Whether the row is dimmed (its group holds the contact).
    bool isGroupHoldingBuddy(size_t index) const;
    // A click on the group at that index; ignored for a group holding the
    // filtered contact.
    void chooseGroupAtIndex(size_t index);
    void chooseNewGroup();
    bool isGroupSelectable(size_t index) const;

    // --- Keys ------------------------------------------------------------------------
    // The highlighted group row, if any; the new-group row's highlight apart.
    std::optional<size_t> highlightedRow() const;
    bool isNewGroupHighlighted() const { return newGroupHighlighted_; }
    void hoverNext();
    void hoverPrevious();
    // Reports the highlighted group, even one holding the contact.
    void selectHoveredRow();
    // Down, up and space over the list; answers whether the key was used.
    bool processTableViewKeyEvent(const ns::Event& event);
    // Down, up and space on the new-group row.
    bool processAddGroupViewKeyEvent(const ns::Event& event);
    bool acceptsFirstResponder() const override { return true; }
    void keyDown(ns::Event& event) override;
    void viewWillMoveToWindow(ns::Window* newWindow) override;
    void viewDidMoveToWindow() override;
    KLButton* addGroupView() const;

    // --- Table -----------------------------------------------------------------------
    // The table's click: the clicked row's group, unless it holds the contact.
    void tableCellClick();
    long numberOfRowsInTableView(ns::TableView*) override { return long(groups_.size()); }
    double heightOfRow(ns::TableView*, long) override { return kGroupRowHeight; }
    ns::Ref<ns::View> viewForTableColumn(ns::TableView* table, ns::TableColumn* column, long row) override;
    ns::Ref<ns::TableRowView> rowViewForRow(ns::TableView* table, long row) override;
    bool shouldSelectRow(ns::TableView*, long) override { return true; }
    // The pointer's hover is the table's selection.
    void updateWhenMouseMove(ns::Event* event) override;
    void updateWhenMouseExited(ns::Event* event) override;

private:
    void buildList();
    void layoutRows();
    void highlightRow(std::optional<size_t> row);
    void highlightNewGroupRow();
    void setNewGroupHighlighted(bool on);
    static std::string groupIdOf(const KLBuddyGroupAdapter& group);

    std::string filterGroupId_;
    std::string filterBuddyJid_;
    bool needShowNewGroup_ = true;
    SelectGroupId selectGroupId_;
    SelectNewGroup selectNewGroup_;
    std::vector<ns::Ref<KLBuddyGroupAdapter>> groups_;
    ns::Ref<KLAddGroupView> newGroupButton_;
    ns::Ref<KLBaseView> lineView_;
    ns::Ref<KLIMTrackingScrollView> scrollView_;
    ns::Ref<KLKeyDownTableView> tableView_;
    bool newGroupHighlighted_ = false;
};
