// Link marking of message text, HTTP link lists and colours from text.
#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "[text|ATTRIBUTE=value]" for each marked run, in order.
std::string linkMarksOf(const std::string& input)
{
    auto text = ns::make<ns::AttributedString>(input);
    KLUtil::parseURLs(*text);
    std::string out;
    // Marks are gathered one attribute at a time, so the output is grouped by attribute and not by
    // place in the text. A meeting link, marked twice, therefore lists its NSLink mark before its
    // KIM_KLLinkAttributeName mark.
    for (const char* name : {ns::LinkAttributeName, kKLLinkAttributeName, kPhoneNumberAttributeName}) {
        text->enumerateAttribute(name, ns::Range{0, text->length()}, [&](const ns::Value& value, ns::Range range, bool&) {
            // Runs that lack the attribute carry no string value and are left out.
            if (value.isString())
                out += "[" + text->attributedSubstring(range)->string() + "|" + name + "=" + value.stringValue() + "]";
        });
    }
    return out;
}

TEST(KLUtilLinkTest, ParseURLsMarksLinksMeetingLinksAndPhoneNumbers)
{
    struct Case {
        const char* text;
        const char* marks;
    };
    // Punctuation after a link, such as a full stop or a closing bracket, stays outside the mark.
    // The value may differ from the marked text: a mail address gains "mailto:", and a phone
    // number loses its spaces and hyphens. Five digits or a version number are too little for a
    // phone mark.
    const Case cases[] = {
        {"see https://example.com/a.", "[https://example.com/a|NSLink=https://example.com/a]"},
        {"mail ann@example.com", "[ann@example.com|NSLink=mailto:ann@example.com]"},
        {"open file:///etc/passwd now", "[file:///etc/passwd|NSLink=file:///etc/passwd]"},
        {"try corvaneapp://join?id=1)", "[corvaneapp://join?id=1|NSLink=corvaneapp://join?id=1]"},
        {"join https://corvane.example/j/845123456",
         "[https://corvane.example/j/845123456|NSLink=https://corvane.example/j/845123456]"
         "[https://corvane.example/j/845123456|KIM_KLLinkAttributeName=https://corvane.example/j/845123456]"},
        {"call +1 555-123-4567 today", "[+1 555-123-4567|phoneNumber=+15551234567]"},
        {"short 12345 and version 1.2.3", ""},
        {"no links: at all", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linkMarksOf(c.text), c.marks) << c.text;
}

TEST(KLUtilLinkTest, ParseHTTPURLsListsWebLinksOnly)
{
    // Both http and https count, the mailto link between them is skipped, and the order of the
    // text is kept.
    EXPECT_EQ(KLUtil::parseHTTPURLs("a https://x.example/1 b mailto:a@b.example c http://y.example"),
              (std::vector<std::string>{"https://x.example/1", "http://y.example"}));
    EXPECT_TRUE(KLUtil::parseHTTPURLs("nothing here").empty());
}

TEST(KLUtilLinkTest, ColorWithRGBStringTakesSixHexDigitsOnly)
{
    ns::Ref<ns::Color> blue = colorWithRGBString("0E71EB");
    ASSERT_TRUE(blue);
    // The last two digits are the blue part: EB is 235, and 235 / 255 is about 0.92.
    EXPECT_NEAR(blue->blueComponent(), 0xEB / 255.0, 1e-6);
    EXPECT_TRUE(colorWithRGBString("#ffffff"));
    // A leading "#" is optional and does not count as a digit, so "#12345" is refused for having
    // only five. A letter beyond F or a space inside is refused even when the length is right.
    for (const char* bad : {"", "#", "12345", "1234567", "GG0000", "12 456", "#12345"})
        EXPECT_FALSE(colorWithRGBString(bad)) << bad;
}

} // namespace
