#pragma once
// KLScheduleMgr: the schedule-meeting view manager. Its view is the
// schedule (or edit) form, shown by the main window as an alert view.
// Owned by the main-window manager, made on first use.
//
// So far it keeps which meeting the form is for; the form
// (KLScheduleMainView) has its alternative-host field, its other fields and
// the web editor join with Scheduling.

#include "KCommonUI/KLBaseViews.h"

#include <cstdint>

class KLScheduleMgr : public KLBaseViewController {
public:
    // Resets the form for a new meeting.
    void scheduleKeloMeeting();
    // The edit form of that meeting; null for a number that names no meeting.
    ns::View* editMeetingWithMeetingID(int64_t meetingNumber);
    // The meeting being edited; 0 for a new one.
    int64_t editingMeetingNumber() const { return editing_; }
    void cleanUp() override;
    std::string className() const override { return "KLScheduleMgr"; }

protected:
    ns::Ref<ns::View> loadView() override;

private:
    int64_t editing_ = 0;
};
