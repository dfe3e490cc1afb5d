// Message texts of any make handed to the editor of a sent message in the
// signed-in module, as the message list hands it a row's text: runs of any
// bytes, blanks, line breaks and runs long enough to pass the 4096-unit
// limit, built-in emoji pictures (typed or picked), mentions, stray
// attachment characters, links and paragraph styles on random ranges. Then
// random typing, Backspace, Save and answers of the core, online or not.
// Whatever the text:
// - the editor holds exactly the text handed to it, without links and in
//   the default paragraph style;
// - after every change the too-long error shows exactly while the text is
//   longer than 4096 units;
// - Backspace gives a typed emoji picture's shortcode back in its place and
//   leaves everything else to the text view;
// - Save hands the text on only when it is not blank, has a message id,
//   fits and the connection is good, and then once, with that text and id,
//   Save showing "Saving..." until an answer or an error; otherwise it
//   shows the error the check found, or nothing for a blank text;
// - an answer for another message changes nothing; YES ends the edit, NO
//   shows the network error with Save usable again.
#include "chats/KLPTAtUserCell.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/composer/KLChatEditMessageViewController.h"
#include "chats/composer/KLChatInputBaseTextView.h"

#include "KCommonUI/KLButtons.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/AttributedString.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/TextStorage.h"
#include "ns/Value.h"
#include "simcore/SimCore.h"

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

using Editor = KLChatEditMessageViewController;

// What the editor asks of the list: recorded.
class RecordingList : public KLChatEditMessageViewDelegate {
public:
    std::string EditOrSendTextMessageWithInfo(const ns::Dict& info) override
    {
        saved.push_back(info);
        return {};
    }
    void endEditMessage() override { ++ended; }
    std::vector<ns::Dict> saved;
    int ended = 0;
};

ns::Ref<ns::AttributedString> attachmentWith(ns::Ref<ns::TextAttachmentCell> cell)
{
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(std::move(cell));
    return ns::AttributedString::withAttachment(attachment);
}

// One piece of a message's text.
ns::Ref<ns::AttributedString> somePiece(fuzzbytes::FuzzBytes& in)
{
    static const char* const kWords[] = {"a", " ", "  \n\t", "\n", "\xE2\x80\xA8", "@Ann", ":smile:", ":",
                                         "\xF0\x9F\x98\x80", "\xEF\xBF\xBC", "\xE6\xBC\xA2", "e\xCC\x81"};
    switch (in.pick(8)) {
    case 0:
        return ns::AttributedString::create(in.text());
    case 1: {
        // Long runs, to reach and pass the limit.
        static const size_t kRuns[] = {1000, 2048, 4095, 4096, 4097};
        return ns::AttributedString::create(std::string(kRuns[in.pick(5)], in.byte() & 1 ? 'x' : ' '));
    }
    case 2: {
        auto cell = ns::make<KLPTEmojiCell>();
        const uint32_t index = in.pick(20);
        cell->setName(in.byte() & 7 ? ":emoji" + std::to_string(index) + ":" : in.text());
        cell->setIndex(index);
        cell->setAddByPanel(in.byte() & 1);
        return attachmentWith(cell);
    }
    case 3: {
        auto cell = ns::make<KLPTAtUserCell>();
        cell->setName("@" + in.text());
        cell->setJid("ann@x");
        return attachmentWith(cell);
    }
    default:
        return ns::AttributedString::create(kWords[in.pick(sizeof(kWords) / sizeof(kWords[0]))]);
    }
}

ns::Ref<ns::AttributedString> someMessage(fuzzbytes::FuzzBytes& in)
{
    auto text = ns::AttributedString::create("");
    for (uint32_t n = in.pick(10); n > 0 && !in.empty(); --n)
        text->append(*somePiece(in));
    const size_t length = text->length();
    for (uint32_t n = in.pick(4); n > 0 && length > 0; --n) {
        const size_t start = in.pick(uint32_t(length));
        const ns::Range range{start, 1 + in.pick(uint32_t(length - start))};
        switch (in.pick(3)) {
        case 0:
            text->addAttribute(ns::LinkAttributeName, ns::Value("https://example.com/" + in.text()), range);
            break;
        case 1:
            text->addAttribute("KIM_KLLinkAttributeName", ns::Value(in.text()), range);
            break;
        default: {
            auto paragraph = ns::ParagraphStyle::defaultStyle();
            paragraph->firstLineHeadIndent = 12;
            text->addAttribute(ns::ParagraphStyleAttributeName, ns::Value(ns::Ref<ns::Object>(paragraph)), range);
        }
        }
    }
    return text;
}

// The text handed over: same characters, no link, plain paragraphs.
void checkHandedOver(const ns::TextStorage& storage, const ns::AttributedString& given)
{
    check(storage.string() == given.string());
    // Run by run: what holds at a run's start holds over all of it.
    for (size_t at = 0; at < storage.length();) {
        ns::Range run;
        const ns::Dict attributes = storage.attributesAt(at, &run);
        check(run.location <= at && run.location + run.length > at);
        const auto find = [&](std::string_view name) {
            const auto found = attributes.find(name);
            return found == attributes.end() ? ns::Value() : found->second;
        };
        check(find(ns::LinkAttributeName).isNil());
        check(find("KIM_KLLinkAttributeName").isNil());
        auto style = find(ns::ParagraphStyleAttributeName).objectAs<ns::ParagraphStyle>();
        check(style && style->firstLineHeadIndent == 0);
        at = run.location + run.length;
    }
}

void checkLengthError(Editor& editor)
{
    const bool tooLong = editor.textView()->textStorage().length() > Editor::kMaxTextLength;
    check((editor.errorType() == Editor::kErrorTooLong) == tooLong);
}

// Backspace at a random caret.
void backspace(Editor& editor, fuzzbytes::FuzzBytes& in)
{
    KLChatInputBaseTextView* text = editor.textView();
    const size_t length = text->textStorage().length();
    const size_t caret = in.pick(uint32_t(length + 1));
    text->setSelectedRange(ns::Range{caret, 0});
    const std::u16string before = text->textStorage().utf16();
    std::string name;
    bool givesBack = false;
    if (caret > 0 && before[caret - 1] == ns::AttachmentCharacter) {
        auto attachment =
            text->textStorage().attributeAt(ns::AttachmentAttributeName, caret - 1).objectAs<ns::TextAttachment>();
        auto* cell = attachment ? dynamic_cast<KLPTEmojiCell*>(attachment->attachmentCell().get()) : nullptr;
        givesBack = cell && !cell->addByPanel();
        name = cell ? cell->name() : std::string();
    }
    const bool parse = text->shouldParseEmoji();
    const bool handled = editor.textViewDoCommandBySelector(text, "deleteBackward:");
    check(handled == givesBack);
    check(text->shouldParseEmoji() == parse);
    if (!handled) {
        check(text->textStorage().utf16() == before);
        return;
    }
    std::u16string expected = before;
    expected.replace(caret - 1, 1, ns::str::toUtf16(name));
    check(text->textStorage().utf16() == expected);
    checkLengthError(editor);
}

void save(Editor& editor, RecordingList& list, bool online)
{
    const std::string body = editor.textView()->textStorage().string();
    const size_t length = editor.textView()->textStorage().length();
    const uint64_t errorBefore = editor.errorType();
    const std::string titleBefore = editor.saveButton()->title();
    const size_t savedBefore = list.saved.size();
    editor.saveEdit(nullptr);
    const bool blank = body.empty() || ns::str::trimWhitespaceAndNewline(body).empty() || editor.guid().empty();
    if (blank) {
        check(list.saved.size() == savedBefore);
        check(editor.errorType() == errorBefore);
        check(editor.saveButton()->title() == titleBefore);
        return;
    }
    if (length > Editor::kMaxTextLength || !online) {
        check(list.saved.size() == savedBefore);
        check(editor.errorType() == (length > Editor::kMaxTextLength ? Editor::kErrorTooLong : Editor::kErrorNotSent));
        check(!editor.errorInfo()->isHidden());
        check(editor.saveButton()->isEnabled() && editor.saveButton()->title() == "Save");
        return;
    }
    check(list.saved.size() == savedBefore + 1);
    const ns::Dict& info = list.saved.back();
    check(ns::valueFor(info, "body").stringValue() == body);
    check(ns::valueFor(info, "guid").stringValue() == editor.guid());
    check(ns::valueFor(info, "isEdit").toBool());
    auto sent = ns::valueFor(info, "attrString").objectAs<ns::AttributedString>();
    check(sent && sent->string() == body);
    check(editor.errorType() == Editor::kErrorNone && editor.errorInfo()->isHidden());
    check(!editor.saveButton()->isEnabled() && editor.saveButton()->title() == "Saving...");
}

void answer(Editor& editor, RecordingList& list, fuzzbytes::FuzzBytes& in)
{
    static const char* const kIds[] = {"g-1", "g-2", ""};
    const std::string id = kIds[in.pick(3)];
    const bool result = in.byte() & 1;
    const bool another = !id.empty() && !editor.guid().empty() && id != editor.guid();
    const uint64_t errorBefore = editor.errorType();
    const bool enabledBefore = editor.saveButton()->isEnabled();
    const int endedBefore = list.ended;
    editor.cancelEditWithResult(result, id);
    if (another) {
        check(editor.errorType() == errorBefore && editor.saveButton()->isEnabled() == enabledBefore);
        check(list.ended == endedBefore);
        return;
    }
    check(list.ended == endedBefore + (result ? 1 : 0));
    check(editor.errorType() == (result ? Editor::kErrorNone : Editor::kErrorNotSent));
    check(editor.saveButton()->isEnabled() && editor.saveButton()->title() == "Save");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) {
        bool online = in.byte() & 1;
        std::string error;
        core.fireEvent("im-connect", {online ? "0" : "5"}, error);
        RecordingList list;
        auto editor = ns::make<Editor>();
        editor->init();
        editor->setDelegate(&list);
        editor->setSessionID("ann@x");
        editor->setGuid(in.byte() & 7 ? "g-1" : "");
        editor->updateUIForError(Editor::kErrorNone);
        const ns::Ref<ns::AttributedString> message = someMessage(in);
        editor->replaceAttString(message.get());
        checkHandedOver(editor->textView()->textStorage(), *message);
        for (int step = 0; step < 10 && !in.empty(); ++step) {
            switch (in.pick(6)) {
            case 0: {
                KLChatInputBaseTextView* text = editor->textView();
                text->setSelectedRange(ns::Range{in.pick(uint32_t(text->textStorage().length() + 1)), 0});
                const std::string typed = somePiece(in)->string();
                if (typed.empty())
                    break;
                text->insertText(typed);
                checkLengthError(*editor);
                break;
            }
            case 1:
                backspace(*editor, in);
                break;
            case 2:
            case 3:
                save(*editor, list, online);
                break;
            case 4:
                answer(*editor, list, in);
                break;
            default:
                online = !online;
                core.fireEvent("im-connect", {online ? "0" : "5"}, error);
                break;
            }
        }
        editor->cleanUp();
        check(editor->guid().empty() && editor->delegate() == nullptr);
    });
    return 0;
}
