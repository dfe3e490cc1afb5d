/*
 * Passes the core's sharing reports on as small steps, each a call on the share manager or on its
 * remote-control manager. Two helpers carry them: toShareMgr runs the step inside one layout
 * batch, toRemoteControl runs it without a batch, and both go through onMainThread. The managers
 * are looked up when the step runs, not when the event arrives, so a delayed step meets whatever
 * manager exists by then. For that reason the steps capture their values by copy and hold no
 * pointer to the sink or to the core's data.
 */
#include "share/KLShareEventSink.h"

#include "annotation/KLRemoteControlMgr.h"
#include "frame/layout/KXRelayoutBatch.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLShareMgr.h"

#include "ModuleLog.h"
#include "ns/Object.h"
#include "ns/RunLoop.h"
#include "ns/Thread.h"

#include <string>

namespace {

using ShareStep = std::function<void(KLShareMgr&)>;
using RemoteStep = std::function<void(KLRemoteControlMgr&)>;

// Returns a counted reference, so the manager outlives the step even if the step itself makes its
// owner let go of it. Null without the registry or a manager.
ns::Ref<KLShareMgr> currentShareMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return ns::protect(registry ? registry->shareMgr() : nullptr);
}

// Runs the step on the main thread: at once there, else on the main run
// loop's next pass (blocks handed over keep their order).
void onMainThread(std::function<void()> step)
{
    // On the main thread the step has finished when this returns, so the core's call waits for it.
    // From another thread the call returns before the step has run.
    if (ns::Thread::isMainThread()) {
        step();
        return;
    }
    // Reached off the main thread only, so the condition is false here: the line reports the stray
    // event, and the step is still handed over below.
    MODULE_ASSERT("ShareEventSink", ns::Thread::isMainThread());
    ns::RunLoop::main().async(std::move(step));
}

// A share event moves the strip and the toolbar from several places: they
// lay out once, when the event has been handled.
void toShareMgr(ShareStep step)
{
    onMainThread([step = std::move(step)] {
        // Opened inside the step, so it spans the work and not just the hand-over. Being declared
        // first it is destroyed last, after the step has run and the manager reference is gone.
        KXRelayoutBatch batch;
        if (auto share = currentShareMgr())
            step(*share);
    });
}

void toRemoteControl(RemoteStep step)
{
    onMainThread([step = std::move(step)] {
        // Both references are held while the step runs: the remote-control manager is reached
        // through the share manager, and the step may cause either to be released.
        auto share = currentShareMgr();
        if (auto remote = ns::protect(share ? share->getRemoteControlMgr() : nullptr))
            step(*remote);
    });
}

} // namespace

void KLShareEventSink::OnShareSettingTypeChanged(int32_t newType)
{
    toShareMgr([newType](KLShareMgr& s) { s.shareSettingTypeChangedWithNewType(newType); });
}

// No manager is told of this event.
void KLShareEventSink::OnActiveShareSourceChanged(int32_t) {}

void KLShareEventSink::OnShareSourceContentSizeChanged(uint32_t userId)
{
    toShareMgr([userId](KLShareMgr& s) { s.shareSourceContentSizeChangedWithUserId(userId); });
}

void KLShareEventSink::OnShareSourceSendStatusChanged(uint32_t userId)
{
    toShareMgr([userId](KLShareMgr& s) { s.shareSourceSendStatusChangedWithUserId(userId); });
}

void KLShareEventSink::OnShareSourceContentTypeChanged(int32_t sourceId, int32_t contentType)
{
    toShareMgr([sourceId, contentType](KLShareMgr& s) { s.shareSourceContentTypeChanged(sourceId, contentType); });
}

void KLShareEventSink::OnShareSourceRemoteControlSupportPropertyChanged(int32_t sourceId, uint8_t supported)
{
    // The core's byte becomes a yes or no: 0 is no, and any other value, such as 2, is yes.
    toShareMgr([sourceId, supported](KLShareMgr& s) {
        s.shareSourceRemoteControlSupportPropertyChangedWithShareSourceId(sourceId, supported != 0);
    });
}

void KLShareEventSink::OnShareSourceAnnotationSupportPropertyChanged(int32_t sourceId, uint8_t supported)
{
    toShareMgr([sourceId, supported](KLShareMgr& s) {
        s.shareSourceAnnotationSupportPropertyChangeWithShareSourceId(sourceId, supported != 0);
    });
}

// Neither this event nor the video one below reaches a manager.
void KLShareEventSink::OnShareSourceAudioSharingPropertyChanged(int32_t, uint8_t) {}

void KLShareEventSink::OnShareSourceVideoSharingPropertyChanged(int32_t, uint8_t) {}

void KLShareEventSink::OnShareSourceScreenListChanged(int32_t sourceId)
{
    // Whether the window is showing is asked when the step runs, so a window closed while the step
    // was waiting is not updated.
    toRemoteControl([sourceId](KLRemoteControlMgr& r) {
        if (r.isSelectScreenWindowShowing())
            r.updateSelectScreenWindowWithShareSourceId(uint32_t(sourceId));
    });
}

void KLShareEventSink::OnShareFileStorageRequested(const Rnx::CStringT<char>& name, const Rnx::CStringT<char>& vendor,
                                                   int32_t fromDeepLink)
{
    // The text is copied before the hand-over, because the core's strings are only borrowed for
    // this call and the step may run after it has returned.
    std::string appName = name.c_str();
    std::string appVendor = vendor.c_str();
    toShareMgr([appName = std::move(appName), appVendor = std::move(appVendor), fromDeepLink](KLShareMgr& s) {
        s.shareFileStorageInMeetingWithName(appName, appVendor, fromDeepLink != 0);
    });
}

void KLShareEventSink::OnMyShareStarted()
{
    toShareMgr([](KLShareMgr& s) { s.startSendingShare(); });
}

void KLShareEventSink::OnMyShareStopped()
{
    toShareMgr([](KLShareMgr& s) { s.stopSendingShare(); });
}

void KLShareEventSink::OnShareCapturerStatusChanged(int32_t, int32_t, int32_t)
{
    // The three values are dropped; the manager learns only that something about the capture
    // changed.
    toShareMgr([](KLShareMgr& s) { s.shareCaptureChanged(); });
}

void KLShareEventSink::OnCaptureWindowChanged(uint32_t oldWindowId, uint32_t newWindowId)
{
    // The order turns round here: the core gives the old window first, the manager takes the new
    // one first. Both are plain numbers, so a mix-up would still compile.
    toShareMgr([oldWindowId, newWindowId](KLShareMgr& s) {
        s.shareCaptureWindowChangedWithNewId(newWindowId, oldWindowId);
    });
}

void KLShareEventSink::OnCableShareTrustChanged(int32_t trusted)
{
    // Zero opens the trust window and any other value closes it.
    toShareMgr([trusted](KLShareMgr& s) {
        if (trusted != 0)
            s.closeCableShareTrustWindow();
        else
            s.showCableShareTrustWindow();
    });
}

void KLShareEventSink::OnReserved() {}

void KLShareEventSink::OnStopShareRequestReceived()
{
    toShareMgr([](KLShareMgr& s) { s.onStopShareRequestReceived(); });
}

void KLShareEventSink::OnNewShareSourceStarted(uint32_t userId)
{
    toShareMgr([userId](KLShareMgr& s) { s.newShareSourceStartedWithUserId(userId); });
}

void KLShareEventSink::OnShareSourceStopped(uint32_t userId)
{
    // Both parts share one step, so the manager handles the stop before remote control is asked
    // for, and one layout batch covers the two.
    toShareMgr([userId](KLShareMgr& s) {
        s.shareSourceStoppedWithUserId(userId);
        // Control rendering ends even when the views moved on meanwhile.
        if (auto remote = ns::protect(s.getRemoteControlMgr())) {
            // The number the core reports as the user is passed here as the share source id.
            remote->attendeeConfigureRenderWithShareSourceId(userId, false);
            // The screen choice is closed whichever source stopped; the id is not compared with
            // the source the window was opened for.
            if (remote->isSelectScreenWindowShowing())
                remote->hideSelectScreenWindow();
        }
    });
}

void KLShareEventSink::OnShareSourceContentReceived(uint32_t userId)
{
    toShareMgr([userId](KLShareMgr& s) { s.shareSourceContentReceivedWithUserId(userId); });
}

void KLShareEventSink::OnRemoteControlRequestReceived(int32_t userId)
{
    // The remote-control events from here to OnLeaveRemoteControllingStatus skip the share
    // manager's own handlers and open no layout batch.
    toRemoteControl([userId](KLRemoteControlMgr& r) { r.remoteControlRequestReceivedWithUserId(userId); });
}

void KLShareEventSink::OnRemoteControlPrivilegeChanged(int32_t sourceId, int32_t newControlId)
{
    // Both ids pass through unchanged, with no test for zero or for my own id, so the manager has
    // to tell such cases apart.
    toRemoteControl([sourceId, newControlId](KLRemoteControlMgr& r) {
        r.remoteControlPrivilegeChangedWithShareSourceId(sourceId, newControlId);
    });
}

void KLShareEventSink::OnRemoteControllingStatusChanged(int32_t sourceId, int32_t newControlId)
{
    toRemoteControl([sourceId, newControlId](KLRemoteControlMgr& r) {
        r.remoteControlStatusChangedWithShareSourceId(sourceId, newControlId);
    });
}

void KLShareEventSink::OnDeclineRemoteControlResponseReceived(int32_t sourceId)
{
    toRemoteControl([sourceId](KLRemoteControlMgr& r) { r.remoteControlDeclineReceivedWithShareSourceId(sourceId); });
}

void KLShareEventSink::OnGotRemoteControlPrivilege(int32_t sourceId)
{
    // This event and the three after it carry only the share source; the attendee calls they lead
    // to differ by event, not by a flag.
    toRemoteControl(
        [sourceId](KLRemoteControlMgr& r) { r.attendeeGotRemoteControlPrivilegeWithShareSourceId(sourceId); });
}

void KLShareEventSink::OnLostRemoteControlPrivilege(int32_t sourceId)
{
    toRemoteControl(
        [sourceId](KLRemoteControlMgr& r) { r.attendeeLostRemoteControlPrivilegeWithShareSourceId(sourceId); });
}

void KLShareEventSink::OnEnterRemoteControllingStatus(int32_t sourceId)
{
    toRemoteControl([sourceId](KLRemoteControlMgr& r) { r.attendeeStartedRemoteControlWithShareSourceId(sourceId); });
}

void KLShareEventSink::OnLeaveRemoteControllingStatus(int32_t sourceId)
{
    toRemoteControl([sourceId](KLRemoteControlMgr& r) { r.attendeeStoppedRemoteControlWithShareSourceId(sourceId); });
}

void KLShareEventSink::OnStartSendPureComputerAudio()
{
    // The four computer-sound events go to the share manager rather than straight to
    // KLShareAudioMgr, so they too run inside a layout batch.
    toShareMgr([](KLShareMgr& s) { s.onStartSendPureComputerAudio(); });
}

void KLShareEventSink::OnStopSendPureComputerAudio()
{
    toShareMgr([](KLShareMgr& s) { s.onStopSendPureComputerAudio(); });
}

void KLShareEventSink::OnStartViewPureComputerAudio(uint32_t userId)
{
    toShareMgr([userId](KLShareMgr& s) { s.onStartViewPureComputerAudio(userId); });
}

void KLShareEventSink::OnStopViewPureComputerAudio(uint32_t userId)
{
    toShareMgr([userId](KLShareMgr& s) { s.onStopViewPureComputerAudio(userId); });
}
