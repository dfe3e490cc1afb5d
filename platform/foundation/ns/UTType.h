#pragma once
// ns::UTType: uniform type identifiers ("public.png") with their place in
// the conformance tree (a PNG is an image, an image is data and content),
// found from a file name extension, a file's first bytes or its path (the
// extension first, then the contents when the extension says nothing).
// The types are the system's own list, kept as one table.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

inline constexpr const char* UTTypeItem = "public.item";
inline constexpr const char* UTTypeData = "public.data";
inline constexpr const char* UTTypeContent = "public.content";
inline constexpr const char* UTTypeText = "public.text";
inline constexpr const char* UTTypePlainText = "public.plain-text";
inline constexpr const char* UTTypeImage = "public.image";
inline constexpr const char* UTTypePNG = "public.png";
inline constexpr const char* UTTypeJPEG = "public.jpeg";
inline constexpr const char* UTTypeGIF = "com.compuserve.gif";
inline constexpr const char* UTTypeTIFF = "public.tiff";
inline constexpr const char* UTTypeSVG = "public.svg-image";
inline constexpr const char* UTTypeAudiovisualContent = "public.audiovisual-content";
inline constexpr const char* UTTypeMovie = "public.movie";
inline constexpr const char* UTTypeMPEG4Movie = "public.mpeg-4";
inline constexpr const char* UTTypeQuickTimeMovie = "com.apple.quicktime-movie";
inline constexpr const char* UTTypeAudio = "public.audio";
inline constexpr const char* UTTypeMP3 = "public.mp3";
inline constexpr const char* UTTypeArchive = "public.archive";
inline constexpr const char* UTTypeZIP = "public.zip-archive";
inline constexpr const char* UTTypeGZIP = "org.gnu.gnu-zip-archive";
inline constexpr const char* UTTypePDF = "com.adobe.pdf";
inline constexpr const char* UTTypeFolder = "public.folder";
inline constexpr const char* UTTypeExecutable = "public.executable";
inline constexpr const char* UTTypeCalendarEvent = "public.calendar-event";

class UTType {
public:
    static std::optional<UTType> typeWithIdentifier(std::string_view identifier);
    // Case does not matter; a leading dot is not part of an extension.
    static std::optional<UTType> typeWithFilenameExtension(std::string_view extension);
    // From the first bytes of a file's contents; nullopt when they say
    // nothing known.
    static std::optional<UTType> typeOfContents(std::string_view firstBytes);
    // A folder, else by extension, else by the first bytes, else plain data;
    // nullopt when nothing is at the path.
    static std::optional<UTType> typeOfFile(const std::string& path);

    const std::string& identifier() const { return identifier_; }
    // The extension files of this type usually carry ("" for none).
    std::string preferredFilenameExtension() const;
    // The MIME type the desktop names this type by ("" for none); the
    // freedesktop association lists key applications by it.
    std::string preferredMIMEType() const;
    // Case does not matter; parameters (";charset=...") are not part of it.
    static std::optional<UTType> typeWithMIMEType(std::string_view mimeType);
    // This type is the other or descends from it.
    bool conformsTo(const UTType& other) const;
    bool conformsTo(std::string_view identifier) const;
    // Every type this one conforms to, nearest first (itself excluded).
    std::vector<std::string> supertypes() const;

    bool operator==(const UTType& other) const { return identifier_ == other.identifier_; }

private:
    explicit UTType(std::string identifier) : identifier_(std::move(identifier)) {}
    std::string identifier_;
};

} // namespace ns
