/*
 * Small helpers grouped by namespace, mostly thin layers over the ns classes, KXBundleHelper and
 * the capture device. They hardly depend on one another, and those that take a view, window, image
 * or colour pointer accept null. The only changing state kept between calls is the map of escape
 * flags, which setStackViewEscape writes and stackViewEscape reads. The file copy is the one
 * operation with several steps whose order matters.
 */
#include "KCommonUI/KLExtensions.h"

#include "av/CaptureDevice.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Appearance.h"
#include "ns/Calendar.h"
#include "ns/Date.h"
#include "ns/CharacterSet.h"
#include "ns/Color.h"
#include "ns/Error.h"
#include "ns/FileManager.h"
#include "ns/Format.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/Permissions.h"
#include "ns/String.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <filesystem>
#include <string>
#include <unordered_map>

namespace kl_color {

ns::Ref<ns::Color> klBlue()
{
    return KLHexColor(0x0E71EB, 0x2D8CFF);
}

ns::Ref<ns::Color> klGrey()
{
    return KLHexColor(0x747487, 0x98989F);
}

// Dark only under a light appearance; the second value, for a dark one, is nearly white.
ns::Ref<ns::Color> klDark()
{
    return KLHexColor(0x232333, 0xEBEBEB);
}

ns::Ref<ns::Color> klRed()
{
    return KLHexColor(0xE02828, 0xF04B4B);
}

ns::Ref<ns::Color> kl_CGColor(const ns::Ref<ns::Color>& color)
{
    if (!color)
        return nullptr;
    // The result is fixed, so callers have to ask again after an appearance change.
    return color->resolved();
}

} // namespace kl_color

namespace kl_string {

ns::Ref<ns::Image> resourceImage(const std::string& name)
{
    return KXBundleHelper::getImageByName(name);
}

std::optional<std::string> stringByUrlEncoding(std::string_view text)
{
    // Checked first, because escaping stray bytes would give a URL that decodes to no valid text.
    // For valid input "a b&c" becomes "a%20b%26c".
    if (!ns::str::isValidUtf8(text))
        return std::nullopt;
    // Letters and digits here are ASCII only: percentEncode escapes every
    // byte outside 7-bit ASCII whatever the set says.
    static const ns::CharacterSet unreserved = ns::CharacterSet::withCharactersInString(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
    return ns::str::percentEncode(text, unreserved);
}

// The unit is chosen by decimal thresholds and the count divided to match: 512 gives "512 bytes",
// 2340000 gives "2.3 MB". The format strings are also the localisation keys, so changing one here
// loses its translations. A translation must keep the same conversion, since the argument type is
// fixed here.
std::string formattedStringWithSize(int64_t bytes)
{
    if (bytes <= 0)
        return ns::str::formatv(KXBundleHelper::localizedString("%lld bytes"), 0LL);
    if (bytes == 1)
        return KXBundleHelper::localizedString("1 byte");
    if (bytes < 1000)
        return ns::str::formatv(KXBundleHelper::localizedString("%lld bytes"), (long long)bytes);
    const double count = double(bytes);
    if (bytes < 1000 * 1000)
        return ns::str::formatv(KXBundleHelper::localizedString("%.0f KB"), count / 1e3);
    if (bytes < 1000 * 1000 * 1000)
        return ns::str::formatv(KXBundleHelper::localizedString("%.1f MB"), count / 1e6);
    return ns::str::formatv(KXBundleHelper::localizedString("%.2f GB"), count / 1e9);
}

int64_t byteCountFromString(std::string_view text)
{
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stopped, error] = std::from_chars(text.data(), end, value);
    // from_chars skips no leading space and takes no plus sign, so " 12" and "+12" give 0, as does
    // "12kB", where it stops before the end. A minus sign is accepted: "-5" gives -5.
    if (text.empty() || error != std::errc() || stopped != end)
        return 0;
    return value;
}

} // namespace kl_string

namespace kl_image {

ns::Ref<ns::Image> kl_forceUpdateImage(const ns::Ref<ns::Image>& image)
{
    if (!image || image->name().empty())
        return image;
    static const std::string kDarkSuffix = "_Dark";
    std::string base = image->name();
    // Taking the suffix off lets a dark variant find its way back: "photo_Dark" becomes "photo". A
    // name that is only the suffix is left alone, since the base would be empty.
    if (base.size() > kDarkSuffix.size() && base.ends_with(kDarkSuffix))
        base.resize(base.size() - kDarkSuffix.size());
    auto appearance = ns::Appearance::current();
    const bool dark = appearance && appearance->isDark();
    if (dark) {
        if (auto variant = ns::Image::named(base + kDarkSuffix))
            return variant;
    }
    // Also reached under a dark appearance when there is no dark variant.
    if (auto plain = ns::Image::named(base))
        return plain;
    return image;
}

void kl_drawInRect(const ns::Image* image, ns::Rect rect)
{
    if (!image)
        return;
    image->drawInRect(rect, ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true, std::nullopt);
}

} // namespace kl_image

namespace kl_app {

bool isScreenRecordingOn()
{
    // Any other status, undecided included, counts as off.
    return ns::Permissions::authorizationStatus(ns::PermissionKind::ScreenRecording) ==
           av::AuthorizationStatus::Authorized;
}

} // namespace kl_app

namespace kl_file {

bool copyItemAtPathReplaceIfNeeded(const std::string& source, const std::string& destination, ns::Error* error)
{
    if (source.empty() || destination.empty()) {
        ns::setError(error, ns::Error::fromErrno(EINVAL, "copy"));
        return false;
    }
    const ns::FileManager& files = ns::FileManager::defaultManager();
    const std::filesystem::path target(destination);
    // For "/a/b.txt" this is "/a/.b.txt.copying". Being in the same folder keeps the rename within
    // one file system, where it replaces the old file in one step. The name is fixed per
    // destination, so two copies to one destination must not overlap.
    const std::string staging =
        (target.parent_path() / ("." + target.filename().string() + ".copying")).string();
    std::error_code ignored;
    // Clears what an interrupted copy may have left; having nothing to remove is the normal case.
    std::filesystem::remove(staging, ignored);
    if (!files.copyItem(source, staging, error))
        return false;
    std::error_code renamed;
    std::filesystem::rename(staging, destination, renamed);
    if (renamed) {
        // The destination is still the old file here, so only the staged copy has to go.
        std::filesystem::remove(staging, ignored);
        ns::setError(error, ns::Error::fromErrno(renamed.value(), destination));
        return false;
    }
    return true;
}

} // namespace kl_file

namespace kl_view {

namespace {

// The flag per view, kept with a weak reference so that a view that died
// (and a new one at its address) never inherits it.
std::unordered_map<const ns::View*, ns::Weak<ns::View>>& klStackViewEscapeFlags()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static auto& flags = *new std::unordered_map<const ns::View*, ns::Weak<ns::View>>;
    return flags;
}

} // namespace

void addSubviews(ns::View* view, const std::vector<ns::Ref<ns::View>>& subviews)
{
    if (!view)
        return;
    for (const auto& subview : subviews)
        if (subview)
            view->addSubview(subview);
}

void removeSubviews(ns::View* view, const std::vector<ns::Ref<ns::View>>& subviews)
{
    if (!view)
        return;
    // The superview test leaves alone a view that has since moved to another parent.
    for (const auto& subview : subviews)
        if (subview && subview->superview() == view)
            subview->removeFromSuperview();
}

double maxHeightOfViews(const std::vector<ns::View*>& views)
{
    double height = 0;
    for (const ns::View* view : views)
        if (view)
            height = std::max(height, view->frame().size.height);
    return height;
}

void forceUpdateUIImageRecursively(ns::View* view)
{
    if (!view)
        return;
    if (auto* adopter = dynamic_cast<KLForceUpdateUIProtocol*>(view))
        adopter->forceUpdateUIImage();
    // Taken after the view's own refresh, so subviews added by it are visited, and held as a
    // separate list, so changes made by a child do not disturb the loop.
    auto children = view->subviews();
    for (const auto& child : children)
        forceUpdateUIImageRecursively(child.get());
}

bool stackViewEscape(const ns::View* view)
{
    if (!view)
        return false;
    auto& flags = klStackViewEscapeFlags();
    auto it = flags.find(view);
    if (it == flags.end())
        return false;
    auto owner = it->second.lock();
    // An entry alone is not enough: when its view has died the lock fails, and a new view at the
    // same address reads as not flagged.
    return owner && owner.get() == view;
}

void setStackViewEscape(ns::View* view, bool escape)
{
    if (!view)
        return;
    auto& flags = klStackViewEscapeFlags();
    // Being in the map is the flag itself. Entries of dead views are swept on each call, so the
    // map does not grow with views that came and went.
    std::erase_if(flags, [](const auto& entry) { return entry.second.expired(); });
    if (!escape) {
        flags.erase(view);
        return;
    }
    // Views not owned by a Ref cannot be watched; they get no flag.
    auto ref = ns::refOf(view);
    if (ref)
        flags[view] = ref;
}

} // namespace kl_view

long kl_capture::kl_authorizationStatusForMediaType(const std::string& mediaType)
{
    // The number is the enumerator's own value, so the numbering promised to callers rests on that
    // enum.
    return static_cast<long>(av::CaptureDevice::authorizationStatusForMediaType(mediaType));
}

void kl_capture::kl_requestAccessForMediaType(const std::string& mediaType,
                                              std::function<void(bool granted)> completionHandler)
{
    av::CaptureDevice::requestAccessForMediaType(mediaType, std::move(completionHandler));
}

// --- Dates --------------------------------------------------------------------

namespace kl_date {

bool isToday(const ns::Date& date)
{
    return ns::Calendar::current().isDateInToday(date);
}

bool isYesterday(const ns::Date& date)
{
    return ns::Calendar::current().isDateInYesterday(date);
}

bool isThisYear(const ns::Date& date)
{
    // One calendar serves both readings, so the two years are counted the same way.
    const ns::Calendar calendar = ns::Calendar::current();
    return calendar.component(ns::CalendarUnit::Year, date) ==
           calendar.component(ns::CalendarUnit::Year, ns::Date::now());
}

bool isSameDayWithDate(const ns::Date& date, const ns::Date& other)
{
    return ns::Calendar::current().isDateInSameDayAsDate(date, other);
}

} // namespace kl_date

namespace kl_window {

void setFrameSizeAnchorCorner(ns::Window* window, ns::Size size, int anchorCorner, bool animate)
{
    if (!window)
        return;
    const ns::Rect old = window->frame();
    // The origin is the bottom-left corner, so that anchor needs no shift. Going from (100, 100)
    // sized 400 x 300 to 500 x 200, a top anchor gives y = 100 + 300 - 200 = 200, keeping the top
    // edge at 400; a right anchor gives x = 100 + 400 - 500 = 0, keeping the right edge at 500.
    ns::Rect next(old.origin, size);
    if (anchorCorner == kAnchorTopLeft || anchorCorner == kAnchorTopRight)
        next.origin.y = old.origin.y + old.size.height - size.height;
    if (anchorCorner == kAnchorTopRight || anchorCorner == kAnchorBottomRight)
        next.origin.x = old.origin.x + old.size.width - size.width;
    window->setFrame(next, true, animate);
}

} // namespace kl_window

void removeNSScrollViewMirrorViewFromNSWindow(ns::Window* window)
{
    if (window)
        window->removeScrollViewMirrorViews();
}
