// KLFitStatusView: the View Options menu of a received share, built fresh
// at each opening under the right-hand button, its actions, and closing it
// on a click elsewhere or Escape.
#include "share/KLFitStatusView.h"

#include "annotation/KLAnnotationMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "controls/KLMenuItem.h"
#include "controls/KLMenuWindow.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "participants/KLUserHelper.h"
#include "qa_poll/KLQAUIMgr.h"
#include "recording/KLRecordMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxShareAPI.h"
#include "core/IRnxShareSource.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/Screen.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fitstatusmenu {

// Each checkable item is created with this action and the view as its owner, so a click on one
// reaches onMenuAction, which tells the items apart by tag.
constexpr const char* kMenuAction = "onMenuAction:";
// The menu hangs this far below the button.
constexpr double kMenuDrop = 5;

// One zoom step. The same rows build the menu, decide which item is checked and give the factor to
// apply on a click, so a new step needs a row here and a matching case in onMenuAction.
struct ScaleRow {
    int64_t tag;
    const char* title;
    // Checked below this factor (the first row that holds).
    double below;
    // The value handed to the sharing controller. The threshold sits 0.01 above it, so a factor
    // that comes back slightly off through float rounding still finds its own row.
    float factor;
};

// Keep the rows in ascending order, because the lookup stops at the first threshold above the
// factor. The 100% title is a format string: the doubled percent sign prints as one and %@ takes
// the translated "Original Size". The other titles are used without formatting, so they carry a
// single percent sign.
constexpr ScaleRow kScaleRows[] = {
    {KLFitStatusView::kMenuScale50, "50%", 0.51, 0.5f},
    {KLFitStatusView::kMenuScale100, "100%% (%@)", 1.01, 1.0f},
    {KLFitStatusView::kMenuScale150, "150%", 1.51, 1.5f},
    {KLFitStatusView::kMenuScale200, "200%", 2.01, 2.0f},
    {KLFitStatusView::kMenuScale300, "300%", 3.01, 3.0f},
};

std::string localized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

KXConfUIMgr* registry()
{
    return KXConfUIMgr::sharedUIMgr();
}

KLMainUIMgr* mainUI()
{
    return KXConfUIMgr::sharedMainUIMgr();
}

ns::Ref<KLMenuItem> makeItem(KLFitStatusView* owner, const std::string& title, int64_t tag, bool checked)
{
    return KLMenuItem::checkableItem(title, tag, owner, kMenuAction, checked);
}

// The scale item checked for that factor: tag 0 past the last threshold.
int64_t checkedScaleTag(float factor)
{
    // A factor of 1.0 fails 0.51 and passes 1.01, so the 100% row is checked. In-between factors
    // take the next row up: 0.75 also gives 100%, and 1.2 gives 150%. A factor of 3.5 passes no
    // row.
    for (const ScaleRow& row : kScaleRows)
        if (double(factor) < row.below)
            return row.tag;
    return 0;
}

} // namespace fitstatusmenu

namespace fsm = fitstatusmenu;

// The view can still hold a menu that is no longer on screen, so holding one is not enough to
// count as showing.
bool KLFitStatusView::isMenuShowing() const
{
    return moreMenu_ && moreMenu_->isShowing();
}

// Takes the menu out of moreMenu_ before closing it. If closing calls back into requestCloseMenu,
// that call finds moreMenu_ empty and does nothing, while the local reference keeps the menu alive
// until its delegate is cleared. Calling this with no menu held is harmless.
void KLFitStatusView::closeMoreMenu()
{
    auto menu = std::move(moreMenu_);
    if (!menu)
        return;
    menu->closeAllMenu();
    menu->setMenuDelegate(nullptr);
}

// Acts only for the menu held now. A request from a menu that has since been replaced, or a null
// one, is ignored, so it can't close the current menu.
void KLFitStatusView::requestCloseMenu(KLMenu* menu)
{
    if (menu && menu == moreMenu_.get())
        closeMoreMenu();
}

// Only mouse presses matter here, and only while the menu shows. A press on the menu is left to
// the menu.
void KLFitStatusView::receiveEvent(ns::Event& event)
{
    const ns::EventType type = event.type();
    if (type != ns::EventType::LeftMouseDown && type != ns::EventType::RightMouseDown &&
        type != ns::EventType::OtherMouseDown)
        return;
    if (!isMenuShowing())
        return;
    // A press on the right-hand button must not close the menu here. The click that follows runs
    // onMoreButtonClicked, which would then find no menu showing and open a new one instead of
    // closing it.
    if (moreMenu_->isMouseOnMenu() || ns::pointInRect(ns::Event::mouseLocation(), stopShareButtonFrame()))
        return;
    auto protect = ns::protect(this);
    closeMoreMenu();
}

// Works as a toggle: a click while the menu shows closes it, and any other click builds a new one,
// so items and check marks reflect the state at that moment. Either way the common tip window is
// closed.
void KLFitStatusView::onMoreButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    if (moreMenu_ && isMenuShowing()) {
        closeMoreMenu();
        closeCommonTipWindow();
        return;
    }
    // A menu may still be held here without showing. Closing it first clears its delegate before
    // the new menu takes its place.
    closeMoreMenu();
    moreMenu_ = getReceiveShareMenu();
    if (!moreMenu_)
        return;
    // The frame has its origin at the bottom left with y growing upwards, so subtracting moves the
    // menu down: a button at y 800 gives an anchor at y 795.
    ns::Rect anchor = stopShareButtonFrame();
    anchor.origin.y -= fsm::kMenuDrop;
    ns::Ref<ns::Screen> screen = window() ? window()->screen() : nullptr;
    moreMenu_->popUpMenuWithFrame(anchor, screen);
    closeCommonTipWindow();
}

// Adds the size choices of the first section. Without a controller the mode counts as 0, so
// neither "Fit to Window" nor a scale row is checked.
void KLFitStatusView::addViewSizeItems(KLMenu* menu, KXConfSharingMainViewController* controller)
{
    const int32_t mode = controller ? controller->getReceivedShareMode() : 0;
    const bool fit = mode == KXConfSharingMainViewController::kModeFit;
    menu->addItem(fsm::makeItem(this, fsm::localized("Fit to Window"), kMenuFitToWindow, fit));
    // A shared video gets two choices only, fit or original size, and exactly one of them is
    // checked. The percentage rows are left out.
    if (controller && controller->isReceiveingVideoShare()) {
        menu->addItem(fsm::makeItem(this, fsm::localized("Original Size"), kMenuOriginalSize, !fit));
        return;
    }
    // In fit mode the zoom factor says nothing about the chosen size, so it is not looked up. The
    // value 0 stands for no matching row, as it does in checkedScaleTag.
    const int64_t checked = fit || !controller ? 0 : fsm::checkedScaleTag(controller->fKeloInKeloOutFactor());
    std::vector<ns::Ref<KLMenuItem>> items;
    for (const fsm::ScaleRow& row : fsm::kScaleRows) {
        // Only this title goes through the formatter. The others end in a single percent sign,
        // which a formatter would take as the start of a directive.
        const std::string title = row.tag == kMenuScale100
                                      ? ns::str::formatv(fsm::localized(row.title), fsm::localized("Original Size"))
                                      : fsm::localized(row.title);
        items.push_back(fsm::makeItem(this, title, row.tag, row.tag == checked));
    }
    menu->addItems(items);
}

// Lists the people sharing, with the one being viewed checked. Both flags are passed by reference,
// because this section uses the separator state of the sections before it and updates it for those
// that follow.
void KLFitStatusView::addSharedScreenItems(KLMenu* menu, bool& pending, bool& blank)
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    const int source = getShareSourceId();
    // With fewer than two sources, or with a single share stream, there is nothing to choose
    // among, so the section is left out and the flags stay as they were.
    if (!share || source == 0 || share->GetShareSourceCount() < 2 || share->IsSingleShareStream() != 0)
        return;
    // The lowercase key is worked out once for each sharer, so the sort doesn't have to convert
    // names again at each comparison.
    struct Sharer {
        uint32_t userId;
        std::string name;
        std::string key;
    };
    std::vector<Sharer> sharers;
    const int32_t count = share->GetShareSourceCount();
    for (int32_t index = 0; index < count; ++index) {
        IRnxShareSource* each = share->GetShareSourceAt(index);
        // Sources that can't be fetched, or whose user has no name yet, are skipped, since they
        // would give an item without a title.
        if (!each)
            continue;
        const uint32_t userId = each->GetUserId();
        std::string name = KLUserHelper::getUserNameById(int(userId));
        if (name.empty())
            continue;
        // The key has to be made before the next line moves the name away.
        std::string key = ns::str::lowercase(name);
        sharers.push_back({userId, std::move(name), std::move(key)});
    }
    // Case-insensitive by name; equal names keep the core's order.
    std::stable_sort(sharers.begin(), sharers.end(), [](const Sharer& a, const Sharer& b) { return a.key < b.key; });
    // A separator goes in only when something stands above this section. With blank set, the
    // header starts directly and both flags are left alone.
    if (!blank) {
        if (!menu->itemArray().empty() || pending)
            menu->addItem(KLMenuItem::separatorItem());
        pending = false;
    }
    // The header is a disabled item that serves as a caption for the names below it, so it can't
    // be clicked.
    auto header = ns::make<KLMenuItem>();
    header->initWithTitle(fsm::localized("Shared Screens"));
    header->setEnable(false);
    header->setShouldIndent(true);
    header->setTitleColor(ns::Color::white());
    header->setTitleFont(ns::Font::menuFont(11));
    std::vector<ns::Ref<KLMenuItem>> items{header};
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    for (const Sharer& sharer : sharers) {
        const bool shown = helper->isSameUser(int(sharer.userId), source);
        auto item = fsm::makeItem(this, sharer.name, kMenuSharedScreen, shown);
        item->setTitleColor(ns::Color::calibratedWhite(191 / 255.0));
        // All sharers have the same tag, so the user id travels with the item. onMenuAction reads
        // it back to know whose share to open.
        item->setExtraInfo(ns::Value(int64_t(sharer.userId)));
        if (shown)
            item->setState(1);
        items.push_back(item);
        blank = false;
    }
    menu->addItems(items);
}

// Builds the menu from the state at this moment, section by section, and hands it to the caller,
// who keeps it in moreMenu_. Each section decides for itself whether it applies and whether a
// separator goes before it.
ns::Ref<KLMenu> KLFitStatusView::getReceiveShareMenu()
{
    auto menu = ns::make<KLMenu>();
    menu->init();
    if (KLMenuWindow* panel = menu->window())
        panel->setStyleMask(ns::WindowStyleMask::NonactivatingPanel);
    ns::Window* parent = window() ? window()->parentWindow() : nullptr;
    // Several sections depend on the parent window, for instance on whether it is full screen.
    // Without one there is no menu, and onMoreButtonClicked then opens nothing.
    if (!parent)
        return nullptr;
    KXConfUIMgr* r = fsm::registry();
    KLMainUIMgr* main = fsm::mainUI();
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KXConfSharingMainViewController* controller = getAttachedSharingController();
    KLRemoteControlMgr* remote = controller ? controller->remoteControlMgr() : nullptr;
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    const int sourceId = getShareSourceId();
    IRnxShareSource* source = share ? share->GetShareSourceById(uint32_t(sourceId)) : nullptr;
    const bool dual = r && r->isDualMode();
    const bool onParent = isViewSharingOnParentWnd();
    const bool splitView = main && main->isShowSharingWithSplitView();
    // The main window shows video over the share: sizes do not apply.
    const bool videoOverShare = !dual && onParent && main && main->isWindowShowingVideo() && !splitView;
    KLQAUIMgr* qa = r ? r->qaMgr() : nullptr;
    // With no manager to ask, the user counts as a webinar attendee. That is the stricter answer:
    // the remote control and annotation items are then left out.
    const bool webinarAttendee = qa ? qa->isWebinarAttendee() : true;
    auto separator = [&] { menu->addItem(KLMenuItem::separatorItem()); };

    // pending means the section above still wants a separator after it; blank means the next list
    // should start without one. The sizes set pending and the first section after them uses it up,
    // so later sections form one group. In full screen with control available, the menu reads
    // sizes, separator, "Request Remote Control", "Exit Full Screen", with no line between the
    // last two.
    bool pending = false;
    bool blank = false;
    // 1. View sizes.
    if (!videoOverShare) {
        addViewSizeItems(menu.get(), controller);
        pending = true;
        blank = false;
    } else {
        pending = false;
        blank = true;
    }
    // 2. Choosing the screen to control.
    if (source && source->HasSelectableMonitors() != 0) {
        // This section leaves pending set, so the remote control item that may follow gets a
        // separator of its own.
        if (pending)
            separator();
        menu->addItem(fsm::makeItem(this, fsm::localized("LN_Meeting_FitStatus_Select_Screen_To_Control_47315"),
                                    kMenuSelectScreen, false));
    }
    // 3. Remote control.
    if (!webinarAttendee && remote && remote->isSenderSupportRequestControlWithId(uint32_t(sourceId))) {
        if (pending)
            separator();
        // The same tag serves both titles. onMenuAction asks for the privilege again when clicked,
        // so the title here doesn't decide what happens.
        const bool privilege = remote->amIHasPrivilegeWithShareSourceId(uint32_t(sourceId));
        menu->addItem(fsm::makeItem(
            this, fsm::localized(privilege ? "Give Up Remote Control" : "Request Remote Control"), kMenuRemoteControl,
            false));
        // The choice to show or hide the meeting controls is offered only to a viewer who holds
        // control of the share, and not when accessibility already prevents the controls from
        // hiding.
        if (privilege && !helper->isAccessibilityNotAllowAutoHidden()) {
            const bool keep = helper->isKeloRemoteControlAlwaysShowToolbar();
            menu->addItem(fsm::makeItem(this, fsm::localized(keep ? "Hide meeting controls" : "Show meeting controls"),
                                        kMenuMeetingControls, false));
        }
        pending = false;
        blank = false;
    }
    // 4. Leaving full screen.
    if (parent->isFullScreen()) {
        if (pending)
            separator();
        menu->addItem(fsm::makeItem(this, fsm::localized("Exit Full Screen"), kMenuExitFullScreen, false));
        pending = false;
        blank = false;
    }
    // 5. Annotation.
    KLShareMgr* shareMgr = r ? r->shareMgr() : nullptr;
    const bool annotationSupported = shareMgr && shareMgr->isSenderSupportAnnotation(uint32_t(sourceId));
    // Only the low byte of the content status is tested; the higher bits don't count.
    if (source && (source->GetContentStatus() & 0xFF) != 0 && !webinarAttendee && annotationSupported) {
        if (pending)
            separator();
        auto item = fsm::makeItem(this, fsm::localized("Annotate"), kMenuAnnotate, false);
        KLAnnotationMgr* annotation = getAnnotationMgr();
        // When the share allows annotation but it can't be used right now, the item stays visible
        // and greyed out instead of disappearing.
        if (helper->isViewOnly() || !annotation || !annotation->isRemoteAnnotationComposerAvailable() ||
            videoOverShare)
            item->setEnable(false);
        menu->addItem(item);
        pending = false;
        blank = false;
    }
    // 6. The video panel.
    const bool controlWindowSideBySide = dual && main && parent == main->confWindow() && splitView;
    if (parent->isFullScreen() && !controlWindowSideBySide && !helper->isNoOneSendingVideo() &&
        !(main && main->shouldAttendeeFollowSharingViewProjectLayout())) {
        if (pending)
            separator();
        KXConfVideoMgr* video = r ? r->videoMgr() : nullptr;
        KXConfVideoThumbnailViewBarController* thumbnails = KXConfUIMgr::sharedThumbnailController();
        // Without a thumbnail controller the type falls back to 0, which selects the active
        // speaker wording.
        const int showType = thumbnails ? thumbnails->getFloatingShowType() : 0;
        const bool activeSpeaker = showType == 0 || showType == 4;
        // In project mode the panel is out of sight, so the title offers to show it; otherwise it
        // offers to hide it. The click flips project mode, which makes the two titles alternate.
        const bool project = video && video->isProjectMode();
        const char* title = project ? (activeSpeaker ? "Show Active Speaker panel" : "Show Video Panel")
                                    : (activeSpeaker ? "Hide Active Speaker panel" : "Hide Video Panel");
        menu->addItem(fsm::makeItem(this, fsm::localized(title), kMenuVideoPanel, false));
        pending = false;
        blank = false;
    }
    // 7. Ending remote support.
    if (KLUserHelper::amIHost() && remote && remote->isSupportCenterEnabled() &&
        KLUserHelper::isSendingShareUserSupportAutoShare()) {
        if (pending)
            separator();
        menu->addItem(fsm::makeItem(this, fsm::localized("Stop Remote Support"), kMenuStopRemoteSupport, false));
        pending = false;
        blank = false;
    }
    // 8. The shared screens to choose among.
    addSharedScreenItems(menu.get(), pending, blank);
    // 9. Following the presenter's pointer.
    if (controller && controller->getReceivedShareMode() == 0 && isSupportCursorFollow()) {
        if (!blank)
            separator();
        menu->addItem(fsm::makeItem(this, fsm::localized("LN_KELO-21100_Follow presenter's pointer"),
                                    kMenuFollowPointer, !mouseFollowingDisabled_));
        pending = false;
        // Setting blank makes the side-by-side item skip its separator, so the two items stand
        // together.
        blank = true;
    }
    // 10. Side by side.
    if (main && main->isAble2EnterSideBySideMode() && !main->shouldAttendeeFollowSharingViewSplitLayout()) {
        if (!blank)
            separator();
        auto item = fsm::makeItem(this, fsm::localized("LN_KELO-26329_Side-by-side Mode"), kMenuSideBySide,
                                  helper->shouldShowSharingWithSplitView());
        item->setToolTip(fsm::localized("LN_KELO-26329_Enable participants to see the shared screen alongside either "
                                        "the Speaker View or Gallery View"));
        menu->addItem(item);
        pending = false;
    }
    // 11. Stopping the other user's share.
    KLBreakoutSessionMgr* bo = r ? r->BOMgr() : nullptr;
    if (KLUserHelper::amIHostCoHost() || (bo && bo->isBOModerator())) {
        // pending is still set here only if no section since the sizes has cleared it. After most
        // sections this item therefore follows without a line.
        if (pending)
            separator();
        auto item = fsm::makeItem(this, fsm::localized("LN_FitBar_Menu_Stop_Share_41522"), kMenuStopShare, false);
        item->setTitleColor(ns::Color::srgb(235 / 255.0, 82 / 255.0, 76 / 255.0));
        menu->addItem(item);
    }
    // The delegate is set once the menu is complete, so building it causes no callbacks to the
    // view. closeMoreMenu clears it again.
    menu->setMenuDelegate(this);
    return menu;
}

// Carries out the clicked item's action, chosen by its tag, and then closes the menu. Managers are
// looked up again instead of being remembered from when the menu was built, because the meeting
// may have changed while it was open. Each may be missing, in which case that action is skipped.
void KLFitStatusView::onMenuAction(ns::Object* sender)
{
    auto* item = dynamic_cast<KLMenuItem*>(sender);
    if (!item)
        return;
    // The view, the item and the controller are held for the whole call. Switching full screen or
    // the viewed share can change the windows that own them, and closing the menu drops the view's
    // reference to it.
    auto protect = ns::protect(this);
    auto keepItem = ns::protect(item);
    KXConfUIMgr* r = fsm::registry();
    KLMainUIMgr* main = fsm::mainUI();
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    auto controller = ns::protect(getAttachedSharingController());
    KLRemoteControlMgr* remote = controller ? controller->remoteControlMgr() : nullptr;
    const uint32_t source = uint32_t(getShareSourceId());
    ns::Window* parent = window() ? window()->parentWindow() : nullptr;
    auto resetRecordContent = [r] {
        if (KLRecordMgr* record = r ? r->recordMgr() : nullptr)
            record->setRecordContent(0);
    };
    // Applies a size in two steps, the factor first and then the mode, so the factor is already in
    // place when the mode change is handled.
    auto setScale = [&controller](float factor, int32_t mode) {
        if (!controller)
            return;
        controller->setFKeloInKeloOutFactor(factor);
        controller->onSetShareViewMode1(mode, mode);
    };
    const int64_t tag = item->tag();
    switch (tag) {
    case kMenuExitFullScreen: {
        // Read before anything toggles, because the calls below change the answer. The preference
        // saved at the end is its opposite: leaving a full-screen main window stores false.
        const bool wasFullScreen = main && main->isFullScreen();
        // Who leaves full screen depends on where the share is. In dual mode, or when the share
        // isn't viewed on the parent window, its controller switches. Otherwise the main window
        // toggles, and the share manager is told that the user left by hand.
        if (r && r->isDualMode()) {
            if (controller)
                controller->switchFullscreen();
        } else if (isViewSharingOnParentWnd()) {
            if (main)
                main->toggleFullScreen();
            if (KLShareMgr* share = r ? r->shareMgr() : nullptr)
                share->setIsManualExitFullscreen(true);
        } else if (controller) {
            controller->switchFullscreen();
        }
        if (KLUserMeetingPreferences* preferences = r ? r->userMeetingPreferences() : nullptr)
            preferences->setMeetingMainWindowFullscreenStatusByUser(!wasFullScreen);
        break;
    }
    // Fit and original size both set the factor to 1.0; only the mode tells them apart.
    case kMenuFitToWindow:
        setScale(1.0f, KXConfSharingMainViewController::kModeFit);
        break;
    case kMenuOriginalSize:
    case kMenuScale100:
        setScale(1.0f, 0);
        break;
    case kMenuScale50:
    case kMenuScale150:
    case kMenuScale200:
    case kMenuScale300: {
        // The factor comes from the same table that built the item, so title and effect can't
        // drift apart: the 150% tag finds its row and applies 1.5.
        for (const fsm::ScaleRow& row : fsm::kScaleRows)
            if (row.tag == tag)
                setScale(row.factor, 0);
        break;
    }
    case kMenuRemoteControl:
        if (remote && isViewSharingOnParentWnd()) {
            // The privilege may have been granted or lost while the menu was open, so the current
            // state decides between giving up control and asking for it.
            if (remote->amIHasPrivilegeWithShareSourceId(source))
                remote->giveUpRemoteControlPrivilegeWithShareSourceId(source);
            else
                remote->showRequestRemoteControlWindowWithShareSourceId(source);
        }
        break;
    case kMenuAnnotate: {
        helper->logClientAction("FIT", "Annotate", "");
        KLAnnotationMgr* annotation = getAnnotationMgr();
        KLShareMgr* share = r ? r->shareMgr() : nullptr;
        if (!annotation || !share || !share->isSenderSupportAnnotation(source))
            return;
        if (annotation->isAnnoToolWindowShowing())
            annotation->hideAnnoToolWindow();
        else
            annotation->showAnnoToolWindowBelowStatusWindow(window() ? window()->frame() : ns::Rect());
        break;
    }
    case kMenuStopShare:
        if (KLShareMgr* share = r ? r->shareMgr() : nullptr)
            share->requestStopShare(source);
        break;
    case kMenuStopRemoteSupport:
        if (remote)
            remote->onSupportCenterRequestRemoteControlWithType(4);
        break;
    case kMenuSharedScreen: {
        // The id was stored in the item when the menu was built. That person may have stopped
        // sharing since, so the source is looked up again before switching.
        const uint32_t userId = uint32_t(item->extraInfo().toInt64());
        IRnxShareAPI* share = KLConfHelper::getShareApi();
        if (userId != 0 && share && share->GetShareSourceById(userId)) {
            // The share opens in the window the bar hangs on: the main manager handles the
            // conference window, the auxiliary manager any other.
            if (main && parent && parent == main->confWindow()) {
                main->startReceivingShareWithUserId(userId);
            } else if (KLAuxUIMgr* aux = r ? r->auxUIMgr() : nullptr) {
                aux->startReceivingShareWithUserId(userId);
            }
            resetRecordContent();
        }
        break;
    }
    case kMenuVideoPanel:
        if (KXConfVideoMgr* video = r ? r->videoMgr() : nullptr)
            video->setProjectMode(!video->isProjectMode(), false);
        resetRecordContent();
        break;
    case kMenuMeetingControls:
        // The setting is flipped before the relayout and the toolbar toggle, so both run with the
        // new value.
        helper->setKeloRemoteControlAlwaysShowToolbar(!helper->isKeloRemoteControlAlwaysShowToolbar());
        if (main)
            main->relayoutUI();
        if (r)
            r->toggleMeetingControls();
        break;
    case kMenuFollowPointer:
        // Switching following back on also marks its tip as pending; switching it off only sets
        // the flag.
        if (mouseFollowingDisabled_) {
            mouseFollowingDisabled_ = false;
            followPointerTipPending_ = true;
        } else {
            mouseFollowingDisabled_ = true;
        }
        break;
    case kMenuSideBySide:
        // The stored choice changes first, so the switch below already finds the new value.
        helper->setShouldSharingWithSplitView(!helper->shouldShowSharingWithSplitView());
        if (main)
            main->switchSplitViewFromMenu();
        break;
    case kMenuSelectScreen:
        if (remote) {
            if (remote->isSelectScreenWindowShowing())
                remote->hideSelectScreenWindow();
            else
                remote->showSelectScreenWindowWithShareSourceId(source);
        }
        break;
    default:
        break;
    }
    closeMoreMenu();
}
