/*
 * Opens, fills and closes a pop-up menu of actions on the user in userId_. A posted request waits
 * as a delayed perform; showControlMenu then checks that a menu may open, drops the old one and
 * picks one of two builders, which call the add methods in turn. Items made by addItem share one
 * action name, so a choice comes back through onMenuAction, which looks the user up again and
 * switches on the item's tag. The user must be set before the menu is built, and the builders, the
 * action and the refresh after an outside click read userId_ when they run, not when the menu was
 * posted.
 */
#include "participants/KXMenuWindowController.h"

#include "alerts/KXAlertManager.h"
#include "controls/KLMenu.h"
#include "controls/KLMenuItem.h"
#include "controls/KLMenuWindow.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "Audio/KLAudioMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "participants/KLParticipantActions.h"
#include "participants/KLSilentModeHelper.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "recording/KLRecordMgr.h"
#include "video/KLCameraControlHelper.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxUser.h"
#include "ns/Event.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/Window.h"

namespace {

// Scheduling and cancelling must use the same name, or a second post would not replace the first.
constexpr const char* kMenuWindowOpenPerform = "openMenu";
constexpr double kMenuWindowOpenDelay = 0.1;
// The constructor registers the handler under this name and addItem puts it on the items; the two
// must match for a choice to arrive.
constexpr const char* kMenuWindowAction = "onMenuAction:";
// What the chat opens with for my own video: the default receiver.
constexpr uint32_t kMenuWindowEveryone = 0xFFFFFFFF;

// Returns the holder by reference, so the getter and the test setter work on the same one. It
// starts out empty.
ns::Ref<KXMenuWindowController>& menuWindowControllerInstance()
{
    static ns::Ref<KXMenuWindowController> instance;
    return instance;
}

// The callers here take a null result as a missing manager and carry on without it.
KXConfUIMgr* menuWindowRegistry()
{
    return KXConfUIMgr::sharedUIMgr();
}

} // namespace

KXMenuWindowController::KXMenuWindowController()
{
    // The handler is registered on this very object, so it captures a bare pointer; a counted
    // reference would let the controller keep itself alive.
    registerAction(kMenuWindowAction, [this](const ns::Value& sender) { onMenuAction(sender.objectValue().get()); });
}

KXMenuWindowController::~KXMenuWindowController()
{
    // The delegate is cleared before closing, the reverse of closeMenu, so that closing cannot
    // call back into an object being destroyed.
    if (userMenu_) {
        userMenu_->setMenuDelegate(nullptr);
        userMenu_->closeAllMenu();
    }
}

KXMenuWindowController* KXMenuWindowController::sharedMenuWindowController()
{
    auto& instance = menuWindowControllerInstance();
    if (!instance)
        instance = ns::make<KXMenuWindowController>();
    return instance.get();
}

void KXMenuWindowController::setSharedMenuWindowControllerForTesting(ns::Ref<KXMenuWindowController> controller)
{
    auto& instance = menuWindowControllerInstance();
    // The old controller is cleaned up before its reference goes, because its pending show holds a
    // bare pointer to it. Passing the current controller again leaves its menu alone.
    if (instance && instance != controller)
        instance->cleanUp();
    instance = std::move(controller);
}

// --- Showing -----------------------------------------------------------------------------------------------

void KXMenuWindowController::postMenuEvent(ns::Point point)
{
    // Cancels by name, so a menu already open stays until the new one is shown. Posts at 0 s and
    // 0.06 s give one menu, at about 0.16 s.
    ns::cancelPerforms(this, kMenuWindowOpenPerform);
    ns::perform(this, kMenuWindowOpenPerform, kMenuWindowOpenDelay, [this, point] {
        // Keeps the controller alive to the end of the show, even if something called on the way
        // releases the shared reference.
        auto protect = ns::protect(this);
        showControlMenu(point);
    });
}

void KXMenuWindowController::cancelMenuEvent()
{
    // Pending performs go first, so none can bring a menu back after the close.
    ns::cancelPerforms(this);
    closeMenu();
}

void KXMenuWindowController::cleanUp()
{
    cancelMenuEvent();
}

void KXMenuWindowController::closeMenu()
{
    // The member is emptied before the menu is touched, so a callback made while closing finds no
    // menu and does nothing, and a repeated call returns early. The local reference keeps the menu
    // alive through both calls below.
    ns::Ref<KLMenu> menu = std::move(userMenu_);
    if (!menu)
        return;
    menu->closeAllMenu();
    menu->setMenuDelegate(nullptr);
}

bool KXMenuWindowController::canShowMenu() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main && main->isWindowShowQuickStart())
        return false;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const int count = helper->getUserCount();
    // Two users are enough by themselves, one is enough only in view-only mode, and with none the
    // answer rests on floating video or the wall view checks below.
    if (helper->isFloatingVideoMode() || count > 1 || (count > 0 && helper->isViewOnly()))
        return true;
    if (main && main->isWallViewMode())
        return true;
    KXConfUIMgr* registry = menuWindowRegistry();
    KLAuxUIMgr* aux = registry ? registry->auxUIMgr() : nullptr;
    return aux && aux->isInWallVideo4SendingSharing();
}

void KXMenuWindowController::showControlMenu(ns::Point point)
{
    // Stored before the checks, so menuPoint also reports a request that was refused.
    point_ = point;
    if (!canShowMenu() || !KLUserHelper::getMySelf())
        return;
    // Comes after the checks, so a refused request leaves an earlier menu open.
    closeMenu();
    IRnxUser* me = KLUserHelper::getMySelf();
    KXConfUIMgr* registry = menuWindowRegistry();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    // Being a breakout moderator counts only while in a breakout session.
    const bool moderator = breakout && breakout->isBOSession() && breakout->isBOModerator();
    // The whole chain of || is the condition of the ?:. Either builder returns null when a user
    // cannot be found, and the attendee one also for a user on hold, hence the null test below.
    userMenu_ = me->IsHost() != 0 || me->IsCoHost() != 0 || moderator ? getHostMenu() : getAttendeeMenu();
    // An empty menu is kept, but there is nothing to show.
    if (userMenu_ && !userMenu_->itemArray().empty())
        userMenu_->popUpMenuAtLocation(point);
}

// --- Queries -----------------------------------------------------------------------------------------------

bool KXMenuWindowController::isMenuShowing() const
{
    // A menu without items is held but never popped up, so holding one does not mean it shows.
    return userMenu_ && userMenu_->isShowing();
}

bool KXMenuWindowController::isMenuOpeningForUser(uint32_t userId) const
{
    // Compares with the current userId_, so a setUserId call while a menu is open changes the
    // answer.
    return isMenuShowing() && KXConfHelper::sharedConfHelper()->isSameUser(int(userId_), int(userId));
}

// --- Notifications -----------------------------------------------------------------------------------------

void KXMenuWindowController::receiveEvent(ns::Event& event)
{
    using T = ns::EventType;
    const T type = event.type();
    // A left button release is not in this list and so never closes the menu.
    if (type != T::LeftMouseDown && type != T::RightMouseDown && type != T::RightMouseUp &&
        type != T::OtherMouseDown && type != T::OtherMouseUp)
        return;
    // isMenuShowing must come first, as it also proves that userMenu_ is not null.
    if (!isMenuShowing() || userMenu_->isMouseOnMenu())
        return;
    auto protect = ns::protect(this);
    // The menu is closed before the refresh, so isMenuShowing already answers false during the
    // update. Closing does not reset userId_, which still names the user to refresh.
    cancelMenuEvent();
    if (auto registry = ns::protect(menuWindowRegistry()))
        registry->updateVideoWithId(userId_, kVideoUpdateMenuClosed);
}

void KXMenuWindowController::requestCloseMenu(KLMenu* menu)
{
    // The null test matters: with no menu open userMenu_ is null too, and a null argument would
    // match it.
    if (menu && menu == userMenu_.get())
        cancelMenuEvent();
}

// --- Menus -------------------------------------------------------------------------------------------------

ns::Ref<KLMenu> KXMenuWindowController::newUserMenu() const
{
    auto menu = ns::make<KLMenu>();
    menu->init();
    // The menu never takes the meeting window's focus.
    if (KLMenuWindow* window = menu->window())
        window->setStyleMask(ns::WindowStyleMask::NonactivatingPanel);
    return menu;
}

// The title is a key for the localized strings, not the text shown. Target and action are the same
// for all these items, so the tag alone tells them apart; a tag without a case in onMenuAction
// merely closes the menu.
void KXMenuWindowController::addItem(KLMenu* menu, int tag, const char* title)
{
    auto item = ns::make<KLMenuItem>();
    item->initWithTitle(KXBundleHelper::localizedString(title));
    item->setTag(tag);
    item->setTarget(this);
    item->setAction(kMenuWindowAction);
    menu->addItem(item);
}

ns::Ref<KLMenu> KXMenuWindowController::getHostMenu()
{
    IRnxUser* me = KLUserHelper::getMySelf();
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId_));
    if (!me || !user)
        return {};
    ns::Ref<KLMenu> menu = newUserMenu();
    KLMenu* raw = menu.get();
    KXConfUIMgr* registry = menuWindowRegistry();
    KLSilentModeHelper* silent = registry ? registry->silentModeHelper() : nullptr;
    // Without a silent mode helper the user is treated as not on hold and gets the full list.
    if (silent && silent->getSilentModeMenuType4User(int(userId_)) == KLSilentModeHelper::kMenuOnHold) {
        // A held user can only be removed or let in.
        addExpelItemToMenu(raw, me, user);
        addSilentModeItemToMenu(raw, me, user);
    } else {
        addMuteItemToMenu(raw, me, user);
        addDisableTalkItemToMenu(raw, me, user);
        // Each separator is added only if the item before it was: with a video item but no chat
        // item there is one, with both there are two, with neither none.
        if (addVideoItemToMenu(raw, me, user))
            raw->addItem(KLMenuItem::separatorItem());
        if (addChatItemToMenu(raw, me, user))
            raw->addItem(KLMenuItem::separatorItem());
        addLockVideoItemToMenu(raw, me, user);
        addLockVideoItemFor2ndSrcToMenu(raw, me, user);
        addSpotlightVideoItemToMenu(raw, me, user);
        addMakeHostItemToMenu(raw, me, user);
        addMakeCoHostItemToMenu(raw, me, user);
        addMakeAttendeeItemToMenu(raw, me, user);
        addRecordItemToMenu(raw, me, user);
        addExpelItemToMenu(raw, me, user);
        addRenameItemToMenu(raw, me, user);
        addSilentModeItemToMenu(raw, me, user);
        addNoVideoUserMenuItemToMenu(raw, me, user);
        addShowOrHideMyVideoItemToMenu(raw, me, user);
        addRemoteCameraControlItemToMenu(raw, me, user);
        addCCEditItemToMenu(raw, me, user);
        addKeypadItemToMenu(raw, me, user);
    }
    menu->setMenuDelegate(this);
    return menu;
}

ns::Ref<KLMenu> KXMenuWindowController::getAttendeeMenu()
{
    IRnxUser* me = KLUserHelper::getMySelf();
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId_));
    if (!me || !user)
        return {};
    KXConfUIMgr* registry = menuWindowRegistry();
    KLSilentModeHelper* silent = registry ? registry->silentModeHelper() : nullptr;
    // Tested before a menu is made: an attendee gets no menu at all for a user on hold, whereas
    // the host menu still offers two items.
    if (silent && silent->getSilentModeMenuType4User(int(userId_)) == KLSilentModeHelper::kMenuOnHold)
        return {};
    ns::Ref<KLMenu> menu = newUserMenu();
    KLMenu* raw = menu.get();
    // Only my own video can be switched from this menu; the host menu tries the video item for any
    // user.
    if (KXConfHelper::sharedConfHelper()->isMyUserID(int(userId_)))
        addVideoItemToMenu(raw, me, user);
    addMuteItemToMenu(raw, me, user);
    addChatItemToMenu(raw, me, user);
    addLockVideoItemToMenu(raw, me, user);
    addLockVideoItemFor2ndSrcToMenu(raw, me, user);
    addRenameItemToMenu(raw, me, user);
    addNoVideoUserMenuItemToMenu(raw, me, user);
    addShowOrHideMyVideoItemToMenu(raw, me, user);
    addRemoteCameraControlItemToMenu(raw, me, user);
    addKeypadItemToMenu(raw, me, user);
    menu->setMenuDelegate(this);
    return menu;
}

// --- Acting ------------------------------------------------------------------------------------------------

void KXMenuWindowController::onMenuAction(ns::Object* sender)
{
    // The cast gives null both for a null sender and for an object that is not a menu item.
    auto* item = dynamic_cast<KLMenuItem*>(sender);
    if (!item)
        return;
    // The user may have left since the menu opened.
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId_));
    if (!user)
        return;
    auto protect = ns::protect(this);
    // The item may belong only to the menu, so it is held in case the action closes that menu
    // while this code runs.
    auto keepItem = ns::protect(item);
    // A copy, so the action keeps to one user even if a call below leads to setUserId.
    const uint32_t userId = userId_;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    auto registry = ns::protect(menuWindowRegistry());
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // The managers are held for the length of the action. Where one is null its case does nothing,
    // yet the menu still closes.
    auto alerts = ns::protect(registry ? registry->alertManager() : nullptr);
    auto plist = ns::protect(main ? main->plistMgr() : nullptr);
    auto video = ns::protect(registry ? registry->videoMgr() : nullptr);
    auto camera = ns::protect(registry ? registry->cameraRemoteController() : nullptr);
    auto active = ns::protect(main ? main->activeVideoController() : nullptr);
    // Read before the action runs, while the menu still has its window, so the alerts get the
    // screen the menu was on. It stays null without a menu or window.
    ns::Ref<ns::Screen> screen = userMenu_ && userMenu_->window() ? userMenu_->window()->screen() : nullptr;
    switch (int(item->tag())) {
    case kTagSpotlight:
        KLParticipantActions::toggleSpotlight(userId, true);
        break;
    case kTagMuteAudio:
        if (auto audio = ns::protect(registry ? registry->audioMgr() : nullptr))
            audio->onUserAudioById(userId);
        break;
    case kTagMakeHost:
        // The role is checked again at the click, since it may have changed while the menu was
        // open.
        if (alerts && user->IsHost() == 0)
            alerts->showMakeHostAlertWithNewHostId(userId, screen.get());
        break;
    case kTagMakeCoHost:
        if (alerts && user->IsCoHost() == 0)
            alerts->showMakeCoHostAlertWithNewCoHostId(userId, screen.get());
        break;
    case kTagRemove:
        if (alerts)
            alerts->showExpelAlertWithUserId(userId, screen.get());
        break;
    case kTagMakeAttendee:
        if (plist)
            plist->onMakeAttendeeById(userId);
        break;
    case kTagRecord:
        if (auto record = ns::protect(registry ? registry->recordMgr() : nullptr)) {
            // The direction follows the user's right at the click, not the item's title: if
            // recording was allowed after the menu opened, this choice forbids it.
            if (user->CanRecord() != 0)
                record->onForbidRecordByUserId(userId);
            else
                record->onAllowRecordByUserId(userId);
        }
        break;
    case kTagChat:
        // Zero from IsNotTrueUser means a true user; for others no chat opens.
        if (main && user->IsNotTrueUser() == 0)
            ns::protect(main)->openChatWithChatId(helper->isMyUserID(int(userId)) ? kMenuWindowEveryone : userId);
        break;
    case kTagPin:
        if (active) {
            // Like recording, pinning toggles on the state at the click, here and for the second
            // screen.
            if (helper->isUserLocked(int(userId)))
                active->onUnlockVideoByUserId(userId);
            else
                active->onLockVideoByUserId(userId);
        }
        break;
    case kTagPinSecondScreen:
        if (active) {
            if (helper->isUserLockedFor2ndScreen(int(userId)))
                active->onUnlockVideoFor2ndScreenByUserId(userId);
            else
                active->onLockVideoFor2ndScreenByUserId(userId);
        }
        break;
    case kTagRename:
        if (alerts && KLParticipantActions::mayOpenRename(userId))
            alerts->showRenameAlertWithUserId(userId, screen.get());
        break;
    case kTagClosedCaption:
        KLParticipantActions::changeClosedCaptionEditor(userId);
        break;
    case kTagSilentMode:
        KLParticipantActions::switchSilentMode(userId);
        break;
    case kTagStopVideo:
        if (video)
            video->onMuteUserVideoWithId(userId);
        break;
    case kTagAskStartVideo:
        if (video)
            video->onUnmuteUserVideoWithId(userId);
        break;
    case kTagStopMyVideo:
        if (video)
            video->muteMyVideo();
        break;
    case kTagStartMyVideo:
        if (video)
            video->unmuteMyVideo();
        break;
    case kTagSelfView:
        if (video)
            video->toggleShowOrNotMyVideo();
        break;
    case kTagNoVideoUsers:
        if (registry)
            registry->toggleNoVideoUsers();
        break;
    case kTagRequestCameraControl:
        if (camera)
            camera->requestControlCameraOfUser(userId);
        break;
    case kTagGiveUpCameraControl:
        if (camera)
            camera->giveUpControlCameraOfUser(userId);
        break;
    case kTagDisallowTalk:
        if (plist)
            plist->setAttendeeTempTalk(userId, false);
        break;
    case kTagKeypad:
        KLParticipantActions::toggleDialInPad(userId);
        break;
    default:
        break;
    }
    // Reached from every case, the default too. It cancels no performs, so a menu posted during
    // the action can still open.
    closeMenu();
}
