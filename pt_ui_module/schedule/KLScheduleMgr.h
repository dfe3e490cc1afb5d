#pragma once
// KLScheduleMgr: the controller of the schedule window, the panel in which
// the signed-in user schedules a new meeting or edits one. Its view (560 x
// 660) holds a tab view of three pages: the form ("main"), "Scheduling..."
// ("loading") and the result page ("copy"). The form's Schedule becomes a
// schedule or update request to the core; the core's answer brings the form
// back with an error banner, or hands the meeting to the chosen calendar
// and, for "Other Calendars", shows the invitation on the result page.
//
// Owned by the main-window manager, made on first use; shown as the main
// window's alert view. The personal meeting ID has a page of its own
// (KLEditPMIMgr), made on its first opening and kept until cleanUp.
//
// Only the answer to the manager's own pending request is taken: an update
// by its meeting number, a schedule as the one request under way. A request
// the core refuses, or leaves unanswered for a minute, brings the form back
// with the network text, and a later answer is ignored.
//
// Calendar files come from the core. One is handed on only when it is a
// regular file of this user, no link, named "*.ics", right in the temporary
// folder, and only to an application that opens calendar files; at most one
// such file is kept: the previous one goes when a new one is made, the last
// at cleanUp.

#include "KCommonUI/KLBaseViews.h"

#include <cstdint>
#include <string>

namespace ns {
class Notification;
class TabView;
} // namespace ns

class KLEditCountriesWindowController;
class KXMeetingItemAdapter;
class KLEditPMIMgr;
class KLInvisiblePlainWindow;
class KLScheduleCopyView;
class KLScheduleLoadingView;
class KLScheduleMainView;

// Page identifiers of the schedule window.
inline constexpr const char kScheduleTabMain[] = "main";
inline constexpr const char kScheduleTabLoading[] = "loading";
inline constexpr const char kScheduleTabCopy[] = "copy";
// Calendar types recorded on the form after a success.
inline constexpr const char kScheduleCalendarICal[] = "ical";
inline constexpr const char kScheduleCalendarGoogle[] = "google";
inline constexpr const char kScheduleCalendarOther[] = "other";
inline constexpr const char kScheduleCalendarOutlook[] = "outlook";
// Texts of the window.
inline constexpr const char kLNScheduleNewMeetingTitle[] = "Schedule a new meeting";
inline constexpr const char kLNScheduleEditMeetingTitle[] = "Edit a Meeting";
inline constexpr const char kLNScheduleNetworkError[] =
    "Can't schedule meeting. Please check your network connection and try again.";
inline constexpr const char kLNScheduleError3068[] = "LN_Schedule_Error_3068_Msg_74350";
inline constexpr const char kLNScheduleError3070[] = "LN_Schedule_Error_3070_Msg_KELO_54742";
inline constexpr const char kLNScheduleErrorCode[] = "LN_Schedule_Error_code_74350";
inline constexpr const char kLNScheduleMeetingScheduled[] = "Your meeting has been scheduled";
inline constexpr const char kLNScheduleMeetingUpdated[] = "Your meeting has been updated";
inline constexpr const char kLNScheduleRecurringScheduled[] = "Your recurring meetings are scheduled.";
inline constexpr const char kLNScheduleRecurringUpdated[] = "Your recurring meetings are updated.";

class KLScheduleMgr : public KLBaseViewController {
public:
    // How long "Scheduling..." waits for the core's answer.
    static constexpr double kAnswerTimeout = 60;

    KLScheduleMgr();
    ~KLScheduleMgr() override;

    // --- Lifecycle ----------------------------------------------------------------------------
    // Builds the view and its three pages and observes the form's actions
    // and the core's answers until cleanUp.
    void init();
    // Observers, the pending request and its time-out, the pages and the
    // personal meeting ID page go; the calendar file kept is removed.
    void cleanUp() override;

    // --- Opening --------------------------------------------------------------------------------
    // Resets the form for a new meeting on "main".
    void scheduleKeloMeeting();
    // The view the caller shows to edit that meeting: the personal meeting
    // ID page for the personal meeting, null for a number that names no
    // meeting or a webinar (which goes to the web editor).
    ns::View* editMeetingWithMeetingID(int64_t meetingNumber);
    // As the panel comes on screen: the schedule-for hosts' personal
    // meeting details are asked for.
    void viewWillAppear();
    // Once on screen: the form's window fitted, its top shown, its scroller
    // flashed, and the window titled.
    void viewDidAppear();
    // As it leaves: the form's menus close and the window's alert window
    // goes; the window's title is given back.
    void viewWillDisappear();
    // The meeting being edited; 0 for a new one.
    int64_t editingMeetingNumber() const { return editing_; }
    // Closes the panel: the main window's alert view (or alert window) goes,
    // else the panel's own window closes.
    void onCancel(ns::Object* sender);

    // --- Pages ----------------------------------------------------------------------------------
    KLScheduleMainView* mainView() const { return mainView_.get(); }
    KLScheduleLoadingView* loadingView() const { return loadingView_.get(); }
    KLScheduleCopyView* copyView() const { return copyView_.get(); }
    ns::TabView* tabView() const { return tabView_.get(); }
    // The selected page's identifier; empty before the view is built.
    std::string selectedTabName() const;

    // --- Countries --------------------------------------------------------------------------------
    // The form's dial-in country chooser, made and loaded from the account
    // on first use.
    KLEditCountriesWindowController* editCountriesWindowController();
    // What the form's "Edit" link of the dial-in countries does: the
    // chooser's window becomes the alert window of the form's window.
    void clickEditCountriesButton(KLInvisiblePlainWindow* formWindow);

    // The personal meeting ID page; null until its first opening.
    KLEditPMIMgr* editPMIMgr() const { return editPMIMgr_.get(); }

    // --- Calendars --------------------------------------------------------------------------------
    // The path of the calendar file last written for "Other Calendars";
    // empty when none.
    const std::string& icsFilePathForOtherCal() const { return icsFilePathForOtherCal_; }
    // The result page's "Open": the saved calendar file, when it still
    // exists, goes to the application that opens calendar files.
    void clickOpenICSFileButton(ns::Object* sender);
    // The calendar steps after a successful answer, one per choice.
    void performAddtoCalAfterScheduleSuccess(KXMeetingItemAdapter* item);
    void performAddtoGoogleAfterScheduleSuccess(KXMeetingItemAdapter* item);
    void performAddtoOutlookAfterScheduleSuccess(KXMeetingItemAdapter* item);
    void performSaveICSForOtherCalAfterScheduleSuccess(KXMeetingItemAdapter* item);
    // The meeting's calendar file written by the core, when it may be handed
    // on (see above); empty otherwise.
    std::string createICSFileFromMeetingItem(KXMeetingItemAdapter* item);
    // The invitation with the meeting's time.
    static std::string generateMailBody(KXMeetingItemAdapter* item);
    // Whether a path the core gave may be handed to an application.
    static bool isHandOffCalendarFile(const std::string& path);

    std::string className() const override { return "KLScheduleMgr"; }

protected:
    ns::Ref<ns::View> loadView() override;

private:
    enum class PendingRequest { None, Schedule, Update };

    void initTabView(ns::View* panel);
    void initFields();
    void changeTabViewItemWithName(const char* name);
    void updateWindowTitle(bool editing);
    // The form's Schedule for a new meeting, and for an edited one.
    void onScheduleAction();
    void onEditScheduledMeeting();
    // The core's answer to a schedule or update request.
    void scheduleMeetingSuccessNotification(const ns::Notification& notification);
    bool isAnswerToPendingRequest(bool update, int64_t number, int64_t code) const;
    void startWaitingForAnswer(PendingRequest request, int64_t number);
    void stopWaitingForAnswer();
    // Refused at once or never answered: the form with the network text.
    void scheduleRequestFailed();
    void showScheduleError(const std::string& message);
    static std::string errorMessageForResult(int64_t code, const std::string& coreError);
    void showResultPage(KXMeetingItemAdapter* item);
    // The file handed on last goes once another is made, and at cleanUp.
    void keepHandOffFile(const std::string& path);
    void removeHandOffFile();

    int64_t editing_ = 0;
    bool isEditing_ = false;
    ns::Ref<ns::TabView> tabView_;
    ns::Ref<KLScheduleMainView> mainView_;
    ns::Ref<KLScheduleLoadingView> loadingView_;
    ns::Ref<KLScheduleCopyView> copyView_;
    ns::Ref<KLEditCountriesWindowController> editCountriesWindowController_;
    ns::Ref<KLEditPMIMgr> editPMIMgr_;
    std::string icsFilePathForOtherCal_;
    std::string handOffFile_;
    PendingRequest pending_ = PendingRequest::None;
    int64_t pendingNumber_ = 0;
    // The title the window had before the panel retitled it.
    std::string windowTitleBefore_;
    bool retitledWindow_ = false;
};

// Bundle identifiers of the calendar applications a meeting can go to.
inline constexpr const char* kKLSystemCalendarBundleID = "com.apple.iCal";
inline constexpr const char* kKLOutlookBundleID = "com.microsoft.Outlook";
