#pragma once
// The framework's extensions of platform classes that the shared controls
// use: the framework colours, forced image refresh after an appearance
// change, list differences and view helpers (adding and removing lists of
// subviews, the tallest of a list of views, and the `stackViewEscape` flag
// that keeps a view out of row layouts). Stateless apart from the flags,
// which live as long as their views; main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {
class Date;
struct Error;
class Color;
class Image;
class View;
class Window;
} // namespace ns

// --- Colours ----------------------------------------------------------------
// Each follows the appearance (a light and a dark value).
namespace kl_color {
ns::Ref<ns::Color> klBlue();
ns::Ref<ns::Color> klGrey();
ns::Ref<ns::Color> klDark();
ns::Ref<ns::Color> klRed();
// The colour as a layer takes it: fixed components, resolved for the
// appearance in force now (a layer does not follow appearance changes).
// Null for null.
ns::Ref<ns::Color> kl_CGColor(const ns::Ref<ns::Color>& color);
} // namespace kl_color

// --- Strings ----------------------------------------------------------------
namespace kl_string {
// The framework's resource image of that name (KXBundleHelper::getImageByName).
ns::Ref<ns::Image> resourceImage(const std::string& name);
// The text percent-escaped as UTF-8 for use inside a URL: everything but
// ASCII letters, digits and "-._~" is escaped, the reserved characters
// included. Nullopt for text that is not valid UTF-8.
std::optional<std::string> stringByUrlEncoding(std::string_view text);
// A byte count as people read it, in decimal units: "0 bytes", "1 byte",
// "512 bytes", "2 KB", "1.5 MB", "3.25 GB" (localised). A negative count
// reads as 0 bytes.
std::string formattedStringWithSize(int64_t bytes);
// The decimal text as a signed 64-bit byte count; 0 for an empty text, one
// that is not wholly a number, or one out of range.
int64_t byteCountFromString(std::string_view text);
} // namespace kl_string

// --- Images -----------------------------------------------------------------
namespace kl_image {
// The variant of a named image for the current appearance ("<name>_Dark"
// under a dark one, "<name>" under a light one) when the resources have it;
// otherwise the image itself. Null for null.
ns::Ref<ns::Image> kl_forceUpdateImage(const ns::Ref<ns::Image>& image);
// Draws the whole image into rect of the current context, the right way up
// in flipped views too; nothing for null.
void kl_drawInRect(const ns::Image* image, ns::Rect rect);
} // namespace kl_image

// --- Application --------------------------------------------------------------
namespace kl_app {
// Whether the system lets this application record the screen.
bool isScreenRecordingOn();
} // namespace kl_app

// --- Files ------------------------------------------------------------------
namespace kl_file {
// Copies the file at source to destination, replacing a file already
// there. The copy is made beside the destination first and renamed over
// it, so a failure (reported in error) leaves the old file as it was.
bool copyItemAtPathReplaceIfNeeded(const std::string& source, const std::string& destination,
                                   ns::Error* error = nullptr);
} // namespace kl_file

// Views that redraw their images after an appearance change.
class KLForceUpdateUIProtocol {
public:
    virtual ~KLForceUpdateUIProtocol() = default;
    virtual void forceUpdateUIImage() = 0;
};

// --- Lists --------------------------------------------------------------------
namespace kl_list {
// Splits two lists of objects (compared by identity): selfDiff gets the
// members of self that are not in dst, dstDiff those of dst not in self,
// each in its list's order.
template <class T>
void differentWithArray(const std::vector<ns::Ref<T>>& self, const std::vector<ns::Ref<T>>& dst,
                        std::vector<ns::Ref<T>>* selfDiff, std::vector<ns::Ref<T>>* dstDiff)
{
    auto contains = [](const std::vector<ns::Ref<T>>& list, const ns::Ref<T>& item) {
        for (const auto& member : list)
            if (member == item)
                return true;
        return false;
    };
    if (selfDiff) {
        selfDiff->clear();
        for (const auto& item : self)
            if (!contains(dst, item))
                selfDiff->push_back(item);
    }
    if (dstDiff) {
        dstDiff->clear();
        for (const auto& item : dst)
            if (!contains(self, item))
                dstDiff->push_back(item);
    }
}
// The element at index; nil (a default value) outside the list.
template <class T>
T safeGetObjectAtIndex(const std::vector<T>& list, size_t index)
{
    return index < list.size() ? list[index] : T();
}
} // namespace kl_list

// --- Dates --------------------------------------------------------------------
// Day tests in the current calendar and time zone, against the clock's now.
namespace kl_date {
bool isToday(const ns::Date& date);
bool isYesterday(const ns::Date& date);
bool isThisYear(const ns::Date& date);
bool isSameDayWithDate(const ns::Date& date, const ns::Date& other);
} // namespace kl_date

// --- Views ----------------------------------------------------------------------
namespace kl_view {
// Adds each view as a subview of `view`, in order. A null view does nothing.
void addSubviews(ns::View* view, const std::vector<ns::Ref<ns::View>>& subviews);
// Removes each of the views that is a subview of `view` from it.
void removeSubviews(ns::View* view, const std::vector<ns::Ref<ns::View>>& subviews);
// The largest frame height among the views; 0 for none.
double maxHeightOfViews(const std::vector<ns::View*>& views);
// Calls forceUpdateUIImage on the view and on every descendant that adopts
// KLForceUpdateUIProtocol.
void forceUpdateUIImageRecursively(ns::View* view);
// A view with the flag set is left out by containers that lay out their
// visible subviews in rows. Off unless set.
bool stackViewEscape(const ns::View* view);
void setStackViewEscape(ns::View* view, bool escape);
} // namespace kl_view

// --- Windows --------------------------------------------------------------------
namespace kl_window {
// Corners a resized window keeps in place.
enum AnchorCorner : int { kAnchorBottomLeft = 0, kAnchorTopLeft = 1, kAnchorTopRight = 2, kAnchorBottomRight = 3 };
// Gives the window that size with the anchor corner where it was (an
// unknown corner keeps the bottom-left); null does nothing.
void setFrameSizeAnchorCorner(ns::Window* window, ns::Size size, int anchorCorner, bool animate);
} // namespace kl_window

// Takes off the mirror views that scroll views leave in the window (and
// with them the scroll views they hold); for windows that outlive their
// views. Null does nothing.
void removeNSScrollViewMirrorViewFromNSWindow(ns::Window* window);

// --- Capture devices ------------------------------------------------------------
namespace kl_capture {
// The privacy authorisation of the media type as a number (0 not
// determined, 1 restricted, 2 denied, 3 authorised).
long kl_authorizationStatusForMediaType(const std::string& mediaType);
// Asks for access as the platform does: the user is prompted only while
// undecided, and the answer arrives off the main thread (callers move it to
// the main queue themselves). The handler may be empty.
void kl_requestAccessForMediaType(const std::string& mediaType, std::function<void(bool granted)> completionHandler);
} // namespace kl_capture
