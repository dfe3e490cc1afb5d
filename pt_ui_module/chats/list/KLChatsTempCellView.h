#pragma once
// KLChatsTempCellView: the cell of the chat list's two search placeholder
// rows: a running spinner while the search goes on (kind 11) and a
// "No results" line when it found nothing (kind 12). The spinner runs only
// while the cell is in a window. Main thread only.

#include "ns/TableCellView.h"

namespace ns {
class ProgressIndicator;
class TextField;
} // namespace ns

class KLChatsSessionHeadInfo;

class KLChatsTempCellView : public ns::TableCellView {
public:
    static constexpr double kRowHeight = 30;

    explicit KLChatsTempCellView(ns::Rect frame = {});
    ~KLChatsTempCellView() override;

    // The row the cell shows; null for anything else.
    KLChatsSessionHeadInfo* info() const;
    // Builds the subviews on the first call; shows the part for the row's kind and starts the spinner for kind 11.
    void updateUI();
    void startAnimation();
    void stopAnimation();

    ns::ProgressIndicator* progress() const { return progress_.get(); }
    ns::TextField* noResult() const { return noResult_.get(); }

    void viewDidMoveToWindow() override;
    std::string className() const override { return "KLChatsTempCellView"; }

private:
    void build();
    ns::Ref<ns::ProgressIndicator> progress_;
    ns::Ref<ns::TextField> noResult_;
};
