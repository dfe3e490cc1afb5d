// Replaces built-in emoji runs with random offsets and indexes, then
// mentions of random JIDs and names (with or without everyone), in random
// text, as a message row does. Whatever the input: nothing crashes; only
// runs with start < end <= the text's length (at their turn, last first)
// and an index of a built-in picture are replaced, each by one emoji cell
// of that index; every mention pill shows "@" and a name, and a filled one
// is the reader's or everyone's; the text outside the cells is unchanged
// in order.
#include "chats/KLPTAtUserCell.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/message_view/KLChatMsgItemTextView.h"
#include "im_bridge/KLMessageAdapter.h"

#include "FuzzBytes.h"

#include "ns/AttributedString.h"
#include "ns/String.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

const char* const kNames[] = {"", "Ann", "Bob", "all", "everyone", "An", "@", "Zoë"};
const char* const kPieces[] = {"@Ann", "@Bob", "@all", "@everyone", "@", " ", ":)", "Zoë", "\xF0\x9F\x98\x80", "x"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    std::string body;
    for (uint32_t pieces = in.pick(24); pieces > 0; --pieces)
        body += in.pick(4) == 0 ? in.text() : std::string(kPieces[in.pick(10)]);
    if (!ns::str::isValidUtf8(body))
        body = "x";
    ns::AttributedString text(body);
    const std::u16string before = text.utf16();

    std::vector<KLMessageEmojiRange> runs;
    for (uint32_t count = in.pick(8); count > 0; --count)
        runs.push_back({in.pick(40), in.pick(40), in.pick(24)});
    // The rule, played on the length and the emoji's places alone, last run
    // first: a run over an emoji already put in is left.
    size_t length = text.length();
    size_t expected = 0;
    std::vector<size_t> placed;
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        if (!(run->start < run->end && run->end <= length && run->emojiIndex <= 19))
            continue;
        bool over = false;
        for (const size_t at : placed)
            over = over || (at >= run->start && at < run->end);
        if (over)
            continue;
        for (size_t& at : placed) {
            if (at >= run->end)
                at -= run->end - run->start - 1;
        }
        placed.push_back(run->start);
        length -= run->end - run->start - 1;
        ++expected;
    }
    check(KLChatMsgItemTextView::replaceEmojiRuns(text, runs) == expected);
    check(text.length() == length);
    size_t cells = 0;
    for (size_t i = 0; i < text.length(); ++i) {
        auto attachment = text.attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>();
        if (!attachment)
            continue;
        auto* cell = dynamic_cast<KLPTEmojiCell*>(attachment->attachmentCell().get());
        check(cell && cell->index() <= 19 && text.utf16()[i] == ns::AttachmentCharacter);
        ++cells;
    }
    check(cells == expected);

    std::vector<KLChatMsgItemTextView::Mention> mentions;
    for (uint32_t count = in.pick(6); count > 0; --count)
        mentions.push_back({in.pick(3) == 0 ? std::string(KLChatMsgItemTextView::kEveryoneJID)
                                            : "u" + std::to_string(in.pick(4)) + "@x",
                            kNames[in.pick(8)]});
    const bool everyone = in.pick(2) == 1;
    const size_t lengthBefore = text.length();
    KLChatMsgItemTextView::replaceMentions(text, mentions, everyone,
                                           [](const std::string& jid) { return jid == "u0@x"; });
    check(text.length() <= lengthBefore);
    for (size_t i = 0; i < text.length(); ++i) {
        auto attachment = text.attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>();
        auto* pill = attachment ? dynamic_cast<KLPTAtUserCell*>(attachment->attachmentCell().get()) : nullptr;
        if (!pill)
            continue;
        check(pill->name().size() > 1 && pill->name()[0] == '@');
        if (pill->backgroundColor())
            check(pill->jid() == "u0@x" || pill->jid() == KLChatMsgItemTextView::kEveryoneJID);
    }
    // Text outside the cells keeps its order: what is left is a subsequence.
    size_t at = 0;
    for (char16_t c : text.utf16()) {
        if (c == ns::AttachmentCharacter)
            continue;
        while (at < before.size() && before[at] != c)
            ++at;
        check(at < before.size());
        ++at;
    }
    return 0;
}
