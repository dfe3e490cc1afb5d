#pragma once
// ns::RichText: attributed strings read from and written as RTF, RTFD and
// (written only) HTML, as the platform's text system exchanges rich text
// with files and the pasteboard.
//
// RTF carries the fonts (family, size, bold, italic), text and background
// colours, underline, strikethrough, links, paragraph alignment and tables,
// merged cells included: a table read is written back as the same grid.
// Reading is forgiving: unknown control words and destinations are skipped with
// their text kept when they are not marked ignorable ("\*"), a missing
// closing brace ends the text where the data ends, and only data that does
// not begin "{\rtf" is refused. Numbers beyond 32 bits are clamped.
//
// RTFD is a package of files: "TXT.rtf", whose attachment groups name the
// other files, and one file per attachment. Its flat form (the pasteboard's)
// is this layer's own container: "RTFD1", then per file its name and bytes,
// each preceded by its length as four little-endian bytes. A file the text
// names but the package lacks gives an attachment without contents.
// Every file name is confined to the package: a plain name (no '/', no
// '\\', not "." or ".."); a package naming another is refused, and an
// attachment the text names with a path gets its last component as its
// name and no contents. On disk, a package is a folder of such files:
// reading takes its regular files and never follows a symbolic link (nor
// goes into sub-folders), writing creates each file anew in a new folder.
//
// HTML is a whole document in UTF-8: one paragraph element per paragraph,
// inline styles for fonts and colours, links as anchors, tables as table
// elements (spans as attributes, the boxes of tables and cells as inline
// styles), every character that is markup escaped. Reading takes any HTML,
// as forgiving as a browser, for what attributed text holds: paragraphs and
// line breaks, bold, italic, underline and strikethrough, font family, size
// and colour, background colour, alignment, links, lists (as paragraphs led
// by their markers: the layer has no list objects) and tables; scripts,
// styles and embedded objects are skipped, nothing is fetched, and nesting
// past 256 elements is read as its text.

#include "ns/Object.h"
#include "ns/Range.h"
#include "ns/Value.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ns {

class AttributedString;

class RichText {
public:
    using Package = std::map<std::string, Data, std::less<>>;

    // Null, with the reason, when the data is not RTF.
    static Ref<AttributedString> fromRTF(std::string_view rtf, std::string* error = nullptr);
    // The range's text as RTF (ASCII, non-ASCII characters as \u escapes).
    static std::string toRTF(const AttributedString& text, Range range);

    static Ref<AttributedString> fromRTFD(const Package& package, std::string* error = nullptr);
    // Attachments become files named by their file names (made unique) or
    // "Attachment", "Attachment 2", ...
    static Package toRTFD(const AttributedString& text, Range range);
    static Data flatten(const Package& package);
    // Nothing, with the reason, for data that is not a whole flat package.
    static std::optional<Package> unflatten(const Data& data, std::string* error = nullptr);

    // A package on disk; nothing, with the reason, when the folder cannot be
    // read or holds more than 256 MB of files.
    static std::optional<Package> readRTFDPackage(const std::string& folder, std::string* error = nullptr);
    // Creates folder (which must not exist) holding the package's files;
    // false, with the reason, for a name that is not plain or a file that
    // cannot be written (the half-written folder is removed).
    static bool writeRTFDPackage(const Package& package, const std::string& folder, std::string* error = nullptr);
    // A name a package may hold.
    static bool isPackageFileName(std::string_view name);

    static std::string toHTML(const AttributedString& text, Range range);
    // Null, with the reason, for more than 16 MB or what the parser refuses.
    static Ref<AttributedString> fromHTML(std::string_view html, std::string* error = nullptr);
};

} // namespace ns
