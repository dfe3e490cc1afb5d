#pragma once
// KLScheduleMainView: the schedule (and edit) form, the view of
// KLScheduleMgr shown as the main window's alert view. It owns the form's
// alternative-host field: the label, the scroll view holding the token
// field, and the field's KLAlternateHostController, made when the form is.
// The form is the field's text delegate. Main thread only.
//
// Least form: of the form only the alternative-host field is built; the
// topic, date and time, options and the schedule and cancel buttons, and
// the account's alternative-host switch that hides the field, are not.

#include "schedule/KLAlternateHostOwner.h"

#include "KCommonUI/KLBaseViews.h"

class KLAlternateHostTextView;

namespace ns {
class TextField;
}

inline constexpr const char kLNScheduleAlternativeHostsLabel[] = "LN_Schedule_Alternative_Hosts_Label_18144";

class KLScheduleMainView : public KLBaseView, public KLAlternateHostOwner {
public:
    static constexpr double kWidth = 560;
    static constexpr double kHeight = 660;

    // A form with its field and the field's controller.
    static ns::Ref<KLScheduleMainView> create();
    explicit KLScheduleMainView(ns::Rect frame);
    ~KLScheduleMainView() override;

    // Clears the field for another meeting (the typed range starts afresh).
    void resetAlternateHosts();
    // Drops the controller (closing its list) and the field's delegate.
    void cleanUp() override;

    KLAlternateHostTextView* alternateHostField() const { return alternateHostTextView_.get(); }

    // --- KLAlternateHostOwner ----------------------------------------------------------
    ns::Window* alternateHostOwnerWindow() const override { return window(); }

    std::string className() const override { return "KLScheduleMainView"; }

private:
    void initAlternateHostField();

    ns::Ref<ns::TextField> alternateHostLabel_;
    ns::Ref<ns::ScrollView> alternateHostScrollView_;
    ns::Ref<KLAlternateHostTextView> alternateHostTextView_;
};
