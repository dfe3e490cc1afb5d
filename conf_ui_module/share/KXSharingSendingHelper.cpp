/*
 * Starts and stops my share through the core's share interface and tells it what to capture and
 * how the screens are arranged. The layout passes through a fixed chain: collect the screens, flip
 * them from the Mac's bottom-left origin to a top-left one, sort them, shift them so that the
 * smallest x and y are 0, then convert to int32. setCaptureWindowID sends that layout before it
 * names a screen as the source; other kinds skip it.
 */
#include "share/KXSharingSendingHelper.h"

#include "alerts/KXAlertManager.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLShareMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Format.h"
#include "ns/Screen.h"
#include "ns/WindowList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

// Kinds of share (the sharing types).
constexpr int64_t kHelperSharingTypeWindow = 1;
constexpr int64_t kHelperSharingTypeDesktop = 2;
constexpr int64_t kHelperSharingTypeCamera = 5;

// The cloud-file kinds: a window showing the storage's page is captured.
bool sendingHelperIsCloudFile(int64_t type)
{
    return type >= 11 && type <= 14;
}

KXConfUIMgr* sendingHelperRegistry()
{
    return KXConfUIMgr::sharedUIMgr();
}

} // namespace

// --- My share in the core ----------------------------------------------------------------

void KXSharingSendingHelper::startSharing()
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share)
        return;
    const int32_t status = share->GetShareStatus();
    // With either status the start is skipped and only the notification goes out.
    if (status == 1 || status == 2) {
        KXConfEventHandler::notify(kNotiUserActiveShare, ns::Value());
        return;
    }
    if (share->StartShare() != 0)
        return;
    // The code is read before StopShare, because a later call on the core could replace the last
    // error. Without a format text the share is still stopped, but no alert shows.
    const int32_t code = share->GetLastErrorCode();
    const std::string format = KXBundleHelper::localizedString(kStartFailedFormat);
    share->StopShare();
    if (format.empty())
        return;
    KXConfUIMgr* uiMgr = sendingHelperRegistry();
    if (auto alerts = ns::protect(uiMgr ? uiMgr->alertManager() : nullptr))
        alerts->showNormalAlertWithString(ns::str::formatv(format, int64_t(code)));
}

void KXSharingSendingHelper::stopSharing()
{
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->StopShare();
}

void KXSharingSendingHelper::setCaptureWindowID(uint32_t windowId, uint32_t screenId, int64_t sharingType,
                                                bool isRestartAnnotaiton)
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share)
        return;
    // Type 12 with window 345 targets 345, and a desktop targets screenId. The remaining kinds,
    // such as the camera, name no window or screen and pass 0.
    uint32_t target = 0;
    if (sharingType == kHelperSharingTypeWindow || sendingHelperIsCloudFile(sharingType)) {
        target = windowId;
    } else if (sharingType == kHelperSharingTypeDesktop) {
        setMyScreensParams();
        target = screenId;
    }
    // Zero means failure here. The method does not return then: unless the kind is the camera, the
    // camera share is stopped below in either case.
    if (share->SetCaptureSource(int32_t(sharingType), target, isRestartAnnotaiton ? 1 : 0) == 0) {
        share->StopShare();
        KXConfEventHandler::notify(kNotiStartShareFailed, ns::Value());
    }
    if (sharingType == kHelperSharingTypeCamera)
        return;
    KXConfUIMgr* uiMgr = sendingHelperRegistry();
    if (auto manager = ns::protect(uiMgr ? uiMgr->shareMgr() : nullptr))
        manager->stopShareCamera();
}

void KXSharingSendingHelper::setMyScreensParams()
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share)
        return;
    const Screens screens = currentScreens();
    if (screens.empty())
        return;
    const RnxShareMonitorLayout layout = monitorLayoutForScreens(screens);
    if (layout.monitors.empty())
        return;
    share->SetMonitorLayout(&layout);
}

// --- The layout ------------------------------------------------------------------------------

KXSharingSendingHelper::Screens KXSharingSendingHelper::currentScreens()
{
    Screens screens;
    for (const auto& screen : ns::Screen::screens()) {
        // Display id 0 is the null display on macOS, so such a screen cannot be named to the core.
        if (screen && screen->screenNumber() != 0)
            screens.push_back(ns::make<KXSharingSendingHelperScreenObject>(screen->frame(), screen->screenNumber()));
    }
    return screens;
}

RnxShareMonitorLayout KXSharingSendingHelper::monitorLayoutForScreens(const Screens& given)
{
    RnxShareMonitorLayout layout;
    if (given.empty())
        return layout;
    // The computation rewrites frames: it works on copies of the objects.
    Screens screens;
    for (const auto& screen : given) {
        if (screen)
            screens.push_back(ns::make<KXSharingSendingHelperScreenObject>(screen->frame(), screen->displayId()));
    }
    // Example: a main screen of 1440x900 at (0, 0) and one of 1920x1080 at (-1920, 0). The flip
    // gives y = 900 - 900 = 0 and 900 - 1080 = -180. The second sorts first, and the smallest
    // point is (-1920, -180). After the shift the second lies at (0, 0) with index 1 and the main
    // one at (1920, 180) with index 2; the whole is 3360x1080.
    convertMacRectsToProtocolCoordinate(screens);
    Screens sorted = sortScreensInProtocolCorodinate(screens);
    if (sorted.empty())
        return layout;
    converOriginPointToLeftTopInProtocolCoordinate(sorted, findMinimalPointInScreens(sorted));
    int32_t index = 1;
    for (const auto& screen : sorted) {
        const ns::Rect frame = screen->frame();
        RnxShareMonitorInfo info;
        info.displayId = screen->displayId();
        info.index = index++;
        info.isMain = ns::WindowList::isMainDisplay(screen->displayId()) ? 1 : 0;
        info.left = protocolCoordinate(frame.origin.x);
        info.top = protocolCoordinate(frame.origin.y);
        // Right and bottom are the origin plus the size, one past the last point, so a screen
        // ending at 1920 and its neighbour starting at 1920 share that number.
        info.right = protocolCoordinate(frame.origin.x + frame.size.width);
        info.bottom = protocolCoordinate(frame.origin.y + frame.size.height);
        layout.monitors.push_back(std::move(info));
    }
    const ns::Rect all = unionScreenRectInScreens(sorted);
    layout.width = protocolCoordinate(all.size.width);
    layout.height = protocolCoordinate(all.size.height);
    return layout;
}

// The Mac's main screen has its origin at (0, 0), and its height is the base of the flip. Without
// such a screen the height is 0: the flipped y values are all off by the same amount, which the
// later shift to the smallest point removes.
ns::Rect KXSharingSendingHelper::findOriginRectInScreens(const Screens& screens)
{
    for (const auto& screen : screens) {
        if (screen && screen->frame().origin.x == 0 && screen->frame().origin.y == 0)
            return screen->frame();
    }
    return ns::Rect();
}

void KXSharingSendingHelper::convertMacRectsToProtocolCoordinate(Screens& screens)
{
    if (screens.empty())
        return;
    const ns::Rect origin = findOriginRectInScreens(screens);
    for (const auto& screen : screens) {
        if (!screen)
            continue;
        ns::Rect frame = screen->frame();
        frame.origin.y = origin.size.height - (frame.origin.y + frame.size.height);
        screen->setFrame(frame);
    }
}

KXSharingSendingHelper::Screens KXSharingSendingHelper::sortScreensInProtocolCorodinate(const Screens& screens)
{
    Screens sorted;
    for (const auto& screen : screens) {
        if (screen)
            sorted.push_back(screen);
    }
    // By x, then y, then the display id: a strict weak ordering that keeps
    // mirrored screens (equal frames) in one stable order. A NaN coordinate
    // counts as the smallest.
    auto key = [](double value) { return std::isnan(value) ? -std::numeric_limits<double>::infinity() : value; };
    std::stable_sort(sorted.begin(), sorted.end(), [&key](const auto& a, const auto& b) {
        return std::make_tuple(key(a->frame().origin.x), key(a->frame().origin.y), a->displayId()) <
               std::make_tuple(key(b->frame().origin.x), key(b->frame().origin.y), b->displayId());
    });
    return sorted;
}

// An empty list would give the largest double for both values, so the caller returns before this
// when no screen is left.
ns::Point KXSharingSendingHelper::findMinimalPointInScreens(const Screens& screens)
{
    double x = std::numeric_limits<double>::max();
    double y = std::numeric_limits<double>::max();
    for (const auto& screen : screens) {
        if (!screen)
            continue;
        x = std::min(x, screen->frame().origin.x);
        y = std::min(y, screen->frame().origin.y);
    }
    return ns::Point(x, y);
}

void KXSharingSendingHelper::converOriginPointToLeftTopInProtocolCoordinate(Screens& screens, ns::Point oldOriginPoint)
{
    for (const auto& screen : screens) {
        if (!screen)
            continue;
        ns::Rect frame = screen->frame();
        frame.origin.x -= oldOriginPoint.x;
        frame.origin.y -= oldOriginPoint.y;
        screen->setFrame(frame);
    }
}

ns::Rect KXSharingSendingHelper::unionScreenRectInScreens(const Screens& screens)
{
    ns::Rect all;
    for (const auto& screen : screens) {
        if (screen)
            all = ns::unionRect(all, screen->frame());
    }
    return all;
}

int32_t KXSharingSendingHelper::protocolCoordinate(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double kLow = double(std::numeric_limits<int32_t>::min());
    constexpr double kHigh = double(std::numeric_limits<int32_t>::max());
    return int32_t(std::trunc(std::clamp(value, kLow, kHigh)));
}
