// The composer's draft as it is stored with its session: a compact JSON
// array of the text's runs in order: plain text as strings, and objects
// for mentions ("at"), built-in emoji ("emoji"), screenshots
// ("screenshot") and other pictures ("file"), the pictures by the path of
// a file in the composer's private picture folder.
#include "chats/composer/KLChatsInputTextView.h"

#include "chats/KLPTAtUserCell.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsScreenCaptureImageCell.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/FileWrapper.h"
#include "ns/Image.h"
#include "ns/Json.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/TextStorage.h"
#include "ns/Value.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr double kDraftRegrowDelay = 0.9;
constexpr double kDraftScrollDelay = 1.0;

ns::Value draftElement(const char* type, ns::Dict fields)
{
    fields.emplace("type", ns::Value(type));
    return ns::Value(std::move(fields));
}

// A picture a draft may name: the path as given is canonical (no link, no
// "..") and a regular file directly inside the private picture folder. A
// draft comes back from the core, so a path anywhere else is not read.
bool isDraftPicturePath(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return false;
    const std::string folder = KLChatsInputContainerViewCtrl::pictureCacheFolder();
    if (folder.empty())
        return false;
    std::error_code error;
    const fs::path canonical = fs::canonical(path, error);
    if (error || canonical.string() != path || !fs::is_regular_file(canonical, error) || error)
        return false;
    const fs::path canonicalFolder = fs::canonical(folder, error);
    return !error && canonical.parent_path() == canonicalFolder;
}

// The picture behind an attachment: a screenshot cell's, else the
// attachment's own.
ns::Ref<ns::Image> draftPictureOf(const ns::TextAttachment& attachment)
{
    if (auto shot = std::dynamic_pointer_cast<KLChatsScreenCaptureImageCell>(attachment.attachmentCell()))
        return shot->image();
    return attachment.image();
}

// The path the attachment's picture is kept at: its file when that is
// already in the private folder, else the picture written there once, the
// attachment then naming that file so later saves reuse it. Empty when the
// picture cannot be kept.
std::string keptPicturePath(ns::TextAttachment& attachment, const ns::Image& image)
{
    if (const ns::Ref<ns::FileWrapper>& wrapper = attachment.fileWrapper()) {
        if (isDraftPicturePath(wrapper->filename()))
            return wrapper->filename();
    }
    const std::string path = KLChatsInputTextView::saveImage(image);
    if (path.empty())
        return {};
    ns::Ref<ns::FileWrapper> wrapper = attachment.fileWrapper();
    if (!wrapper) {
        wrapper = ns::FileWrapper::regularFile({}, fs::path(path).filename().string());
        attachment.setFileWrapper(wrapper);
    }
    wrapper->setFilename(path);
    return path;
}

ns::Ref<ns::AttributedString> draftPictureAttachment(const std::string& path, bool screenshot)
{
    if (!isDraftPicturePath(path) || !KLChatsInputContainerViewCtrl::isValidImagePath(path))
        return nullptr;
    ns::Ref<ns::Image> image = ns::Image::fromFile(path);
    ns::Ref<ns::FileWrapper> wrapper = image ? ns::FileWrapper::fromPath(path) : nullptr;
    if (!wrapper)
        return nullptr;
    wrapper->setFilename(path);
    wrapper->setPreferredFilename(fs::path(path).filename().string());
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setFileWrapper(wrapper);
    attachment->setImage(image);
    if (screenshot) {
        auto cell = ns::make<KLChatsScreenCaptureImageCell>();
        cell->setImage(image);
        attachment->setAttachmentCell(cell);
    }
    return ns::AttributedString::withAttachment(attachment);
}

ns::Ref<ns::AttributedString> draftMentionAttachment(const ns::Value& item)
{
    const ns::Value& name = item["name"];
    const ns::Value& jid = item["jid"];
    if (!name.isString() || !jid.isString() || name.stringValue().empty() || jid.stringValue().empty())
        return nullptr;
    auto cell = ns::make<KLPTAtUserCell>();
    cell->setName(name.stringValue());
    cell->setJid(jid.stringValue());
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    return ns::AttributedString::withAttachment(attachment);
}

ns::Ref<ns::AttributedString> draftEmojiAttachment(const ns::Value& item)
{
    const ns::Value& value = item["index"];
    if (!value.isNumber())
        return nullptr;
    const double index = value.toDouble();
    if (!(index >= 0 && index < KLNewCommonAPI::kBuiltInEmojiCount))
        return nullptr;
    const auto row = uint32_t(index);
    auto cell = ns::make<KLPTEmojiCell>();
    cell->setName(KLNewCommonAPI::builtInEmojiShortcode(row));
    cell->setIndex(row);
    cell->setImage(KXBundleHelper::resBundleImageForResource(KLNewCommonAPI::builtInEmojiImageName(row), "png"));
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    attachment->setImage(cell->image());
    return ns::AttributedString::withAttachment(attachment);
}

// One element of a stored draft as text; null for an element that is
// unknown or cannot be restored.
ns::Ref<ns::AttributedString> restoredElement(const ns::Value& item)
{
    if (item.isString())
        return ns::AttributedString::create(item.stringValue());
    if (!item.isDict() || !item["type"].isString())
        return nullptr;
    const std::string& type = item["type"].stringValue();
    if (type == "at")
        return draftMentionAttachment(item);
    if (type == "emoji")
        return draftEmojiAttachment(item);
    if ((type == "screenshot" || type == "file") && item["path"].isString())
        return draftPictureAttachment(item["path"].stringValue(), type == "screenshot");
    return nullptr;
}

} // namespace

ns::Ref<ns::AttributedString> KLChatsInputTextView::fetchMessageWithSaveString(std::string_view saved)
{
    if (ns::str::trimWhitespaceAndNewline(saved).empty())
        return nullptr;
    ns::Value items;
    ns::json::ReadOptions options;
    options.tagged = false;
    if (!ns::json::read(saved, items, nullptr, options) || !items.isArray())
        return nullptr;
    auto draft = ns::make<ns::AttributedString>();
    for (const ns::Value& item : items.arrayValue()) {
        if (ns::Ref<ns::AttributedString> piece = restoredElement(item))
            draft->append(*piece);
    }
    if (ns::str::trimWhitespaceAndNewline(draft->string()).empty())
        return nullptr;
    return draft;
}

std::string KLChatsInputTextView::saveStringWithMessage(const ns::AttributedString* draft)
{
    if (!draft || ns::str::trimWhitespaceAndNewline(draft->string()).empty())
        return std::string();
    ns::Array items;
    size_t end = 0;
    auto addText = [&](size_t upTo) {
        if (upTo > end)
            items.emplace_back(draft->attributedSubstring(ns::Range{end, upTo - end})->string());
    };
    draft->enumerateAttribute(
        ns::AttachmentAttributeName, ns::Range{0, draft->length()},
        [&](const ns::Value& value, ns::Range range, bool& /*stop*/) {
            const ns::Ref<ns::TextAttachment> attachment = value.objectAs<ns::TextAttachment>();
            if (!attachment)
                return;
            addText(range.location);
            end = range.location + range.length;
            const ns::Ref<ns::TextAttachmentCell>& cell = attachment->attachmentCell();
            if (auto mention = std::dynamic_pointer_cast<KLPTAtUserCell>(cell)) {
                items.push_back(draftElement("at", {{"name", ns::Value(mention->name())}, {"jid", ns::Value(mention->jid())}}));
                return;
            }
            if (auto emoji = std::dynamic_pointer_cast<KLPTEmojiCell>(cell)) {
                items.push_back(draftElement("emoji", {{"index", ns::Value(emoji->index())}}));
                return;
            }
            const ns::Ref<ns::Image> image = draftPictureOf(*attachment);
            if (!image)
                return;
            const std::string path = keptPicturePath(*attachment, *image);
            if (path.empty())
                return;
            const bool screenshot = std::dynamic_pointer_cast<KLChatsScreenCaptureImageCell>(cell) != nullptr;
            items.push_back(draftElement(screenshot ? "screenshot" : "file", {{"path", ns::Value(path)}}));
        });
    addText(draft->length());
    std::string saved;
    ns::json::WriteOptions options;
    options.pretty = false;
    if (items.empty() || !ns::json::write(ns::Value(std::move(items)), saved, nullptr, options))
        return std::string();
    return saved;
}

std::string KLChatsInputTextView::getSavedString()
{
    return saveStringWithMessage(&textStorage());
}

void KLChatsInputTextView::setSavedString(std::string_view saved)
{
    const ns::Ref<ns::AttributedString> draft = fetchMessageWithSaveString(saved);
    if (!draft)
        return;
    // Straight into the storage: a restored draft is no edit of the user's,
    // so it records no undo step and announces no change.
    ns::TextStorage& storage = textStorage();
    storage.beginEditing();
    storage.append(*draft);
    storage.endEditing();
    if (KLChatsInputTextViewDelegate* d = viewDelegate(); d && d->respondsToChangeContainForViewSizeChange()) {
        // cleanUp cancels both before the view goes.
        ns::perform(this, "changeContainForViewSizeChange", kDraftRegrowDelay, [this] {
            if (KLChatsInputTextViewDelegate* delegate = viewDelegate();
                delegate && delegate->respondsToChangeContainForViewSizeChange())
                delegate->changeContainForViewSizeChange();
        });
    }
    ns::perform(this, "scrollAfterSetDraft", kDraftScrollDelay, [this] { scrollAfterSetDraft(); });
}

void KLChatsInputTextView::scrollAfterSetDraft()
{
    const ns::Rect frame = bounds();
    scrollRectToVisible(ns::Rect{0, frame.size.height - 20, frame.size.width, 20});
}

std::string KLChatsInputTextView::saveImage(const ns::Image& image)
{
    return KLChatsInputContainerViewCtrl::writeCachedPicture(image, false);
}
