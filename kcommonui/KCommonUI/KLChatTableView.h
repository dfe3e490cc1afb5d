#pragma once
// KLChatTableView: the framework's list table for chat-style pickers: a
// cell-based table that paints its selected rows in a colour of its own
// (set by the owner) instead of the system highlight, also with the
// highlight style None. Owned by its scroll view; main thread only.

#include "ns/Color.h"
#include "ns/TableView.h"

class KLChatTableView : public ns::TableView {
public:
    explicit KLChatTableView(ns::Rect frame = {}) : ns::TableView(frame) {}

    // Null (the default) leaves the selection to the highlight style.
    ns::Color* selectedRowColor() const { return selectedRowColor_.get(); }
    void setSelectedRowColor(ns::Ref<ns::Color> color);

    std::string className() const override { return "KLChatTableView"; }

protected:
    void drawSelectionOfRow(long row, bool focused) override;

private:
    ns::Ref<ns::Color> selectedRowColor_;
};
