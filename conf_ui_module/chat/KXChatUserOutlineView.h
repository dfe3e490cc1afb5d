#pragma once
// KXChatUserOutlineView: the chat receiver list in its popup. Return on a
// selected row acts as a click (the list's action goes out before the key
// reaches the outline), the focus may be refused, and a selected row is
// painted light blue by the list itself (the standard selection highlight
// is off). Its controller is delegate, data source and target; main thread
// only.

#include "ns/OutlineView.h"

class KXChatUserOutlineView : public ns::OutlineView {
public:
    static constexpr uint16_t kReturnKeyCode = 36;

    using ns::OutlineView::OutlineView;

    // Whether the list takes the focus.
    bool acceptFirstReponse() const { return acceptFirstReponse_; }
    void setAcceptFirstReponse(bool accept) { acceptFirstReponse_ = accept; }
    // Whether the list paints its selected row.
    bool drawHighlight() const { return drawHighlight_; }
    void setDrawHighlight(bool draw) { drawHighlight_ = draw; }

    bool acceptsFirstResponder() const override { return acceptFirstReponse_; }
    void keyDown(ns::Event& event) override;
    // The selected row's light blue, under the row's cells.
    void drawSelectionOfRow(long row, bool focused) override;
    std::string className() const override { return "KXChatUserOutlineView"; }

private:
    bool acceptFirstReponse_ = false;
    bool drawHighlight_ = false;
};
