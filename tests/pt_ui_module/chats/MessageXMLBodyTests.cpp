// The XML body of bot messages: the plain message element, the card's
// parts walked by exact name (first of each), the items' text with line
// ends as U+2028 and "\r" only from br, bold in any case, the colour of the
// first part naming one (with the 17 colour names), links, footers inline
// or apart, actions, and bodies that are not well formed or over the
// limits for message bodies.
#include "chats/message_view/KLChatXMLMessageBody.h"

#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ptuitest {
namespace {

// An item as a short text: value, then its flags.
std::string describe(const ns::Value& value)
{
    if (!value.isDict())
        return "?";
    const ns::Dict& item = value.dictValue();
    std::string out;
    if (auto v = item.find("value"); v != item.end())
        out = v->second.stringValue();
    if (item.count("isBold"))
        out += " [bold]";
    if (auto c = item.find("color"); c != item.end()) {
        ns::Ref<ns::Color> colour = c->second.objectAs<ns::Color>();
        out += " [color " + (colour ? colour->hexString().substr(1) : std::string("?")) + "]";
    }
    if (auto u = item.find("url"); u != item.end())
        out += " [url " + u->second.stringValue() + "]";
    if (item.count("isFooter"))
        out += " [footer]";
    if (auto t = item.find("title"); t != item.end())
        out += " [title " + t->second.stringValue() + "]";
    if (auto a = item.find("action"); a != item.end())
        out += " [action " + a->second.stringValue() + "]";
    return out;
}

std::vector<std::string> describeAll(const std::optional<ns::Array>& items)
{
    std::vector<std::string> out;
    if (items) {
        for (const ns::Value& item : *items)
            out.push_back(describe(item));
    }
    return out;
}

using Lines = std::vector<std::string>;

struct CardCase {
    const char* name;
    std::string xml;
    Lines title, summary, body, actions;
    std::optional<std::string> tmpID = std::nullopt;
    std::optional<std::string> imageURL = std::nullopt;
};

TEST(MessageXMLBodyTest, CardPartsAreReadAsTheWalkSays)
{
    const std::vector<CardCase> cases = {
        {"summary p with a br between two texts",
         "<m><summary><p>one<br/>two</p></summary></m>", {}, {"one", "\r", "two"}, {}, {}},
        {"summary without p is its whole text",
         "<m><summary>all <b>of</b> it</summary></m>", {}, {"all of it"}, {}, {}},
        {"only the first summary is read",
         "<m><summary>first</summary><summary>second</summary></m>", {}, {"first"}, {}, {}},
        {"names are exact: Summary is not summary",
         "<m><Summary>no</Summary></m>", {}, {}, {}, {}},
        {"body p with an inline footer: separate footers are not read",
         "<m><body><p>a<footer>f</footer>b</p><footer>apart</footer></body></m>", {}, {}, {"a", "f [footer]", "b"}, {}},
        {"body without inline footer takes its footer elements after the lines",
         "<m><body><p>a</p><p>b<BR/>c</p><footer>x</footer><footer>y</footer></body></m>", {}, {},
         {"a", "b", "\r", "c", "x [footer]", "y [footer]"}, {}},
        {"body without p gives nothing, not even its footers",
         "<m><body><footer>x</footer></body></m>", {}, {}, {}, {}},
        {"title without p: whole text with the link's href and the image",
         "<m><title>Build <a href=\"https://ci.example/1\">#1</a> passed<img src=\"https://ci.example/i.png\"/></title></m>",
         {"Build #1 passed [url https://ci.example/1]"}, {}, {}, {}, std::nullopt, "https://ci.example/i.png"},
        {"title p: items of texts and elements but br, image from the p",
         "<m><title><p>Hi <span style=\"font-weight:BOLD\">there</span><br/><img src=\"s.png\"/></p></title></m>",
         {"Hi ", "there [bold]", ""}, {}, {}, {}, std::nullopt, "s.png"},
        {"template id and actions: texts and buttons, other elements skipped",
         "<m><templateId>t-7</templateId><actions><p><button onclick=\"go\">Go</button><i>x</i>"
         "<button>Stop</button></p></actions></m>",
         {}, {}, {}, {"Go [title Go] [action go]", "Stop [title Stop]"}, "t-7"},
        {"actions without p stop there",
         "<m><actions><button>Go</button></actions></m>", {}, {}, {}, {}},
    };
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto body = KLChatXMLMessageBody::initWithXMLString(c.xml);
        ASSERT_FALSE(body->failed());
        EXPECT_FALSE(body->isOnlyMessage());
        EXPECT_FALSE(body->message());
        EXPECT_EQ(describeAll(body->titleArray()), c.title);
        EXPECT_EQ(describeAll(body->summmaryArray()), c.summary);
        EXPECT_EQ(describeAll(body->buddyArray()), c.body);
        EXPECT_EQ(describeAll(body->actionArray()), c.actions);
        EXPECT_EQ(body->tmpID(), c.tmpID);
        EXPECT_EQ(body->imageURL(), c.imageURL);
    }
}

TEST(MessageXMLBodyTest, AMessageElementIsAllThatIsReadAndAnEmptyOneEndsTheWalk)
{
    auto only = KLChatXMLMessageBody::initWithXMLString(
        "<robot><title>ignored</title><message>Deploy done</message><message>second</message></robot>");
    EXPECT_FALSE(only->failed());
    EXPECT_TRUE(only->isOnlyMessage());
    EXPECT_EQ(only->message(), "Deploy done");
    EXPECT_TRUE(only->titleArray() && only->titleArray()->empty());

    auto empty = KLChatXMLMessageBody::initWithXMLString("<robot><message></message><title>t</title></robot>");
    EXPECT_FALSE(empty->failed());
    EXPECT_FALSE(empty->isOnlyMessage());
    EXPECT_FALSE(empty->message());
    for (const auto* list : {&empty->titleArray(), &empty->summmaryArray(), &empty->buddyArray(), &empty->actionArray()}) {
        ASSERT_TRUE(*list);
        EXPECT_TRUE((*list)->empty());
    }
}

TEST(MessageXMLBodyTest, StylesGiveBoldAndTheColourOfTheFirstPartNamingOne)
{
    struct StyleCase {
        const char* style;
        const char* expected;
    };
    const std::vector<StyleCase> cases = {
        {"font-weight: BOLD; color: red", "x [bold] [color FF0000]"},
        {"color:#00ff00", "x [color 00FF00]"},
        {"color: 0000FF", "x [color 0000FF]"},
        {"color: FUCHSIA", "x [color FF00FF]"},
        {"color: orange", "x [color FFA500]"},
        // The first part with "color:" decides even when what is left is no colour.
        {"background-color:#fff; color:red", "x"},
        {"Color: red", "x"},
        {"color: rebeccapurple", "x"},
        {"color: #12345", "x"},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.style);
        auto body = KLChatXMLMessageBody::initWithXMLString(std::string("<m><summary><p><span style=\"") + c.style +
                                                            "\">x</span></p></summary></m>");
        ASSERT_TRUE(body->summmaryArray());
        EXPECT_EQ(describeAll(body->summmaryArray()), Lines{c.expected});
    }
    for (const char* name : {"Aqua", "Black", "Blue", "Fuchsia", "Gray", "Green", "Lime", "Maroon", "Navy", "Olive",
                             "Orange", "Purple", "Red", "Silver", "Teal", "White", "Yellow"}) {
        const std::optional<std::string_view> value = KLChatXMLMessageBody::colorValueForName(name);
        ASSERT_TRUE(value) << name;
        EXPECT_TRUE(colorWithRGBString(*value)) << name;
    }
}

TEST(MessageXMLBodyTest, LineEndsBecomeLineSeparatorsAndOnlyBrGivesCarriageReturn)
{
    auto body = KLChatXMLMessageBody::initWithXMLString("<m><summary><p>a\r\nb\nc&#13;d&#13;&#10;e<br/>f</p></summary></m>");
    ASSERT_FALSE(body->failed());
    EXPECT_EQ(describeAll(body->summmaryArray()),
              (Lines{"a\u2028b\u2028c\u2028d\u2028e", "\r", "f"}));
}

TEST(MessageXMLBodyTest, ABodyThatIsNotWellFormedOrTooBigOrTooDeepFails)
{
    std::string deep;
    for (int i = 0; i < KLChatXMLMessageBody::kMaxBodyDepth + 2; ++i)
        deep += "<d>";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"plain text", "Hello there"},
        {"unclosed", "<robot><message>hi</robot>"},
        {"empty", ""},
        {"external entity", "<!DOCTYPE m [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><m><message>&x;</message></m>"},
        {"too deep", deep + "x"},
        {"too big", "<m><message>" + std::string(KLChatXMLMessageBody::kMaxBodyBytes, 'a') + "</message></m>"},
    };
    for (const auto& [name, xml] : cases) {
        SCOPED_TRACE(name);
        auto body = KLChatXMLMessageBody::initWithXMLString(xml);
        EXPECT_TRUE(body->failed());
        EXPECT_FALSE(body->isOnlyMessage());
        EXPECT_FALSE(body->message());
        EXPECT_FALSE(body->titleArray());
        EXPECT_FALSE(body->summmaryArray());
        EXPECT_FALSE(body->buddyArray());
        EXPECT_FALSE(body->actionArray());
    }
    // Nesting within the limit is read.
    std::string nested = "<m><message>";
    for (int i = 0; i < 40; ++i)
        nested += "<b>";
    nested += "deep";
    for (int i = 0; i < 40; ++i)
        nested += "</b>";
    nested += "</message></m>";
    EXPECT_EQ(KLChatXMLMessageBody::initWithXMLString(nested)->message(), "deep");
}

} // namespace
} // namespace ptuitest
