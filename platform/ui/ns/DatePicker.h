#pragma once
// ns::DatePicker: a control that shows and edits a date through its
// DatePickerCell (the settings and the value live there; see it for the
// styles, elements, range and the delegate's say over every new value).
//
// Text-field styles: a click selects the element under it (and takes the
// focus); a click on the stepper steps the selected element. Up and down
// step the selected element, left and right (and Tab, until the last
// element) move the selection, digits type into it. With
// presentsCalendarOverlay, a click on the date elements pops a graphical
// picker up under the field (a borderless window at the pop-up menu level);
// picking a day there sets the field's date on that day, keeping its time
// of day, and takes the pop-up down, as does Escape or a click elsewhere.
//
// Graphical style: a press on a day selects it and the mouse is tracked
// until it is released, every day it passes over becoming the value; the
// arrows show the month before or after. Arrow keys move by a day or a week.
//
// Each change the user makes goes through the cell (so the delegate sees
// it), posts a value change for accessibility and sends the action.

#include "ns/Control.h"
#include "ns/DatePickerCell.h"

namespace ns {

class Window;

class DatePicker : public Control {
public:
    explicit DatePicker(Rect frame = {});
    ~DatePicker() override;

    DatePickerCell* datePickerCell() const;

    // Settings (forwarded to the cell) ----------------------------------------------------------
    DatePickerStyle datePickerStyle() const;
    void setDatePickerStyle(DatePickerStyle style);
    DatePickerElementFlags datePickerElements() const;
    void setDatePickerElements(DatePickerElementFlags elements);
    std::optional<Date> minDate() const;
    void setMinDate(std::optional<Date> date);
    std::optional<Date> maxDate() const;
    void setMaxDate(std::optional<Date> date);
    std::optional<TimeZone> timeZone() const;
    void setTimeZone(std::optional<TimeZone> zone);
    std::optional<Calendar> calendar() const;
    void setCalendar(std::optional<Calendar> calendar);
    DatePickerCellDelegate* delegate() const;
    void setDelegate(DatePickerCellDelegate* delegate);
    void setBezeled(bool on);
    void setBordered(bool on);
    void setDrawsBackground(bool on);
    void setBackgroundColor(Ref<Color> color);
    void setTextColor(Ref<Color> color);
    bool presentsCalendarOverlay() const { return presentsOverlay_; }
    void setPresentsCalendarOverlay(bool on) { presentsOverlay_ = on; }

    // The value -----------------------------------------------------------------------------------
    Date dateValue() const;
    // As the program sets it: the delegate is asked, no action is sent.
    void setDateValue(Date date);

    // The calendar pop-up -------------------------------------------------------------------------
    // Pops the graphical calendar up under the field (what a click on the
    // date elements does with presentsCalendarOverlay).
    void showCalendarOverlay();
    void closeCalendarOverlay();
    // The open pop-up's window and picker, else null.
    Window* calendarOverlayWindow() const { return overlay_.get(); }
    DatePicker* calendarOverlayPicker() const;

    // Events --------------------------------------------------------------------------------------
    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override;
    bool resignFirstResponder() override;
    void mouseDown(Event& event) override;
    void mouseDragged(Event& event) override;
    void mouseUp(Event& event) override;
    void keyDown(Event& event) override;
    void insertText(const std::string& text) override;
    void doCommandBySelector(const std::string& selector) override;

    std::string dumpSummary() const override;

protected:
    // A value the user chose: through the cell, then accessibility and the action.
    void userChangedDate(Date date);

private:
    void setLimit(std::optional<Date> date, void (DatePickerCell::*set)(std::optional<Date>));
    void stepSelected(int direction);
    void trackCalendarDay(Point point);

    bool presentsOverlay_ = false;
    bool trackingCalendar_ = false;
    Ref<Window> overlay_;
};

} // namespace ns
