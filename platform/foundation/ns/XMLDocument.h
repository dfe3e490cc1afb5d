#pragma once
// ns::XMLDocument: an XML document parsed by libxml2 from outside text,
// as the platform's XML document is, read through ns::XMLNode and
// ns::XMLElement.
//
// Outside text is parsed defensively: nothing in it makes the parser reach
// the network or a file (no DTD loading, no external entities); references
// to entities the document declares itself are refused rather than
// expanded; and a text longer than the size limit (256 KB unless set),
// nested deeper than the depth limit (256) or with an element of more
// attributes than the attribute limit (256) is refused before or while it
// is read. A refused or malformed text gives no document and an error saying
// why.

#include "ns/Object.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace ns {

struct Error;
class XMLElement;
class XMLNode;

namespace xml_detail {
struct Tree;
}

struct XMLParseLimits {
    size_t maxBytes = 256 * 1024;
    int maxDepth = 256;
    // Per element, namespace declarations included; checked before the
    // parser reads the text, whose duplicate check grows with the square.
    size_t maxAttributes = 256;
};

class XMLDocument : public Object {
public:
    // The document of that text, or null with *error set.
    static Ref<XMLDocument> withXMLString(std::string_view text, Error* error = nullptr, XMLParseLimits limits = {});

    // The root element; null only for a document without one.
    Ref<XMLElement> rootElement() const;
    // The document as a node (its children: the root and the comments and
    // instructions around it).
    Ref<XMLNode> node() const;

    // Internal: made by withXMLString.
    explicit XMLDocument(std::shared_ptr<xml_detail::Tree> tree);
    ~XMLDocument() override;

private:
    std::shared_ptr<xml_detail::Tree> tree_;
};

} // namespace ns
