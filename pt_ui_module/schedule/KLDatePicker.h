#pragma once
// KLDatePicker: the text-style date field of the schedule form (start and
// end day) and of other date choosers. A click on its calendar area opens,
// a hundredth of a second after the click, a small pop-up with a month
// calendar (KLCalendarWindowController); the day picked there becomes the
// field's day, keeping the time of day it had, and reaches the field's
// cell delegate as a proposed value. One pop-up per field at a time: each
// opening closes the one before. The owner calls cleanUp when it goes.
// Main thread only.

#include "ns/DatePicker.h"

class KLCalendarWindowController;

class KLDatePicker : public ns::DatePicker {
public:
    // Share of the width, from the left, that opens the pop-up while no
    // click area is set.
    static constexpr double kDefaultClickShare = 0.48;
    static constexpr double kShowCalendarDelay = 0.01;
    static constexpr const char* kShowCalendarWindow = "showCalendarWindow";

    explicit KLDatePicker(ns::Rect frame = {});
    ~KLDatePicker() override;

    // --- The click area --------------------------------------------------------------
    // In the picker's coordinates; empty: the left 48 % of the bounds.
    ns::Rect clickRect() const { return clickRect_; }
    void setClickRect(ns::Rect rect) { clickRect_ = rect; }
    // The area a click opens the pop-up from, as the next click will use it.
    ns::Rect effectiveClickRect() const;

    // --- The pop-up ----------------------------------------------------------------------
    // Closes any earlier pop-up, then shows a new one under the field, one
    // window level above the field's window, and makes it key.
    void showCalendarWindow();
    // Cancels a pending opening and closes and releases the pop-up.
    void cleanUp();
    // The pop-up of the last opening (closed or not); null after cleanUp.
    KLCalendarWindowController* calendarWindowController() const { return calendarWindowController_.get(); }

    // --- Events ----------------------------------------------------------------------------
    // A click in an inactive window acts at once.
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    // The standard handling, then the pop-up when the click was in the area.
    void mouseDown(ns::Event& event) override;

    std::string className() const override { return "KLDatePicker"; }

private:
    ns::Rect clickRect_;
    ns::Ref<KLCalendarWindowController> calendarWindowController_;
};
