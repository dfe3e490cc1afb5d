// Pictures of the date controls and the combo box as a person sees them: a
// day field, a time field with its stepper, a month calendar with the day
// marked, and a combo box with its list popped up, against golden pictures.
#include "render/WindowPicture.h"

#include "render/GoldenPicture.h"

#include "support/TestPaths.h"
#include "support/VirtualTime.h"

#include "ns/Application.h"
#include "ns/Calendar.h"
#include "ns/Color.h"
#include "ns/ComboBox.h"
#include "ns/DatePicker.h"
#include "ns/Locale.h"
#include "ns/RunLoop.h"
#include "ns/TimeZone.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

namespace {

using ns::Rect;

// Puts a day field, a time field with stepper, a month calendar and a combo box into one titled
// window, then compares a rendering of the window, and one of the combo box's popped-up list, with
// two golden pictures. The picker helper adds each control it makes to the fixture's window, so
// the test has to create the window before calling it. Date, time zone and locale are fixed, so
// the drawn text does not follow the machine's clock or settings.
constexpr double kMeetingStart = 1797244200;  // 14 December 2026, 10:30 UTC

class DatePickerComboBoxPictureTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        ns::Application::resetForTesting();
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body early, so the window is closed here and not there;
        // it is still null if the body never made one.
        if (window)
            window->close();
        window.reset();
        ns::Application::resetForTesting();
        VirtualTimeTest::TearDown();
    }

    ns::Ref<ns::DatePicker> picker(Rect frame, ns::DatePickerStyle style, ns::DatePickerElementFlags elements)
    {
        auto p = ns::make<ns::DatePicker>(frame);
        // In another zone the same instant would draw other digits than 10:30, and possibly
        // another day.
        p->setTimeZone(ns::TimeZone::gmt());
        p->setCalendar(ns::Calendar(ns::TimeZone::gmt(), ns::Locale("en_US")));
        p->setDatePickerStyle(style);
        p->setDatePickerElements(elements);
        p->setBezeled(style != ns::DatePickerStyle::ClockAndCalendar);
        p->setDrawsBackground(true);
        p->setBackgroundColor(ns::Color::textBackgroundColor());
        p->setDateValue(ns::Date(kMeetingStart));
        window->contentView()->addSubview(p);
        return p;
    }

    ns::Ref<ns::Window> window;
};

TEST_F(DatePickerComboBoxPictureTest, TheDateControlsAndAComboBoxWithItsListMatchTheirGoldenPictures)
{
    window = ns::make<ns::Window>(Rect(100, 300, 360, 200), ns::WindowStyleMask::Titled);
    window->setTitle("Schedule");
    window->makeKeyAndOrderFront();
    picker(Rect(20, 160, 100, 22), ns::DatePickerStyle::TextField, ns::DatePickerElementFlagYearMonthDay);
    picker(Rect(130, 160, 90, 22), ns::DatePickerStyle::TextFieldAndStepper, ns::DatePickerElementFlagHourMinute);
    auto calendar = picker(Rect(20, 6, 139, 148), ns::DatePickerStyle::ClockAndCalendar,
                           ns::DatePickerElementFlagYearMonthDay);
    // Three days of 86,400 seconds back is 11 December, 10:30 UTC, so the month shows days before
    // the minimum while the chosen 14th stays allowed.
    calendar->setMinDate(ns::Date(kMeetingStart - 3 * 86400));
    auto combo = ns::make<ns::ComboBox>(Rect(180, 120, 160, 22));
    combo->addItemsWithObjectValues({ns::Value("Engineering"), ns::Value("Design"), ns::Value("Marketing")});
    window->contentView()->addSubview(combo);
    // Indexes count from zero, so this picks "Design".
    combo->selectItemAtIndex(1);
    window->makeFirstResponder(combo.get());
    combo->popUpList();
    // Work the calls above left queued on the main loop runs before either picture is taken.
    ns::RunLoop::main().runUntilIdle();
    // An ASSERT, because the list window is dereferenced below.
    ASSERT_NE(combo->listWindow(), nullptr);

    const render::Picture picture = render::WindowPicture::of(*window, 1);
    ASSERT_EQ(picture.width(), 360);
    EXPECT_TRUE(rendertest::matchesGolden(picture, testpaths::source("tests/render/golden/date-picker-combo-box.png")));
    const render::Picture list = render::WindowPicture::of(*combo->listWindow(), 1);
    ASSERT_EQ(list.width(), 160);
    ASSERT_EQ(list.height(), 48) << "three rows of 16 points";
    EXPECT_TRUE(rendertest::matchesGolden(list, testpaths::source("tests/render/golden/combo-box-list.png")));
}

} // namespace
