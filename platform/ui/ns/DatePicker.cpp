/*
 * Turns clicks, keys and typed digits into changes of the date a cell holds, and runs the pop-up
 * calendar. The pop-up is a second picker in a borderless window held by the field; its action
 * handler hands the picked day back to the field. Steps, day picks and arrow keys end in
 * userChangedDate, which sets the cell first and then tells accessibility and the action's target;
 * typed digits do the same in insertText. The cell does the clamping and the hit testing.
 */
#include "ns/DatePicker.h"

#include "ns/Accessibility.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <tuple>

namespace ns {

namespace {

// The pop-up calendar's window: it goes when it stops being key.
class DatePickerOverlayWindow : public Window {
public:
    DatePickerOverlayWindow(Rect frame, Weak<DatePicker> field)
        : Window(frame, WindowStyleMask::Borderless), field_(std::move(field))
    {
    }
    std::string className() const override { return "DatePickerOverlayWindow"; }
    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return false; }
    void resignKeyWindow() override
    {
        Window::resignKeyWindow();
        if (auto field = field_.lock())
            field->closeCalendarOverlay();
    }
    void cancelOperation()
    {
        if (auto field = field_.lock())
            field->closeCalendarOverlay();
    }

private:
    // Weak because the field holds this window by a strong reference; a strong one back would keep
    // both alive.
    Weak<DatePicker> field_;
};

bool isDateElement(DatePickerElement element)
{
    return element == DatePickerElement::Month || element == DatePickerElement::Day ||
           element == DatePickerElement::Year;
}

} // namespace

DatePicker::DatePicker(Rect frame) : Control(frame)
{
    setCell(make<DatePickerCell>());
}

// The pop-up's weak reference can no longer be locked at this point, so a resign caused by this
// close does not call back into the dying picker.
DatePicker::~DatePicker()
{
    if (overlay_)
        overlay_->close();
}

// Null when there is no cell or it is of another type; the forwarding getters then give their
// fallback.
DatePickerCell* DatePicker::datePickerCell() const
{
    return dynamic_cast<DatePickerCell*>(cell());
}

#define NS_DATE_PICKER_GETTER(Type, name, fallback) \
    Type DatePicker::name() const                   \
    {                                               \
        if (DatePickerCell* c = datePickerCell())   \
            return c->name();                       \
        return fallback;                            \
    }
#define NS_DATE_PICKER_SETTER(Type, setter)         \
    void DatePicker::setter(Type value)             \
    {                                               \
        if (DatePickerCell* c = datePickerCell())   \
            c->setter(std::move(value));            \
        invalidateIntrinsicContentSize();           \
        setNeedsDisplay(true);                      \
    }

// The limits and the date have just getters here: their setters are written out below because they
// redraw when something changed, not on each call.
NS_DATE_PICKER_GETTER(DatePickerStyle, datePickerStyle, DatePickerStyle::TextFieldAndStepper)
NS_DATE_PICKER_SETTER(DatePickerStyle, setDatePickerStyle)
NS_DATE_PICKER_GETTER(DatePickerElementFlags, datePickerElements, 0)
NS_DATE_PICKER_SETTER(DatePickerElementFlags, setDatePickerElements)
NS_DATE_PICKER_GETTER(std::optional<Date>, minDate, std::nullopt)
NS_DATE_PICKER_GETTER(std::optional<Date>, maxDate, std::nullopt)
NS_DATE_PICKER_GETTER(std::optional<TimeZone>, timeZone, std::nullopt)
NS_DATE_PICKER_SETTER(std::optional<TimeZone>, setTimeZone)
NS_DATE_PICKER_GETTER(std::optional<Calendar>, calendar, std::nullopt)
NS_DATE_PICKER_SETTER(std::optional<Calendar>, setCalendar)
NS_DATE_PICKER_GETTER(DatePickerCellDelegate*, delegate, nullptr)
NS_DATE_PICKER_SETTER(DatePickerCellDelegate*, setDelegate)
NS_DATE_PICKER_SETTER(bool, setBezeled)
NS_DATE_PICKER_SETTER(bool, setBordered)
NS_DATE_PICKER_SETTER(bool, setDrawsBackground)
NS_DATE_PICKER_SETTER(Ref<Color>, setBackgroundColor)
NS_DATE_PICKER_SETTER(Ref<Color>, setTextColor)
NS_DATE_PICKER_GETTER(Date, dateValue, Date())

#undef NS_DATE_PICKER_GETTER
#undef NS_DATE_PICKER_SETTER

void DatePicker::setMinDate(std::optional<Date> date)
{
    setLimit(date, &DatePickerCell::setMinDate);
}

void DatePicker::setMaxDate(std::optional<Date> date)
{
    setLimit(date, &DatePickerCell::setMaxDate);
}

void DatePicker::setLimit(std::optional<Date> date, void (DatePickerCell::*set)(std::optional<Date>))
{
    DatePickerCell* c = datePickerCell();
    if (!c) {
        invalidateIntrinsicContentSize();
        setNeedsDisplay(true);
        return;
    }
    // These four are what a new limit can move: the limits themselves, the date clamped to them
    // and the month that follows the date. With a date of the 20th, a new maximum of the 10th
    // changes the date, so the picker redraws.
    const auto shown = [c] { return std::tuple(c->minDate(), c->maxDate(), c->dateValue(), c->displayedMonth()); };
    const auto before = shown();
    (c->*set)(date);
    invalidateIntrinsicContentSize();
    // A form reset gives the limits the picker holds: drawn as it was.
    if (datePickerCell() != c || shown() != before)
        setNeedsDisplay(true);
}

void DatePicker::setDateValue(Date date)
{
    DatePickerCell* c = datePickerCell();
    if (!c)
        return;
    // The cell's setter runs the delegate, which may drop the last reference to this picker; this
    // one keeps it alive for the lines below.
    auto protect = ns::protect(this);
    const Date shownDate = c->dateValue();
    const Date shownMonth = c->displayedMonth();
    c->setDateValue(date);
    // The cell asks for a redraw of what it changed; the date it shows again
    // leaves the picker as it is drawn.
    if (datePickerCell() != c || c->dateValue() != shownDate || c->displayedMonth() != shownMonth)
        setNeedsDisplay(true);
    // Posted even when the date came out as it was.
    accessibilityPostNotification(this, AccessibilityValueChangedNotification);
}

// The cell goes first, so that by the time accessibility and the action's target read the date it
// has been through the limits and the delegate. The action is sent even if that leaves the old
// date.
void DatePicker::userChangedDate(Date date)
{
    DatePickerCell* c = datePickerCell();
    if (!c || !isEnabled())
        return;
    auto protect = ns::protect(this);
    c->setDateValue(date);
    setNeedsDisplay(true);
    accessibilityPostNotification(this, AccessibilityValueChangedNotification);
    sendAction();
}

// The calendar pop-up ------------------------------------------------------------------------------

DatePicker* DatePicker::calendarOverlayPicker() const
{
    if (!overlay_ || !overlay_->contentView() || overlay_->contentView()->subviews().empty())
        return nullptr;
    return dynamic_cast<DatePicker*>(overlay_->contentView()->subviews().front().get());
}

void DatePicker::showCalendarOverlay()
{
    DatePickerCell* c = datePickerCell();
    if (!c || !window() || !isEnabled())
        return;
    closeCalendarOverlay();
    auto protect = ns::protect(this);
    // Its top edge on the field's lower edge, left edges lined up.
    const Rect field = window()->convertRectToScreen(convertRectToView(bounds(), nullptr));
    const Size size = DatePickerCell::kCalendarSize;
    // Screen y grows upward and a frame's origin is its lower left corner, hence the subtraction
    // of the height.
    auto overlay = make<DatePickerOverlayWindow>(Rect(field.origin.x, field.origin.y - size.height, size.width,
                                                      size.height),
                                                 std::static_pointer_cast<DatePicker>(self()));
    overlay->setReleasedWhenClosed(false);
    overlay->setLevel(WindowLevel::PopUpMenu);
    auto picker = make<DatePicker>(Rect(0, 0, size.width, size.height));
    picker->setIdentifier("calendar");
    picker->setDatePickerStyle(DatePickerStyle::ClockAndCalendar);
    picker->setDatePickerElements(DatePickerElementFlagYearMonthDay);
    // With the field's zone and calendar the same moment falls on the same day in both pickers,
    // and with its limits the same days are open to a pick.
    picker->setTimeZone(c->timeZone());
    picker->setCalendar(c->calendar());
    picker->setMinDate(c->minDate());
    picker->setMaxDate(c->maxDate());
    picker->setDateValue(c->dateValue());
    picker->setDrawsBackground(true);
    picker->setBackgroundColor(Color::controlBackgroundColor());
    // The field holds the window, the window the picker and the picker this handler, so a strong
    // reference here would close a ring that is never freed.
    Weak<DatePicker> weakField = std::static_pointer_cast<DatePicker>(self());
    picker->setActionHandler([weakField](Object* sender) {
        auto field = weakField.lock();
        auto* chosen = dynamic_cast<DatePicker*>(sender);
        if (!field || !chosen || !field->datePickerCell())
            return;
        // The field's own time of day is kept: a field at 5 March 14:30 and a pick of the 9th give
        // 9 March 14:30. The sender's userChangedDate holds a reference to the sender, which
        // therefore outlives the close that follows.
        field->userChangedDate(field->datePickerCell()->dateOnDay(chosen->dateValue()));
        field->closeCalendarOverlay();
    });
    overlay->contentView()->addSubview(picker);
    // Stored before the window becomes key, since resignKeyWindow closes whatever overlay_ names.
    overlay_ = overlay;
    overlay->makeKeyAndOrderFront();
    overlay->makeFirstResponder(picker.get());
}

void DatePicker::closeCalendarOverlay()
{
    // Emptied before the close: closing can make the window resign key, which calls this method
    // again, and that call must find nothing. The local reference keeps the window alive until
    // close returns.
    auto overlay = std::move(overlay_);
    if (overlay)
        overlay->close();
}

// Events ---------------------------------------------------------------------------------------------

bool DatePicker::acceptsFirstResponder() const
{
    return isEnabled() && !refusesFirstResponder();
}

bool DatePicker::resignFirstResponder()
{
    // Half-typed digits are dropped so they cannot join those typed when the focus returns. The
    // redraw takes away the highlight, which is drawn only with the focus.
    if (DatePickerCell* c = datePickerCell())
        c->clearTypedDigits();
    setNeedsDisplay(true);
    return true;
}

void DatePicker::mouseDown(Event& event)
{
    DatePickerCell* c = datePickerCell();
    if (!c || !isEnabled())
        return;
    auto protect = ns::protect(this);
    const Point point = locationOf(event);
    if (window() && acceptsFirstResponder())
        window()->makeFirstResponder(this);
    if (c->datePickerStyle() == DatePickerStyle::ClockAndCalendar) {
        // An arrow moves the month on show and leaves the date alone. Tracking stays off, so
        // dragging from an arrow across the days picks nothing.
        if (const int arrow = c->arrowAtPoint(point, bounds())) {
            const auto month = c->effectiveCalendar().dateByAddingUnit(CalendarUnit::Month, arrow,
                                                                       c->displayedMonth());
            if (month)
                c->setDisplayedMonth(*month);
            return;
        }
        trackingCalendar_ = true;
        trackCalendarDay(point);
        return;
    }
    if (const int part = c->stepperPartAtPoint(point, bounds())) {
        if (c->selectedSegment() < 0)
            c->setSelectedSegment(0);
        stepSelected(part);
        return;
    }
    // A miss gives -1 and leaves the selection as it is; the pop-up opens only when this very
    // click hit a date element.
    const int segment = c->segmentAtPoint(point, bounds());
    if (segment >= 0)
        c->setSelectedSegment(segment);
    setNeedsDisplay(true);
    const auto element = c->selectedElement();
    if (segment >= 0 && presentsOverlay_ && element && isDateElement(*element))
        showCalendarOverlay();
}

void DatePicker::trackCalendarDay(Point point)
{
    // A press always picks, even the day already shown: a pop-up closes on it.
    DatePickerCell* c = datePickerCell();
    if (!c)
        return;
    if (const auto day = c->dayAtPoint(point, bounds()))
        userChangedDate(c->dateOnDay(day->date));
}

void DatePicker::mouseDragged(Event& event)
{
    if (!trackingCalendar_)
        return;
    // Only a day the pointer moved onto changes the value.
    DatePickerCell* c = datePickerCell();
    if (!c)
        return;
    // The box holds the day's midnight while the value has a time of day, so the day is given that
    // time before comparing; compared bare, a 14:30 value would differ from its own day on each
    // move.
    const auto day = c->dayAtPoint(locationOf(event), bounds());
    if (day && c->dateOnDay(day->date) != c->dateValue())
        userChangedDate(c->dateOnDay(day->date));
}

void DatePicker::mouseUp(Event&)
{
    trackingCalendar_ = false;
}

void DatePicker::keyDown(Event& event)
{
    interpretKeyEvents(event);
}

void DatePicker::insertText(const std::string& text)
{
    DatePickerCell* c = datePickerCell();
    if (!c || !isEnabled() || c->datePickerStyle() == DatePickerStyle::ClockAndCalendar)
        return;
    auto protect = ns::protect(this);
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            continue;
        const Date before = c->dateValue();
        c->typeDigit(ch - '0');
        // typeDigit sets the cell itself, so the notice and the action are sent here, once for
        // each digit that changes the date. A 0 typed first into the month changes nothing and
        // sends nothing.
        if (c->dateValue() != before) {
            accessibilityPostNotification(this, AccessibilityValueChangedNotification);
            sendAction();
        }
    }
    setNeedsDisplay(true);
}

void DatePicker::stepSelected(int direction)
{
    DatePickerCell* c = datePickerCell();
    if (!c)
        return;
    if (const auto element = c->selectedElement()) {
        c->clearTypedDigits();
        userChangedDate(c->dateByStepping(*element, direction));
    }
}

void DatePicker::doCommandBySelector(const std::string& selector)
{
    // Escape in a pop-up calendar takes it down.
    if (auto* overlay = dynamic_cast<DatePickerOverlayWindow*>(window()); overlay && selector == "cancelOperation:") {
        // The picker inside the pop-up does not know its field; the window does, so the request
        // goes through it.
        overlay->cancelOperation();
        return;
    }
    DatePickerCell* c = datePickerCell();
    if (!c || !isEnabled()) {
        Control::doCommandBySelector(selector);
        return;
    }
    if (c->datePickerStyle() == DatePickerStyle::ClockAndCalendar) {
        const Calendar calendar = c->effectiveCalendar();
        // A row of the grid is a week, hence 7: down from the 10th gives the 17th. Zero marks a
        // command that is not a move and goes to the base class.
        const int days = selector == "moveLeft:" ? -1 : selector == "moveRight:" ? 1 : selector == "moveUp:" ? -7
                       : selector == "moveDown:" ? 7 : 0;
        if (days == 0) {
            Control::doCommandBySelector(selector);
            return;
        }
        // The month on show follows the value, so right from 31 January turns the grid to
        // February.
        if (auto date = calendar.dateByAddingUnit(CalendarUnit::Day, days, c->dateValue()))
            userChangedDate(*date);
        return;
    }
    // With nothing selected the command starts from the first element: up steps it, while right
    // goes on to the second.
    if (c->selectedSegment() < 0 && c->editableSegmentCount() > 0)
        c->setSelectedSegment(0);
    if (selector == "moveUp:") {
        stepSelected(1);
    } else if (selector == "moveDown:") {
        stepSelected(-1);
    } else if (selector == "moveLeft:") {
        // Held at 0, because -1 would clear the selection. On the right the cell does the
        // limiting.
        c->setSelectedSegment(std::max(0, c->selectedSegment() - 1));
    } else if (selector == "moveRight:") {
        c->setSelectedSegment(c->selectedSegment() + 1);
    } else if (selector == "insertTab:" && c->selectedSegment() + 1 < c->editableSegmentCount()) {
        // Tab on the last element, like back-tab on the first, falls through to the base class
        // instead of stopping here.
        c->setSelectedSegment(c->selectedSegment() + 1);
    } else if (selector == "insertBacktab:" && c->selectedSegment() > 0) {
        c->setSelectedSegment(c->selectedSegment() - 1);
    } else {
        Control::doCommandBySelector(selector);
        return;
    }
    setNeedsDisplay(true);
}

std::string DatePicker::dumpSummary() const
{
    std::string summary = "date=" + dumpQuoted(stringValue());
    if (const DatePickerCell* c = datePickerCell()) {
        if (c->datePickerStyle() == DatePickerStyle::ClockAndCalendar)
            summary += " month=" + dumpQuoted(c->monthTitle());
        else if (const auto element = c->selectedElement(); element && window() && window()->firstResponder() == this)
            summary += " selected=" + std::to_string(c->selectedSegment());
    }
    if (!isEnabled())
        summary += " disabled";
    return summary;
}

} // namespace ns
