#pragma once
// What the channel manager has on a window, in words: "leave ID",
// "assign-admin ID leave=0|1", "edit ID", "invite ID BUDDY", "members ID",
// "disband TITLE", "create", "join", or "" when none of its sheets is the
// window's alert view. Tests of the openers check the sheet that is shown.

#include "channels/KLAssignChannelAdminViewController.h"
#include "channels/KLChannelManager.h"
#include "channels/KLChannelMembersViewController.h"
#include "channels/KLCreateChannelViewController.h"
#include "channels/KLEditChannelViewController.h"
#include "channels/KLInviteChannelMembersViewController.h"
#include "channels/KLJoinChannelViewController.h"
#include "channels/KLLeaveChannelViewController.h"
#include "frame/KLPTUIMgr.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLPopupAlertViewController.h"

#include <string>

namespace ptuitest {

inline std::string shownChannelSheet(ns::Window* window)
{
    KLInvisiblePlainWindow* host = KLInvisiblePlainWindow::hostWindow(window);
    ns::View* shown = host ? host->alertView() : nullptr;
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChannelManager* m = ui ? ui->channelManager() : nullptr;
    if (!shown || !m)
        return {};
    const auto is = [shown](KLBaseViewController* sheet) { return sheet && sheet->isViewLoaded() && sheet->view() == shown; };
    if (auto* s = m->leaveChannelViewController(); is(s))
        return "leave " + s->channelId();
    if (auto* s = m->assignChannelAdminViewController(); is(s))
        return "assign-admin " + s->channelId() + (s->assignAndLeave() ? " leave=1" : " leave=0");
    if (auto* s = m->editChannelViewController(); is(s))
        return "edit " + s->channelId();
    if (auto* s = m->inviteChannelMembersViewController(); is(s))
        return "invite " + s->channelId() + " " + s->buddyId();
    if (auto* s = m->channelMembersViewController(); is(s))
        return "members " + s->channelId();
    if (auto* s = m->alertViewController(); is(s))
        return "disband " + s->titleString();
    if (is(m->createChannelViewController()))
        return "create";
    if (is(m->joinChannelViewController()))
        return "join";
    return {};
}

} // namespace ptuitest
