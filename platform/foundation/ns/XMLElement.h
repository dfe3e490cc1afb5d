#pragma once
// ns::XMLElement: an element of a parsed XML document, with its attributes
// and its child elements found by name (exact, case-sensitive).

#include "ns/XMLNode.h"

#include <optional>

namespace ns {

class XMLElement : public XMLNode {
public:
    using XMLNode::XMLNode;

    // The direct child elements of that name, in order.
    std::vector<Ref<XMLElement>> elementsForName(std::string_view name) const;
    // The attribute node of that name, or null.
    Ref<XMLNode> attributeForName(std::string_view name) const;
    // The attribute's value, or none.
    std::optional<std::string> attributeValue(std::string_view name) const;
    std::vector<Ref<XMLNode>> attributes() const;
};

} // namespace ns
