// The toolbar's option menus (audio, video, share, record, support,
// interpretation, live transcript): their contents, built from the meeting
// each time they open, the one handler of their items, the device choices
// and the closing of menus with their buttons' highlight.

#include "toolbar/KXConfToolbarView.h"

#include "Audio/KLAudioMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "controls/KLMenu.h"
#include "controls/KLMenuItem.h"
#include "core/IRnxAudioAPI.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxUser.h"
#include "core/IRnxVideoAPI.h"
#include "frame/entry/KLNotificationCenter.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "interpretation/KLInterpretLanguage.h"
#include "interpretation/KLInterpretationMgr.h"
#include "participants/KLUserHelper.h"
#include "recording/KLRecordMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfDeviceMenus.h"
#include "toolbar/KXConfToolbarViewSupport.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLHotkeyCombo.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using tbsupport::feature;
using tbsupport::fillOne;
using tbsupport::loc;

// The items built here share this one action; onMenuAction tells them apart by tag, so each tag
// must be unique among them unless two items are meant to do the same.
constexpr const char* kMenuAction = "onMenuAction:";

ns::Ref<ns::Color> greyTitleColor()
{
    return ns::Color::calibratedRGB(191.0 / 255, 191.0 / 255, 191.0 / 255, 1.0);
}

// The toolbar is the menu's delegate until closeMenuInSlot detaches it.
ns::Ref<KLMenu> newToolbarMenu(KXConfToolbarView* owner)
{
    auto menu = ns::make<KLMenu>();
    menu->init();
    menu->setMenuDelegate(owner);
    return menu;
}

// An item that sends action to the toolbar; checked items show the check
// mark as image and hover image.
ns::Ref<KLMenuItem> toolbarMenuItem(KXConfToolbarView* owner, const std::string& title, int tag,
                                    const char* action = kMenuAction, bool checked = false)
{
    return KLMenuItem::checkableItem(title, tag, owner, action, checked);
}

// The share menu's variant: the same item as toolbarMenuItem, with a grey title.
ns::Ref<KLMenuItem> greyItem(KXConfToolbarView* owner, const std::string& title, int tag,
                             const char* action = kMenuAction, bool checked = false)
{
    auto item = toolbarMenuItem(owner, title, tag, action, checked);
    item->setTitleColor(greyTitleColor());
    return item;
}

// One record-family item: white title in the menu font, the shortcut's
// symbols at the right when it has a valid combination.
ns::Ref<KLMenuItem> recordFamilyItem(KXConfToolbarView* owner, const std::string& title, int tag,
                                     const char* hotkey)
{
    return confdevicemenus::shortcutItem(owner, title, tag, kMenuAction, hotkey);
}

// Gives null for a null sender or one of another class; the action handlers then return without
// doing anything.
KLMenuItem* asMenuItem(ns::Object* sender)
{
    return dynamic_cast<KLMenuItem*>(sender);
}

bool isRecordingNow()
{
    return KXConfHelper::sharedConfHelper()->amIRecordingNow();
}

} // namespace

// --- Audio, video and share ---------------------------------------------------------------------

confdevicemenus::Owner KXConfToolbarView::deviceMenuOwner()
{
    // Describes this toolbar to the device menu builders: it is both target and delegate, and the
    // settings item gets the tag that onMenuAction handles as kMenuTagVideoSettings.
    confdevicemenus::Owner owner;
    owner.target = this;
    owner.delegate = this;
    owner.optionAction = kMenuAction;
    owner.videoSettingsTag = kMenuTagVideoSettings;
    owner.supportTelephonyOEX = isSupportTelephonyOEX();
    return owner;
}

ns::Ref<KLMenu> KXConfToolbarView::getAudioOptionMenu()
{
    return confdevicemenus::audioOptionMenu(deviceMenuOwner());
}

ns::Ref<KLMenu> KXConfToolbarView::getVideoOptionMenu()
{
    return confdevicemenus::videoOptionMenu(deviceMenuOwner());
}

ns::Ref<KLMenu> KXConfToolbarView::getShareMenu()
{
    // With no share manager there is no menu at all, so callers must expect null. The record and
    // transcript menus are returned even without their managers.
    KLShareMgr* share = feature(&KXConfUIMgr::shareMgr);
    if (!share)
        return nullptr;
    // Type 3 means several may share at once. Any other value checks the first item, so exactly
    // one of the two choices is in force.
    const bool several = share->getShareSettingType() == 3;
    const bool locked = share->isSharSettingTypeLocked();
    const bool webinar = KXConfHelper::sharedConfHelper()->isWebinar();
    auto menu = newToolbarMenu(this);
    auto one = greyItem(this,
                        loc(webinar ? "One panelist can share at a time" : "One participant can share at a time"),
                        kMenuTagShareOneAtATime, kMenuAction, !several);
    // A locked setting still shows which choice is in force, but neither item can be picked.
    one->setEnable(!locked);
    menu->addItem(one);
    // When multiple sharing is disabled the second choice is left out rather than greyed.
    if (!share->isMultiShareDisabled()) {
        auto many = greyItem(this,
                             loc(webinar ? "Multiple panelists can share simultaneously"
                                         : "Multiple participants can share simultaneously"),
                             kMenuTagShareSeveralAtOnce, kMenuAction, several);
        many->setEnable(!locked);
        menu->addItem(many);
    }
    menu->addItem(KLMenuItem::separatorItem());
    menu->addItem(greyItem(this, loc("Advanced Sharing Options..."), kMenuTagAdvancedSharing));
    return menu;
}

// --- Recording -------------------------------------------------------------------------------------

ns::Ref<KLMenuItem> KXConfToolbarView::getRecordMenuItem()
{
    // Returns null when recording is disabled, when local recording is, or when there is no record
    // manager; getRecordMenu then skips the item.
    KLRecordMgr* record = feature(&KXConfUIMgr::recordMgr);
    if (KXConfHelper::sharedConfHelper()->isRecordDisabled() || !record || record->isLocalRecordDisabled())
        return nullptr;
    // The longer title is used only when cloud recording can also start, to tell the two items
    // apart. The tag is the Record button's own, but onMenuAction has a case for it, so the click
    // goes to onRecord and not to the button's action.
    const char* title = isRecordingNow() ? "Stop Recording" : record->canStartCMR() ? "Record on this Computer" : "Record";
    return recordFamilyItem(this, loc(title), kTagRecord, kKLHotkeyLocalRecord);
}

// Does not ask whether cloud recording can start; that is up to the caller, and getRecordMenu
// checks it first. The stop title serves callers that ask while a recording runs, which
// getRecordMenu does not.
ns::Ref<KLMenuItem> KXConfToolbarView::getCMRMenuItem()
{
    if (KXConfHelper::sharedConfHelper()->isRecordDisabled())
        return nullptr;
    return recordFamilyItem(this, loc(isRecordingNow() ? "Stop Recording" : "Record to the Cloud"),
                            kMenuTagCloudRecord, kKLHotkeyCloudRecord);
}

ns::Ref<KLMenuItem> KXConfToolbarView::getPauseResumeRecordMenuItem()
{
    KLRecordMgr* record = feature(&KXConfUIMgr::recordMgr);
    // There is nothing to pause unless this user is recording, so the item is null otherwise.
    if (KXConfHelper::sharedConfHelper()->isRecordDisabled() || !record || !record->amIRecording())
        return nullptr;
    return recordFamilyItem(this, loc(record->isRecordingPaused() ? "Resume Recording" : "Pause Recording"),
                            kMenuTagPauseResumeRecord, kKLHotkeyPauseResumeRecord);
}

ns::Ref<KLMenu> KXConfToolbarView::getRecordMenu()
{
    KLRecordMgr* record = feature(&KXConfUIMgr::recordMgr);
    auto menu = newToolbarMenu(this);
    if (auto local = getRecordMenuItem())
        menu->addItem(local);
    // During a recording the cloud item would carry the same Stop Recording title as the local
    // one, so it is offered only before one starts.
    if (record && record->canStartCMR() && !isRecordingNow()) {
        if (auto cloud = getCMRMenuItem())
            menu->addItem(cloud);
    }
    if (auto pause = getPauseResumeRecordMenuItem())
        menu->addItem(pause);
    // Never null, but it has no items when all three builders return null.
    return menu;
}

// --- Support, interpretation, live transcript -----------------------------------------------------

ns::Ref<KLMenu> KXConfToolbarView::getSupportMenu()
{
    auto menu = newToolbarMenu(this);
    // With one other participant there is no one to choose: no ellipsis.
    const bool choose = KLUserHelper::getAllUserCount() != 2;
    auto title = [choose](const char* plain, const char* withChoice) { return loc(choose ? withChoice : plain); };
    // While a support share is being received, stopping it replaces both control requests.
    // Otherwise they appear only if some participant supports them.
    if (KXConfHelper::sharedConfHelper()->isReceivingSharing() && KLUserHelper::isSendingShareUserSupportAutoShare()) {
        menu->addItem(toolbarMenuItem(this, loc("Stop Remote Support"), kMenuTagStopRemoteSupport));
    } else if (!KLUserHelper::getSupportAutoShareUsersIdArray().empty()) {
        menu->addItem(toolbarMenuItem(this, title("Request Desktop Control", "Request Desktop Control..."),
                                      kMenuTagRequestDesktopControl));
        menu->addItem(toolbarMenuItem(this, title("Request Application Control", "Request Application Control..."),
                                      kMenuTagRequestAppControl));
    }
    // Restart depends on its own list of users, so it can appear beside the stop item or alone.
    if (!KLUserHelper::getSupportAutoRebootUsersIdArray().empty())
        menu->addItem(toolbarMenuItem(this, title("Request Computer Restart", "Request Computer Restart..."),
                                      kMenuTagRequestRestart));
    return menu;
}

ns::Ref<KLMenu> KXConfToolbarView::getInterpretationMenu()
{
    auto menu = newToolbarMenu(this);
    ns::Ref<KLInterpretLanguage> active = KLInterpretationMgr::getParticipantActiveLan();
    // -1 stands for no interpretation. Having no active language and having one whose id is -1
    // both check the Off item.
    const int32_t activeId = active ? active->language() : -1;
    auto addLanguage = [&](const std::string& title, const ns::Ref<KLInterpretLanguage>& language, bool checked) {
        auto item = toolbarMenuItem(this, title, kMenuTagListenLanguage, kMenuAction, checked);
        // All language items share one tag, so the language itself travels with the item;
        // onMenuAction reads it back from the extra info.
        item->setExtraInfo(ns::Value(language));
        // The check mark is an image, so the label also puts the selected state into words.
        item->setAccessibilityLabel(checked ? title + ", " + loc("LN_Accessibility_Selected_60775") : title);
        menu->addItem(item);
    };
    // Off is a language object like the others, with the id uint32_t(-1), the same bits as the
    // signed -1 in activeId. Choosing it therefore needs no special case in onMenuAction.
    addLanguage(loc("Off"), KLInterpretLanguage::interpretLanguage(uint32_t(-1)), activeId == -1);
    if (auto languages = KLInterpretationMgr::getAvailableInterpreteLansList()) {
        for (const auto& language : *languages) {
            if (language)
                addLanguage(loc(language->name().value_or(std::string())), language, language->language() == activeId);
        }
    }
    // Only the host gets the management item. It borrows the Interpretation button's tag, for
    // which onMenuAction has its own case that opens the management window.
    if (KLUserHelper::amIHost()) {
        menu->addItem(KLMenuItem::separatorItem());
        menu->addItem(
            toolbarMenuItem(this, loc("LN_Interpretation_ManagerInterpretation_73504"), kTagInterpretation));
    }
    return menu;
}

ns::Ref<KLMenu> KXConfToolbarView::getLiveTranscriptMenu()
{
    KLClosedCaptionMgr* cc = feature(&KXConfUIMgr::closedCaptionMgr);
    auto menu = newToolbarMenu(this);
    // Without a caption manager all four flags are false, and the menu holds only the settings
    // item.
    const bool hasCaptions = cc && cc->hasClosedCaption();
    const bool hasTranscription = cc && cc->hasLiveTranscription();
    const bool enabled = cc && cc->isLiveTranscriptionEnabled();
    const bool needCC = cc && cc->isNeedShowCCButton();
    // Turning live transcription on or off is for the host alone, and only while there are no
    // closed captions.
    if (hasTranscription && !hasCaptions && KLUserHelper::amIHost())
        menu->addItem(toolbarMenuItem(
            this, loc(enabled ? "LN_72640_Disable Live Transcript" : "LN_72640_Enable Live Transcript"),
            kMenuTagLiveTranscript));
    if (needCC || enabled) {
        // Subtitles need a source, either running transcription or captions. If only needCC holds,
        // the full transcript item is added without this one.
        if (enabled || hasCaptions)
            menu->addItem(toolbarMenuItem(
                this, loc(cc && cc->isLTWindowShouldShow() ? "LN_72640_Hide Subtitle" : "LN_72640_Show Subtitle"),
                kMenuTagSubtitle));
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        KLSidePanelMgr* side = main ? main->sidePanelMgr() : nullptr;
        // The transcript may be in its own panel or inside the side panel, and either counts as
        // shown. onMenuAction makes the same test, so the title and what the click does agree;
        // change both together.
        const bool panelShown = (cc && cc->getPanelVisible()) || (side && side->isCloseCaptionViewInSidePanel());
        menu->addItem(toolbarMenuItem(
            this, loc(panelShown ? "LN_72640_Close Full Transcript" : "LN_72640_View Full Transcript"),
            kMenuTagFullTranscript));
    }
    menu->addItem(toolbarMenuItem(this, loc("LN_72640_Subtitle Settings..."), kMenuTagSubtitleSettings));
    return menu;
}

// --- Item actions -----------------------------------------------------------------------------------

void KXConfToolbarView::onMenuAction(ns::Object* sender)
{
    KLMenuItem* item = asMenuItem(sender);
    if (!item)
        return;
    auto protect = ns::protect(this);
    // Closing a menu drops the toolbar's reference to it, and the item could go with it. The item,
    // the toolbar and the managers are held until the handler ends.
    auto keepItem = ns::protect(item);
    const int tag = int(item->tag());
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    auto audio = ns::protect(feature(&KXConfUIMgr::audioMgr));
    auto share = ns::protect(feature(&KXConfUIMgr::shareMgr));
    auto record = ns::protect(feature(&KXConfUIMgr::recordMgr));
    auto cc = ns::protect(feature(&KXConfUIMgr::closedCaptionMgr));
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    // Record items may be reached from the Record menu or from More, so both are closed; a menu
    // that is not open is skipped. The transcript pair below works the same way.
    auto closeRecordAndMore = [this] {
        closeRecordMenu();
        closeMoreMenu();
    };
    auto closeTranscriptAndMore = [this] {
        closeMoreMenu();
        closeLiveTranscriptMenu();
    };
    switch (tag) {
    case kTagAudioSetting:
        closeAudioOptionMenu();
        openAudioSettings();
        break;
    case kMenuTagSwitchToPhone:
        closeAudioOptionMenu();
        if (audio)
            audio->showAudioInfoWithTag(KLAudioMgr::kAudioInfoJoinByPhone);
        break;
    case kMenuTagTestAudio:
        closeAudioOptionMenu();
        if (audio)
            audio->startAudioWizard();
        break;
    case kMenuTagVideoSettings:
        closeVideoOptionMenu();
        helper->notifyPTOpenMediaSetting(2);
        break;
    case kTagInvite:
        closeMoreMenu();
        onInviteButtonClicked(nullptr);
        break;
    case kMenuTagShareOneAtATime:
        // Only a real change is sent. From type 3 this sets 0; any other type already means one at
        // a time and is left as it is, so picking the checked item just closes the menu.
        if (share && share->getShareSettingType() == 3)
            share->checkAndSetShareSettingType(0);
        closeShareMenu();
        break;
    case kMenuTagShareSeveralAtOnce:
        if (share && share->getShareSettingType() != 3)
            share->checkAndSetShareSettingType(3);
        closeShareMenu();
        break;
    case kMenuTagAdvancedSharing:
        if (share)
            share->showShareSettingWindow();
        closeShareMenu();
        break;
    case kTagRecord:
        closeRecordAndMore();
        if (record)
            record->onRecord();
        break;
    case kMenuTagCloudRecord:
        closeRecordAndMore();
        // The one item both starts and stops: while the cloud recording is connecting or running,
        // the click asks about stopping instead of starting another.
        if (record && !record->isCMRConnecting() && !record->isCMRInProgress())
            record->onCMRRecord();
        else if (record)
            record->showStopRecordingAlert();
        break;
    case kMenuTagPauseResumeRecord:
        closeRecordAndMore();
        if (record)
            record->onPauseResumeRecord();
        break;
    case kMenuTagLeaveComputerAudio:
        closeAudioOptionMenu();
        if (audio)
            audio->onLeaveVoip();
        break;
    case kMenuTagRequestDesktopControl:
    case kMenuTagRequestAppControl:
    case kMenuTagRequestRestart:
    case kMenuTagStopRemoteSupport: {
        closeSupportMenu();
        // The four support items share one call, and this number tells the remote control manager
        // which was chosen. Stop is the fall-through value 4, so a further tag added to this case
        // needs its own branch.
        const int type = tag == kMenuTagRequestDesktopControl ? 1
                         : tag == kMenuTagRequestAppControl   ? 2
                         : tag == kMenuTagRequestRestart      ? 3
                                                              : 4;
        if (auto remote = ns::protect(share ? share->getRemoteControlMgr() : nullptr))
            remote->onSupportCenterRequestRemoteControlWithType(type);
        break;
    }
    case kMenuTagVirtualBackground:
        closeVideoOptionMenu();
        helper->notifyPTOpenMediaSetting(7);
        break;
    case kTagInterpretation:
        if (auto interpretation = ns::protect(feature(&KXConfUIMgr::interpretationMgr)))
            interpretation->showInterpretationMgrWindow();
        closeInterpretationMenu();
        break;
    case kMenuTagListenLanguage:
        // An item without a language changes nothing; the menu closes all the same.
        if (auto language = item->extraInfo().objectAs<KLInterpretLanguage>())
            KLInterpretationMgr::setParticipantActiveLan(language.get());
        closeInterpretationMenu();
        break;
    case kMenuTagLiveTranscript:
        closeTranscriptAndMore();
        if (cc)
            cc->onLiveTranscriptButtonClicked();
        break;
    case kMenuTagSubtitle:
        closeTranscriptAndMore();
        // Asks again at click time instead of trusting the item's title, since the window may have
        // changed while the menu was open.
        if (cc && cc->isLTWindowShouldShow())
            cc->closeCCLiveTranscriptWindow();
        else if (cc)
            cc->openCCLiveTranscriptWindow();
        break;
    case kMenuTagFullTranscript: {
        closeTranscriptAndMore();
        KLSidePanelMgr* side = main ? main->sidePanelMgr() : nullptr;
        const bool shown = (cc && cc->getPanelVisible()) || (side && side->isCloseCaptionViewInSidePanel());
        // Open and close both go through the main window manager, so without it the click only
        // closes the menus.
        if (main && shown)
            main->closeCloseCaptionPanel();
        else if (main)
            main->openCloseCaptionPanel();
        break;
    }
    case kMenuTagSubtitleSettings:
        closeTranscriptAndMore();
        helper->notifyPTOpenMediaSetting(9);
        break;
    default: {
        // An item standing for a button runs that button's own action.
        closeMenu();
        // The item's tag is the button's tag: an item tagged kTagChat runs whatever target and
        // action the Chat button has. With no button, no target, an empty action or a target that
        // does not respond to it, nothing happens beyond the menus closing.
        KLButton* button = buttonWithTag(tag);
        ns::Object* target = button ? button->target() : nullptr;
        const std::string action = button ? button->action() : std::string();
        if (target && !action.empty() && target->respondsTo(action))
            target->perform(action, ns::Value());
        break;
    }
    }
    // Runs last because it reads the hidden flags and the More menu's state, which the action may
    // have changed.
    afterMenuAction(tag);
}

// Finds the button that the chosen item's menu belongs to and clears its highlight. This also
// covers the case where the menu's slot was already empty, when the close methods for a single
// button skip the clearing.
void KXConfToolbarView::afterMenuAction(int tag)
{
    int clear = 0;
    switch (tag) {
    case kMenuTagSwitchToPhone:
    case kMenuTagTestAudio:
    case kMenuTagLeaveComputerAudio:
        clear = kTagAudioMenu;
        break;
    case kMenuTagVideoSettings:
        clear = kTagVideoMenu;
        break;
    case kMenuTagRequestDesktopControl:
    case kMenuTagRequestAppControl:
    case kMenuTagStopRemoteSupport:
    case kMenuTagRequestRestart:
        clear = kTagSupport;
        break;
    case kTagRecord:
    case kMenuTagCloudRecord: {
        KLButton* recordButton = buttonWithTag(kTagRecord);
        // With the Record button hidden, its items were offered under More, so More is the one to
        // refresh.
        clear = recordButton && !recordButton->isHidden() ? int(kTagRecord) : int(kTagMore);
        break;
    }
    case kMenuTagLiveTranscript:
    case kMenuTagSubtitle:
    case kMenuTagFullTranscript:
    case kMenuTagSubtitleSettings: {
        KLButton* arrow = buttonWithTag(kTagCCMenu);
        // Without a visible arrow the transcript menu belongs to the CC button itself;
        // closeLiveTranscriptMenu decides the same way.
        clear = arrow && !arrow->isHidden() ? int(kTagCCMenu) : int(kTagCC);
        break;
    }
    case kTagInvite:
        clear = kTagMore;
        break;
    default:
        // The remaining tags have no button to clear here. More is still refreshed, as the action
        // may have changed what its colours depend on.
        updateMoreButtonBackground();
        return;
    }
    clearButtonBackground(clear);
}

void KXConfToolbarView::clearButtonBackground(int tag)
{
    KLButton* button = buttonWithTag(tag);
    // More's background depends on unread chat and on its open menu, so it is worked out again and
    // not just cleared. A missing button takes the same path.
    if (!button || tag == kTagMore) {
        updateMoreButtonBackground();
        return;
    }
    button->setBackgroundColor(nullptr);
    button->setNeedsDisplay(true);
}

// --- Device choices ---------------------------------------------------------------------------------

void KXConfToolbarView::onCamListMenuAction(ns::Object* sender)
{
    KLMenuItem* item = asMenuItem(sender);
    if (!item)
        return;
    auto protect = ns::protect(this);
    auto keepItem = ns::protect(item);
    // The choice is read from the item and posted before the menu closes. The camera passes -1
    // where the microphone and speaker pass the tag of their same-as-system item.
    confdevicemenus::postDeviceChoice(kNotiConfChangeCamera, confdevicemenus::deviceChoice(item, -1));
    clearButtonBackground(kTagVideoMenu);
    closeVideoOptionMenu();
}

void KXConfToolbarView::onMicListMenuAction(ns::Object* sender)
{
    KLMenuItem* item = asMenuItem(sender);
    if (!item)
        return;
    auto protect = ns::protect(this);
    auto keepItem = ns::protect(item);
    // One choice is built and given to both the notification and the audio wizard, so the two
    // cannot differ.
    const ns::Dict choice = confdevicemenus::deviceChoice(item, kMenuTagMicSameAsSystem);
    confdevicemenus::postDeviceChoice(kNotiConfChangeMic, choice);
    if (auto audio = ns::protect(feature(&KXConfUIMgr::audioMgr)))
        audio->changeWizardMicrophone(choice);
    // Clears the arrow directly because closeAudioOptionMenu does nothing when its slot is already
    // empty.
    clearButtonBackground(kTagAudioMenu);
    closeAudioOptionMenu();
}

void KXConfToolbarView::onSpeakerListMenuAction(ns::Object* sender)
{
    KLMenuItem* item = asMenuItem(sender);
    if (!item)
        return;
    auto protect = ns::protect(this);
    auto keepItem = ns::protect(item);
    // The same path as the microphone, with the speaker's own same-as-system tag; both devices
    // share the audio menu and its arrow.
    const ns::Dict choice = confdevicemenus::deviceChoice(item, kMenuTagSpeakerSameAsSystem);
    confdevicemenus::postDeviceChoice(kNotiConfChangeSpeaker, choice);
    if (auto audio = ns::protect(feature(&KXConfUIMgr::audioMgr)))
        audio->changeWizardSpeaker(choice);
    clearButtonBackground(kTagAudioMenu);
    closeAudioOptionMenu();
}

// --- Closing ------------------------------------------------------------------------------------------

void KXConfToolbarView::closeMenuInSlot(ns::Ref<KLMenu>& slot, int tag)
{
    // The slot is emptied before the menu is told to close. If closing calls back into
    // requestCloseMenu, the menu no longer matches any slot and is not closed twice, while the
    // local reference keeps it alive until the end.
    auto closing = std::exchange(slot, nullptr);
    if (!closing)
        return;
    auto protect = ns::protect(this);
    closing->closeAllMenu();
    // Detached only after closing, so calls made during the close still reach the toolbar, and a
    // menu held elsewhere afterwards makes no more of them.
    closing->setMenuDelegate(nullptr);
    // Tag 0 means that no button is to be cleared; closeMoreMenu passes it and refreshes More
    // itself.
    if (tag != 0)
        clearButtonBackground(tag);
}

void KXConfToolbarView::closeMoreMenu()
{
    closeMenuInSlot(moreMenu_, 0);
    // Runs even if no menu was open, so closing More also brings its unread colour up to date.
    updateMoreButtonBackground();
}

void KXConfToolbarView::closeVideoOptionMenu()
{
    closeMenuInSlot(videoOptionMenu_, kTagVideoMenu);
}

void KXConfToolbarView::closeAudioOptionMenu()
{
    closeMenuInSlot(audioOptionMenu_, kTagAudioMenu);
}

void KXConfToolbarView::closeRecordMenu()
{
    closeMenuInSlot(recordMenu_, kTagRecord);
}

void KXConfToolbarView::closeSupportMenu()
{
    closeMenuInSlot(supportMenu_, kTagSupport);
}

void KXConfToolbarView::closeShareMenu()
{
    closeMenuInSlot(shareMenu_, kTagShareMenu);
}

void KXConfToolbarView::closeInterpretationMenu()
{
    closeMenuInSlot(interpretationMenu_, kTagInterpretation);
}

void KXConfToolbarView::closeLiveTranscriptMenu()
{
    // Without this check the code below would clear the CC button even when no transcript menu was
    // open.
    if (!liveTranscriptMenu_)
        return;
    closeMenuInSlot(liveTranscriptMenu_, kTagCCMenu);
    KLButton* arrow = buttonWithTag(kTagCCMenu);
    // With the arrow missing or hidden, the menu was shown for the CC button, so the highlight to
    // remove is there.
    if (!arrow || arrow->isHidden())
        clearButtonBackground(kTagCC);
}

void KXConfToolbarView::closeMenu()
{
    // Holds the toolbar across the whole series, as each close may call out to other code. Slots
    // that are empty are passed over, so this may be called at any time.
    auto protect = ns::protect(this);
    closeMoreMenu();
    closeVideoOptionMenu();
    closeAudioOptionMenu();
    closeRecordMenu();
    closeSupportMenu();
    closeShareMenu();
    closeInterpretationMenu();
    closeLiveTranscriptMenu();
}

// Maps a menu back to the method that closes it, so the slot and the button highlight are handled
// together. A menu that is in no slot, such as one already being closed, is ignored.
void KXConfToolbarView::requestCloseMenu(KLMenu* menu)
{
    // An empty slot also compares equal to null, so without this check a null menu would be taken
    // for the first empty slot.
    if (!menu)
        return;
    if (menu == moreMenu_.get())
        closeMoreMenu();
    else if (menu == videoOptionMenu_.get())
        closeVideoOptionMenu();
    else if (menu == audioOptionMenu_.get())
        closeAudioOptionMenu();
    else if (menu == recordMenu_.get())
        closeRecordMenu();
    else if (menu == supportMenu_.get())
        closeSupportMenu();
    else if (menu == shareMenu_.get())
        closeShareMenu();
    else if (menu == interpretationMenu_.get())
        closeInterpretationMenu();
    else if (menu == liveTranscriptMenu_.get())
        closeLiveTranscriptMenu();
}
