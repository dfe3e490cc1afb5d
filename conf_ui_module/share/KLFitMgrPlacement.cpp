// Where the floating share controls stand: docked under the menu bar of
// the shared screen or floating, dragged, remembered between shares and put
// back on a screen when screens change.

#include "share/KLFitMgr.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXRelayoutBatch.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLFitToolbarWindow.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Menu.h"
#include "ns/Screen.h"

#include <algorithm>
#include <cmath>

namespace fit_placement {

// The share type that shows each share on the screen it came from.
constexpr int kShareSettingTypeSharedScreen = 3;
// A mouse-up this close to the mouse-down is a click, not a drag.
constexpr double kClickSlop = 10;

double menuBarHeight()
{
    ns::Menu* menu = ns::Application::shared().mainMenu();
    return menu ? menu->menuBarHeight() : 0;
}

// The menu bar's height on that screen while it shows there, else 0.
double menuBarHeightOn(const ns::Screen* screen)
{
    double height = 0;
    if (!screen || !screen->isMenuBarVisible(&height))
        return 0;
    return height;
}

ns::Rect frameOf(const ns::Ref<ns::Screen>& screen)
{
    return screen ? screen->frame() : ns::Rect();
}

bool isSending()
{
    return KXConfHelper::sharedConfHelper()->isSendingSharing();
}

// Closed on every edge: a corner on a screen's edge is on that screen.
bool onSomeScreen(ns::Point p, const std::vector<ns::Ref<ns::Screen>>& screens)
{
    return std::any_of(screens.begin(), screens.end(), [p](const ns::Ref<ns::Screen>& screen) {
        const ns::Rect f = screen->frame();
        return p.x >= f.origin.x && p.x <= ns::maxX(f) && p.y >= f.origin.y && p.y <= ns::maxY(f);
    });
}

bool someScreenContains(const ns::Rect& r, const std::vector<ns::Ref<ns::Screen>>& screens)
{
    return std::any_of(screens.begin(), screens.end(),
                       [&r](const ns::Ref<ns::Screen>& screen) { return ns::containsRect(screen->frame(), r); });
}

void clampInto(ns::Rect& r, const ns::Rect& area)
{
    r.origin.x = std::max(r.origin.x, area.origin.x);
    if (ns::maxX(r) > ns::maxX(area))
        r.origin.x = ns::maxX(area) - r.size.width;
    r.origin.y = std::max(r.origin.y, area.origin.y);
    if (ns::maxY(r) > ns::maxY(area))
        r.origin.y = ns::maxY(area) - r.size.height;
}

ns::Rect windowFrame(const ns::Window* window)
{
    return window ? window->frame() : ns::Rect();
}

} // namespace fit_placement

// --- Geometry ----------------------------------------------------------------------------------------

ns::Ref<ns::Screen> KLFitMgr::getMainScreen()
{
    const auto screens = ns::Screen::screens();
    return screens.empty() ? nullptr : screens.front();
}

ns::Ref<ns::Screen> KLFitMgr::getScreenAtPoint(ns::Point point)
{
    for (const auto& screen : ns::Screen::screens()) {
        if (ns::pointInRect(point, screen->frame()))
            return screen;
    }
    return nullptr;
}

ns::Ref<ns::Screen> KLFitMgr::getFITScreen() const
{
    return statusWindow_ ? statusWindow_->screen() : nullptr;
}

ns::Ref<ns::Screen> KLFitMgr::getSendingSharedScreen() const
{
    if (fit_placement::isSending()) {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KXConfSendingSharingController* sending = registry ? registry->sharingSendingController() : nullptr;
        return sending ? sending->getSharedScreen() : nullptr;
    }
    return getMainScreen();
}

ns::Rect KLFitMgr::getCurentFitRect() const
{
    ns::Rect r = fit_placement::windowFrame(statusWindow_.get());
    if (!toolbarWindow_ || !toolbarWindow_->isVisible())
        return r;
    const ns::Rect t = toolbarWindow_->frame();
    if (t.size.width > r.size.width) {
        r.origin.x -= (t.size.width - r.size.width) / 2;
        r.size.width = t.size.width;
    }
    r.size.height += t.size.height;
    return r;
}

ns::Rect KLFitMgr::getIntegratedScreenRect() const
{
    if (isDocked_)
        return fit_placement::frameOf(getFITScreen());
    // Both ends start at 0, so the box always holds the origin.
    float minX = 0;
    float minY = 0;
    float maxX = 0;
    float maxY = 0;
    for (const auto& screen : ns::Screen::screens()) {
        const ns::Rect f = screen->frame();
        minX = std::min(minX, float(f.origin.x));
        minY = std::min(minY, float(f.origin.y));
        maxX = std::max(maxX, float(ns::maxX(f)));
        maxY = std::max(maxY, float(ns::maxY(f)));
    }
    return ns::Rect(minX, minY, maxX - minX, maxY - minY);
}

ns::Rect KLFitMgr::getStatusWindowFrame() const
{
    const ns::Ref<ns::Screen> shared = getSendingSharedScreen();
    const ns::Rect S = fit_placement::frameOf(shared);
    const double w = statusWindow_ ? statusWindow_->getWindowWidth() : 0;
    const double h = fit_placement::windowFrame(statusWindow_.get()).size.height;
    const bool sending = fit_placement::isSending();
    const ns::Ref<ns::Screen> first = getMainScreen();
    const bool sharedIsFirst = shared && first && shared.get() == first.get();
    const double allowance = sending && ns::Menu::menuBarVisible() && sharedIsFirst ? fit_placement::menuBarHeight() : 0;
    const double x = (S.size.width - w) / 2 + S.origin.x;
    double y = S.origin.y + S.size.height - h - allowance;
    if (sending)
        y -= fit_placement::windowFrame(toolbarWindow_.get()).size.height;
    return ns::Rect(float(x), float(y), w, h);
}

ns::Rect KLFitMgr::getStatusWindowFrameForSlideShow() const
{
    const ns::Ref<ns::Screen> screen = getFITScreen();
    const ns::Rect S = fit_placement::frameOf(screen);
    const double mb = fit_placement::menuBarHeightOn(screen.get());
    const ns::Rect s = fit_placement::windowFrame(statusWindow_.get());
    const ns::Rect t = fit_placement::windowFrame(toolbarWindow_.get());
    double x = s.origin.x;
    const double y = S.origin.y + S.size.height - s.size.height - mb - t.size.height;
    if (t.size.width > s.size.width) {
        const double d = (t.size.width - s.size.width) / 2;
        // The toolbar, wider, would start left of the screen.
        if (float(s.origin.x - d) < float(S.origin.x))
            x = std::floor(S.origin.x + d);
    }
    return ns::Rect(x, y, s.size.width, s.size.height);
}

ns::Rect KLFitMgr::getStatusWindowFrameForSlideHide() const
{
    const ns::Ref<ns::Screen> screen = getFITScreen();
    const ns::Rect S = fit_placement::frameOf(screen);
    const double mb = fit_placement::menuBarHeightOn(screen.get());
    const ns::Rect s = fit_placement::windowFrame(statusWindow_.get());
    const double w = statusWindow_ ? statusWindow_->getWindowWidth() : 0;
    return ns::Rect(s.origin.x, S.origin.y + S.size.height - s.size.height - mb, w, s.size.height);
}

// --- The toolbar above the pill ----------------------------------------------------------------------

void KLFitMgr::addToolbarWindowToStatusWindowAsChild()
{
    auto status = statusWindow_;
    if (!status)
        return;
    ns::Ref<KLFitToolbarWindow> toolbar = ns::protect(toolbarWindow());
    const ns::Rect s = status->frame();
    const ns::Rect t = toolbar->frame();
    toolbar->setFrame(ns::Rect(s.origin.x + (s.size.width - t.size.width) / 2, s.origin.y + s.size.height,
                               t.size.width, t.size.height),
                      true);
    if (!toolbar->parentWindow() && status->isVisible())
        status->addChildWindow(toolbar, ns::WindowOrderingMode::Below);
}

void KLFitMgr::removeToolbarWindowFromStatusWindowAsChild()
{
    auto toolbar = toolbarWindow_;
    if (!toolbar)
        return;
    if (ns::Window* parent = toolbar->parentWindow())
        parent->removeChildWindow(toolbar.get());
    toolbar->orderOut();
}

void KLFitMgr::updateWindowFrame()
{
    auto status = statusWindow_;
    if (!status)
        return;
    const ns::Rect s = status->frame();
    const double width = status->getWindowWidth();
    const double x = float(s.origin.x - (width - s.size.width) / 2);
    status->setFrame(ns::Rect(x, s.origin.y, width, s.size.height), true);
    KXRelayoutBatch::displayWindow(*status);
    auto toolbar = toolbarWindow_;
    if (!toolbar || !toolbar->isVisible())
        return;
    const ns::Rect placed = status->frame();
    const ns::Rect t = toolbar->frame();
    toolbar->setFrame(ns::Rect(placed.origin.x + (placed.size.width - t.size.width) / 2,
                               placed.origin.y + placed.size.height, t.size.width, t.size.height),
                      true);
    toolbar->invalidateShadow();
    toolbar->relayout();
}

void KLFitMgr::refreshDockLook()
{
    if (auto toolbar = toolbarWindow_) {
        toolbar->updateMoreButton();
        toolbar->refreshUIAfterDock();
    }
    if (auto status = statusWindow_)
        status->updateDockButton();
}

// --- Docking -------------------------------------------------------------------------------------------

void KLFitMgr::onToggleDock()
{
    auto status = statusWindow_;
    const ns::Ref<ns::Screen> screen = getFITScreen();
    if (isWindowAnimating() || !status || !screen)
        return;
    auto protect = ns::protect(this);
    const ns::Rect S = screen->frame();
    ns::Rect target = status->frame();
    if (isDocked_) {
        addToolbarWindowToStatusWindowAsChild();
        target.origin.y = S.origin.y;
    } else {
        const ns::Rect s = status->frame();
        const ns::Rect t = fit_placement::windowFrame(toolbarWindow_.get());
        target.origin.y = S.origin.y + S.size.height - s.size.height;
        if (isToolbarShowing())
            target.origin.y -= t.size.height;
        target.origin.y -= fit_placement::menuBarHeightOn(screen.get());
        if (t.size.width > s.size.width) {
            const double d = (t.size.width - s.size.width) / 2;
            if (s.origin.x - d < S.origin.x)
                target.origin.x = std::floor(S.origin.x + d);
        }
    }
    isDocked_ = !isDocked_;
    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKLFitDockKey, isDocked_);
    startSlide(SlideKind::Dock, target);
}

// --- Dragging ----------------------------------------------------------------------------------------

void KLFitMgr::windowWillStartDrag()
{
    startPoint_ = ns::Event::mouseLocation();
    downPoint_ = startPoint_;
}

void KLFitMgr::windowIsDraging()
{
    auto status = statusWindow_;
    if (isWindowAnimating() || !status)
        return;
    auto protect = ns::protect(this);
    const ns::Point mouse = ns::Event::mouseLocation();
    ns::Rect r = getCurentFitRect();
    r.origin.x += std::trunc(mouse.x - startPoint_.x);
    startPoint_.x = mouse.x;
    // Only my own share's controls move up and down.
    if (fit_placement::isSending()) {
        r.origin.y += std::trunc(mouse.y - startPoint_.y);
        startPoint_.y = mouse.y;
    }
    const double m = fit_placement::menuBarHeight();
    fit_placement::clampInto(r, getIntegratedScreenRect());
    const double gap = std::abs(ns::maxY(r) - ns::maxY(getIntegratedScreenRect()));
    bool near = gap < m;
    const auto screens = ns::Screen::screens();
    const ns::Point corners[] = {ns::Point(r.origin.x, r.origin.y), ns::Point(r.origin.x, ns::maxY(r)),
                                 ns::Point(ns::maxX(r), r.origin.y), ns::Point(ns::maxX(r), ns::maxY(r))};
    const bool offScreen = std::any_of(std::begin(corners), std::end(corners),
                                       [&screens](ns::Point p) { return !fit_placement::onSomeScreen(p, screens); });
    if (offScreen) {
        // Between screens of different sizes: back onto the pill's screen.
        const ns::Rect F = fit_placement::frameOf(getFITScreen());
        fit_placement::clampInto(r, F);
        const double gap2 = std::abs(ns::maxY(r) - ns::maxY(F));
        near = gap2 < m || gap < m;
    }
    if (isDocked_ != near) {
        isDocked_ = near;
        refreshDockLook();
    }
    const ns::Rect s = status->frame();
    const ns::Rect t = fit_placement::windowFrame(toolbarWindow_.get());
    if (isToolbarShowing() && t.size.width > s.size.width)
        r.origin.x += (t.size.width - s.size.width) / 2;
    status->setFrameOrigin(r.origin);
}

void KLFitMgr::windowIsDraging(ns::Window* window)
{
    ns::Window* parent = window ? window->parentWindow() : nullptr;
    if (!parent)
        return;
    auto keep = ns::protect(window);
    const ns::Point mouse = ns::Event::mouseLocation();
    const ns::Rect P = parent->frame();
    ns::Rect f = window->frame();
    f.origin.x += std::trunc(mouse.x - startPoint_.x);
    startPoint_.x = mouse.x;
    f.origin.x = std::min(std::max(f.origin.x, P.origin.x), ns::maxX(P) - f.size.width);
    f.origin.y = std::min(std::max(f.origin.y, P.origin.y), ns::maxY(P) - f.size.height);
    window->setFrameOrigin(f.origin);
    auto* status = dynamic_cast<KLFitStatusWindow*>(window);
    if (status && status->isNeedAttachShareWnd())
        status->saveLocation(P);
}

void KLFitMgr::windowDidEndDagged()
{
    const ns::Point mouse = ns::Event::mouseLocation();
    triggerClick_ = std::abs(mouse.x - downPoint_.x) <= fit_placement::kClickSlop &&
                    std::abs(mouse.y - downPoint_.y) <= fit_placement::kClickSlop;
    if (fit_placement::isSending())
        saveWindowPosition();
}

// --- Remembering the place -------------------------------------------------------------------------

namespace {

// Each write saves the whole settings file again: a value the settings hold
// already is not written.
void saveFitSetting(KXConfHelper& helper, const char* key, int value, bool asBool)
{
    int stored = 0;
    if (helper.getIntSettingValueForKey(key, &stored) && stored == value)
        return;
    if (asBool)
        helper.setSettingBoolValueForKey(key, value != 0);
    else
        helper.setSettingIntValueForKey(key, value);
}

} // namespace

void KLFitMgr::saveWindowPosition()
{
    if (!statusWindow_)
        return;
    const ns::Rect s = statusWindow_->frame();
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    saveFitSetting(helper, kKLFitXPosKey, int(std::trunc(s.origin.x)), false);
    saveFitSetting(helper, kKLFitYPosKey, int(std::trunc(s.origin.y)), false);
    saveFitSetting(helper, kKLFitDockKey, isDocked_ ? 1 : 0, true);
}

void KLFitMgr::resetWindowFrameWhenStartShare()
{
    auto status = statusWindow_;
    if (!status)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isSettingValueExistForKey(kKLFitDockKey))
        isDocked_ = helper->getBoolSettingValueForKey(kKLFitDockKey);
    const ns::Rect d = getStatusWindowFrame();
    int savedX = 0;
    int savedY = 0;
    const bool saved = helper->isSettingValueExistForKey(kKLFitXPosKey) &&
                       helper->isSettingValueExistForKey(kKLFitYPosKey) &&
                       helper->getIntSettingValueForKey(kKLFitXPosKey, &savedX) &&
                       helper->getIntSettingValueForKey(kKLFitYPosKey, &savedY);
    ns::Rect frame = d;
    const auto screens = ns::Screen::screens();
    const ns::Point point(savedX, savedY);
    if (!saved) {
        frame = d;
    } else if (!getScreenAtPoint(point)) {
        // The screen it stood on is gone.
        isDocked_ = true;
    } else if (screens.size() > 1) {
        const ns::Rect f(point.x, point.y, d.size.width, d.size.height);
        if (fit_placement::someScreenContains(f, screens))
            frame = f;
    } else {
        const ns::Rect M = fit_placement::frameOf(getMainScreen());
        const bool onMain = point.x >= M.origin.x && point.x <= ns::maxX(M) && point.y >= M.origin.y &&
                            point.y <= ns::maxY(M);
        if (!onMain) {
            isDocked_ = true;
        } else {
            const ns::Rect t = fit_placement::windowFrame(toolbarWindow_.get());
            double hl = 0;
            double hr = d.size.width;
            double hh = d.size.height;
            if (t.size.width > d.size.width) {
                hl = (t.size.width - d.size.width) / 2;
                hr = (t.size.width + d.size.width) / 2;
                hh = d.size.height + t.size.height;
            }
            double x = savedX;
            double y = savedY;
            if (savedX - hl < M.origin.x)
                x = std::trunc(M.origin.x + hl);
            if (savedX + hr > ns::maxX(M))
                x = std::trunc(ns::maxX(M) - hr);
            if (savedY < M.origin.y)
                y = std::trunc(M.origin.y);
            if (savedY + hh > ns::maxY(M))
                y = std::trunc(ns::maxY(M) - hh);
            frame = ns::Rect(x, y, d.size.width, d.size.height);
        }
    }
    status->setFrame(frame, true);
}

// --- Repairs -------------------------------------------------------------------------------------------

void KLFitMgr::resetFitLocationIfNeeded()
{
    auto status = statusWindow_;
    const auto screens = ns::Screen::screens();
    if (!status || screens.empty())
        return;
    if (fit_placement::someScreenContains(getCurentFitRect(), screens))
        return;
    auto protect = ns::protect(this);
    addToolbarWindowToStatusWindowAsChild();
    status->setFrame(getStatusWindowFrame(), true);
}

void KLFitMgr::screenResolutionDidChanged()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool sending = helper->isSendingSharing();
    if (!sending && !helper->isReceivingSharing())
        return;
    auto protect = ns::protect(this);
    auto status = statusWindow_;
    if (sending) {
        isDocked_ = true;
        if (status)
            status->updateDockButton();
        addToolbarWindowToStatusWindowAsChild();
        requestHideToolbarAnimate();
    }
    if (status)
        status->setFrame(getStatusWindowFrame(), true);
}

void KLFitMgr::onActiveSpaceChanged()
{
    auto status = statusWindow_;
    if (!fit_placement::isSending() || !isDocked_ || !status)
        return;
    const ns::Ref<ns::Screen> screen = getFITScreen();
    if (!screen)
        return;
    const ns::Rect S = screen->frame();
    const ns::Rect s = status->frame();
    double y = S.origin.y + S.size.height - s.size.height;
    if (isToolbarShowing())
        y -= fit_placement::windowFrame(toolbarWindow_.get()).size.height;
    y -= fit_placement::menuBarHeightOn(screen.get());
    status->setFrameOrigin(ns::Point(s.origin.x, y));
}

void KLFitMgr::tryUpdateFitbarLocation()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    auto status = statusWindow_;
    if (!registry || !share || !status || !registry->isDualMode() ||
        share->getShareSettingType() != fit_placement::kShareSettingTypeSharedScreen)
        return;
    const ns::Ref<ns::Screen> shared = getSendingSharedScreen();
    const ns::Ref<ns::Screen> fitScreen = getFITScreen();
    if (!shared || (fitScreen && fitScreen->screenNumber() == shared->screenNumber()))
        return;
    auto protect = ns::protect(this);
    const ns::Rect S = shared->frame();
    const ns::Rect d = getStatusWindowFrame();
    const double x = float((S.size.width - d.size.width) / 2 + S.origin.x);
    const double y = float(S.origin.y + S.size.height - getCurentFitRect().size.height);
    status->setFrameOrigin(ns::Point(x, y));
    isDocked_ = true;
    status->updateDockButton();
    saveWindowPosition();
}
