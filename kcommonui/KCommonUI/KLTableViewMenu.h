#pragma once
// KLTableViewMenu: a pop-up list window, one column of titled rows in a
// borderless window that never takes key status, so the field that opened
// it keeps the keyboard while the user types and the owner filters the
// rows. The owner places it, makes it a child of its own window, moves the
// selection with the arrow keys it receives, and is told of a click on a
// row through clickHandler. Owned by whoever made it; main thread only.

#include "ns/TableView.h"
#include "ns/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace ns {
class ScrollView;
}

class KLTableViewMenu : public ns::Panel, public ns::TableViewDataSource, public ns::TableViewDelegate {
public:
    static constexpr double kRowHeight = 24;
    static constexpr const char* kClassName = "KLTableViewMenu";

    // contentRect in screen coordinates; borderless and buffered.
    explicit KLTableViewMenu(ns::Rect contentRect);
    // Builds the list; call once right after making it.
    void setup();
    std::string className() const override { return kClassName; }

    // --- Rows ---------------------------------------------------------------------------
    // Replaces the titles (shown after reloadData).
    void setTitles(std::vector<std::string> titles) { titles_ = std::move(titles); }
    const std::vector<std::string>& titles() const { return titles_; }
    // Shows the titles as they are now; the selection is cleared.
    void reloadData();
    ns::TableView* tableView() const { return tableView_.get(); }
    ns::ScrollView* scrollView() const { return scrollView_.get(); }

    // --- Selection ----------------------------------------------------------------------
    // -1 when no row is selected.
    long selectedRow() const;
    // Selects the row and scrolls it into view; -1 or a row out of range
    // clears the selection.
    void selectRow(long row);
    // Scrolls the row into view without selecting it.
    void scrollToRow(long row);
    // Moves the selection by delta rows, kept within the list; from none,
    // down starts at the first row and up at the last.
    void moveSelection(long delta);

    // A click on a row (its index).
    std::function<void(long row)> clickHandler;

    // --- Data source and delegate -------------------------------------------------------
    long numberOfRowsInTableView(ns::TableView*) override { return long(titles_.size()); }
    ns::Ref<ns::View> viewForTableColumn(ns::TableView*, ns::TableColumn*, long row) override;

private:
    void rowClicked();

    std::vector<std::string> titles_;
    ns::Ref<ns::ScrollView> scrollView_;
    ns::Ref<ns::TableView> tableView_;
};
