#include "chats/composer/KLChatsInputTextView.h"

#include "ns/AttributedString.h"
#include "ns/Json.h"
#include "ns/String.h"
#include "ns/Value.h"

ns::Ref<ns::AttributedString> KLChatsInputTextView::fetchMessageWithSaveString(std::string_view saved)
{
    if (ns::str::trimWhitespaceAndNewline(saved).empty())
        return nullptr;
    ns::Value runs;
    if (!ns::json::read(saved, runs) || !runs.isArray())
        return nullptr;
    std::string text;
    for (const ns::Value& run : runs.arrayValue()) {
        if (run.isString())
            text += run.stringValue();
        else if (run.isDict() && run["text"].isString())
            text += run["text"].stringValue();
    }
    if (ns::str::trimWhitespaceAndNewline(text).empty())
        return nullptr;
    return ns::AttributedString::create(text);
}

std::string KLChatsInputTextView::saveStringWithMessage(const ns::AttributedString* draft)
{
    if (!draft || ns::str::trimWhitespaceAndNewline(draft->string()).empty())
        return std::string();
    std::string saved;
    ns::json::write(ns::Value(ns::Array{ns::Value(draft->string())}), saved);
    return saved;
}
