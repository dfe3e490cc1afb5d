// XML documents through libxml2: nodes in document order, whole texts,
// attributes and paths, as the chat's robot cards read them; and the
// texts that are refused (malformed, too large, too deep, declaring their
// own entities) without anything being loaded.

#include "ns/Error.h"
#include "ns/XMLDocument.h"
#include "ns/XMLElement.h"
#include "ns/XMLNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kCard =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- a robot's card -->\n"
    "<robot>"
    "<templateId>7</templateId>"
    "<title><p style=\"color: Red; font-weight: bold\">Build <a href=\"https://ci.example/1\">#1</a> passed"
    "<img src=\"https://ci.example/i.png\"/></p></title>"
    "<summary><p>one<br/>two &amp; <![CDATA[<three>]]></p></summary>"
    "<actions><p><button onclick=\"rerun\">Re-run</button><button>Close</button></p></actions>"
    "</robot>";

std::vector<std::string> namesOf(const std::vector<ns::Ref<ns::XMLNode>>& nodes)
{
    std::vector<std::string> out;
    for (const auto& node : nodes)
        out.push_back(node->kind() == ns::XMLNodeKind::Text ? "\"" + node->stringValue() + "\"" : node->name());
    return out;
}

TEST(XMLDocumentTest, NodesInDocumentOrderWithTheirTextsAttributesAndPaths)
{
    ns::Error error;
    auto document = ns::XMLDocument::withXMLString(kCard, &error);
    ASSERT_NE(document, nullptr) << error.message;
    auto root = document->rootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "robot");
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(namesOf(document->node()->children()), (std::vector<std::string>{"", "robot"}));  // comment, root
    EXPECT_EQ(document->node()->childAtIndex(0)->kind(), ns::XMLNodeKind::Comment);

    ASSERT_EQ(root->elementsForName("templateId").size(), 1u);
    EXPECT_EQ(root->elementsForName("templateId")[0]->stringValue(), "7");
    EXPECT_TRUE(root->elementsForName("Title").empty());  // names are case-sensitive

    // The title's paragraph: text nodes have no name, elements keep their
    // place among them.
    auto title = root->elementsForName("title")[0];
    auto p = title->elementsForName("p")[0];
    EXPECT_EQ(namesOf(p->children()), (std::vector<std::string>{"\"Build \"", "a", "\" passed\"", "img"}));
    EXPECT_EQ(p->stringValue(), "Build #1 passed");
    EXPECT_EQ(title->stringValue(), "Build #1 passed");
    EXPECT_EQ(p->attributeValue("style"), "color: Red; font-weight: bold");
    EXPECT_FALSE(p->attributeValue("class").has_value());
    EXPECT_EQ(p->attributeForName("style")->kind(), ns::XMLNodeKind::Attribute);
    EXPECT_EQ(p->children()[1]->parent(), p);

    // Paths as the card reads them.
    auto sources = p->nodesForXPath("img/@src");
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0]->stringValue(), "https://ci.example/i.png");
    EXPECT_EQ(namesOf(p->nodesForXPath("@style")), (std::vector<std::string>{"style"}));
    EXPECT_EQ(p->children()[1]->nodesForXPath("@href")[0]->stringValue(), "https://ci.example/1");
    EXPECT_TRUE(title->nodesForXPath("img/@src").empty());
    EXPECT_EQ(root->nodesForXPath("//button").size(), 2u);
    EXPECT_EQ(root->nodesForXPath("actions/p/button[@onclick]")[0]->stringValue(), "Re-run");

    // Entities and CDATA read as text; <br/> is an element between texts.
    auto summary = root->elementsForName("summary")[0]->elementsForName("p")[0];
    EXPECT_EQ(namesOf(summary->children()), (std::vector<std::string>{"\"one\"", "br", "\"two & <three>\""}));

    // The same node is the same object; a node keeps its document.
    EXPECT_EQ(root->elementsForName("title")[0], title);
    document.reset();
    root.reset();
    EXPECT_EQ(p->stringValue(), "Build #1 passed");
}

TEST(XMLDocumentTest, RefusedTextsGiveNoDocumentAndSayWhy)
{
    std::string deep;
    for (int i = 0; i < 5; ++i)
        deep += "<a>";
    for (int i = 0; i < 5; ++i)
        deep += "</a>";
    const ns::XMLParseLimits small{.maxBytes = 64, .maxDepth = 4, .maxAttributes = 3};
    struct Case {
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"", ""},
        {"not xml", ""},
        {"<a></b>", ""},
        {"<a/><b/>", ""},
        {"<a>&unknown;</a>", ""},
        {"<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>", "entity"},
        {"<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", "entity"},
        {"<r>" + std::string(70, 'x') + "</r>", "more than the 64 allowed"},
        {deep, "nested deeper than 4"},
        {"<r a='1' b='2' c='3' d='4'/>", "more than the 3 attributes"},
        {"<r><s a = '1' b=\"=\" xmlns:c='u' c:d=''/></r>", "more than the 3 attributes"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        ns::Error error;
        EXPECT_EQ(ns::XMLDocument::withXMLString(k.text, &error, small), nullptr);
        EXPECT_EQ(error.domain, "NSXMLErrorDomain");
        EXPECT_FALSE(error.message.empty());
        EXPECT_NE(error.message.find(k.says), std::string::npos) << error.message;
    }
    // An '=' in a value, a comment, a section of text or an instruction is
    // no attribute.
    for (const char* fits : {"<r a='x=y' b=\"p=q\" c='3'/>", "<r><!-- a=1 b=2 c=3 d=4 --></r>",
                             "<r><![CDATA[a=1 b=2 c=3 d=4]]></r>", "<?p a=1 b=2 c=3 d=4?><r/>"})
        EXPECT_NE(ns::XMLDocument::withXMLString(fits, nullptr, small), nullptr) << fits;
    // The defaults: 256 attributes an element, refused before the parser
    // spends its time on 20,000.
    auto attributes = [](int n) {
        std::string text = "<r";
        for (int i = 0; i < n; ++i)
            text += " a" + std::to_string(i) + "='1'";
        return text + "/>";
    };
    EXPECT_NE(ns::XMLDocument::withXMLString(attributes(256)), nullptr);
    ns::Error many;
    EXPECT_EQ(ns::XMLDocument::withXMLString(attributes(20000), &many), nullptr);
    EXPECT_NE(many.message.find("more than the 256 attributes"), std::string::npos) << many.message;
    // The defaults: 256 KB and 256 levels.
    EXPECT_EQ(ns::XMLDocument::withXMLString("<r>" + std::string(256 * 1024, 'x') + "</r>"), nullptr);
    EXPECT_NE(ns::XMLDocument::withXMLString("<r>" + std::string(1000, 'x') + "</r>"), nullptr);
}

TEST(XMLDocumentTest, DocumentTypesLoadNothing)
{
    // A DTD on the network and an unused external entity are read past:
    // nothing is fetched or opened.
    auto document = ns::XMLDocument::withXMLString(
        "<!DOCTYPE r SYSTEM \"http://dtd.invalid/r.dtd\" [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
        "<r a=\"1\">plain</r>");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->rootElement()->stringValue(), "plain");
    EXPECT_EQ(namesOf(document->node()->children()), (std::vector<std::string>{"r"}));
}

TEST(XMLDocumentTest, PathsThatAreNotPathsToNodesAreErrors)
{
    auto document = ns::XMLDocument::withXMLString("<r><a/></r>");
    ASSERT_NE(document, nullptr);
    for (const char* path : {"", "a[", "count(a)", "'text'"}) {
        ns::Error error;
        EXPECT_TRUE(document->rootElement()->nodesForXPath(path, &error).empty()) << path;
        EXPECT_FALSE(error.message.empty()) << path;
    }
}

} // namespace
