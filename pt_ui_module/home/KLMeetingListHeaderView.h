#pragma once
// KLMeetingListHeaderView: the cell of a day row of the meetings lists
// (47 points high): the day's title; a click anywhere on it, the title
// included, folds or unfolds the day in its outline.
// KLMeetingListLineView: the cell of a separator row (1 point high): a
// line inset 26 points on both sides. Owned by their list.

#include "ns/TableCellView.h"

namespace ns {
class OutlineView;
class TextField;
} // namespace ns

class KLMeetingListHeaderView : public ns::TableCellView {
public:
    static constexpr double kRowHeight = 47;

    explicit KLMeetingListHeaderView(ns::Rect frame = {}) : ns::TableCellView(frame) {}
    std::string className() const override { return "KLMeetingListHeaderView"; }
    // Makes the title (right after make).
    void awakeFromNib();

    ns::OutlineView* outlineView() const { return outlineView_; }
    void setOutlineView(ns::OutlineView* outline) { outlineView_ = outline; }
    ns::TextField* txtTitle() const { return txtTitle_.get(); }

    // A KLMeetingDay shows its written date; any value reaches the base.
    void setObjectValue(ns::Value value) override;
    void mouseDown(ns::Event& event) override;
    ns::View* hitTest(ns::Point pointInSuperview) override;
    void drawRect(ns::Rect dirtyRect) override;

private:
    ns::OutlineView* outlineView_ = nullptr;
    ns::Ref<ns::TextField> txtTitle_;
};

class KLMeetingListLineView : public ns::TableCellView {
public:
    static constexpr double kRowHeight = 1;
    static constexpr double kInset = 26;

    KLMeetingListLineView() : ns::TableCellView(ns::Rect(0, 0, 100, kRowHeight)) {}
    std::string className() const override { return "KLMeetingListLineView"; }
    void drawRect(ns::Rect dirtyRect) override;
};
