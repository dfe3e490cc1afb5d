#include "ns/Xml.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace ns::xml {

namespace {

bool xmlIsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool xmlIsNameChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ':' || c == '-' || c == '.';
}

void xmlAppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

struct XmlParser {
    std::string_view text;
    size_t pos = 0;
    std::string error;

    bool fail(const std::string& why)
    {
        if (error.empty())
            error = why + " at offset " + std::to_string(pos);
        return false;
    }
    bool atEnd() const { return pos >= text.size(); }
    bool startsWith(std::string_view s) const { return text.substr(pos, s.size()) == s; }
    void skipBlanks()
    {
        while (!atEnd() && xmlIsBlank(text[pos]))
            ++pos;
    }
    // Skips past the next occurrence of end.
    bool skipPast(std::string_view end, const char* what)
    {
        const size_t found = text.find(end, pos);
        if (found == std::string_view::npos)
            return fail(std::string("unterminated ") + what);
        pos = found + end.size();
        return true;
    }
    // A document type declaration, with an internal subset in brackets.
    bool skipDoctype()
    {
        int brackets = 0;
        for (; !atEnd(); ++pos) {
            const char c = text[pos];
            if (c == '[')
                ++brackets;
            else if (c == ']')
                --brackets;
            else if (c == '>' && brackets <= 0) {
                ++pos;
                return true;
            }
        }
        return fail("unterminated document type declaration");
    }
    // Comments, processing instructions and declarations between nodes.
    bool skipMisc(bool& skipped)
    {
        skipped = true;
        if (startsWith("<!--"))
            return skipPast("-->", "comment");
        if (startsWith("<?"))
            return skipPast("?>", "processing instruction");
        if (startsWith("<!DOCTYPE"))
            return skipDoctype();
        skipped = false;
        return true;
    }
    bool readName(std::string& name)
    {
        const size_t start = pos;
        while (!atEnd() && xmlIsNameChar(text[pos]))
            ++pos;
        if (pos == start)
            return fail("expected a name");
        name.assign(text.substr(start, pos - start));
        return true;
    }
    // Decodes raw character data up to its end, resolving references.
    bool decode(std::string_view raw, std::string& out)
    {
        out.reserve(out.size() + raw.size());
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            const size_t semi = raw.find(';', i);
            if (semi == std::string_view::npos || semi - i > 12)
                return fail("unterminated entity");
            const std::string_view entity = raw.substr(i + 1, semi - i - 1);
            if (entity == "lt")
                out += '<';
            else if (entity == "gt")
                out += '>';
            else if (entity == "amp")
                out += '&';
            else if (entity == "quot")
                out += '"';
            else if (entity == "apos")
                out += '\'';
            else if (entity.size() > 1 && entity[0] == '#') {
                const bool hex = entity[1] == 'x';
                const std::string digits(entity.substr(hex ? 2 : 1));
                if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                                          std::string::npos)
                    return fail("bad character reference");
                const unsigned long code = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
                if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                    return fail("bad character reference");
                xmlAppendUtf8(out, static_cast<uint32_t>(code));
            } else {
                return fail("unknown entity");
            }
            i = semi;
        }
        return true;
    }
    bool readAttributes(Element& element, bool& selfClosing)
    {
        for (;;) {
            skipBlanks();
            if (atEnd())
                return fail("unterminated tag");
            if (text[pos] == '>') {
                ++pos;
                selfClosing = false;
                return true;
            }
            if (startsWith("/>")) {
                pos += 2;
                selfClosing = true;
                return true;
            }
            std::string name;
            if (!readName(name))
                return false;
            skipBlanks();
            if (atEnd() || text[pos] != '=')
                return fail("expected '=' after an attribute name");
            ++pos;
            skipBlanks();
            if (atEnd() || (text[pos] != '"' && text[pos] != '\''))
                return fail("expected a quoted attribute value");
            const char quote = text[pos++];
            const size_t end = text.find(quote, pos);
            if (end == std::string_view::npos)
                return fail("unterminated attribute value");
            const std::string_view raw = text.substr(pos, end - pos);
            if (raw.find('<') != std::string_view::npos)
                return fail("'<' in an attribute value");
            for (const auto& existing : element.attributes_) {
                if (existing.first == name)
                    return fail("duplicate attribute " + name);
            }
            std::string value;
            if (!decode(raw, value))
                return false;
            pos = end + 1;
            element.attributes_.emplace_back(std::move(name), std::move(value));
        }
    }
    // Reads one element starting at '<'.
    bool readElement(Element& element, int depth)
    {
        if (depth > kMaxDepth)
            return fail("elements nested too deeply");
        ++pos;  // '<'
        if (!readName(element.name_))
            return false;
        bool selfClosing = false;
        if (!readAttributes(element, selfClosing))
            return false;
        if (selfClosing)
            return true;
        bool firstNode = true;
        for (;;) {
            if (atEnd())
                return fail("unclosed element " + element.name_);
            if (text[pos] != '<') {
                const size_t end = text.find('<', pos);
                const std::string_view raw = text.substr(pos, end == std::string_view::npos ? text.npos : end - pos);
                std::string decoded;
                if (!decode(raw, decoded))
                    return false;
                pos += raw.size();
                bool blank = true;
                for (const char c : decoded)
                    blank = blank && xmlIsBlank(c);
                if (blank)
                    continue;
                if (firstNode)
                    element.text_ = std::move(decoded);
                firstNode = false;
                continue;
            }
            if (startsWith("<![CDATA[")) {
                pos += 9;
                const size_t end = text.find("]]>", pos);
                if (end == std::string_view::npos)
                    return fail("unterminated CDATA section");
                if (firstNode)
                    element.text_ = std::string(text.substr(pos, end - pos));
                firstNode = false;
                pos = end + 3;
                continue;
            }
            if (startsWith("</")) {
                pos += 2;
                std::string closing;
                if (!readName(closing))
                    return false;
                if (closing != element.name_)
                    return fail("</" + closing + "> closes <" + element.name_ + ">");
                skipBlanks();
                if (atEnd() || text[pos] != '>')
                    return fail("unterminated closing tag");
                ++pos;
                return true;
            }
            bool skipped = false;
            if (!skipMisc(skipped))
                return false;
            if (skipped)
                continue;
            auto child = std::make_unique<Element>();
            child->parent_ = &element;
            child->indexInParent_ = element.children_.size();
            if (!readElement(*child, depth + 1))
                return false;
            element.children_.push_back(std::move(child));
            firstNode = false;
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
    errno = 0;
    const long long number = std::strtoll(begin, &end, 10);
    if (end == begin || errno != 0 || number < INT32_MIN || number > INT32_MAX)
        return std::nullopt;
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
    root_.reset();
    XmlParser parser;
    parser.text = text;
    if (parser.startsWith("\xEF\xBB\xBF"))
        parser.pos = 3;
    std::unique_ptr<Element> root;
    for (;;) {
        parser.skipBlanks();
        if (parser.atEnd())
            break;
        bool skipped = false;
        if (!parser.skipMisc(skipped))
            break;
        if (skipped)
            continue;
        if (parser.text[parser.pos] != '<' || root) {
            parser.fail(root ? "content after the root element" : "expected an element");
            break;
        }
        root = std::make_unique<Element>();
        if (!parser.readElement(*root, 1))
            break;
    }
    if (parser.error.empty() && !root)
        parser.fail("no root element");
    if (!parser.error.empty()) {
        if (error)
            *error = parser.error;
        return false;
    }
    root_ = std::move(root);
    return true;
}

} // namespace ns::xml
