/*
 * Builds a small calendar window for a date field and writes the picked day back to that field.
 * initWithDatePicker creates the window and its picker, and windowDidLoad copies the field's state
 * into them and remembers its hour and minute. A pick then arrives in datePickerCell, which joins
 * the new day with the remembered time, sets the field and closes the window. Both pickers are
 * held weakly, so each use locks them first and copes with one that is gone.
 */
#include "schedule/KLCalendarWindowController.h"

#include "ns/Calendar.h"
#include "ns/Color.h"
#include "ns/TimeZone.h"

namespace {

// The pop-up's window: borderless, it takes key status so that a click
// elsewhere (its resigning key) takes it down.
class KLCalendarWindow : public ns::Window {
public:
    explicit KLCalendarWindow(ns::Rect frame) : ns::Window(frame, ns::WindowStyleMask::Borderless) {}
    std::string className() const override { return "KLCalendarWindow"; }
    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return false; }
};

// The current calendar in the zone (the system's when none is set).
ns::Calendar calendarInZone(const std::optional<ns::TimeZone>& zone)
{
    ns::Calendar calendar = ns::Calendar::current();
    if (zone)
        calendar.setTimeZone(*zone);
    return calendar;
}

} // namespace

ns::Ref<KLCalendarWindowController> KLCalendarWindowController::initWithDatePicker(ns::DatePicker* field)
{
    auto controller = ns::make<KLCalendarWindowController>();
    if (field)
        controller->targetDatePicker_ = std::static_pointer_cast<ns::DatePicker>(field->self());
    const ns::Size size = ns::DatePickerCell::kCalendarSize;
    auto window = ns::make<KLCalendarWindow>(ns::Rect(0, 0, size.width, size.height));
    // The controller's own reference decides how long the window lives, so closing must not
    // release it as well.
    window->setReleasedWhenClosed(false);
    window->setDelegate(controller.get());
    auto picker = ns::make<ns::DatePicker>(ns::Rect(0, 0, size.width, size.height));
    picker->setIdentifier("calendar");
    picker->setDatePickerStyle(ns::DatePickerStyle::ClockAndCalendar);
    picker->setDatePickerElements(ns::DatePickerElementFlagYearMonthDay);
    picker->setDrawsBackground(true);
    picker->setBackgroundColor(ns::Color::controlBackgroundColor());
    picker->setDelegate(controller.get());
    // The view hierarchy is what keeps the picker alive, since the controller has only a weak
    // reference to it.
    window->contentView()->addSubview(picker);
    controller->myDatePicker_ = picker;
    controller->window_ = window;
    // Runs last because it needs both pickers in place; without a field it returns early and picks
    // stay ignored.
    controller->windowDidLoad();
    return controller;
}

KLCalendarWindowController::~KLCalendarWindowController()
{
    // Window and picker were given a plain pointer to this controller and may outlive it if held
    // elsewhere, so the pointer is cleared in both.
    if (window_)
        window_->setDelegate(nullptr);
    if (auto picker = myDatePicker_.lock())
        picker->setDelegate(nullptr);
    myDatePicker_.reset();
    targetDatePicker_.reset();
}

void KLCalendarWindowController::windowDidLoad()
{
    auto picker = myDatePicker_.lock();
    auto field = targetDatePicker_.lock();
    if (!picker || !field)
        return;
    const std::optional<ns::TimeZone> zone = field->timeZone();
    // Zone and calendar come before the date, so that the day is split and shown in the field's
    // zone. The same instant can fall on different days in two zones.
    picker->setTimeZone(zone);
    const ns::Calendar calendar = calendarInZone(zone);
    picker->setCalendar(calendar);
    const ns::DateComponents parts = calendar.components(field->dateValue());
    dateHour_ = parts.hour.value_or(0);
    dateMin_ = parts.minute.value_or(0);
    picker->setMinDate(field->minDate());
    ns::DateComponents day;
    day.year = parts.year;
    day.month = parts.month;
    day.day = parts.day;
    day.hour = parts.hour;
    day.minute = parts.minute;
    day.second = parts.second;
    // If the parts cannot be joined into a date, the field's own date is shown instead.
    picker->setDateValue(calendar.dateFromComponents(day).value_or(field->dateValue()));
    // Set last, so that a delegate call caused by the settings above is not taken for a pick.
    pickerInited_ = true;
}

void KLCalendarWindowController::showWindow()
{
    if (window_)
        window_->makeKeyAndOrderFront();
}

void KLCalendarWindowController::close()
{
    // Closing resigns key, which asks to close again.
    if (!window_ || closing_ || !window_->isVisible())
        return;
    closing_ = true;
    window_->close();
    closing_ = false;
}

void KLCalendarWindowController::windowDidResignKey(ns::Window*)
{
    close();
}

void KLCalendarWindowController::datePickerCell(ns::DatePickerCell* cell, ns::Date& proposedDateValue, double*)
{
    auto picker = myDatePicker_.lock();
    if (!picker || cell != picker->datePickerCell() || !pickerInited_)
        return;
    // Setting the field runs its delegate, which could release this controller; the guard keeps it
    // alive until close has returned.
    auto protect = ns::protect(this);
    const ns::Calendar calendar = calendarInZone(picker->timeZone());
    const ns::DateComponents proposed = calendar.components(proposedDateValue);
    // With a field at 14:35:20 when the pop-up opened, picking 9 May gives 9 May 14:35:00. The
    // hour and minute come from that opening, not from the field's present value.
    ns::DateComponents day;
    day.year = proposed.year;
    day.month = proposed.month;
    day.day = proposed.day;
    day.hour = dateHour_;
    day.minute = dateMin_;
    day.second = 0;
    if (auto field = targetDatePicker_.lock()) {
        // When no date can be formed the field keeps its value, and the pop-up closes all the
        // same.
        if (const std::optional<ns::Date> date = calendar.dateFromComponents(day))
            field->setDateValue(*date);
    }
    close();
}
