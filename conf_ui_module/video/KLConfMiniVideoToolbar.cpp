/*
 * Builds and drives the small button bar of minimal video: switch, audio, video and exit buttons,
 * with an active-speaker tip sharing their strip. A click goes from a button through its handler
 * to the controller, which passes it to the audio, video or main-window manager or to the
 * minimal-video sink. State flows back through update calls on the controller; the bar then reads
 * the managers afresh and restyles its buttons. The controls and the tip take turns, and a
 * hover-tracking backdrop tells the sink when the pointer enters or leaves. initWithParentView
 * comes first, since the updates do nothing without a bar.
 */
#include "video/KLConfMiniVideoToolbar.h"

#include "Audio/KLAudioMgr.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "video/KLConfActiveSpeakerTipView.h"
#include "video/KLConfMinimalVideoMgr.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Image.h"

#include <string>

namespace {

// Also the tip's left edge, so the tip starts just right of the switch button. The x values in the
// button rows assume this width: 60 + 60 = 120 leaves a one-point gap before 121, 121 + 60 = 181
// another before 182, and the row ends at 242. Change them together.
constexpr double kMiniButtonWidth = 60;
constexpr double kMiniTipInsetRight = 55;
constexpr double kMiniBarAlpha = 0.7;
constexpr double kMiniCompactRadius = 4;
constexpr double kMiniCompactGrey = 0.12;

// One button's fixed place, tag and starting look. The image and tool tip of the switch, audio and
// video buttons last only until the matching update call replaces them.
struct MiniButtonRow {
    int tag;
    double x;
    const char* image;
    const char* toolTip;
    const char* identifier;
};

// The tool tip of the switch button comes with the compact style.
constexpr MiniButtonRow kMiniButtonRows[] = {
    {kMiniToolbarSwitchTag, 0, "icon_mininal_toolbar_arraw_down_normal", nullptr, "minimalSwitchButton"},
    {kMiniToolbarAudioTag, 60, "icon_mininal_toolbar_start_audio_normal", "Mute My Audio", "minimalAudioButton"},
    {kMiniToolbarVideoTag, 121, "icon_mininal_toolbar_mute_video_normal", "Stop Video", "minimalVideoButton"},
    {kMiniToolbarExitTag, 182, "icon_mininal_toolbar_exit_normal", "Exit Minimal Video", "minimalExitButton"},
};

// Most keys are the English wording itself, so rewording a literal at a call also changes which
// entry is looked up.
std::string miniText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

ns::Ref<ns::Image> miniImage(const char* name)
{
    return KXConfImageHelper::getConfImage(name);
}

// Looked up on every use and never stored, so a missing registry or manager shows up as null here;
// callers check for it before acting.
KLAudioMgr* miniAudioMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->audioMgr() : nullptr;
}

KXConfVideoMgr* miniVideoMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->confVideoMgr() : nullptr;
}

// Read at two moments: it decides whether the bar starts out visible, and it makes hideMinibar do
// nothing.
bool miniControlsStayVisible()
{
    return KXConfHelper::sharedConfHelper()->isAccessibilityNotAllowAutoHidden();
}

} // namespace

// --- The bar view -----------------------------------------------------------------------------

KLConfMiniVideoToolbar::KLConfMiniVideoToolbar(KLConfMiniVideoToolbarController* controller, ns::Rect frame)
    : KXConfView(frame), controller_(controller)
{
}

// Meant to run once, after the bar has its frame: the buttons copy the bar's height at this
// moment, and a second call would add another set with the same tags, which the tag lookups could
// not tell apart.
void KLConfMiniVideoToolbar::addButtons()
{
    const double height = frame().size.height;
    for (const MiniButtonRow& row : kMiniButtonRows) {
        auto button = ns::make<KLMouseDownCanMoveWindowButton>(ns::Rect(row.x, 0, kMiniButtonWidth, height));
        button->setTag(row.tag);
        button->setIdentifier(row.identifier);
        button->setBordered(false);
        button->setImage(miniImage(row.image));
        button->setImagePosition(ns::CellImagePosition::ImageOnly);
        button->setImageScaling(ns::ImageScaling::None);
        button->setPressBackgoundColor(ns::Color::fromHexString("2D8CFF"));
        button->setHoverBackgroundColor(ns::Color::fromHexString("666674"));
        if (row.toolTip)
            button->setToolTip(miniText(row.toolTip));
        const int tag = row.tag;
        // The handler keeps a raw pointer to the bar, so cleanUp has to detach it. It reads
        // controller_ at click time, not at creation, and so does nothing once cleanUp has cleared
        // that pointer.
        button->setActionHandler([this, tag](ns::Object*) {
            auto owner = ns::protect(controller_);
            if (!owner)
                return;
            switch (tag) {
            case kMiniToolbarSwitchTag: owner->onSwitchUILayout(); break;
            case kMiniToolbarAudioTag: owner->onMuteAudio(); break;
            case kMiniToolbarVideoTag: owner->onMuteVideo(); break;
            // The exit button lands here, as would any row added to the table without a case of
            // its own.
            default: owner->onExitMinimalMode(); break;
            }
        });
        if (row.tag == kMiniToolbarSwitchTag)
            button->setDropDown(true);
        addSubview(button);
    }
}

KLMouseDownCanMoveWindowButton* KLConfMiniVideoToolbar::buttonWithTag(int tag) const
{
    // The cast away from const is only for the lookup, which changes nothing. The result is null
    // when no view has the tag or when the view found is of another type, so callers must test it.
    return dynamic_cast<KLMouseDownCanMoveWindowButton*>(const_cast<KLConfMiniVideoToolbar*>(this)->viewWithTag(tag));
}

void KLConfMiniVideoToolbar::drawRect(ns::Rect)
{
    // In compact mode the bar paints nothing, leaving just its subviews over whatever lies behind
    // it.
    if (!drawBackground_)
        return;
    ns::Color::black()->withAlpha(kMiniBarAlpha)->setFill();
    ns::BezierPath::fillRect(bounds());
}

// Picks the look in three cases: not joined, joined by telephone, joined by computer. Icon and
// tool tip name what a click will do, not the present state: a muted computer user gets the unmute
// icon and "Unmute My Audio". Only the computer case checks devices and adds badges.
void KLConfMiniVideoToolbar::updateButtonAudio()
{
    KLAudioMgr* audio = miniAudioMgr();
    auto button = ns::protect(buttonWithTag(kMiniToolbarAudioTag));
    if (!audio || !button)
        return;
    // Cleared first because the branches below only ever add a badge; without this, a warning
    // would outlive its cause.
    button->hideBadge();
    if (!audio->isJoinAudio()) {
        button->setImage(miniImage("icon_mininal_toolbar_start_audio_normal"));
        button->setToolTip(miniText("Join Audio"));
    } else if (audio->isJoinAudioByTelephone()) {
        const bool muted = audio->isSelfMuted();
        button->setImage(miniImage(muted ? "icon_mininal_toolbar_unmute_phone_normal"
                                         : "icon_mininal_toolbar_mute_phone_normal"));
        button->setToolTip(miniText(muted ? "Unmute My Phone" : "Mute My Phone"));
    } else {
        const bool muted = audio->isSelfMuted();
        button->setImage(miniImage(muted ? "icon_mininal_toolbar_unmute_audio_normal"
                                         : "icon_mininal_toolbar_mute_audio_normal"));
        button->setToolTip(miniText(muted ? "Unmute My Audio" : "Mute My Audio"));
        const int mic = audio->getCurrentMicStatus(nullptr);
        const int speaker = audio->getCurrentSpeakerStatus(nullptr);
        std::string errorTip;
        // Device status outranks the general error check. With mic at 1 the red "!" appears and
        // checkAudioDeviceError is not even called; with neither status at 1 or 2, that check runs
        // and may replace the mute tool tip with its own text.
        if (mic == 1 || mic == 2 || speaker == 1 || speaker == 2) {
            button->showBadgeWithAttributeString("!", ns::Color::red(), ns::Color::red(), 1, 8, -5, 0);
        } else if (audio->checkAudioDeviceError(&errorTip)) {
            if (!errorTip.empty())
                button->setToolTip(errorTip);
            button->showBadgeWithImage(miniImage("NewUI_Error"), 8, -8, 5);
        }
        // Checked last so that a missing microphone permission wins: its tool tip replaces
        // whichever one the steps above chose.
        if (!audio->isMicrophoneAuthorized()) {
            button->showBadgeWithImage(miniImage("toolbar_warning_badge"), 9, 0, 5);
            button->setToolTip(miniText("LN_Toolbar_Audio_Warning_Tooltip_57569"));
        }
    }
    button->setHidden(!audio->isJoinAudio());
}

// As with audio, the icon and tool tip offer the opposite of the present state: while the camera
// is on, the button reads "Stop Video".
void KLConfMiniVideoToolbar::updateButtonVideo()
{
    KXConfVideoMgr* videos = miniVideoMgr();
    auto button = ns::protect(buttonWithTag(kMiniToolbarVideoTag));
    if (!videos || !button)
        return;
    const bool on = videos->isMyVideoTurnOn();
    button->setImage(miniImage(on ? "icon_mininal_toolbar_mute_video_normal" : "icon_mininal_toolbar_unmute_video_normal"));
    button->setToolTip(miniText(on ? "Stop Video" : "Start Video"));
}

// The arrow tells what a click leads to: up with "Show Video" when compact, down with "Hide Video"
// otherwise. The drop-down and pop-up flags are always set as opposites. The exit button changes
// style too, being at the other end of the row.
void KLConfMiniVideoToolbar::updateButtonSwitchUI(bool compact)
{
    auto button = ns::protect(buttonWithTag(kMiniToolbarSwitchTag));
    auto exit = ns::protect(buttonWithTag(kMiniToolbarExitTag));
    if (button) {
        button->setImage(miniImage(compact ? "icon_mininal_toolbar_arraw_up_normal"
                                           : "icon_mininal_toolbar_arraw_down_normal"));
        button->setToolTip(miniText(compact ? "Show Video" : "Hide Video"));
        button->setDropDown(!compact);
        button->setPopUp(compact);
        button->setButtonStyle(compact ? 4 : 0);
    }
    if (exit)
        exit->setButtonStyle(compact ? 3 : 0);
}

// Ends with the exit button visible whatever its state was before; the other buttons are
// untouched.
void KLConfMiniVideoToolbar::updateButtonExitMinimal()
{
    showButtonWithTag(kMiniToolbarExitTag, false);
    showButtonWithTag(kMiniToolbarExitTag, true);
}

void KLConfMiniVideoToolbar::updateButtons2CompactMode(bool compact)
{
    drawBackground_ = !compact;
    updateButtonSwitchUI(compact);
    // drawRect reads drawBackground_, so the new value shows only after a repaint.
    setNeedsDisplay(true);
}

// The switch button is left out on purpose: it stays in both styles, so the user can still leave
// compact mode while the tip covers the other controls' place.
void KLConfMiniVideoToolbar::showControlButtons(bool show)
{
    for (int tag : {kMiniToolbarAudioTag, kMiniToolbarVideoTag, kMiniToolbarExitTag})
        showButtonWithTag(tag, show);
}

void KLConfMiniVideoToolbar::showButtonWithTag(int tag, bool show)
{
    auto button = ns::protect(buttonWithTag(tag));
    if (!button)
        return;
    // A view-only attendee has neither audio nor video to control.
    const bool ownMedia = tag == kMiniToolbarAudioTag || tag == kMiniToolbarVideoTag;
    // A request to show can still end in hiding. For a view-only attendee, the audio tag with show
    // true gives !true || (true && true), so it stays hidden, while the exit tag gives false and
    // appears.
    button->setHidden(!show || (ownMedia && KXConfHelper::sharedConfHelper()->isViewOnly()));
}

void KLConfMiniVideoToolbar::cleanUp()
{
    // Cleared before the buttons are touched, so a click handled during teardown finds no owner.
    // The buttons are found by tag among the subviews, so this loop must run before the base class
    // cleans up.
    controller_ = nullptr;
    for (const MiniButtonRow& row : kMiniButtonRows) {
        if (auto button = ns::protect(buttonWithTag(row.tag))) {
            button->setActionHandler(nullptr);
            button->cleanup();
        }
    }
    KXConfView::cleanUp();
}

// --- The controller ---------------------------------------------------------------------------

void KLConfMiniVideoToolbarController::initWithParentView(ns::View* parent, KLMinimalVideoMgrProtocol* sink)
{
    videoMgrSink_ = sink;
    const ns::Size size = getBaseViewSize();
    auto bar = ns::make<KLConfMiniVideoToolbar>(this, ns::Rect(0, 0, size.width, size.height));
    bar->addButtons();
    bar->setIdentifier("minimalToolbar");
    setView(bar);
    // Above with no sibling named puts the bar over all subviews the parent already has. Without a
    // parent the bar is still built, but the caller must place it.
    if (parent)
        parent->addSubview(bar, ns::WindowOrderingMode::Above, nullptr);
    bar->setHidden(!miniControlsStayVisible());
    // Made after setView, so its rectangle comes from the real bar and not the fallback size. It
    // starts hidden, leaving the control buttons as the first style shown.
    auto tip = ns::make<KLConfActiveSpeakerTipView>(getActiveSpeakerNameRect());
    tip->setHidden(true);
    bar->addSubview(tip);
    speakerTip_ = tip;
}

KLConfMiniVideoToolbar* KLConfMiniVideoToolbarController::toolbarView() const
{
    return dynamic_cast<KLConfMiniVideoToolbar*>(view());
}

ns::Rect KLConfMiniVideoToolbarController::getActiveSpeakerNameRect() const
{
    // Falls back to the base size at the origin when no view is set yet.
    const ns::Rect bar = view() ? view()->frame() : ns::Rect(ns::Point(), getBaseViewSize());
    return ns::Rect(kMiniButtonWidth, bar.origin.y, bar.size.width - kMiniTipInsetRight, bar.size.height);
}

void KLConfMiniVideoToolbarController::showMinibar()
{
    if (auto bar = view())
        bar->setHidden(false);
}

void KLConfMiniVideoToolbarController::hideMinibar()
{
    // Kept when the user asked the meeting controls never to hide.
    if (miniControlsStayVisible())
        return;
    if (auto bar = view())
        bar->setHidden(true);
}

void KLConfMiniVideoToolbarController::updateAudio()
{
    if (auto bar = ns::protect(toolbarView()))
        bar->updateButtonAudio();
}

void KLConfMiniVideoToolbarController::updateVideo()
{
    if (auto bar = ns::protect(toolbarView()))
        bar->updateButtonVideo();
}

void KLConfMiniVideoToolbarController::updateSpeakerName()
{
    if (auto tip = speakerTip_)
        tip->updateSpeakerName();
}

void KLConfMiniVideoToolbarController::updateStyle2CompactMode(bool compact)
{
    updateButtons2CompactMode(compact);
}

// Restyles the bar, then settles what is visible. Entering compact mode only makes sure the bar is
// shown; hover then chooses between tip and controls. Leaving it brings the controls back at once,
// as no hover may follow to do so.
void KLConfMiniVideoToolbarController::updateButtons2CompactMode(bool compact)
{
    if (auto bar = ns::protect(toolbarView()))
        bar->updateButtons2CompactMode(compact);
    if (compact)
        showMinibar();
    else
        showControlUIStyle();
}

// Pointer inside gives the controls, outside the speaker's name.
void KLConfMiniVideoToolbarController::setIsCompactTracking(bool inside)
{
    if (inside)
        showControlUIStyle();
    else
        showActiveSpeakerStyle();
}

void KLConfMiniVideoToolbarController::showActiveSpeakerStyle()
{
    if (auto bar = ns::protect(toolbarView()))
        bar->showControlButtons(false);
    showActiveSpeakerIndicator(true);
}

// The tip goes before the buttons return, because both occupy the strip from x 60 on.
// showActiveSpeakerStyle keeps the mirror order, buttons first.
void KLConfMiniVideoToolbarController::showControlUIStyle()
{
    showActiveSpeakerIndicator(false);
    if (auto bar = ns::protect(toolbarView()))
        bar->showControlButtons(true);
}

void KLConfMiniVideoToolbarController::showActiveSpeakerIndicator(bool show)
{
    auto tip = speakerTip_;
    if (!tip)
        return;
    // Refreshed while still hidden, so an earlier speaker's name does not flash up.
    if (show)
        tip->updateSpeakerName();
    tip->setHidden(!show);
}

// Shows the controls, subject to the view-only rule, but leaves the tip as it is; use
// showControlUIStyle to swap the two.
void KLConfMiniVideoToolbarController::updateToolbarButtons()
{
    if (auto bar = ns::protect(toolbarView()))
        bar->showControlButtons(true);
}

// The sink owns the mode and the controller keeps no copy; without a sink the answer is false.
bool KLConfMiniVideoToolbarController::isCompactMode() const
{
    return videoMgrSink_ && videoMgrSink_->isCompactVideo();
}

void KLConfMiniVideoToolbarController::onSwitchUILayout()
{
    auto protect = ns::protect(this);
    if (videoMgrSink_)
        videoMgrSink_->toggleCompactMode();
}

// Nothing here restyles the button; its icon follows when updateAudio is called. onMuteVideo works
// the same way with updateVideo.
void KLConfMiniVideoToolbarController::onMuteAudio()
{
    if (auto audio = ns::protect(miniAudioMgr()))
        audio->onAudio();
}

void KLConfMiniVideoToolbarController::onMuteVideo()
{
    if (auto videos = ns::protect(miniVideoMgr()))
        videos->onMyVideo();
}

void KLConfMiniVideoToolbarController::onExitMinimalMode()
{
    auto protect = ns::protect(this);
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->exitMinimalViewMode();
    // The bar is looked up only after the mode has been left, since leaving may already have
    // removed it.
    if (auto bar = ns::protect(toolbarView()))
        bar->updateButtonExitMinimal();
}

void KLConfMiniVideoToolbarController::cleanUp()
{
    videoMgrSink_ = nullptr;
    // Moved out of the member first, so a late name update finds no tip. The tip is a subview of
    // the bar and is therefore cleaned before it.
    if (auto tip = std::move(speakerTip_)) {
        tip->cleanup();
        tip->removeFromSuperview();
    }
    if (auto bar = ns::protect(toolbarView())) {
        bar->cleanUp();
        bar->removeFromSuperview();
    }
    KXViewController::cleanUp();
}

// --- The compact backdrop -----------------------------------------------------------------------

KLConfMiniComapctTrackingView::KLConfMiniComapctTrackingView(ns::Rect frame, KLMinimalVideoMgrProtocol* sink)
    : KLTrackingView(frame), sinkMgr_(sink), bkImage_(miniImage("icon_mininal_toolbar_large_bk"))
{
}

// The base class records the hover before the sink hears of it. After cleanUp the sink is null and
// hover changes stay local.
void KLConfMiniComapctTrackingView::setHovered(bool hovered)
{
    KLTrackingView::setHovered(hovered);
    if (sinkMgr_)
        sinkMgr_->setIsCompactTracking(hovered);
}

void KLConfMiniComapctTrackingView::drawRect(ns::Rect)
{
    // Fills the whole bounds with a dark grey rounded rectangle, whichever part was asked to be
    // redrawn.
    ns::Color::deviceWhite(kMiniCompactGrey)->setFill();
    ns::BezierPath::withRoundedRect(bounds(), kMiniCompactRadius, kMiniCompactRadius)->fill();
}

void KLConfMiniComapctTrackingView::cleanUp()
{
    sinkMgr_ = nullptr;
    bkImage_.reset();
    KLTrackingView::cleanUp();
}
