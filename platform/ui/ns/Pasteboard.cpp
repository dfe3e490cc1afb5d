/*
 * Keeps one process-wide table of pasteboards by name and moves typed bytes in and out of them.
 * Writers turn text, URLs, paths or images into items of type and bytes, and end in setData or
 * writeItems, which change items_ and raise changeCount_. Readers walk items_ in order and return
 * copies, so their results outlive later changes. Writing adds to what is already there; a caller
 * that wants to replace the contents calls clearContents first.
 */
#include "ns/Pasteboard.h"

#include "ns/CharacterSet.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"
#include "ns/String.h"

#include <algorithm>
#include <map>
#include <memory>

namespace ns {

// The header's extern declarations give these constants external linkage; a namespace-scope const
// without one would be private to this source file.
const char* const PasteboardTypeString = "public.utf8-plain-text";
const char* const PasteboardTypeURL = "public.url";
const char* const PasteboardTypeFileURL = "public.file-url";
const char* const PasteboardTypeFilenames = "NSFilenamesPboardType";
const char* const PasteboardTypeHTML = "public.html";
const char* const PasteboardTypeRTF = "public.rtf";
const char* const PasteboardTypeRTFD = "com.apple.flat-rtfd";
const char* const PasteboardTypePNG = "public.png";
const char* const PasteboardTypeTIFF = "public.tiff";
const char* const PasteboardTypeJPEG = "public.jpeg";
const char* const PasteboardTypeFilePromise = "public.file-promise";
const char* const PasteboardTypeConcealed = "org.nspasteboard.ConcealedType";
const char* const PasteboardTypeTransient = "org.nspasteboard.TransientType";
const char* const PasteboardNameGeneral = "Apple CFPasteboard general";
const char* const PasteboardNameDrag = "Apple CFPasteboard drag";

namespace {

// The table is built on the first call, so named() also works during another file's static
// initialisation.
std::map<std::string, Ref<Pasteboard>>& pasteboards()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static std::map<std::string, Ref<Pasteboard>>& boards = *new std::map<std::string, Ref<Pasteboard>>;
    return boards;
}

Data pasteboardBytes(const std::string& s)
{
    return Data(s.begin(), s.end());
}

} // namespace

// Replaces the bytes of a type already present, in place, so set() never adds a duplicate and the
// order of first insertion stays.
void PasteboardItem::set(const std::string& type, Data data)
{
    for (auto& [t, d] : representations)
        if (t == type) {
            d = std::move(data);
            return;
        }
    representations.emplace_back(type, std::move(data));
}

// The pointer leads into representations: it holds only until the item is changed, moved or
// destroyed.
const Data* PasteboardItem::dataFor(const std::string& type) const
{
    for (const auto& [t, d] : representations)
        if (t == type)
            return &d;
    return nullptr;
}

// A type present with no bytes gives an empty string, not nullopt. The bytes are copied without a
// check of their encoding.
std::optional<std::string> PasteboardItem::stringFor(const std::string& type) const
{
    const Data* d = dataFor(type);
    if (!d)
        return std::nullopt;
    return std::string(d->begin(), d->end());
}

std::vector<std::string> PasteboardItem::types() const
{
    std::vector<std::string> out;
    for (const auto& rep : representations)
        out.push_back(rep.first);
    return out;
}

Pasteboard& Pasteboard::general()
{
    return named(PasteboardNameGeneral);
}

// Creates the pasteboard on first use. The table holds a Ref, so adding other names does not move
// the object and the returned reference stays good until resetForTesting.
Pasteboard& Pasteboard::named(const std::string& name)
{
    auto& boards = pasteboards();
    auto it = boards.find(name);
    if (it == boards.end())
        it = boards.emplace(name, make<Pasteboard>(name)).first;
    return *it->second;
}

// Drops the table's references, so references obtained from named() before this must not be used
// afterwards unless a Ref keeps the object alive. The next named() starts again with a change
// count of 0.
void Pasteboard::resetForTesting()
{
    pasteboards().clear();
}

// The count rises even when there was nothing to clear, and it is not reset, so a saved count that
// differs means a write or clear happened.
int64_t Pasteboard::clearContents()
{
    items_.clear();
    return ++changeCount_;
}

bool Pasteboard::setString(const std::string& text, const std::string& type)
{
    return setData(pasteboardBytes(text), type);
}

// Successive calls build up one item: setString and then setData with HTML leave a single item
// with two types, and a count 2 higher. An empty type is refused before anything changes.
bool Pasteboard::setData(Data data, const std::string& type)
{
    if (type.empty())
        return false;
    if (items_.empty())
        items_.emplace_back();
    items_.front().set(type, std::move(data));
    ++changeCount_;
    return true;
}

// Appends after the existing items. One call counts as one change however many items it brings; an
// empty list changes nothing and returns false.
bool Pasteboard::writeItems(std::vector<PasteboardItem> items)
{
    if (items.empty())
        return false;
    for (auto& item : items)
        items_.push_back(std::move(item));
    ++changeCount_;
    return true;
}

bool Pasteboard::writeURLs(const std::vector<std::string>& urls)
{
    std::vector<PasteboardItem> items;
    for (const auto& url : urls) {
        // Empty strings are skipped, not treated as failure; if nothing else remains, writeItems
        // gets an empty list and returns false.
        if (url.empty())
            continue;
        PasteboardItem item;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        bool isFile = url.rfind("file://", 0) == 0;
        item.set(isFile ? PasteboardTypeFileURL : PasteboardTypeURL, pasteboardBytes(url));
        // The same URL also goes in as plain text, for readers that ask only for a string.
        item.set(PasteboardTypeString, pasteboardBytes(url));
        items.push_back(std::move(item));
    }
    return writeItems(std::move(items));
}

bool Pasteboard::writeFilePaths(const std::vector<std::string>& paths)
{
    std::vector<PasteboardItem> items;
    for (const auto& path : paths) {
        // Items are collected locally and written after the loop, so a bad path late in the list
        // still leaves the pasteboard untouched.
        if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
            return false;
        PasteboardItem item;
        std::string url = "file://" + str::percentEncode(path, CharacterSet::URLPathAllowed());
        item.set(PasteboardTypeFileURL, pasteboardBytes(url));
        item.set(PasteboardTypeString, pasteboardBytes(path));
        items.push_back(std::move(item));
    }
    return writeItems(std::move(items));
}

bool Pasteboard::writeImage(const Image& image)
{
    auto frames = image.frames();
    if (!frames || frames->frames.empty())
        return false;
    PasteboardItem item;
    std::string tiff = image.TIFFRepresentation();
    // An encoder that yields nothing has its type left out; one successful encoding is enough to
    // write the item.
    if (!tiff.empty())
        item.set(PasteboardTypeTIFF, pasteboardBytes(tiff));
    // The PNG carries only the first frame.
    std::string png = ImageCodec::encodePNG(frames->frames.front().pixels);
    if (!png.empty())
        item.set(PasteboardTypePNG, pasteboardBytes(png));
    if (item.representations.empty())
        return false;
    return writeItems({std::move(item)});
}

std::optional<std::string> Pasteboard::localPathOfURLString(std::string_view url)
{
    constexpr std::string_view scheme = "file://";
    std::optional<std::string> path;
    if (url.substr(0, scheme.size()) == scheme) {
        url.remove_prefix(scheme.size());
        if (url.substr(0, 9) == "localhost")
            url.remove_prefix(9);
        path = str::percentDecode(url);
    } else {
        // A bare path is taken literally, so a "%20" in it stays as three characters.
        path = std::string(url);
    }
    // These checks must follow the decoding: "/a/%2e%2e/b" shows its ".." part, and "%00" its NUL,
    // only once decoded.
    if (!path || path->empty() || (*path)[0] != '/' || path->find('\0') != std::string::npos)
        return std::nullopt;
    for (const auto& part : str::split(*path, "/"))
        if (part == "." || part == "..")
            return std::nullopt;
    return path;
}

std::vector<std::string> Pasteboard::readFilePaths() const
{
    std::vector<std::string> out;
    for (const auto& item : items_) {
        const Data* d = item.dataFor(PasteboardTypeFileURL);
        if (!d)
            continue;
        std::string_view url(reinterpret_cast<const char*>(d->data()), d->size());
        // Only file URLs: a bare path under this type is not one.
        if (url.substr(0, 7) != "file://")
            continue;
        if (auto path = localPathOfURLString(url))
            out.push_back(std::move(*path));
    }
    return out;
}

Ref<Image> Pasteboard::readImage() const
{
    // Type is the outer loop, so a PNG in the second item wins over a TIFF in the first. Data that
    // does not decode just moves the search on.
    for (const char* type : {PasteboardTypePNG, PasteboardTypeTIFF, PasteboardTypeJPEG}) {
        for (const auto& item : items_) {
            const Data* d = item.dataFor(type);
            if (!d)
                continue;
            if (auto image = Image::fromData(std::string_view(reinterpret_cast<const char*>(d->data()), d->size())))
                return image;
        }
    }
    return nullptr;
}

std::optional<std::string> Pasteboard::stringForType(const std::string& type) const
{
    auto data = dataForType(type);
    if (!data)
        return std::nullopt;
    return std::string(data->begin(), data->end());
}

// The first item having the type decides, even when its data is empty.
std::optional<Data> Pasteboard::dataForType(const std::string& type) const
{
    for (const auto& item : items_)
        if (const Data* d = item.dataFor(type))
            return *d;
    return std::nullopt;
}

std::vector<std::string> Pasteboard::readURLs() const
{
    std::vector<std::string> out;
    for (const auto& item : items_) {
        // Each item gives at most one URL, the file URL first. The bytes are returned as they are,
        // without the checks of readFilePaths.
        const Data* d = item.dataFor(PasteboardTypeFileURL);
        if (!d)
            d = item.dataFor(PasteboardTypeURL);
        if (d)
            out.emplace_back(d->begin(), d->end());
    }
    return out;
}

std::vector<std::string> Pasteboard::types() const
{
    std::vector<std::string> out;
    // Items with types A, B and B, C give A, B, C.
    for (const auto& item : items_)
        for (const auto& t : item.types())
            if (std::find(out.begin(), out.end(), t) == out.end())
                out.push_back(t);
    return out;
}

// The caller's order decides, not the pasteboard's: wanting HTML before text returns HTML when
// both are present.
std::string Pasteboard::availableTypeFromArray(const std::vector<std::string>& wanted) const
{
    auto present = types();
    for (const auto& t : wanted)
        if (std::find(present.begin(), present.end(), t) != present.end())
            return t;
    return {};
}

} // namespace ns
