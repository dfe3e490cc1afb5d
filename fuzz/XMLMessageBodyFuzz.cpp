// Reads random bot-message bodies as XML message bodies, raw or wrapped in
// a card's summary, body or actions so that the walk is reached often.
// Whatever the body: nothing crashes; a failed body has no lists and no
// message; a parsed one has all four lists (empty when it is a plain
// message); a message read is never empty; "\r" appears only as the whole
// value of a line-break item, never inside text; every item has a value.
// Inputs are capped, and the parser's size and depth limits keep the work
// linear in the body.
#include "chats/message_view/KLChatXMLMessageBody.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

void checkItems(const std::optional<ns::Array>& items)
{
    check(items.has_value());
    for (const ns::Value& value : *items) {
        check(value.isDict());
        const ns::Dict& item = value.dictValue();
        const auto text = item.find("value");
        check(text != item.end() && text->second.isString());
        const std::string& shown = text->second.stringValue();
        if (shown == "\r")
            continue;
        check(shown.find('\r') == std::string::npos);
        check(shown.find('\n') == std::string::npos);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0] % 4;
    std::string body(reinterpret_cast<const char*>(data + 1), std::min<size_t>(size - 1, 64 * 1024));
    static const char* const kOpen[] = {"", "<m><summary><p>", "<m><body><p>", "<m><actions><p>"};
    static const char* const kClose[] = {"", "</p></summary></m>", "</p><footer>f</footer></body></m>",
                                         "</p></actions></m>"};
    body = kOpen[mode] + body + kClose[mode];
    auto parsed = KLChatXMLMessageBody::initWithXMLString(body);
    if (parsed->failed()) {
        check(!parsed->isOnlyMessage() && !parsed->message());
        check(!parsed->titleArray() && !parsed->summmaryArray() && !parsed->buddyArray() && !parsed->actionArray());
        return 0;
    }
    checkItems(parsed->titleArray());
    checkItems(parsed->summmaryArray());
    checkItems(parsed->buddyArray());
    checkItems(parsed->actionArray());
    if (parsed->isOnlyMessage()) {
        check(parsed->message() && !parsed->message()->empty());
        check(parsed->titleArray()->empty() && parsed->summmaryArray()->empty() && parsed->buddyArray()->empty() &&
              parsed->actionArray()->empty());
    } else {
        check(!parsed->message());
    }
    return 0;
}
