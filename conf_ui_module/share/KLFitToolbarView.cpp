// The floating toolbar's strip: its buttons, their layout and width, and
// the rules that show, title and badge them. Actions, menus, flashes and
// drawing are in KLFitToolbarViewActions.cpp.

#include "share/KLFitToolbarView.h"

#include "Audio/KLAudioMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxUser.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "qa_poll/KLQAUIMgr.h"
#include "qa_poll/PollingMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLFitToolbarButton.h"
#include "share/KLShareFileStorageMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace fittoolbarview {

std::string loc(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

// The managers are looked up again on each call and not kept here. Callers treat a null result as
// an ordinary case.
KXConfUIMgr* registry()
{
    return KXConfUIMgr::sharedUIMgr();
}

KLShareMgr* shareMgr()
{
    KXConfUIMgr* r = registry();
    return r ? r->shareMgr() : nullptr;
}

// The share manager shares the meeting's own windows (their controls stay
// usable, so the strip leaves out what they offer).
bool meetingWindowsShared()
{
    // With no share manager the answer is no, so this rule then hides nothing.
    KLShareMgr* share = shareMgr();
    return share && share->isEnableShareKeloWindows();
}

bool screenShareDisabled()
{
    // With no share manager, screen sharing counts as enabled.
    KLShareMgr* share = shareMgr();
    return share && share->isScreenShareDisabled();
}

uint32_t myUserId()
{
    return uint32_t(KXConfHelper::sharedConfHelper()->getMyUserID());
}

bool amIHostOrCoHost()
{
    // Without a user object for me the answer is no, so Broadcast stays hidden.
    IRnxUser* me = KLUserHelper::getMySelf();
    return me && (me->IsHost() != 0 || me->IsCoHost() != 0);
}

// A webinar's practice session, for its host or co-host, with the feature on.
bool inPracticeSessionAsHost()
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    return context && status && status->IsPracticeSession() != 0 && amIHostOrCoHost() &&
           context->IsPracticeSessionFeatureOn() != 0;
}

// One button's fixed data. A null titleKey leaves the button untitled, as both arrows are. The
// action has to equal a selector in registerButtonActions, and the tag must also stand in
// kLayoutOrder, or relayout never places the button and it stays at x 0, over the first one.
struct ButtonRow {
    int tag;
    bool fitButton;  // KLFitToolbarButton; the arrows are plain buttons
    const char* titleKey;
    const char* normalImage;
    const char* pressImage;
    const char* action;
    // Width of the first frame. The update methods hand fitButton a minimum of their own, so a new
    // value for a refitted button has to be changed there as well.
    double minWidth;
};

// In the order the buttons are made.
constexpr std::array kButtonRows = {
    ButtonRow{KLFitToolbarView::kTagAudio, true, "Audio", "toolbar_mute_voip_normal", "toolbar_mute_voip_press",
              "onAudioButtonClicked:", 64},
    ButtonRow{KLFitToolbarView::kTagAudioMenu, false, nullptr, "fit_toolbar_downarrow_normal",
              "fit_toolbar_downarrow_press", "onAudioWizardButtonClicked:", 20},
    ButtonRow{KLFitToolbarView::kTagVideo, true, "Stop Video", "toolbar_stop_video_normal", "toolbar_stop_video_press",
              "onVideoButtonClicked:", 72},
    ButtonRow{KLFitToolbarView::kTagVideoMenu, false, nullptr, "fit_toolbar_downarrow_normal",
              "fit_toolbar_downarrow_press", "onVideoWizardButtonClicked:", 20},
    ButtonRow{KLFitToolbarView::kTagParticipants, true, "Participants", "toolbar_participant_normal",
              "toolbar_participant_press", "onParticipantButtonClicked:", 84},
    ButtonRow{KLFitToolbarView::kTagShare, true, "New Share", "toolbar_share_normal", "toolbar_share_press",
              "onStartShareButtonClicked:", 84},
    ButtonRow{KLFitToolbarView::kTagPauseShare, true, "Pause Share", "fit_toolbar_pause_normal",
              "fit_toolbar_pause_press", "onPauseShareButtonClicked:", 84},
    ButtonRow{KLFitToolbarView::kTagAnnotate, true, "Annotate", "fit_toolbar_annotate_normal",
              "fit_toolbar_annotate_press", "onAnnotateButtonClicked:", 72},
    ButtonRow{KLFitToolbarView::kTagRemoteControl, true, "Remote Control", "fit_toolbar_mouse_normal",
              "fit_toolbar_mouse_press", "onRemoteControlButtonClicked:", 112},
    ButtonRow{KLFitToolbarView::kTagQA, true, "Q&A", "toolbar_qa_normal", "toolbar_qa_press", "onQAButtonClicked:",
              72},
    ButtonRow{KLFitToolbarView::kTagPolling, true, "Polling", "toolbar_polling_normal", "toolbar_polling_press",
              "onPollingButtonClicked:", 72},
    ButtonRow{KLFitToolbarView::kTagMore, true, "More", "toolbar_more_normal", "toolbar_more_press",
              "onMoreButtonClicked:", 64},
    ButtonRow{KLFitToolbarView::kTagBroadcast, true, "Broadcast", "fit_toolbar_broadcast_normal",
              "fit_toolbar_broadcast_press", "onBroadcastButtonClicked:", 72},
};

// Left to right.
constexpr std::array kLayoutOrder = {
    KLFitToolbarView::kTagAudio,      KLFitToolbarView::kTagAudioMenu,    KLFitToolbarView::kTagVideo,
    KLFitToolbarView::kTagVideoMenu,  KLFitToolbarView::kTagParticipants, KLFitToolbarView::kTagQA,
    KLFitToolbarView::kTagPolling,    KLFitToolbarView::kTagBroadcast,    KLFitToolbarView::kTagShare,
    KLFitToolbarView::kTagPauseShare, KLFitToolbarView::kTagAnnotate,     KLFitToolbarView::kTagRemoteControl,
    KLFitToolbarView::kTagMore,
};

bool isArrowTag(int tag)
{
    return tag == KLFitToolbarView::kTagAudioMenu || tag == KLFitToolbarView::kTagVideoMenu;
}

ns::Ref<ns::Font> stripFont()
{
    const char* family = KXConfHelper::sharedConfHelper()->getSystemVersion() < 10 ? "lucida grande" : "helvetica neue";
    // A font that is missing, or that came back as a fallback for the wanted family, is replaced
    // by the system font at the same size.
    auto font = ns::Font::named(family, 12);
    return font && !font->didFallBack() ? font : ns::Font::systemFont(12);
}

ns::Ref<ns::Color> normalTitleColor()
{
    return ns::Color::calibratedRGB(220.0 / 255, 220.0 / 255, 220.0 / 255);
}

ns::Ref<ns::Color> pressedTitleColor()
{
    return ns::Color::calibratedRGB(145.0 / 255, 145.0 / 255, 145.0 / 255);
}

// The arrows take the click that brings the non-activating strip forward,
// as its other buttons do; otherwise the first click after a menu closed
// would only order the strip in.
class FitToolbarArrowButton final : public KLButton {
public:
    using KLButton::KLButton;
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
};

// Both images change together, so that a button whose meaning flips, such as Stop Video to Start
// Video, does not show the old symbol while it is pressed.
void setButtonImages(KLButton* button, const char* normal, const char* pressed)
{
    button->setImage(KXConfImageHelper::getConfImage(normal));
    button->setPressImage(KXConfImageHelper::getConfImage(pressed));
}

} // namespace fittoolbarview

namespace ftbview = fittoolbarview;

// The constructor only registers the actions; the buttons exist once initSubviews has run. On a
// view made without this call, buttonWithTag finds no button and the update methods have nothing
// to change.
ns::Ref<KLFitToolbarView> KLFitToolbarView::create(ns::Rect frame)
{
    auto view = ns::make<KLFitToolbarView>(frame);
    view->initSubviews();
    return view;
}

KLFitToolbarView::KLFitToolbarView(ns::Rect frame) : KLTrackingView(frame)
{
    registerButtonActions();
    registerMenuActions();
}

KLFitToolbarView::~KLFitToolbarView() = default;

// Gives null both when no view has the tag and when the view found is not a KLButton, and the
// callers test for that. The const_cast lets a const method hand out a button that can be changed.
KLButton* KLFitToolbarView::buttonWithTag(int tag) const
{
    return dynamic_cast<KLButton*>(const_cast<KLFitToolbarView*>(this)->viewWithTag(tag));
}

// Makes one button for each row of kButtonRows. Each gets the shared look first, and the tag
// checks further down replace parts of it, so the shared setters have to stay above them.
// Otherwise Broadcast would lose its orange title and the arrows their image-only form.
void KLFitToolbarView::initSubviews()
{
    const double height = bounds().size.height;
    auto font = ftbview::stripFont();
    for (const ftbview::ButtonRow& row : ftbview::kButtonRows) {
        // The x of 0 is provisional until relayout. Both branches are converted to the same Ref
        // type because the conditional operator needs one common type.
        ns::Ref<KLButton> button = row.fitButton ? ns::Ref<KLButton>(ns::make<KLFitToolbarButton>(ns::Rect(0, 0, row.minWidth, height)))
                                                 : ns::Ref<KLButton>(ns::make<ftbview::FitToolbarArrowButton>(
                                                       ns::Rect(0, 0, row.minWidth, height)));
        button->setTag(row.tag);
        if (row.titleKey)
            button->setTitle(ftbview::loc(row.titleKey));
        ftbview::setButtonImages(button.get(), row.normalImage, row.pressImage);
        button->setFont(font);
        button->setTitleColor(ftbview::normalTitleColor());
        button->setPressTitleColor(ftbview::pressedTitleColor());
        button->setHoverBackgroundColor(ns::Color::calibratedWhite(1.0, 0.15));
        button->setPressBackgoundColor(ns::Color::calibratedWhite(1.0, 0.15));
        button->setImagePosition(ns::CellImagePosition::ImageAbove);
        button->setAutoresizingMask(row.tag == kTagBroadcast ? ns::AutoresizingMask::NotSizable
                                                             : ns::AutoresizingMask::MaxXMargin);
        if (row.tag == kTagAudio)
            button->setDisableTitleColor(ns::Color::gray());
        if (ftbview::isArrowTag(row.tag)) {
            button->setImagePosition(ns::CellImagePosition::ImageOnly);
            button->setTitleMargins(3, 3);
            button->setVerticalAdjust(-4);
            button->setDropDown(true);
            // An arrow has no title, so this label is what tells a screen reader which of the two
            // menus it belongs to.
            button->setAccessibilityLabel(ftbview::loc(row.tag == kTagAudioMenu ? "Audio sub menu" : "Video sub menu"));
            button->setAccessibilityRoleDescription("");
        }
        if (row.tag == kTagQA) {
            // Looked up each time it is asked for, so a language change shows.
            if (auto* fit = dynamic_cast<KLFitToolbarButton*>(button.get()))
                fit->setAccessibilityDescriptionProvider([] { return ftbview::loc("LN_Question_And_Answer_63009"); });
        }
        if (row.tag == kTagBroadcast) {
            button->setTitleColor(ns::Color::deviceRGB(1.0, 120.0 / 255, 0.0));
            button->setPressTitleColor(ns::Color::deviceRGB(133.0 / 255, 54.0 / 255, 6.0 / 255));
        }
        if (row.tag == kTagMore) {
            button->setDropDown(true);
            button->setCornerRadius(5);
        }
        button->setTarget(this);
        button->setAction(row.action);
        addSubview(button);
    }
    // Has to follow the loop, since the update methods find their buttons by tag. It also settles
    // which buttons start hidden and gives the first layout.
    updateUI();
}

// Connects the selector strings that the buttons carry as actions with member functions. Each
// action named in kButtonRows has its entry here, so a string renamed in one table must be renamed
// in the other.
void KLFitToolbarView::registerButtonActions()
{
    struct Action {
        const char* selector;
        void (KLFitToolbarView::*method)(ns::Object*);
    };
    static constexpr std::array kActions = {
        Action{"onAudioButtonClicked:", &KLFitToolbarView::onAudioButtonClicked},
        Action{"onAudioWizardButtonClicked:", &KLFitToolbarView::onAudioWizardButtonClicked},
        Action{"onVideoButtonClicked:", &KLFitToolbarView::onVideoButtonClicked},
        Action{"onVideoWizardButtonClicked:", &KLFitToolbarView::onVideoWizardButtonClicked},
        Action{"onParticipantButtonClicked:", &KLFitToolbarView::onParticipantButtonClicked},
        Action{"onStartShareButtonClicked:", &KLFitToolbarView::onStartShareButtonClicked},
        Action{"onStopShareButtonClicked:", &KLFitToolbarView::onStopShareButtonClicked},
        Action{"onPauseShareButtonClicked:", &KLFitToolbarView::onPauseShareButtonClicked},
        Action{"onAnnotateButtonClicked:", &KLFitToolbarView::onAnnotateButtonClicked},
        Action{"onRemoteControlButtonClicked:", &KLFitToolbarView::onRemoteControlButtonClicked},
        Action{"onChatButtonClicked:", &KLFitToolbarView::onChatButtonClicked},
        Action{"onRecordButtonClicked:", &KLFitToolbarView::onRecordButtonClicked},
        Action{"onLeaveButtonClicked:", &KLFitToolbarView::onLeaveButtonClicked},
        Action{"onInviteButtonClicked:", &KLFitToolbarView::onInviteButtonClicked},
        Action{"onMoreButtonClicked:", &KLFitToolbarView::onMoreButtonClicked},
        Action{"onQAButtonClicked:", &KLFitToolbarView::onQAButtonClicked},
        Action{"onPollingButtonClicked:", &KLFitToolbarView::onPollingButtonClicked},
        Action{"onBroadcastButtonClicked:", &KLFitToolbarView::onBroadcastButtonClicked},
    };
    for (const Action& row : kActions) {
        // The method pointer is copied into the closure, while this is captured bare, so the
        // closure must not be called once the view is gone.
        registerAction(row.selector, [this, method = row.method](const ns::Value& sender) {
            (this->*method)(sender.objectValue().get());
        });
    }
}

// --- Layout ------------------------------------------------------------------------------------

void KLFitToolbarView::relayout()
{
    // Packs the visible buttons from x 0 without gaps, each centred vertically. With Audio 64 wide
    // and its arrow 20, Video starts at 84; with both hidden it starts at 0. The strip's own frame
    // is not resized here; getWidth tells what it needs.
    float x = 0;
    const double height = bounds().size.height;
    for (int tag : ftbview::kLayoutOrder) {
        KLButton* button = buttonWithTag(tag);
        if (!button || button->isHidden())
            continue;
        const ns::Size size = button->frame().size;
        button->setFrame(ns::Rect(x, (height - size.height) / 2, size.width, size.height));
        float width = float(size.width);
        // An arrow moves the next button on by a whole number of points: one 19.5 wide advances x
        // by 20 but keeps its own width.
        if (ftbview::isArrowTag(tag))
            width = std::ceil(width);
        x += width;
    }
    setNeedsDisplay(true);
}

// Adds up the current frames and hidden flags, so the update methods have to run first, or the
// result describes the state before them.
float KLFitToolbarView::getWidth() const
{
    float sum = 0;
    for (const auto& subview : subviews()) {
        if (subview && !subview->isHidden())
            sum += float(subview->frame().size.width);
    }
    // Makes the whole part of the width even. A sum of 447 becomes 448 and 447.5 becomes 448.5,
    // while 446.6 already has the even whole part 446 and stays as it is.
    if (static_cast<long long>(std::trunc(sum)) % 2 != 0)
        sum += 1;
    return sum;
}

// Takes the larger of the minimum and the width the cell asks for: with a minimum of 84, a cell of
// 60 gives 84 and one of 91 gives 91. A missing cell counts as 0. Neither x nor the neighbours
// move, so a relayout has to follow, or a grown button overlaps the next one.
void KLFitToolbarView::fitButton(KLButton* button, double minWidth) const
{
    if (!button)
        return;
    const double cell = button->cell() ? button->cell()->cellSize().width : 0;
    const double width = std::max(minWidth, cell);
    const ns::Rect frame = button->frame();
    if (frame.size.width != width)
        button->setFrame(ns::Rect(frame.origin.x, frame.origin.y, width, frame.size.height));
}

// Lets buttons shrink to their content, with 50 as the floor in place of the wider minimums of
// their update methods. Share with a cell of 61 goes from 84 to 61, and returns to 84 when
// updateShareButton next fits it. Participants and the arrows are left out and keep their widths.
// No layout is done here.
void KLFitToolbarView::resetButtonsSizeToFit()
{
    for (int tag : {kTagPauseShare, kTagShare, kTagAnnotate, kTagRemoteControl, kTagAudio, kTagVideo, kTagQA,
                    kTagPolling, kTagMore})
        fitButton(buttonWithTag(tag), 50);
    fitButton(buttonWithTag(kTagBroadcast), 72);
}

// --- Updates -------------------------------------------------------------------------------------

void KLFitToolbarView::updateUI()
{
    // One walk of the user list for every count of this refresh.
    KLUserHelper::CountsPass pass;
    updateAudioButton();
    updateVideo();
    updateParticipantButton();
    updateShareButton();
    updateRemoteControlButton();
    updatePauseResumeShareButton();
    updateAnnotateButton();
    updateQA();
    updateBroadcastButton();
    updatePollingButton();
    updateMoreButton();
    // Comes last because it needs the final widths and hidden flags. updateQA and
    // updateBroadcastButton have already laid out on their own, but before Polling and More were
    // settled.
    relayout();
}

// With no video manager the button reads as video off and gets no warning badge. Width and
// visibility can change here without a layout, so a caller that runs this alone has to call
// relayout.
void KLFitToolbarView::updateVideo()
{
    KLButton* button = buttonWithTag(kTagVideo);
    if (!button)
        return;
    button->setHidden(ftbview::meetingWindowsShared());
    if (KLButton* arrow = buttonWithTag(kTagVideoMenu))
        arrow->setHidden(button->isHidden());
    // Cleared on each update so that the warning goes away once the camera is authorized; the
    // check below puts it back while it is not.
    button->hideBadge();
    KXConfUIMgr* r = ftbview::registry();
    KXConfVideoMgr* video = r ? r->confVideoMgr() : nullptr;
    if (video && video->isMyVideoTurnOn()) {
        button->setTitle(ftbview::loc("Stop Video"));
        ftbview::setButtonImages(button, "toolbar_stop_video_normal", "toolbar_stop_video_press");
    } else {
        button->setTitle(ftbview::loc("Start Video"));
        ftbview::setButtonImages(button, "toolbar_start_video_normal", "toolbar_start_video_press");
    }
    if (video && !video->isCameraAuthorized())
        button->showBadgeWithImage(KXBundleHelper::getImageByName("toolbar_warning_badge"), 9, 5, 5);
    fitButton(button, 72);
    updateVideoOptionMenu();
}

void KLFitToolbarView::updateParticipantButton()
{
    KLButton* button = buttonWithTag(kTagParticipants);
    if (!button)
        return;
    button->setHidden(ftbview::meetingWindowsShared());
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    const bool webinar = helper.isWebinar();
    int count = 0;
    if (webinar) {
        count = helper.getPanelistUserCount() + helper.getViewOnlyUserCount();
    } else {
        int host = 0, coHost = 0, waiting = 0, tempTalk = 0;
        count = KLUserHelper::getAllUserCount(host, coHost, waiting, tempTalk) - tempTalk;
        // People still waiting are counted only for a host or co-host: a count of 10 with 2
        // waiting shows as 8 to others. The webinar branch has no such correction.
        if (!KLUserHelper::amIHostCoHost())
            count -= waiting;
    }
    // Without my own user object the role is unknown, so title, badge and width stay as they were;
    // only the hidden state has been brought up to date.
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!me)
        return;
    // The host of a webinar also gets the plain title, and with it the narrower minimum widths.
    const bool manage = !webinar && (me->IsHost() != 0 || me->IsCoHost() != 0);
    button->setTitle(ftbview::loc(manage ? "Manage Participants" : "Participants"));
    if (count >= 1)
        button->showBadgeWithNumber(count, false);
    else
        button->hideBadge();
    // An empty localized title gives a fixed width of 84, whatever the role, the count or the cell
    // would ask for.
    if (button->title().empty()) {
        const ns::Rect frame = button->frame();
        button->setFrame(ns::Rect(frame.origin.x, frame.origin.y, 84, frame.size.height));
        return;
    }
    // The minimum grows with the digits of the badge: 84 below 100, 94 from 100 and 104 from 1000.
    // The 1000 test has to come first, since 1500 passes the 100 test too. The managing title uses
    // 128 at any count.
    fitButton(button, manage ? 128 : count >= 1000 ? 104 : count >= 100 ? 94 : 84);
}

// Unlike Video and Participants, this button stays while the meeting's own windows are shared;
// only disabled screen sharing hides it. Images and width are then left alone until an update
// finds sharing enabled again.
void KLFitToolbarView::updateShareButton()
{
    KLButton* button = buttonWithTag(kTagShare);
    if (!button)
        return;
    if (ftbview::screenShareDisabled()) {
        button->setHidden(true);
        return;
    }
    button->setHidden(false);
    KLFitMgr* fit = getFitMgr();
    const bool paused = fit && fit->isSendingSharePaused();
    if (paused || ftbview::inPracticeSessionAsHost())
        ftbview::setButtonImages(button, "fit_toolbar_shareWhenPaused_normal", "fit_toolbar_shareWhenPaused_press");
    else
        ftbview::setButtonImages(button, "toolbar_share_normal", "toolbar_share_press");
    fitButton(button, 84);
}

void KLFitToolbarView::updateRemoteControlButton()
{
    KLButton* button = buttonWithTag(kTagRemoteControl);
    if (!button || !KLConfHelper::getConfContext())
        return;
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    KLShareMgr* share = ftbview::shareMgr();
    KLRemoteControlMgr* remote = share ? share->getRemoteControlMgr() : nullptr;
    const uint32_t me = ftbview::myUserId();
    bool shown = helper.isSendingSharing();
    if (shown) {
        const KXUserInfoArray users = helper.getCanRemoteControlUserList();
        shown = users && !users->empty();
    }
    shown = shown && remote && remote->isSenderSupportRequestControlWithId(me) && !ftbview::screenShareDisabled();
    if (shown) {
        button->setHidden(false);
        fitButton(button, 112);
    } else {
        button->setHidden(true);
    }
    const bool controlled = remote && remote->isSomeoneHasPrivilegeWithShareSourceId(me);
    button->setTitle(ftbview::loc(controlled ? "LN_Meeting_RemoteControl_UnderControlling" : "Remote Control"));
}

// Pausing and resuming are one button, whose title, colours and images follow the pause state held
// by the FIT manager.
void KLFitToolbarView::updatePauseResumeShareButton()
{
    KLButton* button = buttonWithTag(kTagPauseShare);
    if (!button)
        return;
    button->setHidden(!(KXConfHelper::sharedConfHelper()->isSendingSharing() && !ftbview::screenShareDisabled()));
    KLFitMgr* fit = getFitMgr();
    if (fit && fit->isSendingSharePaused()) {
        button->setTitle(ftbview::loc("Resume Share"));
        button->setTitleColor(ns::Color::calibratedRGB(75.0 / 255, 200.0 / 255, 0.0));
        button->setPressTitleColor(ns::Color::calibratedRGB(37.0 / 255, 104.0 / 255, 5.0 / 255));
        ftbview::setButtonImages(button, "fit_toolbar_resume_normal", "fit_toolbar_resume_press");
    } else {
        // Whatever the paused branch changes has to be set back here, or the green title would
        // stay after the share resumes. A missing FIT manager also leads here, as not paused.
        button->setTitle(ftbview::loc("Pause Share"));
        button->setTitleColor(ftbview::normalTitleColor());
        button->setPressTitleColor(ftbview::pressedTitleColor());
        ftbview::setButtonImages(button, "fit_toolbar_pause_normal", "fit_toolbar_pause_press");
    }
    fitButton(button, 84);
}

void KLFitToolbarView::updateAnnotateButton()
{
    KLButton* button = buttonWithTag(kTagAnnotate);
    if (!button)
        return;
    KLShareMgr* share = ftbview::shareMgr();
    button->setHidden(!(share && share->isSenderSupportAnnotation(ftbview::myUserId())));
    // Set before fitButton, which measures the cell, so that the width suits the title now shown.
    button->setTitle(ftbview::loc(KXConfHelper::sharedConfHelper()->isSharingWhiteboard() ? "Whiteboard" : "Annotate"));
    fitButton(button, 72);
}

void KLFitToolbarView::updateQA()
{
    KLButton* button = buttonWithTag(kTagQA);
    if (!button)
        return;
    KXConfUIMgr* r = ftbview::registry();
    KLQAUIMgr* qa = r ? r->qaMgr() : nullptr;
    // A webinar, a Q&A manager and no stream conflict must all be given before the rule about
    // shared meeting windows is asked. If one fails, the button hides regardless of that rule.
    if (KXConfHelper::sharedConfHelper()->isWebinar() && qa && !qa->isStreamConflict()) {
        button->setHidden(ftbview::meetingWindowsShared());
        fitButton(button, 72);
    } else {
        button->setHidden(true);
    }
    // The badge is kept up to date on a hidden button too. Without a manager the count is 0, which
    // removes it.
    const int open = qa ? qa->getOpenQuestionCount() : 0;
    if (open >= 1)
        button->showBadgeWithNumber(open, true);
    else
        button->hideBadge();
    // Lays out by itself, so this call alone is enough when the Q&A state changes. Inside updateUI
    // it is an extra pass before the final one.
    relayout();
}

void KLFitToolbarView::updateBroadcastButton()
{
    KLButton* button = buttonWithTag(kTagBroadcast);
    if (!button)
        return;
    if (ftbview::inPracticeSessionAsHost()) {
        button->setHidden(false);
        fitButton(button, 72);
    } else {
        button->setHidden(true);
    }
    // When Broadcast appears 72 wide, Share and the visible buttons after it move right by 72;
    // when it hides, they close the gap.
    relayout();
}

void KLFitToolbarView::updatePollingButton()
{
    KLButton* button = buttonWithTag(kTagPolling);
    if (!button)
        return;
    PollingMgr* polls = PollingMgr::sharedInstance();
    // Missing poll capability hides the button before the rule about shared meeting windows is
    // looked at. This method does no layout, so a gap stays until relayout runs.
    if (!polls || !polls->hasPollCapability()) {
        button->setHidden(true);
        return;
    }
    button->setHidden(ftbview::meetingWindowsShared());
    fitButton(button, 72);
}

void KLFitToolbarView::updateMoreButton()
{
    KLButton* button = buttonWithTag(kTagMore);
    if (!button)
        return;
    button->setHidden(!canShowMoreButton());
    // The dock state is read at the time of the call, and no FIT manager counts as undocked. For
    // the style to follow a change of docking, this has to run again.
    KLFitMgr* fit = getFitMgr();
    button->setButtonStyle(fit && fit->isDocked() ? 5 : 3);
    button->setCornerRadius(5);
    fitButton(button, 64);
}

// A chain of reasons to show More, where the first that holds decides. While the meeting's own
// windows are not shared, the first test already answers yes; the others matter only when they are
// shared and the main window is not in minimal video mode.
bool KLFitToolbarView::canShowMoreButton() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (!ftbview::meetingWindowsShared() || (main && main->isMinimalVideoMode()))
        return true;
    KLShareMgr* share = ftbview::shareMgr();
    if (share && share->isSenderSupportAnnotation(ftbview::myUserId()))
        return true;
    if (share && share->getShareSettingType() != 3) {
        KXConfUIMgr* r = ftbview::registry();
        KXConfSendingSharingController* sending = r ? r->sharingSendingController() : nullptr;
        // Without a sending controller the type is 0, which is none of the four listed, so only
        // containShareType can still say yes.
        const int64_t type = sending ? sending->getShareType() : 0;
        if (type == 1 || type == 2 || type == 4 || type == 7 || KLShareFileStorageMgr::containShareType(type))
            return true;
    }
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    KXConfUIMgr* r = ftbview::registry();
    KLBreakoutSessionMgr* bo = r ? r->BOMgr() : nullptr;
    // From here on only live streaming can justify the button. A breakout session rules that out,
    // but not the reasons above, which have already returned: with annotation supported, More
    // shows in a breakout session too.
    if (!status || (bo && bo->isBOSession()))
        return false;
    // The host gets More as soon as one live channel is available, even before a stream runs.
    // Anyone else, and a host without channels, gets it only while a stream is on.
    if (KXConfHelper::sharedConfHelper()->amIHost()) {
        std::vector<RnxLiveChannel> channels;
        if (status->GetLiveStreamChannels(channels) != 0 && !channels.empty())
            return true;
    }
    return status->HasLiveOnStream() != 0;
}

KLFitMgr* KLFitToolbarView::getFitMgr() const
{
    KLShareMgr* share = ftbview::shareMgr();
    return share ? share->getFitMgr() : nullptr;
}

// --- Button rectangles ---------------------------------------------------------------------------

ns::Rect KLFitToolbarView::screenRectOfButton(int tag) const
{
    // A missing or hidden button, or no layout manager, gives an empty rectangle. The frame
    // getters below pass it on, so a caller that places something against a button has to test for
    // it first.
    KLButton* button = buttonWithTag(tag);
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    if (!button || button->isHidden() || !layout)
        return ns::Rect();
    return layout->getRectInScreenForView(button);
}

ns::Rect KLFitToolbarView::shareButtonFrame() const
{
    return screenRectOfButton(kTagShare);
}

ns::Rect KLFitToolbarView::remoteControlButtonFrame() const
{
    return screenRectOfButton(kTagRemoteControl);
}

ns::Rect KLFitToolbarView::moreControlFrame() const
{
    return screenRectOfButton(kTagMore);
}

// Gives the Audio button itself; the arrow beside it comes from audioOptionMenuButtonFrame.
ns::Rect KLFitToolbarView::audioOptionButtonFrame() const
{
    return screenRectOfButton(kTagAudio);
}

ns::Rect KLFitToolbarView::audioOptionMenuButtonFrame() const
{
    return screenRectOfButton(kTagAudioMenu);
}

ns::Rect KLFitToolbarView::videoOptionMenuButtonFrame() const
{
    return screenRectOfButton(kTagVideoMenu);
}
