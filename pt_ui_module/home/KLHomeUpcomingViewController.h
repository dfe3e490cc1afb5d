#pragma once
// KLHomeUpcomingViewController: the Home tab's upcoming-meetings pane,
// owned by the Home tab's manager. It listens to the meeting list helper:
// with exactly one next meeting it shows the single-meeting page with that
// meeting, and while more meetings are left today it shows the banner
// strip with their count; the Home tab passes each change of the call
// status on, which reaches the page while it shows.
//
// Least form: the pane's other pages (no meeting, several meetings, the
// calendar offer) and its compressed-window banner join with the
// upcoming-meeting panel; the add-calendar offer is never made yet.

#include "home/KLMeetingListHelper.h"

#include "KCommonUI/KLBaseViews.h"

#include <cstdint>

class KLHomeSingleUpcomingItem;
class KLHomeUpcomingBannerView;

namespace ns {
class TabView;
class TabViewItem;
} // namespace ns

class KLHomeUpcomingViewController : public KLBaseViewController, public KLMeetingListListener {
public:
    static constexpr double kWidth = 320;
    static constexpr double kPageHeight = 120;
    static constexpr double kBannerHeight = 36;

    KLHomeUpcomingViewController() = default;
    ~KLHomeUpcomingViewController() override;

    // Starts listening and shows the lists the helper has now.
    void start();
    void cleanUp() override;

    // KLMeetingListListener.
    void meetingListUpdated() override;
    // The call status changed (the Home tab tells it).
    void meetingStateChange();
    void meetingStateChange(int64_t status);
    // The Home tab goes off screen.
    // Least form: nothing to stop yet; the panel's clock watching comes
    // with the upcoming-meeting panel.
    void viewWillDisappear() {}
    // The main window's form changed; the panel keeps its layout.
    void windowDidCompress() {}
    void windowDidDecompress() {}

    ns::TabView* tabView() const { return tabView_.get(); }
    KLHomeSingleUpcomingItem* singleItem() const { return singleItem_.get(); }
    KLHomeUpcomingBannerView* bannerView() const { return bannerView_.get(); }

protected:
    ns::Ref<ns::View> loadView() override;

private:
    ns::Ref<ns::TabView> tabView_;
    ns::Ref<ns::TabViewItem> emptyItem_;
    ns::Ref<KLHomeSingleUpcomingItem> singleItem_;
    ns::Ref<KLHomeUpcomingBannerView> bannerView_;
    bool listening_ = false;
};
