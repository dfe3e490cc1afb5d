// KXConfLayoutMgr: the gallery's geometry, the strip's capacity, the
// floating windows shown while sharing or in floating-video mode, the
// sharing controls, the placement of secondary windows and the room for the
// top bar's switch-button captions.
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/layout/KXConfLayoutSupport.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "share/KLShareMgr.h"
#include "video/KLConfWallViewController.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace {

// Room kept below the top edge of the screen for the floating windows.
constexpr double kLayoutFloatingTopMargin = 50;
// Room kept beside the right edge of the screen.
constexpr double kLayoutFloatingRightMargin = 38;
// The floating active speaker sits this much further down.
constexpr double kLayoutFloatingSpeakerExtraTop = 40;
// The floating list and speaker windows share this width; both sizes are fixed and do not scale
// with the screen.
constexpr double kLayoutFloatingListWidth = 244;
constexpr double kLayoutFloatingListHeight = 169;
constexpr double kLayoutFloatingSpeakerHeight = 68;
constexpr double kLayoutFITHeight = 28;
constexpr double kLayoutFITWidthSending = 500;
constexpr double kLayoutFITWidth = 450;
// The gallery off the main window leaves room for the second window's bars.
constexpr double kLayoutAuxWallViewHeightReduction = 110;
// A single other participant's video gets more room around it.
constexpr double kLayoutWallViewSingleFullScreenMargin = 80;
constexpr double kLayoutWallViewSingleWideMargin = 100;
// The audio test window's offset from the base window's bottom-left.
constexpr double kLayoutAudioWizardLeft = 4;
constexpr double kLayoutAudioWizardAboveToolbar = 10;
// Room the switch buttons' captions need.
constexpr double kLayoutGalleryCaptionRoom = 154;
// Kept as float because the room they are compared with is narrowed to float too. With my own
// video shown, less than half the room is enough.
constexpr float kLayoutSpeakerCaptionRoomWithSelf = 140;
constexpr float kLayoutSpeakerCaptionRoom = 290;

KXConfVideoThumbnailViewBarController* layoutGalleryStrip()
{
    // Looked up on each call rather than cached, so the callers must handle null while there is no
    // registry or no strip.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->thumbnailController() : nullptr;
}

// The thickness of the menu bar: the top inset of the primary screen's
// visible frame.
double layoutGalleryMenuBarHeight()
{
    // Only the top edges are compared, so a Dock at the bottom or side does not count. With a
    // frame ending at 900 and a visible frame ending at 875, the result is 25. The clamp keeps it
    // from going negative, and without screens it is 0.
    const auto screens = ns::Screen::screens();
    if (screens.empty() || !screens.front())
        return 0;
    const ns::Screen& primary = *screens.front();
    return std::max(0.0, ns::maxY(primary.frame()) - ns::maxY(primary.visibleFrame()));
}

// The menu bar's room above a rectangle at the top of the primary screen.
double layoutGalleryMenuBarRoom(ns::Rect screenRect)
{
    // The primary screen is recognised by its origin at (0, 0), compared after truncation to whole
    // points. Other screens get no room, nor does any screen while the meeting window is in full
    // screen.
    if (long(screenRect.origin.x) != 0 || long(screenRect.origin.y) != 0 || kxlayout::mainFullScreen())
        return 0;
    return double(float(layoutGalleryMenuBarHeight()));
}

} // namespace

// --- Gallery --------------------------------------------------------------------------------

ns::Rect KXConfLayoutMgr::getWallViewResizingRect(ns::Window* window) const
{
    // Starts from the main view's area. The toolbar's height is taken off only when the toolbar
    // stays on screen permanently; one that comes and goes does not shrink the gallery.
    ns::Rect r = getMainViewResizingRect(window);
    if (kxlayout::helper().shouldToolbarAlwaysBeShowing())
        r.size.height -= kToolBarViewHeight;
    // Beside a share the gallery has only the split view's video pane.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->getWallViewInSplitModeRectWithRect(r) : r;
}

// The rectangle the gallery has now, as the main window's manager reports it, in contrast to the
// computed getWallViewResizingRect. The window argument is not used; without a manager the result
// is empty.
ns::Rect KXConfLayoutMgr::getWallViewCurrentRect(ns::Window*) const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->getWallViewCurrentRect() : ns::Rect();
}

// Picks the gallery's margins for the size the window is taking. The larger margins apply only
// with exactly one other participant and no split view; the checks run from the most restrictive
// case down, and whatever matches none gets the standard margin.
KXConfLayoutMargins KXConfLayoutMgr::getWallViewResizingTopBottomMargin(ns::Window* window) const
{
    const double standard = kWallViewFirstRunTopBottomMargin;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main && main->isShowSharingWithSplitView())
        return {standard, standard};
    if (kxlayout::helper().getVideoUserListCountWithoutMyself() != 1)
        return {standard, standard};
    if (kxlayout::mainFullScreen())
        return {kLayoutWallViewSingleFullScreenMargin, kLayoutWallViewSingleFullScreenMargin};
    // The wide margin needs a window at least as large as on first run in both directions and at
    // least as wide in proportion. If the first run were 1000 by 600 (ratio 1.67), 1400 by 800
    // (1.75) would get 100 at top and bottom, while 1200 by 800 (1.5) would keep the standard
    // margin.
    const ns::Size first = getMainViewFirstRunRect(window).size;
    const ns::Size now = getMainViewResizingRect(window).size;
    if (now.width < first.width || now.height < first.height)
        return {standard, standard};
    // Both heights are positive here: the first run is never empty and the
    // window is at least that high.
    if (now.width / now.height >= first.width / first.height)
        return {kLayoutWallViewSingleWideMargin, kLayoutWallViewSingleWideMargin};
    return {standard, standard};
}

// The variant without a window: it looks only at full screen and the participant count, so neither
// the split view nor the window's proportions change the result here.
KXConfLayoutMargins KXConfLayoutMgr::getWallViewTopBottomMargin() const
{
    if (kxlayout::mainFullScreen() && kxlayout::helper().getVideoUserListCountWithoutMyself() == 1)
        return {kLayoutWallViewSingleFullScreenMargin, kLayoutWallViewSingleFullScreenMargin};
    return {kWallViewFirstRunTopBottomMargin, kWallViewFirstRunTopBottomMargin};
}

// In full screen the result is the screen's frame, whose origin need not be zero; otherwise it is
// the base rectangle at (0, 0). Each window's full-screen state is checked separately, so one
// being in full screen does not affect the other's gallery.
ns::Rect KXConfLayoutMgr::getWallViewRect(bool onMainWindow) const
{
    if (onMainWindow && kxlayout::mainFullScreen())
        return mainWindowScreenFrame();
    if (!onMainWindow) {
        KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
        if (aux && aux->isFullScreen())
            return kxlayout::screenFrameOf(aux->auxWindow());
    }
    return getBaseWallViewRect(onMainWindow);
}

// The size comes from the gallery's class, not from a live window, so this works before any
// gallery exists. Only the height differs between the two windows.
ns::Rect KXConfLayoutMgr::getBaseWallViewRect(bool onMainWindow) const
{
    const ns::Size base = KLConfWallViewController::getBaseViewSize();
    const double height = onMainWindow ? base.height : base.height - kLayoutAuxWallViewHeightReduction;
    return ns::Rect(0, 0, base.width, height);
}

// --- Thumbnail strip -----------------------------------------------------------------------

ns::Size KXConfLayoutMgr::getThumbViewCurrentSingleVideoSize(ns::Window*) const
{
    KXConfVideoThumbnailViewBarController* strip = layoutGalleryStrip();
    return strip ? strip->getThumbViewCurrentSingleVideoSize() : ns::Size();
}

ns::Rect KXConfLayoutMgr::getThumbViewCurrentRect(ns::Window*) const
{
    KXConfVideoThumbnailViewBarController* strip = layoutGalleryStrip();
    return strip ? strip->getThumbViewCurrentRect() : ns::Rect();
}

// Counts how many whole video cells fit between the strip's arrows. A cell includes the gap after
// it, but the last video needs none, so one gap is added to the room. With 620 left between the
// arrows, a gap of 10 and a cell of 210, that gives 630 / 210 = 3; without the added gap it would
// be 2.
int KXConfLayoutMgr::getThumbViewMaxNumberOfVideo(ns::Window* window) const
{
    const ns::Rect r = getThumbViewResizingRect(window);
    const double s = getThumbViewResizingSingleVideoSize(window).width;
    // The arrows' room, not the larger room the video size keeps for the
    // switch button.
    const long room = long(r.size.width + kThumbViewVideoMargin - 2 * (kThumbViewArrowMargin + kThumbViewArrowWidth) -
                           kThumbViewExtraMargin);
    // Border and padding lie on both sides of the video, the gap on one. Both lengths are cut to
    // whole points before the division, and the check below keeps a zero cell from being divided
    // by.
    const long cell = long(2 * (kThumbViewVideoBorder + kThumbViewVideoPadding) + s + kThumbViewVideoMargin);
    if (cell <= 0 || room <= 0)
        return 0;
    return int(room / cell);
}

// Measured in the content view's coordinates. Without a strip it is 0, which leaves the caption
// check for the gallery button the whole width of the main view.
double KXConfLayoutMgr::getThumbViewLastVideoRightX() const
{
    KXConfVideoThumbnailViewBarController* strip = layoutGalleryStrip();
    return strip ? ns::maxX(strip->getLastVideoRectInContentView()) : 0;
}

// Floating-video mode is tested first and wins over sharing, since the list then has its own place
// outside the strip.
ns::Rect KXConfLayoutMgr::getUserListRect() const
{
    KXConfHelper& helper = kxlayout::helper();
    if (helper.isFloatingVideoMode())
        return getFullscreenUserListRect();
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    // While I send a share the strip sits in the second window.
    if (helper.isSendingSharing() && !(aux && aux->isFullScreen()) && !helper.isReceivingSharing2AuxWnd())
        return getThumbViewResizingRect(KXConfUIMgr::sharedAuxWindow());
    return getThumbViewResizingRect(KXConfUIMgr::sharedMainWindow());
}

// --- Floating windows and sharing controls ------------------------------------------------------

ns::Rect KXConfLayoutMgr::getFloatingUserListRect() const
{
    // Screen coordinates grow upwards, so the top margin is subtracted from maxY together with the
    // window's height.
    const ns::Rect s = mainWindowScreenFrame();
    const ns::Size size = KXConfVideoThumbnailViewBarController::getBaseViewSizeLarge();
    return ns::Rect(ns::maxX(s) - size.width - kLayoutFloatingRightMargin,
                    ns::maxY(s) - size.height - kLayoutFloatingTopMargin, size.width, size.height);
}

// Same size and height on the screen as getFloatingUserListRect, but centred horizontally instead
// of at the right edge.
ns::Rect KXConfLayoutMgr::getFloatingUserListRectForVideo() const
{
    const ns::Rect s = mainWindowScreenFrame();
    const ns::Size size = KXConfVideoThumbnailViewBarController::getBaseViewSizeLarge();
    return ns::Rect(s.origin.x + (s.size.width - size.width) / 2, ns::maxY(s) - size.height - kLayoutFloatingTopMargin,
                    size.width, size.height);
}

// Sits in the top right corner of the meeting window's screen. On a 1440 by 900 screen at the
// origin, x is 1440 - 244 - 38 = 1158 and y is 900 - 169 - 50 = 681.
ns::Rect KXConfLayoutMgr::getFloatingViewRect() const
{
    const ns::Rect s = mainWindowScreenFrame();
    return ns::Rect(ns::maxX(s) - kLayoutFloatingListWidth - kLayoutFloatingRightMargin,
                    ns::maxY(s) - kLayoutFloatingListHeight - kLayoutFloatingTopMargin, kLayoutFloatingListWidth,
                    kLayoutFloatingListHeight);
}

ns::Rect KXConfLayoutMgr::getFloatingActiveSpeakerViewRect() const
{
    const ns::Rect s = mainWindowScreenFrame();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // While a share is shown or sent, the speaker moves out of the middle to 38 from the screen's
    // left edge. On a 1440 by 900 screen at the origin, x is 38 then and (1440 - 244) / 2 = 598
    // otherwise; y is 900 - 68 - 50 - 40 = 742 in both cases.
    const bool beside = (main && main->isWindowShowingSharing()) || kxlayout::helper().isSendingSharing();
    const double d = beside ? kLayoutFloatingRightMargin : (s.size.width - kLayoutFloatingListWidth) / 2;
    return ns::Rect(s.origin.x + d,
                    ns::maxY(s) - kLayoutFloatingSpeakerHeight - kLayoutFloatingTopMargin -
                        kLayoutFloatingSpeakerExtraTop,
                    kLayoutFloatingListWidth, kLayoutFloatingSpeakerHeight);
}

ns::Rect KXConfLayoutMgr::getFloatingFITRect(ns::Rect screenRect) const
{
    const double width = kxlayout::helper().isSendingSharing() ? kLayoutFITWidthSending : kLayoutFITWidth;
    return ns::Rect(screenRect.origin.x + (screenRect.size.width - width) / 2,
                    ns::maxY(screenRect) - kLayoutFITHeight - layoutGalleryMenuBarRoom(screenRect), width,
                    kLayoutFITHeight);
}

// Spans the screen's full width and hangs from its top edge, leaving the same menu bar room as
// getFloatingFITRect, so the two stay aligned at the top.
ns::Rect KXConfLayoutMgr::getSharingToolbarRect(ns::Rect screenRect) const
{
    return ns::Rect(screenRect.origin.x,
                    ns::maxY(screenRect) - kToolBarViewHeight - layoutGalleryMenuBarRoom(screenRect),
                    screenRect.size.width, kToolBarViewHeight);
}

// --- Placing secondary windows ----------------------------------------------------------------

ns::Point KXConfLayoutMgr::calcWindowPoint(ns::Window* window, ns::Window* baseWindow, ns::Screen* baseScreen) const
{
    // Centres the window on the base window if that is visible, else on the given screen, else on
    // the main screen, then moves it back inside the screen. The base window's own position sets
    // the centre, but its screen sets the limits.
    if (!window)
        return {};
    const ns::Rect w = window->frame();
    ns::Rect base;
    ns::Rect bounds;
    if (baseWindow && baseWindow->isVisible()) {
        base = baseWindow->frame();
        bounds = kxlayout::screenFrameOf(baseWindow);
    } else if (baseScreen) {
        base = bounds = baseScreen->frame();
    } else {
        auto main = ns::Screen::mainScreen();
        base = bounds = main ? main->frame() : ns::Rect();
    }
    double x = base.origin.x + (base.size.width - w.size.width) / 2;
    double y = base.origin.y + (base.size.height - w.size.height) / 2;
    // The right edge is corrected before the left, so a window wider than the screen keeps its
    // left edge visible and runs over on the right.
    if (x + w.size.width > ns::maxX(bounds))
        x = ns::maxX(bounds) - w.size.width;
    x = std::max(x, bounds.origin.x);
    // Vertically the top edge is corrected last and wins, which keeps the title bar reachable. A
    // window 1000 high centred on a 900 high screen at 0 starts at -50, is raised to 0 and ends at
    // -100, with its top at 900.
    y = std::max(y, bounds.origin.y);
    if (y + w.size.height > ns::maxY(bounds))
        y = ns::maxY(bounds) - w.size.height;
    return ns::Point(x, y);
}

// Changes only the origin; the window keeps its current size. Without a window the result is the
// empty rectangle.
ns::Rect KXConfLayoutMgr::calcWindowRect(ns::Window* window, ns::Window* baseWindow, ns::Screen* baseScreen) const
{
    if (!window)
        return {};
    ns::Rect frame = window->frame();
    frame.origin = calcWindowPoint(window, baseWindow, baseScreen);
    return frame;
}

// Places the window just above the base window's toolbar, near its left edge. The screen argument
// is not used: without a visible base window, the share controls' screen decides.
ns::Point KXConfLayoutMgr::calcAudioWizardWindowPoint(ns::Window* window, ns::Window* baseWindow,
                                                      ns::Screen*) const
{
    if (!window)
        return {};
    const ns::Rect w = window->frame();
    if (!baseWindow || !baseWindow->isVisible()) {
        // Centred on the share controls' screen; the zero rectangle while
        // none is shown.
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
        const ns::Ref<ns::Screen> screen = share ? share->getFITScreen() : nullptr;
        const ns::Rect fs = screen ? screen->frame() : ns::Rect();
        return ns::Point(fs.origin.x + (fs.size.width - w.size.width) / 2,
                         fs.origin.y + (fs.size.height - w.size.height) / 2);
    }
    const ns::Rect b = baseWindow->frame();
    const ns::Rect s = kxlayout::screenFrameOf(baseWindow);
    const ns::Point p(b.origin.x + kLayoutAudioWizardLeft, b.origin.y + kToolBarViewHeight + kLayoutAudioWizardAboveToolbar);
    // The limits apply in the same order of preference as in calcWindowPoint: if the window is
    // larger than the screen, its left and top edges stay visible.
    double x = p.x + w.size.width > ns::maxX(s) ? ns::maxX(s) - w.size.width : p.x;
    double y = p.y < s.origin.y ? s.origin.y : p.y;
    if (x < s.origin.x)
        x = s.origin.x;
    if (y + w.size.height > ns::maxY(s))
        y = ns::maxY(s) - w.size.height;
    return ns::Point(x, y);
}

// --- Captions of the switch buttons --------------------------------------------------------------

bool KXConfLayoutMgr::shouldShowTextForSwitchToGalleryButton(ns::Window* window) const
{
    // The free width right of the last video decides; exactly 154 is still enough.
    return ns::maxX(getMainViewCurrentRect(window)) - getThumbViewLastVideoRightX() >= kLayoutGalleryCaptionRoom;
}

bool KXConfLayoutMgr::shouldShowTextForSwitchToActiveSpeakerButton(ns::Window* window) const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // Without a main window manager the button's right edge counts as 0, so the main view's whole
    // right edge is taken as free room.
    const double buttonRight = main ? ns::maxX(main->getNoVideUserButtonRectInMainView()) : 0;
    const float room = float(ns::maxX(getMainViewCurrentRect(window)) - buttonRight);
    // Unlike the gallery button's check, this one is strict: a room of exactly 140 or 290 hides
    // the caption.
    return room > (kxlayout::helper().isShowMySelfVideo() ? kLayoutSpeakerCaptionRoomWithSelf
                                                             : kLayoutSpeakerCaptionRoom);
}
