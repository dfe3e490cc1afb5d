// Runs the emoji font rule over random composed sequences (emoji, joined
// families, flags, skin tones, keycaps, variation selectors, letters,
// digits, spaces, line breaks, CJK, combining marks, lone surrogates and
// attachments) in the main-window module signed in against the simulated
// core, so that the emoji table answers as in the chat. Whatever the text:
// it is unchanged; it counts as emoji only only when it is at most 199
// units long and every piece is white space, an emoji of the emoji face or
// an emoji cell; exactly the emoji get the chosen font; the emoji cells'
// big flag is the answer.
#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/KLSysEmojiMgr.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "FuzzBytes.h"
#include "PTModuleFuzz.h"

#include "ns/AttributedString.h"
#include "ns/Font.h"
#include "ns/String.h"
#include "ns/TextBoundary.h"
#include "simcore/SimCore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 ||
           c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

const char* const kPieces[] = {
    "\U0001F600", "\U0001F44D", "\U0001F3FD", "\u200D", "\uFE0F", "\U0001F468", "\U0001F469", "\U0001F1EF",
    "\U0001F1F5", "1", "\u20E3", "#", "*", "a", "Z", "0", " ", "\n", "\t", "\u2028", "\u2029", "\u3000",
    "\u00A0", "\u4E2D", "\u0301", "\u00E9", "\u2764", "\u263A", "\U000E0067", "\x7f", "~", "!",
};

void checkText(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    std::u16string units;
    std::vector<std::pair<size_t, ns::Ref<ns::TextAttachment>>> attachments;
    while (!in.empty() && units.size() < 260) {
        const uint8_t op = in.byte();
        if (op < 200) {
            units += ns::str::toUtf16(kPieces[op % (sizeof kPieces / sizeof kPieces[0])]);
        } else if (op < 215) {
            auto attachment = ns::make<ns::TextAttachment>();
            if (op & 1) {
                auto cell = ns::make<KLPTEmojiCell>();
                cell->setIsBigSize(in.byte() & 1);
                attachment->setAttachmentCell(cell);
            } else {
                attachment->setAttachmentCell(ns::make<ns::TextAttachmentCell>());
            }
            attachments.emplace_back(units.size(), attachment);
            units += ns::AttachmentCharacter;
        } else if (op < 225) {
            units += char16_t(0xD800 + in.byte());  // a lone surrogate
        } else {
            units += char16_t(in.byte() << 8 | in.byte());
        }
    }
    auto text = ns::make<ns::AttributedString>(units);
    for (const auto& [at, attachment] : attachments)
        text->addAttribute(ns::AttachmentAttributeName, ns::Value(attachment), {at, 1});

    const ns::Ref<ns::Font> only = ns::Font::emojiFont(30);
    const ns::Ref<ns::Font> mixed = ns::Font::emojiFont(22);
    const bool emojiOnly = KLNewCommonAPI::changeEmojiString(*text, only, mixed);
    check(text->utf16() == units);
    if (emojiOnly)
        check(units.size() <= KLNewCommonAPI::kEmojiOnlyMaxLength);

    KLChatEmojiWindowController* picker = KLCustomEmojiMgr::sharedInstance()->emojiWindowController();
    check(picker && picker->sysEmojiMgr());
    const KLSysEmojiMgr& table = *picker->sysEmojiMgr();
    for (size_t start = 0; start < units.size();) {
        const size_t end = std::max(ns::text_boundary::nextCharacter(units, start), start + 1);
        const std::string piece = ns::str::fromUtf16(std::u16string_view(units).substr(start, end - start));
        const bool emoji = !KLNewCommonAPI::isFilterEmojiString(piece) && table.isInEmojiFont(piece);
        const auto font = text->attributeAt(ns::FontAttributeName, start).objectAs<ns::Font>();
        check(emoji ? font == (emojiOnly ? only : mixed) : font == nullptr);
        ns::Ref<KLPTEmojiCell> cell;
        if (end - start == 1 && units[start] == ns::AttachmentCharacter) {
            const auto attachment = text->attributeAt(ns::AttachmentAttributeName, start).objectAs<ns::TextAttachment>();
            cell = attachment ? std::dynamic_pointer_cast<KLPTEmojiCell>(attachment->attachmentCell()) : nullptr;
            if (cell && !emoji)
                check(cell->isBigSize() == emojiOnly);
        }
        if (emojiOnly)
            check(emoji || cell || (end - start == 1 && isSpace(units[start])));
        start = end;
    }
}

} // namespace

// In the module signed in, so that the Chats tab exists.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore&) {
        check(KLNewCommonAPI::chatMgr() != nullptr);
        checkText(data, size);
    });
    return 0;
}
