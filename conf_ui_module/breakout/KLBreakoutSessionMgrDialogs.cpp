// KLBreakoutSessionMgr: the breakout button and the windows it opens.
#include "breakout/KLBreakoutSessionMgr.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfToolbarController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxBOMgrAPI.h"
#include "ns/Window.h"

namespace {

constexpr double kBODlgWidth = 400;
constexpr double kBODlgHeight = 240;
constexpr const char* kBOMainDlgTitle = "Breakout Rooms";
constexpr const char* kBOAskHelpDlgTitle = "Ask for Help";
// The status window asks for help while the participant is in the room.
constexpr int32_t kBOAskHelpStatus = 2;

// Takes null, so callers can pass the slots of windows that were not made yet.
void hideDlg(ns::Window* window)
{
    if (window && window->isVisible())
        window->orderOut();
}

} // namespace

// Fills the slot passed in by reference on first use and returns the same window afterwards. The
// title counts only at creation, so a room name set later by onBOButtonClicked is not overwritten.
ns::Window* KLBreakoutSessionMgr::makeDlg(ns::Ref<ns::Window>& dlg, const char* title)
{
    // Least form: the breakout windows' rooms, lists and buttons come with
    // the breakout windows; until then each is its titled frame.
    if (!dlg) {
        dlg = ns::make<ns::Window>(ns::Rect(0, 0, kBODlgWidth, kBODlgHeight),
                                   ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
        // The slot keeps owning the window after the user closes it, so it can be shown again.
        dlg->setReleasedWhenClosed(false);
        dlg->setTitle(KXBundleHelper::localizedString(title));
        dlg->center();
    }
    return dlg.get();
}

void KLBreakoutSessionMgr::onBOButtonClicked()
{
    IRnxBOMgrAPI* breakout = KLConfHelper::getBOMgrApi();
    if (!isBOButtonVisible() || !breakout || !breakout->GetMasterConfUserList() ||
        KXConfHelper::sharedConfHelper()->isInSilentMode())
        return;
    // Keeps the manager alive while windows come to the front below.
    auto protect = ns::protect(this);
    if (breakout->IsBOHost()) {
        rebuildMainBOUI();
        makeDlg(mainDlg_, kBOMainDlgTitle)->makeKeyAndOrderFront();
        return;
    }
    // An invitation already on screen takes the click; the status window is neither made nor
    // changed.
    if (requestDlg_ && requestDlg_->isVisible()) {
        requestDlg_->orderFront();
        return;
    }
    const int32_t status = breakout->GetBOControlStatus();
    // Made before the paths split, because both the assigned path and the closing path below use
    // attendeeDlg_ without a null check.
    if (!attendeeDlg_) {
        makeDlg(attendeeDlg_, kBOMainDlgTitle);
        if (status == kBOStatusStopping)
            attendeeDlgStatus_ = kBOWindowStatusClosing;
    }
    if (breakout->IsInBOMeeting() == 0) {
        IRnxBOUser* member = nullptr;
        IRnxBOObject* room = breakout->GetMyBO(&member);
        if (!room || !member)
            return;
        std::string bid(room->GetBID());
        std::string guid(member->GetGUID());
        // Checked before anything is stored, so a room or member without an id leaves the previous
        // status and room id as they were.
        if (bid.empty() || guid.empty())
            return;
        attendeeDlgStatus_ = member->GetUserStatus();
        attendeeDlgBID_ = bid;
        // A room without a name keeps the title the window already has.
        if (std::string name(room->GetBOName()); !name.empty())
            attendeeDlg_->setTitle(name);
        attendeeDlg_->makeKeyAndOrderFront();
        return;
    }
    // A co-host inside a room gets the host's main window, and the participant windows are hidden
    // so that both sets do not show together.
    if (IsDisplayAsCoHost(0)) {
        rebuildMainBOUI();
        makeDlg(mainDlg_, kBOMainDlgTitle)->makeKeyAndOrderFront();
        hideDlg(askHelpDlg_.get());
        hideDlg(attendeeDlg_.get());
        return;
    }
    // Inside a room, status 3 is the only one that skips the help window and shows the status
    // window as closing, with window status 4.
    if (status != kBOStatusStopping) {
        makeDlg(askHelpDlg_, kBOAskHelpDlgTitle);
        attendeeDlgStatus_ = kBOAskHelpStatus;
        askHelpDlg_->makeKeyAndOrderFront();
        return;
    }
    attendeeDlgStatus_ = kBOWindowStatusClosing;
    attendeeDlg_->makeKeyAndOrderFront();
}

void KLBreakoutSessionMgr::rebuildMainBOUI()
{
    IRnxBOMgrAPI* breakout = KLConfHelper::getBOMgrApi();
    if (!breakout || !breakout->GetMasterConfUserList())
        return;
    // Least form: the rooms and their members are listed with the main
    // window's room list; until then it is made and its buttons refreshed.
    makeDlg(mainDlg_, kBOMainDlgTitle);
    updateAllButtons();
}

void KLBreakoutSessionMgr::hideAllDlg()
{
    for (ns::Window* window : {mainDlg_.get(), requestDlg_.get(), requestDlgOfHost_.get(), attendeeDlg_.get(),
                               askHelpDlg_.get()})
        hideDlg(window);
}

void KLBreakoutSessionMgr::setUnsignedAttendeeCount(int count)
{
    // An unchanged count returns here, which spares the toolbar an update.
    if (count == unsignedAttendeeCount_)
        return;
    unsignedAttendeeCount_ = count;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // Without a main window or toolbar the count is still stored and can be read through the
    // getter.
    if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
        toolbar->setBOUnsignedUserCount(count);
}

void KLBreakoutSessionMgr::cleanUp()
{
    hideAllDlg();
    // The slots are not emptied, so a second run, such as the one from the destructor, goes over
    // the same windows again.
    for (auto* dlg : {&mainDlg_, &requestDlg_, &requestDlgOfHost_, &attendeeDlg_, &askHelpDlg_}) {
        if (auto window = *dlg)
            window->close();
    }
}
