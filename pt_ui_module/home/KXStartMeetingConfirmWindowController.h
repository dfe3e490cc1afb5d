#pragma once
// KXStartMeetingConfirmWindowController: the small borderless confirmation
// shown over the main window when the user starts an instant meeting while
// scheduled meetings are about to begin. It lists up to two of them (time,
// topic, a Start button), a view-more row when there are more, a button to
// start a new meeting anyway and a close button. Whichever the user picks,
// the window closes first and the one handler hears the choice; Esc closes
// it without a word. The start helper owns it for one confirmation.

#include "frame/KLWindowMgr.h"

#include "ns/TableView.h"

#include <cstdint>
#include <functional>
#include <vector>

class KLButton;
class KLDrawingView;
class KXMeetingItemAdapter;
class KLStartMeetingConfirmButton;

namespace ns {
class Button;
class LayoutConstraint;
class ScrollView;
class TextField;
}

inline constexpr char kStartMeetingConfirmDetailViewID[] = "MeetingDetailView";
inline constexpr char kStartMeetingConfirmMoreViewID[] = "MeetingMoreView";

class KXStartMeetingConfirmWindowController : public KLWindowMgr,
                                              public ns::TableViewDataSource,
                                              public ns::TableViewDelegate {
public:
    // (start new, view more, meeting number to start).
    using Handler = std::function<void(bool startNew, bool viewMore, int64_t meetingNumber)>;

    KXStartMeetingConfirmWindowController();
    ~KXStartMeetingConfirmWindowController() override;

    void manualLoadWindow() override;
    void windowDidLoad() override;

    // The meetings about to begin, in order; reloads the table once it exists.
    void setCloseUpcomingMeetings(const std::vector<ns::Ref<KXMeetingItemAdapter>>& meetings);
    const std::vector<ns::Ref<KXMeetingItemAdapter>>& closeUpcomingMeetings() const { return meetings_; }
    // Stores the handler and shows the window.
    void popupWithHandler(Handler handler);
    // Only the first call shows the window.
    void showWindow(ns::Object* sender = nullptr) override;
    // Detaches the window from its parent, then closes it.
    void close() override;

    // --- Actions ------------------------------------------------------------------------
    void onStartNewMeeting();
    void onCloseWindow();
    void onViewMore();
    void onStartMeetingFromCellButton(const ns::Button* button);

    // --- Table --------------------------------------------------------------------------
    long numberOfRowsInTableView(ns::TableView* tableView) override;
    static std::string cellViewIdentiferForRow(long row);
    ns::Ref<ns::View> viewForTableColumn(ns::TableView* tableView, ns::TableColumn* column, long row) override;
    // Rows that are selected while the pointer is over them.
    ns::Ref<ns::TableRowView> rowViewForRow(ns::TableView* tableView, long row) override;
    double heightOfRow(ns::TableView* tableView, long row) override;

    ns::TableView* tableViewMeetings() const { return tableViewMeetings_; }
    KLStartMeetingConfirmButton* btnStartNew() const { return btnStartNew_; }

private:
    ns::Ref<ns::View> makeRowView(long row);
    void fitTableHeight();
    void finish(bool startNew, bool viewMore, int64_t meetingNumber);

    std::vector<ns::Ref<KXMeetingItemAdapter>> meetings_;
    Handler handler_;
    bool shown_ = false;
    KLDrawingView* windowBackgroundView_ = nullptr;
    ns::TableView* tableViewMeetings_ = nullptr;
    ns::ScrollView* tableScrollView_ = nullptr;
    ns::TextField* labelMeetings_ = nullptr;
    KLStartMeetingConfirmButton* btnStartNew_ = nullptr;
    ns::Button* btnCloseWindow_ = nullptr;
};
