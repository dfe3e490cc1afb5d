#pragma once
// KLMeetingDetailView: the Meetings tab's details of the chosen entry:
// topic, time, location, host, meeting ID, a "starts in" count-down (from
// 15 minutes before the start until the meeting's end) and, for a
// scheduled meeting, its invitation, which the user shows and hides. It
// watches the shared minute clock while it is in a window. Owned by the
// Meetings tab's manager, which hands it the list's current entry.

#include "home/KLMeetingListItem.h"

#include "KCommonUI/KLClock.h"

#include "ns/View.h"

#include <cstdint>

class KLButton;
class KLStackView;

namespace ns {
class ScrollView;
class TextField;
class TextView;
} // namespace ns

class KLMeetingDetailView : public ns::View, public KLClockWatcher {
public:
    static constexpr int64_t kCountDownMinutes = 15;
    static constexpr uint32_t kCounterColor = 0xBF5726;

    explicit KLMeetingDetailView(ns::Rect frame = {});
    ~KLMeetingDetailView() override;
    std::string className() const override { return "KLMeetingDetailView"; }
    // Builds the parts (once, right after make).
    void awakeFromNib();

    const ns::Ref<KLMeetingListItem>& item() const { return item_; }
    // Another entry (or none) updates the details.
    void setItem(ns::Ref<KLMeetingListItem> item);
    void updateWhenItemDidChange();
    void minuteChanged() override;
    void viewDidMoveToWindow() override;
    void onToggleInvitation(ns::Object* sender);

    // --- Parts ---------------------------------------------------------------------
    ns::View* contentView() const { return contentView_.get(); }
    KLStackView* infoView() const { return infoView_.get(); }
    ns::TextField* txtTopic() const { return txtTopic_.get(); }
    ns::TextField* txtTime() const { return txtTime_.get(); }
    ns::TextField* txtLocation() const { return txtLocation_.get(); }
    ns::TextField* txtID() const { return txtID_.get(); }
    ns::TextField* txtHost() const { return txtHost_.get(); }
    ns::TextField* txtTimekeeping() const { return txtTimekeeping_.get(); }
    KLButton* btnToggleInvitation() const { return btnToggleInvitation_.get(); }
    ns::View* viewInvitation() const { return viewInvitation_.get(); }
    ns::ScrollView* invitationScrollView() const { return invitationScroll_.get(); }
    ns::TextView* txtInvitation() const { return txtInvitation_.get(); }
    double consToTimePriority() const { return consToTime_; }
    double consToTopicPriority() const { return consToTopic_; }
    uint64_t counterUpdates() const { return counterUpdates_; }

private:
    void layoutInfo();

    ns::Ref<KLMeetingListItem> item_;
    ns::Ref<ns::View> contentView_;
    ns::Ref<KLStackView> infoView_;
    ns::Ref<ns::TextField> txtTopic_;
    ns::Ref<ns::TextField> txtTime_;
    ns::Ref<ns::TextField> txtLocation_;
    ns::Ref<ns::TextField> txtID_;
    ns::Ref<ns::TextField> txtHost_;
    ns::Ref<ns::TextField> txtTimekeeping_;
    ns::Ref<KLButton> btnToggleInvitation_;
    ns::Ref<ns::View> viewInvitation_;
    ns::Ref<ns::ScrollView> invitationScroll_;
    ns::Ref<ns::TextView> txtInvitation_;
    double consToTime_ = 900;
    double consToTopic_ = 100;
    uint64_t counterUpdates_ = 0;
    bool watching_ = false;
};
