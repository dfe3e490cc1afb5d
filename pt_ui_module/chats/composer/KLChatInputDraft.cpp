/*
 * Converts composer text to a stored JSON draft and back, and makes the short previews of both.
 * Saving walks the text in order and writes an array in which plain strings are text and
 * dictionaries with a "type" are mentions, emoji or pictures. Pictures are stored by path only, so
 * saving first makes sure the file lies in the picture cache folder, and restoring accepts no path
 * from elsewhere. The family decides how pictures are written, where emoji images come from and
 * whether screenshots keep a type of their own, so a draft should be restored with the family it
 * was saved with.
 */
#include "chats/composer/KLChatInputDraft.h"

#include "chats/KLPTAtUserCell.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/composer/KLChatInputBaseTextView.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/composer/KLChatsScreenCaptureImageCell.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/FileWrapper.h"
#include "ns/Image.h"
#include "ns/Json.h"
#include "ns/String.h"
#include "ns/TextStorage.h"
#include "ns/Value.h"
#include "ns/View.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace chat_draft {

namespace {

namespace fs = std::filesystem;

// A key for localizedString; what the preview shows is the localized text.
constexpr const char* kImagePreviewKey = "[Image]";

bool isBlank(std::string_view text)
{
    return ns::str::trimWhitespaceAndNewline(text).empty();
}

ns::Value draftElement(const char* type, ns::Dict fields)
{
    // emplace leaves an existing key alone, so the fields passed in must not contain a "type"
    // themselves.
    fields.emplace("type", ns::Value(type));
    return ns::Value(std::move(fields));
}

// A stored draft as its array of elements; nullopt for an empty,
// unreadable or non-array draft.
std::optional<ns::Array> draftItems(std::string_view saved)
{
    if (saved.empty())
        return std::nullopt;
    ns::Value items;
    ns::json::ReadOptions options;
    options.tagged = false;
    if (!ns::json::read(saved, items, nullptr, options) || !items.isArray())
        return std::nullopt;
    return items.arrayValue();
}

// Points into item, so the result is good only while item lives and is unchanged. A missing,
// non-string or empty field gives null, which lets callers treat the three alike.
const std::string* stringField(const ns::Value& item, const char* key)
{
    const ns::Value& value = item[key];
    return value.isString() && !value.stringValue().empty() ? &value.stringValue() : nullptr;
}

const std::string* typeOf(const ns::Value& item)
{
    return item.isDict() ? stringField(item, "type") : nullptr;
}

// The picture behind an attachment: a screenshot's or an emoji's cell's,
// else the attachment's own.
ns::Ref<ns::Image> pictureOf(const ns::TextAttachment& attachment)
{
    // A cell without an image does not end the search; the attachment's own image is the last
    // resort.
    const ns::Ref<ns::TextAttachmentCell>& cell = attachment.attachmentCell();
    if (auto shot = std::dynamic_pointer_cast<KLChatsScreenCaptureImageCell>(cell); shot && shot->image())
        return shot->image();
    if (auto emoji = std::dynamic_pointer_cast<KLPTEmojiCell>(cell); emoji && emoji->image())
        return emoji->image();
    return attachment.image();
}

std::string fileExtension(const std::string& path)
{
    // Lowercase and without the dot: "/a/B.PNG" gives "png", and a name with no extension or only
    // a final dot gives an empty string.
    const std::string extension = fs::path(path).extension().string();
    return extension.size() > 1 ? ns::str::lowercase(extension.substr(1)) : std::string();
}

// A picture file from elsewhere (a dropped image) copied as it is, so that
// it keeps its kind when sent; empty when it is no readable picture.
std::string copiedPicture(const std::string& source)
{
    std::error_code error;
    if (source.empty() || !fs::is_regular_file(source, error) || error ||
        !KLChatsInputContainerViewCtrl::isValidImagePath(source))
        return {};
    std::ifstream in(source, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that could not be opened leaves the stream failed without being at its end, and then
    // no copy is written.
    if (!in.good() && !in.eof())
        return {};
    // Without an extension the copy is stored as "jpg"; the bytes themselves are not converted.
    const std::string extension = fileExtension(source);
    return KLChatsInputContainerViewCtrl::writeCachedFile(bytes, extension.empty() ? "jpg" : extension);
}

// The path the attachment's picture is kept at: its file when that is
// already in the private folder; else its file copied there, or its image
// written there as JPEG. The attachment then names the kept file (under
// its own name, so that it is sent as what it is), and later saves reuse
// it. Empty when the picture cannot be kept.
std::string keptPicturePath(ns::TextAttachment& attachment, const ns::Image& image, Family family)
{
    const ns::Ref<ns::FileWrapper>& wrapper = attachment.fileWrapper();
    const std::string current = wrapper ? wrapper->filename() : std::string();
    // A picture saved before is found here, so saving the same text repeatedly does not write new
    // files.
    if (isKeptPicturePath(current))
        return current;
    std::string path = copiedPicture(current);
    const bool copied = !path.empty();
    // The image is written out only when there was no source file to copy, which is the case for a
    // picture without a usable file behind it.
    if (!copied)
        path = family == Family::Composer ? KLChatsInputTextView::saveImage(image) : KLChatInputTextView::saveImage(image);
    if (path.empty())
        return {};
    const std::string name = fs::path(path).filename().string();
    // The new wrapper has no contents; it only carries the name and, from the next step on, the
    // path.
    if (!wrapper)
        attachment.setFileWrapper(ns::FileWrapper::regularFile({}, name));
    // Asked of the attachment again, as the wrapper may have been created just now. A dropped
    // "cat.png" that was copied keeps that preferred name while its filename becomes the path in
    // the cache folder.
    attachment.fileWrapper()->setFilename(path);
    // A JPEG written from the image goes as a JPEG, whatever the
    // attachment was called before.
    if (!copied || attachment.fileWrapper()->preferredFilename().empty())
        attachment.fileWrapper()->setPreferredFilename(name);
    return path;
}

// The element of one attachment character; nil when it is not kept.
ns::Value savedElement(ns::TextAttachment& attachment, Family family)
{
    // Mentions and emoji are tested before pictures: pictureOf also finds an emoji's image, which
    // would otherwise be stored as a file.
    const ns::Ref<ns::TextAttachmentCell>& cell = attachment.attachmentCell();
    if (auto mention = std::dynamic_pointer_cast<KLPTAtUserCell>(cell))
        return draftElement("at", {{"name", ns::Value(mention->name())}, {"jid", ns::Value(mention->jid())}});
    if (auto emoji = std::dynamic_pointer_cast<KLPTEmojiCell>(cell))
        return draftElement("emoji", {{"index", ns::Value(uint64_t{emoji->index()})}});
    const ns::Ref<ns::Image> image = pictureOf(attachment);
    if (!image)
        return {};
    const std::string path = keptPicturePath(attachment, *image, family);
    if (path.empty())
        return {};
    // Only the composer writes "screenshot". The other family stores the same picture as "file",
    // the only picture type restoredElement takes for it.
    const bool screenshot = family == Family::Composer &&
                            std::dynamic_pointer_cast<KLChatsScreenCaptureImageCell>(cell) != nullptr;
    return draftElement(screenshot ? "screenshot" : "file", {{"path", ns::Value(path)}});
}

// Walks the text's attachment characters in order: text between them goes
// to text (start, end), each attachment character to attachment. A
// character that only carries an attachment attribute (typed next to one)
// is text.
template <class Text, class Attachment>
void walk(const ns::AttributedString& draft, Text&& text, Attachment&& attachment)
{
    const std::u16string& units = draft.utf16();
    // Start of the text not yet handed on. For "hi", an attachment and "!" the calls are text(0,
    // 2), attachment, text(3, 4).
    size_t pending = 0;
    draft.enumerateAttribute(ns::AttachmentAttributeName, ns::Range{0, draft.length()},
                             [&](const ns::Value& value, ns::Range range, bool& /*stop*/) {
                                 const ns::Ref<ns::TextAttachment> found = value.objectAs<ns::TextAttachment>();
                                 if (!found)
                                     return;
                                 // One run can span several attachment characters sharing an
                                 // attachment, so each unit is looked at and the attachment is
                                 // reported once per character.
                                 for (size_t i = range.location; i < range.location + range.length; ++i) {
                                     if (units[i] != ns::AttachmentCharacter)
                                         continue;
                                     // Two attachments side by side, or one at the very start,
                                     // have nothing between them; the test keeps empty strings out
                                     // of the draft.
                                     if (i > pending)
                                         text(pending, i);
                                     pending = i + 1;
                                     attachment(*found);
                                 }
                             });
    if (draft.length() > pending)
        text(pending, draft.length());
}

// Expects from <= to <= length, as walk supplies them; the offsets are UTF-16 units, not bytes.
std::string substring(const ns::AttributedString& text, size_t from, size_t to)
{
    return ns::str::fromUtf16(std::u16string_view(text.utf16()).substr(from, to - from));
}

ns::Ref<ns::AttributedString> restoredPicture(const ns::Value& item, bool screenshot)
{
    const std::string* path = stringField(item, "path");
    // The path is checked before the file is opened, so a picture that has since been deleted, or
    // a path outside the cache folder, restores as nothing.
    if (!path || !isKeptPicturePath(*path) || !KLChatsInputContainerViewCtrl::isValidImagePath(*path))
        return nullptr;
    ns::Ref<ns::Image> image = ns::Image::fromFile(*path);
    // A failed image makes the wrapper null as well, so the one test below covers both.
    ns::Ref<ns::FileWrapper> wrapper = image ? ns::FileWrapper::fromPath(*path) : nullptr;
    if (!wrapper)
        return nullptr;
    // keptPicturePath looks at this filename, so the next save finds the picture already kept and
    // reuses the file.
    wrapper->setFilename(*path);
    wrapper->setPreferredFilename(fs::path(*path).filename().string());
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setFileWrapper(wrapper);
    attachment->setImage(image);
    // The cell is what makes savedElement write the type "screenshot" again, so a saved and
    // restored screenshot stays one.
    if (screenshot) {
        auto cell = ns::make<KLChatsScreenCaptureImageCell>();
        cell->setImage(image);
        attachment->setAttachmentCell(cell);
    }
    return ns::AttributedString::withAttachment(attachment);
}

ns::Ref<ns::AttributedString> restoredMention(const ns::Value& item)
{
    const std::string* name = stringField(item, "name");
    const std::string* jid = stringField(item, "jid");
    // Both are required: a mention without its jid is dropped, not turned into plain text.
    if (!name || !jid)
        return nullptr;
    auto cell = ns::make<KLPTAtUserCell>();
    cell->setName(*name);
    cell->setJid(*jid);
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    return ns::AttributedString::withAttachment(attachment);
}

ns::Ref<ns::AttributedString> restoredEmoji(const ns::Value& item, Family family)
{
    const ns::Value& value = item["index"];
    // The extra test for Bool keeps a stored true or false from being read as an index.
    if (!value.isNumber() || value.type() == ns::Value::Type::Bool)
        return nullptr;
    const double index = value.toDouble();
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. It has to come before the cast, as converting an out-of-range double to uint32_t is
    // undefined. A fraction passes and is cut: 3.7 becomes 3.
    if (!(index >= 0 && index < KLNewCommonAPI::kBuiltInEmojiCount))
        return nullptr;
    const auto row = uint32_t(index);
    auto cell = ns::make<KLPTEmojiCell>();
    cell->setName(KLNewCommonAPI::builtInEmojiShortcode(row));
    cell->setIndex(row);
    const char* imageName = KLNewCommonAPI::builtInEmojiImageName(row);
    cell->setImage(family == Family::Composer ? KXBundleHelper::resBundleImageForResource(imageName, "png")
                                              : KXBundleHelper::getImageByName(imageName));
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    // The image is set on the attachment as well as on the cell, so code that looks at the
    // attachment alone finds it.
    attachment->setImage(cell->image());
    return ns::AttributedString::withAttachment(attachment);
}

// One element of a stored draft as text; null for an element that is
// unknown or cannot be restored.
ns::Ref<ns::AttributedString> restoredElement(const ns::Value& item, Family family)
{
    if (item.isString())
        return ns::AttributedString::create(item.stringValue());
    const std::string* type = typeOf(item);
    if (!type)
        return nullptr;
    if (*type == "at")
        return restoredMention(item);
    if (*type == "emoji")
        return restoredEmoji(item, family);
    // For the other family a "screenshot" element matches no branch and restores as nothing.
    if (*type == "screenshot" && family == Family::Composer)
        return restoredPicture(item, true);
    if (*type == "file")
        return restoredPicture(item, false);
    return nullptr;
}

} // namespace

void scrollEndIntoView(ns::View& view)
{
    const ns::Rect frame = view.bounds();
    // Asks for a strip 20 high at the largest y of the bounds: for a view 300 wide and 100 high it
    // is {0, 80, 300, 20}.
    view.scrollRectToVisible(ns::Rect{0, frame.size.height - 20, frame.size.width, 20});
}

// True only for an absolute path, already in canonical form, of an existing regular file directly
// inside the cache folder. With the folder "/c", "/c/a.jpg" passes, while "/c/sub/a.jpg" and
// "/c/../a.jpg" do not.
bool isKeptPicturePath(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return false;
    const std::string folder = KLChatsInputContainerViewCtrl::pictureCacheFolder();
    if (folder.empty())
        return false;
    std::error_code error;
    const fs::path canonical = fs::canonical(path, error);
    // Comparing with the canonical form turns away paths with "..", doubled slashes or symbolic
    // links; canonical itself fails for a file that does not exist.
    if (error || canonical.string() != path || !fs::is_regular_file(canonical, error) || error)
        return false;
    // The folder is resolved too, because the file's parent is canonical and a link in the
    // folder's own path would make equal folders look different.
    const fs::path canonicalFolder = fs::canonical(folder, error);
    return !error && canonical.parent_path() == canonicalFolder;
}

std::string savedString(const ns::AttributedString& text, Family family)
{
    // Whitespace alone is no draft for the composer but is kept for the other family. A lone
    // picture is not blank, since its attachment character counts as text.
    if (text.length() == 0 || (family == Family::Composer && isBlank(text.string())))
        return std::string();
    ns::Array items;
    // Saving is not free of side effects: through savedElement it may write picture files and
    // change the attachments of the text, const as it is.
    walk(
        text, [&](size_t from, size_t to) { items.emplace_back(substring(text, from, to)); },
        [&](ns::TextAttachment& attachment) {
            if (ns::Value element = savedElement(attachment, family); !element.isNil())
                items.push_back(std::move(element));
        });
    std::string saved;
    ns::json::WriteOptions options;
    options.pretty = false;
    // The array can be empty even for non-empty text, for instance when its only picture could not
    // be kept. That gives an empty string, not "[]".
    if (items.empty() || !ns::json::write(ns::Value(std::move(items)), saved, nullptr, options))
        return std::string();
    return saved;
}

// Null means there was no readable draft. A readable one whose elements all fail gives an empty
// text instead, so callers need to tell the two apart.
ns::Ref<ns::AttributedString> restoredText(std::string_view saved, Family family)
{
    const std::optional<ns::Array> items = draftItems(saved);
    if (!items)
        return nullptr;
    auto draft = ns::make<ns::AttributedString>();
    draft->beginEditing();
    for (const ns::Value& item : *items) {
        // An element that cannot be restored is skipped, and the others keep their order.
        if (ns::Ref<ns::AttributedString> piece = restoredElement(item, family))
            draft->append(*piece);
    }
    draft->endEditing();
    return draft;
}

// nullopt stands for a blank or unreadable draft, while an engaged but empty string means it was
// read and had nothing to show.
std::optional<std::string> storedPreview(std::string_view saved)
{
    if (isBlank(saved))
        return std::nullopt;
    const std::optional<ns::Array> items = draftItems(saved);
    if (!items)
        return std::nullopt;
    std::string preview;
    for (const ns::Value& item : *items) {
        if (item.isString()) {
            preview += item.stringValue();
            continue;
        }
        const std::string* type = typeOf(item);
        if (!type)
            continue;
        if (*type == "at") {
            const std::string* name = stringField(item, "name");
            // Asks for the jid too, as restoredMention does, so the preview names no mention that
            // restoring would drop.
            if (name && stringField(item, "jid"))
                preview += *name;
        } else if (*type == "file" || *type == "screenshot") {
            const std::string* path = stringField(item, "path");
            // A picture whose file has left the cache folder is not announced. The file is not
            // decoded here, which restoring does.
            if (path && isKeptPicturePath(*path))
                preview += KXBundleHelper::localizedString(kImagePreviewKey);
        }
    }
    return preview;
}

// Takes the text straight from the view's content, so unlike storedPreview it needs no kept files
// and writes none.
std::string livePreview(const ns::AttributedString& text)
{
    if (isBlank(text.string()))
        return std::string();
    std::string preview;
    walk(
        text, [&](size_t from, size_t to) { preview += substring(text, from, to); },
        [&](ns::TextAttachment& attachment) {
            if (auto mention = std::dynamic_pointer_cast<KLPTAtUserCell>(attachment.attachmentCell())) {
                // Returns either way, so an incomplete mention adds nothing and is not taken for a
                // picture.
                if (!mention->name().empty() && !mention->jid().empty())
                    preview += mention->name();
                return;
            }
            if (pictureOf(attachment))
                preview += KXBundleHelper::localizedString(kImagePreviewKey);
        });
    return preview;
}

// Gives the paths as stored, in order and with duplicates, without asking isKeptPicturePath; a
// caller that acts on the files has to do that itself. An unreadable draft gives an empty list.
std::vector<std::string> picturePaths(std::string_view saved)
{
    std::vector<std::string> paths;
    const std::optional<ns::Array> items = draftItems(saved);
    if (!items)
        return paths;
    for (const ns::Value& item : *items) {
        const std::string* type = typeOf(item);
        if (!type || (*type != "file" && *type != "screenshot"))
            continue;
        if (const std::string* path = stringField(item, "path"))
            paths.push_back(*path);
    }
    return paths;
}

} // namespace chat_draft
