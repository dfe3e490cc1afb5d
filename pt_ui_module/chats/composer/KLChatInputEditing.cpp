/*
 * Carries out edits on a chat input view's text and answers questions about its caret, keys and
 * screen position. Both edits built from a dictionary, replacing contents and inserting a mention,
 * end in changeText, which alone touches the storage. A mention takes two steps: mentionKeyAtCaret
 * finds the key range, the view mixin keeps it, and insertMention later writes over it, so the
 * text must not shift in between. Nothing is kept here between calls, and ranges count UTF-16
 * units.
 */
#include "chats/composer/KLChatInputEditing.h"

#include "chats/KLPTAtUserCell.h"

#include "ns/Event.h"
#include "ns/LayoutManager.h"
#include "ns/String.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"

namespace chat_input {

// The length is compared with what remains after location, because adding the two could wrap
// around for a huge range and pass the check.
bool changeText(ns::TextView& view, ns::Range range, const ns::AttributedString& text)
{
    // Past the end the platform would raise; the callers get NO instead.
    if (range.location > view.length() || range.length > view.length() - range.location)
        return false;
    // The delegate runs inside this call and may drop the last other reference to the view.
    auto protect = ns::protect(&view);
    if (!view.shouldChangeTextInRange(range, text.string()))
        return false;
    ns::TextStorage& storage = view.textStorage();
    storage.beginEditing();
    storage.replaceCharacters(range, text);
    storage.endEditing();
    // The caret goes behind the new text before the change is announced, so listeners already see
    // it there: five units put over {3, 2} leave it at 8.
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

std::optional<std::pair<ns::Range, std::string>> mentionKeyAtCaret(const ns::TextView& view)
{
    const std::vector<ns::Range> ranges = view.selectedRanges();
    if (ranges.empty())
        return std::nullopt;
    const ns::Range caret = ranges.front();
    const std::u16string& units = view.textStorage().utf16();
    // A caret at 0 must stop here, since the search below starts one unit before it and would
    // wrap.
    if (caret.length != 0 || caret.location == 0 || caret.location > units.size())
        return std::nullopt;
    // Spaces and line breaks do not end the search. For "hi @bob" with the caret at 7, the "@" is
    // at 3 and the key is {4, 3}; right after the "@" the key is empty.
    const size_t at = units.rfind(u'@', caret.location - 1);
    if (at == std::u16string::npos)
        return std::nullopt;
    const ns::Range key{at + 1, caret.location - at - 1};
    return std::pair{key, ns::str::fromUtf16(units.substr(key.location, key.length))};
}

void insertMention(ns::TextView& view, ns::Range keyRange, const ns::Dict& member)
{
    if (keyRange.location == ns::NotFound)
        return;
    auto cell = ns::make<KLPTAtUserCell>();
    cell->setName("@" + ns::valueFor(member, "name").stringValue());
    cell->setJid(ns::valueFor(member, "jid").stringValue());
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    ns::Ref<ns::AttributedString> text = ns::AttributedString::withAttachment(attachment);
    text->append(ns::AttributedString(" ", view.typingAttributes()));
    // The "@" goes too, unless the key starts the text.
    const ns::Range range = keyRange.location == 0 ? keyRange : ns::Range{keyRange.location - 1, keyRange.length + 1};
    // A key of {4, 3} is widened to {3, 4}; the attachment and the space are two units, so the
    // caret ends at 5.
    changeText(view, range, *text);
}

ns::Value rangeValue(ns::Range range)
{
    return ns::Value(ns::Dict{{"location", uint64_t{range.location}}, {"length", uint64_t{range.length}}});
}

std::optional<ns::Range> rangeFromValue(const ns::Value& value)
{
    const ns::Value location = value["location"];
    const ns::Value length = value["length"];
    // Signed integers pass only from 0 up, as a negative one would turn into a huge size_t.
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
    // Other modifiers are not looked at, so Command-Shift-W matches too.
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

std::optional<ns::Rect> screenRectOfCharacters(const ns::TextView& view, ns::Range characters)
{
    ns::LayoutManager* layout = view.layoutManager();
    if (!layout || !view.window())
        return std::nullopt;
    if (characters.location == ns::NotFound)
        characters = ns::Range{0, 0};
    // Layout works in glyphs, which need not match characters one to one, hence the conversion
    // first.
    ns::Rect glyphs = layout->boundingRectForGlyphRange(layout->glyphRangeForCharacterRange(characters),
                                                        view.textContainer());
    // The glyphs are laid out in the container, which sits at the view's
    // container origin; the view's own coordinates carry its scrolling.
    const ns::Point inset = view.textContainerOrigin();
    glyphs.origin.x += inset.x;
    glyphs.origin.y += inset.y;
    return view.convertRectToScreen(glyphs);
}

} // namespace chat_input
