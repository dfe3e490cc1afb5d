#pragma once
// KLInnerFocusRingTableView: the framework's table view. A table sits in a
// scroll view that clips anything drawn outside it, so while it has the
// keyboard focus (first responder of the key window) it draws its focus
// ring inside its visible rect instead: a 2-point klBlue frame. It also
// offers selectRow, the programme's way to select one row and bring it
// into view. Owned by its superview; main thread only.

#include "ns/TableView.h"

namespace kl_focus_ring {
// Whether the view is the first responder of a key window.
bool showsInnerFocusRing(const ns::View* view);
// Strokes the ring inside the view's visible rect into the current context.
void drawInnerFocusRing(ns::View* view);
// The ring's path for a visible rect (its stroke stays inside the rect).
ns::Rect innerFocusRingRect(ns::Rect visibleRect);
} // namespace kl_focus_ring

class KLInnerFocusRingTableView : public ns::TableView {
public:
    explicit KLInnerFocusRingTableView(ns::Rect frame = {});

    // Makes the row the only selected one and scrolls it into view; rows
    // outside the table are ignored.
    void selectRow(long row);

    void drawRect(ns::Rect dirtyRect) override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // The ring follows the visible rect as the table scrolls.
    void layout() override;
};
