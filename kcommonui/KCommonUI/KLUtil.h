#pragma once
// KLUtil and the small free helpers both modules share: string checks, the
// system version, colours from hex values, even safe distances, fitting a
// frame into a boundary and adding a subview under layout policies.
// Stateless; every function is safe to call with empty or odd input.

#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ns {
class AttributedString;
class Color;
class Event;
class View;
class Window;
} // namespace ns

class KLUtil {
public:
    // True for a string that is empty or holds only white space.
    static bool isEmptyString(std::string_view text);
    // Orders two version strings ("5.12.3", "5.12.3b2"): 1 when first is
    // newer, -1 when second is, 0 when they are the same version. Parts
    // split at '.', compared left to right by their leading number (any
    // length, leading zeros ignored), then by the rest of the part as text; a
    // missing part counts as 0. An empty version is older than any other.
    // A strict order: compare(a, b) == -compare(b, a) for all inputs.
    static int compareVersionString(std::string_view first, std::string_view second);
    // The display name of a cloud-storage provider type; the default for a
    // type without one.
    // Least form: no provider has a name of its own yet, so the default
    // always answers; the providers' names join with file sharing.
    static std::string getFileIntegrationTypeString(int32_t type, const std::string& defaultRetString);
    // A plain "local@domain.tld" check: one '@', a non-empty local part of
    // allowed characters, a domain of dot-separated labels (letters, digits,
    // '-', not at a label's ends) ending in a label of two or more letters.
    // Linear in the input and capped at 254 characters.
    static bool isValidEmail(std::string_view text);
    // The system version as "major.minor.patch".
    static std::string getSystemVersion();
    // The minor part of the system version (what version checks compare).
    static int64_t getSystemMinorVersion();
    // The user interface's language: the user's first preferred language as
    // a BCP 47 tag ("en-US"); empty when the system names none.
    static std::string getCurrentLaguageCode();
    // The user interface's language as the framework numbers it: 1 English,
    // 2 Simplified Chinese, 3 Traditional Chinese, 4 Italian, 5 French,
    // 6 German, 7 Spanish, 8 Japanese, 9 Portuguese, 10 Russian; 0 for any
    // other language or none.
    static int getCurrentLaguageIdentifer();
    // The window level of the meeting's own pop-up menus: the platform's
    // pop-up menu level, above floating windows and the main menu.
    static int getPopUpMenuLevel();
    // The level of windows that float over the meeting's windows.
    static int getFloatingWindowLevel();
    // The level of banners and tips shown above every window of the meeting,
    // the floating ones included.
    static int getPopUpWindowLevel();
    // The width of the text laid out without a width limit in the given
    // height (its longest line), rounded up; 0 for no text or no height.
    static double widthForHeight(double height, const ns::AttributedString* text);
    // The height of the text wrapped at the given width (its lines stacked),
    // rounded up; 0 for no text or no width.
    static double heightForWidth(double width, const ns::AttributedString* text);
    // The text cut at its end so that it, with an ellipsis, is at most
    // limitWidth wide laid out in limitHeight with those attributes
    // (widthForHeight); a text that fits comes back as it is. For a notes
    // title ("Name (You)", isMyNote) the name is cut and the bracketed part
    // kept. Cuts fall between characters (never inside a surrogate pair or
    // an emoji sequence); when nothing of the text fits, the ellipsis (and
    // the kept part) alone. Logarithmic in the text's characters.
    static std::string clipString(const std::string& text, double limitHeight, double limitWidth,
                                  const ns::Dict& attributes, bool isMyNote);
    // The small preview an end-to-end encrypted picture is resent with: the
    // picture at the path shrunk to fit kPicPreviewPixels a side, as TIFF
    // bytes; empty when the path holds no readable picture.
    static constexpr int kPicPreviewPixels = 200;
    static std::vector<uint8_t> getPicPreviewDateWithPath(const std::string& path);

    // Link marking of message text, in place. Web and mail links (the
    // platform's link detector) and addresses of any other scheme written
    // "scheme://..." or "file:..." get the standard link attribute (the URL
    // as text), so that whoever opens them can refuse what is unsafe;
    // meeting links also get kKLLinkAttributeName (the URL); phone numbers
    // (7 to 15 digits, an optional leading "+", single spaces, dashes, dots
    // or brackets between) get kPhoneNumberAttributeName (the digits, with
    // the "+"). Ranges never overlap; time is linear in the text.
    static void parseURLs(ns::AttributedString& text);
    // The http and https links of a plain text, in order.
    static std::vector<std::string> parseHTTPURLs(std::string_view text);
    // A meeting link: http(s) whose path is "/j/", "/s/" or "/wc/join/"
    // followed by 9 to 11 digits (then nothing, a query or a fragment).
    static bool isMeetingLink(std::string_view url);
    // The event moved to a location in its window (a context menu shown
    // where the pointer is rather than where the event happened).
    static ns::Ref<ns::Event> klEventWithEvent(const ns::Event& event, ns::Point newLocation);
};

// Attributes parseURLs sets besides the standard link.
inline constexpr char kKLLinkAttributeName[] = "KIM_KLLinkAttributeName";
inline constexpr char kPhoneNumberAttributeName[] = "phoneNumber";

// The empty string callers use in place of nil.
inline const std::string kNSEmptyString;

// The text, or the empty string for a null pointer.
inline std::string NSNonnullString(const char* text)
{
    return text ? std::string(text) : std::string();
}
inline std::string NSNonnullString(const std::string& text)
{
    return text;
}

// --- Colours ----------------------------------------------------------------

// 24-bit 0xRRGGBB values, opaque unless an alpha is given.
ns::Ref<ns::Color> NSColorFromHex(uint32_t rgb);
ns::Ref<ns::Color> NSColorFromHexWithAlpha(uint32_t rgb, double alpha);
// Six hexadecimal digits, with or without a leading "#"; nil for anything else.
ns::Ref<ns::Color> colorWithRGBString(std::string_view text);
// The background of the framework's own windows.
ns::Ref<ns::Color> klBackgroundColor();
// The framework's text colours: main text, and descriptions under it.
ns::Ref<ns::Color> klPriTextColor();
ns::Ref<ns::Color> klContentDesTextColor();
// A primary button at rest: its background and its title.
ns::Ref<ns::Color> klBtnPriNormalBgColor();
ns::Ref<ns::Color> klBtnPriNormalTitleColor();
// A primary button's background under the pointer and while pressed.
ns::Ref<ns::Color> klBtnPriHoverBgColor();
ns::Ref<ns::Color> klBtnPriPressBgColor();
// Components 0..255 (clamped), alpha 0..1.
ns::Ref<ns::Color> NSColorRGB(double r, double g, double b);
ns::Ref<ns::Color> NSColorRGBA(double r, double g, double b, double alpha);
// A colour that follows the appearance: `light` in the light one, `dark` in
// the dark one.
ns::Ref<ns::Color> KLHexColor(uint32_t light, uint32_t dark);
// The same with an alpha for each appearance.
ns::Ref<ns::Color> KLHexColorWithAlpha(uint32_t light, double lightAlpha, uint32_t dark, double darkAlpha);
// Thin separators inside lists.
ns::Ref<ns::Color> klLineColor();
// A secondary button's title while pressed.
ns::Ref<ns::Color> klBtnSecHoverTitleColor();
// The background of side bars and list panes.
ns::Ref<ns::Color> klSidebarBackgroundColor();
// Placeholder text of input fields.
ns::Ref<ns::Color> klPlaceholderStringColor();

// --- Geometry -------------------------------------------------------------

// Distances kept from each edge of a boundary.
struct KLDistance {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    bool operator==(const KLDistance&) const = default;
};

// The same distance on all four edges.
constexpr KLDistance KLMakeEvenDistance(double distance)
{
    return {distance, distance, distance, distance};
}

// `frame` moved (and, when larger, shrunk) so that it lies inside `boundary`
// inset by `distance`. An empty boundary, or one the distance leaves empty,
// gives the frame back unchanged: there is nothing sensible to fit into.
ns::Rect adjustedFrame(ns::Rect frame, ns::Rect boundary, KLDistance distance);

// Moves the window as `adjustedFrame` says; nothing when it already lies there.
void adjustFrameInBoundary(ns::Window& window, ns::Rect boundary, KLDistance safeDistance, bool animate);
// Moves the window wholly onto the visible part of its screen (of the main
// screen when it is on none), at once.
void adjustFrameInScreen(ns::Window& window);

// --- Layout policies --------------------------------------------------------

namespace KLLayoutPolicy {
constexpr unsigned None = 0;
// Spans the superview's width and follows it when it resizes.
constexpr unsigned FillWidth = 1;
// Spans the superview's height and follows it when it resizes.
constexpr unsigned FillHeight = 2;
// Fills the superview.
constexpr unsigned Fill = FillWidth | FillHeight;
} // namespace KLLayoutPolicy

// Adds `view` to `superview` and applies the policies (bits of
// KLLayoutPolicy) to its frame and autoresizing mask. A null view or
// superview does nothing.
void addSubview(ns::View* superview, ns::Ref<ns::View> view, unsigned layoutPolicies);
