/*
 * Tells a click on a strip button from a drag by passing each mouse step to the FIT manager. The
 * press opens a drag, moves continue it, and the release closes it before triggerClick is asked,
 * whose answer decides whether the button's action is sent.
 */
#include "share/KLFitToolbarButton.h"

#include "frame/loader/KXConfUIMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"

#include "ns/Control.h"

namespace fittoolbarbutton {

KLFitMgr* fitMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    return share ? share->getFitMgr() : nullptr;
}

} // namespace fittoolbarbutton

std::string KLFitToolbarButton::dumpSummary() const
{
    std::string summary = KLToolbarButton::dumpSummary();
    // With an empty base summary the badge part gets no leading space.
    if (!badgeString().empty())
        summary += std::string(summary.empty() ? "" : " ") + "badge=" + badgeString();
    return summary;
}

void KLFitToolbarButton::mouseDown(ns::Event&)
{
    auto protect = ns::protect(this);
    setHighlighted(true);
    if (auto fit = ns::protect(fittoolbarbutton::fitMgr()))
        fit->windowWillStartDrag();
    setNeedsDisplay(true);
}

void KLFitToolbarButton::mouseDragged(ns::Event&)
{
    auto protect = ns::protect(this);
    setHighlighted(true);
    if (auto fit = ns::protect(fittoolbarbutton::fitMgr()))
        fit->windowIsDraging();
}

void KLFitToolbarButton::mouseUp(ns::Event&)
{
    auto protect = ns::protect(this);
    setHighlighted(false);
    // Without a FIT manager the highlight still clears, but no action is sent.
    auto fit = ns::protect(fittoolbarbutton::fitMgr());
    if (fit)
        fit->windowDidEndDagged();
    setNeedsDisplay(true);
    // A press that moved the strip is a drag, not a click.
    if (fit && fit->triggerClick() && !action().empty())
        ns::sendAction(action(), target(), nullptr);
}
