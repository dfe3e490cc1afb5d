#pragma once
// KLMeetingListFilterView: the cell of the brief meeting list's filter row
// (33 points high): its one KLMeetingFilterButton, centred at the bottom,
// opening the list's host menu. Owned by the list controller, which sets
// the host name shown.

#include "ns/TableCellView.h"

#include <functional>
#include <string>

class KLMeetingFilterButton;

class KLMeetingListFilterView : public ns::TableCellView {
public:
    static constexpr double kRowHeight = 33;

    KLMeetingListFilterView() : ns::TableCellView(ns::Rect(0, 0, 240, kRowHeight)) {}
    // Makes the button, which sends action to target (the list's host
    // menu); right after make.
    void initWithTarget(ns::Object* target, std::function<void(ns::Object*)> action);
    ~KLMeetingListFilterView() override;
    std::string className() const override { return "KLMeetingListFilterView"; }

    KLMeetingFilterButton* filterButton() const { return filterButton_.get(); }
    void setHostName(const std::string& name);
    // The button's width follows the row's.
    void setFrame(ns::Rect frame) override;
    void cleanUp();

private:
    ns::Ref<KLMeetingFilterButton> filterButton_;
};
