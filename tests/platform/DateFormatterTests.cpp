/*
 * Checks how a formatter turns dates into text and back under a given pattern, locale, zone and
 * leniency. Most tests build a formatter with formatterFor, format one fixed moment and compare
 * the exact text, so the expected strings depend on ICU's locale data. Later tests make many
 * formatters in turn, or ask one for many dates, to show that no result leaks from one combination
 * of settings into another. The last test sets the process-wide locale and zone, which the fixture
 * clears after each test.
 */
#include "ns/DateFormatter.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Monday 2026-01-05 09:00:00 UTC.
constexpr double kFormatterMoment = 1767603600.0;
// 2026-03-08 07:00 UTC, when New York moves from EST to EDT.
constexpr double kFormatterSpringForward = 1772953200.0;
// ICU's narrow no-break space between a time and its day period.
const std::string kNarrowSpace = "\xE2\x80\xAF";

// The zone must be a name that withName knows, since its result is dereferenced at once. An empty
// pattern is allowed and formats to an empty string until a style or template is set.
ns::Ref<ns::DateFormatter> formatterFor(const char* pattern, const char* locale, const char* zone)
{
    auto f = ns::make<ns::DateFormatter>();
    f->setLocale(ns::Locale(locale));
    f->setTimeZone(*ns::TimeZone::withName(zone));
    f->setDateFormat(pattern);
    return f;
}

class DateFormatterTest : public testsupport::ProcessStateTest {
protected:
    // The current locale and default zone belong to the process, not to a formatter. Without this
    // reset, the French locale and Tokyo zone set by one test would carry over into the next.
    void TearDown() override
    {
        ns::Locale::setCurrent(std::nullopt);
        ns::TimeZone::setDefault(std::nullopt);
        ProcessStateTest::TearDown();
    }
};

TEST_F(DateFormatterTest, PatternsFormatInTheLocaleAndZone)
{
    struct Case {
        const char* pattern;
        const char* locale;
        const char* zone;
        std::string expected;
    };
    // 09:00 UTC is 18:00 in Tokyo (+9) and 04:00 in New York (-5). The pattern fixes the order of
    // the fields and the locale only supplies the names, hence "janv. 5" in French. US weeks start
    // on Sunday and 1 January 2026 is a Thursday, so week 2 starts on 4 January.
    const std::vector<Case> cases = {
        {"yyyy-MM-dd HH:mm", "en_US_POSIX", "UTC", "2026-01-05 09:00"},
        {"yyyy-MM-dd HH:mm", "en_US_POSIX", "Asia/Tokyo", "2026-01-05 18:00"},
        {"EEE, MMM d", "en_US", "UTC", "Mon, Jan 5"},
        {"EEE, MMM d", "fr_FR", "UTC", "lun., janv. 5"},
        {"EEE, MMM d", "de_DE", "UTC", "Mo., Jan. 5"},
        {"EEEE d MMMM", "de_DE", "UTC", "Montag 5 Januar"},
        {"hh:mm a, EEEE, MMMM dd", "en_US", "America/New_York", "04:00 AM, Monday, January 05"},
        {"HH:mm zzz", "en_US", "America/New_York", "04:00 EST"},
        {"'Week' w", "en_US", "UTC", "Week 2"},
        {"", "en_US", "UTC", ""},
    };
    for (const auto& c : cases) {
        auto f = formatterFor(c.pattern, c.locale, c.zone);
        EXPECT_EQ(f->stringFromDate(ns::Date(kFormatterMoment)), c.expected) << c.pattern << " " << c.locale;
    }
}

TEST_F(DateFormatterTest, TheDaylightSavingSwitchShowsInTheText)
{
    auto f = formatterFor("HH:mm:ss zzz", "en_US", "America/New_York");
    // One second apart, the clock skips the whole hour from 02:00 to 03:00 and the zone name
    // changes with it.
    EXPECT_EQ(f->stringFromDate(ns::Date(kFormatterSpringForward - 1)), "01:59:59 EST");
    EXPECT_EQ(f->stringFromDate(ns::Date(kFormatterSpringForward)), "03:00:00 EDT");
}

TEST_F(DateFormatterTest, TemplatesGiveTheLocalesPattern)
{
    // The "j" asks for the locale's own hour style: 12 hours with a day period in en_US, 24 hours
    // in de_DE.
    EXPECT_EQ(ns::DateFormatter::dateFormatFromTemplate("jmm", ns::Locale("en_US")), "h:mm" + kNarrowSpace + "a");
    EXPECT_EQ(ns::DateFormatter::dateFormatFromTemplate("jmm", ns::Locale("de_DE")), "HH:mm");
    // An "h" beside the "j" does not force a 12-hour clock on a locale that uses 24 hours.
    EXPECT_EQ(ns::DateFormatter::dateFormatFromTemplate("hmmj", ns::Locale("fr_FR")), "HH:mm");

    auto f = formatterFor("", "en_US", "America/New_York");
    f->setLocalizedDateFormatFromTemplate("jmm");
    EXPECT_EQ(f->stringFromDate(ns::Date(kFormatterMoment)), "4:00" + kNarrowSpace + "AM");
    f->setLocale(ns::Locale("de_DE"));  // a template's pattern stays as chosen
    EXPECT_EQ(f->dateFormat(), "h:mm" + kNarrowSpace + "a");
}

TEST_F(DateFormatterTest, StylesFollowTheLocaleAndAPatternOverridesThem)
{
    auto f = formatterFor("", "en_US", "UTC");
    EXPECT_EQ(f->stringFromDate(ns::Date(kFormatterMoment)), "");
    f->setDateStyle(ns::DateFormatterStyle::Medium);
    EXPECT_EQ(f->stringFromDate(ns::Date(kFormatterMoment)), "Jan 5, 2026");
    f->setTimeStyle(ns::DateFormatterStyle::Short);
    EXPECT_EQ(f->stringFromDate(ns::Date(kFormatterMoment)), "Jan 5, 2026, 9:00" + kNarrowSpace + "AM");
    // Unlike a template's pattern, styles are resolved again when the locale changes.
    f->setLocale(ns::Locale("de_DE"));
    EXPECT_EQ(f->dateFormat(), "dd.MM.y, HH:mm");
    EXPECT_EQ(f->stringFromDate(ns::Date(kFormatterMoment)), "05.01.2026, 09:00");

    // An explicit pattern wins over the Medium and Short styles still set, and a later change of
    // locale leaves it alone: day 5, month 1.
    f->setDateFormat("d/M");
    f->setLocale(ns::Locale("en_US"));
    EXPECT_EQ(f->stringFromDate(ns::Date(kFormatterMoment)), "5/1");

    // Setting both styles to None also drops the explicit pattern, so "5/1", which "d/M" would
    // read, no longer parses.
    f->setDateStyle(ns::DateFormatterStyle::None);
    f->setTimeStyle(ns::DateFormatterStyle::None);
    EXPECT_EQ(f->dateFormat(), "");
    EXPECT_FALSE(f->dateFromString("5/1"));
}

TEST_F(DateFormatterTest, ParsingIsStrictAndFillsMissingFieldsFrom2000)
{
    auto f = formatterFor("yyyy-MM-dd HH:mm", "en_US_POSIX", "America/New_York");
    EXPECT_EQ(f->dateFromString("2026-01-05 04:00"), ns::Date(kFormatterMoment));
    // 03:30 is the first half hour after the skipped one, so the round trip shows that parsing
    // uses EDT there.
    EXPECT_EQ(f->stringFromDate(*f->dateFromString("2026-03-08 03:30")), "2026-03-08 03:30");
    // In turn: empty text, a missing time, trailing text, a day February lacks, the wrong
    // separators and no date at all.
    for (const char* bad : {"", "2026-01-05", "2026-01-05 04:00 extra", "2026-02-30 04:00", "2026/01/05 04:00",
                            "yesterday"})
        EXPECT_FALSE(f->dateFromString(bad)) << bad;

    f->setDateFormat("HH:mm");
    EXPECT_EQ(f->dateFromString("14:05"), ns::Date(946753500));  // 2000-01-01 14:05 EST

    f->setDateFormat("EEE, MMM d yyyy");
    f->setLocale(ns::Locale("fr_FR"));
    // The zone is still New York, where midnight is 05:00 UTC, four hours before the 09:00 moment.
    EXPECT_EQ(f->dateFromString("lun., janv. 5 2026"), ns::Date(kFormatterMoment - 4 * 3600));

    f->setLenient(true);
    f->setDateFormat("yyyy-MM-dd");
    f->setTimeZone(ns::TimeZone::gmt());
    // Lenient parsing carries the extra days over: February 2026 has 28 days, so the 30th becomes
    // 2 March.
    EXPECT_EQ(f->stringFromDate(*f->dateFromString("2026-02-30")), "2026-03-02");
}

TEST_F(DateFormatterTest, FormattersMadeInTurnEachKeepTheirOwnSettings)
{
    // Lists make a formatter for every refresh: ones differing only in the
    // pattern, locale, zone or leniency, made one after another and again,
    // each format and parse as their own settings say.
    struct Case {
        const char* pattern;
        const char* locale;
        const char* zone;
        bool lenient;
        std::string formatted;
        // Checked only for rows with the full date and time pattern; in the other rows the value
        // is not read.
        bool parsesTheThirtiethOfFebruary;
    };
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm", "en_US_POSIX", "UTC", false, "2026-01-05 09:00", false},
        {"yyyy-MM-dd HH:mm", "en_US_POSIX", "UTC", true, "2026-01-05 09:00", true},
        {"yyyy-MM-dd HH:mm", "en_US_POSIX", "Asia/Tokyo", false, "2026-01-05 18:00", false},
        {"yyyy-MM-dd HH:mm", "en_US_POSIX", "America/New_York", false, "2026-01-05 04:00", false},
        {"EEE, MMM d", "en_US", "UTC", false, "Mon, Jan 5", false},
        {"EEE, MMM d", "fr_FR", "UTC", false, "lun., janv. 5", false},
        {"EEE d MMM", "fr_FR", "UTC", false, "lun. 5 janv.", false},
    };
    // The second pass builds each combination again after all the others have been used, so
    // settings left over from another row would show.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.pattern) + " " + c.locale + " " + c.zone + (c.lenient ? " lenient" : ""));
            auto f = formatterFor(c.pattern, c.locale, c.zone);
            f->setLenient(c.lenient);
            EXPECT_EQ(f->stringFromDate(ns::Date(kFormatterMoment)), c.formatted);
            if (std::string(c.pattern) == "yyyy-MM-dd HH:mm") {
                EXPECT_EQ(f->dateFromString("2026-02-30 10:00").has_value(), c.parsesTheThirtiethOfFebruary);
            }
        }
    }
    // One formatter changed after it formatted answers for its new settings.
    auto f = formatterFor("yyyy-MM-dd HH:mm", "en_US_POSIX", "UTC");
    EXPECT_EQ(f->stringFromDate(ns::Date(kFormatterMoment)), "2026-01-05 09:00");
    f->setTimeZone(*ns::TimeZone::withName("Asia/Tokyo"));
    EXPECT_EQ(f->stringFromDate(ns::Date(kFormatterMoment)), "2026-01-05 18:00");
    f->setDateFormat("HH:mm");
    EXPECT_EQ(f->stringFromDate(ns::Date(kFormatterMoment)), "18:00");
}

TEST_F(DateFormatterTest, ADateAskedAgainGivesTheTextOfItsFormat)
{
    // Formats keep the texts they gave lately: more dates than they keep,
    // asked forwards and then backwards, give each time what a format of its
    // own (a lenient one, built apart) gives, and the zone's own text.
    auto strict = formatterFor("yyyy-MM-dd HH:mm zzz", "en_US", "America/New_York");
    auto apart = formatterFor("yyyy-MM-dd HH:mm zzz", "en_US", "America/New_York");
    // Leniency affects parsing only, so both formatters must give the same text although their
    // settings differ.
    apart->setLenient(true);
    auto tokyo = formatterFor("yyyy-MM-dd HH:mm zzz", "en_US", "Asia/Tokyo");
    // 600 dates, 1799.5 seconds apart, reach about six days to either side of the switch, so both
    // EST and EDT occur. The half second also gives dates that are not whole seconds.
    std::vector<ns::Date> dates;
    for (int i = -300; i < 300; ++i)
        dates.emplace_back(kFormatterSpringForward + i * 1799.5);
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = 0; k < dates.size(); ++k) {
            // The second pass starts with the dates asked last, then works back to the oldest
            // ones.
            const ns::Date date = dates[pass == 0 ? k : dates.size() - 1 - k];
            const std::string text = strict->stringFromDate(date);
            ASSERT_EQ(text, apart->stringFromDate(date)) << date.timeIntervalSince1970();
            ASSERT_NE(text, tokyo->stringFromDate(date));
        }
    }
    EXPECT_EQ(strict->stringFromDate(ns::Date(kFormatterSpringForward - 1)), "2026-03-08 01:59 EST");
    EXPECT_EQ(strict->stringFromDate(ns::Date(kFormatterSpringForward)), "2026-03-08 03:00 EDT");
    // 07:00 UTC plus nine hours; en_US text gives Tokyo's zone as an offset, not as a short name.
    EXPECT_EQ(tokyo->stringFromDate(ns::Date(kFormatterSpringForward)), "2026-03-08 16:00 GMT+9");
    // A date that is not a number is formatted each time, alike.
    const ns::Date nan(std::nan(""));
    // NaN is unequal even to itself, so a kept text could not be found again by comparing dates.
    EXPECT_EQ(strict->stringFromDate(nan), apart->stringFromDate(nan));
    EXPECT_EQ(strict->stringFromDate(nan), strict->stringFromDate(nan));
}

TEST_F(DateFormatterTest, NewFormattersUseTheCurrentLocaleAndDefaultZone)
{
    // Both defaults are set before the formatter is made, and formatterFor is not used because it
    // would set a locale and zone of its own. 09:00 UTC then reads as Monday 18:00 in French.
    ns::Locale::setCurrent(ns::Locale("fr_FR"));
    ns::TimeZone::setDefault(*ns::TimeZone::withName("Asia/Tokyo"));
    auto f = ns::make<ns::DateFormatter>();
    f->setDateFormat("EEEE HH:mm");
    EXPECT_EQ(f->stringFromDate(ns::Date(kFormatterMoment)), "lundi 18:00");
}

} // namespace
