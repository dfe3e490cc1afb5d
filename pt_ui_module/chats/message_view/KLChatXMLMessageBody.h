#pragma once
// KLChatXMLMessageBody: the XML body of a bot or webhook message (type 11)
// read into either a plain message text or the parts of an app card: a
// template id, title, summary and body items, an image and action buttons.
// Each item is a dictionary: "value" (the node's text, line ends as
// U+2028; a line break item is "\r"), optionally "isBold", "color" (a
// colour object), "url", "isFooter", and on actions "title" and "action".
// Parsed once, in the constructor. The body is outside text: it is read
// with the platform reader's defences and tighter limits, and a body over
// them counts as not well formed. Main thread or any one thread.

#include "ns/Object.h"
#include "ns/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace ns {
class XMLElement;
class XMLNode;
}

class KLChatXMLMessageBody : public ns::Object {
public:
    // Message bodies are short; anything bigger or deeper is not a body.
    static constexpr size_t kMaxBodyBytes = 256 * 1024;
    static constexpr int kMaxBodyDepth = 64;

    explicit KLChatXMLMessageBody(std::string_view xml);
    static ns::Ref<KLChatXMLMessageBody> initWithXMLString(std::string_view xml)
    {
        return ns::make<KLChatXMLMessageBody>(xml);
    }

    bool failed() const { return failed_; }
    bool isOnlyMessage() const { return isOnlyMessage_; }
    void setIsOnlyMessage(bool only) { isOnlyMessage_ = only; }
    // Nil (nullopt) unless a non-empty message element was read.
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message) { message_ = std::move(message); }
    const std::optional<std::string>& tmpID() const { return tmpID_; }
    void setTmpID(std::optional<std::string> id) { tmpID_ = std::move(id); }
    const std::optional<std::string>& imageURL() const { return imageURL_; }
    void setImageURL(std::optional<std::string> url) { imageURL_ = std::move(url); }

    // Nil (nullopt) when the body did not parse; empty lists otherwise.
    const std::optional<ns::Array>& titleArray() const { return titleArray_; }
    const std::optional<ns::Array>& summmaryArray() const { return summmaryArray_; }
    const std::optional<ns::Array>& buddyArray() const { return buddyArray_; }
    const std::optional<ns::Array>& actionArray() const { return actionArray_; }

    // The item of one node: its text and what its style and link say.
    static ns::Dict getInfoFromNode(const ns::XMLNode& node);
    // The walk of the root element.
    void parserXMLElement(ns::XMLElement& root);

    // The six hexadecimal digits of a colour name (any case), or nullopt.
    static std::optional<std::string_view> colorValueForName(std::string_view name);
    // "\r\n", then "\n", then "\r" become U+2028.
    static std::string lineEndsToLineSeparators(std::string_view text);

    std::string className() const override { return "KLChatXMLMessageBody"; }

private:
    void readTitle(ns::XMLElement& root);
    void readSummary(ns::XMLElement& root);
    void readBody(ns::XMLElement& root);
    void readActions(ns::XMLElement& root);

    bool failed_ = false;
    bool isOnlyMessage_ = false;
    std::optional<std::string> message_;
    std::optional<std::string> tmpID_;
    std::optional<std::string> imageURL_;
    std::optional<ns::Array> titleArray_;
    std::optional<ns::Array> summmaryArray_;
    std::optional<ns::Array> buddyArray_;
    std::optional<ns::Array> actionArray_;
};
