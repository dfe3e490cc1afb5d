// Stored drafts of any JSON (and raw bytes) restored into the composer's
// text view and the message editor's, as a draft comes back from the core:
// nothing crashes; only known runs come back (mentions with a name and an
// id, built-in emoji 0 to 19, pictures only from readable files directly
// in the private picture folder, screenshots only in the composer); what
// a view then saves is a compact array of known elements that restores
// and saves as the same string; the chat list's preview is nil exactly
// for what is no array.
#include "chats/KLPTAtUserCell.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/composer/KLChatInputBaseTextView.h"
#include "chats/composer/KLChatInputDraft.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/composer/KLChatsScreenCaptureImageCell.h"

#include "FuzzBytes.h"
#include "FuzzFiles.h"

#include "ns/AttributedString.h"
#include "ns/FileWrapper.h"
#include "ns/ImageCodec.h"
#include "ns/PixelBuffer.h"
#include "ns/Json.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/TextStorage.h"
#include "ns/Value.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// Picture paths a draft may name: a good one, files that must be refused.
const std::vector<std::string>& picturePaths()
{
    static const std::vector<std::string> paths = [] {
        fuzzfiles::dataFolder();
        const std::string cache = KLChatsInputContainerViewCtrl::pictureCacheFolder();
        check(!cache.empty());
        const std::string outside = fuzzfiles::dataFolder() + "/outside.png";
        const std::string png = ns::ImageCodec::encodePNG(ns::PixelBuffer(3, 3, ns::Rgba{9, 9, 200, 255}));
        fuzzfiles::writeWholeFile(cache + "/good.png", png);
        fuzzfiles::writeWholeFile(cache + "/junk.jpg", "no picture");
        fuzzfiles::writeWholeFile(outside, png);
        std::error_code ignored;
        std::filesystem::create_symlink(outside, cache + "/link.png", ignored);
        return std::vector<std::string>{cache + "/good.png", cache + "/junk.jpg", cache + "/link.png", outside,
                                        cache + "/missing.jpg", cache + "/../" + std::filesystem::path(cache).filename().string() + "/good.png",
                                        "", "relative.png"};
    }();
    return paths;
}

std::string someText(fuzzbytes::FuzzBytes& in)
{
    static const char* const kWords[] = {"at", "emoji", "screenshot", "file", "type", "name", "jid", "index",
                                         "path", "@Ann", "ann@x", " ", "\n", "\xF0\x9F\x98\x80", "\xEF\xBF\xBC"};
    const uint32_t kind = in.pick(4);
    if (kind == 0)
        return in.text();
    if (kind == 1)
        return picturePaths()[in.pick(uint32_t(picturePaths().size()))];
    return kWords[in.pick(sizeof(kWords) / sizeof(kWords[0]))];
}

ns::Value someValue(fuzzbytes::FuzzBytes& in, int depth);

ns::Value someElement(fuzzbytes::FuzzBytes& in, int depth)
{
    if (in.pick(3) == 0)
        return someValue(in, depth);
    static const char* const kTypes[] = {"at", "emoji", "screenshot", "file", "video", ""};
    ns::Dict element;
    if (in.pick(6) != 0)
        element["type"] = ns::Value(kTypes[in.pick(6)]);
    for (uint32_t fields = in.pick(4); fields > 0; --fields) {
        static const char* const kKeys[] = {"name", "jid", "index", "path", "type"};
        element[kKeys[in.pick(5)]] = someValue(in, depth + 1);
    }
    return ns::Value(std::move(element));
}

ns::Value someValue(fuzzbytes::FuzzBytes& in, int depth)
{
    static const double kNumbers[] = {0, 3, 19, 20, -1, 2.5, -0.5, 1e300, 4294967296.0};
    switch (depth > 3 ? in.pick(4) : in.pick(7)) {
    case 0:
        return ns::Value(someText(in));
    case 1:
        return ns::Value(kNumbers[in.pick(sizeof(kNumbers) / sizeof(kNumbers[0]))]);
    case 2:
        return ns::Value(in.pick(2) == 1);
    case 3:
        return ns::Value();
    case 4: {
        ns::Array items;
        for (uint32_t n = in.pick(4); n > 0; --n)
            items.push_back(someValue(in, depth + 1));
        return ns::Value(std::move(items));
    }
    default:
        return someElement(in, depth + 1);
    }
}

// The stored draft: a random array of elements, any JSON value, or bytes.
std::string someDraft(fuzzbytes::FuzzBytes& in)
{
    const uint32_t form = in.pick(8);
    if (form == 0) {
        std::string raw;
        for (uint32_t n = in.pick(6); n > 0; --n)
            raw += in.text();
        return raw;
    }
    ns::Value value;
    if (form == 1) {
        value = someValue(in, 0);
    } else {
        ns::Array items;
        for (uint32_t n = in.pick(12); n > 0; --n)
            items.push_back(in.pick(3) == 0 ? ns::Value(someText(in)) : someElement(in, 0));
        value = ns::Value(std::move(items));
    }
    std::string saved;
    ns::json::WriteOptions options;
    options.pretty = false;
    if (!ns::json::write(value, saved, nullptr, options))
        return std::string();
    return saved;
}

// Every attachment character is a run the family may restore.
void checkRuns(const ns::AttributedString& text, chat_draft::Family family)
{
    const std::u16string& units = text.utf16();
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i] != ns::AttachmentCharacter)
            continue;
        const auto attachment = text.attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>();
        if (!attachment)
            continue; // a U+FFFC typed as text
        const auto& cell = attachment->attachmentCell();
        if (auto mention = std::dynamic_pointer_cast<KLPTAtUserCell>(cell)) {
            check(!mention->name().empty() && !mention->jid().empty());
        } else if (auto emoji = std::dynamic_pointer_cast<KLPTEmojiCell>(cell)) {
            check(emoji->index() < 20);
        } else {
            check(family == chat_draft::Family::Composer ||
                  !std::dynamic_pointer_cast<KLChatsScreenCaptureImageCell>(cell));
            check(attachment->fileWrapper() && chat_draft::isKeptPicturePath(attachment->fileWrapper()->filename()));
            check(attachment->fileWrapper()->filename() == picturePaths()[0]);
        }
    }
}

// A saved string is empty or a compact array of known elements.
void checkSaved(const std::string& saved, chat_draft::Family family)
{
    if (saved.empty())
        return;
    ns::Value items;
    ns::json::ReadOptions options;
    options.tagged = false;
    check(ns::json::read(saved, items, nullptr, options) && items.isArray() && items.count() > 0);
    for (const ns::Value& item : items.arrayValue()) {
        if (item.isString())
            continue;
        check(item.isDict() && item["type"].isString());
        const std::string& type = item["type"].stringValue();
        check(type == "at" || type == "emoji" || type == "file" ||
              (type == "screenshot" && family == chat_draft::Family::Composer));
    }
}

template <class View>
void restoreAndSave(const std::string& draft, chat_draft::Family family)
{
    auto view = ns::make<View>(ns::Rect{0, 0, 300, 80});
    view->setEditable(true);
    view->setSavedString(draft);
    checkRuns(view->textStorage(), family);
    const std::string saved = view->getSavedString();
    checkSaved(saved, family);
    // What was saved comes back as it was.
    auto again = ns::make<View>(ns::Rect{0, 0, 300, 80});
    again->setSavedString(saved);
    check(again->getSavedString() == saved);
    ns::cancelPerforms(view.get());
    ns::cancelPerforms(again.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    const std::string draft = someDraft(in);

    ns::Value parsed;
    ns::json::ReadOptions options;
    options.tagged = false;
    const bool isArray = ns::json::read(draft, parsed, nullptr, options) && parsed.isArray();
    const std::optional<std::string> preview = KLChatsInputTextView::fetchMessageWithSaveString(draft);
    check(preview.has_value() == (isArray && !ns::str::trimWhitespaceAndNewline(draft).empty()));

    restoreAndSave<KLChatsInputTextView>(draft, chat_draft::Family::Composer);
    restoreAndSave<KLChatInputTextView>(draft, chat_draft::Family::Editor);
    return 0;
}
