#pragma once
// KLHomeSingleUpcomingItem: the Home tab's page for exactly one upcoming
// meeting: its topic, time, location, ID and host, a Start, Join or View
// button, a More button (for meetings the user may start or in companion
// mode) and a "starts in" count-down that the shared minute clock keeps
// current from 15 minutes before the start ("NOW" once it began). Made by
// the upcoming-meetings controller, which hands it its meeting and tells
// it when the meeting state changes; it watches the clock from
// awakeFromNib until it goes.

#include "KCommonUI/KLClock.h"

#include "ns/TabViewItem.h"

#include <cstdint>

#include <string>

class KLButton;
class KLMeetingListItem;
class KLStackView;

namespace ns {
class TextField;
}

class KLHomeSingleUpcomingItem : public ns::TabViewItem, public KLClockWatcher {
public:
    static constexpr int64_t kCountDownMinutes = 15;
    static constexpr uint32_t kCounterColor = 0xBF5726;

    explicit KLHomeSingleUpcomingItem(ns::Value identifier = {});
    ~KLHomeSingleUpcomingItem() override;

    // Builds the page (once, right after make) and starts watching the clock.
    void awakeFromNib();

    const ns::Ref<KLMeetingListItem>& representedObject() const { return representedObject_; }
    void setRepresentedObject(ns::Ref<KLMeetingListItem> item);
    // Start is enabled only while the user is not in a meeting.
    void meetingStateChange();
    void minuteChanged() override;

    // --- Parts ---------------------------------------------------------------------
    KLStackView* infoView() const { return infoView_.get(); }
    ns::TextField* txtTopic() const { return txtTopic_.get(); }
    ns::TextField* txtTime() const { return txtTime_.get(); }
    ns::TextField* txtLocation() const { return txtLocation_.get(); }
    ns::TextField* txtID() const { return txtID_.get(); }
    ns::TextField* txtHost() const { return txtHost_.get(); }
    ns::TextField* txtTimekeeping() const { return txtTimekeeping_.get(); }
    KLButton* btnStart() const { return btnStart_.get(); }
    KLButton* moreButton() const { return moreButton_.get(); }
    // Priorities of the topic's trailing ties to More and to Start.
    double layoutTitleToMorePriority() const { return titleToMore_; }
    double layoutTitleToStartPriority() const { return titleToStart_; }
    // How often the counter was redrawn (a tick off screen draws nothing).
    uint64_t counterUpdates() const { return counterUpdates_; }

private:
    void layoutPage();
    void fitLines();

    ns::Ref<KLMeetingListItem> representedObject_;
    ns::Ref<KLStackView> infoView_;
    ns::Ref<ns::TextField> txtTopic_;
    ns::Ref<ns::TextField> txtTime_;
    ns::Ref<ns::TextField> txtLocation_;
    ns::Ref<ns::TextField> txtID_;
    ns::Ref<ns::TextField> txtHost_;
    ns::Ref<ns::TextField> txtTimekeeping_;
    ns::Ref<KLButton> btnStart_;
    ns::Ref<KLButton> moreButton_;
    double titleToMore_ = 100;
    double titleToStart_ = 900;
    uint64_t counterUpdates_ = 0;
    bool watching_ = false;
};
