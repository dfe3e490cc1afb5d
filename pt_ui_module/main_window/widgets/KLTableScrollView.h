#pragma once
// KLTableScrollView: a tracking scroll view whose natural height follows
// its table: it grows with the table up to seven rows, then scrolls. The
// table is not owned (it is the document view). Owned by its superview.

#include "KCommonUI/KLTrackingScrollView.h"

namespace ns {
class TableView;
} // namespace ns

class KLTableScrollView : public KLTrackingScrollView {
public:
    explicit KLTableScrollView(ns::Rect frame = {});

    ns::TableView* tableView() const;
    void setTableView(ns::TableView* tableView);

    // Fewer than 7 rows: the table's fitting size; else its fitting width
    // and the bottom edge of the seventh row. No table: the scroll view's.
    ns::Size intrinsicContentSize() const override;

private:
    ns::Weak<ns::TableView> tableView_;
};
