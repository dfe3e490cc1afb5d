#pragma once
// A small reader for the short answers the meeting core sends as XML:
// elements, attributes and first texts, copied out of an ns::XMLDocument
// (libxml2), so it reads exactly what the document reads and refuses what
// it refuses: malformed text, an unknown entity, a reference to an entity
// the text declares (nothing is expanded, nothing is loaded: a document
// type declaration opens no file), more than kMaxBytes of text, nesting
// deeper than kMaxDepth or an element of more than kMaxAttributes
// attributes. A failed parse leaves no root.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ns::xml {

inline constexpr int kMaxDepth = 256;
inline constexpr size_t kMaxBytes = 256 * 1024;
inline constexpr size_t kMaxAttributes = 256;

class Element {
public:
    const std::string& name() const { return name_; }
    // The element's first text, when the first node inside it is text that
    // is not only blanks (entities decoded); nullopt otherwise.
    const std::optional<std::string>& text() const { return text_; }

    // The attribute's value (entities decoded), or nullopt when absent.
    std::optional<std::string> attribute(std::string_view name) const;
    // The attribute read as a decimal 32-bit integer (blanks around it
    // allowed); nullopt when absent or not such an integer.
    std::optional<int32_t> intAttribute(std::string_view name) const;

    // The first child element of that name (any name when empty), or null.
    const Element* firstChildElement(std::string_view name = {}) const;
    // The next sibling element of that name (any name when empty), or null.
    const Element* nextSiblingElement(std::string_view name = {}) const;
    const std::vector<std::unique_ptr<Element>>& children() const { return children_; }

private:
    friend class Document;
    friend struct XmlParser;
    std::string name_;
    std::optional<std::string> text_;
    std::vector<std::pair<std::string, std::string>> attributes_;
    std::vector<std::unique_ptr<Element>> children_;
    const Element* parent_ = nullptr;
    size_t indexInParent_ = 0;
};

class Document {
public:
    // Parses UTF-8 text. On failure returns false, leaves no root and
    // describes why in *error.
    bool parse(std::string_view text, std::string* error = nullptr);
    // The root element, or null when nothing was parsed.
    const Element* rootElement() const { return root_.get(); }

private:
    std::unique_ptr<Element> root_;
};

} // namespace ns::xml
