// The floating toolbar strip's More menu and its items' actions, the audio
// button's states with the microphone level, the audio and video device
// menus (built as the meeting toolbar builds them) and the phone-call tip.

#include "share/KLFitToolbarView.h"

#include "Audio/KLAudioMgr.h"
#include "annotation/KLAnnotationMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KXConfChatMgr.h"
#include "controls/KLMenuItem.h"
#include "controls/KLMenuWindow.h"
#include "core/IRnxAudioAPI.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxUser.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLUserHelper.h"
#include "qa_poll/KLQAUIMgr.h"
#include "recording/KLLiveStreamMgr.h"
#include "recording/KLRecordMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareFileStorageMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "toolbar/KXConfDeviceMenus.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLHotkeyCombo.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Image.h"
#include "ns/Window.h"

#include <array>
#include <string>
#include <vector>

namespace fittoolbarmenus {

// More menu tags.
constexpr int kTagChat = 516;
// Tags tie a built item to its click: getMoreControlsMenu sets them and onMenuAction switches on
// them. Two tags with the same value in that switch would not compile, and an item with a tag the
// switch does not know only closes the menu.
constexpr int kTagInvite = 509;
constexpr int kTagPauseResumeRecord = 523;
constexpr int kTagLocalRecord = 521;
constexpr int kTagCloudRecord = 522;
constexpr int kTagLiveTranscript = 548;
// Carried by both the "Live Transcript" and the "Closed Caption" item. getMoreControlsMenu adds at
// most one of the two, and both lead to the caption button's handler.
constexpr int kTagCaptions = 529;
constexpr int kTagSubtitle = 549;
constexpr int kTagFullTranscript = 550;
constexpr int kTagSubtitleSettings = 551;
constexpr int kTagBreakout = 527;
constexpr int kTagAnnotateLock = 104;
constexpr int kTagAnnotatorNames = 105;
constexpr int kTagVideoPanel = 103;
constexpr int kTagFloatingControls = 111;
constexpr int kTagShareSound = 108;
constexpr int kTagVideoClip = 107;
constexpr int kTagOriginalSound = 109;
constexpr int kTagStopLiveStream = 543;
// Shared by the items that start a stream, so it cannot tell channels apart; the channel key
// travels in the item's extra info. onLiveStreamMenuAction treats any tag other than
// kTagStopLiveStream as a request to start.
constexpr int kTagLiveChannel = -1;
constexpr int kTagCopyStreamingLink = 110;
constexpr int kTagLeave = 520;
constexpr int kTagQA = 518;
constexpr int kTagParticipants = 525;
// Device menus: the video settings item.
constexpr int kTagVideoSettings = 517;

// These selector names are matched as text with the table in registerMenuActions. Change a name in
// one place only and items that use it no longer find their handler.
constexpr const char* kMenuAction = "onMenuAction:";
constexpr const char* kLiveAction = "onLiveStreamMenuAction:";
constexpr const char* kAudioMenuAction = "onAudioMenuAction:";
constexpr const char* kVideoMenuAction = "onVideoMenuAction:";
constexpr const char* kOriginalSoundSetting = "KeloPreserveOriginalSound";

// The settings window's pages.
constexpr int kSettingsAudioPage = 1;
// Page numbers are handed as they are to notifyPTOpenMediaSetting, so they have to agree with the
// numbering that the settings window uses.
constexpr int kSettingsVideoPage = 2;
constexpr int kSettingsVirtualBackgroundPage = 7;
constexpr int kSettingsAccessibilityPage = 9;

// Sharing kinds whose share options the menu offers (cloud files too).
constexpr std::array kOptionShareTypes = {2, 1, 4, 7, 8, 5, 3};

std::string loc(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

KXConfUIMgr* registry()
{
    return KXConfUIMgr::sharedUIMgr();
}

// Calls the given getter on the UI manager, or yields null when there is no UI manager. The getter
// may return null as well, so callers test the result before using it. The return type follows the
// getter's, which lets one template serve every manager type.
template <typename Getter>
auto manager(Getter getter) -> decltype((KXConfUIMgr::sharedUIMgr()->*getter)())
{
    KXConfUIMgr* r = registry();
    return r ? (r->*getter)() : nullptr;
}

// Marks entries that wait for the user: unread chat and unassigned breakout attendees. The
// components are fractions from 0 to 1 and the dividend must stay a double: 98.0 / 255 is about
// 0.384, while 98 / 255 in integers would be 0.
ns::Ref<ns::Color> attentionColor()
{
    return ns::Color::calibratedRGB(253.0 / 255, 98.0 / 255, 9.0 / 255);
}

ns::Ref<ns::Color> leaveColor()
{
    return ns::Color::calibratedRGB(250.0 / 255, 60.0 / 255, 60.0 / 255);
}

// Gives null for a null sender and for an object of another class. The handlers then return at
// once, without acting and without closing their menu.
KLMenuItem* asItem(ns::Object* sender)
{
    return dynamic_cast<KLMenuItem*>(sender);
}

// Builds an item from the checkable kind, aimed at the toolbar view. The action defaults to
// onMenuAction, so only items handled elsewhere need to name one. The state is set only for a
// checked item; an unchecked one keeps the state it was created with.
ns::Ref<KLMenuItem> plainItem(KLFitToolbarView* owner, const std::string& title, int tag,
                              const char* action = kMenuAction, bool checked = false)
{
    auto item = KLMenuItem::checkableItem(title, tag, owner, action, checked);
    if (checked)
        item->setState(1);
    return item;
}

// A null image name means an item without a picture, which is how chat without unread messages and
// breakout rooms without unassigned attendees are shown. The one image fills both image arguments,
// and the action is fixed to onMenuAction.
ns::Ref<KLMenuItem> imageItem(KLFitToolbarView* owner, const std::string& title, int tag, const char* imageName)
{
    auto image = imageName ? KXConfImageHelper::getConfImage(imageName) : nullptr;
    auto item = ns::make<KLMenuItem>();
    item->initWithTitle(title, image, image);
    item->setTag(tag);
    item->setTarget(owner);
    item->setAction(kMenuAction);
    return item;
}

// Builds the menu group by group: a group's first item brings the
// separator that is due; the group's last item decides whether one is due
// after it.
class MoreMenuBuilder {
public:
    // The builder keeps a plain pointer and does not own the menu, so the menu must outlive it. In
    // getMoreControlsMenu the local reference does that.
    explicit MoreMenuBuilder(KLMenu* menu) : menu_(menu) {}
    // A separator when one is due; answers whether it was added.
    bool separate()
    {
        // due_ starts out false, so the first group gets no separator and the menu cannot open
        // with one. Clearing it after adding means two calls in a row give one line: with due_
        // true, the first call adds and returns true, the second returns false.
        if (!due_)
            return false;
        menu_->addItem(KLMenuItem::separatorItem());
        due_ = false;
        return true;
    }
    // Null items are skipped, so the result of a getter that may decline can be passed straight
    // in. due_ is left alone here: the group that adds the item has to set it, or the next group
    // follows without a separator.
    void add(const ns::Ref<KLMenuItem>& item)
    {
        if (item)
            menu_->addItem(item);
    }
    bool due_ = false;

private:
    KLMenu* menu_;
};

} // namespace fittoolbarmenus

namespace ftbmenus = fittoolbarmenus;

// Connects the selector names that menu items carry to the member functions that handle them. The
// menus only store the name, so a handler missing from this table cannot be reached through its
// item.
void KLFitToolbarView::registerMenuActions()
{
    struct Action {
        const char* selector;
        void (KLFitToolbarView::*method)(ns::Object*);
    };
    static constexpr std::array kActions = {
        Action{"onMenuAction:", &KLFitToolbarView::onMenuAction},
        Action{"onLiveStreamMenuAction:", &KLFitToolbarView::onLiveStreamMenuAction},
        Action{"onAudioMenuAction:", &KLFitToolbarView::onAudioMenuAction},
        Action{"onVideoMenuAction:", &KLFitToolbarView::onVideoMenuAction},
        Action{"onMicListMenuAction:", &KLFitToolbarView::onMicListMenuAction},
        Action{"onSpeakerListMenuAction:", &KLFitToolbarView::onSpeakerListMenuAction},
        Action{"onCamListMenuAction:", &KLFitToolbarView::onCamListMenuAction},
    };
    // The method pointer is copied into the lambda because row is only a loop reference. The view
    // is captured as a plain pointer, so the registered actions must not be run after the view is
    // gone.
    for (const Action& row : kActions) {
        registerAction(row.selector, [this, method = row.method](const ns::Value& sender) {
            (this->*method)(sender.objectValue().get());
        });
    }
}

// --- More menu -----------------------------------------------------------------------------------

ns::Ref<KLMenuItem> KLFitToolbarView::getRecordMenuItem()
{
    // Returns null when recording is disabled in general, when there is no record manager, or when
    // local recording is disabled; the caller then adds nothing.
    KLRecordMgr* record = ftbmenus::manager(&KXConfUIMgr::recordMgr);
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    if (helper.isRecordDisabled() || !record || record->isLocalRecordDisabled())
        return nullptr;
    // The running state wins over the other two titles. Otherwise the title depends on whether a
    // cloud recording could be started too: if so, "Record on this Computer" tells the two choices
    // apart, and if not, plain "Record" is enough.
    const char* title = helper.amIRecordingNow() ? "Stop Recording"
                        : record->canStartCMR()  ? "Record on this Computer"
                                                 : "Record";
    return confdevicemenus::shortcutItem(this, ftbmenus::loc(title), ftbmenus::kTagLocalRecord, ftbmenus::kMenuAction,
                                         kKLHotkeyLocalRecord);
}

ns::Ref<KLMenuItem> KLFitToolbarView::getPauseResumeRecordMenuItem()
{
    // Whether pausing or resuming is possible at all is not checked here; getMoreControlsMenu asks
    // that first. This method only picks the title from the paused state, and returns null without
    // a record manager or with recording disabled.
    KLRecordMgr* record = ftbmenus::manager(&KXConfUIMgr::recordMgr);
    if (!record || KXConfHelper::sharedConfHelper()->isRecordDisabled())
        return nullptr;
    return confdevicemenus::shortcutItem(
        this, ftbmenus::loc(record->isRecordingPaused() ? "Resume Recording" : "Pause Recording"),
        ftbmenus::kTagPauseResumeRecord, ftbmenus::kMenuAction, kKLHotkeyPauseResumeRecord);
}

ns::Ref<KLMenuItem> KLFitToolbarView::getCMRMenuItem()
{
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    if (helper.isRecordDisabled())
        return nullptr;
    return confdevicemenus::shortcutItem(
        this, ftbmenus::loc(helper.amIRecordingNow() ? "Stop Recording" : "Record to the Cloud"),
        ftbmenus::kTagCloudRecord, ftbmenus::kMenuAction, kKLHotkeyCloudRecord);
}

ns::Ref<KLMenuItem> KLFitToolbarView::getShowMeetingControlsMenuItem()
{
    // Without a fit manager the controls count as hidden and the title offers to show them. The
    // click handler asks isToolbarShowing again, so title and action rest on the same state.
    KLFitMgr* fit = getFitMgr();
    const bool showing = fit && fit->isToolbarShowing();
    return confdevicemenus::shortcutItem(this,
                                         ftbmenus::loc(showing ? "LN_Meeting_Fit_Hide_Floating_Meeting_Controls_63634"
                                                               : "LN_Meeting_Fit_Show_Floating_Meeting_Controls_63634"),
                                         ftbmenus::kTagFloatingControls, ftbmenus::kMenuAction,
                                         kKLHotkeyShowHideFitbar);
}

// Builds a new menu from the meeting's present state on each call, group by group. Titles and
// check marks are a snapshot and do not follow later changes, which is why onMenuAction reads the
// state again when an item is clicked. The groups run in a fixed order because each one relies on
// the due_ value left by those before it.
ns::Ref<KLMenu> KLFitToolbarView::getMoreControlsMenu()
{
    auto menu = ns::make<KLMenu>();
    menu->init();
    menu->setShareable(true);
    // In AppKit a non-activating panel can take clicks without making its application the active
    // one, so opening this menu need not pull focus away from the application being shared.
    if (KLMenuWindow* w = menu->window())
        w->setStyleMask(ns::WindowStyleMask::NonactivatingPanel);

    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    IRnxUser* me = KLUserHelper::getMySelf();
    const bool host = me && me->IsHost() != 0;
    const bool coHost = me && me->IsCoHost() != 0;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KLShareMgr* share = ftbmenus::manager(&KXConfUIMgr::shareMgr);
    KLBreakoutSessionMgr* bo = ftbmenus::manager(&KXConfUIMgr::BOMgr);
    const bool inBreakout = bo && bo->isBOSession();
    // Decides between the full menu and a reduced one. It is true in minimal video mode, or when
    // the app's own windows are not included in the share; a missing share manager counts as not
    // included. When it is false, only annotation, the floating controls, share options and live
    // streaming can still appear.
    const bool full =
        (main && main->isMinimalVideoMode()) || !(share && share->isEnableShareKeloWindows());
    ftbmenus::MoreMenuBuilder b(menu.get());

    // 1. Chat.
    if (full && !helper.isChatOff()) {
        KXConfChatMgr* chat = ftbmenus::manager(&KXConfUIMgr::chatMgr);
        const int unread = chat ? chat->unread() : 0;
        std::string title = ftbmenus::loc("Chat");
        const char* image = nullptr;
        // The count and the picture appear only while the chat is not showing: 3 unread messages
        // then give "Chat (3)". The colour below depends on the count alone, so with the chat
        // showing and 3 unread the title is plain "Chat", still coloured.
        if (unread > 0 && !(chat && chat->isChatShowing())) {
            title += " (" + std::to_string(unread) + ")";
            image = "fit_menu_chat_unread";
        }
        auto item = ftbmenus::imageItem(this, title, ftbmenus::kTagChat, image);
        if (unread > 0)
            item->setTitleColor(ftbmenus::attentionColor());
        b.add(item);
        // Set after the item is in, so that whichever group comes next draws the line. Groups that
        // are skipped leave it set, and the separator waits for the next group that appears.
        b.due_ = true;
    }
    // 2. Invite.
    if (full && !inBreakout) {
        b.separate();
        b.add(ftbmenus::plainItem(this, ftbmenus::loc("Invite"), ftbmenus::kTagInvite));
        b.due_ = true;
    }
    // 3. Recording.
    KLRecordMgr* record = ftbmenus::manager(&KXConfUIMgr::recordMgr);
    if (full && record) {
        // The separator goes in before it is known whether any recording item follows. If none
        // does, due_ stays false and the next group adds no second line, so the separator already
        // there divides the groups. It cannot end up last, because this group needs full and so
        // does the Leave item that closes the menu.
        b.separate();
        if (record->canResumeRecording() || record->canPauseRecording()) {
            auto item = getPauseResumeRecordMenuItem();
            b.add(item);
            // separate() has just cleared due_, and a declined item must leave it that way.
            // Setting it to true here regardless would let the next group draw a second line
            // directly under the first.
            b.due_ = item != nullptr;
        }
        // The local item appears to stop my own local recording while no cloud recording is in
        // progress, or to start one when that is allowed. getRecordMenuItem can still decline, so
        // its result is tested before due_ is set.
        if ((record->amILocalRecording() && !record->isCMRInProgress()) ||
            (!record->isLocalRecordDisabled() && record->canStartRecording())) {
            if (auto item = getRecordMenuItem()) {
                b.add(item);
                b.due_ = true;
            }
        }
        if ((record->isCMRInProgress() && record->canStopRecording()) ||
            (record->canStartCMR() && record->canStartRecording())) {
            if (auto item = getCMRMenuItem()) {
                b.add(item);
                b.due_ = true;
            }
        }
    }
    // 4. Captions and transcripts.
    if (full) {
        // Without a caption manager all the flags read from it are false. L, C and S can therefore
        // be true only with a valid cc, which is why the branches below use the pointer without
        // testing it again.
        KLClosedCaptionMgr* cc = ftbmenus::manager(&KXConfUIMgr::closedCaptionMgr);
        const bool C = cc && cc->hasClosedCaption();
        const bool N = cc && cc->isNeedShowCCButton();
        const bool L = cc && cc->hasLiveTranscription();
        const bool E = cc && cc->isCCEditor();
        const bool T = cc && cc->isLiveTranscriptionEnabled();
        const bool H = KLUserHelper::amIHost();
        const bool S = N || T;
        if (S || ((L || C) && H))
            b.separate();
        else if (C && E)
            b.separate();
        // Stays null when no lead item applies. With L set, a host without C gets the switch that
        // turns live transcription on or off; otherwise an editor or the host gets "Live
        // Transcript". Example: L and C both true for the host gives "Live Transcript", not the
        // switch.
        ns::Ref<KLMenuItem> first;
        if (L) {
            if (!C && H)
                first = ftbmenus::plainItem(
                    this, ftbmenus::loc(T ? "LN_72640_Disable Live Transcript" : "LN_72640_Enable Live Transcript"),
                    ftbmenus::kTagLiveTranscript);
            else if (E || H)
                first = ftbmenus::plainItem(this, ftbmenus::loc("LN_72640_Live Transcript"), ftbmenus::kTagCaptions,
                                            ftbmenus::kMenuAction, cc->getCCOptionWindowVisible());
        } else if (C && (E || H)) {
            // Reached only when L is false and C is true. The check mark is set if either the
            // caption window or its option window is visible, whereas the "Live Transcript" item
            // above looks at the option window alone.
            first = ftbmenus::plainItem(this, ftbmenus::loc("Closed Caption"), ftbmenus::kTagCaptions,
                                        ftbmenus::kMenuAction,
                                        cc->getCCWindowVisible() || cc->getCCOptionWindowVisible());
        }
        if (first) {
            b.add(first);
            b.due_ = true;
        }
        // S does not depend on my role, so these items are also open to a participant who is
        // neither host nor caption editor and got no lead item above.
        if (S) {
            // The subtitle item needs T or C. When S holds through N alone, the group consists of
            // the full transcript and the subtitle settings.
            if (T || C)
                b.add(ftbmenus::plainItem(
                    this, ftbmenus::loc(cc->isLTWindowShouldShow() ? "LN_72640_Hide Subtitle" : "LN_72640_Show Subtitle"),
                    ftbmenus::kTagSubtitle));
            KLSidePanelMgr* side = main ? main->sidePanelMgr() : nullptr;
            // The transcript can be open inside the side panel or in a panel of its own, and
            // either one counts. onMenuAction repeats this test for kTagFullTranscript; the two
            // must stay alike, or the title would promise the opposite of what the click does.
            const bool panel = (side && side->isCloseCaptionViewInSidePanel()) || cc->getPanelVisible();
            b.add(ftbmenus::plainItem(
                this, ftbmenus::loc(panel ? "LN_72640_Close Full Transcript" : "LN_72640_View Full Transcript"),
                ftbmenus::kTagFullTranscript));
            auto settings = ns::make<KLMenuItem>();
            settings->initWithTitle(ftbmenus::loc("LN_72640_Subtitle Settings..."));
            settings->setTag(ftbmenus::kTagSubtitleSettings);
            settings->setTarget(this);
            settings->setAction(ftbmenus::kMenuAction);
            b.add(settings);
            b.due_ = true;
        }
    }
    // 5. Breakout rooms.
    if (full && bo && bo->isBOButtonVisible()) {
        const int unassigned = bo->unsignedAttendeeCount();
        const bool boHost = bo->isBOHost();
        const bool shownAsCoHost = bo->IsDisplayAsCoHost(0);
        std::string title;
        const char* image = nullptr;
        // Picks the title by role. A meeting host or breakout host with 3 unassigned attendees
        // gets "Breakout Rooms - Unassigned (3)" and a picture, and with 0 the plain title.
        // Someone displayed as co-host gets the plain title. Anyone else gets "Ask for Help"
        // inside a room and "Join Breakout Room" outside.
        if (boHost || host) {
            if (unassigned >= 1) {
                title = ftbmenus::loc("Breakout Rooms") + " - " + ftbmenus::loc("Unassigned") + " (" +
                        std::to_string(unassigned) + ")";
                image = "fit_toolbar_bo_unassign";
            } else {
                title = ftbmenus::loc("Breakout Rooms");
            }
        } else if (shownAsCoHost) {
            title = ftbmenus::loc("Breakout Rooms");
        } else {
            title = ftbmenus::loc(inBreakout ? "Ask for Help" : "Join Breakout Room");
        }
        b.separate();
        auto item = ftbmenus::imageItem(this, title, ftbmenus::kTagBreakout, image);
        // The colour test is wider than the title test: a co-host counts here too, so the entry
        // can be coloured even where the title shows no number.
        if (unassigned >= 1 && (coHost || host || boHost))
            item->setTitleColor(ftbmenus::attentionColor());
        b.add(item);
        b.due_ = true;
    }
    // 6. Annotation rights on my share.
    if (share && share->isSenderSupportAnnotation(uint32_t(helper.getMyUserID()))) {
        // This group does not depend on full, so it is also offered when the app's own windows are
        // part of the share. The null share view matches the calls in onMenuAction, so titles and
        // clicks ask for the manager in the same way.
        KXConfUIMgr* r = ftbmenus::registry();
        KLAnnotationMgr* annotation = r ? r->getAnnotationMgrWithShareView(nullptr) : nullptr;
        // The separator is drawn only once the manager is known to exist, so a missing one leaves
        // due_ untouched for the next group.
        if (annotation) {
            b.separate();
            b.add(ftbmenus::plainItem(this,
                                      ftbmenus::loc(annotation->isAttendeeAnnotateLocked() ? "Enable Attendee Annotation"
                                                                                           : "Disable Attendee Annotation"),
                                      ftbmenus::kTagAnnotateLock));
            b.add(ftbmenus::plainItem(this,
                                      ftbmenus::loc(annotation->isShowAnnotatorName() ? "LN_Hide_Names_of_Annotators_43616"
                                                                                      : "LN_Show_Names_of_Annotators_43616"),
                                      ftbmenus::kTagAnnotatorNames));
            b.due_ = true;
        }
    }
    // 7. The video panel; 8. the floating controls share its group when
    // something precedes it.
    bool videoPanelSeparated = false;
    if (full && !helper.isNoOneSendingVideo()) {
        KXConfVideoMgr* video = ftbmenus::manager(&KXConfUIMgr::confVideoMgr);
        // Remembers whether a line was really drawn here, because the floating controls item below
        // depends on it.
        videoPanelSeparated = b.separate();
        // Project mode means the panel is hidden, so the title then offers to show it. Without a
        // video manager the title falls back to "Hide Video Panel".
        b.add(ftbmenus::plainItem(this,
                                  ftbmenus::loc(video && video->isProjectMode() ? "Show Video Panel" : "Hide Video Panel"),
                                  ftbmenus::kTagVideoPanel));
        b.due_ = true;
    }
    if (helper.isSendingSharing()) {
        // If the video panel item brought its own line, the controls item joins it without
        // another. If the video panel was the first entry in the menu, separate() returned false
        // there but due_ is now true, so a line is drawn between the two.
        if (!videoPanelSeparated)
            b.separate();
        // Needed for the path that skips separate(): the video panel left due_ true. Clearing it
        // lets the item's own result decide whether the next group gets a line.
        b.due_ = false;
        auto item = getShowMeetingControlsMenuItem();
        b.add(item);
        b.due_ = item != nullptr;
    }
    // 9. Share options.
    bool shareOptionsSeparated = false;
    KXConfSendingSharingController* sending = ftbmenus::manager(&KXConfUIMgr::sharingSendingController);
    // Without a sending controller the kind is 0, which is not in kOptionShareTypes; only
    // containShareType could then still let the group appear.
    const int64_t kind = sending ? sending->getShareType() : 0;
    bool offersKind = KLShareFileStorageMgr::containShareType(kind);
    for (int type : ftbmenus::kOptionShareTypes)
        offersKind = offersKind || kind == type;
    if (share && share->getShareSettingType() != 3 && offersKind) {
        shareOptionsSeparated = b.separate();
        KLAudioMgr* audio = ftbmenus::manager(&KXConfUIMgr::audioMgr);
        // The computer sound item needs an installed audio device. The video clip item below does
        // not, so the group has at least one entry once it is reached.
        if (audio && audio->isAudioDeviceInstalled()) {
            b.add(ftbmenus::plainItem(this, ftbmenus::loc("Share computer sound"), ftbmenus::kTagShareSound,
                                      ftbmenus::kMenuAction, audio->isAudioShareEnabled()));
        } else {
            b.due_ = false;
        }
        b.add(ftbmenus::plainItem(this, ftbmenus::loc("Optimize for full-screen video clip"), ftbmenus::kTagVideoClip,
                                  ftbmenus::kMenuAction, sending && sending->isVideoShareEnabled()));
        b.due_ = true;
    }
    // 10. Original sound; left out without the audio interface.
    IRnxConfContext* context = KLConfHelper::getConfContext();
    IRnxAudioAPI* audioApi = KLConfHelper::getAudioApi();
    // The setting must exist and be true, and the conference context must allow original sound as
    // well. The existence check comes first, so the value is only read for a key that is known.
    if (full && audioApi && helper.isSettingValueExistForKey(ftbmenus::kOriginalSoundSetting) &&
        helper.getBoolSettingValueForKey(ftbmenus::kOriginalSoundSetting) && context &&
        context->IsOriginalSoundEnabled() != 0) {
        // Works like the floating controls: when the share options drew a line, this item joins
        // their group. When that group was absent, or was the first in the menu, separate()
        // decides from due_.
        if (!shareOptionsSeparated)
            b.separate();
        b.add(ftbmenus::plainItem(this,
                                  ftbmenus::loc(audioApi->IsOriginalSoundOn() != 0 ? "LN_TurnOff_OriginalSound_30742"
                                                                                   : "LN_TurnOn_OriginalSound_30742"),
                                  ftbmenus::kTagOriginalSound));
        b.due_ = true;
    }
    // 11. Live streaming.
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    // Unlike most groups this one ignores full, but it is left out inside a breakout room.
    // Starting and stopping are for the host; copying a link is open to everyone while a stream is
    // on.
    if (!inBreakout && status) {
        KLLiveStreamMgr* live = ftbmenus::manager(&KXConfUIMgr::liveStreamMgr);
        bool liveSeparated = false;
        std::vector<RnxLiveChannel> channels;
        if (host && status->GetLiveStreamChannels(channels) != 0 && !channels.empty()) {
            liveSeparated = b.separate();
            // A stream that is on or still connecting replaces the list of channels with one stop
            // item, so no second stream can be started from this menu meanwhile. If no key is
            // found, the stop item is left out.
            if (status->HasLiveOnStream() != 0 || status->IsLiveConnecting() != 0) {
                if (auto key = live ? live->getLiveOnOrConnectingChannelKey() : std::nullopt) {
                    auto item = ns::make<KLMenuItem>();
                    item->initWithTitle(ftbmenus::loc("Stop Live Stream"));
                    item->setTag(ftbmenus::kTagStopLiveStream);
                    item->setTarget(this);
                    item->setAction(ftbmenus::kLiveAction);
                    item->setExtraInfo(ns::Value(*key));
                    b.add(item);
                }
            } else {
                const std::string lead = ftbmenus::loc("Live on");
                for (const RnxLiveChannel* channel : confdevicemenus::liveChannelsToOffer(channels)) {
                    // The name goes in after the format is read, never as part of it.
                    const std::string title = lead.empty() ? ftbmenus::loc("UnKnown")
                                                           : lead + " " + std::string(channel->name);
                    auto item = ns::make<KLMenuItem>();
                    item->initWithTitle(title);
                    item->setTag(ftbmenus::kTagLiveChannel);
                    item->setTarget(this);
                    item->setAction(ftbmenus::kLiveAction);
                    // All channel items share one tag and one action, so this key is the only
                    // thing that tells the handler which channel was chosen. It is stored as a
                    // string because the handler ignores extra info of any other type.
                    item->setExtraInfo(ns::Value(std::string(channel->key)));
                    b.add(item);
                }
            }
            b.due_ = true;
        }
        if (status->HasLiveOnStream() != 0) {
            // When the host's part above already called separate(), the link items belong to the
            // same group. For anyone else this is the first live streaming entry and needs its own
            // line.
            if (!liveSeparated)
                b.separate();
            if (auto keys = live ? live->getLiveOnChannelKeys() : std::nullopt) {
                // One item for each live channel, all with the same title. They differ only in the
                // key in the extra info, which onMenuAction uses to copy the matching link.
                for (const std::string& key : *keys) {
                    auto item = ns::make<KLMenuItem>();
                    item->initWithTitle(ftbmenus::loc("Copy Streaming Link"));
                    item->setTag(ftbmenus::kTagCopyStreamingLink);
                    item->setTarget(this);
                    item->setAction(ftbmenus::kMenuAction);
                    item->setExtraInfo(ns::Value(key));
                    b.add(item);
                }
            }
            b.due_ = true;
        }
    }
    // 12. Leave.
    if (full) {
        // The last group, so it leaves due_ as it is. The breakout test comes before the host
        // test: a host inside a room sees "Leave Breakout Room", not "End Meeting". All three
        // titles share one tag and end in onLeaveButtonClicked.
        b.separate();
        const char* title = inBreakout ? "Leave Breakout Room" : host ? "End Meeting" : "Leave Meeting";
        auto item = ftbmenus::plainItem(this, ftbmenus::loc(title), ftbmenus::kTagLeave);
        item->setTitleColor(ftbmenus::leaveColor());
        b.add(item);
    }
    menu->setMenuDelegate(this);
    return menu;
}

// Handles the More menu's items apart from starting and stopping live streams. The managers are
// fetched at click time and each is tested before use, so an action whose manager is gone does
// nothing and the menu still closes.
void KLFitToolbarView::onMenuAction(ns::Object* sender)
{
    KLMenuItem* item = ftbmenus::asItem(sender);
    if (!item)
        return;
    // An action can tear down the toolbar or the menu, leaving the meeting for example. Holding
    // the view and the item keeps both alive until closeMoreControlMenu at the end has run.
    auto protect = ns::protect(this);
    auto keepItem = ns::protect(item);
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    auto record = ns::protect(ftbmenus::manager(&KXConfUIMgr::recordMgr));
    auto cc = ns::protect(ftbmenus::manager(&KXConfUIMgr::closedCaptionMgr));
    auto sending = ns::protect(ftbmenus::manager(&KXConfUIMgr::sharingSendingController));
    auto audio = ns::protect(ftbmenus::manager(&KXConfUIMgr::audioMgr));
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    KXConfUIMgr* r = ftbmenus::registry();
    switch (int(item->tag())) {
    case ftbmenus::kTagInvite:
        onInviteButtonClicked(nullptr);
        break;
    case ftbmenus::kTagChat:
        onChatButtonClicked(nullptr);
        break;
    case ftbmenus::kTagQA:
        if (auto qa = ns::protect(ftbmenus::manager(&KXConfUIMgr::qaMgr)))
            qa->showQAWindow();
        break;
    case ftbmenus::kTagLeave:
        onLeaveButtonClicked(nullptr);
        break;
    case ftbmenus::kTagLocalRecord:
        if (record)
            record->onRecord();
        break;
    case ftbmenus::kTagCloudRecord:
        // A new cloud recording starts only when none is connecting or in progress. In either of
        // those states the click leads to the stop alert instead of a second start.
        if (record && !record->isCMRConnecting() && !record->isCMRInProgress())
            record->onCMRRecord();
        else if (record)
            record->showStopRecordingAlert();
        break;
    case ftbmenus::kTagPauseResumeRecord:
        if (record)
            record->onPauseResumeRecord();
        break;
    case ftbmenus::kTagParticipants:
        onParticipantButtonClicked(nullptr);
        break;
    case ftbmenus::kTagBreakout:
        if (auto bo = ns::protect(ftbmenus::manager(&KXConfUIMgr::BOMgr)))
            bo->onBOButtonClicked();
        break;
    case ftbmenus::kTagCaptions:
        // The caption tip is hidden first, before the caption button's action opens anything of
        // its own.
        if (auto fit = ns::protect(getFitMgr()))
            fit->hideCCTip();
        if (cc)
            cc->onCCButtonClicked(moreControlFrame());
        break;
    case ftbmenus::kTagVideoPanel:
        // Flips project mode from its present value rather than from the title, so the result is
        // right even if the mode changed while the menu was open.
        if (auto video = ns::protect(ftbmenus::manager(&KXConfUIMgr::confVideoMgr)))
            video->setProjectMode(!video->isProjectMode(), false);
        if (record)
            record->setRecordContent(0);
        break;
    case ftbmenus::kTagAnnotateLock:
        if (auto annotation = ns::protect(r ? r->getAnnotationMgrWithShareView(nullptr) : nullptr))
            annotation->onAttendeeAnnotateLock();
        break;
    case ftbmenus::kTagAnnotatorNames:
        if (auto annotation = ns::protect(r ? r->getAnnotationMgrWithShareView(nullptr) : nullptr))
            annotation->onAnnotatorNameDisplayChanged();
        break;
    case ftbmenus::kTagVideoClip: {
        // Switching the optimisation on switches computer sound on too.
        const bool video = sending && sending->isVideoShareEnabled();
        // Example: with both options off, the click calls enableVideoShare(true, true). With both
        // on, it calls enableVideoShare(false, true): turning the optimisation off leaves computer
        // sound as it was.
        const bool sound = audio && audio->isAudioShareEnabled();
        if (sending)
            sending->enableVideoShare(!video, video ? sound : true);
        break;
    }
    case ftbmenus::kTagShareSound: {
        // Only the sound half is flipped; the present video value is passed back because
        // enableVideoShare sets both at once. Example: video on and sound off gives
        // enableVideoShare(true, true), and a second click gives (true, false).
        const bool video = sending && sending->isVideoShareEnabled();
        const bool sound = audio && audio->isAudioShareEnabled();
        if (sending)
            sending->enableVideoShare(video, !sound);
        break;
    }
    case ftbmenus::kTagOriginalSound:
        if (IRnxAudioAPI* api = KLConfHelper::getAudioApi())
            api->EnableOriginalSound(api->IsOriginalSoundOn() != 0 ? 0 : 1);
        break;
    case ftbmenus::kTagCopyStreamingLink:
        // The key was stored by getMoreControlsMenu when it built the item. Without a string
        // there, it is unknown which link is meant and nothing is copied.
        if (auto live = ns::protect(ftbmenus::manager(&KXConfUIMgr::liveStreamMgr));
            live && item->extraInfo().isString())
            live->copyViewerURLForChannelkey(item->extraInfo().toString());
        break;
    case ftbmenus::kTagFloatingControls:
        if (auto fit = ns::protect(getFitMgr())) {
            if (fit->isToolbarShowing())
                fit->hideFitWindow();
            else
                fit->showFitWindow();
        }
        break;
    case ftbmenus::kTagLiveTranscript:
        if (cc)
            cc->onLiveTranscriptButtonClicked();
        break;
    case ftbmenus::kTagSubtitle:
        // Uses the same test as the item's title, so "Hide Subtitle" closes the window and "Show
        // Subtitle" opens it.
        if (cc && cc->isLTWindowShouldShow())
            cc->closeCCLiveTranscriptWindow();
        else if (cc)
            cc->openCCLiveTranscriptWindow();
        break;
    case ftbmenus::kTagFullTranscript: {
        KLSidePanelMgr* side = main ? main->sidePanelMgr() : nullptr;
        const bool shown = (side && side->isCloseCaptionViewInSidePanel()) || (cc && cc->getPanelVisible());
        // Opening and closing both go through the main UI manager. Without it nothing happens,
        // even if cc reports its panel as visible.
        if (main && shown)
            main->closeCloseCaptionPanel();
        else if (main)
            main->openCloseCaptionPanel();
        break;
    }
    case ftbmenus::kTagSubtitleSettings:
        helper.notifyPTOpenMediaSetting(ftbmenus::kSettingsAccessibilityPage);
        break;
    default:
        break;
    }
    // Runs after each case, unknown tags included. It comes last so that actions such as the
    // caption one can still use the More button's frame while the menu is open.
    closeMoreControlMenu();
}

// Serves the stop item and the channel items of the live streaming group. Anything that is not the
// stop item is taken as a channel to start, and needs a string key in its extra info.
void KLFitToolbarView::onLiveStreamMenuAction(ns::Object* sender)
{
    KLMenuItem* item = ftbmenus::asItem(sender);
    if (!item)
        return;
    auto protect = ns::protect(this);
    auto keepItem = ns::protect(item);
    auto live = ns::protect(ftbmenus::manager(&KXConfUIMgr::liveStreamMgr));
    if (item->tag() == ftbmenus::kTagStopLiveStream) {
        if (live)
            live->stopLiveStreamForKey(std::nullopt);
    } else if (live && item->extraInfo().isString()) {
        live->startLiveStreamForChannelKey(item->extraInfo().toString());
    }
    closeMoreControlMenu();
}

// --- Audio button and microphone level -----------------------------------------------------------

void KLFitToolbarView::updateAudio()
{
    // Brings the microphone level timer and the button's look in line with my present audio state.
    // Without the button or my user object it returns early and leaves a running timer as it is.
    KLButton* button = buttonWithTag(kTagAudio);
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!button || !me)
        return;
    const RnxUserAudioStatus* status = me->GetAudioStatus();
    // Audio type 0 is the one drawn with the voip images. The level is only animated for it, and
    // only while unmuted; no status at all counts as not talking.
    const bool talking = status && status->audioType == 0 && status->isMuted == 0;
    const bool shown = window() && window()->isVisible();
    if (talking && KXConfHelper::sharedConfHelper()->isSendingSharing() && shown)
        startAudioTimer();
    else
        stopAudioTimer();
    // The button comes first because its title and width can change, for example from "Join Audio"
    // to "Mute"; relayout then places the strip's buttons with the new size.
    updateAudioButton();
    relayout();
}

void KLFitToolbarView::updateAudioButton()
{
    KLButton* button = buttonWithTag(kTagAudio);
    if (!button)
        return;
    const bool shared = [] {
        KLShareMgr* share = ftbmenus::manager(&KXConfUIMgr::shareMgr);
        return share && share->isEnableShareKeloWindows();
    }();
    // Visibility is settled before my user is looked up, so the button is hidden or shown
    // correctly even when the rest of the update has to stop early.
    button->setHidden(shared);
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!me)
        return;
    // Removes the badge of the previous update first. The checks below only ever show badges, so
    // without this a solved device problem would stay marked.
    button->hideBadge();
    const RnxUserAudioStatus* status = me->GetAudioStatus();
    // A missing status is treated as type 2, which matches neither branch below and so keeps the
    // "Join Audio" look.
    const int type = status ? status->audioType : 2;
    const bool muted = status && status->isMuted != 0;
    struct Look {
        const char* normal;
        const char* pressed;
        const char* title;
    };
    // The default look covers every type other than 0 and 1. The title names what a click will do:
    // a muted user sees "Unmute", an unmuted one "Mute".
    Look look{"toolbar_noaudio_normal", "toolbar_noaudio_highlight", "Join Audio"};
    if (type == 0)
        look = muted ? Look{"toolbar_unmute_voip_normal", "toolbar_unmute_voip_press", "Unmute"}
                     : Look{"toolbar_mute_voip_normal", "toolbar_mute_voip_press", "Mute"};
    else if (type == 1)
        look = muted ? Look{"toolbar_unmute_tele_normal", "toolbar_unmute_tele_press", "Unmute"}
                     : Look{"toolbar_mute_tele_normal", "toolbar_mute_tele_press", "Mute"};
    button->setImage(KXConfImageHelper::getConfImage(look.normal));
    button->setPressImage(KXConfImageHelper::getConfImage(look.pressed));
    button->setTitle(ftbmenus::loc(look.title));
    // Device badges concern type 0 only; telephone audio and the not-joined state skip them. The
    // checks run in rising order of weight: the permission warning comes last, so its tooltip
    // replaces a device error's text when both apply.
    if (type == 0) {
        KLAudioMgr* audio = ftbmenus::manager(&KXConfUIMgr::audioMgr);
        if (audio) {
            std::string name;
            const int mic = audio->getCurrentMicStatus(&name);
            const int speaker = audio->getCurrentSpeakerStatus(&name);
            if (mic == 1 || mic == 2 || speaker == 1 || speaker == 2)
                button->showBadgeWithAttributeString("!", ns::Color::red(), ns::Color::red(), 1, 8, -5, 0);
            std::string error;
            if (audio->checkAudioDeviceError(&error)) {
                button->showBadgeWithImage(kl_string::resourceImage("NewUI_Error"), 8, -8, 5);
                button->setToolTip(error);
            }
            if (!audio->isMicrophoneAuthorized()) {
                button->showBadgeWithImage(KXBundleHelper::getImageByName("toolbar_warning_badge"), 9, 0, 5);
                button->setToolTip(ftbmenus::loc("LN_Toolbar_Audio_Warning_Tooltip_57569"));
            }
        }
    }
    // The "Join Audio" look gets 84 and the shorter "Mute" and "Unmute" looks get 64. This follows
    // setTitle, so the button is fitted with its final title.
    fitButton(button, type == 0 || type == 1 ? 64 : 84);
    updateAudioOptionMenu();
}

void KLFitToolbarView::updateAudioOptionMenu()
{
    // Uses the same condition as the audio button, so button and arrow disappear together. Without
    // a share manager the arrow stays visible.
    KLShareMgr* share = ftbmenus::manager(&KXConfUIMgr::shareMgr);
    if (KLButton* arrow = buttonWithTag(kTagAudioMenu))
        arrow->setHidden(share && share->isEnableShareKeloWindows());
}

void KLFitToolbarView::updateVideoOptionMenu()
{
    KLShareMgr* share = ftbmenus::manager(&KXConfUIMgr::shareMgr);
    if (KLButton* arrow = buttonWithTag(kTagVideoMenu))
        arrow->setHidden(share && share->isEnableShareKeloWindows());
}

void KLFitToolbarView::startAudioTimer()
{
    // Does nothing when the timer already exists, so updateAudio can call this on every update
    // without adding a second one.
    KLTimerMgr* clock = KLTimerMgr::shareTimer_0_1();
    if (!clock || clock->isExistTimer(this, kAudioFlashTimerName))
        return;
    // The handler does not own the view: cleanUp removes it first.
    clock->addTimer(this, kAudioFlashTimerName, KLTimerMgr::kTick_0_1, 0, [this](bool*) { onAudioTimerTick(); });
}

void KLFitToolbarView::stopAudioTimer()
{
    // Looks for the timer under the same owner and name on the same clock that startAudioTimer
    // used; all three have to match for it to be found.
    if (KLTimerMgr* clock = KLTimerMgr::shareTimer_0_1())
        clock->removeTimer(this, kAudioFlashTimerName);
}

// Shows the present microphone level on the audio button by choosing an image by name. Level 3
// gives "toolbar_mic_active3"; level 0 gives the same image that updateAudioButton sets for
// unmuted computer audio. If no image exists for a level, the previous one stays.
void KLFitToolbarView::onAudioTimerTick()
{
    IRnxAudioAPI* api = KLConfHelper::getAudioApi();
    if (!api)
        return;
    const int32_t level = api->GetMicLevel();
    const std::string name = level != 0 ? "toolbar_mic_active" + std::to_string(level) : "toolbar_mute_voip_normal";
    auto image = KXConfImageHelper::getConfImage(name);
    KLButton* button = buttonWithTag(kTagAudio);
    if (image && button) {
        button->setImage(image);
        button->setNeedsDisplay(true);
    }
}

// Either way of joining by phone is enough. The answer is passed to the audio device menu, and
// without an audio manager it is false.
bool KLFitToolbarView::isSupportTelephonyOEX() const
{
    KLAudioMgr* audio = ftbmenus::manager(&KXConfUIMgr::audioMgr);
    return audio && (audio->isSupportCallMe() || audio->isSupportDialIn());
}

// Shows or hides the tip that audio cannot be joined during a phone call. Every call ends in one
// of the two, so the tip also goes away when the call ends, sharing stops or the strip is hidden,
// provided this is called again then.
void KLFitToolbarView::onPTSIPCallStatusChanged()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* controller = main ? main->toolbarController() : nullptr;
    auto tips = ns::protect(controller ? controller->tipsMgr() : nullptr);
    if (!tips)
        return;
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    KLAudioMgr* audio = ftbmenus::manager(&KXConfUIMgr::audioMgr);
    const bool shown = window() && window()->isVisible();
    // Someone already joined by telephone does not get the tip. A missing audio manager counts as
    // not joined that way, so the tip may still show.
    if (helper.isDisableAudioForInSipCall() && helper.isSendingSharing() && shown &&
        helper.isTurnoffComputerAudioInSipCall() && !(audio && audio->isJoinAudioByTelephone()))
        tips->showCannotJoinAudioTipInFitBar();
    else
        tips->hideCannotJoinAudioTipInFitBar();
}

// --- Device menus --------------------------------------------------------------------------------

ns::Ref<KLMenu> KLFitToolbarView::getAudioOptionMenu()
{
    // The view is both target and delegate, so clicks come back to onAudioMenuAction by selector
    // name. The menu itself is built by the shared confdevicemenus code from these settings.
    confdevicemenus::Owner owner;
    owner.target = this;
    owner.delegate = this;
    owner.optionAction = ftbmenus::kAudioMenuAction;
    owner.videoSettingsTag = ftbmenus::kTagVideoSettings;
    owner.supportTelephonyOEX = isSupportTelephonyOEX();
    owner.shareable = true;
    return confdevicemenus::audioOptionMenu(owner);
}

ns::Ref<KLMenu> KLFitToolbarView::getVideoOptionMenu()
{
    confdevicemenus::Owner owner;
    owner.target = this;
    owner.delegate = this;
    // Differs from the audio menu in the action name, and supportTelephonyOEX keeps its default
    // because phone support is only asked for there.
    owner.optionAction = ftbmenus::kVideoMenuAction;
    owner.videoSettingsTag = ftbmenus::kTagVideoSettings;
    owner.shareable = true;
    return confdevicemenus::videoOptionMenu(owner);
}

void KLFitToolbarView::onAudioMenuAction(ns::Object* sender)
{
    KLMenuItem* item = ftbmenus::asItem(sender);
    if (!item)
        return;
    auto protect = ns::protect(this);
    auto keepItem = ns::protect(item);
    auto audio = ns::protect(ftbmenus::manager(&KXConfUIMgr::audioMgr));
    // These tags belong to confdevicemenus, which builds the items, and not to the More menu's
    // list above. An unknown tag only closes the menu.
    switch (int(item->tag())) {
    case confdevicemenus::kTagAudioSettings:
        KXConfHelper::sharedConfHelper()->notifyPTOpenMediaSetting(ftbmenus::kSettingsAudioPage);
        break;
    case confdevicemenus::kTagSwitchToPhone:
        if (audio)
            audio->showAudioInfoWithTag(KLAudioMgr::kAudioInfoJoinByPhone);
        break;
    case confdevicemenus::kTagTroubleshoot:
        if (audio)
            audio->startAudioWizard();
        break;
    case confdevicemenus::kTagLeaveComputerAudio:
        if (audio)
            audio->onLeaveVoip();
        break;
    default:
        break;
    }
    closeAudioOptionMenu();
}

void KLFitToolbarView::onVideoMenuAction(ns::Object* sender)
{
    KLMenuItem* item = ftbmenus::asItem(sender);
    if (!item)
        return;
    auto protect = ns::protect(this);
    auto keepItem = ns::protect(item);
    // Both entries open the settings window, each on its own page. Any other tag does nothing
    // except close the menu.
    if (item->tag() == ftbmenus::kTagVideoSettings)
        KXConfHelper::sharedConfHelper()->notifyPTOpenMediaSetting(ftbmenus::kSettingsVideoPage);
    else if (item->tag() == confdevicemenus::kTagVirtualBackground)
        KXConfHelper::sharedConfHelper()->notifyPTOpenMediaSetting(ftbmenus::kSettingsVirtualBackgroundPage);
    closeVideoOptionMenu();
}

void KLFitToolbarView::onMicListMenuAction(ns::Object* sender)
{
    KLMenuItem* item = ftbmenus::asItem(sender);
    if (!item)
        return;
    auto protect = ns::protect(this);
    auto keepItem = ns::protect(item);
    // The tag passed in lets deviceChoice recognise the "Same as System" item, as opposed to an
    // entry for one particular microphone.
    const ns::Dict choice = confdevicemenus::deviceChoice(item, confdevicemenus::kTagMicSameAsSystem);
    // The choice goes out twice: as a notification that changes the meeting's microphone, and
    // directly to the audio wizard, so that both work with the same device. The notification is
    // posted even without an audio manager.
    confdevicemenus::postDeviceChoice(kNotiConfChangeMic, choice);
    if (auto audio = ns::protect(ftbmenus::manager(&KXConfUIMgr::audioMgr)))
        audio->changeWizardMicrophone(choice);
    setArrowHighlighted(kTagAudioMenu, false);
    closeAudioOptionMenu();
}

void KLFitToolbarView::onSpeakerListMenuAction(ns::Object* sender)
{
    KLMenuItem* item = ftbmenus::asItem(sender);
    if (!item)
        return;
    auto protect = ns::protect(this);
    auto keepItem = ns::protect(item);
    // The speaker has its own "Same as System" tag. Passing the microphone's tag here would make
    // deviceChoice look for the wrong item.
    const ns::Dict choice = confdevicemenus::deviceChoice(item, confdevicemenus::kTagSpeakerSameAsSystem);
    confdevicemenus::postDeviceChoice(kNotiConfChangeSpeaker, choice);
    if (auto audio = ns::protect(ftbmenus::manager(&KXConfUIMgr::audioMgr)))
        audio->changeWizardSpeaker(choice);
    // The microphone and speaker lists both belong to the audio arrow's menu, so this resets that
    // arrow and closes that menu, just as the microphone handler does.
    setArrowHighlighted(kTagAudioMenu, false);
    closeAudioOptionMenu();
}

void KLFitToolbarView::onCamListMenuAction(ns::Object* sender)
{
    KLMenuItem* item = ftbmenus::asItem(sender);
    if (!item)
        return;
    auto protect = ns::protect(this);
    auto keepItem = ns::protect(item);
    // Cameras have no "Same as System" item.
    confdevicemenus::postDeviceChoice(kNotiConfChangeCamera, confdevicemenus::deviceChoice(item, -1));
    // The camera list hangs under the video arrow, so the video arrow and menu are reset here. No
    // audio wizard is told, since the choice does not concern it.
    setArrowHighlighted(kTagVideoMenu, false);
    closeVideoOptionMenu();
}
