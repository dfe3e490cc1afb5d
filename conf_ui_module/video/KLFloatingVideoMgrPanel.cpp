// The floating video manager's rows that come with the floating panel: the
// control bar's requests and a view-only attendee following the layout the
// host announces.
#include "video/KLFloatingVideoMgr.h"

#include "core/IRnxConfStatus.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLMeetingDisplayStrategyProtocol.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "recording/KLRecordMgr.h"
#include "video/KXFloatVideoPListWindow.h"
#include "video/KXFloatVideoPanel.h"

namespace {

// The host's announced layout, as a following attendee reads it: the
// attendees follow the host (2), bit 16 the host floats its videos or is in
// projector mode, 32 it floats without projector mode, 64 a single video
// (large with 128 too), 128 alone the list.
constexpr int32_t kFloatingMgrPanelAttendeesFollowHost = 2;
constexpr int32_t kFloatingMgrPanelHostFloatsOrProjects = 0x10;
// Covers bits 16 and 32 together, because bit 16 alone cannot tell floating from projector mode.
constexpr int32_t kFloatingMgrPanelHostFloatMask = 0x30;
constexpr int32_t kFloatingMgrPanelHostSingle = 0x40;
constexpr int32_t kFloatingMgrPanelHostListOrLarge = 0x80;

void floatingMgrPanelRefreshRecording()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto record = ns::protect(registry ? registry->recordMgr() : nullptr))
        record->setRecordContent(0);
}

} // namespace

// An empty result means this client does not follow a host, while 0 means it follows one that
// announces nothing. Callers must test for presence before reading bits.
std::optional<int32_t> KLFloatingVideoMgr::hostFloatingLayoutFlags()
{
    if (!KXConfHelper::sharedConfHelper()->isViewOnlyClientOnMMR())
        return std::nullopt;
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    if (!status || status->GetAttendeeVideoMode() != kFloatingMgrPanelAttendeesFollowHost)
        return std::nullopt;
    return status->GetFollowLayoutFlags();
}

bool KLFloatingVideoMgr::isHostInProjectorModeForAttendee()
{
    const std::optional<int32_t> flags = hostFloatingLayoutFlags();
    // Example: 0x10 & 0x30 is 0x10, so the host only projects and the result is true; 0x30 keeps
    // both bits and gives false, as does 0.
    return flags && (*flags & kFloatingMgrPanelHostFloatMask) == kFloatingMgrPanelHostFloatsOrProjects;
}

bool KLFloatingVideoMgr::isFloatingVideosAllDisabled()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLMeetingDisplayStrategyProtocol* strategy = registry ? registry->displayStyle() : nullptr;
    // Without a UI manager or a display strategy floating counts as enabled.
    return strategy && strategy->isFloatingVideosAllDisabled();
}

// Maps the host's bits to a type and marks the window as following or not. Examples: 0x70 gives
// the small single video, 0xF0 the large one, 0x30 the speaker line.
int KLFloatingVideoMgr::followHostFloatingType(int type)
{
    if (!KXConfHelper::sharedConfHelper()->isViewOnlyClientOnMMR() || !KLConfHelper::getConfStatusObject())
        return type;
    KXFloatVideoPListWindow* window = floatingVideoWindow_.get();
    // Cleared before the flags are read, so an attendee that no longer follows loses the mark on
    // the early return below.
    if (window)
        window->setIsAttendeeFollowingHost(false);
    const std::optional<int32_t> flags = hostFloatingLayoutFlags();
    if (!flags || !(*flags & kFloatingMgrPanelHostFloatsOrProjects))
        return type;
    if (window)
        window->setIsAttendeeFollowingHost(true);
    // Bit 64 is tested first because bit 128 means large beside it and the list without it.
    if (*flags & kFloatingMgrPanelHostSingle)
        return (*flags & kFloatingMgrPanelHostListOrLarge) ? kFloatingSingleLarge : kFloatingSingleSmall;
    if (*flags & kFloatingMgrPanelHostListOrLarge) {
        // The host shows its list: the attendee keeps the type it shows.
        if (window)
            window->setIsAttendeeFollowingHost(false);
        // Example: 0xB0 while the window is in mode 2 returns 2; with no mode yet it returns the
        // small single video.
        const int current = window ? window->displayingMode() : int(kFloatingNone);
        return current == kFloatingNone ? int(kFloatingSingleSmall) : current;
    }
    return kFloatingMinimal;
}

void KLFloatingVideoMgr::updateAttendeeDisplayingVideoType()
{
    auto protect = ns::protect(this);
    // Shows the type first, then refreshes the bar and button for it; the status check comes last
    // and hides the window if the new layout rules floating out.
    showWindowType(displayingVideoType_, false);
    if (auto window = floatingVideoWindow_) {
        window->updateWindowBarShowing(KXConfHelper::sharedConfHelper()->isAccessibilityNotAllowAutoHidden());
        window->updateShowVideoWhenSharingButton();
    }
    updateFloatingModeStatus();
}

void KLFloatingVideoMgr::onSwitchProjectorMode()
{
    auto protect = ns::protect(this);
    // Floating is settled before the layout is sent, so attendees are told about the state after
    // the switch.
    updateFloatingModeStatus();
    if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
        ns::protect(main)->sendSharingLayoutModeToAttendee();
}

// --- The control bar's requests -----------------------------------------------------------------

void KLFloatingVideoMgr::switchFromControlBar(int type)
{
    // Skips the corrections of showWindowType, including the host's type: the pressed type is set
    // and stored directly. A later updateCurrentWindowStyle runs the stored type through those
    // corrections again.
    if (auto window = floatingVideoWindow_)
        window->resetDisplayingMode(type);
    displayingVideoType_ = type;
}

void KLFloatingVideoMgr::onFloatingToggleMinimize()
{
    switchFromControlBar(kFloatingMinimal);
    // Comes after the switch, so the recording is refreshed with type 0 already stored.
    floatingMgrPanelRefreshRecording();
}

void KLFloatingVideoMgr::onFloatingToggleLeft()
{
    if (userList_)
        ns::protect(userList_)->switchUserList2PreviousPage();
}

void KLFloatingVideoMgr::onFloatingToggleRight()
{
    if (userList_)
        ns::protect(userList_)->switchUserList2NextPage();
}
