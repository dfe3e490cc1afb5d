/*
 * Works out the rectangles and sizes of the views in the meeting window and in the second-monitor
 * window. First-run values start from the screen's height, which sets the active view, then the
 * strip, then the main view and the minimum sizes. Resizing values start from the bounds of the
 * window's content view and take off the side panel, the strip and the toolbar in turn, while base
 * values rest on the fixed base sizes of the view classes. No rectangle is stored here: each call
 * reads the managers' and the helper's state again, so related rectangles agree only while that
 * state holds still.
 */
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/layout/KXConfLayoutSupport.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "core/IRnxConfContext.h"
#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace {

// The side panel's default width, wider when non-verbal feedback is on.
constexpr double kDefaultSidePanelWidth = 320;
constexpr double kFeedbackSidePanelWidth = 370;
// Height of the base button container (the first-run and resizing forms use
// the full 36).
constexpr double kBaseButtonsContainerHeight = 27;
// Shared by the base and the full-screen top bar; the first-run and resizing forms take
// kTopbarViewHeight instead.
constexpr double kBaseTopbarHeight = 32;
constexpr double kFullscreenTopbarWidth = 260;
constexpr double kFullscreenTopbarRightMargin = 20;
constexpr double kFullscreenTopbarTopMargin = 15;
// The height up to which getConfInfoViewRect fills the space above the large video.
constexpr double kBaseActiveVideoHeight = 495;

bool auxFullScreen()
{
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    return aux && aux->isFullScreen();
}

// Turns a rectangle placed in a screen or a parent into one in the view's own coordinates, by
// dropping the origin and keeping the size.
ns::Rect atOrigin(ns::Rect r)
{
    return ns::Rect(0, 0, r.size.width, r.size.height);
}

// Width of the toolbar's top view, 0 when there is none or it is hidden.
double toolbarTopViewWidth()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    return toolbar ? toolbar->getTopViewRect().size.width : 0;
}

bool isThumbViewInWindow()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry && registry->isThumbViewInWindow();
}

bool isWallViewMode()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isWallViewMode();
}

// Letterboxes a video of 16:9 into w by h at (x, y); the shared step of the
// active and the share forms.
ns::Rect letterbox(double x, double y, double w, double h, ns::Rect view)
{
    // Comparing 9w with 16h is the test for wider than 16:9 without a division, so a height of 0
    // does no harm. An area of 1000 by 450 gives 9000 > 7200: the height stays and the width
    // becomes 800.
    if (9 * w > 16 * h) {
        const double width = std::trunc(16 * h / 9);
        return ns::Rect(x + std::trunc((view.size.width - width) / 2), y, width, h);
    }
    // The area is 16:9 or narrower, so the width stays and the height is cut: 800 by 600 gives 800
    // by 450.
    const double height = std::trunc(9 * w / 16);
    return ns::Rect(x, y + std::trunc((view.size.height - height) / 2), w, height);
}

} // namespace

// --- Meeting window and main view ---------------------------------------------------------

ns::Rect KXConfLayoutMgr::getMainWindowFirstRunRect(ns::Window* window) const
{
    if (!window)
        return {};
    const ns::Rect content = getMainViewFirstRunRectOnScreen(window);
    ns::Rect frame = window->frameRectForContentRect(content);
    // The title bar sits above the content: keep the whole frame inside the
    // visible frame, not only the content.
    auto screen = window->screen();
    // With no screen there is nothing to hold the frame to, so it goes back as converted from the
    // content.
    if (!screen)
        return frame;
    const ns::Rect visible = screen->visibleFrame();
    // Puts the top of the frame at the top of the visible area. With a visible area from 0 to 800,
    // a frame 700 high starts at 100; one 850 high would start at -50 and is held at 0, so it is
    // the top that sticks out.
    frame.origin.y = std::max(ns::minY(visible), ns::maxY(visible) - frame.size.height);
    // Only the left edge is held; a frame wider than the visible area runs out on the right.
    frame.origin.x = std::max(ns::minX(visible), frame.origin.x);
    return frame;
}

ns::Rect KXConfLayoutMgr::getMainWindowCurrentRect(ns::Window* window) const
{
    return window ? window->frame() : ns::Rect();
}

// This getter and the other current-rectangle getters for views below ignore the window argument:
// they report what the main window's manager holds, or an empty rectangle when there is no
// manager.
ns::Rect KXConfLayoutMgr::getMainViewCurrentRect(ns::Window*) const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->getMainViewCurrentRect() : ns::Rect();
}

ns::Rect KXConfLayoutMgr::getActiveViewCurrentRect(ns::Window*) const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->getActiveViewCurrentRect() : ns::Rect();
}

ns::Rect KXConfLayoutMgr::getSharingViewCurrentRect(ns::Window*) const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->getSharingViewCurrentRect() : ns::Rect();
}

ns::Rect KXConfLayoutMgr::getToolbarViewCurrentRect(ns::Window*) const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->getToolbarViewCurrentRect() : ns::Rect();
}

ns::Rect KXConfLayoutMgr::getTopbarViewCurrentRect(ns::Window*) const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->getTopbarViewCurrentRect() : ns::Rect();
}

ns::Rect KXConfLayoutMgr::getButtonsContainerViewCurrentRect(ns::Window*) const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->getButtonContainerViewCurrentRect() : ns::Rect();
}

ns::Rect KXConfLayoutMgr::getInfoViewCurrentRect(ns::Window*) const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->getInfoViewCurrentRect() : ns::Rect();
}

ns::Rect KXConfLayoutMgr::getQuickStartViewCurrentRect(ns::Window*) const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->getQuickStartViewCurrentRect() : ns::Rect();
}

ns::Size KXConfLayoutMgr::getMainWindowMinSize(ns::Window* window) const
{
    ns::Size size = getMainViewMinSize(window);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main && main->shouldShowSidePanel()) {
        const double panel = getDefaultSidePanelWidth();
        size.width += panel;
        size.height += panel;
    }
    // Without a window the title bar's height cannot be added, so the caller gets the size of the
    // content alone.
    if (!window)
        return size;
    return window->frameRectForContentRect(ns::Rect(0, 0, size.width, size.height)).size;
}

ns::Rect KXConfLayoutMgr::getMainWindowScreenRect() const
{
    return mainWindowScreenFrame();
}

ns::Rect KXConfLayoutMgr::mainWindowScreenFrame() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return kxlayout::screenFrameOf(main ? main->confWindow() : nullptr);
}

// The strip with its margin above and below, and the active view on top of it, make up the height.
// getActiveViewFirstRunRect starts the active view at the same sum, so the two must be changed
// together.
ns::Rect KXConfLayoutMgr::getMainViewFirstRunRect(ns::Window* window) const
{
    const ns::Size active = getActiveViewFirstRunSize(window);
    const ns::Size strip = getThumbViewFirstRunNoSharingSingleVideoSize(window);
    return ns::Rect(0, 0, active.width, strip.height + 2 * kThumbViewTopBottomMargin + active.height);
}

ns::Rect KXConfLayoutMgr::getMainViewFirstRunRectOnScreen(ns::Window* window) const
{
    const ns::Size size = getMainViewFirstRunRect(window).size;
    auto screen = window ? window->screen() : nullptr;
    // Centred from left to right and flush with the top of the visible frame. A view 1120 wide on
    // a visible frame 1440 wide starts 160 from its left edge. A view wider than the screen starts
    // left of it, which getMainWindowFirstRunRect then corrects.
    const ns::Rect visible = screen ? screen->visibleFrame() : ns::Rect();
    // Inside the visible frame of the window's own screen, whatever its origin.
    return ns::Rect(ns::minX(visible) + (visible.size.width - size.width) / 2,
                    ns::minY(visible) + visible.size.height - size.height, size.width, size.height);
}

ns::Rect KXConfLayoutMgr::getMainViewResizingRect(ns::Window* window) const
{
    ns::View* content = window ? window->contentView() : nullptr;
    ns::Rect r = content ? atOrigin(content->bounds()) : ns::Rect();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // The panel's width comes off the right, since the origin stays at 0. The other resizing
    // rectangles are built on this one and so keep clear of the panel without asking about it.
    if (main && main->shouldShowSidePanel())
        r.size.width -= main->getSidePanelWidth();
    return r;
}

ns::Size KXConfLayoutMgr::getMainViewMinSize(ns::Window* window) const
{
    const ns::Size strip = getThumbViewMinSize(window);
    const ns::Size wall = getWallViewMinSize(window);
    // The larger of the two in each direction, so that the window is big enough for the strip as
    // well as for the wall.
    ns::Size size(std::max(strip.width, wall.width), std::max(strip.height, wall.height));
    // A share's status window that must stay attached keeps the view at
    // least its size.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLFitBarMgr* bars = registry ? registry->fitbarMgr() : nullptr;
    // The bar is looked up by window, so only a status window that belongs to this window can
    // raise its minimum.
    KLFitBar* bar = bars ? bars->getFitBar(window) : nullptr;
    KLFitStatusWindow* status = bar ? bar->fitWindow() : nullptr;
    if (status && status->isNeedAttachShareWnd()) {
        const ns::Size s = status->frame().size;
        size.width = std::max(size.width, s.width);
        size.height = std::max(size.height, s.height);
    }
    return size;
}

double KXConfLayoutMgr::getDefaultSidePanelWidth()
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    // With no conference context yet, the answer is the narrower 320.
    return context && context->IsNonVerbalFeedbackEnabled() != 0 ? kFeedbackSidePanelWidth : kDefaultSidePanelWidth;
}

// --- Active-speaker view ------------------------------------------------------------------

ns::Size KXConfLayoutMgr::getActiveViewFirstRunSize(ns::Window* window) const
{
    // Screens higher than 1200 count as 1200, which limits the result to 1312 by 738.
    const double screenHeight = std::min(kxlayout::screenFrameOf(window).size.height, 1200.0);
    // Small screens give 70 percent of their height to the video, larger ones about 62 percent.
    const double factor = screenHeight <= 900 ? double(0.7f) : double(0.618f);
    const long v = long(screenHeight * factor + 0.5);
    // Rounding down to a multiple of 9 makes the width below an exact 16:9 partner. A screen 900
    // high gives 630 and so 1120 by 630; one 1080 high gives 667, then 666, and so 1184 by 666.
    long height = 9 * (v / 9);
    // A screen 600 high gives only 414 and is raised to 480. The whole division below then gives
    // 53 steps, so the size is 848 by 480.
    if (height < 480)
        height = 480;
    const long width = 16 * (height / 9);
    return ns::Size(double(width), double(height));
}

ns::Rect KXConfLayoutMgr::getActiveViewFirstRunRect(ns::Window* window) const
{
    const ns::Size active = getActiveViewFirstRunSize(window);
    const ns::Size strip = getThumbViewFirstRunNoSharingSingleVideoSize(window);
    return ns::Rect(0, strip.height + 2 * kThumbViewTopBottomMargin, active.width, active.height);
}

ns::Rect KXConfLayoutMgr::getActiveViewResizingRect(ns::Window* window) const
{
    ns::Rect r = getMainViewResizingRect(window);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    const bool fullScreen = kxlayout::mainFullScreen();
    const bool dual = registry && registry->isDualMode();
    // Room for the strip is kept when the strip shows, and also while a share is received without
    // dual mode, even if the strip itself is not showing. In full screen the view keeps the whole
    // height.
    if ((kxlayout::helper().canShowThumbnailVideoList() && !fullScreen) ||
        (!dual && kxlayout::helper().isReceivingSharing() && !fullScreen)) {
        const double strip = getThumbViewResizingRect(window).size.height;
        r.origin.y = strip;
        r.size.height -= strip;
    }
    // The toolbar's height comes off only once the conference is ready; getSharingViewResizingRect
    // does not wait for that.
    if (registry && registry->isConfReady() && kxlayout::helper().shouldToolbarAlwaysBeShowing())
        r.size.height -= kToolBarViewHeight;
    return r;
}

// The y of the result counts from the top of the active view, while the main view counts from the
// bottom. getActiveViewVideoRectInMainView must convert it before it is compared with other
// rectangles.
ns::Rect KXConfLayoutMgr::getActiveViewVideoRectInActiveView(ns::Rect rect, ns::Window*) const
{
    if (kxlayout::mainFullScreen())
        return atOrigin(rect);
    const double bw = std::trunc(kActiveViewBorder);
    const double bh = std::trunc(kActiveViewBorder);
    const double w = rect.size.width - 2 * bw;
    const double h = rect.size.height - 2 * bh;
    const bool strip = kxlayout::helper().canShowThumbnailVideoList();
    // Whether the strip shows decides how a wide area is used. An inner area of 1600 by 720 holds
    // a picture of 1280 by 720 with the strip; without it the picture is 1600 by 900 and is cut at
    // top and bottom.
    if (9 * w > 16 * h) {
        if (strip) {
            const double width = std::trunc(16 * h / 9);
            return ns::Rect(bw + std::trunc((rect.size.width - width) / 2), bh, width, h);
        }
        // Fills the width and overflows evenly at top and bottom.
        const double height = std::trunc(9 * w / 16);
        return ns::Rect(bw, bh - std::trunc((height - rect.size.height) / 2), w, height);
    }
    if (strip) {
        // Sits at the bottom of the view, under the strip.
        const double height = std::trunc(9 * w / 16);
        return ns::Rect(bw, bh + std::trunc(rect.size.height - height), w, height);
    }
    // In a view that is not too wide and has no strip, the video gets the whole area inside the
    // border, whatever its proportions.
    return ns::Rect(bw, bh, w, h);
}

ns::Rect KXConfLayoutMgr::getActiveViewVideoRectInMainView(ns::Rect v, ns::Rect o) const
{
    // Turns y over, from counting down from the top of o to counting up from the bottom of the
    // main view. With v at (10, 20) sized 300 by 200 and o at (0, 100) sized 400 by 300, y is 100
    // + 300 - 20 - 200 = 180, which leaves the gap of 20 at the top.
    return ns::Rect(v.origin.x + o.origin.x, o.origin.y + o.size.height - v.origin.y - v.size.height, v.size.width,
                    v.size.height);
}

ns::Rect KXConfLayoutMgr::getActiveViewRect() const
{
    if (kxlayout::mainFullScreen())
        return atOrigin(mainWindowScreenFrame());
    return getBaseActiveViewRect();
}

ns::Rect KXConfLayoutMgr::getBaseActiveViewRect() const
{
    // With the strip showing, the active view is limited to the large video's place above it;
    // otherwise it takes the whole base content.
    if (kxlayout::helper().canShowThumbnailVideoList())
        return getBaseLargeVideoViewRect();
    const ns::Size base = KXConfMainWindow::getBaseContentSize();
    return ns::Rect(0, 0, base.width, base.height);
}

ns::Rect KXConfLayoutMgr::getBaseLargeVideoViewRect() const
{
    const ns::Size base = KXConfMainWindow::getBaseContentSize();
    const ns::Size active = KXConfVideoActiveFrameViewController::getBaseViewSize();
    // The y is the height of the base strip, which starts at 0, so the two meet without
    // overlapping.
    return ns::Rect((base.width - active.width) / 2, getBaseThumbanilViewRect().size.height, active.width,
                    active.height);
}

ns::Rect KXConfLayoutMgr::getBaseThumbanilViewRect() const
{
    const ns::Size base = KXConfMainWindow::getBaseContentSize();
    const ns::Size strip = KXConfVideoThumbnailViewBarController::getBaseViewSize();
    return ns::Rect((base.width - strip.width) / 2, 0, strip.width, strip.height);
}

// --- Received-share view -------------------------------------------------------------------

ns::Rect KXConfLayoutMgr::getSharingViewResizingRect(ns::Window* window) const
{
    ns::Rect r = getMainViewResizingRect(window);
    // Unlike the active view, the share gives up height only when the strip really shows;
    // receiving a share is no reason of its own here.
    if (kxlayout::helper().canShowThumbnailVideoList() && !kxlayout::mainFullScreen()) {
        const double strip = getThumbViewResizingRect(window).size.height;
        r.origin.y = strip;
        r.size.height -= strip;
    }
    if (kxlayout::helper().shouldToolbarAlwaysBeShowing())
        r.size.height -= kToolBarViewHeight;
    return r;
}

ns::Rect KXConfLayoutMgr::getSharingViewVideoRectInSharingView(ns::Rect rect, ns::Window*) const
{
    if (kxlayout::mainFullScreen())
        return atOrigin(rect);
    const double b = kSharingViewBorder;
    return ns::Rect(b, b, rect.size.width - 2 * b, rect.size.height - 2 * b);
}

ns::Rect KXConfLayoutMgr::getSharingViewVideoRectInMainView(ns::Rect videoRect, ns::Rect sharingViewRect) const
{
    // The share's picture is placed from the top of its view too, so the same conversion serves
    // both.
    return getActiveViewVideoRectInMainView(videoRect, sharingViewRect);
}

ns::Rect KXConfLayoutMgr::getSharingViewRect() const
{
    if (kxlayout::mainFullScreen())
        return atOrigin(mainWindowScreenFrame());
    return getBaseSharingViewRect();
}

ns::Rect KXConfLayoutMgr::getBaseSharingViewRect() const
{
    return getBaseActiveViewRect();
}

// --- Toolbar, top bar and button container --------------------------------------------------

ns::Rect KXConfLayoutMgr::getToolbarViewFirstRunRect(ns::Window* window) const
{
    const ns::Rect r = getMainViewFirstRunRect(window);
    // The height alone serves as the top edge because the first-run main view starts at y 0. The
    // resizing form below relies on the same.
    return ns::Rect(r.origin.x, r.size.height - kToolBarViewHeight, r.size.width, kToolBarViewHeight);
}

ns::Rect KXConfLayoutMgr::getToolbarViewResizingRect(ns::Window* window) const
{
    const ns::Rect r = getMainViewResizingRect(window);
    return ns::Rect(r.origin.x, r.size.height - kToolBarViewHeight, r.size.width, kToolBarViewHeight);
}

ns::Rect KXConfLayoutMgr::getTopbarViewFirstRunRect(ns::Window* window) const
{
    const ns::Rect r = getMainViewFirstRunRect(window);
    return ns::Rect(r.size.width - kTopbarViewWidth - kTopbarViewRightMargin, kTopbarViewTopMargin, kTopbarViewWidth,
                    kTopbarViewHeight);
}

ns::Rect KXConfLayoutMgr::getTopbarViewResizingRect(ns::Window* window) const
{
    const ns::Rect r = getMainViewResizingRect(window);
    // The right edge is that of the main view after the side panel has been taken off, so the top
    // bar moves left when the panel opens.
    return ns::Rect(r.size.width - kTopbarViewWidth - kTopbarViewRightMargin, kTopbarViewTopMargin, kTopbarViewWidth,
                    kTopbarViewHeight);
}

ns::Rect KXConfLayoutMgr::getButtonsContainerViewFirstRunRect(ns::Window* window) const
{
    const ns::Rect active = getActiveViewFirstRunRect(window);
    double y = getTopbarViewFirstRunRect(window).origin.y;
    // The wall and full screen come first and win over the strip. After them, a strip shown in
    // this window puts the buttons 5 above the start of the active view; in the remaining cases
    // they line up with the top bar.
    if (isWallViewMode() || kxlayout::mainFullScreen())
        y = 3;
    else if (isThumbViewInWindow() && kxlayout::helper().canShowThumbnailVideoList())
        y = active.origin.y + 5;
    return ns::Rect(0, y, active.size.width, kButtonsContainerViewHeight);
}

ns::Rect KXConfLayoutMgr::getButtonsContainerViewResizingRect(ns::Window* window) const
{
    KXConfHelper& h = kxlayout::helper();
    // The active view's rectangles and this one ask whether the strip shows.
    const KXConfHelper::ThumbnailListAnswerHold sameStripAnswer;
    const bool receiving = h.isReceivingSharing();
    ns::Rect r;
    ns::Rect m;
    // r is the view's area and m the picture inside it, both in the main view's coordinates, so
    // that they can be compared below.
    if (receiving) {
        r = getSharingViewResizingRect(window);
        m = getSharingViewVideoRectInMainView(getSharingViewVideoRectInSharingView(r, window), r);
    } else {
        r = getActiveViewResizingRect(window);
        m = getActiveViewVideoRectInMainView(getActiveViewVideoRectInActiveView(r, window), r);
    }
    // The picture can be larger than its view, as a wide active view without the strip lets it
    // overflow. Taking the larger origin keeps the buttons inside the visible part.
    const double x = std::max(r.origin.x, m.origin.x);
    const double y = std::max(r.origin.y, m.origin.y);
    // Stops the buttons at the view's right edge. With the edge at 1000, x at 100 and a picture
    // 950 wide, 1000 is less than 1050 and the width becomes 900.
    const double w = ns::maxX(r) < x + m.size.width ? ns::maxX(r) - x : m.size.width;
    const double height = kButtonsContainerViewHeight;

    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    const bool dual = registry && registry->isDualMode();
    const bool toMain = h.isReceivingSharing2MainWnd();
    const bool docked = (toMain && h.isInVideoCompanionMode()) || isWallViewMode() || kxlayout::mainFullScreen() ||
                        (h.isNoOneSendingVideo() && toMain && h.isNoVideoMeeting()) ||
                        (!dual && main && main->isShowSharingWithSplitView());
    // Docked buttons go to the fixed corner and leave room for the toolbar's top view. When that
    // is hidden or missing its width is 0, and only the 10 come off.
    if (docked)
        return ns::Rect(3, 3, w - (toolbarTopViewWidth() + 10), height);
    KXConfVideoThumbnailViewBarController* strip = registry ? registry->thumbnailController() : nullptr;
    // From here on the place depends on where the strip lives. A strip embedded in the main window
    // is asked about first, so the share case below is reached only without one.
    if (strip && strip->isEmbed2MainWnd()) {
        if (isThumbViewInWindow() && h.canShowThumbnailVideoList())
            return ns::Rect(x, y + 5, w, height);
        return ns::Rect(x, getTopbarViewResizingRect(window).origin.y, w, height);
    }
    // A share shown in this window without an embedded strip: the buttons sit at the corner of the
    // visible picture and need no room for the toolbar.
    if (toMain)
        return ns::Rect(x, y, w, height);
    return ns::Rect(x, 3, w - (toolbarTopViewWidth() + 10), height);
}

ns::Rect KXConfLayoutMgr::getConfToolbarRect() const
{
    return kxlayout::mainFullScreen() ? getFullscreenToolbarRect() : getBaseConfToolbarRect();
}

ns::Rect KXConfLayoutMgr::getBaseConfToolbarRect() const
{
    const ns::Size base = KXConfMainWindow::getBaseContentSize();
    const ns::Size toolbar = KXConfToolbarController::getBaseViewSize();
    // The base toolbar keeps its own base width; only the full-screen form is stretched, to the
    // width of the screen.
    return ns::Rect(0, base.height - toolbar.height, toolbar.width, toolbar.height);
}

ns::Rect KXConfLayoutMgr::getFullscreenToolbarRect() const
{
    const ns::Rect s = getMainWindowScreenRect();
    const double h = KXConfToolbarController::getBaseViewSize().height;
    return ns::Rect(0, s.size.height - h, s.size.width, h);
}

ns::Rect KXConfLayoutMgr::getConfTopbarRect() const
{
    return kxlayout::mainFullScreen() ? getFullscreenTopbarRect() : getConfBaseTopbarRect();
}

ns::Rect KXConfLayoutMgr::getConfBaseTopbarRect() const
{
    const ns::Size base = KXConfMainWindow::getBaseContentSize();
    return ns::Rect(base.width - kTopbarViewWidth - kTopbarViewRightMargin, kTopbarViewTopMargin, kTopbarViewWidth,
                    kBaseTopbarHeight);
}

ns::Rect KXConfLayoutMgr::getFullscreenTopbarRect() const
{
    const ns::Rect s = getMainWindowScreenRect();
    // On a screen 1440 wide the bar starts at 1440 - 260 - 20 = 1160.
    return ns::Rect(s.size.width - kFullscreenTopbarWidth - kFullscreenTopbarRightMargin, kFullscreenTopbarTopMargin,
                    kFullscreenTopbarWidth, kBaseTopbarHeight);
}

ns::Rect KXConfLayoutMgr::getConfButtonsContainerRect() const
{
    const ns::Rect active = getActiveViewRect();
    double y = getConfTopbarRect().origin.y;
    // The order of cases is that of the first-run form, but the middle one differs: it asks for
    // another user with video and no share being sent, not whether the strip shows.
    if (isWallViewMode() || kxlayout::mainFullScreen())
        y = 3;
    else if (!kxlayout::helper().isSendingSharing() && kxlayout::helper().hasVideoUserOtherThanMyself())
        y = active.origin.y + 5;
    return ns::Rect(0, y, active.size.width, kBaseButtonsContainerHeight);
}

ns::Rect KXConfLayoutMgr::getConfInfoViewRect() const
{
    // An empty rectangle tells the caller that there is no info view in full screen.
    if (kxlayout::mainFullScreen())
        return {};
    const ns::Rect r = getBaseLargeVideoViewRect();
    // Fills what is left between the top of the large video and 495: a video that ends at 400
    // leaves 95.
    return ns::Rect(0, ns::maxY(r), r.size.width, kBaseActiveVideoHeight - ns::maxY(r));
}

// --- Other regions ---------------------------------------------------------------------------

ns::Rect KXConfLayoutMgr::getVideoViewInfoTipViewRect(ns::View* view, bool showAtTop) const
{
    // Without a view the height and the left edge are still given, with a width of 0.
    if (!view)
        return ns::Rect(kVideoViewInfoTipViewEdge, 0, 0, kVideoViewInfoTipViewHeight);
    const ns::Rect f = view->frame();
    ns::View* superview = view->superview();
    const ns::Rect s = superview ? superview->bounds() : ns::Rect();
    // A view that starts left of its superview has its first part hidden. With an origin of -30
    // the tip moves 30 to the right, so that it begins where the view can be seen.
    const double x = std::max(-f.origin.x, 0.0) + kVideoViewInfoTipViewEdge;
    // At the bottom the tip is moved up by whatever part hangs below the superview; at the top it
    // is measured from the view's own height alone.
    const double y = showAtTop ? f.size.height - kVideoViewInfoTipViewHeight - kVideoViewInfoTipViewEdge
                               : std::max(-f.origin.y, 0.0) + kVideoViewInfoTipViewEdge;
    // The width is that of the part the view and its superview share, less an edge on both sides.
    // A view from -30 to 370 in a superview from 0 to 300 shares 300.
    const double width = std::min(ns::maxX(f), ns::maxX(s)) - std::max(ns::minX(f), ns::minX(s)) -
                         2 * kVideoViewInfoTipViewEdge;
    return ns::Rect(x, y, width, kVideoViewInfoTipViewHeight);
}

ns::Rect KXConfLayoutMgr::getRectInScreenForView(ns::View* view) const
{
    ns::Window* window = view ? view->window() : nullptr;
    // A view that is not in a window has no place on the screen.
    if (!window)
        return {};
    // Converting to a null view gives window coordinates, which is what convertRectToScreen
    // expects, so the two steps cannot be swapped.
    return window->convertRectToScreen(view->convertRectToView(view->bounds(), nullptr));
}

// --- Second-monitor window -----------------------------------------------------------------------

ns::Size KXConfLayoutMgr::getAuxWindowMinSize(ns::Window* window) const
{
    const ns::Size size = getAuxViewMinSize(window);
    if (!window)
        return size;
    return window->frameRectForContentRect(ns::Rect(0, 0, size.width, size.height)).size;
}

ns::Rect KXConfLayoutMgr::getAuxViewResizingRect(ns::Window* window) const
{
    ns::View* content = window ? window->contentView() : nullptr;
    return content ? atOrigin(content->bounds()) : ns::Rect();
}

ns::Rect KXConfLayoutMgr::getAuxActiveViewResizingRect(ns::Window* window) const
{
    ns::Rect r = getAuxViewResizingRect(window);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    const bool ownWindows = share && share->isEnableShareKeloWindows();
    if (kxlayout::helper().canShowThumbnailVideoList() && kxlayout::helper().isSendingSharing() && !ownWindows && !auxFullScreen()) {
        const double strip = getThumbViewResizingRect(window).size.height;
        r.origin.y = strip;
        r.size.height -= strip;
    }
    return r;
}

ns::Rect KXConfLayoutMgr::getAuxActiveViewVideoRectInActiveView(ns::Rect rect, ns::Window*) const
{
    if (auxFullScreen())
        return atOrigin(rect);
    const double b = std::trunc(kActiveViewBorder);
    // The second window's video is held to 16:9 whether or not the strip shows; it does not
    // overflow as the main window's can.
    return letterbox(b, b, rect.size.width - 2 * b, rect.size.height - 2 * b, rect);
}

ns::Rect KXConfLayoutMgr::getAuxSharingViewVideoRectInSharingView(ns::Rect rect, ns::Window*) const
{
    if (auxFullScreen())
        return atOrigin(rect);
    const double b = kSharingViewBorder;
    return ns::Rect(b, b, rect.size.width - 2 * b, rect.size.height - 2 * b);
}

ns::Rect KXConfLayoutMgr::getAuxWindowMainViewRect() const
{
    if (!auxFullScreen())
        return getAuxWindowMainViewBaseRect();
    // In full screen the window's own frame gives the size. Its origin is dropped because the view
    // fills the window from its corner.
    ns::Window* aux = KXConfUIMgr::sharedAuxWindow();
    return aux ? atOrigin(aux->frame()) : ns::Rect();
}

ns::Rect KXConfLayoutMgr::getAuxWindowMainViewBaseRect() const
{
    const ns::Size base = KXConfMainWindow::getBaseContentSize();
    const ns::Size active = KXConfVideoActiveFrameViewController::getBaseViewSize();
    // Uses the same size and centring as the large video in the main window, but starts at 0,
    // since no strip is counted below it.
    return ns::Rect((base.width - active.width) / 2, 0, active.width, active.height);
}

// --- Strip and gallery sizes ----------------------------------------------------------------------

ns::Size KXConfLayoutMgr::stripVideoSizeForWidth(double a)
{
    // The strip is laid out for six videos with five gaps. Either side gives up the larger of two
    // insets, so that the switch button and the arrow both fit.
    const double side = std::max(kThumbViewSwitchButtonMargin, kThumbViewArrowMargin + kThumbViewArrowWidth);
    // If 600 remain after the insets and gaps, each video has 100; with a border and padding of 4
    // together on either side, 92 are left for the picture.
    const double w = (a - 2 * side - kThumbViewExtraMargin - 5 * kThumbViewVideoMargin) / 6 -
                     2 * (kThumbViewVideoBorder + kThumbViewVideoPadding);
    // The width is rounded down so that six videos never need more than the room there is. The
    // height is rounded to the nearest from the unrounded width: 92 gives 51.75 and so 52.
    const float width = std::floor(float(w));
    const float height = std::round(float(9 * w / 16));
    // Both sides are replaced together, which keeps the minimum's own proportions. A strip too
    // narrow for its insets gives a negative width and ends up here too.
    if (width < float(kMinVideoWidth))
        return ns::Size(kMinVideoWidth, kMinVideoHeight);
    return ns::Size(double(width), double(height));
}

ns::Size KXConfLayoutMgr::getThumbViewFirstRunNoSharingSingleVideoSize(ns::Window* window) const
{
    return stripVideoSizeForWidth(getActiveViewFirstRunSize(window).width);
}

ns::Size KXConfLayoutMgr::getThumbViewResizingSingleVideoSize(ns::Window* window) const
{
    // A share in the main window needs the space, so the strip's videos drop to the minimum
    // however large the window is.
    if (kxlayout::helper().isReceivingSharing2MainWnd())
        return ns::Size(kMinVideoWidth, kMinVideoHeight);
    const ns::Size first = getMainViewFirstRunRect(window).size;
    const ns::Size now = getMainViewResizingRect(window).size;
    // The videos grow only when the view is larger than at first run in both directions by more
    // than 1, which absorbs rounding. A smaller view keeps the first-run size.
    if (!(now.width > first.width + 1 && now.height > first.height + 1))
        return getThumbViewFirstRunNoSharingSingleVideoSize(window);
    // Growth follows the direction that has grown least. From 1120 by 800 to 2000 by 1000, the
    // height allows 1120 * 1000 / 800 = 1400, so the strip is sized for 1400 and not for 2000. The
    // division is sound because the first-run height is at least 480.
    const double a = std::min(now.width, first.width * now.height / first.height);
    return stripVideoSizeForWidth(a);
}

ns::Rect KXConfLayoutMgr::getThumbViewResizingRect(ns::Window* window) const
{
    const ns::Rect r = getMainViewResizingRect(window);
    const double h = getThumbViewResizingSingleVideoSize(window).height;
    // The height includes the margins above and below the videos; the active and sharing views
    // take off exactly this height, so a change here moves them as well.
    return ns::Rect(r.origin.x, r.origin.y, r.size.width, h + 2 * kThumbViewTopBottomMargin);
}

ns::Size KXConfLayoutMgr::getThumbViewMinSize(ns::Window* window) const
{
    const ns::Size f = getThumbViewFirstRunNoSharingSingleVideoSize(window);
    const double cell = kThumbViewVideoBorder + kThumbViewVideoPadding;
    // Wide enough for one video with its border and padding and an arrow on either side, and high
    // enough for two videos and the margins.
    return ns::Size(f.width + 2 * cell + kThumbViewVideoMargin + 2 * (kThumbViewArrowMargin + kThumbViewArrowWidth) +
                        kThumbViewExtraMargin,
                    2 * f.height + cell / 2 + 2 * kThumbViewTopBottomMargin);
}

int KXConfLayoutMgr::getWallViewMaxRows() const
{
    return kxlayout::helper().isEnable49WallView() ? 7 : 5;
}

ns::Size KXConfLayoutMgr::getWallViewMinSingleVideoSize(ns::Window* window) const
{
    const int rows = getWallViewMaxRows();
    const int cols = getWallViewMaxCols();
    const ns::Rect r = getMainViewFirstRunRect(window);
    // A row of videos has a gap before, between and after them, hence one more gap than there are
    // columns; the rows are counted the same way.
    const double aw = r.size.width - (cols + 1) * kWallViewVideoMargin;
    const double ah = r.size.height - 2 * kWallViewFirstRunTopBottomMargin - (rows + 1) * kWallViewVideoMargin;
    double width = 0;
    double height = 0;
    // Compares the shape of one cell with 16:9 without dividing. With 5 rows and 5 columns, 1000
    // by 500 gives 45000 >= 40000, so the height decides: 100 high and 177 wide.
    if (aw * rows * 9 >= ah * cols * 16) {
        height = std::trunc(ah / rows);
        width = std::trunc(16 * height / 9);
    } else {
        // Here the width decides: 800 by 500 in the same grid gives 36000 < 40000, so a video is
        // 160 by 90.
        width = std::trunc(aw / cols);
        height = std::trunc(9 * width / 16);
    }
    // One side below the minimum is enough to replace both, so the result is never smaller than
    // the minimum in either direction.
    if (width < kMinVideoWidth || height < kMinVideoHeight)
        return ns::Size(kMinVideoWidth, kMinVideoHeight);
    return ns::Size(width, height);
}

ns::Size KXConfLayoutMgr::getWallViewMinSize(ns::Window* window) const
{
    const ns::Size s = getWallViewMinSingleVideoSize(window);
    // The wall's minimum holds a single video with a gap on each side, not the whole grid; the top
    // and bottom margins are added to the height alone.
    return ns::Size(s.width + 2 * kWallViewVideoMargin,
                    s.height + 2 * kWallViewFirstRunTopBottomMargin + 2 * kWallViewVideoMargin);
}
