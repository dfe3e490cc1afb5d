#pragma once
// KLInnerFocusRingOutlineView: the framework's outline view, with the same
// inner focus ring and selectRow as KLInnerFocusRingTableView. Owned by its
// superview; main thread only.

#include "ns/OutlineView.h"

class KLInnerFocusRingOutlineView : public ns::OutlineView {
public:
    explicit KLInnerFocusRingOutlineView(ns::Rect frame = {});

    // Makes the row the only selected one and scrolls it into view; rows
    // outside the outline are ignored.
    void selectRow(long row);

    void drawRect(ns::Rect dirtyRect) override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void layout() override;
};
