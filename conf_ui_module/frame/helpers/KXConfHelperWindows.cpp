// KXConfHelper: facts about windows that are not the meeting's own (through
// the window server's list), the displays that hold them, where new windows
// start, the system's version and the requests to the main-window module.
#include "frame/helpers/KXConfHelper.h"

#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "share/KLShareCameraWindowController.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "video/KXConfVideoMgr.h"

#include "ns/ProcessInfo.h"
#include "ns/Screen.h"
#include "ns/Window.h"
#include "ns/WindowList.h"

#include <climits>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// CGGetDisplaysWithRect is given room for this many displays.
constexpr uint32_t kKXConfHelperWindowsMaxDisplays = 4;
// The frame whose content rect gives the title bar's height.
constexpr double kKXConfHelperWindowsProbeSide = 500;

// The one description of the window, or nil when the window list does not
// give exactly one.
ns::Value kxConfHelperWindowsDescription(uint32_t windowId)
{
    // Asking for one id means one description at most is expected. Callers test the result with
    // isDict() before they read a key, so a nil answer turns into their own false.
    ns::Array found = ns::WindowList::createDescriptionFromArray({windowId});
    return found.size() == 1 ? found.front() : ns::Value();
}

// A whole number that fits 32 bits, as a lossless number conversion gives it.
bool kxConfHelperWindowsInt32(const ns::Value& value, int* out)
{
    // A value that is not a number fails here and leaves *out as the caller set it; the later
    // checks do the same.
    if (!value.isNumber())
        return false;
    const double asDouble = value.toDouble();
    const int64_t asInteger = value.toInt64();
    // A fraction has no equal whole number, so 2.5 is refused here rather than handed on as 2.
    if (static_cast<double>(asInteger) != asDouble)
        return false;
    // The range has to be checked while the value is still 64 bits wide; after the cast to int a
    // larger number could no longer be told from a small one.
    if (asInteger < std::numeric_limits<int32_t>::min() || asInteger > std::numeric_limits<int32_t>::max())
        return false;
    *out = static_cast<int>(asInteger);
    return true;
}

// Holding each component to the range of int keeps the weighted sums far inside 64 bits: INT_MAX
// times 10000 is about 2.1e13.
int64_t kxConfHelperWindowsClamp(int64_t value)
{
    return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : value);
}

// A version component's integer value: leading white space, an optional
// sign and digits; anything else gives 0, and values beyond 32 bits stop at
// its limits.
int64_t kxConfHelperWindowsComponent(const std::string& text)
{
    // strtoll stops at the first character that is not a digit, so "15b2" gives 15. With no digits
    // at all it leaves end at the start of the text, which is the case that returns 0.
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str())
        return 0;
    // strtoll itself stops at the limits of 64 bits for longer numbers, and the clamp then brings
    // the result down to those of int.
    return kxConfHelperWindowsClamp(value);
}

// The first up to three components weighted 10000, 100 and 1. Summed in 64
// bits so that absurd components cannot overflow.
int64_t kxConfHelperWindowsVersionValue(const std::string& version)
{
    // "10.9.5" becomes 100000 + 900 + 5 = 100905, and "10.15" becomes 101500. There are three
    // weights, so a fourth component is not read.
    static constexpr int64_t kWeights[] = {10000, 100, 1};
    int64_t value = 0;
    size_t start = 0;
    for (int64_t weight : kWeights) {
        const size_t dot = version.find('.', start);
        const std::string component = version.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        value += kxConfHelperWindowsComponent(component) * weight;
        // Components that are not given add nothing: "11" gives 110000, the same as "11.0.0".
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return value;
}

} // namespace

// --- Window-server queries ---------------------------------------------------------------

bool KXConfHelper::getWindowProperty(uint32_t windowId, const std::string& key, int* outValue) const
{
    // The description is fetched anew on each call. outValue is written only on success, and a
    // caller may pass null just to learn whether the key holds a usable number.
    ns::Value description = kxConfHelperWindowsDescription(windowId);
    if (!description.isDict() || !description.contains(key))
        return false;
    int value = 0;
    if (!kxConfHelperWindowsInt32(description[key], &value))
        return false;
    if (outValue)
        *outValue = value;
    return true;
}

// True means that the bounds could be read, not that the rectangle has a size: a window off screen
// gives true with an empty rectangle. If there is no description or no bounds entry, outRect is
// left untouched.
bool KXConfHelper::getWindowBounds(uint32_t windowId, ns::Rect* outRect) const
{
    ns::Value description = kxConfHelperWindowsDescription(windowId);
    if (!description.isDict() || !description.contains(ns::kCGWindowBounds))
        return false;
    std::optional<ns::Rect> bounds = ns::WindowList::rectFromDictionaryRepresentation(description[ns::kCGWindowBounds]);
    if (outRect)
        *outRect = bounds.value_or(ns::Rect());
    // A window off screen has no place on a display, whatever it says.
    if (!description.contains(ns::kCGWindowIsOnscreen) || !description[ns::kCGWindowIsOnscreen].toBool()) {
        if (outRect)
            *outRect = ns::Rect();
    }
    return bounds.has_value();
}

// A failed lookup and a window off screen both come out as an empty rectangle, so callers cannot
// tell the two apart here.
ns::Rect KXConfHelper::getWindowFrameFromWindowId(uint32_t windowId) const
{
    ns::Rect bounds;
    return getWindowBounds(windowId, &bounds) ? bounds : ns::Rect();
}

// Here 0 stands for an owner that could not be found, and isCurrentProcessWindow relies on that.
int KXConfHelper::getProcessIDByWindowID(uint32_t windowId) const
{
    int pid = 0;
    return getWindowProperty(windowId, ns::kCGWindowOwnerPID, &pid) ? pid : 0;
}

bool KXConfHelper::isCurrentProcessWindow(uint32_t windowId) const
{
    const int pid = getProcessIDByWindowID(windowId);
    // The failed lookup has to leave before the comparisons, or its 0 would match a ptProcessID()
    // that is also 0.
    if (pid == 0)
        return false;
    if (pid == ns::ProcessInfo::processInfo().processIdentifier())
        return true;
    // A window also counts as the current process's own when it belongs to the process whose id
    // the video manager holds. Without a registry or a video manager only this process is
    // compared.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfVideoMgr* video = registry ? registry->videoMgr() : nullptr;
    return video && pid == video->ptProcessID();
}

bool KXConfHelper::isValidWindowID(long long windowNumber) const
{
    if (windowNumber == 0)
        return false;
    namespace opt = ns::WindowNumberListOptions;
    // Both options are needed: without them AppKit lists only this application's windows on the
    // active space, and a window of another program would be reported as not valid.
    for (int64_t number : ns::Window::windowNumbersWithOptions(opt::AllApplications | opt::AllSpaces)) {
        if (number == windowNumber)
            return true;
    }
    return false;
}

uint32_t KXConfHelper::getDisplayIdFromWindow(uint32_t windowId) const
{
    ns::Rect bounds;
    if (!getWindowBounds(windowId, &bounds))
        return 0;
    std::vector<uint32_t> displays = ns::WindowList::displaysWithRect(bounds, kKXConfHelperWindowsMaxDisplays);
    // A window that spans several displays is given the first one in the list; 0 means that no
    // display was found.
    return displays.empty() ? 0 : displays.front();
}

ns::Rect KXConfHelper::getDisplayRectfromWindow(uint32_t windowId) const
{
    const uint32_t display = getDisplayIdFromWindow(windowId);
    return display == 0 ? ns::Rect() : ns::WindowList::displayBounds(display);
}

// --- Placement and the meeting's windows ---------------------------------------------------

ns::Rect KXConfHelper::getInitialReferenceRect() const
{
    // While a share is being sent, new windows are placed by the screen the share manager names,
    // not by the meeting window. If that screen is missing the answer is an empty rectangle, with
    // no falling back to the meeting window.
    if (isSendingSharing()) {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
        ns::Ref<ns::Screen> screen = share ? share->getFITScreen() : nullptr;
        return screen ? screen->frame() : ns::Rect();
    }
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfMainWindow* window = main ? main->confWindow() : nullptr;
    return window ? window->frame() : ns::Rect();
}

// Centres the window in the reference rectangle and keeps its size. For a reference of 1440 by 900
// at the origin, a window of 400 by 300 goes to (520, 300). A null window gives a rectangle
// without size at the centre.
ns::Rect KXConfHelper::calcWindowInitialRect(const ns::Window* window) const
{
    const ns::Rect reference = getInitialReferenceRect();
    const ns::Size size = window ? window->frame().size : ns::Size();
    return ns::Rect(reference.origin.x + (reference.size.width - size.width) / 2,
                    reference.origin.y + (reference.size.height - size.height) / 2, size.width, size.height);
}

ns::Window* KXConfHelper::getRecvShareWindowWithUserId(int userId) const
{
    if (userId < 1)
        return nullptr;
    // A shown id of 0 means that no share is being viewed, so it is ruled out before the two ids
    // are compared.
    auto shows = [&](KXConfSharingMainViewController* sharing) {
        const uint32_t shown = sharing ? sharing->getShareViewUserId() : 0;
        return shown != 0 && isSameUser(static_cast<int>(shown), userId);
    };
    // The main window is asked first, so it is the answer when both windows show the same user's
    // share.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main && shows(main->sharingViewController()))
        return KXConfUIMgr::sharedMainWindow();
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    if (aux && shows(aux->viewSharingController()))
        return KXConfUIMgr::sharedAuxWindow();
    return nullptr;
}

// Gives null as soon as one link from the registry to the camera window is missing, so callers
// must be ready for no screen.
ns::Ref<ns::Screen> KXConfHelper::getShareCameraScreen() const
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    KLShareCameraWindowController* camera = share ? share->shareCameraMgr() : nullptr;
    ns::Window* window = camera ? camera->window() : nullptr;
    return window ? window->screen() : nullptr;
}

float KXConfHelper::getTitleBarHeightWithStyleMask(int styleMask) const
{
    const ns::Rect probe(0, 0, kKXConfHelperWindowsProbeSide, kKXConfHelperWindowsProbeSide);
    // The mask goes through uint32_t so that a set top bit is not spread over the upper half of
    // the 64-bit mask, where it would switch on style bits nobody asked for.
    const ns::Rect content = ns::Window::contentRectForFrameRect(probe, static_cast<uint64_t>(static_cast<uint32_t>(styleMask)));
    // What the content rectangle lacks in height is the title bar: content 478 high gives 22. The
    // side of the probe cancels out, so its exact value does not matter.
    return static_cast<float>(kKXConfHelperWindowsProbeSide - content.size.height);
}

bool KXConfHelper::isFullscreen() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isFullScreen();
}

// --- The system's version ----------------------------------------------------------------

long long KXConfHelper::getSystemVersion() const
{
    return ns::ProcessInfo::processInfo().operatingSystemVersion().minorVersion;
}

bool KXConfHelper::isMacOSYosemiteOrLater() const
{
    return getSystemVersion() > 9;
}

bool KXConfHelper::isMacOSLionOrLater() const
{
    return getSystemVersion() > 6;
}

bool KXConfHelper::isSystemVersionOlderThan(const std::string& version) const
{
    // Not knowing the system must not send callers down the paths meant for
    // old systems.
    ns::ProcessInfo& info = ns::ProcessInfo::processInfo();
    if (!info.isOperatingSystemVersionKnown())
        return false;
    const ns::OperatingSystemVersion system = info.operatingSystemVersion();
    // The weights must stay those of kxConfHelperWindowsVersionValue, or the two sums cannot be
    // compared. System 10.14.6 gives 101406 and is older than "10.15" with 101500; an equal
    // version is not older.
    const int64_t systemValue = kxConfHelperWindowsClamp(system.majorVersion) * 10000 +
                                kxConfHelperWindowsClamp(system.minorVersion) * 100 +
                                kxConfHelperWindowsClamp(system.patchVersion);
    return systemValue < kxConfHelperWindowsVersionValue(version);
}

// --- Requests to the main-window module -----------------------------------------------------

void KXConfHelper::notifyPTOpenMediaSetting(int page) const
{
    postMessage(kNotiConfNotifyPTOpenSetting, ns::Dict{{kParamConfNotifyPTOpenSetting, ns::Value(page)}});
}

void KXConfHelper::notifyPTStartLoginWindow() const
{
    postMessage(kNotiConfStartLoginWindow, ns::Dict());
}

void KXConfHelper::forceQuittingPTAndConference() const
{
    postMessage(kNotiConfRequestPTForceQuitting, ns::Dict());
}
