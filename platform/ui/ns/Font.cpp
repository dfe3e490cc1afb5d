/*
 * Models fonts as a list of faces plus rules that give a character's advance as a fraction of the
 * font size. Lookups by name or family search the installed faces, while names with a leading dot
 * lead to system fonts, whose faces are generated from weight, slant and pitch. Measuring splits
 * text into clusters with FontClusterBreaks and adds one advance per cluster. Changes to the faces
 * or to the missing emoji code points move a stamp that fontFacesStamp() hands out. A Font holds
 * its own copy of its face, so such changes leave existing fonts alone.
 */
#include "ns/Font.h"

#include "ns/FontFacesStamp.h"
#include "ns/String.h"
#include "ns/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

namespace ns {

namespace {

struct BuiltInFontFace {
    const char* postScriptName;
    const char* family;
    const char* displayName;
    double weight;
    bool italic;
    bool fixedPitch;
};

constexpr double kBuiltInBoldWeight = FontWeight::Bold;
constexpr double kBuiltInRegularWeight = FontWeight::Regular;

constexpr BuiltInFontFace kBuiltInFontFaces[] = {
    {"Helvetica", "Helvetica", "Helvetica", kBuiltInRegularWeight, false, false},
    {"Helvetica-Bold", "Helvetica", "Helvetica Bold", kBuiltInBoldWeight, false, false},
    {"Helvetica-Oblique", "Helvetica", "Helvetica Oblique", kBuiltInRegularWeight, true, false},
    {"Helvetica-BoldOblique", "Helvetica", "Helvetica Bold Oblique", kBuiltInBoldWeight, true, false},
    {"HelveticaNeue", "Helvetica Neue", "Helvetica Neue", kBuiltInRegularWeight, false, false},
    {"HelveticaNeue-Light", "Helvetica Neue", "Helvetica Neue Light", FontWeight::Light, false, false},
    {"HelveticaNeue-Medium", "Helvetica Neue", "Helvetica Neue Medium", FontWeight::Medium, false, false},
    {"HelveticaNeue-Bold", "Helvetica Neue", "Helvetica Neue Bold", kBuiltInBoldWeight, false, false},
    {"HelveticaNeue-Italic", "Helvetica Neue", "Helvetica Neue Italic", kBuiltInRegularWeight, true, false},
    {"HelveticaNeue-BoldItalic", "Helvetica Neue", "Helvetica Neue Bold Italic", kBuiltInBoldWeight, true, false},
    {"LucidaGrande", "Lucida Grande", "Lucida Grande", kBuiltInRegularWeight, false, false},
    {"LucidaGrande-Bold", "Lucida Grande", "Lucida Grande Bold", kBuiltInBoldWeight, false, false},
    {"Menlo-Regular", "Menlo", "Menlo Regular", kBuiltInRegularWeight, false, true},
    {"Menlo-Bold", "Menlo", "Menlo Bold", kBuiltInBoldWeight, false, true},
    {"Menlo-Italic", "Menlo", "Menlo Italic", kBuiltInRegularWeight, true, true},
    {"Menlo-BoldItalic", "Menlo", "Menlo Bold Italic", kBuiltInBoldWeight, true, true},
    {"Monaco", "Monaco", "Monaco", kBuiltInRegularWeight, false, true},
    {"Courier", "Courier", "Courier", kBuiltInRegularWeight, false, true},
    {"Courier-Bold", "Courier", "Courier Bold", kBuiltInBoldWeight, false, true},
    {"Courier-Oblique", "Courier", "Courier Oblique", kBuiltInRegularWeight, true, true},
    {"Courier-BoldOblique", "Courier", "Courier Bold Oblique", kBuiltInBoldWeight, true, true},
    {"CourierNewPSMT", "Courier New", "Courier New", kBuiltInRegularWeight, false, true},
    {"CourierNewPS-BoldMT", "Courier New", "Courier New Bold", kBuiltInBoldWeight, false, true},
    {"CourierNewPS-ItalicMT", "Courier New", "Courier New Italic", kBuiltInRegularWeight, true, true},
    {"CourierNewPS-BoldItalicMT", "Courier New", "Courier New Bold Italic", kBuiltInBoldWeight, true, true},
    {"ArialMT", "Arial", "Arial", kBuiltInRegularWeight, false, false},
    {"Arial-BoldMT", "Arial", "Arial Bold", kBuiltInBoldWeight, false, false},
    {"Arial-ItalicMT", "Arial", "Arial Italic", kBuiltInRegularWeight, true, false},
    {"Arial-BoldItalicMT", "Arial", "Arial Bold Italic", kBuiltInBoldWeight, true, false},
    {"Verdana", "Verdana", "Verdana", kBuiltInRegularWeight, false, false},
    {"Verdana-Bold", "Verdana", "Verdana Bold", kBuiltInBoldWeight, false, false},
    {"Verdana-Italic", "Verdana", "Verdana Italic", kBuiltInRegularWeight, true, false},
    {"Verdana-BoldItalic", "Verdana", "Verdana Bold Italic", kBuiltInBoldWeight, true, false},
    {"Georgia", "Georgia", "Georgia", kBuiltInRegularWeight, false, false},
    {"Georgia-Bold", "Georgia", "Georgia Bold", kBuiltInBoldWeight, false, false},
    {"Georgia-Italic", "Georgia", "Georgia Italic", kBuiltInRegularWeight, true, false},
    {"Georgia-BoldItalic", "Georgia", "Georgia Bold Italic", kBuiltInBoldWeight, true, false},
    {"Times-Roman", "Times", "Times Roman", kBuiltInRegularWeight, false, false},
    {"Times-Bold", "Times", "Times Bold", kBuiltInBoldWeight, false, false},
    {"Times-Italic", "Times", "Times Italic", kBuiltInRegularWeight, true, false},
    {"Times-BoldItalic", "Times", "Times Bold Italic", kBuiltInBoldWeight, true, false},
    {"TimesNewRomanPSMT", "Times New Roman", "Times New Roman", kBuiltInRegularWeight, false, false},
    {"TimesNewRomanPS-BoldMT", "Times New Roman", "Times New Roman Bold", kBuiltInBoldWeight, false, false},
    {"TimesNewRomanPS-ItalicMT", "Times New Roman", "Times New Roman Italic", kBuiltInRegularWeight, true, false},
    {"TimesNewRomanPS-BoldItalicMT", "Times New Roman", "Times New Roman Bold Italic", kBuiltInBoldWeight, true, false},
    {"PingFangSC-Regular", "PingFang SC", "PingFang SC Regular", kBuiltInRegularWeight, false, false},
    {"PingFangSC-Medium", "PingFang SC", "PingFang SC Medium", FontWeight::Medium, false, false},
    {"PingFangSC-Semibold", "PingFang SC", "PingFang SC Semibold", FontWeight::Semibold, false, false},
    {"AppleColorEmoji", "Apple Color Emoji", "Apple Color Emoji", kBuiltInRegularWeight, false, false},
};

// Named weights of the system font, for its face names.
struct SystemFontWeightName {
    double weight;
    const char* suffix;
};

constexpr SystemFontWeightName kSystemFontWeightNames[] = {
    {FontWeight::UltraLight, "UltraLight"}, {FontWeight::Thin, "Thin"},   {FontWeight::Light, "Light"},
    {FontWeight::Regular, "Regular"},       {FontWeight::Medium, "Medium"}, {FontWeight::Semibold, "Semibold"},
    {FontWeight::Bold, "Bold"},             {FontWeight::Heavy, "Heavy"}, {FontWeight::Black, "Black"},
};

// The leading dot is what withName() goes by to tell system fonts from installed faces.
constexpr const char* kSystemFontBaseName = ".SystemUIFont";
constexpr const char* kSystemMonoBaseName = ".SystemUIFontMono";

std::vector<FontFace> builtInFontFaceList()
{
    std::vector<FontFace> faces;
    for (const auto& f : kBuiltInFontFaces)
        faces.push_back({f.postScriptName, f.family, f.displayName, f.weight, f.italic, f.fixedPitch});
    return faces;
}

// Moved by every change of the faces or of the emoji face's missing code points.
uint64_t& facesStamp()
{
    static uint64_t stamp = 1;
    return stamp;
}

// The find functions return pointers into this vector, and registering, removing or resetting
// faces makes them stale, so callers copy the face at once instead of keeping the pointer.
std::vector<FontFace>& installedFontFaces()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static std::vector<FontFace>& faces = *new std::vector<FontFace>(builtInFontFaceList());
    return faces;
}

// A tie keeps the earlier entry of the table. A NaN weight makes each comparison false and so ends
// up with the first entry, UltraLight.
const SystemFontWeightName& nearestSystemFontWeight(double weight)
{
    const SystemFontWeightName* best = &kSystemFontWeightNames[0];
    for (const auto& w : kSystemFontWeightNames) {
        if (std::fabs(w.weight - weight) < std::fabs(best->weight - weight))
            best = &w;
    }
    return *best;
}

// Regular is left out of the PostScript name but not out of the display name: a regular upright
// face is ".SystemUIFont" and "System Font Regular", a bold italic mono one
// ".SystemUIFontMono-BoldItalic" and "System Mono Bold Italic".
FontFace systemFontFace(double weight, bool italic, bool mono)
{
    const auto& named = nearestSystemFontWeight(weight);
    std::string suffix = named.weight == FontWeight::Regular ? std::string() : std::string(named.suffix);
    if (italic)
        suffix += "Italic";
    const std::string base = mono ? kSystemMonoBaseName : kSystemFontBaseName;
    FontFace face;
    face.postScriptName = suffix.empty() ? base : base + "-" + suffix;
    face.familyName = mono ? ".System Mono" : ".System";
    face.displayName = std::string(mono ? "System Mono " : "System Font ") + named.suffix + (italic ? " Italic" : "");
    // The weight asked for is kept, not the named one it was rounded to, so two faces can share a
    // name and differ in weight, a difference that isEqual() sees.
    face.weight = weight;
    face.italic = italic;
    face.fixedPitch = mono;
    return face;
}

Ref<Font> makeSystemFont(double size, double weight, bool italic, bool mono)
{
    // Fonts are immutable: each system font is made once, not at every
    // measure of a control's text that has none of its own. Never
    // destroyed: exit must not depend on destruction order.
    struct Kept {
        std::mutex mutex;
        std::map<std::tuple<double, double, bool, bool>, Ref<Font>> fonts;
    };
    static Kept& kept = *new Kept;
    // A NaN would be no strict weak ordering for the map.
    if (std::isnan(size) || std::isnan(weight))
        return make<Font>(systemFontFace(weight, italic, mono), size, true);
    const auto key = std::make_tuple(size, weight, italic, mono);
    // Held until the new font is stored, so that two threads asking for the same font get one
    // object.
    std::lock_guard<std::mutex> lock(kept.mutex);
    if (const auto found = kept.fonts.find(key); found != kept.fonts.end())
        return found->second;
    // Sizes computed without end (zooming) would grow it without bound.
    if (kept.fonts.size() >= 1024)
        kept.fonts.clear();
    // Clearing costs only the sharing: fonts already handed out live on through their own Refs.
    Ref<Font> made = make<Font>(systemFontFace(weight, italic, mono), size, true);
    kept.fonts.emplace(key, made);
    return made;
}

double fontSizeOrDefault(double size, double fallback)
{
    // Zero, negative and NaN sizes all fail the test and take the fallback; infinity passes.
    return size > 0 ? size : fallback;
}

// Three passes, so that a PostScript name anywhere in the list wins over a display name, and a
// display name over a family. "Menlo" is neither of the first two among the built-in faces and
// falls to the family pass, which gives Menlo-Regular.
const FontFace* findInstalledFontFace(std::string_view name)
{
    const auto& faces = installedFontFaces();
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
        if (!best || std::fabs(f.weight) < std::fabs(best->weight))
            best = &f;
    }
    return best;
}

// The family's face with the given boldness and slant, weight closest to
// the target; null when there is none.
const FontFace* findFontFamilyFace(std::string_view family, bool bold, bool italic)
{
    // Semibold and up counts as bold here. The built-in PingFang SC has no Bold face, so asking it
    // for bold gives Semibold, while Medium stays on the other side; Lucida Grande has no italic
    // row and gives null.
    const double target = bold ? FontWeight::Bold : FontWeight::Regular;
    const FontFace* best = nullptr;
    for (const auto& f : installedFontFaces()) {
        if (f.familyName != family || f.italic != italic || (f.weight >= FontWeight::Semibold) != bold)
            continue;
        if (!best || std::fabs(f.weight - target) < std::fabs(best->weight - target))
            best = &f;
    }
    return best;
}

// The two emoji ranges of isEmojiCodePoint() are repeated in here, so an emoji advances like an
// ideograph: one font size wide, or two cells in a fixed-pitch face.
bool isFullWidthCodePoint(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD) || (c >= 0x2600 && c <= 0x27BF)
        || (c >= 0x1F000 && c <= 0x1FAFF);
}

bool isZeroWidthCodePoint(char32_t c)
{
    return (c < 0x20 && c != '\t') || c == 0x7F || (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F)
        || c == 0x2028 || c == 0x2029 || c == 0x2060 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

// Code points the emoji face lacks for a test.
std::vector<char32_t>& missingEmojiCodePoints()
{
    static std::vector<char32_t> missing;
    return missing;
}

bool isEmojiCodePoint(char32_t c)
{
    return (c >= 0x2600 && c <= 0x27BF) || (c >= 0x1F000 && c <= 0x1FAFF);
}

bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Code points that always attach to the character before them.
bool extendsCluster(char32_t c)
{
    // The skin tones U+1F3FB to U+1F3FF and the tag characters are in the list too, so a toned
    // thumb or a flag built from tags stays one cluster.
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F)
        || c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

// Fractions of the font size, before the bold factor: at 12 points an 'i' takes 3 and an 'M' 10.2.
// The ten digits share 0.6, so numbers line up in columns even in a proportional face.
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

Font::Font(FontFace face, double size, bool system) : face_(std::move(face)), size_(size), system_(system) {}

// Writes into the font it is given, so that must be a fresh one from make<Font>; a font out of
// makeSystemFont() is shared, and marking it would mark it for its other users.
Ref<Font> Font::keepingFallback(Ref<Font> font) const
{
    font->fellBack_ = fellBack_;
    font->requestedName_ = requestedName_;
    return font;
}

Ref<Font> Font::systemFont(double size)
{
    return makeSystemFont(fontSizeOrDefault(size, systemFontSize()), FontWeight::Regular, false, false);
}

Ref<Font> Font::systemFont(double size, double weight)
{
    return makeSystemFont(fontSizeOrDefault(size, systemFontSize()), weight, false, false);
}

Ref<Font> Font::boldSystemFont(double size)
{
    return makeSystemFont(fontSizeOrDefault(size, systemFontSize()), FontWeight::Bold, false, false);
}

Ref<Font> Font::monospacedSystemFont(double size, double weight)
{
    return makeSystemFont(fontSizeOrDefault(size, systemFontSize()), weight, false, true);
}

Ref<Font> Font::monospacedDigitSystemFont(double size, double weight)
{
    // Digits already have one common advance in proportional faces, so the plain system font does.
    return systemFont(size, weight);
}

// The size is settled here first, so menuFont(0) is 14 points and systemFont() has no default left
// to apply. The four below work alike.
Ref<Font> Font::menuFont(double size) { return systemFont(fontSizeOrDefault(size, 14)); }
Ref<Font> Font::labelFont(double size) { return systemFont(fontSizeOrDefault(size, labelFontSize())); }
Ref<Font> Font::messageFont(double size) { return systemFont(fontSizeOrDefault(size, systemFontSize())); }
Ref<Font> Font::toolTipsFont(double size) { return systemFont(fontSizeOrDefault(size, smallSystemFontSize())); }
Ref<Font> Font::titleBarFont(double size) { return boldSystemFont(fontSizeOrDefault(size, systemFontSize())); }

Ref<Font> Font::userFont(double size)
{
    // Through named(), so a missing Helvetica gives a system font marked as a fallback, not null.
    return named("Helvetica", fontSizeOrDefault(size, 12));
}

Ref<Font> Font::userFixedPitchFont(double size)
{
    // Through withName() instead, since named() would fall back to a proportional font.
    if (auto f = withName("Menlo-Regular", fontSizeOrDefault(size, 11)))
        return f;
    return monospacedSystemFont(fontSizeOrDefault(size, 11));
}

Ref<Font> Font::defaultTextFont()
{
    return userFont(12);
}

Ref<Font> Font::withName(std::string_view name, double size)
{
    size = fontSizeOrDefault(size, 12);
    // A system name is resolved by generating the candidates, 9 weights by 2 slants by 2 pitches =
    // 36, and comparing. ".SystemUIFont-BoldItalic" is met in the second round of slants. No match
    // ends in null, without a look at the installed faces.
    if (name.substr(0, 1) == ".") {
        for (bool mono : {false, true}) {
            for (bool italic : {false, true}) {
                for (const auto& w : kSystemFontWeightNames) {
                    if (systemFontFace(w.weight, italic, mono).postScriptName == name)
                        return makeSystemFont(size, w.weight, italic, mono);
                }
            }
        }
        return {};
    }
    const FontFace* face = findInstalledFontFace(name);
    if (!face)
        return {};
    return make<Font>(*face, size, false);
}

Ref<Font> Font::named(std::string_view name, double size)
{
    if (auto font = withName(name, size))
        return font;
    // Made afresh and not through makeSystemFont(), whose shared font must not carry the marks set
    // below.
    auto fallback = make<Font>(systemFontFace(FontWeight::Regular, false, false), fontSizeOrDefault(size, 12), true);
    fallback->fellBack_ = true;
    fallback->requestedName_ = std::string(name);
    return fallback;
}

Ref<Font> Font::withFamily(std::string_view family, unsigned traits, int weight, double size)
{
    // weight is a whole number on a scale of its own, not a FontWeight value; 9 and up means bold,
    // and lower numbers have no further effect.
    const bool bold = (traits & BoldFontMask) != 0 || weight >= 9;
    const bool italic = (traits & ItalicFontMask) != 0;
    if (family == ".System")
        return makeSystemFont(fontSizeOrDefault(size, 12), bold ? FontWeight::Bold : FontWeight::Regular, italic, false);
    const FontFace* face = findFontFamilyFace(family, bold, italic);
    if (!face)
        return {};
    return make<Font>(*face, fontSizeOrDefault(size, 12), false);
}

bool Font::isAvailable(std::string_view name)
{
    return bool(withName(name, 12));
}

std::vector<std::string> Font::availableFamilies()
{
    std::vector<std::string> families;
    for (const auto& f : installedFontFaces()) {
        if (std::find(families.begin(), families.end(), f.familyName) == families.end())
            families.push_back(f.familyName);
    }
    std::sort(families.begin(), families.end());
    return families;
}

// A face with the same PostScript name is replaced, and the new one goes to the end, behind faces
// it may tie with. The erase comes before the move, because the comparison still reads face.
void Font::registerFace(FontFace face)
{
    auto& faces = installedFontFaces();
    auto same = [&face](const FontFace& f) { return f.postScriptName == face.postScriptName; };
    faces.erase(std::remove_if(faces.begin(), faces.end(), same), faces.end());
    faces.push_back(std::move(face));
    ++facesStamp();
}

void Font::resetFacesForTesting()
{
    installedFontFaces() = builtInFontFaceList();
    missingEmojiCodePoints().clear();
    ++facesStamp();
}

Ref<Font> Font::withSize(double size) const
{
    // A size of zero or less keeps the present size, not a default.
    return keepingFallback(make<Font>(face_, fontSizeOrDefault(size, size_), system_));
}

Ref<Font> Font::convertToHaveTrait(unsigned traits) const
{
    bool bold = isBold();
    bool italic = isItalic();
    if (traits & BoldFontMask)
        bold = true;
    // Of two opposite masks the later test wins: with Bold and Unbold both set, the result is not
    // bold.
    if (traits & UnboldFontMask)
        bold = false;
    if (traits & ItalicFontMask)
        italic = true;
    if (traits & UnitalicFontMask)
        italic = false;
    if (bold == isBold() && italic == isItalic())
        return keepingFallback(make<Font>(face_, size_, system_));
    if (system_) {
        // An unchanged boldness keeps the exact weight, so a Light system font made italic stays
        // Light; a change goes to plain Bold or Regular.
        const double weight = bold == isBold() ? face_.weight : (bold ? FontWeight::Bold : FontWeight::Regular);
        return keepingFallback(make<Font>(systemFontFace(weight, italic, face_.fixedPitch), size_, true));
    }
    if (const FontFace* face = findFontFamilyFace(face_.familyName, bold, italic))
        return make<Font>(*face, size_, false);
    // The family has no such face, as with the built-in Monaco and bold: the font comes back as it
    // was, not null.
    return keepingFallback(make<Font>(face_, size_, system_));
}

Ref<Font> Font::convertToNotHaveTrait(unsigned traits) const
{
    // Either mask of a pair asks for the plain side, so Bold and Unbold both lead to not bold.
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

double Font::advanceOfCharacter(char32_t c) const
{
    double fraction = 0;
    // Zero width is asked first, and full width before pitch. At 10 points a regular fixed-pitch
    // face gives 'a' 6, an ideograph 12 and a tab 24, that is one, two and four cells; a bold
    // proportional 'M' gets 0.85 * 10 * 1.1 = 9.35.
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

// Carries state from one code point to the next, so use a new object for each string and feed it
// in order. The first code point starts a cluster even if it is a combining mark. After that,
// extending marks, an emoji behind a joiner (U+200D) and the second half of a flag stay in the
// cluster.
bool FontClusterBreaks::startsCluster(char32_t c)
{
    bool starts = !started_;
    if (started_) {
        const bool pairsRegional = isRegionalIndicator(c) && regionalPending_;
        starts = !(extendsCluster(c) || (previous_ == 0x200D && isEmojiCodePoint(c)) || pairsRegional);
    }
    // True while a regional indicator waits for its partner. Four in a row run start, join, start,
    // join: the second sets this to false, so the third begins another flag instead of joining the
    // first.
    regionalPending_ = isRegionalIndicator(c) && !(regionalPending_ && !starts);
    previous_ = c;
    started_ = true;
    return starts;
}

// Only the code point that opens a cluster adds width: 'e' with U+0301 is as wide as 'e', and a
// flag of two indicators as wide as one emoji.
double Font::widthOfString(std::string_view utf8) const
{
    const std::u16string text = str::toUtf16(utf8);
    FontClusterBreaks clusters;
    double width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An
            // unpaired half skips this and is measured as a character by itself.
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        if (clusters.startsCluster(c))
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

bool Font::isEmojiCharacter(char32_t c)
{
    return isEmojiCodePoint(c);
}

Size Font::sizeOfString(std::string_view utf8) const
{
    return TextLayout::sizeOfString(utf8, *this);
}

bool Font::isEqual(const Object* other) const
{
    auto o = dynamic_cast<const Font*>(other);
    // The fallback marks are not compared, so a fallback font equals the regular system font of
    // its size.
    return o && o->face_.postScriptName == face_.postScriptName && o->size_ == size_ && o->face_.weight == face_.weight
        && o->face_.italic == face_.italic;
}

size_t Font::hash() const
{
    // Weight and slant are left out, which is allowed: equal fonts still share name and size, and
    // so the hash.
    return std::hash<std::string>()(face_.postScriptName) ^ (std::hash<double>()(size_) * 31);
}

std::string Font::description() const
{
    return face_.postScriptName + " " + str::fromDouble(size_);
}

// ---- Emoji ----------------------------------------------------------------------

const char* const Font::EmojiFontName = "AppleColorEmoji";

namespace {

// Emoji of the standard emoji list outside the model's emoji ranges; they
// measure as the text they sit in, but the emoji face draws them.
constexpr std::pair<char32_t, char32_t> kOtherEmojiRanges[] = {
    {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122}, {0x2139, 0x2139}, {0x2194, 0x2199},
    {0x21A9, 0x21AA}, {0x231A, 0x231B}, {0x2328, 0x2328}, {0x23CF, 0x23CF}, {0x23E9, 0x23F3},
    {0x23F8, 0x23FA}, {0x24C2, 0x24C2}, {0x25AA, 0x25AB}, {0x25B6, 0x25B6}, {0x25C0, 0x25C0},
    {0x25FB, 0x25FE}, {0x2934, 0x2935}, {0x2B05, 0x2B07}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50},
    {0x2B55, 0x2B55}, {0x3030, 0x3030}, {0x303D, 0x303D}, {0x3297, 0x3297}, {0x3299, 0x3299},
};

// What the emoji face draws besides emoji: the marks that join or modify
// them and the bases of keycaps.
bool emojiFaceCovers(char32_t c)
{
    // Asked first, so that a test can take away a code point the rules below would cover.
    const auto& missing = missingEmojiCodePoints();
    if (!missing.empty() && std::find(missing.begin(), missing.end(), c) != missing.end())
        return false;
    const bool other = std::any_of(std::begin(kOtherEmojiRanges), std::end(kOtherEmojiRanges),
                                   [c](const auto& r) { return c >= r.first && c <= r.second; });
    // Digits, '#' and '*' are covered even alone, since a keycap such as 1 + U+FE0F + U+20E3 has
    // to come from one face.
    return other || isEmojiCodePoint(c) || extendsCluster(c) || c == 0x20E3 || (c >= '0' && c <= '9') || c == '#'
        || c == '*' || c == 0xA9 || c == 0xAE;
}

} // namespace

void Font::removeFaceForTesting(std::string_view postScriptName)
{
    auto& faces = installedFontFaces();
    faces.erase(std::remove_if(faces.begin(), faces.end(),
                               [&](const FontFace& f) { return f.postScriptName == postScriptName; }),
                faces.end());
    ++facesStamp();
}

void Font::markEmojiCodePointsMissingForTesting(std::vector<char32_t> codePoints)
{
    missingEmojiCodePoints() = std::move(codePoints);
    ++facesStamp();
}

// A caller can store this number beside something derived from the faces and compare it later; a
// different number means the faces or the missing emoji may have changed since.
uint64_t fontFacesStamp()
{
    return facesStamp();
}

Ref<Font> Font::emojiFont(double size)
{
    // Infinity has to be stopped here because it would pass fontSizeOrDefault(); zero and negative
    // sizes go on and become 12 in withName().
    if (!std::isfinite(size))
        return {};
    return withName(EmojiFontName, size);
}

bool Font::hasGlyphsForString(std::u16string_view text) const
{
    const bool emojiFace = face_.postScriptName == EmojiFontName;
    // Empty text skips the loop and counts as covered; half a surrogate pair fails in any face.
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
        // A text face is taken to have everything but the main emoji ranges and the tag
        // characters. U+2B50 lies outside those ranges, so both a text face and the emoji face
        // answer yes to it.
        const bool covered = emojiFace ? emojiFaceCovers(c)
                                       : !isEmojiCodePoint(c) && !(c >= 0xE0020 && c <= 0xE007F);
        if (!covered)
            return false;
    }
    return true;
}

size_t Font::glyphCountOfString(std::string_view utf8)
{
    FontClusterBreaks clusters;
    size_t count = 0;
    // decodeUtf8() moves i on, which is why the loop has no step of its own.
    for (size_t i = 0; i < utf8.size();) {
        const char32_t c = str::decodeUtf8(utf8, i);
        if (clusters.startsCluster(c))
            ++count;
    }
    return count;
}

} // namespace ns
