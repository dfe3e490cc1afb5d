#pragma once
// KLHomeUpcomingViewController: the Home tab's upcoming-meeting panel,
// owned by the Home tab's manager. Four pages show what is next: an offer
// to connect a calendar, no meeting, the one next meeting or the list of
// the next meetings; a strip under them leads to today's other meetings
// and to calendar set-up. While the main window is compressed the panel
// feeds a banner at the top of the window instead: the next meeting (or
// the number of meetings, counting down the minutes from 15 before the
// first), a Start, Join or View button and the more-actions drop-down.
//
// It listens to the meeting-list helper from start until cleanUp, and to
// the minute clock while the Home tab is on screen; its banner item stays
// with the main window's banners for as long. Main thread only.

#include "home/KLMeetingListHelper.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLClock.h"

#include <cstdint>
#include <vector>

class KLBannerItem;
class KLButton;
class KLClockWatcherField;
class KLHelpButton;
class KLHMenu;
class KLHomeMultipleUpcomingItem;
class KLHomeSingleUpcomingItem;
class KLHomeUpcomingBannerView;
class KLLine;
class KLMeetingListItem;
class KLPopoverController;

namespace ns {
class TabView;
class TabViewItem;
class TableView;
} // namespace ns

class KLHomeUpcomingViewController : public KLBaseViewController,
                                     public KLMeetingListListener,
                                     public KLClockWatcher {
public:
    static constexpr double kWidth = 320;
    static constexpr double kPageHeight = 120;
    static constexpr double kBannerHeight = 36;
    static constexpr double kCompressedBannerHeight = 40;
    static constexpr uint64_t kCompressedBannerPriority = 50;
    static constexpr int64_t kBannerCountDownMinutes = 15;
    static constexpr unsigned kHomeTabType = 1;
    static constexpr uint32_t kAddCalendarTint = 0x747487;
    static constexpr double kLayoutWins = 900;
    static constexpr double kLayoutLoses = 100;

    KLHomeUpcomingViewController();
    ~KLHomeUpcomingViewController() override;

    // --- Lifecycle --------------------------------------------------------------------------
    // The load step: listens to the meeting-list helper, adds the banner
    // item to the main window and chooses the page.
    void start();
    // Stops listening, withdraws the banner item and lets the meetings go.
    void cleanUp() override;
    // The Home tab comes on screen / goes off it.
    void viewWillAppear();
    void viewWillDisappear();
    // The main window's form changed; the banner follows through its
    // availability, so the panel itself does nothing.
    void windowDidCompress() {}
    void windowDidDecompress() {}

    // --- Listener and clock -------------------------------------------------------------------
    void meetingListUpdated() override;
    void calendarConfigUpdated() override;
    void minuteChanged() override;
    // The call status changed (the Home tab tells it).
    void meetingStateChange(int64_t status);

    // --- Layout -----------------------------------------------------------------------------------
    void navigateToAppropriateView();
    void updateBannerView();
    void updatebannerItem();
    // The banner item's availability (selected tab type, compressed).
    bool isBannerAvailable(unsigned tabType, bool compressed);

    // --- Actions ----------------------------------------------------------------------------------
    void onStartMeeting(ns::Object* sender);
    void onMoreButton(ns::Object* sender);
    void onCalendarAdd(ns::Object* sender);
    void onViewUpcomingDetailInCompressed(ns::Object* sender);
    void onCopyInvitation(ns::Object* sender);
    void onEdit(ns::Object* sender);
    void onDelete(ns::Object* sender);
    void onJoinFromRoom(ns::Object* sender);

    // --- Parts --------------------------------------------------------------------------------------
    ns::TabView* tabView() const { return tabView_.get(); }
    ns::TabViewItem* itemAddCalendar() const { return itemAddCalendar_.get(); }
    ns::TabViewItem* itemNoUpcoming() const { return itemNoUpcoming_.get(); }
    KLHomeSingleUpcomingItem* singleItem() const { return itemSingleUpcoming_.get(); }
    KLHomeMultipleUpcomingItem* multipleItem() const { return itemMultipleUpcoming_.get(); }
    KLHomeUpcomingBannerView* bannerView() const { return bannarView_.get(); }
    KLLine* line() const { return line_.get(); }
    KLHelpButton* btnAddCalendar() const { return btnAddCalendar_.get(); }
    KLBannerItem* bannerItem() const { return bannerItem_.get(); }
    KLClockWatcherField* txtBannerTitle() const { return txtBannerTitle_.get(); }
    KLButton* btnBannerAction() const { return btnBannerAction_.get(); }
    KLButton* btnBannerMore() const { return btnBannerMore_.get(); }
    KLPopoverController* popBannerUpcomingDetail() const { return popBannerUpcomingDetail_.get(); }
    ns::TableView* tableViewBannerUpcomingDetail() const;
    KLHMenu* moreMenu() const { return moreMenu_.get(); }
    const ns::Ref<KLMeetingListItem>& upcomingMeeting() const { return upcomingMeeting_; }
    const std::vector<ns::Ref<KLMeetingListItem>>& upcomingMeetings() const { return upcomingMeetings_; }
    int64_t allMeetingsToday() const { return allMeetingsToday_; }
    // Priorities of the pages' bottom ties and of the banner's layouts.
    double consTabViewBottomToLinePriority() const { return consTabViewBottomToLine_; }
    double consTabViewBottomToViewPriority() const { return consTabViewBottomToView_; }
    double layoutBannarStartPriority() const { return layoutBannarStart_; }
    double layoutBannarMorePriority() const { return layoutBannarMore_; }

protected:
    ns::Ref<ns::View> loadView() override;

private:
    ns::Ref<ns::View> makeAddCalendarPage();
    ns::Ref<ns::View> makeNoUpcomingPage();
    void makeBannerItem();
    void layoutPages();
    void layoutCompressedBanner();
    void closeDetailPopover();
    void reloadDetailTable();
    ns::Ref<KLClockWatcher> asClockWatcher();
    ns::Ref<KLMeetingListListener> asListener();

    ns::Ref<ns::TabView> tabView_;
    ns::Ref<ns::TabViewItem> itemAddCalendar_;
    ns::Ref<ns::TabViewItem> itemNoUpcoming_;
    ns::Ref<KLHomeSingleUpcomingItem> itemSingleUpcoming_;
    ns::Ref<KLHomeMultipleUpcomingItem> itemMultipleUpcoming_;
    ns::Ref<KLHomeUpcomingBannerView> bannarView_;
    ns::Ref<KLLine> line_;
    ns::Ref<KLHelpButton> btnAddCalendar_;
    double consTabViewBottomToLine_ = kLayoutLoses;
    double consTabViewBottomToView_ = kLayoutWins;

    ns::Ref<KLMeetingListItem> upcomingMeeting_;
    std::vector<ns::Ref<KLMeetingListItem>> upcomingMeetings_;
    int64_t allMeetingsToday_ = 0;

    ns::Ref<KLBannerItem> bannerItem_;
    ns::Ref<ns::View> bannerContent_;
    ns::Ref<KLClockWatcherField> txtBannerTitle_;
    ns::Ref<KLButton> btnBannerAction_;
    ns::Ref<KLButton> btnBannerMore_;
    double layoutBannarStart_ = kLayoutWins;
    double layoutBannarMore_ = kLayoutLoses;
    ns::Ref<KLPopoverController> popBannerUpcomingDetail_;
    ns::Ref<KLHomeMultipleUpcomingItem> bannerDetailItem_;
    ns::Ref<KLHMenu> moreMenu_;

    bool listening_ = false;
    bool watchingClock_ = false;
    bool bannerAdded_ = false;
};
