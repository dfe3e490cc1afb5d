/*
 * Checks three groups of helpers: attributed strings for links and placeholders, animation groups,
 * and the lookup of layout constraints by attribute. The text tests build one string and read the
 * attributes back at chosen indexes, where an absent key matters as much as a present one. The
 * animation tests run on virtual time over a shared animation context, so a completion handler is
 * counted only after the test has let the queue run idle. The constraint test builds a parent, a
 * view and a child to separate the constraints a view holds from those that merely mention it.
 */
#include "main_window/PlatformExtensions.h"

#include "ns/AnimationContext.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/View.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

namespace {

ns::Dict attributesAt(const ns::AttributedString& s, size_t index)
{
    return s.attributesAt(index);
}

TEST(AttributedStringExtensionsTest, HyperlinksAreBlueUnderlinedAndLinked)
{
    auto font = ns::Font::systemFont(12);
    auto link = ext::hyperlinkFromString(std::string("Open"), std::string("https://a.b/c"), font);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->string(), "Open");
    EXPECT_EQ(link->runCount(), 1u);
    auto attrs = attributesAt(*link, 0);
    EXPECT_EQ(attrs[ns::LinkAttributeName], ns::Value("https://a.b/c"));
    EXPECT_EQ(attrs[ns::FontAttributeName], ns::Value(font));
    EXPECT_EQ(attrs[ns::ForegroundColorAttributeName], ns::Value(ns::Color::blue()));
    EXPECT_EQ(attrs[ns::UnderlineStyleAttributeName], ns::Value(ns::UnderlineStyleSingle));

    // With no address and no font the two keys are absent, not present with a null value, while
    // the underline stays.
    auto noLink = ext::hyperlinkFromString(std::string("Open"), nullptr);
    auto plain = attributesAt(*noLink, 0);
    EXPECT_EQ(plain.count(ns::LinkAttributeName), 0u);
    EXPECT_EQ(plain.count(ns::FontAttributeName), 0u);
    EXPECT_EQ(plain[ns::UnderlineStyleAttributeName], ns::Value(ns::UnderlineStyleSingle));

    // A missing text and an empty one both give a null result in each of the three call forms,
    // even with a valid font and address, so callers must test the result before using it.
    for (const std::optional<std::string>& empty : {std::optional<std::string>(), std::optional<std::string>("")}) {
        EXPECT_FALSE(ext::hyperlinkFromString(empty, std::string("https://a.b"), font));
        EXPECT_FALSE(ext::hyperlinkFromString(empty, font));
        EXPECT_FALSE(ext::hyperlinkFromStringWithoutUnderline(empty, font));
    }
}

TEST(AttributedStringExtensionsTest, LinkColouredTextHasNoUnderlineNorLink)
{
    auto font = ns::Font::systemFont(13);
    auto text = ext::hyperlinkFromStringWithoutUnderline(std::string("Details"), font);
    ASSERT_TRUE(text);
    auto attrs = attributesAt(*text, 0);
    EXPECT_EQ(attrs.count(ns::UnderlineStyleAttributeName), 0u);
    EXPECT_EQ(attrs.count(ns::LinkAttributeName), 0u);
    EXPECT_EQ(attrs[ns::FontAttributeName], ns::Value(font));
    EXPECT_EQ(attrs[ns::ForegroundColorAttributeName], ns::Value(ns::Color::calibratedRGB(0.145, 0.459, 1.0)));
}

TEST(AttributedStringExtensionsTest, MatchedLinksCarryTheirOwnText)
{
    auto none = ext::hyperlinkMatchString("nothing to see");
    EXPECT_EQ(none->string(), "nothing to see");
    EXPECT_EQ(none->runCount(), 1u);
    EXPECT_TRUE(attributesAt(*none, 0).empty());

    auto text = ext::hyperlinkMatchString("é www.a.com and http://b.c/d.");
    EXPECT_EQ(text->string(), "é www.a.com and http://b.c/d.");
    EXPECT_TRUE(attributesAt(*text, 0).empty());
    EXPECT_EQ(attributesAt(*text, 2)[ns::LinkAttributeName], ns::Value("www.a.com"));
    EXPECT_EQ(attributesAt(*text, 10)[ns::LinkAttributeName], ns::Value("www.a.com"));
    EXPECT_TRUE(attributesAt(*text, 11).empty());
    EXPECT_EQ(attributesAt(*text, 16)[ns::LinkAttributeName], ns::Value("http://b.c/d"));
    EXPECT_TRUE(attributesAt(*text, 28).empty());
}

TEST(AttributedStringExtensionsTest, PlaceholderTruncatesAtTheTailInGrey)
{
    auto text = ext::creatTailBreakModePlaceholderStringWithString("Search", 14);
    auto attrs = attributesAt(*text, 0);
    EXPECT_EQ(attrs[ns::FontAttributeName], ns::Value(ns::Font::systemFont(14)));
    EXPECT_EQ(attrs[ns::ForegroundColorAttributeName], ns::Value(ns::Color::fromHex(0xC0C0C0)));
    auto style = attrs[ns::ParagraphStyleAttributeName].objectAs<ns::ParagraphStyle>();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->lineBreakMode, ns::LineBreakMode::TruncatingTail);
}

// The animation context is reached through static calls, so it is reset before and after each test
// to keep one test's settings out of the next.
class AnimationBlocksTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        ns::AnimationContext::resetForTesting();
    }
    void TearDown() override
    {
        ns::AnimationContext::resetForTesting();
        VirtualTimeTest::TearDown();
    }
};

TEST_F(AnimationBlocksTest, GroupSetsDurationTimingAndCompletion)
{
    // No group here has a duration of -1, so the comparison fails if the changes block never runs.
    double seenDuration = -1;
    std::string seenTiming;
    int completions = 0;
    animation_blocks::groupWithDuration(0.4, std::string(ca::MediaTimingFunctionEaseOut), [&] { ++completions; }, [&] {
        seenDuration = ns::AnimationContext::currentContext().duration();
        seenTiming = ns::AnimationContext::currentContext().timingFunction().name();
    });
    EXPECT_EQ(seenDuration, 0.4);
    EXPECT_EQ(seenTiming, ca::MediaTimingFunctionEaseOut);
    runUntilIdle();
    EXPECT_EQ(completions, 1);

    // Without a name the group's timing is left as it was; without a handler
    // nothing runs afterwards, and nested groups see their own duration.
    ns::AnimationContext::beginGrouping();
    // Copied by value because the group is closed before the nested blocks compare against it.
    const ca::MediaTimingFunction fresh = ns::AnimationContext::currentContext().timingFunction();
    ns::AnimationContext::endGrouping();
    int ran = 0;
    // The count is checked without running the queue, so the blocks must run before
    // groupWithDuration returns. The outer 1.0 is read after the inner 0.2 group has closed, which
    // shows that closing restores the outer settings.
    animation_blocks::groupWithDuration(1.0, [&] {
        animation_blocks::groupWithDuration(0.2, [&] {
            ++ran;
            EXPECT_EQ(ns::AnimationContext::currentContext().duration(), 0.2);
            EXPECT_EQ(ns::AnimationContext::currentContext().timingFunction(), fresh);
        });
        EXPECT_EQ(ns::AnimationContext::currentContext().duration(), 1.0);
    });
    EXPECT_EQ(ran, 1);
}

TEST(LayoutConstraintFilterTest, FindsOnlyTheViewsOwnConstraintsOfAnAttribute)
{
    using ns::LayoutAttribute;
    auto parent = ns::make<ns::View>();
    auto view = ns::make<ns::View>();
    auto child = ns::make<ns::View>();
    parent->addSubview(view);
    view->addSubview(child);
    auto make = [](ns::View* item, LayoutAttribute attribute) {
        return ns::LayoutConstraint::constraintWithItem(item, attribute, ns::LayoutRelation::Equal, nullptr,
                                                        LayoutAttribute::NotAnAttribute, 1, 10);
    };
    auto childWidth = make(child.get(), LayoutAttribute::Width);
    auto ownWidth = make(view.get(), LayoutAttribute::Width);
    auto ownHeight = make(view.get(), LayoutAttribute::Height);
    // A constraint belongs to the view that holds it, not to its item, so the child's width counts
    // here. The order of adding matters: the list comes back as childWidth, ownWidth, and the
    // single lookup answers the first of them.
    view->addConstraint(childWidth);
    view->addConstraint(ownWidth);
    view->addConstraint(ownHeight);
    parent->addConstraint(make(view.get(), LayoutAttribute::Top));

    const auto widths = layout_constraint_filter::constaintsForAttribute(*view, long(LayoutAttribute::Width));
    EXPECT_EQ(widths, (std::vector<ns::Ref<ns::LayoutConstraint>>{childWidth, ownWidth}));
    EXPECT_EQ(layout_constraint_filter::constraintForAttribute(*view, 7), childWidth);
    EXPECT_EQ(layout_constraint_filter::constraintForAttribute(*view, 8), ownHeight);
    // Held by the superview: not the view's own.
    EXPECT_EQ(layout_constraint_filter::constraintForAttribute(*view, 3), nullptr);
    EXPECT_EQ(layout_constraint_filter::constraintForAttribute(*ns::make<ns::View>(), 7), nullptr);
}

} // namespace
