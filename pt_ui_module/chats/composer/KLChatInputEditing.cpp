#include "chats/composer/KLChatInputEditing.h"

#include "ns/Event.h"
#include "ns/String.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"

namespace chat_input {

bool changeText(ns::TextView& view, ns::Range range, const ns::AttributedString& text)
{
    // Past the end the platform would raise; the callers get NO instead.
    if (range.location > view.length() || range.length > view.length() - range.location)
        return false;
    auto protect = ns::protect(&view);
    if (!view.shouldChangeTextInRange(range, text.string()))
        return false;
    ns::TextStorage& storage = view.textStorage();
    storage.beginEditing();
    storage.replaceCharacters(range, text);
    storage.endEditing();
    view.setSelectedRange(ns::Range{range.location + text.length(), 0});
    view.didChangeText();
    return true;
}

bool changeTextWithContents(ns::TextView& view, const ns::Dict& contents)
{
    const std::optional<ns::Range> range = rangeFromValue(ns::valueFor(contents, "range"));
    const auto content = ns::valueFor(contents, "content").objectAs<ns::AttributedString>();
    return range && content && changeText(view, *range, *content);
}

ns::Value rangeValue(ns::Range range)
{
    return ns::Value(ns::Dict{{"location", uint64_t{range.location}}, {"length", uint64_t{range.length}}});
}

std::optional<ns::Range> rangeFromValue(const ns::Value& value)
{
    const ns::Value location = value["location"];
    const ns::Value length = value["length"];
    auto count = [](const ns::Value& v) {
        return v.type() == ns::Value::Type::UInt || (v.type() == ns::Value::Type::Int && v.toInt64() >= 0);
    };
    if (!value.isDict() || !count(location) || !count(length))
        return std::nullopt;
    return ns::Range{size_t(location.toUInt64()), size_t(length.toUInt64())};
}

bool closeSessionForKey(ns::TextView& view, const ns::Event& event)
{
    auto* d = dynamic_cast<KLChatInputTextViewDelegate*>(view.delegate());
    if (!d || !(event.modifierFlags() & ns::EventModifier::Command)
        || ns::str::lowercase(event.charactersIgnoringModifiers()) != "w" || !d->respondsToOnCloseCurrentSession())
        return false;
    auto protect = ns::protect(&view);
    d->onCloseCurrentSession(nullptr);
    return true;
}

bool closeSessionForKeyEquivalent(ns::TextView& view, const ns::Event& event)
{
    // Focused, Command-W is the chat's before it is the window's.
    ns::Window* window = view.window();
    return window && window->firstResponder() == &view && closeSessionForKey(view, event);
}

} // namespace chat_input
