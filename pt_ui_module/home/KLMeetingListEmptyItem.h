#pragma once
// KLMeetingListEmptyItem: the page of the brief meeting list that stands
// in for an empty segment: no upcoming meetings (offering to connect a
// calendar when the account should) or no recorded meetings. Owned by the
// list's tab view; main thread only.

#include "ns/TabViewItem.h"

class KLButton;

namespace ns {
class TextField;
}

class KLMeetingListEmptyItem : public ns::TabViewItem {
public:
    enum Type : unsigned { kTypeUpcoming = 1, kTypeRecorded = 2 };

    explicit KLMeetingListEmptyItem(ns::Value identifier = {});
    // Builds the page with its three controls hidden (right after make).
    void awakeFromNib();

    unsigned type() const { return type_; }
    // A new type refreshes the page; the same one leaves it.
    void setType(unsigned type);
    void updateUI();
    void onAddCalendar(ns::Object* sender);
    // How often the page was refreshed.
    unsigned updateCount() const { return updates_; }

    ns::TextField* txtNoMeeting() const { return txtNoMeeting_.get(); }
    ns::TextField* txtInformative() const { return txtInformative_.get(); }
    KLButton* btnAddCalendar() const { return btnAddCalendar_.get(); }

private:
    unsigned type_ = 0;
    unsigned updates_ = 0;
    ns::Ref<ns::TextField> txtNoMeeting_;
    ns::Ref<ns::TextField> txtInformative_;
    ns::Ref<KLButton> btnAddCalendar_;
};
