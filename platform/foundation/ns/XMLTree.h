#pragma once
// Internal to ns::XMLDocument and ns::XMLNode: the parsed libxml2 tree and
// the node objects made for it so far (one per libxml2 node, so asking
// twice gives the same object). Not for other code: it names libxml2.

#include "ns/Object.h"
#include "ns/XMLNode.h"

#include <libxml/tree.h>

#include <mutex>
#include <unordered_map>

namespace ns::xml_detail {

struct Tree : std::enable_shared_from_this<Tree> {
    explicit Tree(xmlDocPtr doc) : doc(doc) {}
    ~Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // The object for a libxml2 node of this tree (an element gets an
    // XMLElement); null for a node the tree does not show (a DTD, an
    // entity reference).
    Ref<XMLNode> wrap(xmlNodePtr node);

    xmlDocPtr doc;
    std::mutex mutex;
    std::unordered_map<const void*, Weak<XMLNode>> nodes;
};

// The kind the tree shows a libxml2 node as, or false for none.
bool kindOf(const xmlNode* node, XMLNodeKind& kind);

} // namespace ns::xml_detail
