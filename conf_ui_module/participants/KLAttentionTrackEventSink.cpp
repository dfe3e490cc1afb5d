/*
 * Turns a status event from the core into a refresh of the participants panel's attention clocks.
 * The two permission queries read the conf helper at each call and gate the event, so a change of
 * role takes effect at the next one.
 */
#include "participants/KLAttentionTrackEventSink.h"

#include "participants/KXHCWindowController.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

KLAttentionTrackEventSink* KLAttentionTrackEventSink::sharedSink()
{
    // Lives as long as the module; the panel withdraws it from the core at
    // its clean-up.
    static KLAttentionTrackEventSink sink;
    return &sink;
}

void KLAttentionTrackEventSink::OnAttentionTrackStatusChanged(int)
{
    // Either right is enough; the event is dropped only when both are missing.
    if (!IsEnableUpdatePanelistAttentionTrack() && !IsEnableUpdateAttendeeAttentionTrack())
        return;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // The panel is held for the length of the update.
    if (KXHCWindowController* panel = main ? main->plistMgr() : nullptr)
        ns::protect(panel)->updateAllAttentionTrack();
}

bool KLAttentionTrackEventSink::IsEnableUpdatePanelistAttentionTrack()
{
    return KXConfHelper::sharedConfHelper()->isEnableUpdatePanelistAttentionTrack();
}

bool KLAttentionTrackEventSink::IsEnableUpdateAttendeeAttentionTrack()
{
    return KXConfHelper::sharedConfHelper()->isEnableUpdateAttendeeAttentionTrack();
}
