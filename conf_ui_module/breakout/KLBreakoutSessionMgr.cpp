/*
 * Answers breakout questions by asking the core again on each call, so an answer can change
 * between two calls. A missing interface turns most queries into false, zero or an empty optional,
 * whereas canLeaveBOandReturnToMain then allows the return. The queries build on one another: the
 * co-host check first rules out the host, and the leave check relies on the co-host check for the
 * local user. The only state written here is the flag that lets leaveBO run once.
 */
#include "breakout/KLBreakoutSessionMgr.h"

#include "frame/helpers/KLConfHelper.h"

#include "core/IRnxBOMgrAPI.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"

namespace {

// The rooms' options over the defaults; none without the interface.
std::optional<RnxBOConfigData> breakoutConfig()
{
    IRnxBOMgrAPI* breakout = KLConfHelper::getBOMgrApi();
    if (!breakout)
        return std::nullopt;
    // Callers can tell a missing interface (empty optional) from an option that is switched off (a
    // value with the flag at 0).
    RnxBOConfigData config;
    breakout->GetBOConfig(&config);
    return config;
}

} // namespace

KLBreakoutSessionMgr::~KLBreakoutSessionMgr()
{
    // Inside a destructor a virtual call stays in this class, so an override of cleanUp or
    // hideAllDlg in a subclass does not run here.
    cleanUp();
}

bool KLBreakoutSessionMgr::isBOEnable() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && context->IsBOEnabled() != 0;
}

bool KLBreakoutSessionMgr::isBOSession() const
{
    IRnxBOMgrAPI* breakout = KLConfHelper::getBOMgrApi();
    return breakout && breakout->IsInBOMeeting() != 0;
}

bool KLBreakoutSessionMgr::isBOHost() const
{
    IRnxBOMgrAPI* breakout = KLConfHelper::getBOMgrApi();
    return breakout && breakout->IsBOHost();
}

bool KLBreakoutSessionMgr::isBOModerator() const
{
    IRnxBOMgrAPI* breakout = KLConfHelper::getBOMgrApi();
    return breakout && breakout->IsBOModerator() != 0;
}

bool KLBreakoutSessionMgr::isBOInStopping() const
{
    IRnxBOMgrAPI* breakout = KLConfHelper::getBOMgrApi();
    return breakout && breakout->GetBOControlStatus() == kBOStatusStopping;
}

bool KLBreakoutSessionMgr::isMasterConfHost() const
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    return status && status->IsUserHost(0) != 0;
}

bool KLBreakoutSessionMgr::IsDisplayAsHost(uint32_t userId) const
{
    // The status object is asked for only once the conference interface exists.
    IRnxConfStatus* status = KLConfHelper::getConfApi() ? KLConfHelper::getConfStatusObject() : nullptr;
    return status && status->IsUserHost(int32_t(userId)) != 0;
}

bool KLBreakoutSessionMgr::IsDisplayAsCoHost(uint32_t userId) const
{
    // Host wins over co-host, so one user never shows as both.
    if (IsDisplayAsHost(userId))
        return false;
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    IRnxBOMgrAPI* breakout = KLConfHelper::getBOMgrApi();
    if (!api || !KLConfHelper::getConfStatusObject() || !breakout || breakout->IsCoHostBOControlAllowed() == 0)
        return false;
    IRnxUserList* users = api->GetUserList();
    if (!users)
        return false;
    // Id 0 means the local user and has to go through GetMyself instead of the lookup by id.
    IRnxUser* user = userId == 0 ? users->GetMyself() : api->GetUserById(userId);
    return user && (user->IsCoHost() != 0 || user->HasCoHostRole() != 0);
}

bool KLBreakoutSessionMgr::isBOButtonVisible() const
{
    IRnxBOMgrAPI* breakout = KLConfHelper::getBOMgrApi();
    if (!isBOEnable() || !breakout)
        return false;
    // The host and anyone inside a room see the button whatever the control status. An assigned
    // participant outside needs status 2, so the button goes away for them at status 3.
    if (breakout->IsBOHost() || breakout->IsInBOMeeting() != 0)
        return true;
    IRnxBOUser* member = nullptr;
    IRnxBOObject* room = breakout->GetMyBO(&member);
    return room && member && breakout->GetBOControlStatus() == kBOStatusOpen;
}

bool KLBreakoutSessionMgr::shouldShowBOUnassignedTip() const
{
    IRnxBOMgrAPI* breakout = KLConfHelper::getBOMgrApi();
    if (!breakout || breakout->IsInBOMeeting() != 0 || breakout->GetBOControlStatus() != kBOStatusOpen ||
        breakout->IsBOHost())
        return false;
    IRnxBOUser* member = nullptr;
    // The out parameter is required by the call but not looked at: a missing room alone counts as
    // unassigned.
    return breakout->GetMyBO(&member) == nullptr;
}

bool KLBreakoutSessionMgr::shouldShowBORemainTimer() const
{
    IRnxBOMgrAPI* breakout = KLConfHelper::getBOMgrApi();
    if (!breakout)
        return false;
    const int32_t status = breakout->GetBOControlStatus();
    // The control status matters only for a host outside the rooms; inside a room the countdown
    // depends on the auto-close option alone.
    const bool hostOfOpenRooms = breakout->IsBOHost() && (status == kBOStatusOpen || status == kBOStatusStopping);
    if (breakout->IsInBOMeeting() == 0 && !hostOfOpenRooms)
        return false;
    auto config = breakoutConfig();
    return config && config->autoCloseEnabled != 0;
}

uint32_t KLBreakoutSessionMgr::getBORemainTime() const
{
    IRnxBOMgrAPI* breakout = KLConfHelper::getBOMgrApi();
    if (!breakout)
        return 0;
    uint32_t elapsed = 0;
    uint32_t scheduled = 0;
    breakout->GetBORunTime(elapsed, scheduled);
    // Both values are unsigned, so the comparison must come first: 600 scheduled and 450 elapsed
    // give 150, but 600 and 615 would wrap to a huge number instead of 0.
    return scheduled > elapsed ? scheduled - elapsed : 0;
}

std::optional<std::string> KLBreakoutSessionMgr::getMeetingName() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    if (!context)
        return std::nullopt;
    std::string name(context->GetBOMeetingName());
    if (name.empty())
        return std::nullopt;
    return name;
}

bool KLBreakoutSessionMgr::canLeaveBOandReturnToMain() const
{
    IRnxBOMgrAPI* breakout = KLConfHelper::getBOMgrApi();
    // One of these conditions is enough to allow the return, before the rooms' option is read at
    // all.
    if (!breakout || breakout->IsBOHost() || breakout->GetBOControlStatus() == kBOStatusStopping ||
        IsDisplayAsCoHost(0))
        return true;
    auto config = breakoutConfig();
    return !config || config->allowReturnToMain != 0;
}

void KLBreakoutSessionMgr::leaveBO()
{
    if (!isBOSession() || hadLeaved_)
        return;
    // Set before the windows are hidden, so a nested call during hideAllDlg stops at the check
    // above.
    hadLeaved_ = true;
    hideAllDlg();
}
