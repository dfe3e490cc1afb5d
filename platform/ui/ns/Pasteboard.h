#pragma once
// The pasteboard: typed items that one part of the process writes and
// another reads (copy and paste, drags). The general pasteboard is one per
// process; named pasteboards (for example drags) are separate. Every change
// of the contents increments changeCount.

#include "ns/Object.h"
#include "ns/Value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

// Type identifiers, spelled as the platform's uniform type identifiers.
extern const char* const PasteboardTypeString;   // "public.utf8-plain-text"
extern const char* const PasteboardTypeURL;      // "public.url"
extern const char* const PasteboardTypeFileURL;  // "public.file-url"
// The legacy type of a file: the item's data is the file's absolute path
// (or its file URL), as older applications still put it.
extern const char* const PasteboardTypeFilenames;  // "NSFilenamesPboardType"
extern const char* const PasteboardTypeHTML;     // "public.html"
extern const char* const PasteboardTypeRTF;      // "public.rtf"
extern const char* const PasteboardTypeRTFD;     // "com.apple.flat-rtfd" (RichText::flatten's form)
extern const char* const PasteboardTypePNG;      // "public.png"
extern const char* const PasteboardTypeTIFF;     // "public.tiff"
extern const char* const PasteboardTypeJPEG;     // "public.jpeg"
// An item whose file its provider writes only when a destination asks
// (ns::FilePromiseProvider); the data is the promised file's type.
extern const char* const PasteboardTypeFilePromise;  // "public.file-promise"

// Markers of an item that clipboard managers should not keep: concealed
// (a secret, never shown or stored) and transient (gone with the next copy),
// spelled as the common clipboard-manager convention names them.
extern const char* const PasteboardTypeConcealed;  // "org.nspasteboard.ConcealedType"
extern const char* const PasteboardTypeTransient;  // "org.nspasteboard.TransientType"
extern const char* const PasteboardNameGeneral;  // "Apple CFPasteboard general"
extern const char* const PasteboardNameDrag;     // "Apple CFPasteboard drag"

// One item on the pasteboard: data under one or more types.
struct PasteboardItem {
    std::vector<std::pair<std::string, Data>> representations;
    // What writes the item's contents later (a file promise); null for
    // plain data.
    Ref<Object> provider;

    void set(const std::string& type, Data data);
    const Data* dataFor(const std::string& type) const;
    // The data of that type as text; nothing when the item lacks the type.
    std::optional<std::string> stringFor(const std::string& type) const;
    std::vector<std::string> types() const;
};

class Image;

class Pasteboard : public Object {
public:
    static Pasteboard& general();
    static Pasteboard& named(const std::string& name);
    static void resetForTesting();

    explicit Pasteboard(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    // Empties the pasteboard; returns the new change count.
    int64_t clearContents();
    int64_t changeCount() const { return changeCount_; }

    // Writing: the first item of the pasteboard gets the data (created when
    // the pasteboard is empty). Returns false for an empty type.
    bool setString(const std::string& text, const std::string& type = PasteboardTypeString);
    bool setData(Data data, const std::string& type);
    // Writes each item as a new item.
    bool writeItems(std::vector<PasteboardItem> items);
    // Writes URLs as items: a "file://" URL as a file URL, anything else as a URL.
    bool writeURLs(const std::vector<std::string>& urls);
    // Writes absolute paths as file URLs, percent-encoded; false (nothing
    // written) when one is not an absolute path or holds a NUL.
    bool writeFilePaths(const std::vector<std::string>& paths);
    // Writes the image as TIFF and PNG in one item; false without pixels.
    bool writeImage(const Image& image);

    // Reading from the first item that has the type.
    std::optional<std::string> stringForType(const std::string& type = PasteboardTypeString) const;
    std::optional<Data> dataForType(const std::string& type) const;
    // Every URL and file URL on the pasteboard, in item order.
    std::vector<std::string> readURLs() const;
    // The local paths of the file URLs, in item order. Data from another
    // process is not trusted: a URL that is not "file://" with an absolute,
    // well-encoded path free of NULs and of "." or ".." parts is skipped.
    std::vector<std::string> readFilePaths() const;
    // The local path a file URL ("file://", an empty host or "localhost",
    // then the percent-encoded path) or an absolute path names; nothing
    // unless it is absolute, well encoded and free of NULs and of "." or
    // ".." parts.
    static std::optional<std::string> localPathOfURLString(std::string_view url);
    // The first image the codecs accept (PNG, TIFF, then JPEG); null when
    // there is none or the data is damaged.
    Ref<Image> readImage() const;
    // The types of all items, first seen first.
    std::vector<std::string> types() const;
    const std::vector<PasteboardItem>& items() const { return items_; }
    // The first of the wanted types that is present, or "".
    std::string availableTypeFromArray(const std::vector<std::string>& wanted) const;

private:
    std::string name_;
    int64_t changeCount_ = 0;
    std::vector<PasteboardItem> items_;
};

} // namespace ns
