#pragma once
// KLAlternateHostSearchListWindowController: the search list of one
// alternative-host field: the matching contacts and remembered addresses
// as rows of "name <address>" (or the address), one of them selected, the
// arrow keys moving the selection and a click reporting the row to the
// owner (the schedule form or the personal meeting ID page). Made by the
// field's KLAlternateHostController on its first search and kept, hidden
// between searches, until the controller's cleanup calls cleanUp. The
// owner is not retained. Main thread only.

#include "ns/Object.h"
#include "ns/TableView.h"
#include "ns/Value.h"

#include <optional>
#include <string>
#include <vector>

class KLAlternateHostOwner;
class KLAlternateHostSearchListWindow;

namespace ns {
class ScrollView;
class TableColumn;
} // namespace ns

// The keys of a search entry (a row, or a token request).
inline constexpr const char kAlternateHostEntryName[] = "name";
inline constexpr const char kAlternateHostEntryJid[] = "jid";
inline constexpr const char kAlternateHostEntryEmail[] = "email";

class KLAlternateHostSearchListWindowController : public ns::Object,
                                                  public ns::TableViewDataSource,
                                                  public ns::TableViewDelegate {
public:
    static constexpr double kRowHeight = 26;
    static constexpr double kWindowWidth = 343;
    // Rows shown before the list scrolls.
    static constexpr size_t kMaxVisibleRows = 6;

    // --- Life cycle ---------------------------------------------------------------
    // Builds the window and its table; nothing is shown yet; selection -1.
    static ns::Ref<KLAlternateHostSearchListWindowController> initWithScheduleMainView(KLAlternateHostOwner* owner);
    ~KLAlternateHostSearchListWindowController() override;
    // Forgets the owner, detaches the table and drops the rows.
    void cleanUp();

    KLAlternateHostSearchListWindow* window() const { return window_.get(); }
    ns::TableView* tableView() const { return tableView_.get(); }

    // --- Rows ---------------------------------------------------------------------
    // New rows; when there are any: resized, row 0 selected and shown.
    void setData(std::vector<ns::Dict> rows);
    const std::vector<ns::Dict>& data() const { return dataArray_; }
    // The addresses already in the field, which searches do not offer.
    const std::vector<std::string>& existedUser() const { return existedUsers_; }
    void setExistedUser(std::vector<std::string> users) { existedUsers_ = std::move(users); }
    // Whether the address is one of existedUser, ignoring case; NO for "".
    bool isUserExisted(const std::string& email) const;
    // Height for up to kMaxVisibleRows rows; the top edge stays.
    void adjustWindow();

    // --- Selection ----------------------------------------------------------------
    int32_t selectedIndex() const { return selectedIndex_; }
    void selectNextUser();
    // From no selection this goes to the last row.
    void selectPreviousUser();
    // The selected row's entry; nil (empty) when nothing valid is selected.
    std::optional<ns::Dict> getSelectedUserInfo() const;
    // A click on a row: the owner is sent selectUserInAlternateHostSearchList.
    void cellClicked(ns::Object* sender);

    // --- Table --------------------------------------------------------------------
    long numberOfRowsInTableView(ns::TableView*) override;
    ns::Value objectValueForTableColumn(ns::TableView*, ns::TableColumn* column, long row) override;
    void willDisplayCell(ns::TableView*, ns::Cell* cell, ns::TableColumn*, long row) override;

    std::string className() const override { return "KLAlternateHostSearchListWindowController"; }

    // A search entry of those three texts, and one text of an entry ("" when
    // the key is missing or holds no string).
    static ns::Dict makeEntry(const std::string& name, const std::string& jid, const std::string& email);
    static std::string entryText(const ns::Dict& entry, const char* key);

private:
    void windowDidLoad();
    void selectRow(int32_t row);

    std::vector<ns::Dict> dataArray_;
    std::vector<std::string> existedUsers_;
    int32_t selectedIndex_ = -1;
    ns::Ref<KLAlternateHostSearchListWindow> window_;
    ns::Ref<ns::ScrollView> scrollView_;
    ns::Ref<ns::TableView> tableView_;
    KLAlternateHostOwner* scheduleMainView_ = nullptr;
};
