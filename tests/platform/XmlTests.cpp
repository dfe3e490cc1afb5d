/*
 * Exercises a small XML parser through its document and element classes: a successful parse gives
 * a root element, from which children, siblings, attributes and text are reached. Integer
 * attributes are read as optionals, empty for values that are absent or are not numbers that fit.
 * A failed parse reports a message and leaves no root, even when the same document held one
 * before.
 */
#include "ns/Xml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(XmlTest, ReadsElementsAttributesAndText)
{
    ns::xml::Document doc;
    ASSERT_TRUE(doc.parse("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- answer -->\n"
                          "<Result kind='a &amp; b'>\n"
                          "  <Buddy success=\" 0 \" reason=\"5\">Ann &lt;3 &#x263A;&#65;</Buddy>\n"
                          "  <Other/>\n"
                          "  <Buddy><![CDATA[<Bob>]]></Buddy>\n"
                          "  <Buddy>  <Inner/>tail</Buddy>\n"
                          "</Result>\n<!-- after -->"));
    const ns::xml::Element* root = doc.rootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Result");
    EXPECT_EQ(root->attribute("kind"), "a & b");
    EXPECT_FALSE(root->attribute("missing").has_value());
    EXPECT_FALSE(root->text().has_value());  // blanks only

    const ns::xml::Element* first = root->firstChildElement("Buddy");
    ASSERT_NE(first, nullptr);
    // The references decode to U+263A, which is the UTF-8 bytes E2 98 BA, and to 65, which is A.
    // The expected literal is split before the A because a hex escape would otherwise take it as
    // another digit.
    EXPECT_EQ(first->text(), "Ann <3 \xE2\x98\xBA" "A");
    EXPECT_EQ(first->intAttribute("success"), 0);
    EXPECT_EQ(first->intAttribute("reason"), 5);
    const ns::xml::Element* second = first->nextSiblingElement("Buddy");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), "<Bob>");
    const ns::xml::Element* third = second->nextSiblingElement("Buddy");
    ASSERT_NE(third, nullptr);
    // The first node inside is an element, so there is no text.
    EXPECT_FALSE(third->text().has_value());
    EXPECT_EQ(third->nextSiblingElement("Buddy"), nullptr);
    EXPECT_EQ(first->nextSiblingElement()->name(), "Other");
    EXPECT_EQ(root->firstChildElement()->name(), "Buddy");
    EXPECT_EQ(root->nextSiblingElement(), nullptr);
}

TEST(XmlTest, IntegerAttributes)
{
    ns::xml::Document doc;
    ASSERT_TRUE(doc.parse("<e a='12' b='-7' c='x' d='1x' e='' f='99999999999' g=' 3 '/>"));
    const ns::xml::Element* e = doc.rootElement();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->intAttribute("a"), 12);
    EXPECT_EQ(e->intAttribute("b"), -7);
    EXPECT_EQ(e->intAttribute("g"), 3);
    // Besides the empty and non-numeric values, 99999999999 fails because it exceeds the largest
    // 32-bit integer, 2147483647.
    for (const char* bad : {"c", "d", "e", "f", "missing"})
        EXPECT_FALSE(e->intAttribute(bad).has_value()) << bad;
}

TEST(XmlTest, MalformedInputLeavesNoRoot)
{
    // This text is well formed, so its depth of 300 is the sole reason for refusal.
    std::string nested;
    for (int i = 0; i < 300; ++i)
        nested += "<a>";
    for (int i = 0; i < 300; ++i)
        nested += "</a>";
    const std::string cases[] = {
        "",
        "   ",
        "not xml",
        "<a>",
        "<a></b>",
        "<a x='1' x='2'/>",
        "<a x=1/>",
        "<a>&unknown;</a>",
        "<a>&#0;</a>",
        "<a>&#xD800;</a>",
        "<a/><b/>",
        "<a/>text",
        "<!-- open",
        "<a><![CDATA[open</a>",
        "<a x='<'/>",
        nested,
    };
    for (const std::string& text : cases) {
        ns::xml::Document doc;
        // Parsing something good first matters: a fresh document would have no root anyway, so it
        // takes this to show that a failure discards the old tree.
        ASSERT_TRUE(doc.parse("<ok/>"));
        std::string error;
        EXPECT_FALSE(doc.parse(text, &error)) << text;
        EXPECT_EQ(doc.rootElement(), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(XmlTest, DocumentTypeIsSkippedNotExpanded)
{
    ns::xml::Document doc;
    // The declaration alone is accepted; it is a reference to the entity, as in the last line of
    // the test, that fails.
    ASSERT_TRUE(doc.parse("<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>plain</r>"));
    ASSERT_NE(doc.rootElement(), nullptr);
    EXPECT_EQ(doc.rootElement()->text(), "plain");
    // Its entities are not known afterwards.
    EXPECT_FALSE(doc.parse("<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>"));
}

} // namespace
