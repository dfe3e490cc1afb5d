#pragma once
// KLHomeUpcomingBannerView: the strip under the Home tab's next meeting.
// Three pages: the add-calendar button alone, the button that leads to
// today's other meetings alone, or both; updateWithElements picks the page
// and writes how many meetings are left today. Made and fed by the
// upcoming-meetings controller; owned by its view.

#include "ns/View.h"

class KLButton;
class KLHelpButton;

namespace ns {
class TabView;
class TabViewItem;
} // namespace ns

class KLHomeUpcomingBannerView : public ns::View {
public:
    // Bits of updateWithElements.
    static constexpr unsigned kElementAddCalendar = 1;
    static constexpr unsigned kElementMoreMeetings = 2;

    explicit KLHomeUpcomingBannerView(ns::Rect frame = {});
    std::string className() const override { return "KLHomeUpcomingBannerView"; }
    // Builds the pages and their buttons (once, right after make).
    void awakeFromNib();

    // 1: the add-calendar page only; 2: today's meetings; 3: both.
    void updateWithElements(unsigned elements);
    // The more-meetings buttons' action: the Meetings tab, nothing chosen.
    void onShowMeetingsTab(ns::Object* sender);

    ns::TabView* tabView() const { return tabView_.get(); }
    ns::TabViewItem* itemAdd() const { return itemAdd_.get(); }
    ns::TabViewItem* itemMore() const { return itemMore_.get(); }
    ns::TabViewItem* itemMoreAdd() const { return itemMoreAdd_.get(); }
    KLButton* btnMoreMeetingsItemMore() const { return btnMoreMeetingsItemMore_.get(); }
    KLButton* btnMoreMeetingsItemMoreAdd() const { return btnMoreMeetingsItemMoreAdd_.get(); }
    KLHelpButton* btnAddCalendarItemAdd() const { return btnAddCalendarItemAdd_.get(); }
    KLHelpButton* btnAddCalendarItemMoreAdd() const { return btnAddCalendarItemMoreAdd_.get(); }

private:
    ns::Ref<ns::TabView> tabView_;
    ns::Ref<ns::TabViewItem> itemAdd_;
    ns::Ref<ns::TabViewItem> itemMore_;
    ns::Ref<ns::TabViewItem> itemMoreAdd_;
    ns::Ref<KLButton> btnMoreMeetingsItemMore_;
    ns::Ref<KLButton> btnMoreMeetingsItemMoreAdd_;
    ns::Ref<KLHelpButton> btnAddCalendarItemAdd_;
    ns::Ref<KLHelpButton> btnAddCalendarItemMoreAdd_;
};
