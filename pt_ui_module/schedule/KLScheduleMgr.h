#pragma once
// KLScheduleMgr: the schedule-meeting view manager. Its view is the
// schedule (or edit) form, shown by the main window as an alert view.
// Owned by the main-window manager, made on first use. The personal
// meeting ID has a page of its own (KLEditPMIMgr), made on its first
// opening and kept until cleanUp.
//
// So far it keeps which meeting the form is for and the form's dial-in
// country chooser; the form (KLScheduleMainView) has its alternative-host
// field, its other fields and the web editor join with Scheduling.
//
// After the core answers a schedule or update request with success, the
// meeting goes to the calendar the form chose. Each calendar file is handed
// to an application only when the machine has one that opens calendar
// files; without one the file is kept and nothing is opened, as when the
// system finds no application for it.

#include "KCommonUI/KLBaseViews.h"

#include <cstdint>
#include <string>

namespace ns {
class Notification;
}

class KLEditCountriesWindowController;
class KXMeetingItemAdapter;
class KLEditPMIMgr;
class KLInvisiblePlainWindow;

class KLScheduleMgr : public KLBaseViewController {
public:
    KLScheduleMgr();
    ~KLScheduleMgr() override;
    // Observes the core's schedule and update answers until cleanUp.
    void init();

    // Resets the form for a new meeting.
    void scheduleKeloMeeting();
    // The edit form of that meeting: the personal meeting ID page for the
    // personal meeting; null for a number that names no meeting.
    ns::View* editMeetingWithMeetingID(int64_t meetingNumber);
    // Once the form is on screen: its window fitted to it, its top shown
    // and its scroller flashed.
    void viewDidAppear();
    // The meeting being edited; 0 for a new one.
    int64_t editingMeetingNumber() const { return editing_; }

    // The form's dial-in country chooser, made and loaded from the account
    // on first use.
    KLEditCountriesWindowController* editCountriesWindowController();
    // What the form's "Edit" link of the dial-in countries does: the
    // chooser's window becomes the alert window of the form's window.
    void clickEditCountriesButton(KLInvisiblePlainWindow* formWindow);

    // The personal meeting ID page; null until its first opening.
    KLEditPMIMgr* editPMIMgr() const { return editPMIMgr_.get(); }

    // Calendars. The path of the calendar file last written for "Other
    // Calendars"; empty when none.
    const std::string& icsFilePathForOtherCal() const { return icsFilePathForOtherCal_; }
    // The result page's "Open": the saved calendar file, when it still
    // exists, goes to the application that opens calendar files.
    void clickOpenICSFileButton(ns::Object* sender);
    // The calendar steps after a successful answer, one per choice.
    void performAddtoCalAfterScheduleSuccess(KXMeetingItemAdapter* item);
    void performAddtoOutlookAfterScheduleSuccess(KXMeetingItemAdapter* item);
    void performSaveICSForOtherCalAfterScheduleSuccess(KXMeetingItemAdapter* item);
    // The meeting's calendar file, written by the core; empty on failure.
    std::string createICSFileFromMeetingItem(KXMeetingItemAdapter* item);

    void cleanUp() override;
    std::string className() const override { return "KLScheduleMgr"; }

protected:
    ns::Ref<ns::View> loadView() override;

private:
    // The core's answer to a schedule or update request.
    void scheduleMeetingSuccessNotification(const ns::Notification& notification);

    int64_t editing_ = 0;
    ns::Ref<KLEditCountriesWindowController> editCountriesWindowController_;
    ns::Ref<KLEditPMIMgr> editPMIMgr_;
    std::string icsFilePathForOtherCal_;
};

// Bundle identifiers of the calendar applications a meeting can go to.
inline constexpr const char* kKLSystemCalendarBundleID = "com.apple.iCal";
inline constexpr const char* kKLOutlookBundleID = "com.microsoft.Outlook";
