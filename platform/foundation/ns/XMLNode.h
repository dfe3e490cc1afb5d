#pragma once
// ns::XMLNode: one node of a parsed XML document (ns::XMLDocument): an
// element, an attribute, a run of text, a comment or a processing
// instruction, as the platform's XML tree offers them. Nodes are read-only
// views into their document, which they keep alive; asking for the same
// node twice gives the same object.
//
// Text nodes have no name, as on the platform; the string value of an
// element is all the text inside it, in document order.

#include "ns/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

struct Error;
class XMLElement;

namespace xml_detail {
struct Tree;
}

enum class XMLNodeKind { Document, Element, Attribute, Text, Comment, ProcessingInstruction };

class XMLNode : public Object {
public:
    ~XMLNode() override;

    XMLNodeKind kind() const { return kind_; }
    // The element's, attribute's or instruction's name; "" for text, comments
    // and the document.
    std::string name() const;
    // A text's or comment's text, an attribute's value, or all the text
    // inside an element or the document.
    std::string stringValue() const;

    // Tree ---------------------------------------------------------------------------------
    // Elements, text, comments and instructions, in document order; an
    // attribute's and a text's are empty.
    std::vector<Ref<XMLNode>> children() const;
    size_t childCount() const;
    // Null past the end.
    Ref<XMLNode> childAtIndex(size_t index) const;
    // Null for the document (and for a root element's parent, the document).
    Ref<XMLNode> parent() const;
    // The element at this node, or null.
    XMLElement* asElement();

    // The nodes an XPath expression selects from this node, in document
    // order ("img/@src", "p", "//footer", "text()", "..", with predicates).
    // Empty with *error set for an expression that does not parse or does
    // not select nodes (a number, a string).
    std::vector<Ref<XMLNode>> nodesForXPath(std::string_view path, Error* error = nullptr) const;

    // Internal: made by the document for one node of its tree.
    XMLNode(std::shared_ptr<xml_detail::Tree> tree, void* node, XMLNodeKind kind);

protected:
    void* node() const { return node_; }
    const std::shared_ptr<xml_detail::Tree>& tree() const { return tree_; }

private:
    std::shared_ptr<xml_detail::Tree> tree_;
    void* node_;  // the libxml2 node, owned by the tree
    XMLNodeKind kind_;
};

} // namespace ns
