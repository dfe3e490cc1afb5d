/*
 * Turns rich composer text into a form other programs can read, and sorts out what a pasteboard
 * holds before a view takes it in. Copying goes from the selected ranges through a caller's
 * appendRange, which can use appendCopyForm, into one attributed string that is written to the
 * general pasteboard at the end. Pasting first asks whether every item is a file, then whether a
 * single rich item should be left to the standard paste, and only then walks the items one by one.
 * The functions keep no state between calls; what happens to pasted text and files is decided by
 * the handlers passed in.
 */
#include "chats/composer/KLChatInputClipboard.h"

#include "chats/KLPTAtUserCell.h"
#include "chats/KLPTCommandCell.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/composer/KLChatsScreenCaptureImageCell.h"

#include "ns/Color.h"
#include "ns/FileWrapper.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/Pasteboard.h"
#include "ns/RichText.h"
#include "ns/Sound.h"
#include "ns/String.h"
#include "ns/TextView.h"
#include "ns/UTType.h"

#include <algorithm>
#include <filesystem>

namespace chat_input {

namespace {

namespace fs = std::filesystem;

// The picture an attachment shows: a screenshot cell's, else its own.
ns::Ref<ns::Image> copiedPictureOf(const ns::TextAttachment& attachment)
{
    // A screenshot cell's image is final even when it is null: the attachment's own image is not
    // tried, and the item then copies as nothing.
    if (auto shot = std::dynamic_pointer_cast<KLChatsScreenCaptureImageCell>(attachment.attachmentCell()))
        return shot->image();
    return attachment.image();
}

// A picture as a copy carries it: its own file when it has one with a
// name, else its TIFF form under the next numbered name.
ns::Ref<ns::AttributedString> copiedPicture(const ns::TextAttachment& attachment, const ns::Image& image,
                                            int& unnamed)
{
    // A fresh attachment is built so that the one in the text stays untouched and its cell does
    // not travel with the copy.
    auto copied = ns::make<ns::TextAttachment>();
    const ns::Ref<ns::FileWrapper>& source = attachment.fileWrapper();
    // Both contents and a preferred name are needed. A wrapper that has only a name, with empty
    // contents, is copied from the image instead.
    if (source && !source->regularFileContents().empty() && !source->preferredFilename().empty()) {
        auto wrapper = ns::FileWrapper::regularFile(source->regularFileContents(), source->preferredFilename());
        wrapper->setFilename(source->filename());
        copied->setFileWrapper(wrapper);
    } else {
        const std::string tiff = image.TIFFRepresentation();
        // The counter moves only for pictures named here: the first becomes "0.tiff", the next
        // "1.tiff", whatever named files lie between them.
        std::string name = ns::str::replaceAll(kCopiedPictureName, "%d", std::to_string(unnamed++));
        copied->setFileWrapper(ns::FileWrapper::regularFile(ns::Data(tiff.begin(), tiff.end()), std::move(name)));
    }
    return ns::AttributedString::withAttachment(copied);
}

// What one attachment character copies as; null for nothing.
ns::Ref<ns::AttributedString> copiedItem(const ns::TextAttachment& attachment, int& unnamed)
{
    // The cell may be null. Each cast then gives null as well, and a plain attachment ends up at
    // the picture case below.
    const ns::Ref<ns::TextAttachmentCell>& cell = attachment.attachmentCell();
    if (auto at = std::dynamic_pointer_cast<KLPTAtUserCell>(cell))
        return ns::AttributedString::create(at->name(), copiedItemAttributes());
    if (auto command = std::dynamic_pointer_cast<KLPTCommandCell>(cell))
        return ns::AttributedString::create(command->command(), copiedItemAttributes());
    if (auto emoji = std::dynamic_pointer_cast<KLPTEmojiCell>(cell))
        return ns::AttributedString::create(emoji->emojiCode(), copiedItemAttributes());
    ns::Ref<ns::Image> image = copiedPictureOf(attachment);
    return image ? copiedPicture(attachment, *image, unnamed) : nullptr;
}

// Plain text of the copied range, with no attachment left on it.
void appendPlain(ns::AttributedString& out, const ns::AttributedString& text, size_t from, size_t to)
{
    if (to <= from)
        return;
    // The length before the append marks where the new piece starts, so the attribute is removed
    // from that piece only and pictures already in out keep theirs.
    const size_t start = out.length();
    out.append(*text.attributedSubstring(ns::Range{from, to - from}));
    out.removeAttribute(ns::AttachmentAttributeName, ns::Range{start, out.length() - start});
}

} // namespace

ns::Dict copiedItemAttributes()
{
    return ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kCopiedItemFontSize))},
                    {ns::ForegroundColorAttributeName, ns::Value(ns::Color::red())}};
}

// Works by moving pending along the range: text before an attachment character is flushed, the
// item's copy form follows, and the rest is flushed at the end. For "ab", a mention and "c" with
// the range {1, 3}, begin is 1 and end 4; the result is "b", the mention's name, "c".
void appendCopyForm(ns::AttributedString& out, const ns::AttributedString& text, ns::Range range, bool isEnd)
{
    // Both ends are clamped to the text, so a range lying past the end copies no text and at most
    // adds the newline.
    const size_t end = std::min(range.end(), text.length());
    const size_t begin = std::min(range.location, end);
    // Text up to here is not copied yet.
    size_t pending = begin;
    int unnamed = 0;
    if (end > begin) {
        text.enumerateAttribute(ns::AttachmentAttributeName, ns::Range{begin, end - begin},
                                [&](const ns::Value& value, ns::Range run, bool&) {
                                    auto attachment = value.objectAs<ns::TextAttachment>();
                                    if (!attachment)
                                        return;
                                    // Every run is walked to its end, so the walk always moves on.
                                    for (size_t i = run.location; i < run.end(); ++i) {
                                        if (text.utf16()[i] != ns::AttachmentCharacter)
                                            continue;
                                        appendPlain(out, text, pending, i);
                                        // Moved on before the item is made, so an attachment that
                                        // copies as nothing is left out and its placeholder
                                        // character does not slip into the plain text.
                                        pending = i + 1;
                                        if (auto item = copiedItem(*attachment, unnamed))
                                            out.append(*item);
                                    }
                                });
    }
    appendPlain(out, text, pending, end);
    if (!isEnd)
        out.append(ns::AttributedString("\n", copiedItemAttributes()));
}

// Builds the whole copy first and touches the pasteboard only when it is complete.
void copySelectedRanges(const ns::TextView& view,
                        const std::function<void(ns::AttributedString&, ns::Range, bool)>& appendRange)
{
    // Several ranges are possible, and a bare caret counts as a range of length 0. One non-empty
    // range is enough for the copy to go ahead.
    const std::vector<ns::Range> ranges = view.selectedRanges();
    // Nothing selected: the pasteboard keeps what it holds, as the Edit
    // menu's Copy, which is off then, would.
    if (std::all_of(ranges.begin(), ranges.end(), [](ns::Range range) { return range.length == 0; })) {
        ns::beep();
        return;
    }
    auto copied = ns::make<ns::AttributedString>();
    for (size_t i = 0; i < ranges.size(); ++i)
        appendRange(*copied, ranges[i], i + 1 == ranges.size());
    // Taken after the last append, since both the paragraph style and the RTFD form must cover the
    // finished text.
    const ns::Range all{0, copied->length()};
    const std::string plain = copied->string();
    copied->addAttribute(ns::ParagraphStyleAttributeName, ns::Value(ns::ParagraphStyle::defaultStyle()), all);
    ns::Pasteboard& board = ns::Pasteboard::general();
    // Cleared before the two forms are written, so that nothing from an earlier copy stays beside
    // them.
    board.clearContents();
    board.setData(ns::RichText::flatten(ns::RichText::toRTFD(*copied, all)), ns::PasteboardTypeRTFD);
    board.setString(plain);
}

std::vector<std::string> droppedTextTypes()
{
    return {ns::PasteboardTypeRTFD, ns::PasteboardTypeRTF, ns::PasteboardTypeTIFF, ns::PasteboardTypePNG,
            ns::PasteboardTypeString};
}

std::optional<std::vector<std::string>> filesOnly(const ns::Pasteboard& board)
{
    // Non-file items yield no path, so the counts differ when one is present: a file and a text
    // give 1 path for 2 items, hence nullopt. An empty pasteboard gives 0 and 0, an empty list
    // rather than nullopt, which callers must tell apart.
    std::vector<std::string> paths = board.readFilePaths();
    if (paths.size() != board.items().size())
        return std::nullopt;
    return paths;
}

bool isDropOfFilesOnly(const ns::Pasteboard& board)
{
    const auto files = filesOnly(board);
    return files && !files->empty();
}

bool isSingleRichItem(const ns::Pasteboard& board)
{
    if (board.items().size() != 1)
        return false;
    const ns::PasteboardItem& item = board.items().front();
    return item.dataFor(ns::PasteboardTypeRTFD) || item.dataFor(ns::PasteboardTypeTIFF) ||
           item.dataFor(ns::PasteboardTypeRTF);
}

bool pastePasteboard(const ns::Pasteboard& board, const PasteHandlers& handlers)
{
    // This branch always ends with true. With six files, or none at all, nothing is handed over,
    // yet the caller is told that the paste is done with.
    if (const auto files = filesOnly(board)) {
        if (!files->empty() && files->size() <= kMaxPastedFiles)
            handlers.pasteFiles(*files);
        return true;
    }
    if (isSingleRichItem(board))
        return false;
    // The items as they are now: what is done with a file may write the
    // pasteboard.
    const std::vector<ns::PasteboardItem> items = board.items();
    bool pasted = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const bool last = i + 1 == items.size();
        bool yielded = false;
        // An item can offer several types, and each usable one is handled in the order given: one
        // with both a text and a file URL delivers both.
        for (const std::string& type : items[i].types()) {
            const bool isText = type == ns::PasteboardTypeString;
            const bool isFile = type == ns::PasteboardTypeFileURL || type == ns::PasteboardTypeFilenames;
            if (!isText && !isFile)
                continue;
            const std::string value = items[i].stringFor(type).value_or(std::string());
            if (value.empty())
                continue;
            // Set as soon as a type gives a value, so an item whose file is then turned down by
            // appendFile still counts as having yielded something.
            yielded = true;
            if (isText) {
                handlers.insertText(value);
                // Breaks stand between items, not after the last: the texts "a" and "b" give "a",
                // a break, "b".
                if (!last)
                    handlers.newLine();
                continue;
            }
            const std::optional<std::string> path = ns::Pasteboard::localPathOfURLString(value);
            // The order of the tests matters: appendFile must run for the last item as well, and
            // only the break depends on last.
            if (path && handlers.appendFile(*path) && !last)
                handlers.newLine();
        }
        // Items handled before this one stay inserted although the result is false. Without the
        // flag, an item that yields nothing is passed over.
        if (!yielded && handlers.stopAtEmptyItem)
            return false;
        pasted = pasted || yielded;
    }
    return pasted;
}

bool isExistingFile(const std::string& path)
{
    // The error_code overloads keep the filesystem calls from throwing; a path that cannot be
    // examined counts as not existing.
    std::error_code error;
    return !path.empty() && fs::exists(path, error) && !fs::is_directory(path, error);
}

bool isInlineImageName(const std::string& path)
{
    // The extension keeps its dot, so a size below 2 means none or a lone dot. The dot is cut off
    // for the type lookup but kept for the comparison, where "a.SVG" becomes ".svg" and is
    // refused.
    const std::string extension = fs::path(path).extension().string();
    if (extension.size() < 2)
        return false;
    const auto type = ns::UTType::typeWithFilenameExtension(extension.substr(1));
    return type && type->conformsTo(ns::UTTypeImage) && ns::str::lowercase(extension) != ".svg";
}

} // namespace chat_input
