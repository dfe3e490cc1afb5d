// The date field with its calendar pop-up, in a plain window: which clicks
// open the pop-up (and when), where it sits and at which level, what a
// picked day becomes (the field's time of day kept, in its zone, seen by
// its delegate), the minimum date, and that a field never has two.
#include "support/VirtualTime.h"

#include "schedule/KLCalendarWindowController.h"
#include "schedule/KLDatePicker.h"

#include "ns/Application.h"
#include "ns/Calendar.h"
#include "ns/Event.h"
#include "ns/Locale.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/TimeZone.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records every value the field's cell was offered.
class ProposedDates : public ns::Object, public ns::DatePickerCellDelegate {
public:
    // Takes a copy of each offered date and leaves the proposed value as it is, so the field goes
    // on with exactly what the cell offered.
    void datePickerCell(ns::DatePickerCell*, ns::Date& proposed, double*) override { seen.push_back(proposed); }
    std::vector<ns::Date> seen;
};

// Builds one visible window with one date field for each test. Time moves only through runFor, so
// a delayed opening can be looked at both before and after it is due.
class DatePickerTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        ns::Application::resetForTesting();
        window_ = ns::make<ns::Window>(ns::Rect(100, 300, 400, 200), ns::WindowStyleMask::Titled);
        // The pop-up's level is checked against this one, so the window gets a level of its own
        // instead of the one it was created with.
        window_->setLevel(3);
        field_ = ns::make<KLDatePicker>(ns::Rect(20, 100, 200, 23));
        field_->setDatePickerStyle(ns::DatePickerStyle::TextField);
        field_->setDatePickerElements(ns::DatePickerElementFlagYearMonthDay);
        // A fixed zone keeps the expected hours the same on a machine set to another zone; at()
        // builds its dates in the same one.
        field_->setTimeZone(newYork());
        field_->setDelegate(delegate_.get());
        window_->contentView()->addSubview(field_);
        window_->makeKeyAndOrderFront();
        // 2026-12-14 14:35 in New York.
        field_->setDateValue(at(2026, 12, 14, 14, 35));
        // Drops whatever setting the start value may have recorded, so that seen holds what the
        // test itself caused.
        delegate_->seen.clear();
    }
    void TearDown() override
    {
        // The field gives up its pop-up and a pending opening while its window still stands; only
        // then is the window closed.
        field_->cleanUp();
        window_->close();
        ns::Application::resetForTesting();
        VirtualTimeTest::TearDown();
    }

    static ns::TimeZone newYork() { return *ns::TimeZone::withName("America/New_York"); }
    static ns::Calendar calendar() { return ns::Calendar(newYork(), ns::Locale("en_US")); }
    // Turns wall-clock parts in New York into an instant, with the seconds at zero so that dates
    // compare equal. The result is dereferenced unchecked, so the parts must name a real date.
    static ns::Date at(int64_t y, int64_t m, int64_t d, int64_t hour, int64_t minute)
    {
        ns::DateComponents parts;
        parts.year = y;
        parts.month = m;
        parts.day = d;
        parts.hour = hour;
        parts.minute = minute;
        parts.second = 0;
        return *calendar().dateFromComponents(parts);
    }
    // A click at x (points from the field's left edge), middle height.
    void clickAt(double x)
    {
        // Events carry window coordinates, and a null view converts to those. 11 is about half of
        // the field's height of 23.
        const ns::Point p = field_->convertPointToView(ns::Point(x, 11), nullptr);
        window_->sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseDown, p, window_.get()));
        window_->sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseUp, p, window_.get()));
    }
    // A controller may exist while its window is hidden, so this answers null unless the window is
    // really on screen.
    ns::Window* popup() const
    {
        KLCalendarWindowController* controller = field_->calendarWindowController();
        return controller && controller->window() && controller->window()->isVisible() ? controller->window()
                                                                                       : nullptr;
    }

    ns::Ref<ns::Window> window_;
    ns::Ref<KLDatePicker> field_;
    ns::Ref<ProposedDates> delegate_ = ns::make<ProposedDates>();
};

TEST_F(DatePickerTest, AClickInTheCalendarAreaOpensThePopUpAHundredthOfASecondLater)
{
    // An empty clickRect leaves the field its own calendar area. In a field 200 wide, x = 94 and x
    // = 2 open the pop-up and x = 120 does not. A set rectangle replaces that area: 117 plus 26
    // ends at 143, so 130 is inside while 60 and 150 are outside.
    struct Case {
        ns::Rect clickRect;
        double x;
        bool opens;
    };
    const Case cases[] = {
        {{}, 0.47 * 200, true},  {{}, 0.60 * 200, false},  {{}, 2, true},
        {ns::Rect(117, 0, 26, 23), 130, true}, {ns::Rect(117, 0, 26, 23), 60, false},
        {ns::Rect(117, 0, 26, 23), 150, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Removes the previous case's pop-up, which would otherwise still be found by the check
        // right after the click.
        field_->cleanUp();
        field_->setClickRect(c.clickRect);
        clickAt(c.x);
        // No virtual time has passed since the click, so even a click that hits must not have
        // opened anything yet.
        EXPECT_EQ(popup(), nullptr);
        runFor(0.01);
        EXPECT_EQ(popup() != nullptr, c.opens);
    }
}

TEST_F(DatePickerTest, ThePopUpHangsUnderTheFieldOneLevelUpAndIsKey)
{
    field_->showCalendarWindow();
    ns::Window* shown = popup();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->className(), "KLCalendarWindow");
    EXPECT_EQ(shown->level(), window_->level() + 1);
    EXPECT_TRUE(shown->isKeyWindow());
    // The frame's origin is in the superview's coordinates, so it goes from there to the window
    // and then to the screen. With y growing upwards, the pop-up's top edge must meet the field's
    // bottom edge.
    const ns::Point lowerLeft = window_->convertPointToScreen(field_->superview()->convertPointToView(
        field_->frame().origin, nullptr));
    EXPECT_EQ(shown->frame().origin.x, lowerLeft.x);
    EXPECT_EQ(ns::maxY(shown->frame()), lowerLeft.y);

    // The calendar shows the field's day, zone and minimum.
    KLCalendarWindowController* controller = field_->calendarWindowController();
    // Takes the first pop-up down so that the next one is made with the new minimum. The
    // controller is fetched again afterwards, since the old pointer may no longer hold.
    field_->cleanUp();
    field_->setMinDate(at(2026, 12, 10, 0, 0));
    field_->showCalendarWindow();
    controller = field_->calendarWindowController();
    ASSERT_NE(controller->myDatePicker(), nullptr);
    EXPECT_EQ(controller->myDatePicker()->timeZone(), newYork());
    EXPECT_EQ(controller->myDatePicker()->minDate(), at(2026, 12, 10, 0, 0));
    // The field's 14:35 is kept beside the grid as hour and minute; a picked day is joined with
    // them again.
    EXPECT_EQ(controller->dateHour(), 14);
    EXPECT_EQ(controller->dateMin(), 35);
    EXPECT_TRUE(controller->pickerInited());
    // Days before the minimum cannot be picked.
    for (const auto& box : controller->myDatePicker()->datePickerCell()->dayBoxesForBounds(
             controller->myDatePicker()->bounds()))
        if (box.inDisplayedMonth && box.day < 10) {
            EXPECT_FALSE(box.enabled) << box.day;
        }

    // Losing key takes it down.
    window_->makeKeyAndOrderFront();
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(DatePickerTest, APickedDayKeepsTheFieldsTimeOfDayAndReachesItsDelegate)
{
    field_->showCalendarWindow();
    KLCalendarWindowController* controller = field_->calendarWindowController();
    ASSERT_NE(controller, nullptr);
    ns::DatePicker* grid = controller->myDatePicker();
    ASSERT_NE(grid, nullptr);
    // A click on the 17th of the grid.
    ns::Point day;
    for (const auto& box : grid->datePickerCell()->dayBoxesForBounds(grid->bounds()))
        if (box.inDisplayedMonth && box.day == 17)
            day = ns::Point(ns::midX(box.rect), ns::midY(box.rect));
    ns::Window* shown = popup();
    // The box is in the grid's coordinates, while the event needs those of the pop-up's window.
    const ns::Point p = grid->convertPointToView(day, nullptr);
    shown->sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseDown, p, shown));
    shown->sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseUp, p, shown));
    // The day moves from the 14th to the 17th and 14:35 stays. The delegate must have been offered
    // this joined value, not the bare day.
    EXPECT_EQ(field_->dateValue(), at(2026, 12, 17, 14, 35));
    ASSERT_FALSE(delegate_->seen.empty());
    EXPECT_EQ(delegate_->seen.back(), at(2026, 12, 17, 14, 35));
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(DatePickerTest, AFieldNeverHasTwoPopUps)
{
    field_->showCalendarWindow();
    // The reference keeps the first window alive after the field drops it. It can then still be
    // asked whether it shows, and its address cannot be reused by the second pop-up.
    ns::Ref<ns::Window> first = ns::refOf(popup());
    ASSERT_NE(first, nullptr);
    field_->showCalendarWindow();
    EXPECT_FALSE(first->isVisible());
    EXPECT_NE(popup(), first.get());

    // A newer click replaces a pending opening; cleanUp cancels it.
    field_->cleanUp();
    size_t opened = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::WindowDidBecomeKeyNotification, nullptr, [&](const ns::Notification& n) {
            // Other windows become key too, for example the field's own when a pop-up goes, so
            // only calendar windows are counted.
            if (n.object() && n.object()->className() == "KLCalendarWindow")
                ++opened;
        });
    // Both clicks come before any time passes. If each kept its own pending opening, the count
    // would reach 2.
    clickAt(10);
    clickAt(20);
    runFor(0.05);
    EXPECT_EQ(opened, 1u);
    field_->cleanUp();
    // cleanUp comes before the hundredth of a second is over. Running five times that delay shows
    // that nothing is left to fire.
    clickAt(10);
    field_->cleanUp();
    runFor(0.05);
    EXPECT_EQ(opened, 1u);
    EXPECT_EQ(popup(), nullptr);
}

} // namespace
