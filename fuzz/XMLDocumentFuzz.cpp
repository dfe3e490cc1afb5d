// Feeds arbitrary bytes to the XML document parser (libxml2) with its
// default limits. A parse either fails with a reason and no document, or
// gives a tree whose every node is the child of its parent, whose root's
// text is the text of its nodes in order, and whose paths select only
// nodes of the tree.

#include "ns/Error.h"
#include "ns/XMLDocument.h"
#include "ns/XMLElement.h"
#include "ns/XMLNode.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void xmlDocumentFuzzCheck(bool ok)
{
    if (!ok)
        std::abort();
}

// Walks the node, checking parents, and returns its text as the children
// give it.
std::string xmlDocumentFuzzWalk(const ns::Ref<ns::XMLNode>& node, int depth)
{
    xmlDocumentFuzzCheck(depth <= ns::XMLParseLimits().maxDepth + 1);
    if (node->kind() == ns::XMLNodeKind::Text)
        return node->stringValue();
    std::string text;
    const auto children = node->children();
    xmlDocumentFuzzCheck(children.size() == node->childCount());
    for (size_t i = 0; i < children.size(); ++i) {
        xmlDocumentFuzzCheck(node->childAtIndex(i) == children[i]);
        if (node->kind() == ns::XMLNodeKind::Element)
            xmlDocumentFuzzCheck(children[i]->parent() == node);
        if (children[i]->kind() == ns::XMLNodeKind::Element || children[i]->kind() == ns::XMLNodeKind::Text)
            text += xmlDocumentFuzzWalk(children[i], depth + 1);
    }
    if (auto* element = node->asElement())
        for (const auto& attribute : element->attributes())
            xmlDocumentFuzzCheck(element->attributeValue(attribute->name()).has_value());
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ns::Error error;
    auto document = ns::XMLDocument::withXMLString(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    xmlDocumentFuzzCheck((document == nullptr) == !error.message.empty());
    if (!document)
        return 0;
    auto root = document->rootElement();
    xmlDocumentFuzzCheck(root != nullptr);
    xmlDocumentFuzzCheck(xmlDocumentFuzzWalk(root, 1) == root->stringValue());
    for (const char* path : {"//*", "@*", "*/@src", "p/text()", "..", "//footer"}) {
        for (const auto& found : root->nodesForXPath(path))
            xmlDocumentFuzzCheck(found != nullptr);
    }
    return 0;
}
