/*
 * Supplies shared helpers for checking text, comparing versions, reading locale and system
 * details, making colours, fitting frames, measuring text and marking links. The only mutable
 * state kept between calls is the colour cache in KLHexColor, which has its own lock; named
 * colours such as klLineColor go through it, so repeated draws reuse one object. Link marking
 * gathers ranges from three finders into one Marks list, where each finder skips ranges already
 * taken, and writes attributes only once the list is complete.
 */
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KLTextStyles.h"

#include "ns/AttributedString.h"
#include "ns/DataDetector.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/String.h"
#include "ns/TextBoundary.h"
#include "ns/Color.h"
#include "ns/Locale.h"
#include "ns/ProcessInfo.h"
#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <map>
#include <mutex>

namespace kcommonui_util_detail {

// Both limits count bytes, since they are compared with string_view sizes.
constexpr size_t kMaxEmailLength = 254;
constexpr size_t kMaxLocalPartLength = 64;

// Takes unsigned char because std::isalnum is undefined for negative values. Spaces and double
// quotes are not in the set, so quoted local parts are refused.
bool isLocalChar(unsigned char c)
{
    if (std::isalnum(c))
        return true;
    static constexpr std::string_view allowed = "!#$%&'*+-/=?^_`{|}~.";
    return allowed.find(static_cast<char>(c)) != std::string_view::npos;
}

bool validLocalPart(std::string_view local)
{
    if (local.empty() || local.size() > kMaxLocalPartLength)
        return false;
    // A dot may stand only between other characters: "a.b" passes, while ".a", "a." and "a..b"
    // fail.
    if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos)
        return false;
    return std::all_of(local.begin(), local.end(), [](char c) { return isLocalChar(static_cast<unsigned char>(c)); });
}

bool validDomain(std::string_view domain)
{
    if (domain.empty())
        return false;
    size_t labels = 0;
    std::string_view last;
    size_t start = 0;
    // The bound is <= so that a trailing dot yields one more, empty label and is refused. For
    // "mail.example", 12 characters long, start goes 0, 5, 13 and the loop ends.
    while (start <= domain.size()) {
        size_t dot = domain.find('.', start);
        if (dot == std::string_view::npos)
            dot = domain.size();
        std::string_view label = domain.substr(start, dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label) {
            auto u = static_cast<unsigned char>(c);
            if (!std::isalnum(u) && c != '-')
                return false;
        }
        ++labels;
        last = label;
        start = dot + 1;
    }
    // At least two labels are needed, the last with two or more characters, all letters:
    // "localhost" and "a.b" fail here, "a.12" fails the letters test below.
    if (labels < 2 || last.size() < 2)
        return false;
    return std::all_of(last.begin(), last.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

// Maps 0..255 to 0..1, with values outside pulled to the nearest end: 51 gives 0.2, 300 gives 1
// and -5 gives 0.
double clampComponent(double v)
{
    return std::clamp(v, 0.0, 255.0) / 255.0;
}

} // namespace kcommonui_util_detail

// Text of white space alone counts as empty, and so does a view without characters, for which
// all_of is true. The cast is needed because std::isspace is undefined for the negative values
// that bytes above 0x7F can have as char.
bool KLUtil::isEmptyString(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

namespace {

// One '.'-separated part of a version: its leading digits without leading
// zeros, and what follows them.
struct VersionPart {
    std::string_view number;
    std::string_view rest;
};

// "007b" splits into "7" and "b". "0" leaves an empty number, which makes it equal to a missing
// part. Both views point into the caller's string and must not outlive it.
VersionPart versionPart(std::string_view part)
{
    size_t digits = 0;
    while (digits < part.size() && part[digits] >= '0' && part[digits] <= '9')
        ++digits;
    std::string_view number = part.substr(0, digits);
    while (!number.empty() && number.front() == '0')
        number.remove_prefix(1);
    return {number, part.substr(digits)};
}

int compareVersionParts(const VersionPart& a, const VersionPart& b)
{
    // Numbers of any length compare by length first, so no digit string
    // can overflow.
    if (a.number.size() != b.number.size())
        return a.number.size() > b.number.size() ? 1 : -1;
    // With equal lengths and no leading zeros, character order is numeric order. What follows the
    // digits is compared as text only on a tie, so "2b" sorts after "2".
    if (const int c = a.number.compare(b.number); c != 0)
        return c > 0 ? 1 : -1;
    if (const int c = a.rest.compare(b.rest); c != 0)
        return c > 0 ? 1 : -1;
    return 0;
}

// The next part of version from position (moved past it and its dot); an
// empty part once the version is used up.
std::string_view nextVersionPart(std::string_view version, size_t& position)
{
    if (position >= version.size())
        return {};
    const size_t dot = version.find('.', position);
    const size_t end = dot == std::string_view::npos ? version.size() : dot;
    std::string_view part = version.substr(position, end - position);
    // After the last part this is one past the size, which is why the tests on position use >= and
    // < rather than equality.
    position = end + 1;
    return part;
}

} // namespace

// Returns 1, 0 or -1. An empty string ranks below a non-empty one, even "0". Otherwise the loop
// runs until both are used up and the shorter one supplies empty parts, so "1.2" equals "1.2.0";
// "1.10" ranks above "1.9" because "10" has more digits than "9".
int KLUtil::compareVersionString(std::string_view first, std::string_view second)
{
    if (first.empty() || second.empty())
        return first.empty() == second.empty() ? 0 : (first.empty() ? -1 : 1);
    size_t a = 0;
    size_t b = 0;
    while (a < first.size() || b < second.size()) {
        const int c = compareVersionParts(versionPart(nextVersionPart(first, a)),
                                          versionPart(nextVersionPart(second, b)));
        if (c != 0)
            return c;
    }
    return 0;
}

// Checks the total length first, then that there is exactly one "@", and leaves each side to its
// own test. With "@" as the last character the second substr is still valid and gives an empty
// domain, which validDomain refuses.
bool KLUtil::isValidEmail(std::string_view text)
{
    namespace d = kcommonui_util_detail;
    if (text.empty() || text.size() > d::kMaxEmailLength)
        return false;
    size_t at = text.find('@');
    if (at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos)
        return false;
    return d::validLocalPart(text.substr(0, at)) && d::validDomain(text.substr(at + 1));
}

// The three numbers are all written even when zero, as in "14.2.0".
std::string KLUtil::getSystemVersion()
{
    auto v = ns::ProcessInfo::processInfo().operatingSystemVersion();
    return std::to_string(v.majorVersion) + "." + std::to_string(v.minorVersion) + "." +
           std::to_string(v.patchVersion);
}

int64_t KLUtil::getSystemMinorVersion()
{
    return ns::ProcessInfo::processInfo().operatingSystemVersion().minorVersion;
}

// The first preferred language as the system spells it, or an empty string when the list is empty;
// getCurrentLaguageIdentifer turns that into 0.
std::string KLUtil::getCurrentLaguageCode()
{
    auto languages = ns::Locale::preferredLanguages();
    return languages.empty() ? std::string() : languages.front();
}

int KLUtil::getCurrentLaguageIdentifer()
{
    std::string code = getCurrentLaguageCode();
    // Case and separator are evened out before the split, so "pt_BR" becomes "pt-br", its language
    // is "pt" and the result is 9.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::replace(code.begin(), code.end(), '_', '-');
    const std::string language = code.substr(0, code.find('-'));
    // Chinese is handled before the table because one language code leads to two identifiers:
    // "zh_TW" becomes "zh-tw" and gives 3, "zh-Hans-CN" gives 2.
    if (language == "zh") {
        // Traditional by script, else by the regions that write it.
        for (const char* traditional : {"-hant", "-tw", "-hk", "-mo"})
            if (code.find(traditional) != std::string::npos)
                return 3;
        return 2;
    }
    struct Identifier {
        const char* language;
        int identifier;
    };
    static constexpr Identifier kIdentifiers[] = {{"en", 1}, {"it", 4}, {"fr", 5}, {"de", 6}, {"es", 7},
                                                  {"ja", 8}, {"pt", 9}, {"ru", 10}};
    for (const Identifier& each : kIdentifiers)
        if (language == each.language)
            return each.identifier;
    return 0;
}

ns::Ref<ns::Color> NSColorFromHex(uint32_t rgb)
{
    return NSColorFromHexWithAlpha(rgb, 1.0);
}

// The mask drops the top byte, so 0x800E71EB is read as 0x0E71EB and opacity comes from alpha
// alone.
ns::Ref<ns::Color> NSColorFromHexWithAlpha(uint32_t rgb, double alpha)
{
    return ns::Color::fromHex(rgb & 0xFFFFFFu, std::clamp(alpha, 0.0, 1.0));
}

ns::Ref<ns::Color> NSColorRGB(double r, double g, double b)
{
    return NSColorRGBA(r, g, b, 1.0);
}

ns::Ref<ns::Color> NSColorRGBA(double r, double g, double b, double alpha)
{
    namespace d = kcommonui_util_detail;
    return ns::Color::rgb(d::clampComponent(r), d::clampComponent(g), d::clampComponent(b),
                          std::clamp(alpha, 0.0, 1.0));
}

ns::Ref<ns::Color> KLHexColor(uint32_t light, uint32_t dark)
{
    // Colours are immutable and the pairs are the product's few constants,
    // asked for at every draw and update of a control: each pair is made
    // once. Never destroyed: exit must not reach into a module unloaded.
    struct Kept {
        std::mutex mutex;
        std::map<uint64_t, ns::Ref<ns::Color>> colors;
    };
    static Kept& kept = *new Kept;
    // Light fills the upper 32 bits and dark the lower, so swapped pairs get different keys.
    // Masking first lets values that differ only in the top byte share an entry.
    const uint64_t key = uint64_t(light & 0xFFFFFFu) << 32 | (dark & 0xFFFFFFu);
    // Held from lookup to insertion, so two threads cannot both make the same pair. When the map
    // is cleared below, colours already handed out live on through their callers' references.
    std::lock_guard<std::mutex> lock(kept.mutex);
    if (const auto found = kept.colors.find(key); found != kept.colors.end())
        return found->second;
    // A caller computing its pairs would grow it without end.
    if (kept.colors.size() >= 4096)
        kept.colors.clear();
    ns::Ref<ns::Color> made = ns::Color::dynamic(NSColorFromHex(light), NSColorFromHex(dark));
    kept.colors.emplace(key, made);
    return made;
}

// Moves, and if needed shrinks, the frame to lie inside the boundary less the distances. When the
// distances leave no room, the frame comes back unchanged.
ns::Rect adjustedFrame(ns::Rect frame, ns::Rect boundary, KLDistance distance)
{
    ns::Rect inner(boundary.origin.x + distance.left, boundary.origin.y + distance.bottom,
                   boundary.size.width - distance.left - distance.right,
                   boundary.size.height - distance.top - distance.bottom);
    if (inner.size.width <= 0 || inner.size.height <= 0)
        return frame;
    // Shrinking has to come before the moves: a size within the inner one keeps each upper bound
    // from falling below the lower, as std::clamp requires. In an inner area from 0 to 1000, a
    // frame at 900 and 200 wide keeps its width and moves to 800.
    frame.size.width = std::min(frame.size.width, inner.size.width);
    frame.size.height = std::min(frame.size.height, inner.size.height);
    frame.origin.x = std::clamp(frame.origin.x, inner.origin.x, inner.origin.x + inner.size.width - frame.size.width);
    frame.origin.y = std::clamp(frame.origin.y, inner.origin.y, inner.origin.y + inner.size.height - frame.size.height);
    return frame;
}

void adjustFrameInBoundary(ns::Window& window, ns::Rect boundary, KLDistance safeDistance, bool animate)
{
    const ns::Rect fitted = adjustedFrame(window.frame(), boundary, safeDistance);
    // A window that already fits is not touched, so it gets no needless resize or animation.
    if (fitted != window.frame())
        window.setFrame(fitted, true, animate);
}

void adjustFrameInScreen(ns::Window& window)
{
    // A window on no screen is fitted to the main one; with no screen at all its frame stays as it
    // is.
    auto screen = window.screen();
    if (!screen)
        screen = ns::Screen::mainScreen();
    if (screen)
        adjustFrameInBoundary(window, screen->visibleFrame(), KLDistance{}, false);
}

void addSubview(ns::View* superview, ns::Ref<ns::View> view, unsigned layoutPolicies)
{
    if (!superview || !view)
        return;
    ns::Rect frame = view->frame();
    ns::Rect bounds = superview->bounds();
    unsigned mask = view->autoresizingMask();
    // A filled axis starts at the bounds' origin, not at zero, because subview frames are in the
    // superview's bounds coordinates. The resizing flag is added to those the view already has,
    // and an axis without a policy keeps its place and size.
    if (layoutPolicies & KLLayoutPolicy::FillWidth) {
        frame.origin.x = bounds.origin.x;
        frame.size.width = bounds.size.width;
        mask |= ns::AutoresizingMask::WidthSizable;
    }
    if (layoutPolicies & KLLayoutPolicy::FillHeight) {
        frame.origin.y = bounds.origin.y;
        frame.size.height = bounds.size.height;
        mask |= ns::AutoresizingMask::HeightSizable;
    }
    view->setFrame(frame);
    view->setAutoresizingMask(mask);
    superview->addSubview(std::move(view));
}

int KLUtil::getPopUpMenuLevel()
{
    return ns::WindowLevel::PopUpMenu;
}

int KLUtil::getFloatingWindowLevel()
{
    return ns::WindowLevel::Floating;
}

// The same level as getPopUpMenuLevel, so such windows and menus share one layer.
int KLUtil::getPopUpWindowLevel()
{
    return ns::WindowLevel::PopUpMenu;
}

// Gives 0 for null or empty text or a height that is not positive. Rounding up keeps a fractional
// width from cutting the last glyph: 41.2 becomes 42.
double KLUtil::widthForHeight(double height, const ns::AttributedString* text)
{
    if (!text || text->length() == 0 || height <= 0)
        return 0;
    // Laid out without a width limit the text keeps to its own lines, so
    // the width is that of its longest line.
    return std::ceil(text->boundingRect(ns::Size(0, height), ns::StringDrawingUsesLineFragmentOrigin).size.width);
}

// Wraps the text at width and leaves the height open. A width of 0 would mean no limit to the
// layout, so it is answered with 0 before measuring.
double KLUtil::heightForWidth(double width, const ns::AttributedString* text)
{
    if (!text || text->length() == 0 || width <= 0)
        return 0;
    return std::ceil(text->boundingRect(ns::Size(width, 0), ns::StringDrawingUsesLineFragmentOrigin).size.height);
}

// Returns the text untouched when it fits; otherwise cuts its end at a character boundary and adds
// an ellipsis. Work is done in UTF-16, the form the character ends index into. With a limitHeight
// of 0 or less each measurement is 0, so for a limitWidth of 0 or more nothing is cut.
std::string KLUtil::clipString(const std::string& text, double limitHeight, double limitWidth,
                               const ns::Dict& attributes, bool isMyNote)
{
    const auto widthOf = [&](const std::u16string& shown) {
        const ns::AttributedString measured(shown, attributes);
        return widthForHeight(limitHeight, &measured);
    };
    std::u16string whole = ns::str::toUtf16(text);
    if (whole.empty() || widthOf(whole) <= limitWidth)
        return text;
    // A notes title keeps its bracketed tail: the name is what varies.
    std::u16string kept;
    if (isMyNote) {
        // "Ann (notes)" splits into "Ann" and " (notes)", and only the first is shortened. The
        // last " (" is taken, so earlier brackets stay with the name; a text with nothing before
        // the bracket is not split.
        const size_t open = whole.rfind(u" (");
        if (open != std::u16string::npos && open > 0 && whole.back() == u')') {
            kept = whole.substr(open);
            whole.resize(open);
        }
    }
    static const std::u16string kEllipsis = u"\u2026";
    const std::vector<size_t> ends = ns::text_boundary::characterEnds(whole);
    // The longest run of whole characters that fits with the ellipsis.
    size_t low = 0, high = ends.size();
    while (low < high) {
        // low is a count known to fit and high the largest still possible. mid rounds up so that
        // low = mid makes progress: with low 3 and high 4 it is 4, where rounding down would give
        // 3 again without end.
        const size_t mid = low + (high - low + 1) / 2;
        if (widthOf(whole.substr(0, ends[mid - 1]) + kEllipsis + kept) <= limitWidth)
            low = mid;
        else
            high = mid - 1;
    }
    // When not even one character fits, the result is the ellipsis and the kept tail, which may be
    // wider than the limit. The test also keeps ends[low - 1] in range.
    const size_t length = low == 0 ? 0 : ends[low - 1];
    return ns::str::fromUtf16(whole.substr(0, length) + kEllipsis + kept);
}

// One fixed white in both appearances, unlike klSidebarBackgroundColor, which has a dark variant.
ns::Ref<ns::Color> klBackgroundColor()
{
    return NSColorFromHex(0xFFFFFF);
}

ns::Ref<ns::Color> klPriTextColor()
{
    return KLHexColor(0x232333, 0xFFFFFF);
}

ns::Ref<ns::Color> klContentDesTextColor()
{
    return KLHexColor(0x747487, 0xBCBCC8);
}

// The same value twice keeps the button alike in light and dark while still using the shared
// cache.
ns::Ref<ns::Color> klBtnPriNormalBgColor()
{
    return KLHexColor(0x0E71EB, 0x0E71EB);
}

ns::Ref<ns::Color> klBtnPriNormalTitleColor()
{
    return KLHexColor(0xFFFFFF, 0xFFFFFF);
}

ns::Ref<ns::Color> klBtnPriHoverBgColor()
{
    return KLHexColor(0x2D8CFF, 0x2D8CFF);
}

ns::Ref<ns::Color> klBtnPriPressBgColor()
{
    return KLHexColor(0x0B5CBF, 0x0B5CBF);
}

std::string KLUtil::getFileIntegrationTypeString(int32_t /*type*/, const std::string& defaultRetString)
{
    return defaultRetString;
}

// Makes a new dynamic colour at each call: the cache key in KLHexColor holds no alpha, so these
// pairs cannot be kept there.
ns::Ref<ns::Color> KLHexColorWithAlpha(uint32_t light, double lightAlpha, uint32_t dark, double darkAlpha)
{
    return ns::Color::dynamic(NSColorFromHexWithAlpha(light, lightAlpha), NSColorFromHexWithAlpha(dark, darkAlpha));
}

ns::Ref<ns::Color> klLineColor()
{
    return KLHexColor(0xEDEDF4, 0x3A3A44);
}

ns::Ref<ns::Color> klBtnSecHoverTitleColor()
{
    return KLHexColor(0x0E71EB, 0x4A9BFF);
}

ns::Ref<ns::Color> klSidebarBackgroundColor()
{
    return KLHexColor(0xFFFFFF, 0x1C1C24);
}

ns::Ref<ns::Color> klPlaceholderStringColor()
{
    return KLHexColor(0x909096, 0x6E7680);
}

ns::Ref<ns::Color> klSecTextColor()
{
    return KLHexColor(0x39394D, 0xD9D9E0);
}

ns::Ref<ns::Font> klBoldSystemFontOfSize(double size)
{
    return ns::Font::boldSystemFont(size);
}

// --- Link marking ---------------------------------------------------------------------------

namespace {

// Compares ranges directly because the <cctype> functions are not defined for char16_t values
// above 255.
bool isAsciiAlpha(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}
bool isSchemeChar(char16_t c)
{
    return isAsciiAlpha(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.';
}
// Characters that end an address: controls and the plain space, no-break and ideographic spaces,
// line and paragraph separators, and the brackets and quotes that often enclose one.
bool isLinkSpace(char16_t c)
{
    return c <= 0x20 || c == 0x7F || c == 0xA0 || c == 0x2028 || c == 0x2029 || c == 0x3000 || c == '<' ||
           c == '>' || c == '"';
}
// Sentence marks and closing brackets that may be part of an address inside it but are dropped at
// its end: "file:/a/b)." is marked as "file:/a/b".
bool isTrailingPunctuation(char16_t c)
{
    return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == '\'' || c == ')' || c == ']';
}

struct Mark {
    ns::Range range;
    // For a phone mark this holds the digits with a possible leading "+", not an address.
    std::string url;
    bool phone = false;
};

// The marks found so far, with their ranges by start for an overlap test in
// logarithmic time.
struct Marks {
    std::vector<Mark> list;
    std::map<size_t, size_t> covered;  // start -> end

    // Relies on the marks being disjoint: then the last one starting before range ends also
    // reaches furthest, and one lookup is enough. With a mark 5 to 10, a range 8 to 12 overlaps
    // since 10 > 8, while 10 to 12 only touches it and does not.
    bool overlaps(ns::Range range) const
    {
        auto after = covered.lower_bound(range.end());
        if (after == covered.begin())
            return false;
        --after;  // the last mark starting before the range's end
        return after->second > range.location;
    }
    // Does no test itself; callers ask overlaps first, which keeps the list disjoint. A second
    // mark with the same start would overwrite the first one's end.
    void add(Mark mark)
    {
        covered[mark.range.location] = mark.range.end();
        list.push_back(std::move(mark));
    }
};

// "scheme://..." and "file:..." addresses the platform's detector leaves
// out; each start is tried once and a scheme is at most 32 characters, so
// the scan is linear.
void findOtherSchemes(const std::u16string& text, Marks& marks)
{
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // A scheme starts only at a letter that does not continue a word or path, so the tail of a
        // longer name is never tried as a scheme.
        if (!isAsciiAlpha(text[i]) || (i > 0 && (isSchemeChar(text[i - 1]) || text[i - 1] == '/'))) {
            ++i;
            continue;
        }
        size_t colon = i;
        // Reads one character past the limit, so an overlong run shows as more than 32. On failure
        // the scan resumes at colon; the letters skipped all follow a scheme character and could
        // not have started one.
        while (colon < n && colon - i <= 32 && isSchemeChar(text[colon]))
            ++colon;
        if (colon >= n || text[colon] != ':' || colon - i > 32) {
            i = colon > i ? colon : i + 1;
            continue;
        }
        std::string scheme;
        for (size_t k = i; k < colon; ++k)
            scheme += char(std::tolower(int(text[k])));
        const bool slashes = colon + 2 < n && text[colon + 1] == '/' && text[colon + 2] == '/';
        // Without "//" only "file:" is accepted, so ordinary text such as "note: later" is passed
        // over.
        if (!(slashes || scheme == "file")) {
            i = colon + 1;
            continue;
        }
        size_t end = colon + 1;
        while (end < n && !isLinkSpace(text[end]))
            ++end;
        while (end > colon + 1 && isTrailingPunctuation(text[end - 1]))
            --end;
        const size_t bodyStart = slashes ? colon + 3 : colon + 1;
        const ns::Range range{i, end - i};
        if (end > bodyStart && !marks.overlaps(range))
            marks.add({range, ns::str::fromUtf16(std::u16string_view(text).substr(i, end - i)), false});
        i = std::max(end, colon + 1);
    }
}

// Runs of 7 to 15 digits with an optional leading "+" and single
// separators (space, "-", ".", brackets) between them.
void findPhoneNumbers(const std::u16string& text, Marks& marks)
{
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const bool plus = text[i] == '+' && i + 1 < n && isAsciiDigit(text[i + 1]);
        // A number starts only where no letter, digit, "+", "/" or "." stands before it, which
        // keeps out digits inside words, paths and decimals.
        const bool startsHere = (plus || isAsciiDigit(text[i]) || text[i] == '(') &&
                                (i == 0 || !(isAsciiDigit(text[i - 1]) || isAsciiAlpha(text[i - 1]) ||
                                             text[i - 1] == '+' || text[i - 1] == '/' || text[i - 1] == '.'));
        if (!startsHere) {
            ++i;
            continue;
        }
        std::string digits = plus ? "+" : "";
        size_t end = plus ? i + 1 : i;
        size_t lastDigitEnd = end;
        bool previousSeparator = false;
        while (end < n) {
            const char16_t c = text[end];
            if (isAsciiDigit(c)) {
                digits += char(c);
                previousSeparator = false;
                lastDigitEnd = end + 1;
            } else if ((c == ' ' || c == '-' || c == '.' || c == '(' || c == ')') && !previousSeparator) {
                // Brackets do not count as a separator here, so one may follow them: in "(555)
                // 123-4567" the space after ")" is accepted and ten digits are gathered. Two
                // spaces in a row end the run.
                previousSeparator = c != '(' && c != ')';
            } else {
                break;
            }
            ++end;
        }
        const size_t count = digits.size() - (plus ? 1 : 0);
        // The mark ends at the last digit, leaving trailing separators outside. A letter, "/" or
        // "@" straight after that digit shows the run belongs to something else and rejects it.
        const bool boundary = lastDigitEnd >= n || !(isAsciiAlpha(text[lastDigitEnd]) || text[lastDigitEnd] == '/' ||
                                                     text[lastDigitEnd] == '@');
        const ns::Range range{i, lastDigitEnd - i};
        if (count >= 7 && count <= 15 && boundary && !marks.overlaps(range))
            marks.add({range, digits, true});
        // Resumes after the whole run even when it was rejected, so the tail of a 20-digit run is
        // not tried again as a shorter number.
        i = std::max(end, i + 1);
    }
}

} // namespace

// Needs an http or https scheme, a host that is not empty, and a path that starts with one of
// three prefixes and a number. Letter case does not matter, since the comparison uses a lowered
// copy of at most 2048 bytes.
bool KLUtil::isMeetingLink(std::string_view url)
{
    auto lower = [](std::string_view text) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return out;
    };
    const std::string lowered = lower(url.substr(0, std::min<size_t>(url.size(), 2048)));
    size_t hostStart = 0;
    if (lowered.rfind("https://", 0) == 0)
        hostStart = 8;
    else if (lowered.rfind("http://", 0) == 0)
        hostStart = 7;
    else
        return false;
    const size_t pathStart = lowered.find('/', hostStart);
    if (pathStart == std::string::npos || pathStart == hostStart)
        return false;
    const std::string_view path = std::string_view(lowered).substr(pathStart);
    for (std::string_view prefix : {std::string_view("/j/"), std::string_view("/s/"), std::string_view("/wc/join/")}) {
        if (path.substr(0, prefix.size()) != prefix)
            continue;
        size_t digits = 0;
        while (prefix.size() + digits < path.size() && std::isdigit(static_cast<unsigned char>(path[prefix.size() + digits])))
            ++digits;
        const size_t end = prefix.size() + digits;
        // The number must have 9 to 11 digits and be followed by the end, a query or a fragment:
        // "/j/123456789?x" matches, "/j/12345678" and "/j/123456789/x" do not.
        if (digits >= 9 && digits <= 11 && (end == path.size() || path[end] == '?' || path[end] == '#'))
            return true;
    }
    return false;
}

// The order of the finders sets their priority: the platform's detector goes first, then other
// schemes, then phone numbers, so digits inside an address are not marked as a phone number.
// Adding attributes leaves the characters alone, so ranges found beforehand stay valid.
void KLUtil::parseURLs(ns::AttributedString& text)
{
    if (text.length() == 0)
        return;
    const std::u16string utf16 = text.utf16();
    Marks marks;
    const ns::DataDetector detector(ns::TextCheckingTypeLink);
    for (const ns::TextCheckingResult& match : detector.matchesInString(text.string())) {
        // Skips matches that are empty, lie outside the text or overlap an earlier one, so
        // addAttribute gets only usable ranges.
        if (match.range.location == ns::NotFound || match.range.end() > utf16.size() || match.range.length == 0 ||
            marks.overlaps(match.range))
            continue;
        marks.add({match.range, match.url, false});
    }
    findOtherSchemes(utf16, marks);
    findPhoneNumbers(utf16, marks);
    for (const Mark& mark : marks.list) {
        if (mark.phone) {
            text.addAttribute(kPhoneNumberAttributeName, ns::Value(mark.url), mark.range);
            continue;
        }
        // A meeting link carries both attributes, with the same address in each.
        text.addAttribute(ns::LinkAttributeName, ns::Value(mark.url), mark.range);
        if (isMeetingLink(mark.url))
            text.addAttribute(kKLLinkAttributeName, ns::Value(mark.url), mark.range);
    }
}

std::vector<std::string> KLUtil::parseHTTPURLs(std::string_view text)
{
    std::vector<std::string> urls;
    const ns::DataDetector detector(ns::TextCheckingTypeLink);
    for (const ns::TextCheckingResult& match : detector.matchesInString(text)) {
        std::string lower = match.url.substr(0, 8);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0)
            urls.push_back(match.url);
    }
    return urls;
}

// Accepts exactly six hex digits of either case after an optional "#". Other lengths, the
// three-digit short form among them, and other characters give null.
ns::Ref<ns::Color> colorWithRGBString(std::string_view text)
{
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() != 6)
        return nullptr;
    uint32_t rgb = 0;
    for (char c : text) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                      : -1;
        if (digit < 0)
            return nullptr;
        // Each digit shifts the value by four bits: "FF" gives 15, then 15 * 16 + 15 = 255. Six
        // digits fill 24 bits, so it cannot overflow.
        rgb = rgb * 16 + uint32_t(digit);
    }
    return NSColorFromHex(rgb);
}

// Gives the TIFF bytes of a thumbnail sized by kPicPreviewPixels. An empty path, an image that
// cannot be loaded and a failed thumbnail all give an empty vector, so callers cannot tell them
// apart.
std::vector<uint8_t> KLUtil::getPicPreviewDateWithPath(const std::string& path)
{
    if (path.empty())
        return {};
    const ns::Ref<ns::Image> image = ns::Image::fromFile(path);
    const ns::Ref<ns::Image> preview = image ? image->thumbnail(kPicPreviewPixels) : nullptr;
    if (!preview)
        return {};
    const std::string bytes = preview->TIFFRepresentation();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Copies the event with a new location and keeps its window; the original is not changed.
ns::Ref<ns::Event> KLUtil::klEventWithEvent(const ns::Event& event, ns::Point newLocation)
{
    return event.copyWithLocation(newLocation, event.window());
}
