/*
 * Presents libxml2 nodes as shared wrapper objects and reads names, text, children, attributes and
 * XPath results through them. Each wrapper holds a share of the Tree, so the parsed document lives
 * as long as any wrapper does, even after its XMLDocument is gone. Navigation goes through
 * Tree::wrap, which reuses a live wrapper for a node before making a new one. Node types unknown
 * to kindOf get no wrapper and stay hidden.
 */
#include "ns/XMLNode.h"

#include "ns/Error.h"
#include "ns/XMLElement.h"
#include "ns/XMLTree.h"

#include <libxml/xpath.h>

namespace ns {

namespace xml_detail {

Tree::~Tree()
{
    xmlFreeDoc(doc);
}

// Sets kind only when it returns true. Document type declarations and entity references are among
// the types that fall to false.
bool kindOf(const xmlNode* node, XMLNodeKind& kind)
{
    switch (node->type) {
    case XML_DOCUMENT_NODE: kind = XMLNodeKind::Document; return true;
    case XML_ELEMENT_NODE: kind = XMLNodeKind::Element; return true;
    case XML_ATTRIBUTE_NODE: kind = XMLNodeKind::Attribute; return true;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE: kind = XMLNodeKind::Text; return true;
    case XML_COMMENT_NODE: kind = XMLNodeKind::Comment; return true;
    case XML_PI_NODE: kind = XMLNodeKind::ProcessingInstruction; return true;
    default: return false;
    }
}

Ref<XMLNode> Tree::wrap(xmlNodePtr node)
{
    XMLNodeKind kind;
    if (!node || !kindOf(node, kind))
        return {};
    // Look-up and insertion share one lock, so two threads asking for the same node get the same
    // wrapper.
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = nodes.find(node); it != nodes.end())
        if (auto existing = it->second.lock())
            return existing;
    // Elements must be made as XMLElement, as the static casts in elementsForName() and
    // XMLDocument::rootElement() depend on it. shared_from_this() needs the Tree to be held by a
    // shared_ptr already.
    Ref<XMLNode> made = kind == XMLNodeKind::Element ? Ref<XMLNode>(make<XMLElement>(shared_from_this(), node, kind))
                                                     : make<XMLNode>(shared_from_this(), node, kind);
    nodes[node] = made;
    return made;
}

} // namespace xml_detail

namespace {

xmlNodePtr xmlRaw(void* node)
{
    return static_cast<xmlNodePtr>(node);
}

std::string xmlText(const xmlChar* chars)
{
    return chars ? std::string(reinterpret_cast<const char*>(chars)) : std::string();
}

// Collects text in document order and passes over comments and instructions:
// <a>x<b>y</b><!--c-->z</a> gives "xyz". The recursion follows element nesting, which
// withXMLString has limited.
void appendXMLText(const xmlNode* node, std::string& out)
{
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            out += xmlText(child->content);
        else if (child->type == XML_ELEMENT_NODE)
            appendXMLText(child, out);
    }
}

// The children a node shows: an element's or document's content nodes
// (attributes are not children).
bool hasShownChildren(const xmlNode* node)
{
    return node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE;
}

} // namespace

XMLNode::XMLNode(std::shared_ptr<xml_detail::Tree> tree, void* node, XMLNodeKind kind)
    : tree_(std::move(tree)), node_(node), kind_(kind)
{
}

XMLNode::~XMLNode() = default;

std::string XMLNode::name() const
{
    switch (kind_) {
    case XMLNodeKind::Element:
    case XMLNodeKind::Attribute:
    case XMLNodeKind::ProcessingInstruction: return xmlText(xmlRaw(node_)->name);
    default: return {};
    }
}

std::string XMLNode::stringValue() const
{
    const xmlNode* node = xmlRaw(node_);
    switch (kind_) {
    case XMLNodeKind::Text:
    case XMLNodeKind::Comment:
    case XMLNodeKind::ProcessingInstruction: return xmlText(node->content);
    // libxml2 keeps an attribute's value in child text nodes; xmlAttr has no content field, so
    // reading node->content as for text would be wrong here.
    case XMLNodeKind::Attribute: {
        std::string out;
        for (const xmlNode* child = node->children; child; child = child->next)
            out += xmlText(child->content);
        return out;
    }
    case XMLNodeKind::Element:
    case XMLNodeKind::Document: {
        std::string out;
        appendXMLText(node, out);
        return out;
    }
    }
    return {};
}

std::vector<Ref<XMLNode>> XMLNode::children() const
{
    std::vector<Ref<XMLNode>> out;
    // An attribute's children pointer leads to the text of its value, which is read through
    // stringValue() and not shown as child nodes.
    if (!hasShownChildren(xmlRaw(node_)))
        return out;
    for (xmlNodePtr child = xmlRaw(node_)->children; child; child = child->next)
        if (auto wrapped = tree_->wrap(child))
            out.push_back(std::move(wrapped));
    return out;
}

// Counts with the same kindOf test that wrap() applies, so the result equals children().size()
// without making wrappers.
size_t XMLNode::childCount() const
{
    size_t count = 0;
    XMLNodeKind kind;
    if (hasShownChildren(xmlRaw(node_)))
        for (const xmlNode* child = xmlRaw(node_)->children; child; child = child->next)
            count += xml_detail::kindOf(child, kind) ? 1 : 0;
    return count;
}

Ref<XMLNode> XMLNode::childAtIndex(size_t index) const
{
    XMLNodeKind kind;
    if (!hasShownChildren(xmlRaw(node_)))
        return {};
    // Only nodes that kindOf accepts use up the index, which keeps the numbering equal to that of
    // children(). Each call walks from the first child, so children() is cheaper for visiting them
    // all.
    for (xmlNodePtr child = xmlRaw(node_)->children; child; child = child->next) {
        if (!xml_detail::kindOf(child, kind))
            continue;
        if (index == 0)
            return tree_->wrap(child);
        --index;
    }
    return {};
}

Ref<XMLNode> XMLNode::parent() const
{
    xmlNodePtr up = xmlRaw(node_)->parent;
    // The root element answers null, as the document node is not reported as a parent;
    // XMLDocument::node() gives it.
    if (!up || up->type == XML_DOCUMENT_NODE)
        return {};
    return tree_->wrap(up);
}

// The pointer is null for other kinds and carries no share, so the caller must keep this node
// alive while using it.
XMLElement* XMLNode::asElement()
{
    return dynamic_cast<XMLElement*>(this);
}

std::vector<Ref<XMLNode>> XMLNode::nodesForXPath(std::string_view path, Error* error) const
{
    std::vector<Ref<XMLNode>> out;
    const std::string expression(path);
    // libxml2 reads the path as a C string, so an embedded NUL would silently cut it short; it is
    // refused like an empty path.
    if (expression.empty() || expression.find('\0') != std::string::npos) {
        setError(error, {"NSXMLErrorDomain", 1, "an empty path selects nothing"});
        return out;
    }
    xmlXPathContextPtr context = xmlXPathNewContext(tree_->doc);
    if (!context) {
        setError(error, {"NSXMLErrorDomain", 2, "no memory for the path"});
        return out;
    }
    // Relative paths start from this node, while those beginning with '/' start from the document.
    context->node = xmlRaw(node_);
    // Errors come back as the result; nothing is printed.
    context->error = [](void*, xmlErrorPtr) {};
    xmlXPathObjectPtr result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression.c_str()), context);
    // A valid expression that yields no node set is an error too: count(//a) gives a number and
    // ends here. A path that matches nothing gives an empty list and no error.
    if (!result || result->type != XPATH_NODESET) {
        setError(error, {"NSXMLErrorDomain", 3, "\"" + expression + "\" is not a path to nodes"});
    } else if (result->nodesetval) {
        // XPath can also select namespace nodes, which are not ordinary tree nodes; wrap() answers
        // null for them and they are left out.
        for (int i = 0; i < result->nodesetval->nodeNr; ++i)
            if (auto wrapped = tree_->wrap(result->nodesetval->nodeTab[i]))
                out.push_back(std::move(wrapped));
    }
    // Frees the result and its node list but not the tree's nodes, so the wrappers made above stay
    // usable.
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return out;
}

// XMLElement ------------------------------------------------------------------------------

std::vector<Ref<XMLElement>> XMLElement::elementsForName(std::string_view name) const
{
    std::vector<Ref<XMLElement>> out;
    // Looks at direct children only. libxml2 stores a declared prefix apart from the name, so
    // <p:item> is found as "item".
    for (xmlNodePtr child = xmlRaw(node())->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlText(child->name) == name)
            out.push_back(std::static_pointer_cast<XMLElement>(tree()->wrap(child)));
    return out;
}

Ref<XMLNode> XMLElement::attributeForName(std::string_view name) const
{
    // Namespace declarations are kept in a separate list by libxml2, so xmlns is not found here
    // nor listed by attributes().
    for (xmlAttrPtr attribute = xmlRaw(node())->properties; attribute; attribute = attribute->next)
        if (xmlText(attribute->name) == name)
            return tree()->wrap(reinterpret_cast<xmlNodePtr>(attribute));
    return {};
}

std::optional<std::string> XMLElement::attributeValue(std::string_view name) const
{
    // Keeps a missing attribute apart from an empty one: x="" gives an empty string, no x gives
    // nullopt.
    auto attribute = attributeForName(name);
    if (!attribute)
        return std::nullopt;
    return attribute->stringValue();
}

std::vector<Ref<XMLNode>> XMLElement::attributes() const
{
    std::vector<Ref<XMLNode>> out;
    for (xmlAttrPtr attribute = xmlRaw(node())->properties; attribute; attribute = attribute->next)
        out.push_back(tree()->wrap(reinterpret_cast<xmlNodePtr>(attribute)));
    return out;
}

} // namespace ns
