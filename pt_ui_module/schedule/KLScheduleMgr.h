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

#include "KCommonUI/KLBaseViews.h"

#include <cstdint>

class KLEditCountriesWindowController;
class KLEditPMIMgr;
class KLInvisiblePlainWindow;

class KLScheduleMgr : public KLBaseViewController {
public:
    KLScheduleMgr();
    ~KLScheduleMgr() override;

    // Resets the form for a new meeting.
    void scheduleKeloMeeting();
    // The edit form of that meeting: the personal meeting ID page for the
    // personal meeting; null for a number that names no meeting.
    ns::View* editMeetingWithMeetingID(int64_t meetingNumber);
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
    void cleanUp() override;
    std::string className() const override { return "KLScheduleMgr"; }

protected:
    ns::Ref<ns::View> loadView() override;

private:
    int64_t editing_ = 0;
    ns::Ref<KLEditCountriesWindowController> editCountriesWindowController_;
    ns::Ref<KLEditPMIMgr> editPMIMgr_;
};
