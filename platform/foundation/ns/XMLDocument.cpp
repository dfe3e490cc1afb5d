/*
 * Turns XML text into a document object, or into an error that says why not. withXMLString runs
 * its checks from cheap to costly: the size, then a scan for attribute counts, then the libxml2
 * parse, then a walk over the finished tree for depth and entity references. A tree that passes is
 * handed to a shared Tree, through which rootElement() and node() wrap libxml2 nodes on request.
 */
#include "ns/XMLDocument.h"

#include "ns/Error.h"
#include "ns/XMLElement.h"
#include "ns/XMLTree.h"

#include <libxml/parser.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <string>
#include <string_view>

namespace ns {

namespace {

constexpr const char* kXMLErrorDomain = "NSXMLErrorDomain";

Error xmlDocumentError(int64_t code, std::string message)
{
    return {kXMLErrorDomain, code, std::move(message)};
}

// Why the tree cannot be shown, or "" when it can: too deep, or holding a
// reference to an entity the document declared.
std::string refusal(const xmlNode* node, int depth, int maxDepth)
{
    for (; node; node = node->next) {
        if (node->type == XML_ENTITY_REF_NODE)
            return "the document refers to an entity it declares (&" +
                   std::string(reinterpret_cast<const char*>(node->name)) + ";), which is not expanded";
        if (node->type != XML_ELEMENT_NODE)
            continue;
        // Tested before descending, so the recursion itself goes no deeper than maxDepth. The root
        // counts as 1: with maxDepth 2, <a><b/></a> passes and a child element of b is refused.
        if (depth + 1 > maxDepth)
            return "elements nested deeper than " + std::to_string(maxDepth);
        if (auto why = refusal(node->children, depth + 1, maxDepth); !why.empty())
            return why;
    }
    return {};
}

// The most attributes any start tag of the text has, counting up to
// limit + 1 at most: a lexical pass (comments, CDATA sections,
// instructions, declarations and end tags skipped; an '=' outside quotes
// in a start tag is one attribute) that costs one look at each byte.
size_t mostAttributes(std::string_view text, size_t limit)
{
    size_t most = 0;
    size_t i = 0;
    // An end mark that is missing moves i to the end of the text, which also ends the outer loop.
    auto skipPast = [&](std::string_view end) {
        const size_t at = text.find(end, i);
        i = at == std::string_view::npos ? text.size() : at + end.size();
    };
    while (most <= limit && (i = text.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = text.substr(i);
        // Comments and CDATA must be tested before the plain "<!", which would end them at their
        // first '>'. Stepping over the opening mark first keeps "<!-->" from being read as a
        // closed comment.
        if (rest.starts_with("<!--")) {
            i += 4;
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i += 9;
            skipPast("]]>");
        } else if (rest.starts_with("<?")) {
            i += 2;
            skipPast("?>");
        } else if (rest.starts_with("<!") || rest.starts_with("</")) {
            i += 2;
            skipPast(">");
        } else {
            size_t count = 0;
            char quote = 0;
            // Quotes hide '=', '<' and '>': <a x="1>2=3" y='"'> counts 2. On a '<' the scan stops
            // without passing it, so the outer loop takes it as the next tag.
            for (++i; i < text.size(); ++i) {
                const char c = text[i];
                if (quote) {
                    quote = c == quote ? 0 : quote;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    ++count;
                } else if (c == '>' || c == '<') {
                    break;
                }
            }
            most = std::max(most, count);
        }
    }
    return most;
}

} // namespace

XMLDocument::XMLDocument(std::shared_ptr<xml_detail::Tree> tree) : tree_(std::move(tree)) {}
XMLDocument::~XMLDocument() = default;

Ref<XMLDocument> XMLDocument::withXMLString(std::string_view text, Error* error, XMLParseLimits limits)
{
    // The INT_MAX test holds whatever limit the caller sets, because libxml2 takes the length as
    // an int.
    if (text.size() > limits.maxBytes || text.size() > size_t(INT_MAX)) {
        setError(error, xmlDocumentError(4, "the document is " + std::to_string(text.size()) + " bytes, more than the " +
                                        std::to_string(limits.maxBytes) + " allowed"));
        return {};
    }
    if (mostAttributes(text, limits.maxAttributes) > limits.maxAttributes) {
        setError(error, xmlDocumentError(1, "an element has more than the " + std::to_string(limits.maxAttributes) +
                                                " attributes allowed"));
        return {};
    }
    static std::once_flag initialised;
    // libxml2's global state has to be set up once before threads parse at the same time.
    std::call_once(initialised, [] { xmlInitParser(); });

    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) {
        setError(error, xmlDocumentError(2, "no memory for the parser"));
        return {};
    }
    // No network, no DTD loading or validation, no entity substitution;
    // CDATA reads as text; problems come back as the error, not on stderr.
    const int options = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr doc = xmlCtxtReadMemory(context, text.data(), int(text.size()), nullptr, nullptr, options);
    std::string why;
    if (!doc || !context->wellFormed) {
        // The last error belongs to the context, so its message and line are copied into why
        // before the context is freed. libxml2 ends its messages with a newline, which is trimmed
        // so that the line number can follow.
        const xmlError* last = xmlCtxtGetLastError(context);
        why = last && last->message ? last->message : "the text is not well-formed XML";
        while (!why.empty() && (why.back() == '\n' || why.back() == ' '))
            why.pop_back();
        if (last)
            why += " (line " + std::to_string(last->line) + ")";
    } else if (!xmlDocGetRootElement(doc)) {
        why = "the document has no root element";
    } else {
        why = refusal(doc->children, 0, limits.maxDepth);
    }
    xmlFreeParserCtxt(context);
    // A non-empty why is the sole mark of failure from here on. The tree is not owned by the
    // context, so it is freed separately.
    if (!why.empty()) {
        if (doc)
            xmlFreeDoc(doc);
        setError(error, xmlDocumentError(1, why));
        return {};
    }
    // The Tree now owns doc and frees it in its destructor; nothing here may free it after this
    // point.
    return make<XMLDocument>(std::make_shared<xml_detail::Tree>(doc));
}

Ref<XMLElement> XMLDocument::rootElement() const
{
    // The cast holds because wrap() makes an XMLElement for each element node; a null root passes
    // through as null.
    return std::static_pointer_cast<XMLElement>(tree_->wrap(xmlDocGetRootElement(tree_->doc)));
}

Ref<XMLNode> XMLDocument::node() const
{
    // xmlDoc starts with the same fields as xmlNode, type and children among them, which is what
    // lets it be handled as a node.
    return tree_->wrap(reinterpret_cast<xmlNodePtr>(tree_->doc));
}

} // namespace ns
