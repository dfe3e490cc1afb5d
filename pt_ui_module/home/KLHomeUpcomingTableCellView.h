#pragma once
// KLHomeUpcomingTableCellView: one row of the Home tab's list of next
// meetings (the list page and the compressed banner's popover): the topic,
// the time line, a Start, Join or View button and, for meetings the user
// hosts or may join from a room device, a drop-down for more actions. The
// table that makes it wires the two buttons; the row only shows a meeting.

#include "ns/TableCellView.h"

class KLButton;
class KLMeetingListItem;

namespace ns {
class TextField;
}

class KLHomeUpcomingTableCellView : public ns::TableCellView {
public:
    static constexpr const char* kIdentifier = "KLHomeUpcomingTableCellView";
    static constexpr double kRowHeight = 48;
    // Above this many minutes before the start the button is secondary.
    static constexpr int64_t kPrimaryButtonMinutes = 15;

    explicit KLHomeUpcomingTableCellView(ns::Rect frame = {});
    ~KLHomeUpcomingTableCellView() override;
    std::string className() const override { return kIdentifier; }
    // Builds the row (once, right after make).
    void awakeFromNib();

    // A KLMeetingListItem; anything else shows an empty row.
    void setObjectValue(ns::Value value) override;
    ns::Ref<KLMeetingListItem> meeting() const;
    bool selected() const { return selected_; }
    void setSelected(bool selected);

    KLButton* button() const { return button_.get(); }
    KLButton* moreButton() const { return moreButton_.get(); }
    ns::TextField* txtInformative() const { return txtInformative_.get(); }
    double layoutTitleToStartPriority() const { return layoutTitleToStart_; }
    double layoutTitleToMorePriority() const { return layoutTitleToMore_; }

    void setFrame(ns::Rect frame) override;

private:
    void layoutRow();

    ns::Ref<KLButton> button_;
    ns::Ref<KLButton> moreButton_;
    ns::Ref<ns::TextField> txtInformative_;
    bool selected_ = false;
    double layoutTitleToStart_ = 900;
    double layoutTitleToMore_ = 100;
};
