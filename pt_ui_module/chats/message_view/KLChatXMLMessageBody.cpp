/*
 * Turns the XML of a message into either one plain text or lists of card items, all within the
 * constructor. The text is parsed under size and depth limits, then the root is walked; a message
 * element ends the walk before any card part is read. Otherwise title, summary, body and actions
 * are read in turn, with getInfoFromNode building an item from a child node's text, style and
 * link. The lists have to exist before the walk, because the readers dereference them unchecked.
 */
#include "chats/message_view/KLChatXMLMessageBody.h"

#include "KCommonUI/KLUtil.h"

#include "ns/Color.h"
#include "ns/String.h"
#include "ns/XMLDocument.h"
#include "ns/XMLElement.h"

#include <array>
#include <utility>

namespace {

constexpr std::string_view kLineSeparator = "\u2028";

struct ColourName {
    std::string_view name;
    std::string_view value;
};

constexpr std::array<ColourName, 17> kColourNames = {{
    {"Aqua", "00FFFF"},
    {"Black", "000000"},
    {"Blue", "0000FF"},
    {"Fuchsia", "FF00FF"},
    {"Gray", "808080"},
    {"Green", "008000"},
    {"Lime", "00FF00"},
    {"Maroon", "800000"},
    {"Navy", "000080"},
    {"Olive", "808000"},
    {"Orange", "FFA500"},
    {"Purple", "800080"},
    {"Red", "FF0000"},
    {"Silver", "C0C0C0"},
    {"Teal", "008080"},
    {"White", "FFFFFF"},
    {"Yellow", "FFFF00"},
}};

// Comparing sizes first spares the lowercasing when the lengths already differ.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && ns::str::lowercase(a) == ns::str::lowercase(b);
}

// The first direct child element of that exact name.
ns::Ref<ns::XMLElement> firstChild(const ns::XMLElement& parent, std::string_view name)
{
    std::vector<ns::Ref<ns::XMLElement>> found = parent.elementsForName(name);
    return found.empty() ? nullptr : found.front();
}

// The path starts at the node: "img/@src" finds the src of a direct img child, not of one nested
// deeper.
std::optional<std::string> firstValueAtPath(const ns::XMLNode& node, std::string_view path)
{
    const std::vector<ns::Ref<ns::XMLNode>> found = node.nodesForXPath(path);
    if (found.empty() || !found.front())
        return std::nullopt;
    return found.front()->stringValue();
}

// A node that is not an element, such as plain text, gives nullopt, so its item ends up with a
// value only.
std::optional<std::string> attributeOf(const ns::XMLNode& node, std::string_view name)
{
    auto* element = const_cast<ns::XMLNode&>(node).asElement();
    return element ? element->attributeValue(name) : std::nullopt;
}

// The result is always the opposite of isBr. Nameless nodes count as not br, which keeps plain
// text between elements.
bool isNamelessOrNotBr(const ns::XMLNode& node, bool& isBr)
{
    const std::string name = node.name();
    isBr = !name.empty() && equalsIgnoringCase(name, "br");
    return !isBr;
}

ns::Dict lineBreakItem()
{
    return ns::Dict{{"value", "\r"}};
}

} // namespace

KLChatXMLMessageBody::KLChatXMLMessageBody(std::string_view xml)
{
    ns::XMLParseLimits limits;
    limits.maxBytes = kMaxBodyBytes;
    limits.maxDepth = kMaxBodyDepth;
    ns::Ref<ns::XMLDocument> document = ns::XMLDocument::withXMLString(xml, nullptr, limits);
    if (!document) {
        failed_ = true;
        return;
    }
    // A document without a root element leaves these lists empty and failed_ false.
    titleArray_.emplace();
    summmaryArray_.emplace();
    buddyArray_.emplace();
    actionArray_.emplace();
    if (ns::Ref<ns::XMLElement> root = document->rootElement())
        parserXMLElement(*root);
}

// The returned view points into the constant table, so it stays valid after the call.
std::optional<std::string_view> KLChatXMLMessageBody::colorValueForName(std::string_view name)
{
    for (const ColourName& colour : kColourNames) {
        if (equalsIgnoringCase(colour.name, name))
            return colour.value;
    }
    return std::nullopt;
}

// A "\r\n" pair is taken as one line end: "a\r\nb" gets one separator, while "a\n\rb" gets two.
std::string KLChatXMLMessageBody::lineEndsToLineSeparators(std::string_view text)
{
    std::string out;
    // Only a first guess: a one-byte "\n" grows to three bytes in UTF-8, so the string may still
    // reallocate.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += kLineSeparator;
        } else if (c == '\n') {
            out += kLineSeparator;
        } else {
            out += c;
        }
    }
    return out;
}

ns::Dict KLChatXMLMessageBody::getInfoFromNode(const ns::XMLNode& node)
{
    ns::Dict item{{"value", lineEndsToLineSeparators(node.stringValue())}};
    if (const std::optional<std::string> style = attributeOf(node, "style")) {
        // The word counts anywhere in the style and in any case, whereas "color:" below must be
        // lower case.
        if (ns::str::containsCaseInsensitive(*style, "bold"))
            item["isBold"] = true;
        // Only the first part naming a colour decides, even when what is
        // left of it is no colour.
        for (const std::string& part : ns::str::split(*style, ";")) {
            if (part.find("color:") == std::string::npos)
                continue;
            // Both notations end as bare digits: " color: #FF0000" becomes "FF0000", and " color:
            // Red" becomes "Red", which the table turns into "FF0000". Trimming has to come before
            // the lookup, since the names are matched whole.
            std::string rest = ns::str::replaceAll(ns::str::replaceAll(part, "color:", ""), "#", "");
            rest = ns::str::trimWhitespaceAndNewline(rest);
            if (const std::optional<std::string_view> named = colorValueForName(rest))
                rest = std::string(*named);
            if (ns::Ref<ns::Color> colour = colorWithRGBString(rest))
                item["color"] = ns::Value(colour);
            break;
        }
    }
    if (const std::optional<std::string> href = attributeOf(node, "href"))
        item["url"] = *href;
    return item;
}

void KLChatXMLMessageBody::parserXMLElement(ns::XMLElement& root)
{
    if (ns::Ref<ns::XMLElement> message = firstChild(root, "message")) {
        // An empty message element ends the walk: nothing else is read.
        std::string text = message->stringValue();
        if (!text.empty()) {
            isOnlyMessage_ = true;
            message_ = std::move(text);
        }
        return;
    }
    message_.reset();
    if (ns::Ref<ns::XMLElement> templateId = firstChild(root, "templateId"))
        tmpID_ = templateId->stringValue();
    readTitle(root);
    readSummary(root);
    readBody(root);
    readActions(root);
}

// With a p, each child except br becomes an item of its own, so "A<br/>B" gives "A" and "B" with
// no break between them. Without one, the whole title is a single item and its first direct link
// applies to all of the text.
void KLChatXMLMessageBody::readTitle(ns::XMLElement& root)
{
    titleArray_->clear();
    ns::Ref<ns::XMLElement> title = firstChild(root, "title");
    if (!title)
        return;
    if (ns::Ref<ns::XMLElement> p = firstChild(*title, "p")) {
        // Every item appended sets the image from the same first img of
        // the p: read it once.
        const std::optional<std::string> image = firstValueAtPath(*p, "img/@src");
        for (const ns::Ref<ns::XMLNode>& child : p->children()) {
            bool isBr = false;
            if (!child || !isNamelessOrNotBr(*child, isBr))
                continue;
            titleArray_->push_back(getInfoFromNode(*child));
            // Set inside the loop, so a p that yields no item leaves imageURL_ as it was.
            if (image)
                imageURL_ = image;
        }
        return;
    }
    ns::Dict item{{"value", lineEndsToLineSeparators(title->stringValue())}};
    if (const std::optional<std::string> href = firstValueAtPath(*title, "a/@href"))
        item["url"] = *href;
    titleArray_->push_back(std::move(item));
    if (const std::optional<std::string> image = firstValueAtPath(*title, "img/@src"))
        imageURL_ = image;
}

// Reads only the first p. Unlike in the title, a br is kept as an item: "A<br/>B" gives "A", "\r",
// "B".
void KLChatXMLMessageBody::readSummary(ns::XMLElement& root)
{
    summmaryArray_->clear();
    ns::Ref<ns::XMLElement> summary = firstChild(root, "summary");
    if (!summary)
        return;
    if (ns::Ref<ns::XMLElement> p = firstChild(*summary, "p")) {
        for (const ns::Ref<ns::XMLNode>& child : p->children()) {
            bool isBr = false;
            if (!child)
                continue;
            if (isNamelessOrNotBr(*child, isBr))
                summmaryArray_->push_back(getInfoFromNode(*child));
            else
                summmaryArray_->push_back(lineBreakItem());
        }
        return;
    }
    summmaryArray_->push_back(ns::Dict{{"value", lineEndsToLineSeparators(summary->stringValue())}});
}

// Reads every p into one flat list, with nothing marking where one paragraph ends and the next
// begins. A footer may stand inside a p, where it keeps its place and style, or directly under
// body, where it is added last as text only.
void KLChatXMLMessageBody::readBody(ns::XMLElement& root)
{
    ns::Ref<ns::XMLElement> body = firstChild(root, "body");
    if (!body)
        return;
    const std::vector<ns::Ref<ns::XMLElement>> paragraphs = body->elementsForName("p");
    if (paragraphs.empty())
        return;
    bool footerMet = false;
    for (const ns::Ref<ns::XMLElement>& p : paragraphs) {
        for (const ns::Ref<ns::XMLNode>& child : p->children()) {
            bool isBr = false;
            if (!child)
                continue;
            if (!isNamelessOrNotBr(*child, isBr)) {
                buddyArray_->push_back(lineBreakItem());
                continue;
            }
            ns::Dict item = getInfoFromNode(*child);
            if (child->name() == "footer") {
                item["isFooter"] = true;
                footerMet = true;
            }
            buddyArray_->push_back(std::move(item));
        }
    }
    // A footer found inside a paragraph wins; those directly under body are read only when there
    // was none.
    if (footerMet)
        return;
    for (const ns::Ref<ns::XMLElement>& footer : body->elementsForName("footer"))
        buddyArray_->push_back(ns::Dict{{"value", lineEndsToLineSeparators(footer->stringValue())}, {"isFooter", true}});
}

// Keeps button elements and nameless nodes of the first p and drops the rest, br included. A
// button "OK" with onclick "x" gives value "OK", title "OK" and action "x"; the title keeps its
// line ends, while the value has them replaced.
void KLChatXMLMessageBody::readActions(ns::XMLElement& root)
{
    actionArray_->clear();
    ns::Ref<ns::XMLElement> actions = firstChild(root, "actions");
    ns::Ref<ns::XMLElement> p = actions ? firstChild(*actions, "p") : nullptr;
    if (!p)
        return;
    for (const ns::Ref<ns::XMLNode>& child : p->children()) {
        if (!child)
            continue;
        const std::string name = child->name();
        if (!name.empty() && name != "button")
            continue;
        ns::Dict item = getInfoFromNode(*child);
        item["title"] = child->stringValue();
        if (const std::optional<std::string> onclick = attributeOf(*child, "onclick"))
            item["action"] = *onclick;
        actionArray_->push_back(std::move(item));
    }
}
