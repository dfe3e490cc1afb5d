/*
 * Checks how the current appearance is set, nested and restored, how appearances are looked up by
 * name, and how one picks the closest of several offered names.
 */
#include "ns/Appearance.h"

#include <gtest/gtest.h>

namespace {

TEST(AppearanceTest, CurrentDefaultsToLightAndRestores)
{
    EXPECT_EQ(ns::Appearance::current(), ns::Appearance::aqua());
    EXPECT_FALSE(ns::Appearance::current()->isDark());
    ns::Appearance::darkAqua()->performAsCurrent([] {
        EXPECT_TRUE(ns::Appearance::current()->isDark());
        // Nesting restores the appearance that was current before, here the dark one, rather than
        // the default.
        ns::Appearance::aqua()->performAsCurrent([] { EXPECT_FALSE(ns::Appearance::current()->isDark()); });
        EXPECT_TRUE(ns::Appearance::current()->isDark());
    });
    EXPECT_EQ(ns::Appearance::current(), ns::Appearance::aqua());
    ns::Appearance::setCurrent(ns::Appearance::named(ns::AppearanceNameVibrantDark));
    EXPECT_TRUE(ns::Appearance::current()->isDark());
    // Null goes back to the default appearance, which also undoes the vibrant one set above.
    ns::Appearance::setCurrent(nullptr);
    EXPECT_EQ(ns::Appearance::current(), ns::Appearance::aqua());
}

TEST(AppearanceTest, NamesAndBestMatch)
{
    EXPECT_EQ(ns::Appearance::named(ns::AppearanceNameDarkAqua), ns::Appearance::darkAqua());
    EXPECT_FALSE(ns::Appearance::named("NSAppearanceNameSepia"));
    const std::vector<std::string> names{ns::AppearanceNameAqua, ns::AppearanceNameDarkAqua};
    EXPECT_EQ(ns::Appearance::darkAqua()->bestMatch(names), ns::AppearanceNameDarkAqua);
    // A vibrant dark appearance that is not on offer itself settles for the plain dark one.
    EXPECT_EQ(ns::Appearance::named(ns::AppearanceNameVibrantDark)->bestMatch(names), ns::AppearanceNameDarkAqua);
    // A light appearance does not accept a dark name, even when that is the only one offered.
    EXPECT_EQ(ns::Appearance::aqua()->bestMatch({ns::AppearanceNameDarkAqua}), "");
}

} // namespace
