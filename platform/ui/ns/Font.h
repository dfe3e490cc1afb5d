#pragma once
// Fonts and the deterministic text-metrics model.
//
// A Font is immutable and shared (Ref<Font>): a face (name, family, weight,
// italic, fixed pitch) at a point size. Faces come from a small registry of
// "installed" fonts that tests can extend (registerFace) or reset; the
// system font is always present in every weight and in italic. withName()
// answers null for a face that is not installed, as the platform does;
// named() falls back to the system font of the same size and says so
// (didFallBack, requestedName).
//
// ---- The metrics model -----------------------------------------------------
// Layout must give the same numbers on every machine, so no font file is
// read: every face measures by this table. Advances are fractions of the
// point size, per Unicode code point (a surrogate pair is one code point):
//
//   proportional faces                         fraction
//   zero width: U+0000-001F except tab, U+007F,   0
//     combining marks U+0300-036F, U+200B-200F,
//     U+2028-2029, U+2060, U+FE00-FE0F, U+FEFF
//   tab                                         1.2   (four spaces)
//   space U+0020, no-break space U+00A0         0.3
//   narrow: i l j t f . , : ; ' ! |             0.25
//   digits 0-9 (tabular)                        0.6
//   wide: m w M W                               0.85
//   other lowercase a-z                         0.5
//   other uppercase A-Z                         0.65
//   other printable ASCII (symbols, brackets)   0.5
//   ellipsis U+2026, object replacement U+FFFC  1.0
//   full width: CJK and Hangul (U+1100-115F,    1.0
//     U+2E80-A4CF, U+AC00-D7A3, U+F900-FAFF,
//     U+FE30-FE4F, U+FF00-FF60, U+FFE0-FFE6,
//     U+20000-3FFFD) and emoji (U+2600-27BF,
//     U+1F000-1FAFF)
//   anything else (accented Latin, Greek,       0.55
//     Cyrillic, Arabic, ...)
//
//   fixed-pitch faces: every character that is not zero width or full
//   width advances 0.6 (tab 2.4); full width 1.2.
//
//   grapheme clusters: a cluster advances as its first code point, the
//   rest add nothing. A code point joins the one before it when it is a
//   combining mark (U+0300-036F, U+20D0-20FF), a variation selector
//   (U+FE00-FE0F), a zero-width joiner (U+200D), an emoji modifier (skin
//   tone, U+1F3FB-1F3FF) or a tag (U+E0020-E007F); when it is an emoji
//   (U+2600-27BF, U+1F000-1FAFF) right after a joiner; and when it is the
//   second regional indicator (U+1F1E6-1F1FF) of a pair. So a skin-toned
//   emoji, a joined family and a flag each measure as one emoji (1.0).
//
//   bold: faces of weight Semibold (0.3) or heavier multiply every advance
//   by 1.1. Italic changes nothing. No kerning, no ligatures; the kern
//   attribute of attributed strings adds its value after each character.
//
//   vertical, for every face: ascender 0.96, descender -0.24, leading 0,
//   so lineHeight = 1.2 x size; cap height 0.7, x-height 0.52, underline
//   position -0.1, underline thickness 0.05.
//
// A string's width is the sum of its clusters' advances, added left to right in
// double precision. Multi-line measuring, wrapping and truncation are in
// TextLayout, built on these advances.
// ------------------------------------------------------------------------------

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <string>
#include <string_view>
#include <vector>

namespace ns {

// Follows text code point by code point and says where each grapheme
// cluster of the metrics model starts (the rules above). A plain value;
// start a fresh one for each text.
class FontClusterBreaks {
public:
    // Whether c starts a new cluster after the code points fed so far.
    bool startsCluster(char32_t c);

private:
    char32_t previous_ = 0;
    bool started_ = false;
    bool regionalPending_ = false;  // an odd regional indicator waits for its pair
};

// Weights on the platform's scale.
namespace FontWeight {
inline constexpr double UltraLight = -0.8;
inline constexpr double Thin = -0.6;
inline constexpr double Light = -0.4;
inline constexpr double Regular = 0.0;
inline constexpr double Medium = 0.23;
inline constexpr double Semibold = 0.3;
inline constexpr double Bold = 0.4;
inline constexpr double Heavy = 0.56;
inline constexpr double Black = 0.62;
} // namespace FontWeight

// Trait masks, numeric values as on the platform's font manager.
inline constexpr unsigned ItalicFontMask = 0x00000001;
inline constexpr unsigned BoldFontMask = 0x00000002;
inline constexpr unsigned UnboldFontMask = 0x00000004;
inline constexpr unsigned FixedPitchFontMask = 0x00000400;
inline constexpr unsigned UnitalicFontMask = 0x01000000;

// An installed face.
struct FontFace {
    std::string postScriptName;  // "Menlo-Bold"
    std::string familyName;      // "Menlo"
    std::string displayName;     // "Menlo Bold"
    double weight = FontWeight::Regular;
    bool italic = false;
    bool fixedPitch = false;
};

class Font : public Object {
public:
    // ---- Standard sizes ----
    static double systemFontSize() { return 13; }
    static double smallSystemFontSize() { return 11; }
    static double labelFontSize() { return 10; }

    // ---- System fonts (a size of 0 or less means the kind's default) ----
    static Ref<Font> systemFont(double size);
    static Ref<Font> systemFont(double size, double weight);
    static Ref<Font> boldSystemFont(double size);
    static Ref<Font> monospacedSystemFont(double size, double weight = FontWeight::Regular);
    // Digits are tabular in every face here, so this is the system font.
    static Ref<Font> monospacedDigitSystemFont(double size, double weight = FontWeight::Regular);
    static Ref<Font> menuFont(double size);       // default 14
    static Ref<Font> labelFont(double size);      // default 10
    static Ref<Font> messageFont(double size);    // default 13
    static Ref<Font> toolTipsFont(double size);   // default 11
    static Ref<Font> titleBarFont(double size);   // bold, default 13
    static Ref<Font> userFont(double size);       // Helvetica, default 12
    static Ref<Font> userFixedPitchFont(double size);  // Menlo, default 11
    // The font of text that has no font attribute: Helvetica 12.
    static Ref<Font> defaultTextFont();

    // ---- Named fonts ----
    // By PostScript name, display name or family name (its regular face).
    // Null when not installed; size 0 or less means 12.
    static Ref<Font> withName(std::string_view name, double size);
    // As withName, but a missing face gives the system font of that size,
    // marked didFallBack().
    static Ref<Font> named(std::string_view name, double size);
    // The family's face with the traits (bold, italic) asked for; weight is
    // the font manager's 0-15 scale (9 and above count as bold). Null when
    // the family has no such face.
    static Ref<Font> withFamily(std::string_view family, unsigned traits, int weight, double size);

    // ---- The registry of installed faces ----
    static bool isAvailable(std::string_view name);
    static std::vector<std::string> availableFamilies();
    static void registerFace(FontFace face);
    // Back to the built-in list (Helvetica, Helvetica Neue, Lucida Grande,
    // Menlo, Monaco, Courier, Courier New, Arial, Verdana, Georgia, Times,
    // Times New Roman, PingFang SC, Apple Color Emoji).
    static void resetFacesForTesting();
    // Takes a face out of the registry, as a machine without it would be.
    static void removeFaceForTesting(std::string_view postScriptName);
    // The emoji face loses its glyphs for these code points, as an older
    // face would (resetFacesForTesting gives them back).
    static void markEmojiCodePointsMissingForTesting(std::vector<char32_t> codePoints);

    // ---- Emoji (answered from the registry of installed faces) ----
    // The colour emoji face's PostScript name.
    static const char* const EmojiFontName;
    // The emoji face at that size (0 or less: 12); null when it is not
    // installed or the size is not finite.
    static Ref<Font> emojiFont(double size);
    static bool emojiFontExists(double size) { return emojiFont(size) != nullptr; }
    // Whether this font has a glyph for every UTF-16 unit of the text (true
    // for empty text): the emoji face for emoji and what joins or marks
    // them (joiners, variation selectors, skin tones, tags, keycap bases
    // and the keycap mark, and the emoji outside the model's emoji ranges:
    // arrows, clocks, squares, stars, the trade, copyright and registered
    // marks ...), every other face for everything but emoji. An unpaired
    // surrogate never has one.
    bool hasGlyphsForString(std::u16string_view text) const;
    // How many glyphs the text draws: one per cluster of the model, so a
    // joined sequence, a flag and a skin-toned emoji are one each.
    static size_t glyphCountOfString(std::string_view utf8);

    // ---- Derived fonts ----
    Ref<Font> withSize(double size) const;
    // The same family with the trait added (BoldFontMask, ItalicFontMask)
    // or removed (also UnboldFontMask/UnitalicFontMask to either call);
    // this font itself when the family has no such face.
    Ref<Font> convertToHaveTrait(unsigned traits) const;
    Ref<Font> convertToNotHaveTrait(unsigned traits) const;

    // ---- Identity ----
    const std::string& fontName() const { return face_.postScriptName; }
    const std::string& familyName() const { return face_.familyName; }
    const std::string& displayName() const { return face_.displayName; }
    double pointSize() const { return size_; }
    double weight() const { return face_.weight; }
    bool isBold() const { return face_.weight >= FontWeight::Semibold; }
    bool isItalic() const { return face_.italic; }
    bool isFixedPitch() const { return face_.fixedPitch; }
    bool isSystemFont() const { return system_; }
    // BoldFontMask / ItalicFontMask / FixedPitchFontMask as they apply.
    unsigned traits() const;
    bool didFallBack() const { return fellBack_; }
    // The name asked for when named() fell back, else empty.
    const std::string& requestedName() const { return requestedName_; }

    // ---- Metrics (see the model above) ----
    double ascender() const { return size_ * 0.96; }
    double descender() const { return size_ * -0.24; }
    double leading() const { return 0; }
    double lineHeight() const { return ascender() - descender() + leading(); }
    double capHeight() const { return size_ * 0.7; }
    double xHeight() const { return size_ * 0.52; }
    double underlinePosition() const { return size_ * -0.1; }
    double underlineThickness() const { return size_ * 0.05; }
    // The advance of one code point, in points.
    double advanceOfCharacter(char32_t c) const;
    // Sum of the advances of a UTF-8 string on one line (line breaks add
    // nothing).
    double widthOfString(std::string_view utf8) const;
    // Width and height of the string laid out without a width limit (one
    // line per paragraph); (0, 0) for the empty string.
    Size sizeOfString(std::string_view utf8) const;
    // Classes of the model that layout needs too.
    static bool isFullWidthCharacter(char32_t c);
    static bool isZeroWidthCharacter(char32_t c);
    // Emoji of the model's full-width emoji ranges (drawn in colour).
    static bool isEmojiCharacter(char32_t c);

    bool isEqual(const Object* other) const override;
    size_t hash() const override;
    // "<name> <size>"
    std::string description() const override;

    // Use the factories; public for ns::make.
    Font(FontFace face, double size, bool system);

private:
    // font with this one's fallback marks (a derived font stays a fallback).
    Ref<Font> keepingFallback(Ref<Font> font) const;

    FontFace face_;
    double size_;
    bool system_;
    bool fellBack_ = false;
    std::string requestedName_;
};

} // namespace ns
