/*
 * Parses a short XML text through ns::XMLDocument and copies the result into a plain tree of
 * Elements that no longer needs that document. Document::parse applies the size limits and hands
 * the root to XmlParser::copy, which recurses through the child elements. The copy records each
 * child's parent and its index there, and the sibling search relies on both.
 */
#include "ns/Xml.h"

#include "ns/Error.h"
#include "ns/XMLDocument.h"
#include "ns/XMLElement.h"

#include <cerrno>
#include <cstdlib>

namespace ns::xml {

namespace {

bool xmlIsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool onlyBlanks(const std::string& text)
{
    for (char c : text)
        if (!xmlIsBlank(c))
            return false;
    return true;
}

} // namespace

// Copies what the reader keeps of a parsed document's elements.
struct XmlParser {
    static void copy(const XMLElement& from, Element& to)
    {
        to.name_ = from.name();
        for (const auto& attribute : from.attributes())
            to.attributes_.emplace_back(attribute->name(), attribute->stringValue());
        bool first = true;
        for (const auto& child : from.children()) {
            if (child->kind() == XMLNodeKind::Comment || child->kind() == XMLNodeKind::ProcessingInstruction)
                continue;
            // Comments and instructions do not use up the first place, but an element or a blank
            // text does. With a comment, "hi" and an element b inside, the text is "hi"; with b
            // first and "hi" after it, there is none.
            if (first && child->kind() == XMLNodeKind::Text) {
                if (std::string text = child->stringValue(); !onlyBlanks(text))
                    to.text_ = std::move(text);
            }
            first = false;
            auto* element = child->asElement();
            if (!element)
                continue;
            auto copied = std::make_unique<Element>();
            // The bare pointer holds because every Element sits in its own unique_ptr and does not
            // move when a children_ vector grows.
            copied->parent_ = &to;
            // Taken before the push, so the size is the slot this child will get: with two
            // children already there, the third gets index 2.
            copied->indexInParent_ = to.children_.size();
            copy(*element, *copied);
            to.children_.push_back(std::move(copied));
        }
    }
};

std::optional<std::string> Element::attribute(std::string_view name) const
{
    for (const auto& [key, value] : attributes_) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

std::optional<int32_t> Element::intAttribute(std::string_view name) const
{
    const std::optional<std::string> value = attribute(name);
    if (!value)
        return std::nullopt;
    const char* begin = value->c_str();
    char* end = nullptr;
    // strtoll sets errno only on failure, so an older value must be cleared first.
    errno = 0;
    const long long number = std::strtoll(begin, &end, 10);
    // "2147483648" fits a long long but exceeds INT32_MAX, so it is refused rather than wrapped;
    // end == begin means no digits were found.
    if (end == begin || errno != 0 || number < INT32_MIN || number > INT32_MAX)
        return std::nullopt;
    // "42 " passes here, while "42px" stops at the p and is refused below.
    while (*end && xmlIsBlank(*end))
        ++end;
    if (*end != '\0')
        return std::nullopt;
    return static_cast<int32_t>(number);
}

const Element* Element::firstChildElement(std::string_view name) const
{
    for (const auto& child : children_) {
        if (name.empty() || child->name_ == name)
            return child.get();
    }
    return nullptr;
}

const Element* Element::nextSiblingElement(std::string_view name) const
{
    if (!parent_)
        return nullptr;
    const auto& siblings = parent_->children_;
    for (size_t i = indexInParent_ + 1; i < siblings.size(); ++i) {
        if (name.empty() || siblings[i]->name_ == name)
            return siblings[i].get();
    }
    return nullptr;
}

bool Document::parse(std::string_view text, std::string* error)
{
    // Dropped before parsing, so a failure cannot leave the previous text's tree behind.
    root_.reset();
    Error failure;
    auto document = XMLDocument::withXMLString(text, &failure, {.maxBytes = kMaxBytes, .maxDepth = kMaxDepth, .maxAttributes = kMaxAttributes});
    auto rootElement = document ? document->rootElement() : nullptr;
    if (!rootElement) {
        if (error)
            *error = failure.message.empty() ? "no root element" : failure.message;
        return false;
    }
    auto root = std::make_unique<Element>();
    XmlParser::copy(*rootElement, *root);
    root_ = std::move(root);
    return true;
}

} // namespace ns::xml
