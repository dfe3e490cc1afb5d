/*
 * Drives a meeting that exists only for one outgoing share. The started flag, cleared by initUI
 * and set by onSharingSendingStarted, splits the behaviour: until it is set, closing the selection
 * leaves the conference and another participant's share is ignored; afterwards, closing the
 * selection does nothing here and another's share schedules a switch to the normal style. That
 * delayed switch goes through the registry to the style helper, which replaces this action, and
 * cleanup withdraws a switch still pending.
 */
#include "frame/loader/KLConfStyleActionShareOnly.h"

#include "frame/loader/KLConfStyleHelper.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"

#include "ns/Perform.h"

namespace {

constexpr const char* kConfStyleShareOnlySwitch2Normal = "switchConfStyle2Normal";

KXConfSendingSharingController* confStyleShareOnlySending()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->sharingSendingController() : nullptr;
}

void confStyleShareOnlyLeave()
{
    if (auto loader = ns::protect(KXConfUILoader::sharedInstance()))
        loader->leaveConfWithoutConfirm();
}

} // namespace

KLConfStyleActionShareOnly::~KLConfStyleActionShareOnly()
{
    // Covers an action destroyed without an earlier cleanup; after one, the repeated cancellation
    // finds nothing left to cancel.
    cleanup();
}

void KLConfStyleActionShareOnly::cleanup()
{
    // The target and name must match those given to perform in onAnotherSharingActived, or the
    // pending switch would still fire.
    ns::cancelPerforms(this, kConfStyleShareOnlySwitch2Normal);
}

void KLConfStyleActionShareOnly::showUI(bool)
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->showMainWindow(false);
}

void KLConfStyleActionShareOnly::onFailed2StartSharing()
{
    if (auto sending = ns::protect(confStyleShareOnlySending()))
        sending->onSharingStopped();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto share = ns::protect(registry ? registry->shareMgr() : nullptr))
        share->showSelectShareWindow();
}

void KLConfStyleActionShareOnly::onStopSharing(bool leaving, bool)
{
    if (auto sending = ns::protect(confStyleShareOnlySending()))
        sending->stopSharing();
    // A stop that is itself part of leaving must not ask the core to leave
    // a second time.
    if (!leaving)
        confStyleShareOnlyLeave();
}

void KLConfStyleActionShareOnly::onAnotherSharingActived()
{
    if (!respondsMeetingUIEvents())
        return;
    // The helper that holds this action replaces it, so the perform is
    // keyed on this action and reaches the helper of that moment.
    ns::perform(this, kConfStyleShareOnlySwitch2Normal, kSwitch2NormalDelay, [] {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        if (auto style = ns::protect(registry ? registry->confStyleHelper() : nullptr))
            style->switchConfStyle2Normal();
    });
}

void KLConfStyleActionShareOnly::cancelSelectingSharing()
{
    // Stopping a share does not clear the flag, so after the first successful start only initUI
    // makes this leave again.
    if (!isSharingOnlyStarted_)
        confStyleShareOnlyLeave();
}
