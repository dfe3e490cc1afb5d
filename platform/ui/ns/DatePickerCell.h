#pragma once
// ns::DatePickerCell: a date shown as editable elements (text-field styles)
// or as a month calendar (graphical style), in a time zone and a calendar
// (the current ones unless set), kept between an optional minimum and
// maximum. Every new value, from the user or from code, is clamped to the
// range (and to the years 1 to 9999 the fields show) and then offered to
// the delegate, which may change it; what it leaves is clamped again and
// kept. A NaN date, value or limit is refused.
//
// Text-field styles show the elements the mask asks for, as "M/d/yyyy",
// "h:mm" or "h:mm:ss" with AM/PM, and the zone's abbreviation; one element
// at a time is selected and steps or takes typed digits. An element steps
// within its own range (December up gives January of the same year; a day
// past the month's end is clamped), as the platform does.
//
// Geometry (the one place it lives): text elements start 4 points in from
// the left, 3 from the top; the stepper of TextFieldAndStepper is the right
// 13 points. The calendar is 139 x 148: a 20-point header with the month
// and its two arrows (12 points square, 4 from the sides), a 16-point row
// of weekday letters, then six rows of seven 19 x 16 days, 4 points in.

#include "ns/ActionCell.h"
#include "ns/Calendar.h"
#include "ns/Date.h"
#include "ns/Delegate.h"
#include "ns/TimeZone.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class Color;
class DatePickerCell;

enum class DatePickerStyle : unsigned long { TextFieldAndStepper = 0, ClockAndCalendar = 1, TextField = 2 };

// The element mask, with the platform's values.
using DatePickerElementFlags = uint32_t;
inline constexpr DatePickerElementFlags DatePickerElementFlagHourMinute = 0x000c;
inline constexpr DatePickerElementFlags DatePickerElementFlagHourMinuteSecond = 0x000e;
inline constexpr DatePickerElementFlags DatePickerElementFlagTimeZone = 0x0010;
inline constexpr DatePickerElementFlags DatePickerElementFlagYearMonth = 0x00c0;
inline constexpr DatePickerElementFlags DatePickerElementFlagYearMonthDay = 0x00e0;
inline constexpr DatePickerElementFlags DatePickerElementFlagEra = 0x0100;

enum class DatePickerElement { Month, Day, Year, Hour, Minute, Second, AmPm, TimeZone };

class DatePickerCellDelegate {
public:
    virtual ~DatePickerCellDelegate() = default;
    // Asked before every new value is kept; may change the proposed date.
    virtual void datePickerCell(DatePickerCell* /*cell*/, Date& /*proposedDateValue*/,
                                double* /*proposedTimeInterval*/)
    {
    }
};

class DatePickerCell : public ActionCell {
public:
    static constexpr Size kCalendarSize = {139, 148};
    static constexpr double kStepperWidth = 13;

    // One shown element of a text-field style, in the cell's coordinates.
    struct Segment {
        DatePickerElement element;
        std::string text;
        std::string prefix;  // the separator before it: "/", ":", " " or none
        Rect rect;
        bool editable;
    };
    // One day of the calendar grid.
    struct DayBox {
        Date date;  // the day's start in the picker's zone
        int64_t day;
        bool inDisplayedMonth;
        bool enabled;  // within the minimum and maximum
        Rect rect;
    };

    DatePickerCell();

    // Settings ------------------------------------------------------------------------------
    DatePickerStyle datePickerStyle() const { return style_; }
    void setDatePickerStyle(DatePickerStyle style);
    DatePickerElementFlags datePickerElements() const { return elements_; }
    void setDatePickerElements(DatePickerElementFlags elements);
    // The minimum and maximum; a new bound clamps the value (delegate asked).
    std::optional<Date> minDate() const { return min_; }
    void setMinDate(std::optional<Date> date);
    std::optional<Date> maxDate() const { return max_; }
    void setMaxDate(std::optional<Date> date);
    // Null: the system's default zone and the current calendar.
    std::optional<TimeZone> timeZone() const { return zone_; }
    void setTimeZone(std::optional<TimeZone> zone);
    std::optional<Calendar> calendar() const { return calendar_; }
    void setCalendar(std::optional<Calendar> calendar);
    // The calendar the elements are read in: the set one (or the current),
    // in the set zone.
    Calendar effectiveCalendar() const;
    DatePickerCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(DatePickerCellDelegate* delegate) { delegate_.set(delegate); }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool on);
    Ref<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Ref<Color> color);
    Ref<Color> textColor() const { return textColor_; }
    void setTextColor(Ref<Color> color);

    // The value ------------------------------------------------------------------------------
    Date dateValue() const { return date_; }
    // Clamps, asks the delegate, clamps again, keeps it.
    void setDateValue(Date date);
    double timeInterval() const { return interval_; }
    void setTimeInterval(double seconds) { interval_ = seconds; }
    // Values travel as seconds since 1970.
    void setObjectValue(Value value) override;
    std::string stringValue() const override;

    // Text-field styles -----------------------------------------------------------------------------
    std::vector<Segment> segmentsForBounds(Rect bounds) const;
    // Index into the editable segments; -1: none.
    int selectedSegment() const { return selected_; }
    void setSelectedSegment(int index);
    int editableSegmentCount() const;
    std::optional<DatePickerElement> selectedElement() const;
    // The date with one element stepped up (+1) or down (-1).
    Date dateByStepping(DatePickerElement element, int direction) const;
    // The date with one element set; null when the value does not fit it.
    std::optional<Date> dateBySetting(DatePickerElement element, int64_t value) const;
    // The editable segment at a point; -1 when none.
    int segmentAtPoint(Point point, Rect bounds) const;
    // +1 over the stepper's upper half, -1 its lower half, 0 elsewhere.
    int stepperPartAtPoint(Point point, Rect bounds) const;
    // Takes one typed digit into the selected element; true when taken. A
    // full element moves the selection to the next one.
    bool typeDigit(int digit);
    // Forgets the digits typed so far (the selection moved).
    void clearTypedDigits() { typed_.clear(); }

    // Graphical style -------------------------------------------------------------------------------------
    // The first day of the month shown (follows the value).
    Date displayedMonth() const { return month_; }
    // Shows the month of that date (the value stays).
    void setDisplayedMonth(Date date);
    std::string monthTitle() const;
    std::vector<DayBox> dayBoxesForBounds(Rect bounds) const;
    // -1: the previous-month arrow, +1: the next, 0: neither.
    int arrowAtPoint(Point point, Rect bounds) const;
    // The day under a point; null outside the grid or out of range.
    std::optional<DayBox> dayAtPoint(Point point, Rect bounds) const;
    // The value moved to that day, keeping its time of day.
    Date dateOnDay(Date day) const;

    Size cellSize() const override;
    void drawWithFrame(Rect frame, View* view) override;
    std::string accessibilityRole() const override { return "AXDateTimeArea"; }
    std::string accessibilityRoleDescription() const override { return "date field"; }
    Value accessibilityValue() const override { return Value(stringValue()); }

private:
    Date clamped(Date date) const;
    Date compose(DateComponents components) const;
    std::string textOf(DatePickerElement element, const DateComponents& parts) const;
    std::vector<DatePickerElement> shownElements() const;
    void drawText(Rect frame);
    void drawCalendar(Rect frame);
    void followValue();
    // The month shown holds date (in the calendar's zone and locale now).
    bool showsMonthOf(Date date) const;

    DatePickerStyle style_ = DatePickerStyle::TextFieldAndStepper;
    DatePickerElementFlags elements_ = DatePickerElementFlagYearMonthDay | DatePickerElementFlagHourMinuteSecond;
    Date date_;
    Date month_;
    // The moments month_ stands for (up to the next month's first) and the
    // zone and locale it was worked out in: every new value inside them
    // shows the same month, and the form sets its values again and again.
    struct MonthSpan {
        Date end;
        TimeZone zone;
        std::string locale;
    };
    std::optional<MonthSpan> monthSpan_;
    double interval_ = 0;
    std::optional<Date> min_;
    std::optional<Date> max_;
    std::optional<TimeZone> zone_;
    std::optional<Calendar> calendar_;
    WeakDelegate<DatePickerCellDelegate> delegate_;
    bool drawsBackground_ = false;
    Ref<Color> backgroundColor_;
    Ref<Color> textColor_;
    int selected_ = -1;
    std::string typed_;
};

} // namespace ns
