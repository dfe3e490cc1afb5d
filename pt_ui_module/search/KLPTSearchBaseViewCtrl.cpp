/*
 * Holds what the result panes share: closing the window, dropping the search state and stepping a
 * table's selection with wrap-around. cleanUp empties the key and the blocks before it calls
 * cleanData, so a pane's cleanData must not count on them.
 */
#include "search/KLPTSearchBaseViewCtrl.h"

#include "ns/Color.h"
#include "ns/TableView.h"

void KLPTSearchBaseViewCtrl::dismiss()
{
    auto protect = ns::protect(this);
    if (closeSearch) {
        // Run from a copy, because closing can lead to cleanUp, which empties closeSearch while
        // the call is still running.
        auto close = closeSearch;
        close();
    }
}

void KLPTSearchBaseViewCtrl::cleanUp()
{
    auto protect = ns::protect(this);
    updatResultCount = nullptr;
    closeSearch = nullptr;
    searchKey_.clear();
    currentSeassionJid_.clear();
    currentSeassionName_.clear();
    cleanData();
    KLBaseViewController::cleanUp();
}

ns::Ref<ns::View> KLPTSearchBaseViewCtrl::loadView()
{
    ns::Ref<ns::View> root = makeView();
    setView(root);
    searchKey_.clear();
    viewDidLoad();
    return root;
}

ns::Ref<ns::View> KLPTSearchBaseViewCtrl::makeView()
{
    return ns::make<KLBaseView>();
}

void KLPTSearchBaseViewCtrl::selectRowAlone(ns::TableView* table, long row)
{
    table->scrollRowToVisible(row);
    table->selectRowIndexes(ns::IndexSet(size_t(row)), false);
}

void KLPTSearchBaseViewCtrl::selectAdjacentRow(ns::TableView* table, bool down)
{
    const long count = table ? table->numberOfRows() : 0;
    if (count <= 0)
        return;
    const long selected = table->selectedRow();
    if (down) {
        selectRowAlone(table, selected < 0 || selected + 1 >= count ? 0 : selected + 1);
        return;
    }
    // With 5 rows, up from row 0 or from no selection goes to row 4, and from row 3 to row 2.
    long row = selected - 1;
    if (selected <= 0)
        row = count - 1;
    else if (selected >= count)
        row = 0;
    selectRowAlone(table, row);
}
