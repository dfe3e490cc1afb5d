#pragma once
// KLPTSearchTableView: the table of the file and message search results. A
// reload keeps the selected row while that row still exists, so a page of
// results arriving does not lose the person's place; it never makes its
// panel key and takes the keyboard. Owned by its scroll view; main thread
// only.

#include "KCommonUI/KLInnerFocusRingTableView.h"

class KLPTSearchTableView : public KLInnerFocusRingTableView {
public:
    using KLInnerFocusRingTableView::KLInnerFocusRingTableView;

    void reloadData() override;
    bool needsPanelToBecomeKey() const override { return false; }
    bool acceptsFirstResponder() const override { return true; }
};
