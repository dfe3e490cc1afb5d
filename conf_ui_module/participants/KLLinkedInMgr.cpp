/*
 * Shows one reusable profile panel next to a row and closes it once the user turns elsewhere.
 * showLinkedInWithID looks the address up, has the panel load it, places the panel and only then
 * starts the observers. These all end in closeLinkedIn, which stops them before it closes the
 * panel. Addresses the panel turns down, at the first load or during later navigation, meet in
 * offerInBrowser.
 */
#include "participants/KLLinkedInMgr.h"

#include "participants/KLLinkedInPanel.h"
#include "participants/KLUserHelper.h"
#include "participants/KLHCContainView.h"
#include "participants/KXHCWindowController.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

#include "KCommonUI/KLGuardedOpener.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/EventMonitor.h"
#include "ns/NotificationCenter.h"
#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "ns/WorkspaceNotifications.h"

KLLinkedInMgr::~KLLinkedInMgr()
{
    cleanUp();
}

KLLinkedInPanel* KLLinkedInMgr::linkedInPanel()
{
    if (!linkedInPanel_) {
        linkedInPanel_ = ns::make<KLLinkedInPanel>();
        linkedInPanel_->init();
        // The manager owns the panel and the panel keeps this handler, so a strong reference here
        // would be a cycle that keeps both alive.
        linkedInPanel_->setNavigationRefusedHandler([weak = ns::weakRef(this)](const std::string& url) {
            if (auto self = weak.lock())
                self->offerInBrowser(url);
        });
    }
    return linkedInPanel_.get();
}

KLGuardedOpener* KLLinkedInMgr::browserOpener()
{
    if (!opener_) {
        opener_ = ns::make<KLGuardedOpener>();
        // Every address from the page or the core is someone else's: the
        // user sees it and agrees before the browser opens it, and file or
        // custom schemes never open.
        opener_->setAsksBeforeLinksFromOthers(true);
        // The window is looked up when the opener asks for it, not stored, so it follows the
        // panel's container. A null at any step of the chain gives no window.
        opener_->setWindowForQuestions([]() -> ns::Window* {
            KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
            KXHCWindowController* panel = main ? main->plistMgr() : nullptr;
            ns::View* container = panel ? panel->containerViewIfMade() : nullptr;
            return container ? container->window() : nullptr;
        });
    }
    return opener_.get();
}

void KLLinkedInMgr::offerInBrowser(const std::string& url)
{
    // The extra reference keeps the opener alive through the call even if cleanUp resets opener_
    // meanwhile.
    if (KLGuardedOpener* opener = browserOpener())
        ns::protect(opener)->openURL(url, true);
}

void KLLinkedInMgr::showLinkedInWithID(int32_t userId, ns::View* anchor)
{
    auto protect = ns::protect(this);
    KLLinkedInPanel* panel = linkedInPanel();
    // The panel may still be attached to the window of an earlier row; it is detached here so that
    // the new row's window can become its parent.
    if (ns::Window* parent = panel->parentWindow())
        parent->removeChildWindow(panel);
    const auto address = KLUserHelper::getLinkedInURLByUserID(userId);
    if (!address)
        return;
    if (!panel->loadURL(*address)) {
        // Not a LinkedIn page: nothing shows here.
        offerInBrowser(*address);
        return;
    }
    shownUserId_ = userId;
    // An anchor that is in no window has no place on the screen, so it is treated like a missing
    // one.
    ns::Window* rowWindow = anchor ? anchor->window() : nullptr;
    if (!rowWindow) {
        panel->center();
    } else {
        // Placement works in screen coordinates, so the row's bounds go from the view to its
        // window (the null target) and from there to the screen.
        const ns::Rect inWindow = anchor->convertRectToView(anchor->bounds(), nullptr);
        const ns::Rect onScreen = rowWindow->convertRectToScreen(inWindow);
        const ns::Rect frame = getAvailableFrameWithSize(panel->frame().size, onScreen, rowWindow->screen().get());
        panel->setFrameOrigin(frame.origin);
        rowWindow->addChildWindow(ns::protect(static_cast<ns::Window*>(panel)), ns::WindowOrderingMode::Above);
    }
    panel->makeKeyAndOrderFront();
    // Watching starts after the panel has become key. Another window may resign key at that
    // moment, and the resign observer, which listens to every window, would close the panel as it
    // opens.
    addObserver();
}

void KLLinkedInMgr::closeLinkedIn()
{
    auto protect = ns::protect(this);
    // The observers go first: closing a key panel makes it resign key, which would otherwise call
    // this method again from within.
    removeObserver();
    shownUserId_ = 0;
    auto panel = linkedInPanel_;
    if (!panel)
        return;
    if (ns::Window* parent = panel->parentWindow())
        parent->removeChildWindow(panel.get());
    panel->close();
}

void KLLinkedInMgr::cleanUp()
{
    closeLinkedIn();
    // Taking the reference out of the member first means existingPanel already answers null while
    // the panel cleans up.
    if (auto panel = std::move(linkedInPanel_))
        panel->cleanUp();
    opener_.reset();
}

// --- Placement ----------------------------------------------------------------------------------

ns::Rect KLLinkedInMgr::makeRectWithSize(ns::Size size, ns::Point point, int corner)
{
    // A rectangle's origin is its bottom left corner, so a top corner subtracts the height and a
    // right corner the width. Size 326 x 409 with corner 2 at (990, 640) gives the origin (664,
    // 231).
    switch (corner) {
    case 1:
        return ns::Rect(point.x, point.y - size.height, size.width, size.height);
    case 2:
        return ns::Rect(point.x - size.width, point.y - size.height, size.width, size.height);
    case 4:
        return ns::Rect(point.x - size.width, point.y, size.width, size.height);
    default:
        return ns::Rect(point.x, point.y, size.width, size.height);
    }
}

bool KLLinkedInMgr::isAvailableFrame(ns::Rect& rect, ns::Screen* screen)
{
    // The given screen wins, then the one whose frame holds the rectangle's origin, then the main
    // screen. With no screen at all the rectangle passes unchanged.
    ns::Ref<ns::Screen> chosen = screen ? ns::protect(screen) : nullptr;
    if (!chosen) {
        for (const auto& each : ns::Screen::screens()) {
            if (ns::pointInRect(rect.origin, each->frame())) {
                chosen = each;
                break;
            }
        }
    }
    if (!chosen)
        chosen = ns::Screen::mainScreen();
    if (!chosen)
        return true;
    const ns::Rect v = chosen->visibleFrame();
    if (ns::containsRect(v, rect))
        return true;
    // Each axis is shifted on its own. In a visible frame 1440 wide from x 0, a rectangle 326 wide
    // at x 1300 would end at 1626, so it moves to 1440 - 326 = 1114.
    if (rect.origin.x < v.origin.x)
        rect.origin.x = v.origin.x;
    else if (ns::maxX(rect) > ns::maxX(v))
        rect.origin.x = ns::maxX(v) - rect.size.width;
    if (ns::maxY(rect) > ns::maxY(v))
        rect.origin.y = ns::maxY(v) - rect.size.height;
    else
        rect.origin.y = std::max(v.origin.y, rect.origin.y);
    return false;
}

ns::Rect KLLinkedInMgr::getAvailableFrameWithSize(ns::Size size, ns::Rect r, ns::Screen* screen)
{
    struct Candidate {
        int corner;
        ns::Point point;
    };
    // The order is the preference: left then right of the row with the tops level, then left then
    // right with the bottoms level. For a panel 326 wide and a row from x 200 to 600, the left
    // place would start at 190 - 326 = -136; on a screen starting at 0 that fails, and the right
    // place starts at 610.
    const Candidate candidates[] = {
        {2, ns::Point(r.origin.x - kGap, ns::maxY(r))},
        {1, ns::Point(ns::maxX(r) + kGap, ns::maxY(r))},
        {4, ns::Point(r.origin.x - kGap, r.origin.y)},
        {8, ns::Point(ns::maxX(r) + kGap, r.origin.y)},
    };
    ns::Rect first;
    bool haveFirst = false;
    for (const Candidate& candidate : candidates) {
        ns::Rect rect = makeRectWithSize(size, candidate.point, candidate.corner);
        // The test may shift rect in place, so the copy kept as first below is the shifted one.
        const bool fits = isAvailableFrame(rect, screen);
        if (!haveFirst) {
            first = rect;
            haveFirst = true;
        }
        if (fits)
            return rect;
    }
    // None fits: the first place, as the fit test moved it inside.
    return first;
}

// --- Watching -----------------------------------------------------------------------------------

void KLLinkedInMgr::addObserver()
{
    // A second profile can be shown without a close in between; dropping the old registrations
    // first keeps them from outliving their overwritten tokens.
    removeObserver();
    auto weak = ns::weakRef(this);
    auto closeIt = [weak] {
        if (auto self = weak.lock())
            self->closeLinkedIn();
    };
    // A local monitor sees only this application's events; clicks in other applications are
    // noticed through the loss of active state below.
    localMouseEventMonitor_ = ns::Application::shared().addLocalMonitorForEvents(
        kMonitorMask, [weak, closeIt](ns::Ref<ns::Event> event) -> ns::Ref<ns::Event> {
            auto self = weak.lock();
            // The click goes on to its target either way.
            if (self && event && event->window() != self->existingPanel())
                closeIt();
            return event;
        });
    ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
    appLostFocusObserver_ = center.addObserverForName(ns::ApplicationDidResignActiveNotification, nullptr,
                                                      [closeIt](const ns::Notification&) { closeIt(); });
    windowGetFocusObserver_ =
        center.addObserverForName(ns::WindowDidBecomeKeyNotification, nullptr, [weak, closeIt](const ns::Notification&) {
            auto self = weak.lock();
            if (!self)
                return;
            // The key window is read from the application rather than from the notification, so
            // the panel becoming key itself does not close it.
            ns::Window* key = ns::Application::shared().keyWindow();
            if (!key || key != self->existingPanel())
                closeIt();
        });
    windowLostFocusObserver_ = center.addObserverForName(ns::WindowDidResignKeyNotification, nullptr,
                                                         [closeIt](const ns::Notification&) { closeIt(); });
    // Space changes are posted to the workspace's own centre, so this token must also be removed
    // there, as removeObserver does.
    spaceChangedObserver_ = ns::workspaceNotificationCenter().addObserverForName(
        ns::NSWorkspaceActiveSpaceDidChangeNotification, nullptr, [closeIt](const ns::Notification&) { closeIt(); });
}

void KLLinkedInMgr::removeObserver()
{
    if (auto monitor = std::move(localMouseEventMonitor_))
        ns::Application::shared().removeMonitor(monitor.get());
    ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
    // Each token is moved out before its removal, which makes repeated calls harmless and lets
    // isWatching report false once the monitor is gone.
    for (auto* token : {&appLostFocusObserver_, &windowGetFocusObserver_, &windowLostFocusObserver_}) {
        if (auto held = std::move(*token))
            center.removeObserver(held.get());
    }
    if (auto held = std::move(spaceChangedObserver_))
        ns::workspaceNotificationCenter().removeObserver(held.get());
}
