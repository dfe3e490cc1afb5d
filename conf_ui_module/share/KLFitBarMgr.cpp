/*
 * Keeps two lists of share bars, viewing and sending, and spreads requests over them. Showing and
 * hiding go through the bars of both lists, while recording, event and refresh calls go straight
 * to the status windows of the viewing bars. Bars are appended one by one and dropped together in
 * cleanUp, which the destructor runs too.
 */
#include "share/KLFitBarMgr.h"

#include "share/KLFitBar.h"
#include "share/KLFitStatusWindow.h"

#include "ns/Window.h"

namespace {

constexpr int kFitBarSendingSound = 1;

} // namespace

KLFitBarMgr::~KLFitBarMgr()
{
    cleanUp();
}

bool KLFitBarMgr::addViewingFitBar(ns::Window* window, int type)
{
    if (!window)
        return false;
    // Duplicates are not looked for: a second bar of the same window and type is kept, but
    // getViewingFitBar finds the first.
    viewing_.push_back(ns::make<KLFitBar>(window, type));
    return true;
}

bool KLFitBarMgr::addSharingFitBar(ns::Window* window)
{
    if (!window)
        return false;
    sharing_.push_back(ns::make<KLFitBar>(window, kFitBarSendingSound));
    return true;
}

std::vector<KLFitBar*> KLFitBarMgr::registrations() const
{
    // Plain pointers, good only while the manager's lists still hold the bars.
    std::vector<KLFitBar*> bars;
    for (const auto& bar : viewing_)
        bars.push_back(bar.get());
    for (const auto& bar : sharing_)
        bars.push_back(bar.get());
    return bars;
}

KLFitBar* KLFitBarMgr::getViewingFitBar(ns::Window* window, int type) const
{
    if (!window)
        return nullptr;
    for (const auto& bar : viewing_) {
        KLFitStatusWindow* status = bar->fitWindow();
        // A bar whose status window has been cleaned up matches no window, though it stays in the
        // list.
        if (status && status->attachedWindow() == window && bar->type() == type)
            return bar.get();
    }
    return nullptr;
}

KLFitBar* KLFitBarMgr::getSharingFitBar(ns::Window* window) const
{
    if (!window)
        return nullptr;
    for (const auto& bar : sharing_) {
        KLFitStatusWindow* status = bar->fitWindow();
        if (status && status->attachedWindow() == window)
            return bar.get();
    }
    return nullptr;
}

void KLFitBarMgr::try2ShowAllStatusWnd()
{
    // A copy of the list, so that a bar added during the calls does not upset the loop. Holding
    // the manager keeps its destructor from releasing the bars meanwhile.
    const std::vector<KLFitBar*> bars = registrations();
    auto keep = ns::protect(this);
    for (KLFitBar* bar : bars)
        bar->showStatusWnd();
}

void KLFitBarMgr::try2HideAllStatusWnd()
{
    const std::vector<KLFitBar*> bars = registrations();
    auto keep = ns::protect(this);
    for (KLFitBar* bar : bars)
        bar->hideStatusWnd();
}

void KLFitBarMgr::cleanUp()
{
    // Emptied before the bars are cleaned, so look-ups made during the clean-up find none and a
    // repeated cleanUp has nothing to do.
    auto viewing = std::move(viewing_);
    auto sharing = std::move(sharing_);
    for (const auto& bar : viewing)
        bar->cleanUp();
    for (const auto& bar : sharing)
        bar->cleanUp();
}

namespace {

// Every viewing bar's status window, held for the length of the calls.
std::vector<ns::Ref<KLFitStatusWindow>> fitBarMgrViewingWindows(const std::vector<ns::Ref<KLFitBar>>& bars,
                                                                 int onlyType = -1)
{
    std::vector<ns::Ref<KLFitStatusWindow>> windows;
    for (const auto& bar : bars) {
        KLFitStatusWindow* status = bar ? bar->fitWindow() : nullptr;
        // A negative onlyType takes them all. The type asked is the status window's own, which may
        // differ from the bar's after setFitWindow.
        if (status && (onlyType < 0 || status->fitbarType() == onlyType))
            windows.push_back(ns::protect(status));
    }
    return windows;
}

} // namespace

void KLFitBarMgr::showRecordingIndicator()
{
    // The returned vector lives until the loop ends, so a window stays valid even if its bar drops
    // it during a call.
    for (const auto& status : fitBarMgrViewingWindows(viewing_, 2))
        status->showRecordingIndicator();
}

void KLFitBarMgr::hideRecordingIndicator()
{
    for (const auto& status : fitBarMgrViewingWindows(viewing_, 2))
        status->hideRecordingIndicator();
}

void KLFitBarMgr::receiveEvent(ns::Event& event)
{
    for (const auto& status : fitBarMgrViewingWindows(viewing_))
        status->receiveEvent(event);
}

void KLFitBarMgr::updateUI()
{
    for (const auto& status : fitBarMgrViewingWindows(viewing_))
        status->updateUI();
}

void KLFitBarMgr::updateWindowFrame()
{
    for (const auto& status : fitBarMgrViewingWindows(viewing_))
        status->updateWindowFrame();
}
