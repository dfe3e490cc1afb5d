/*
 * Builds the Meeting submenu of the application's main menu and keeps it in step with the running
 * meeting. A builder registered under the manager's nib name fills a menu from two static tables
 * and hands the items back through setters; the outlet number then ties an item to its title,
 * selector, hotkey and update method. After create() has set this up, appendMeetingMenu puts the
 * submenu into the main menu and removeMeetingMenu takes it out. On validation an update method
 * rewrites title, state or visibility from the feature managers and returns whether the item is
 * enabled. Actions fetch those managers again at the click, so they may find one missing.
 */
#include "toolbar/KLMeetingMenuMgr.h"

#include "Audio/KLAudioMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "core/IRnxUser.h"
#include "core/IRnxVideoAPI.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "participants/KLUserHelper.h"
#include "recording/KLRecordMgr.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarViewSupport.h"
#include "video/KLCameraControlHelper.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLHotkeyCombo.h"
#include "KCommonUI/KLMenuItemHotkey.h"

#include "ns/Application.h"
#include "ns/Menu.h"
#include "ns/Nib.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

using tbsupport::feature;
using tbsupport::loc;

// The resource's layout: an outlet, or a separator (with its outlet or none).
struct MeetingMenuSlot {
    int outlet;     // -1: a separator
    int separator;  // the separator's outlet, -1 for a plain one
};

// Rows are added to the menu top to bottom, so moving a row moves the item on screen. A separator
// needs its outlet here if an update method is to hide it together with the item it introduces;
// the plain ones stay visible whatever their neighbours do.
constexpr std::array kMeetingMenuLayout = {
    MeetingMenuSlot{KLMeetingMenuMgr::kMuteAudio, -1},
    MeetingMenuSlot{KLMeetingMenuMgr::kMuteVideo, -1},
    MeetingMenuSlot{KLMeetingMenuMgr::kSwitchCamera, -1},
    MeetingMenuSlot{-1, KLMeetingMenuMgr::kSeperatorSwitchFullscreen},
    MeetingMenuSlot{KLMeetingMenuMgr::kSwitchFullscreen, -1},
    MeetingMenuSlot{KLMeetingMenuMgr::kFloatOnTop, -1},
    MeetingMenuSlot{-1, KLMeetingMenuMgr::kSeperatorSwitchViewMode},
    MeetingMenuSlot{KLMeetingMenuMgr::kSwitchViewMode, -1},
    MeetingMenuSlot{-1, KLMeetingMenuMgr::kSeperatorSwitchMinimalVideo},
    MeetingMenuSlot{KLMeetingMenuMgr::kMinimalVideo, -1},
    MeetingMenuSlot{-1, -1},
    MeetingMenuSlot{KLMeetingMenuMgr::kShare, -1},
    MeetingMenuSlot{KLMeetingMenuMgr::kPauseResumeShare, -1},
    MeetingMenuSlot{-1, -1},
    MeetingMenuSlot{KLMeetingMenuMgr::kLocalRecord, -1},
    MeetingMenuSlot{KLMeetingMenuMgr::kCloudRecord, -1},
    MeetingMenuSlot{KLMeetingMenuMgr::kPauseResumeRecord, -1},
    MeetingMenuSlot{-1, -1},
    MeetingMenuSlot{KLMeetingMenuMgr::kMuteAll, -1},
    MeetingMenuSlot{KLMeetingMenuMgr::kUnmuteAll, -1},
    MeetingMenuSlot{-1, KLMeetingMenuMgr::kSeperatorInvite},
    MeetingMenuSlot{KLMeetingMenuMgr::kInvite, -1},
    MeetingMenuSlot{KLMeetingMenuMgr::kStopRemoteControl, -1},
};

bool isMeetingMenuSilent()
{
    return KXConfHelper::sharedConfHelper()->isInSilentMode();
}

bool isMeetingMenuViewOnly()
{
    return KXConfHelper::sharedConfHelper()->isViewOnly();
}

// Without a local user, or without a video status for that user, this counts as not sending, so
// the menu then offers Start Video and disables Switch Camera.
bool isMyVideoSending()
{
    IRnxUser* me = KLUserHelper::getMySelf();
    const RnxUserVideoStatus* video = me ? me->GetVideoStatus() : nullptr;
    return video && video->isSending != 0;
}

bool isMySharePaused()
{
    // Starts as false so that the share reads as running if the helper leaves the value untouched;
    // its result is not looked at.
    bool paused = false;
    KXConfHelper::sharedConfHelper()->isSharePaused(&paused);
    return paused;
}

// Null both when there is no share manager and when that manager has no remote control, so callers
// need a single check. The pointer is fetched anew for each use and not kept.
KLRemoteControlMgr* meetingMenuRemoteControl()
{
    KLShareMgr* share = feature(&KXConfUIMgr::shareMgr);
    return share ? share->getRemoteControlMgr() : nullptr;
}

// The sources of the shares shown in the meeting window and in the second
// window (0 where none is shown).
std::array<uint32_t, 2> watchedShareSources()
{
    // Index 0 is the meeting window and index 1 the second window. A missing window or sharing
    // controller leaves its 0, which callers must skip because it stands for no share and must not
    // be passed on as a source id.
    std::array<uint32_t, 2> sources{0, 0};
    if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
        if (KXConfSharingMainViewController* sharing = main->sharingViewController())
            sources[0] = sharing->getShareViewUserId();
    if (KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr())
        if (KXConfSharingMainViewController* sharing = aux->viewSharingController())
            sources[1] = sharing->getShareViewUserId();
    return sources;
}

void buildMeetingMenuResource(ns::Object& owner);

void registerMeetingMenuResource()
{
    // A builder already present under this name is kept, so creating a second manager does not
    // register again.
    if (ns::Nib::hasNib(KLMeetingMenuMgr::kNibName))
        return;
    ns::Nib::registerNib(KLMeetingMenuMgr::kNibName, buildMeetingMenuResource);
    // The builder is this module's code: withdraw it when the module goes.
    struct MeetingMenuNibWithdrawal {
        // Replaces the builder with an empty one, so the nib registry no longer points to a
        // function whose code may be unloaded.
        ~MeetingMenuNibWithdrawal() { ns::Nib::registerNib(KLMeetingMenuMgr::kNibName, {}); }
    };
    // As a function-local static it is constructed once, when a registration first gets this far,
    // and destroyed with the module's other statics.
    static MeetingMenuNibWithdrawal withdrawal;
}

// The command items' fixed facts, in outlet order.
struct MeetingMenuCommand {
    // A localization key, passed through loc() when the item is built; the update methods later
    // set their own titles over it.
    const char* title;
    // The same string names the menu item's action and the handler added in registerActions, so
    // both sides stay matched by reading it from here.
    const char* selector;
    void (KLMeetingMenuMgr::*action)(ns::Object*);
    // Null for a command without a hotkey; awakeFromNib and cleanup both test for it.
    const char* hotkey;
};

// The row number must equal the outlet number, because the builder, awakeFromNib and cleanup index
// this table by outlet. For example, row 2 is Switch Camera and must match entry 2 of kUpdates in
// validateMenuItem, updateSwitchCamera. A row inserted in one table alone would give the later
// items another command's title, action or update. A missing row at the end still compiles and
// leaves null pointers.
const MeetingMenuCommand kMeetingMenuCommands[KLMeetingMenuMgr::kOutletCount] = {
    {"Join Audio", "onMuteAudio:", &KLMeetingMenuMgr::onMuteAudio, kKLHotkeyOnOffAudio},
    {"Start Video", "onMuteVideo:", &KLMeetingMenuMgr::onMuteVideo, kKLHotkeyOnOffVideo},
    {"Switch Camera", "onSwitchCamera:", &KLMeetingMenuMgr::onSwitchCamera, kKLHotkeySwitchCamera},
    {"Enter Full Screen", "onSwitchFullscreen:", &KLMeetingMenuMgr::onSwitchFullscreen, kKLHotkeyFullScreen},
    {"LN_Keep_On_Top_35039", "onFloatOnTop:", &KLMeetingMenuMgr::onFloatOnTop, nullptr},
    {"Gallery View", "onSwitchViewMode:", &KLMeetingMenuMgr::onSwitchViewMode, kKLHotkeySwitchGallery},
    {"Enter Minimal View", "onSwitchMinimalVideo:", &KLMeetingMenuMgr::onSwitchMinimalVideo, kKLHotkeySwitchMinimal},
    {"Start Share", "onShare:", &KLMeetingMenuMgr::onShare, kKLHotkeyOnOffShare},
    {"Pause Share", "onPauseResumeShare:", &KLMeetingMenuMgr::onPauseResumeShare, kKLHotkeyPauseResumeShare},
    {"Record", "onLocalRecord:", &KLMeetingMenuMgr::onLocalRecord, kKLHotkeyLocalRecord},
    {"Record to the Cloud", "onCloudRecord:", &KLMeetingMenuMgr::onCloudRecord, kKLHotkeyCloudRecord},
    {"Pause Recording", "onPauseResumeRecord:", &KLMeetingMenuMgr::onPauseResumeRecord, kKLHotkeyPauseResumeRecord},
    {"Mute All", "onMuteAll:", &KLMeetingMenuMgr::onMuteAll, kKLHotkeyOffAllAudio},
    {"Unmute All", "onUnmuteAll:", &KLMeetingMenuMgr::onUnmuteAll, kKLHotkeyOnAllAudio},
    {"Invite", "onInvite:", &KLMeetingMenuMgr::onInvite, kKLHotkeyOnInvite},
    {"LN_Hotkey_Revoke_Remote_Control_41839", "onStopRemoteControl:", &KLMeetingMenuMgr::onStopRemoteControl,
     kKLHotkeyStopRemoteControl},
};

void buildMeetingMenuResource(ns::Object& owner)
{
    // The registry passes the owner as a plain object. An owner of another type gets no menu, and
    // nothing is built for it.
    auto* mgr = dynamic_cast<KLMeetingMenuMgr*>(&owner);
    if (!mgr)
        return;
    auto menu = ns::make<ns::Menu>(loc("Meeting"));
    for (const MeetingMenuSlot& slot : kMeetingMenuLayout) {
        // A negative outlet marks a separator and must be handled before the command lookup below,
        // which would otherwise index with -1. A slot of {-1, -1} adds a plain line and tells the
        // manager nothing, while {-1, kSeperatorInvite} also hands the line over so that
        // updateInvite can hide it.
        if (slot.outlet < 0) {
            auto separator = ns::MenuItem::separatorItem();
            menu->addItem(separator);
            if (slot.separator >= 0)
                mgr->setSeparator(KLMeetingMenuMgr::Separator(slot.separator), separator);
            continue;
        }
        const MeetingMenuCommand& command = kMeetingMenuCommands[slot.outlet];
        auto item = ns::make<ns::MenuItem>(loc(command.title), command.selector);
        // The click goes to the manager, where registerActions has put a handler under the item's
        // selector.
        item->setTarget(mgr);
        menu->addItem(item);
        mgr->setOutlet(KLMeetingMenuMgr::Outlet(slot.outlet), item);
    }
    mgr->setMeetingMenu(menu);
}

} // namespace

// --- Lifecycle -----------------------------------------------------------------------------------

ns::Ref<KLMeetingMenuMgr> KLMeetingMenuMgr::create()
{
    // The constructor alone leaves a manager without handlers or menu, so new managers should come
    // from here, where both steps are done.
    auto mgr = ns::make<KLMeetingMenuMgr>();
    mgr->initMenuMgr();
    return mgr;
}

KLMeetingMenuMgr::KLMeetingMenuMgr() = default;

KLMeetingMenuMgr::~KLMeetingMenuMgr()
{
    // Harmless after an explicit cleanup: released items are skipped and the main menu item is no
    // longer found.
    cleanup();
}

// The order matters: the builder must be registered before the nib is instantiated, and
// awakeFromNib needs the outlets the builder has set. If instantiation fails, the outlets stay
// empty and the later steps skip them; appendMeetingMenu then inserts an empty menu.
void KLMeetingMenuMgr::initMenuMgr()
{
    registerActions();
    registerMeetingMenuResource();
    if (ns::Nib::instantiateNibWithName(kNibName, *this))
        awakeFromNib();
    meetingIndex_ = kNotInserted;
}

void KLMeetingMenuMgr::registerActions()
{
    for (const MeetingMenuCommand& command : kMeetingMenuCommands) {
        // The handler keeps a plain pointer to the manager and so must not outlive it. The action
        // pointer is copied into the closure, which makes the handler independent of the loop
        // variable.
        registerAction(command.selector, [this, action = command.action](const ns::Value& sender) {
            (this->*action)(sender.objectValue().get());
        });
    }
}

void KLMeetingMenuMgr::awakeFromNib()
{
    for (int i = 0; i < kOutletCount; ++i) {
        // An outlet may be empty if the builder did not set it, and a command may have no hotkey;
        // either way there is nothing to tag.
        if (items_[i] && kMeetingMenuCommands[i].hotkey)
            kl_menu::setHkIdentifier(items_[i].get(), kMeetingMenuCommands[i].hotkey);
    }
}

void KLMeetingMenuMgr::cleanup()
{
    for (int i = 0; i < kOutletCount; ++i) {
        if (!items_[i])
            continue;
        // The identifier has to be cleared while the outlet still points to the item. The menu may
        // keep the item alive after the reset below, and it would then go on carrying the hotkey.
        if (kMeetingMenuCommands[i].hotkey)
            kl_menu::setHkIdentifier(items_[i].get(), {});
        items_[i].reset();
    }
    removeMeetingMenu();
}

// --- The main menu ---------------------------------------------------------------------------------

void KLMeetingMenuMgr::appendMeetingMenu(int64_t position)
{
    // Does nothing without a main menu or when the submenu is already in it, so repeated calls do
    // not insert a second Meeting item.
    ns::Menu* main = ns::Application::shared().mainMenu();
    if (!main || isMeetingMenuAppended())
        return;
    // A menu that did not load still inserts its (empty) item.
    if (!meetingMenu_)
        meetingMenu_ = ns::make<ns::Menu>();
    // Limits the position to a valid insertion index. With 7 items in the main menu, 20 becomes 7
    // and the item goes last, while -3 becomes 0 and it goes first.
    meetingIndex_ = std::clamp<int64_t>(position, 0, main->numberOfItems());
    auto item = ns::make<ns::MenuItem>(loc("Meeting"));
    meetingMenu_->setTitle(loc("Meeting"));
    item->setSubmenu(meetingMenu_);
    main->insertItem(item, meetingIndex_);
    // Remembered so that removal can find this very item; the reference has to be locked before
    // use, as the main menu may have dropped the item meanwhile.
    mainMenuItem_ = item;
}

// Looks for the submenu in the main menu itself and ignores meetingIndex_, so the answer stays
// right after other items are inserted or removed around it.
bool KLMeetingMenuMgr::isMeetingMenuAppended() const
{
    ns::Menu* main = ns::Application::shared().mainMenu();
    return main && meetingMenu_ && main->indexOfItemWithSubmenu(meetingMenu_.get()) >= 0;
}

void KLMeetingMenuMgr::removeMeetingMenu()
{
    // The item that holds this menu goes, wherever the main menu's changes
    // have moved it: removing by the remembered position alone could take
    // another module's menu.
    if (auto item = mainMenuItem_.lock()) {
        // The item may already have been taken out of its menu, in which case only the bookkeeping
        // below is left to do.
        if (ns::Menu* holder = item->menu())
            holder->removeItem(item.get());
    }
    mainMenuItem_.reset();
    // meetingMenu_ is kept, so a later appendMeetingMenu can insert the same submenu again under a
    // new main menu item.
    meetingIndex_ = kNotInserted;
}

// --- Validation ------------------------------------------------------------------------------------

bool KLMeetingMenuMgr::validateMenuItem(ns::MenuItem* item)
{
    // This check must come first: in the loop below a null item would equal an empty outlet and
    // then be dereferenced.
    if (!item)
        return true;
    using Update = bool (KLMeetingMenuMgr::*)(ns::MenuItem&);
    // Entry i updates the item of outlet i, in the same order as kMeetingMenuCommands; the two
    // tables have to change together.
    static constexpr Update kUpdates[kOutletCount] = {
        &KLMeetingMenuMgr::updateMuteAudio,        &KLMeetingMenuMgr::updateMuteVideo,
        &KLMeetingMenuMgr::updateSwitchCamera,     &KLMeetingMenuMgr::updateSwitchFullscreen,
        &KLMeetingMenuMgr::updateFloatOnTop,       &KLMeetingMenuMgr::updateSwitchViewMode,
        &KLMeetingMenuMgr::updateMinimalVideo,     &KLMeetingMenuMgr::updateShare,
        &KLMeetingMenuMgr::updatePauseResumeShare, &KLMeetingMenuMgr::updateLocalRecord,
        &KLMeetingMenuMgr::updateCloudRecord,      &KLMeetingMenuMgr::updatePauseResumeRecord,
        &KLMeetingMenuMgr::updateMuteAll,          &KLMeetingMenuMgr::updateUnmuteAll,
        &KLMeetingMenuMgr::updateInvite,           &KLMeetingMenuMgr::updateStopRemoteControl,
    };
    // Items are recognised by identity, not by title, since titles change with the meeting. An
    // item that is none of the outlets stays enabled.
    for (int i = 0; i < kOutletCount; ++i) {
        if (items_[i].get() == item)
            return (this->*kUpdates[i])(*item);
    }
    return true;
}

void KLMeetingMenuMgr::setSeparatorHidden(Separator which, bool hidden)
{
    // The separator is missing if the menu was never built.
    if (separators_[which])
        separators_[which]->setHidden(hidden);
}

bool KLMeetingMenuMgr::updateMuteAudio(ns::MenuItem& item)
{
    KLAudioMgr* audio = feature(&KXConfUIMgr::audioMgr);
    // Returning early leaves the last title in place and just disables the item.
    if (!audio || isMeetingMenuViewOnly() || isMeetingMenuSilent())
        return false;
    // The title follows how audio was joined: not joined gives Join Audio, computer audio gives
    // Mute or Unmute Audio, and any other way of joining gives the Telephone wording. A muted
    // phone participant therefore reads Unmute Telephone.
    if (!audio->isJoinAudio())
        item.setTitle(loc("Join Audio"));
    else if (audio->isJoinAudioByVoip())
        item.setTitle(loc(audio->isSelfMuted() ? "Unmute Audio" : "Mute Audio"));
    else
        item.setTitle(loc(audio->isSelfMuted() ? "Unmute Telephone" : "Mute Telephone"));
    return true;
}

bool KLMeetingMenuMgr::updateMuteVideo(ns::MenuItem& item)
{
    if (!feature(&KXConfUIMgr::videoMgr))
        return false;
    item.setTitle(loc(isMyVideoSending() ? "Stop Video" : "Start Video"));
    return !isMeetingMenuViewOnly() && !isMeetingMenuSilent();
}

bool KLMeetingMenuMgr::updateSwitchCamera(ns::MenuItem& item)
{
    item.setTitle(loc("Switch Camera"));
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    // Switching needs video being sent and a second camera: a count of 1 leaves the item disabled,
    // 2 enables it. The API pointer is tested before the count is read.
    return !isMeetingMenuViewOnly() && !isMeetingMenuSilent() && isMyVideoSending() && video &&
           video->GetCameraCount() > 1;
}

bool KLMeetingMenuMgr::updateSwitchFullscreen(ns::MenuItem& item)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    item.setTitle(loc(main && main->isFullScreen() ? "Exit Full Screen" : "Enter Full Screen"));
    // Availability is shown by hiding the item along with its separator, so the result stays true.
    // Without a main window both are hidden.
    const bool hidden = !main || !main->isAble2EnterFullscreen();
    item.setHidden(hidden);
    setSeparatorHidden(kSeperatorSwitchFullscreen, hidden);
    return true;
}

bool KLMeetingMenuMgr::updateFloatOnTop(ns::MenuItem& item)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    item.setTitle(loc("LN_Keep_On_Top_35039"));
    item.setState(main && main->isFloatOnTop() ? ns::MenuItemState::On : ns::MenuItemState::Off);
    // A missing main window leaves the item visible and unchecked; it is hidden just for minimal
    // view.
    item.setHidden(main && main->isMinimalVideoMode());
    return true;
}

bool KLMeetingMenuMgr::updateSwitchViewMode(ns::MenuItem& item)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    const bool gallery = main && main->isWallViewMode();
    item.setTitle(loc(gallery ? "Speaker View" : "Gallery View"));
    // The condition depends on the direction of the switch. In gallery view the item offers
    // Speaker View and is hidden while the user sends a share. Otherwise it offers Gallery View
    // and is hidden unless the main window can enter it, which also covers having no main window.
    const bool hidden = gallery ? KXConfHelper::sharedConfHelper()->isSendingSharing()
                                : !(main && main->isAble2EnterWallViewMode());
    item.setHidden(hidden);
    setSeparatorHidden(kSeperatorSwitchViewMode, hidden);
    return !isMeetingMenuViewOnly() && !isMeetingMenuSilent();
}

bool KLMeetingMenuMgr::updateMinimalVideo(ns::MenuItem& item)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    item.setTitle(loc(main && main->isMinimalVideoMode() ? "Exit Minimal View" : "Enter Minimal View"));
    const bool hidden = !main || !main->isAble2EnterMinimalVideo();
    item.setHidden(hidden);
    setSeparatorHidden(kSeperatorSwitchMinimalVideo, hidden);
    return !isMeetingMenuSilent();
}

bool KLMeetingMenuMgr::updateShare(ns::MenuItem& item)
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KLShareMgr* share = feature(&KXConfUIMgr::shareMgr);
    // Sharing computer audio alone counts as a share here, so the item then reads Stop Share;
    // onShare tests the same two conditions.
    const bool sending = helper->isSendingSharing() || helper->isSendingComputerAudio();
    item.setTitle(loc(sending ? "Stop Share" : "Start Share"));
    const bool hidden = (share && share->isScreenShareDisabled()) || isMeetingMenuViewOnly() || isMeetingMenuSilent();
    item.setHidden(hidden);
    return !hidden;
}

bool KLMeetingMenuMgr::updatePauseResumeShare(ns::MenuItem& item)
{
    KLShareMgr* share = feature(&KXConfUIMgr::shareMgr);
    item.setTitle(loc(isMySharePaused() ? "Resume Share" : "Pause Share"));
    // Unlike updateShare, this ignores computer audio sent on its own: Stop Share is offered in
    // that case, but Pause Share stays hidden.
    const bool shown = KXConfHelper::sharedConfHelper()->isSendingSharing() &&
                       !(share && share->isScreenShareDisabled()) && !isMeetingMenuSilent();
    item.setHidden(!shown);
    return shown;
}

bool KLMeetingMenuMgr::updateLocalRecord(ns::MenuItem& item)
{
    KLRecordMgr* record = feature(&KXConfUIMgr::recordMgr);
    if (!record)
        return false;
    // While a cloud recording is in progress the item does not offer to stop, even if a local
    // recording is reported too; stopping is then left to the cloud item.
    const bool stopping = record->amILocalRecording() && !record->isCMRInProgress();
    item.setTitle(loc(stopping ? "Stop Recording" : record->canStartCMR() ? "Record on this Computer" : "Record"));
    bool hidden = isMeetingMenuViewOnly() || isMeetingMenuSilent();
    // The permission checks apply to starting. A running local recording keeps its Stop Recording
    // item even if local recording has since been disabled, unless the user is view-only or in
    // silent mode.
    if (!hidden && !stopping)
        hidden = record->isLocalRecordDisabled() || !record->canStartRecording();
    item.setHidden(hidden);
    return !hidden;
}

bool KLMeetingMenuMgr::updateCloudRecord(ns::MenuItem& item)
{
    KLRecordMgr* record = feature(&KXConfUIMgr::recordMgr);
    if (!record)
        return false;
    // A cloud recording the user may not stop does not count as stopping, so the item falls
    // through to the checks for starting one.
    const bool stopping = record->isCMRInProgress() && record->canStopRecording();
    item.setTitle(loc(stopping ? "Stop Recording" : "Record to the Cloud"));
    bool hidden = isMeetingMenuViewOnly() || isMeetingMenuSilent();
    if (!hidden && !stopping)
        hidden = !record->canStartCMR() || !record->canStartRecording();
    item.setHidden(hidden);
    return !hidden;
}

bool KLMeetingMenuMgr::updatePauseResumeRecord(ns::MenuItem& item)
{
    KLRecordMgr* record = feature(&KXConfUIMgr::recordMgr);
    if (!record)
        return false;
    const bool resume = record->canResumeRecording();
    const bool pause = record->canPauseRecording();
    // Resume takes precedence if both are reported. If neither is possible the title reads Pause
    // Recording, but the item is hidden below.
    item.setTitle(loc(resume ? "Resume Recording" : "Pause Recording"));
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    const bool hidden = isMeetingMenuViewOnly() || isMeetingMenuSilent() || (main && main->isMinimalVideoMode()) ||
                        (!resume && !pause);
    item.setHidden(hidden);
    return !hidden;
}

bool KLMeetingMenuMgr::updateMuteAll(ns::MenuItem& item)
{
    KLAudioMgr* audio = feature(&KXConfUIMgr::audioMgr);
    item.setTitle(loc("Mute All"));
    // Without an audio manager the item is hidden, the same as when the user may not mute
    // everyone.
    item.setHidden(!(audio && audio->canMuteAll()));
    return true;
}

bool KLMeetingMenuMgr::updateUnmuteAll(ns::MenuItem& item)
{
    KLAudioMgr* audio = feature(&KXConfUIMgr::audioMgr);
    item.setTitle(loc("Unmute All"));
    item.setHidden(!(audio && audio->canUnmuteAll()));
    return true;
}

bool KLMeetingMenuMgr::updateInvite(ns::MenuItem& item)
{
    KLBreakoutSessionMgr* bo = feature(&KXConfUIMgr::BOMgr);
    item.setTitle(loc("Invite"));
    // One condition drives both the item and the separator above it, so no stray line remains in
    // webinars, breakout sessions, silent mode or view-only.
    const bool hidden = isMeetingMenuSilent() || KXConfHelper::sharedConfHelper()->isWebinar() ||
                        (bo && bo->isBOSession()) || isMeetingMenuViewOnly();
    item.setHidden(hidden);
    setSeparatorHidden(kSeperatorInvite, hidden);
    return true;
}

bool KLMeetingMenuMgr::updateStopRemoteControl(ns::MenuItem& item)
{
    item.setTitle(loc("LN_Hotkey_Revoke_Remote_Control_41839"));
    item.setHidden(!isShowItem());
    return true;
}

// True when stopRemoteControl would have something to end, in either role: someone controls the
// share the user sends, or the user controls a share shown in one of the two windows. The
// conditions are the same as there and should be changed together.
bool KLMeetingMenuMgr::isShowItem()
{
    KLRemoteControlMgr* remote = meetingMenuRemoteControl();
    if (!remote)
        return false;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // For a share the user sends, the user's own ID serves as the share source ID.
    if (helper->isSendingSharing() && remote->isSomeoneHasPrivilegeWithShareSourceId(uint32_t(helper->getMyUserID())))
        return true;
    if (!helper->isReceivingSharing())
        return false;
    for (uint32_t source : watchedShareSources()) {
        if (source != 0 && remote->amIHasPrivilegeWithShareSourceId(source))
            return true;
    }
    return false;
}

// --- Actions -------------------------------------------------------------------------------------

void KLMeetingMenuMgr::onMuteAudio(ns::Object*)
{
    if (auto audio = ns::protect(feature(&KXConfUIMgr::audioMgr)))
        audio->onAudio();
}

void KLMeetingMenuMgr::onMuteVideo(ns::Object*)
{
    if (auto video = ns::protect(feature(&KXConfUIMgr::videoMgr)))
        video->onMyVideo();
}

void KLMeetingMenuMgr::onSwitchCamera(ns::Object*)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // The toolbar's video menu is closed before the camera changes; a missing toolbar does not
    // prevent the switch.
    if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
        toolbar->closeVideoOptionMenu();
    if (auto camera = ns::protect(feature(&KXConfUIMgr::cameraRemoteController)))
        camera->onRespondSwitchCamera();
}

void KLMeetingMenuMgr::onSwitchFullscreen(ns::Object*)
{
    switchFullscreen();
}

void KLMeetingMenuMgr::switchFullscreen()
{
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    if (!main)
        return;
    // Read before the toggle, because the preference must record what the user asked for: false
    // here stores true. Asking again after the toggle would depend on whether the change had
    // already taken effect.
    const bool wasFullScreen = main->isFullScreen();
    main->toggleFullScreen();
    if (auto preferences = ns::protect(feature(&KXConfUIMgr::userMeetingPreferences)))
        preferences->setMeetingMainWindowFullscreenStatusByUser(!wasFullScreen);
}

void KLMeetingMenuMgr::onFloatOnTop(ns::Object*)
{
    // Each window flips its own setting, and either may be missing. The check mark in
    // updateFloatOnTop follows the main window.
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->toggleFloatOnTop();
    if (auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr()))
        aux->toggleFloatOnTop();
}

void KLMeetingMenuMgr::onSwitchViewMode(ns::Object*)
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->toggleWallViewMode();
}

void KLMeetingMenuMgr::onSwitchMinimalVideo(ns::Object*)
{
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    if (!main)
        return;
    if (main->isMinimalVideoMode())
        main->exitMinimalViewMode();
    else
        main->enterMinimalViewMode();
}

void KLMeetingMenuMgr::onShare(ns::Object*)
{
    auto share = ns::protect(feature(&KXConfUIMgr::shareMgr));
    if (!share)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Stops either kind of share. If nothing is being sent, the selection window opens unless it
    // is already showing, so a repeated hotkey does not open it twice.
    if (helper->isSendingSharing() || helper->isSendingComputerAudio())
        share->stopShare();
    else if (!share->isSelectShareWindowShowing())
        share->showSelectShareWindow();
}

void KLMeetingMenuMgr::onPauseResumeShare(ns::Object*)
{
    pauseResumeShare();
}

void KLMeetingMenuMgr::pauseResumeShare()
{
    // Read once, so the logged action and the call made below agree even if the state changes in
    // between.
    const bool paused = isMySharePaused();
    KXConfHelper::sharedConfHelper()->logClientAction("FIT", paused ? "Resume Share" : "Pause Share", "");
    auto sending = ns::protect(feature(&KXConfUIMgr::sharingSendingController));
    if (!sending)
        return;
    if (paused)
        sending->resumeShare();
    else
        sending->pauseShare();
}

void KLMeetingMenuMgr::onLocalRecord(ns::Object*)
{
    auto record = ns::protect(feature(&KXConfUIMgr::recordMgr));
    if (!record)
        return;
    // A cloud recording that may be paused or stopped by hand is stopped
    // from its own item.
    if (record->isCMRInProgress() && record->canManualPauseOrStopCMR())
        return;
    record->onRecord();
}

void KLMeetingMenuMgr::onCloudRecord(ns::Object*)
{
    auto record = ns::protect(feature(&KXConfUIMgr::recordMgr));
    if (!record || !record->canStartCMR())
        return;
    // A cloud recording that is still connecting is treated like a running one, so a second click
    // brings up the stop alert instead of a second start.
    if (record->isCMRConnecting() || record->isCMRInProgress())
        record->showStopRecordingAlert();
    else
        record->onCMRRecord();
}

void KLMeetingMenuMgr::onPauseResumeRecord(ns::Object*)
{
    auto record = ns::protect(feature(&KXConfUIMgr::recordMgr));
    // The menu may not have been validated since the recording ended, so the state is checked
    // again at the click.
    if (record && record->amIRecording())
        record->onPauseResumeRecord();
}

void KLMeetingMenuMgr::onMuteAll(ns::Object*)
{
    if (auto audio = ns::protect(feature(&KXConfUIMgr::audioMgr)))
        audio->onMuteAllAudio();
}

void KLMeetingMenuMgr::onUnmuteAll(ns::Object*)
{
    if (auto audio = ns::protect(feature(&KXConfUIMgr::audioMgr)))
        audio->onUnmuteAllAudio();
}

void KLMeetingMenuMgr::onInvite(ns::Object*)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    auto toolbar = ns::protect(main ? main->toolbarController() : nullptr);
    if (!toolbar)
        return;
    // Tips are taken down before the invitation appears, so the two are not on screen together.
    toolbar->hideAllTips();
    toolbar->onShowInvite();
}

void KLMeetingMenuMgr::onStopRemoteControl(ns::Object*)
{
    stopRemoteControl();
}

// Ends control in both roles, one after the other: first control others hold over the user's
// share, then control the user holds over shares being watched. With neither in effect no
// privilege is touched.
void KLMeetingMenuMgr::stopRemoteControl()
{
    auto remote = ns::protect(meetingMenuRemoteControl());
    if (!remote)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const uint32_t me = uint32_t(helper->getMyUserID());
    if (helper->isSendingSharing() && remote->isSomeoneHasPrivilegeWithShareSourceId(me)) {
        remote->presenterStopRemoteControl();
        // The window is closed after control has been stopped, and just when the manager returns a
        // user list.
        if (remote->getRemoteControllUserList())
            remote->closeRemoteControlWindow();
    }
    // Whatever follows concerns watched shares, including the closing of fit bar menus, so a user
    // who only sends a share is done here.
    if (!helper->isReceivingSharing())
        return;
    for (uint32_t source : watchedShareSources()) {
        // The privilege is asked for again on each pass. If both windows show the same source, the
        // second pass gives it up again only if the manager still reports it.
        if (source != 0 && remote->amIHasPrivilegeWithShareSourceId(source))
            remote->giveUpRemoteControlPrivilegeWithShareSourceId(source);
    }
    if (auto bars = ns::protect(feature(&KXConfUIMgr::fitbarMgr))) {
        for (KLFitBar* bar : bars->fitBarArray()) {
            // A bar may be null, have no window, or have a window without a status view; each step
            // is tested so that such a bar is skipped and the loop goes on to the next.
            KLFitStatusWindow* window = bar ? bar->fitWindow() : nullptr;
            KLFitStatusView* status = window ? window->statusView() : nullptr;
            if (status && status->isMenuShowing())
                status->closeMoreMenu();
        }
    }
}
