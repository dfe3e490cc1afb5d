#pragma once
// KLCalendarWindowController: the calendar pop-up of a KLDatePicker: a
// borderless window holding a graphical month calendar that shows the
// field's day, in the field's time zone, from the field's minimum date on.
// A picked day, with the hour and minute the field had when the pop-up
// opened (seconds 0), is set through the field's own cell, so the field's
// delegate sees it; then the pop-up closes. It also closes when its window
// stops being key. The field owns its controller and holds it until the
// next opening or its cleanUp; the controller holds the field weakly.
// Main thread only.

#include "ns/DatePicker.h"
#include "ns/Window.h"

#include <cstdint>

class KLCalendarWindowController : public ns::Object,
                                   public ns::WindowDelegate,
                                   public ns::DatePickerCellDelegate {
public:
    // Loads the window (windowDidLoad runs before this returns).
    static ns::Ref<KLCalendarWindowController> initWithDatePicker(ns::DatePicker* field);
    KLCalendarWindowController() = default;
    ~KLCalendarWindowController() override;

    ns::Window* window() const { return window_.get(); }
    ns::DatePicker* myDatePicker() const { return myDatePicker_.lock().get(); }
    ns::DatePicker* targetDatePicker() const { return targetDatePicker_.lock().get(); }
    int64_t dateHour() const { return dateHour_; }
    int64_t dateMin() const { return dateMin_; }
    bool pickerInited() const { return pickerInited_; }

    // Gives the calendar the field's zone, day and minimum date, and keeps
    // the field's hour and minute; picks count from then on.
    void windowDidLoad();
    void showWindow();
    void close();

    // --- Delegates -----------------------------------------------------------------------
    void windowDidResignKey(ns::Window* window) override;
    void datePickerCell(ns::DatePickerCell* cell, ns::Date& proposedDateValue, double* proposedTimeInterval) override;

private:
    ns::Ref<ns::Window> window_;
    ns::Weak<ns::DatePicker> myDatePicker_;
    ns::Weak<ns::DatePicker> targetDatePicker_;
    int64_t dateHour_ = 0;
    int64_t dateMin_ = 0;
    bool pickerInited_ = false;
    bool closing_ = false;
};
