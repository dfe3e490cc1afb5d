/*
 * Picks between two strategies that are created once and kept side by side. A new check changes
 * just the mask, so the strategy not in use keeps its state.
 */
#include "frame/loader/KLMeetingDisplayStyleHelper.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLMeetingDisplayDualStyle.h"
#include "frame/loader/KLMeetingDisplaySingleStyle.h"

#include "ns/Screen.h"

void KLMeetingDisplayStyleHelper::init()
{
    single_ = ns::make<KLMeetingDisplaySingleStyle>();
    dual_ = ns::make<KLMeetingDisplayDualStyle>();
    checkDisplayStyle();
}

void KLMeetingDisplayStyleHelper::checkDisplayStyle()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // All three conditions must hold: two screens with the mode enabled still give the single
    // style to a view-only attendee.
    const bool dual =
        ns::Screen::screens().size() >= 2 && helper->isEnabledDualMonitorMode() && !helper->isViewOnly();
    setStyleMask(dual ? kStyleDualMonitor : kStyleSingleMonitor);
}

KLMeetingDisplayStrategyProtocol* KLMeetingDisplayStyleHelper::currentDisplayStyle() const
{
    if (styleMask_ == kStyleSingleMonitor)
        return single_.get();
    if (styleMask_ == kStyleDualMonitor)
        return dual_.get();
    return nullptr;
}

void KLMeetingDisplayStyleHelper::cleanup()
{
    // With the mask back at 0 and its strategy released, currentDisplayStyle() returns null until
    // init runs again.
    single_.reset();
    dual_.reset();
    styleMask_ = kStyleSingleMonitor;
}
