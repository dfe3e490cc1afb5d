/*
 * Answers questions about file types from three fixed tables: conformance and extensions, MIME
 * names, and content signatures. Identifier strings link the tables, and the searches run from the
 * top, so the first matching row decides. typeOfFile() combines the sources, going from the file
 * system to the extension to the first bytes. supertypes() climbs the parent links of the type
 * table, and conformsTo() searches its result.
 */
#include "ns/UTType.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sys/stat.h>

namespace ns {

namespace {

struct TypeEntry {
    const char* identifier;
    // Direct parents only, named by identifier. Each needs a row of its own for supertypes() to
    // climb further; the order of the rows does not matter for that.
    std::vector<const char*> parents;
    // Must be written in lower case without a dot, because typeWithFilenameExtension() normalises
    // just its argument before comparing.
    std::vector<const char*> extensions;  // the first is preferred
};

// Built on the first call and constant afterwards, so the pointers entryFor() returns into it stay
// valid.
const std::vector<TypeEntry>& typeTable()
{
    static const std::vector<TypeEntry> table = {
        {UTTypeItem, {}, {}},
        {UTTypeData, {UTTypeItem}, {}},
        {UTTypeContent, {}, {}},
        {UTTypeFolder, {UTTypeItem}, {}},
        {UTTypeExecutable, {UTTypeData}, {}},
        {UTTypeText, {UTTypeData, UTTypeContent}, {}},
        {UTTypePlainText, {UTTypeText}, {"txt", "text"}},
        {"public.comma-separated-values-text", {UTTypePlainText}, {"csv"}},
        {"public.html", {UTTypeText}, {"html", "htm"}},
        {"public.rtf", {UTTypeText}, {"rtf"}},
        {UTTypeImage, {UTTypeData, UTTypeContent}, {}},
        {UTTypePNG, {UTTypeImage}, {"png"}},
        {UTTypeJPEG, {UTTypeImage}, {"jpeg", "jpg", "jpe"}},
        {UTTypeGIF, {UTTypeImage}, {"gif"}},
        {UTTypeTIFF, {UTTypeImage}, {"tiff", "tif"}},
        {"com.microsoft.bmp", {UTTypeImage}, {"bmp"}},
        {"public.heic", {UTTypeImage}, {"heic"}},
        {UTTypeSVG, {UTTypeImage}, {"svg"}},
        {UTTypeAudiovisualContent, {UTTypeData, UTTypeContent}, {}},
        {UTTypeMovie, {UTTypeAudiovisualContent}, {}},
        {UTTypeMPEG4Movie, {UTTypeMovie}, {"mp4", "m4v"}},
        {UTTypeQuickTimeMovie, {UTTypeMovie}, {"mov", "qt"}},
        {"public.avi", {UTTypeMovie}, {"avi"}},
        {UTTypeAudio, {UTTypeAudiovisualContent}, {}},
        {UTTypeMP3, {UTTypeAudio}, {"mp3"}},
        {"com.microsoft.waveform-audio", {UTTypeAudio}, {"wav"}},
        {"public.mpeg-4-audio", {UTTypeAudio}, {"m4a"}},
        {UTTypeArchive, {UTTypeData}, {}},
        {UTTypeZIP, {UTTypeArchive}, {"zip"}},
        {UTTypeGZIP, {UTTypeArchive}, {"gz", "gzip"}},
        {"public.tar-archive", {UTTypeArchive}, {"tar"}},
        {"org.7-zip.7-zip-archive", {UTTypeArchive}, {"7z"}},
        {UTTypePDF, {UTTypeData, UTTypeContent}, {"pdf"}},
        {UTTypeCalendarEvent, {UTTypeText}, {"ics", "ical", "icalendar", "ifb"}},
    };
    return table;
}

// MIME types by type identifier, the preferred one first.
struct MIMEEntry {
    const char* identifier;
    // Must hold at least one name, since preferredMIMEType() takes front() unchecked, and in lower
    // case, since typeWithMIMEType() lower-cases just its argument.
    std::vector<const char*> mimeTypes;
};

const std::vector<MIMEEntry>& mimeTable()
{
    static const std::vector<MIMEEntry> table = {
        {UTTypeText, {"text/plain"}},
        {UTTypePlainText, {"text/plain"}},
        {"public.comma-separated-values-text", {"text/csv"}},
        {"public.html", {"text/html"}},
        {"public.rtf", {"text/rtf", "application/rtf"}},
        {UTTypePNG, {"image/png"}},
        {UTTypeJPEG, {"image/jpeg", "image/jpg", "image/pjpeg"}},
        {UTTypeGIF, {"image/gif"}},
        {UTTypeTIFF, {"image/tiff"}},
        {"com.microsoft.bmp", {"image/bmp", "image/x-bmp"}},
        {"public.heic", {"image/heic"}},
        {UTTypeSVG, {"image/svg+xml"}},
        {UTTypeMPEG4Movie, {"video/mp4"}},
        {UTTypeQuickTimeMovie, {"video/quicktime"}},
        {"public.avi", {"video/x-msvideo", "video/avi"}},
        {UTTypeMP3, {"audio/mpeg", "audio/mp3"}},
        {"com.microsoft.waveform-audio", {"audio/wav", "audio/x-wav", "audio/vnd.wave"}},
        {"public.mpeg-4-audio", {"audio/mp4", "audio/x-m4a"}},
        {UTTypeZIP, {"application/zip"}},
        {UTTypeGZIP, {"application/gzip", "application/x-gzip"}},
        {"public.tar-archive", {"application/x-tar"}},
        {"org.7-zip.7-zip-archive", {"application/x-7z-compressed"}},
        {UTTypePDF, {"application/pdf"}},
        {UTTypeFolder, {"inode/directory"}},
        {UTTypeCalendarEvent, {"text/calendar"}},
    };
    return table;
}

// Compares the text exactly, case included; null means that the table has no such row.
const TypeEntry* entryFor(std::string_view identifier)
{
    for (const auto& entry : typeTable())
        if (identifier == entry.identifier)
            return &entry;
    return nullptr;
}

struct Magic {
    // Counted from the start of the file. The "ftyp" rows use 4 because a four-byte box size comes
    // before that word in MP4-like files.
    size_t offset;
    // Signatures with a zero byte, such as "II*\0", need an explicit length, as a bare literal
    // would end at the zero. "\x7F" is split from "ELF" because the E would otherwise be read as
    // another hex digit.
    std::string_view bytes;
    const char* identifier;
};

// Signatures at the start of a file, checked in order.
constexpr Magic kMagic[] = {
    {0, std::string_view("\x89PNG\r\n\x1a\n", 8), UTTypePNG},
    {0, std::string_view("\xFF\xD8\xFF", 3), UTTypeJPEG},
    {0, "GIF87a", UTTypeGIF},
    {0, "GIF89a", UTTypeGIF},
    {0, std::string_view("II*\0", 4), UTTypeTIFF},
    {0, std::string_view("MM\0*", 4), UTTypeTIFF},
    {0, "BM", "com.microsoft.bmp"},
    {0, "%PDF-", UTTypePDF},
    {0, std::string_view("PK\x03\x04", 4), UTTypeZIP},
    {0, std::string_view("\x1F\x8B", 2), UTTypeGZIP},
    {0, std::string_view("7z\xBC\xAF\x27\x1C", 6), "org.7-zip.7-zip-archive"},
    {4, "ftypqt", UTTypeQuickTimeMovie},
    {4, "ftypM4A", "public.mpeg-4-audio"},
    {4, "ftyp", UTTypeMPEG4Movie},
    {0, "ID3", UTTypeMP3},
    {0, std::string_view("\x7F" "ELF", 4), UTTypeExecutable},
};

} // namespace

// Gives a type just for identifiers in the table, so unknown ones are refused here rather than
// becoming types without parents.
std::optional<UTType> UTType::typeWithIdentifier(std::string_view identifier)
{
    if (const TypeEntry* entry = entryFor(identifier))
        return UTType(entry->identifier);
    return std::nullopt;
}

std::optional<UTType> UTType::typeWithFilenameExtension(std::string_view extension)
{
    // Removes one dot: ".JPG" is looked up as "jpg" and gives public.jpeg. The whole remainder
    // must match, so "tar.gz" finds nothing.
    if (!extension.empty() && extension.front() == '.')
        extension.remove_prefix(1);
    if (extension.empty())
        return std::nullopt;
    std::string lower(extension);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const auto& entry : typeTable())
        for (const char* ext : entry.extensions)
            if (lower == ext)
                return UTType(entry.identifier);
    return std::nullopt;
}

std::optional<UTType> UTType::typeOfContents(std::string_view firstBytes)
{
    // The size test keeps short input from matching. Order matters here: "ftyp" alone also matches
    // files starting with "ftypqt" or "ftypM4A" at offset 4, so those rows must stay above it.
    for (const auto& magic : kMagic)
        if (firstBytes.size() >= magic.offset + magic.bytes.size() &&
            firstBytes.substr(magic.offset, magic.bytes.size()) == magic.bytes)
            return UTType(magic.identifier);
    return std::nullopt;
}

std::optional<UTType> UTType::typeOfFile(const std::string& path)
{
    struct stat st {};
    // A zero byte would end c_str() early and make stat() look at a shorter path than the string
    // holds. stat() follows symbolic links, so a link to a folder counts as a folder.
    if (path.empty() || path.find('\0') != std::string::npos || ::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    if (S_ISDIR(st.st_mode))
        return UTType(UTTypeFolder);
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    // A dot at index 0 marks a hidden file, not an extension, so ".png" is judged by its contents.
    // An unknown or empty extension falls through to the contents as well.
    if (dot != std::string::npos && dot > 0)
        if (auto type = typeWithFilenameExtension(std::string_view(name).substr(dot + 1)))
            return type;
    std::ifstream in(path, std::ios::binary);
    // Sixteen bytes cover the longest reach in kMagic, which is "ftypM4A" at offset 4, ending at
    // byte 11.
    char head[16] = {};
    in.read(head, sizeof head);
    // gcount() limits the view to the bytes really read, so the zero padding takes no part in
    // matching. A file that cannot be opened gives an empty view and ends as public.data.
    if (auto type = typeOfContents(std::string_view(head, size_t(in.gcount()))))
        return type;
    return UTType(UTTypeData);
}

std::string UTType::preferredFilenameExtension() const
{
    const TypeEntry* entry = entryFor(identifier_);
    return entry && !entry->extensions.empty() ? entry->extensions.front() : "";
}

// Looks at the type's own row and does not climb to its supertypes, so public.image gives "".
std::string UTType::preferredMIMEType() const
{
    for (const auto& entry : mimeTable())
        if (identifier_ == entry.identifier)
            return entry.mimeTypes.front();
    return "";
}

std::optional<UTType> UTType::typeWithMIMEType(std::string_view mimeType)
{
    // Parameters go first, then the blanks that stood before the ';': "Text/HTML ; charset=utf-8"
    // becomes "Text/HTML" and is then lower-cased.
    mimeType = mimeType.substr(0, mimeType.find(';'));
    while (!mimeType.empty() && (mimeType.back() == ' ' || mimeType.back() == '\t'))
        mimeType.remove_suffix(1);
    std::string lower(mimeType);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.empty())
        return std::nullopt;
    // Plain text is a more specific type than text; the first row wins.
    for (const auto& entry : mimeTable()) {
        // Both text rows list "text/plain"; skipping this one makes that name give
        // public.plain-text.
        if (std::string_view(entry.identifier) == UTTypeText)
            continue;
        for (const char* known : entry.mimeTypes)
            if (lower == known)
                return UTType(entry.identifier);
    }
    return std::nullopt;
}

// Climbs level by level, which gives the nearest-first order. For public.png the first round adds
// public.image, the second public.data and public.content, and the third public.item.
std::vector<std::string> UTType::supertypes() const
{
    std::vector<std::string> out;
    std::vector<const char*> frontier = {identifier_.c_str()};
    while (!frontier.empty()) {
        std::vector<const char*> next;
        for (const char* id : frontier) {
            const TypeEntry* entry = entryFor(id);
            if (!entry)
                continue;
            for (const char* parent : entry->parents) {
                // A parent reached by two paths is listed and followed once. As a type enters the
                // next round only when newly added, the walk must end.
                if (std::find(out.begin(), out.end(), parent) == out.end()) {
                    out.push_back(parent);
                    next.push_back(parent);
                }
            }
        }
        frontier = std::move(next);
    }
    return out;
}

bool UTType::conformsTo(std::string_view identifier) const
{
    // Needed because supertypes() leaves the type itself out.
    if (identifier == identifier_)
        return true;
    auto all = supertypes();
    return std::find(all.begin(), all.end(), identifier) != all.end();
}

bool UTType::conformsTo(const UTType& other) const
{
    return conformsTo(other.identifier_);
}

} // namespace ns
