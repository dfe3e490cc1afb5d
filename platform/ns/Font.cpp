/*
 * Looks up, builds and measures fonts from a list of face descriptions, without opening font
 * files. Lookups by name or family search one process-wide face list that starts as the built-in
 * table and that registerFace changes. System fonts are not in that list: their faces are put
 * together on request from a weight, a slant and a mono flag. Each Font holds its own copy of a
 * face, so later changes to the list leave existing fonts as they were. Widths are estimates, a
 * fraction of the point size per code point, so they do not depend on the machine's fonts.
 */
#include "ns/Font.h"

#include "ns/String.h"
#include "ns/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ns {

namespace {

struct BuiltInFace {
    const char* postScriptName;
    const char* family;
    const char* displayName;
    double weight;
    bool italic;
    bool fixedPitch;
};

constexpr double kFaceBold = FontWeight::Bold;
constexpr double kFaceRegular = FontWeight::Regular;

// Order matters: the searches below replace a candidate only with a strictly better one, so among
// equally good faces the earlier row wins.
constexpr BuiltInFace kBuiltInFaces[] = {
    {"Helvetica", "Helvetica", "Helvetica", kFaceRegular, false, false},
    {"Helvetica-Bold", "Helvetica", "Helvetica Bold", kFaceBold, false, false},
    {"Helvetica-Oblique", "Helvetica", "Helvetica Oblique", kFaceRegular, true, false},
    {"Helvetica-BoldOblique", "Helvetica", "Helvetica Bold Oblique", kFaceBold, true, false},
    {"HelveticaNeue", "Helvetica Neue", "Helvetica Neue", kFaceRegular, false, false},
    {"HelveticaNeue-Light", "Helvetica Neue", "Helvetica Neue Light", FontWeight::Light, false, false},
    {"HelveticaNeue-Medium", "Helvetica Neue", "Helvetica Neue Medium", FontWeight::Medium, false, false},
    {"HelveticaNeue-Bold", "Helvetica Neue", "Helvetica Neue Bold", kFaceBold, false, false},
    {"HelveticaNeue-Italic", "Helvetica Neue", "Helvetica Neue Italic", kFaceRegular, true, false},
    {"HelveticaNeue-BoldItalic", "Helvetica Neue", "Helvetica Neue Bold Italic", kFaceBold, true, false},
    {"LucidaGrande", "Lucida Grande", "Lucida Grande", kFaceRegular, false, false},
    {"LucidaGrande-Bold", "Lucida Grande", "Lucida Grande Bold", kFaceBold, false, false},
    {"Menlo-Regular", "Menlo", "Menlo Regular", kFaceRegular, false, true},
    {"Menlo-Bold", "Menlo", "Menlo Bold", kFaceBold, false, true},
    {"Menlo-Italic", "Menlo", "Menlo Italic", kFaceRegular, true, true},
    {"Menlo-BoldItalic", "Menlo", "Menlo Bold Italic", kFaceBold, true, true},
    {"Monaco", "Monaco", "Monaco", kFaceRegular, false, true},
    {"Courier", "Courier", "Courier", kFaceRegular, false, true},
    {"Courier-Bold", "Courier", "Courier Bold", kFaceBold, false, true},
    {"Courier-Oblique", "Courier", "Courier Oblique", kFaceRegular, true, true},
    {"Courier-BoldOblique", "Courier", "Courier Bold Oblique", kFaceBold, true, true},
    {"CourierNewPSMT", "Courier New", "Courier New", kFaceRegular, false, true},
    {"CourierNewPS-BoldMT", "Courier New", "Courier New Bold", kFaceBold, false, true},
    {"CourierNewPS-ItalicMT", "Courier New", "Courier New Italic", kFaceRegular, true, true},
    {"CourierNewPS-BoldItalicMT", "Courier New", "Courier New Bold Italic", kFaceBold, true, true},
    {"ArialMT", "Arial", "Arial", kFaceRegular, false, false},
    {"Arial-BoldMT", "Arial", "Arial Bold", kFaceBold, false, false},
    {"Arial-ItalicMT", "Arial", "Arial Italic", kFaceRegular, true, false},
    {"Arial-BoldItalicMT", "Arial", "Arial Bold Italic", kFaceBold, true, false},
    {"Verdana", "Verdana", "Verdana", kFaceRegular, false, false},
    {"Verdana-Bold", "Verdana", "Verdana Bold", kFaceBold, false, false},
    {"Verdana-Italic", "Verdana", "Verdana Italic", kFaceRegular, true, false},
    {"Verdana-BoldItalic", "Verdana", "Verdana Bold Italic", kFaceBold, true, false},
    {"Georgia", "Georgia", "Georgia", kFaceRegular, false, false},
    {"Georgia-Bold", "Georgia", "Georgia Bold", kFaceBold, false, false},
    {"Georgia-Italic", "Georgia", "Georgia Italic", kFaceRegular, true, false},
    {"Georgia-BoldItalic", "Georgia", "Georgia Bold Italic", kFaceBold, true, false},
    {"Times-Roman", "Times", "Times Roman", kFaceRegular, false, false},
    {"Times-Bold", "Times", "Times Bold", kFaceBold, false, false},
    {"Times-Italic", "Times", "Times Italic", kFaceRegular, true, false},
    {"Times-BoldItalic", "Times", "Times Bold Italic", kFaceBold, true, false},
    {"TimesNewRomanPSMT", "Times New Roman", "Times New Roman", kFaceRegular, false, false},
    {"TimesNewRomanPS-BoldMT", "Times New Roman", "Times New Roman Bold", kFaceBold, false, false},
    {"TimesNewRomanPS-ItalicMT", "Times New Roman", "Times New Roman Italic", kFaceRegular, true, false},
    {"TimesNewRomanPS-BoldItalicMT", "Times New Roman", "Times New Roman Bold Italic", kFaceBold, true, false},
    {"PingFangSC-Regular", "PingFang SC", "PingFang SC Regular", kFaceRegular, false, false},
    {"PingFangSC-Medium", "PingFang SC", "PingFang SC Medium", FontWeight::Medium, false, false},
    {"PingFangSC-Semibold", "PingFang SC", "PingFang SC Semibold", FontWeight::Semibold, false, false},
    {"AppleColorEmoji", "Apple Color Emoji", "Apple Color Emoji", kFaceRegular, false, false},
};

// Named weights of the system font, for its face names.
struct SystemWeightName {
    double weight;
    const char* suffix;
};

constexpr SystemWeightName kSystemWeightNames[] = {
    {FontWeight::UltraLight, "UltraLight"}, {FontWeight::Thin, "Thin"},   {FontWeight::Light, "Light"},
    {FontWeight::Regular, "Regular"},       {FontWeight::Medium, "Medium"}, {FontWeight::Semibold, "Semibold"},
    {FontWeight::Bold, "Bold"},             {FontWeight::Heavy, "Heavy"}, {FontWeight::Black, "Black"},
};

// The leading dot sets system names apart; withName uses it to choose between the system names and
// the installed list.
constexpr const char* kSystemFontBaseName = ".SystemUIFont";
constexpr const char* kSystemMonoBaseName = ".SystemUIFontMono";

std::vector<FontFace> builtInFaceList()
{
    std::vector<FontFace> faces;
    for (const auto& f : kBuiltInFaces)
        faces.push_back({f.postScriptName, f.family, f.displayName, f.weight, f.italic, f.fixedPitch});
    return faces;
}

// The list is built on first use and shared by every lookup. The searches return pointers into
// this vector, so such a pointer must not be kept across registerFace or resetFacesForTesting,
// which may move or destroy its elements.
std::vector<FontFace>& installedFaces()
{
    static std::vector<FontFace> faces = builtInFaceList();
    return faces;
}

// Finds the table entry with the smallest distance to the weight. On a tie the earlier entry
// stays, and a NaN weight gives the first entry because every comparison with it is false.
const SystemWeightName& nearestSystemWeight(double weight)
{
    const SystemWeightName* best = &kSystemWeightNames[0];
    for (const auto& w : kSystemWeightNames) {
        if (std::fabs(w.weight - weight) < std::fabs(best->weight - weight))
            best = &w;
    }
    return *best;
}

// Builds a system face whose name comes from the nearest named weight while face.weight keeps the
// exact value asked for. Two faces can therefore share a name and still differ in weight. Bold
// italic mono becomes ".SystemUIFontMono-BoldItalic", and regular upright is just ".SystemUIFont".
FontFace systemFace(double weight, bool italic, bool mono)
{
    const auto& named = nearestSystemWeight(weight);
    // Regular adds nothing to the PostScript name, so regular italic ends in "-Italic", not
    // "-RegularItalic". The display name below does keep the word "Regular".
    std::string suffix = named.weight == FontWeight::Regular ? std::string() : std::string(named.suffix);
    if (italic)
        suffix += "Italic";
    const std::string base = mono ? kSystemMonoBaseName : kSystemFontBaseName;
    FontFace face;
    face.postScriptName = suffix.empty() ? base : base + "-" + suffix;
    face.familyName = mono ? ".System Mono" : ".System";
    face.displayName = std::string(mono ? "System Mono " : "System Font ") + named.suffix + (italic ? " Italic" : "");
    face.weight = weight;
    face.italic = italic;
    face.fixedPitch = mono;
    return face;
}

Ref<Font> makeSystemFont(double size, double weight, bool italic, bool mono)
{
    return make<Font>(systemFace(weight, italic, mono), size, true);
}

// Zero, negative and NaN sizes all fail the comparison and take the fallback.
double sizeOrDefault(double size, double fallback)
{
    return size > 0 ? size : fallback;
}

// Tries the whole list by PostScript name, then by display name, then by family, so an exact face
// name beats a family of the same name. "Times" matches no PostScript or display name in the
// built-in table and reaches the family pass, which gives Times-Roman. Returns null if nothing
// matches, also for a family that has only italic faces.
const FontFace* findInstalledFace(std::string_view name)
{
    const auto& faces = installedFaces();
    for (const auto& f : faces) {
        if (f.postScriptName == name)
            return &f;
    }
    for (const auto& f : faces) {
        if (f.displayName == name)
            return &f;
    }
    // A family name means its upright face closest to regular weight.
    const FontFace* best = nullptr;
    for (const auto& f : faces) {
        if (f.familyName != name || f.italic)
            continue;
        // The distance is taken from zero, so this relies on regular weight being 0 on the
        // FontWeight scale.
        if (!best || std::fabs(f.weight) < std::fabs(best->weight))
            best = &f;
    }
    return best;
}

// The family's face with the given boldness and slant, weight closest to
// the target; null when there is none.
const FontFace* findFamilyFace(std::string_view family, bool bold, bool italic)
{
    const double target = bold ? FontWeight::Bold : FontWeight::Regular;
    const FontFace* best = nullptr;
    for (const auto& f : installedFaces()) {
        // Slant and boldness must match exactly; only then does weight distance decide. Semibold
        // and heavier count as bold, so a bold request for PingFang SC finds its Semibold face,
        // while one for Monaco finds nothing.
        if (f.familyName != family || f.italic != italic || (f.weight >= FontWeight::Semibold) != bold)
            continue;
        if (!best || std::fabs(f.weight - target) < std::fabs(best->weight - target))
            best = &f;
    }
    return best;
}

// Tells which code points take a full em in proportional fonts and two cells in fixed-pitch ones:
// East Asian scripts, full-width forms, symbols and emoji. The ranges above 0xFFFF match only
// whole code points, so callers must join surrogate pairs first.
bool isFullWidthCodePoint(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD) || (c >= 0x2600 && c <= 0x27BF)
        || (c >= 0x1F000 && c <= 0x1FAFF);
}

// Control characters, line breaks included, combining marks, joiners and variation selectors add
// no width. Tab is left out because it has an advance of its own.
bool isZeroWidthCodePoint(char32_t c)
{
    return (c < 0x20 && c != '\t') || c == 0x7F || (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F)
        || c == 0x2028 || c == 0x2029 || c == 0x2060 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

// Gives the advance as a fraction of the point size. The switch must come before the range tests:
// 'i' is 0.25 and 'm' 0.85, where the lower-case range alone would give both 0.5. Anything not
// listed, such as an accented letter, gets 0.55.
double proportionalAdvanceFraction(char32_t c)
{
    switch (c) {
    case '\t':
        return 1.2;
    case ' ':
    case 0xA0:
        return 0.3;
    case 'i':
    case 'l':
    case 'j':
    case 't':
    case 'f':
    case '.':
    case ',':
    case ':':
    case ';':
    case '\'':
    case '!':
    case '|':
        return 0.25;
    case 'm':
    case 'w':
    case 'M':
    case 'W':
        return 0.85;
    case 0x2026:
    case 0xFFFC:
        return 1.0;
    default:
        break;
    }
    if (c >= '0' && c <= '9')
        return 0.6;
    if (c >= 'a' && c <= 'z')
        return 0.5;
    if (c >= 'A' && c <= 'Z')
        return 0.65;
    if (c > 0x20 && c < 0x7F)
        return 0.5;
    return 0.55;
}

} // namespace

Font::Font(FontFace face, double size, bool system, std::string requestedName)
    : face_(std::move(face)), size_(size), system_(system), requestedName_(std::move(requestedName))
{
}

Ref<Font> Font::systemFont(double size)
{
    return makeSystemFont(sizeOrDefault(size, systemFontSize()), FontWeight::Regular, false, false);
}

Ref<Font> Font::systemFont(double size, double weight)
{
    return makeSystemFont(sizeOrDefault(size, systemFontSize()), weight, false, false);
}

Ref<Font> Font::boldSystemFont(double size)
{
    return makeSystemFont(sizeOrDefault(size, systemFontSize()), FontWeight::Bold, false, false);
}

Ref<Font> Font::monospacedSystemFont(double size, double weight)
{
    return makeSystemFont(sizeOrDefault(size, systemFontSize()), weight, false, true);
}

// The digits 0 to 9 share one advance, 0.6 of the size, in the proportional table too, so the
// ordinary system font already lines them up.
Ref<Font> Font::monospacedDigitSystemFont(double size, double weight)
{
    return systemFont(size, weight);
}

// This helper and the four after it settle the size before calling on, so that their own default
// applies instead of the one in systemFont.
Ref<Font> Font::menuFont(double size) { return systemFont(sizeOrDefault(size, 14)); }
Ref<Font> Font::labelFont(double size) { return systemFont(sizeOrDefault(size, labelFontSize())); }
Ref<Font> Font::messageFont(double size) { return systemFont(sizeOrDefault(size, systemFontSize())); }
Ref<Font> Font::toolTipsFont(double size) { return systemFont(sizeOrDefault(size, smallSystemFontSize())); }
Ref<Font> Font::titleBarFont(double size) { return boldSystemFont(sizeOrDefault(size, systemFontSize())); }

// Goes through named rather than withName, so the result is never null.
Ref<Font> Font::userFont(double size)
{
    return named("Helvetica", sizeOrDefault(size, 12));
}

Ref<Font> Font::userFixedPitchFont(double size)
{
    if (auto f = withName("Menlo-Regular", sizeOrDefault(size, 11)))
        return f;
    return monospacedSystemFont(sizeOrDefault(size, 11));
}

Ref<Font> Font::defaultTextFont()
{
    return userFont(12);
}

// Returns null when no face matches. A name starting with a dot is compared with the generated
// system names only and never reaches the installed list; for an empty name substr gives an empty
// view, so it takes the ordinary path.
Ref<Font> Font::withName(std::string_view name, double size)
{
    size = sizeOrDefault(size, 12);
    if (name.substr(0, 1) == ".") {
        for (bool mono : {false, true}) {
            for (bool italic : {false, true}) {
                for (const auto& w : kSystemWeightNames) {
                    // The name is not parsed; each combination of pitch, slant and named weight is
                    // generated and compared. The font found has the named weight, so an
                    // in-between weight does not survive a trip through its name.
                    if (systemFace(w.weight, italic, mono).postScriptName == name)
                        return makeSystemFont(size, w.weight, italic, mono);
                }
            }
        }
        return {};
    }
    const FontFace* face = findInstalledFace(name);
    if (!face)
        return {};
    return make<Font>(*face, size, false);
}

// Like withName, but an unknown name gives the regular system font, which remembers the name asked
// for. An empty name is stored as "?", so the requested name of such a substitute is never empty.
Ref<Font> Font::named(std::string_view name, double size)
{
    if (auto font = withName(name, size))
        return font;
    return make<Font>(systemFace(FontWeight::Regular, false, false), sizeOrDefault(size, 12), true,
                      name.empty() ? std::string("?") : std::string(name));
}

// Either the bold trait or a weight of 9 or more asks for a bold face; other weights all mean
// regular. Returns null when the family has no face of that boldness and slant, with no fallback
// to a near one.
Ref<Font> Font::withFamily(std::string_view family, unsigned traits, int weight, double size)
{
    const bool bold = (traits & BoldFontMask) != 0 || weight >= 9;
    const bool italic = (traits & ItalicFontMask) != 0;
    if (family == ".System")
        return makeSystemFont(sizeOrDefault(size, 12), bold ? FontWeight::Bold : FontWeight::Regular, italic, false);
    const FontFace* face = findFamilyFace(family, bold, italic);
    if (!face)
        return {};
    return make<Font>(*face, sizeOrDefault(size, 12), false);
}

// Uses the same search as withName, so display names, family names and system names count as well
// as PostScript names.
bool Font::isAvailable(std::string_view name)
{
    return bool(withName(name, 12));
}

// System families are missing from the result because only the installed list is read.
std::vector<std::string> Font::availableFamilies()
{
    std::vector<std::string> families;
    for (const auto& f : installedFaces()) {
        if (std::find(families.begin(), families.end(), f.familyName) == families.end())
            families.push_back(f.familyName);
    }
    std::sort(families.begin(), families.end());
    return families;
}

// A face with the same PostScript name is replaced, and the new one goes to the end, where it
// loses ties to earlier faces. The erase has to come before the move, since the predicate reads
// the name from face by reference.
void Font::registerFace(FontFace face)
{
    auto& faces = installedFaces();
    auto same = [&face](const FontFace& f) { return f.postScriptName == face.postScriptName; };
    faces.erase(std::remove_if(faces.begin(), faces.end(), same), faces.end());
    faces.push_back(std::move(face));
}

void Font::resetFacesForTesting()
{
    installedFaces() = builtInFaceList();
}

// A size that is not positive keeps the current one. The requested name is carried over, so a
// resized substitute still knows what it stands in for.
Ref<Font> Font::withSize(double size) const
{
    return make<Font>(face_, sizeOrDefault(size, size_), system_, requestedName_);
}

// Works out the wanted boldness and slant, then looks for a face that has both. The result is
// always a new font, never null: if the family has no such face, it is a copy of this one, so
// Monaco asked to be bold stays Monaco.
Ref<Font> Font::convertToHaveTrait(unsigned traits) const
{
    bool bold = isBold();
    bool italic = isItalic();
    if (traits & BoldFontMask)
        bold = true;
    // The removing masks are tested after the adding ones, so they win when both are given.
    if (traits & UnboldFontMask)
        bold = false;
    if (traits & ItalicFontMask)
        italic = true;
    if (traits & UnitalicFontMask)
        italic = false;
    if (bold == isBold() && italic == isItalic())
        return make<Font>(face_, size_, system_, requestedName_);
    if (system_) {
        // The exact weight is kept unless boldness changes: a medium system font made italic stays
        // medium, while one that loses its boldness drops to regular.
        const double weight = bold == isBold() ? face_.weight : (bold ? FontWeight::Bold : FontWeight::Regular);
        return make<Font>(systemFace(weight, italic, face_.fixedPitch), size_, true, requestedName_);
    }
    if (const FontFace* face = findFamilyFace(face_.familyName, bold, italic))
        return make<Font>(*face, size_, false);
    return make<Font>(face_, size_, system_, requestedName_);
}

// Either mask of a pair, bold or unbold, italic or unitalic, means removal here. Other trait bits
// are dropped, and with none left the result is a plain copy.
Ref<Font> Font::convertToNotHaveTrait(unsigned traits) const
{
    unsigned inverse = 0;
    if (traits & (BoldFontMask | UnboldFontMask))
        inverse |= UnboldFontMask;
    if (traits & (ItalicFontMask | UnitalicFontMask))
        inverse |= UnitalicFontMask;
    return convertToHaveTrait(inverse);
}

unsigned Font::traits() const
{
    unsigned t = 0;
    if (isBold())
        t |= BoldFontMask;
    if (isItalic())
        t |= ItalicFontMask;
    if (isFixedPitch())
        t |= FixedPitchFontMask;
    return t;
}

// The zero-width test comes first; otherwise a combining mark would get a normal advance. In
// fixed-pitch fonts a cell is 0.6 of the size, a full-width character takes two (1.2) and a tab
// four (2.4). Bold adds a tenth: 'a' in a proportional bold font of size 10 is 0.5 * 10 * 1.1 =
// 5.5.
double Font::advanceOfCharacter(char32_t c) const
{
    double fraction = 0;
    if (isZeroWidthCodePoint(c))
        fraction = 0;
    else if (isFullWidthCodePoint(c))
        fraction = face_.fixedPitch ? 1.2 : 1.0;
    else if (face_.fixedPitch)
        fraction = c == '\t' ? 2.4 : 0.6;
    else
        fraction = proportionalAdvanceFraction(c);
    const double boldFactor = isBold() ? 1.1 : 1.0;
    return fraction * size_ * boldFactor;
}

// Adds up the advances without kerning or wrapping. A line break has no width, so text of several
// lines is measured as if it were one.
double Font::widthOfString(std::string_view utf8) const
{
    const std::u16string text = str::toUtf16(utf8);
    double width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair into one code point, so that an emoji is measured once:
            // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its
            // partner is measured by itself.
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        width += advanceOfCharacter(c);
    }
    return width;
}

bool Font::isFullWidthCharacter(char32_t c)
{
    return isFullWidthCodePoint(c);
}

bool Font::isZeroWidthCharacter(char32_t c)
{
    return isZeroWidthCodePoint(c);
}

Size Font::sizeOfString(std::string_view utf8) const
{
    return TextLayout::sizeOfString(utf8, *this);
}

// Weight is compared besides the name because system faces of different weights can share a name.
// The requested name is ignored, so a substitute equals the real system font of that size.
bool Font::isEqual(const Object* other) const
{
    auto o = dynamic_cast<const Font*>(other);
    return o && o->face_.postScriptName == face_.postScriptName && o->size_ == size_ && o->face_.weight == face_.weight
        && o->face_.italic == face_.italic;
}

size_t Font::hash() const
{
    // Uses only fields that isEqual compares, so equal fonts hash alike; fonts that differ just in
    // weight may collide, which is allowed.
    return std::hash<std::string>()(face_.postScriptName) ^ (std::hash<double>()(size_) * 31);
}

std::string Font::description() const
{
    return face_.postScriptName + " " + str::fromDouble(size_);
}

} // namespace ns
