#pragma once
// A laid-out card as one readable line: paragraph ends as <PS>, line
// breaks as <LS>, and each cell as [kind:what] (a button [b:NAME], the
// more button [more:NAME], [select:TEXT], [edit], [icon], [expand:N+] or
// [expand:N-], [file:NAME], [name:TEXT]; a character that is not a cell's
// but carries one shows "{stray attachment}" before it); plus small readers of the
// attributes at a character.

#include "im_bridge/app_cards/KLPTCommonAppActionCell.h"
#include "im_bridge/app_cards/KLPTCommonAppButtonCell.h"
#include "im_bridge/app_cards/KLPTCommonAppExpandCell.h"
#include "im_bridge/app_cards/KLPTCommonAppFileCell.h"
#include "im_bridge/app_cards/KLPTCommonAppImageCell.h"
#include "im_bridge/app_cards/KLPTCommonAppNameCell.h"
#include "im_bridge/app_cards/KLPTCommonAppSelectCell.h"

#include "ns/AttributedString.h"
#include "ns/String.h"

#include <memory>
#include <string>

namespace ptuitest {

template <class Cell>
ns::Ref<Cell> cardCellAt(const ns::AttributedString& text, size_t index)
{
    auto attachment = text.attributeAt(ns::AttachmentAttributeName, index).objectAs<ns::TextAttachment>();
    return attachment ? std::dynamic_pointer_cast<Cell>(attachment->attachmentCell()) : nullptr;
}

inline std::string cardCellName(const ns::AttributedString& text, size_t index)
{
    if (auto b = cardCellAt<KLPTCommonAppButtonCell>(text, index))
        return (b->isMoreButton ? "[more:" : "[b:") + b->name + "]";
    if (auto s = cardCellAt<KLPTCommonAppSelectCell>(text, index))
        return "[select:" + s->text + "]";
    if (cardCellAt<KLPTCommonAppActionCell>(text, index))
        return "[edit]";
    if (cardCellAt<KLPTCommonAppImageCell>(text, index))
        return "[icon]";
    if (auto e = cardCellAt<KLPTCommonAppExpandCell>(text, index))
        return "[expand:" + std::to_string(e->index) + (e->isExpanded() ? "+]" : "-]");
    if (auto f = cardCellAt<KLPTCommonAppFileCell>(text, index))
        return "[file:" + (f->fileName ? f->fileName->string() : std::string()) + "]";
    if (auto n = cardCellAt<KLPTCommonAppNameCell>(text, index))
        return "[name:" + (n->name ? n->name->string() : std::string()) + "]";
    return "[?]";
}

inline std::string cardText(const ns::AttributedString& text)
{
    std::string out;
    const std::u16string& units = text.utf16();
    size_t plainStart = 0;
    auto flush = [&](size_t end) {
        out += ns::str::fromUtf16(units.substr(plainStart, end - plainStart));
    };
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        if (c != ns::AttachmentCharacter && !text.attributeAt(ns::AttachmentAttributeName, i).isNil()) {
            // An attachment belongs to its own character only.
            flush(i);
            out += "{stray attachment}";
            plainStart = i;
        }
        if (c != u'\u2029' && c != u'\u2028' && c != ns::AttachmentCharacter)
            continue;
        flush(i);
        out += c == u'\u2029' ? "<PS>" : c == u'\u2028' ? "<LS>" : cardCellName(text, i);
        plainStart = i + 1;
    }
    flush(units.size());
    return out;
}

inline ns::Ref<ns::ParagraphStyle> cardStyleAt(const ns::AttributedString& text, size_t index)
{
    return text.attributeAt(ns::ParagraphStyleAttributeName, index).objectAs<ns::ParagraphStyle>();
}

// The UTF-16 index of the first occurrence of the UTF-8 text.
inline size_t cardIndexOf(const ns::AttributedString& text, const std::string& what)
{
    return text.utf16().find(ns::str::toUtf16(what));
}

} // namespace ptuitest
