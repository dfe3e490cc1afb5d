#pragma once
// KXConfLayoutMgr: the one place that computes the geometry of the meeting
// window and its regions. View controllers and windows never hard-code a
// frame: at creation and on every relayout they ask here. It holds no state;
// every answer is computed afresh from constants, the base sizes of the
// region classes, the meeting's state (KXConfHelper), the state of the
// meeting window (KLMainUIMgr) and of the second window (KLAuxUIMgr), and the
// windows and screens themselves.
//
// Region rectangles are in the meeting window's main view, which is flipped
// (origin top-left); window rectangles are in screen coordinates. A missing
// window, screen or manager counts as the zero rectangle; nothing fails.
// One instance per meeting, owned by the registry. Main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

namespace ns {
class Screen;
class View;
class Window;
}

// A pair of margins: left and right, or top and bottom.
struct KXConfLayoutMargins {
    double first = 0;
    double second = 0;
    bool operator==(const KXConfLayoutMargins&) const = default;
};

class KXConfLayoutMgr : public ns::Object {
public:
    // --- Constants -------------------------------------------------------------------

    static constexpr double kToolBarViewHeight = 53;
    static constexpr double kTopbarViewWidth = 430;
    static constexpr double kTopbarViewHeight = 36;
    static constexpr double kTopbarViewRightMargin = 2;
    static constexpr double kTopbarViewTopMargin = 3;
    static constexpr double kButtonsContainerViewHeight = 36;
    static constexpr double kActiveViewBorder = 0;
    static constexpr double kSharingViewBorder = 0;
    static constexpr double kVideoViewInfoTipViewHeight = 20;
    static constexpr double kVideoViewInfoTipViewEdge = 0;
    // The strip's constants that this part's geometry uses.
    static constexpr double kThumbViewTopBottomMargin = 10;
    static constexpr double kThumbViewSwitchButtonMargin = 82;
    static constexpr double kThumbViewVideoMargin = 0;
    static constexpr double kThumbViewVideoPadding = 2;
    static constexpr double kThumbViewVideoBorder = 0;
    static constexpr double kThumbViewArrowWidth = 44;
    static constexpr double kThumbViewArrowMargin = 20;
    static constexpr double kThumbViewExtraMargin = 68;
    static constexpr double kWallViewFirstRunTopBottomMargin = 40;
    static constexpr double kWallViewVideoMargin = 6;
    static constexpr double kWallViewFrameThickness = 6;
    static constexpr double kThumbViewArrowHeight = 44;
    // The smallest video tile.
    static constexpr double kMinVideoWidth = 160;
    static constexpr double kMinVideoHeight = 90;

    // Does nothing; kept for the owner's clean-up order.
    void cleanUp() {}

    // --- Meeting window and main view ---------------------------------------------

    ns::Rect getMainWindowFirstRunRect(ns::Window* window) const;
    ns::Rect getMainWindowCurrentRect(ns::Window* window) const;
    ns::Size getMainWindowMinSize(ns::Window* window) const;
    // Frame of the meeting window's screen.
    ns::Rect getMainWindowScreenRect() const;
    ns::Rect getMainViewFirstRunRect(ns::Window* window) const;
    // The first-run content rectangle inside the visible frame of the
    // window's screen: centred, top edge at the visible frame's top.
    ns::Rect getMainViewFirstRunRectOnScreen(ns::Window* window) const;
    // The content view's bounds at (0, 0), less the side panel when shown.
    ns::Rect getMainViewResizingRect(ns::Window* window) const;
    // The frames the regions' views have now, as the main UI manager knows
    // them (the window is not used); zero without the manager or the view.
    ns::Rect getMainViewCurrentRect(ns::Window* window) const;
    ns::Rect getActiveViewCurrentRect(ns::Window* window) const;
    // The larger of the strip's and the gallery's minimum, raised to a
    // share's status window that must stay attached to the window.
    ns::Size getMainViewMinSize(ns::Window* window) const;
    // The side panel's default width: 370 with the meeting's non-verbal
    // feedback, else 320 (also without a meeting context).
    static double getDefaultSidePanelWidth();

    // --- Active-speaker view --------------------------------------------------------

    ns::Size getActiveViewFirstRunSize(ns::Window* window) const;
    ns::Rect getActiveViewFirstRunRect(ns::Window* window) const;
    ns::Rect getActiveViewResizingRect(ns::Window* window) const;
    ns::Rect getActiveViewVideoRectInActiveView(ns::Rect rect, ns::Window* window) const;
    ns::Rect getActiveViewVideoRectInMainView(ns::Rect videoRect, ns::Rect activeViewRect) const;
    ns::Rect getActiveViewRect() const;
    ns::Rect getBaseActiveViewRect() const;
    ns::Rect getBaseLargeVideoViewRect() const;
    ns::Rect getBaseThumbanilViewRect() const;

    // --- Received-share view ---------------------------------------------------------

    ns::Rect getSharingViewResizingRect(ns::Window* window) const;
    ns::Rect getSharingViewVideoRectInSharingView(ns::Rect rect, ns::Window* window) const;
    ns::Rect getSharingViewVideoRectInMainView(ns::Rect videoRect, ns::Rect sharingViewRect) const;
    // The share view's frame now, as the main UI manager knows it.
    ns::Rect getSharingViewCurrentRect(ns::Window* window) const;
    ns::Rect getSharingViewRect() const;
    ns::Rect getBaseSharingViewRect() const;

    // --- Toolbar, top bar and button container ----------------------------------------

    ns::Rect getToolbarViewFirstRunRect(ns::Window* window) const;
    ns::Rect getToolbarViewResizingRect(ns::Window* window) const;
    ns::Rect getTopbarViewFirstRunRect(ns::Window* window) const;
    ns::Rect getTopbarViewResizingRect(ns::Window* window) const;
    ns::Rect getButtonsContainerViewFirstRunRect(ns::Window* window) const;
    ns::Rect getButtonsContainerViewResizingRect(ns::Window* window) const;
    // The frames of the toolbar's views now, as the main UI manager knows
    // them (the window is not used).
    ns::Rect getToolbarViewCurrentRect(ns::Window* window) const;
    // The toolbar's height (tips that point past a hidden toolbar move by it).
    double getToolBarViewHeight() const { return kToolBarViewHeight; }
    ns::Rect getTopbarViewCurrentRect(ns::Window* window) const;
    ns::Rect getButtonsContainerViewCurrentRect(ns::Window* window) const;
    ns::Rect getConfToolbarRect() const;
    ns::Rect getBaseConfToolbarRect() const;
    ns::Rect getFullscreenToolbarRect() const;
    ns::Rect getConfTopbarRect() const;
    ns::Rect getConfBaseTopbarRect() const;
    ns::Rect getFullscreenTopbarRect() const;
    ns::Rect getConfButtonsContainerRect() const;
    ns::Rect getConfInfoViewRect() const;

    // --- Other regions ------------------------------------------------------------------

    ns::Rect getQuickStartViewFirstRunRect(ns::Window* window) const { return getMainViewFirstRunRect(window); }
    ns::Rect getQuickStartViewResizingRect(ns::Window* window) const { return getMainViewResizingRect(window); }
    ns::Rect getInfoViewFirstRunRect(ns::Window* window) const { return getMainViewFirstRunRect(window); }
    ns::Rect getInfoViewResizingRect(ns::Window* window) const { return getMainViewResizingRect(window); }
    ns::Rect getInfoViewCurrentRect(ns::Window* window) const;
    ns::Rect getQuickStartViewCurrentRect(ns::Window* window) const;
    // The information tip over a video view, covering only the part its
    // superview shows.
    ns::Rect getVideoViewInfoTipViewRect(ns::View* view, bool showAtTop) const;
    // The view's bounds in screen coordinates; zero outside a window.
    ns::Rect getRectInScreenForView(ns::View* view) const;

    // --- Second-monitor window -----------------------------------------------------------

    ns::Rect getAuxWindowFirstRunRect(ns::Window* window) const { return getMainWindowFirstRunRect(window); }
    ns::Rect getAuxWindowCurrentRect(ns::Window* window) const { return getMainWindowCurrentRect(window); }
    ns::Size getAuxWindowMinSize(ns::Window* window) const;
    ns::Rect getAuxViewFirstRunRect(ns::Window* window) const { return getMainViewFirstRunRect(window); }
    ns::Rect getAuxViewFirstRunRectOnScreen(ns::Window* window) const
    {
        return getMainViewFirstRunRectOnScreen(window);
    }
    ns::Size getAuxViewMinSize(ns::Window* window) const { return getMainViewMinSize(window); }
    // The content view's bounds (no side panel on the second window).
    ns::Rect getAuxViewResizingRect(ns::Window* window) const;
    ns::Rect getAuxActiveViewResizingRect(ns::Window* window) const;
    ns::Rect getAuxActiveViewVideoRectInActiveView(ns::Rect rect, ns::Window* window) const;
    ns::Rect getAuxSharingViewResizingRect(ns::Window* window) const { return getAuxViewResizingRect(window); }
    ns::Rect getAuxSharingViewVideoRectInSharingView(ns::Rect rect, ns::Window* window) const;
    ns::Rect getAuxWindowMainViewBaseRect() const;
    // In the second window's full screen its frame at (0, 0), else the base
    // rectangle.
    ns::Rect getAuxWindowMainViewRect() const;

    // --- Strip and gallery sizes this part's geometry is built on ---------------------------

    ns::Size getThumbViewFirstRunNoSharingSingleVideoSize(ns::Window* window) const;
    ns::Size getThumbViewResizingSingleVideoSize(ns::Window* window) const;
    ns::Rect getThumbViewResizingRect(ns::Window* window) const;
    ns::Size getThumbViewMinSize(ns::Window* window) const;
    ns::Size getWallViewMinSingleVideoSize(ns::Window* window) const;
    ns::Size getWallViewMinSize(ns::Window* window) const;
    // 7 with the 49-video gallery, else 5.
    int getWallViewMaxRows() const;
    int getWallViewMaxCols() const { return getWallViewMaxRows(); }

    // --- Gallery (wall) geometry ----------------------------------------------------------

    static KXConfLayoutMargins getWallViewLeftRightMargin() { return {0, 0}; }
    static KXConfLayoutMargins getWallViewFirstRunTopBottomMargin()
    {
        return {kWallViewFirstRunTopBottomMargin, kWallViewFirstRunTopBottomMargin};
    }
    static double getWallViewVideoMargin() { return kWallViewVideoMargin; }
    static double getWallViewFrameThickness() { return kWallViewFrameThickness; }
    ns::Rect getWallViewFirstRunRect(ns::Window* window) const { return getMainViewCurrentRect(window); }
    // The main view less the pinned toolbar.
    ns::Rect getWallViewResizingRect(ns::Window* window) const;
    // The meeting window's gallery view frame; zero while it has none.
    ns::Rect getWallViewCurrentRect(ns::Window* window) const;
    // 40, or more room around a single other participant's video: 80 in
    // full screen, 100 when the window is at least as wide for its height
    // as at first run.
    KXConfLayoutMargins getWallViewResizingTopBottomMargin(ns::Window* window) const;
    KXConfLayoutMargins getWallViewTopBottomMargin() const;
    // The chosen window's screen frame in full screen, else the base rect.
    ns::Rect getWallViewRect(bool onMainWindow) const;
    // The gallery's base size at (0, 0), 110 lower off the main window.
    ns::Rect getBaseWallViewRect(bool onMainWindow) const;

    // --- Thumbnail strip -----------------------------------------------------------------

    ns::Size getThumbViewCurrentSingleVideoSize(ns::Window* window) const;
    ns::Rect getThumbViewCurrentRect(ns::Window* window) const;
    // How many strip videos fit beside the page arrows; never negative.
    int getThumbViewMaxNumberOfVideo(ns::Window* window) const;
    double getThumbViewLastVideoRightX() const;
    // The floating list's rectangle in floating-video mode, else the strip
    // of the window the strip sits in.
    ns::Rect getUserListRect() const;

    // --- Floating windows and sharing controls (screen coordinates) ---------------------------

    // Top-right corner of the meeting window's screen.
    ns::Rect getFloatingUserListRect() const;
    ns::Rect getFullscreenUserListRect() const { return getFloatingUserListRect(); }
    ns::Rect getFloatingUserListRectForSharing() const { return getFloatingUserListRect(); }
    // Top centre.
    ns::Rect getFloatingUserListRectForVideo() const;
    ns::Rect getFloatingViewRect() const;
    ns::Rect getFullscreenFloatingViewRect() const { return getFloatingViewRect(); }
    ns::Rect getFloatingActiveSpeakerViewRect() const;
    // The floating share controls and the sharing toolbar at the top of a
    // screen rectangle, below the menu bar on the primary screen.
    ns::Rect getFloatingFITRect(ns::Rect screenRect) const;
    ns::Rect getSharingToolbarRect(ns::Rect screenRect) const;

    // --- Placing secondary windows -----------------------------------------------------------

    // Centred on the base window (or screen) and kept on its screen; a
    // window larger than the screen keeps its left and top edges on it.
    ns::Point calcWindowPoint(ns::Window* window, ns::Window* baseWindow, ns::Screen* baseScreen) const;
    ns::Rect calcWindowRect(ns::Window* window, ns::Window* baseWindow, ns::Screen* baseScreen) const;
    // Just above the base window's toolbar at its bottom-left, on its screen.
    ns::Point calcAudioWizardWindowPoint(ns::Window* window, ns::Window* baseWindow, ns::Screen* baseScreen) const;

    // --- Captions of the top bar's switch buttons ----------------------------------------------

    bool shouldShowTextForSwitchToGalleryButton(ns::Window* window) const;
    bool shouldShowTextForSwitchToActiveSpeakerButton(ns::Window* window) const;

private:
    ns::Rect mainWindowScreenFrame() const;
    // The strip video size for an active-view width a.
    static ns::Size stripVideoSizeForWidth(double a);
};
