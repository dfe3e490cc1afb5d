/*
 * Runs the leave and end dialog and carries out the leaving itself. A button click records the
 * host's choice, sets whether the meeting ends for all, and goes through onYES to the loader;
 * leaveConfWithoutConfirm then reads that flag to pick the core command. The window is built on
 * first show and reused, so each show sets titles, visible buttons and the Return key again for
 * the current role. The hidden state of the feedback box and the window height must change
 * together. Actions are ignored unless a meeting object is present.
 */
#include "alerts/KXLeaveConfConfirmWindowController.h"

#include "Audio/KLAudioMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/entry/CCVConfUI.h"
#include "frame/entry/KLConfEventLog.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KLUserHelper.h"
#include "recording/KLRecordMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Cell.h"
#include "ns/Format.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

constexpr double kLeaveWindowWidth = 420;
// Without the feedback box.
constexpr double kLeaveWindowHeight = 180;
// The button row ends at 12 + 32 = 44, which is where the open feedback box begins, so a change to
// either value has to be matched in loadWindow.
constexpr double kLeaveButtonsY = 12;
constexpr double kLeaveButtonsRightInset = 10;
constexpr double kLeaveButtonHeight = 32;
constexpr const char* kLeaveFormTitle = "Leave Meeting";
constexpr const char* kLeaveFormMessage = "Do you want to leave this meeting?";
constexpr const char* kEndFormTitle = "End Meeting";
constexpr const char* kEndFormMessage =
    "If you want to keep this meeting open, please assign another Host before you click Leave Meeting.";
constexpr const char* kFeedbackCheckTitle = "I'd like to give feedback to Kelo";
constexpr const char* kFeedbackBoxTitle = "Please enter your feedback here";
constexpr const char* kKeepTeleTitle = "Keep telephone connected";
constexpr const char* kReturnKey = "\r";
// The host's event records of the three buttons.
constexpr int32_t kLeaveEventClientType = 0;
constexpr int32_t kLeaveEventLocation = 3;
constexpr int32_t kLeaveEventLeaveWindow = 37;
constexpr int32_t kLeaveEventSubLeave = 58;
constexpr int32_t kLeaveEventSubEnd = 59;
constexpr int32_t kLeaveEventSubCancel = 60;

bool leaveWindowIsBreakout()
{
    // The registry and its managers may be absent; that counts as not being in a breakout room.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    return breakout && breakout->isBOSession();
}

bool leaveWindowOnTelephone()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLAudioMgr* audio = registry ? registry->audioMgr() : nullptr;
    return audio && audio->isJoinAudioByTelephone();
}

void leaveWindowHostEvent(int32_t subEvent)
{
    // Only a host's clicks are recorded; for everyone else this does nothing.
    if (KLUserHelper::amIHost())
        KLConfEventLog::eventLogWithType(kLeaveEventClientType, kLeaveEventLocation, kLeaveEventLeaveWindow, subEvent,
                                         ns::Value());
}

} // namespace

KXLeaveConfConfirmWindowController* KXLeaveConfConfirmWindowController::sharedLeaveWindow()
{
    // Built once, on the first call. The static reference keeps the controller alive across
    // meetings, which the button handlers rely on when they capture a bare this.
    static const ns::Ref<KXLeaveConfConfirmWindowController> controller =
        ns::make<KXLeaveConfConfirmWindowController>();
    return controller.get();
}

void KXLeaveConfConfirmWindowController::onMeetingUICreated()
{
    // The controller outlives a meeting, so flags left by the previous one would otherwise let the
    // new meeting's window close at once or turn a plain leave into an end for all.
    canLeaveNow_ = false;
    shouldEndMeeting_ = false;
    meetingObjectPresent_ = true;
}

void KXLeaveConfConfirmWindowController::onMeetingUIDestroyed()
{
    // Cleared first, so that leave, end and cancel are already refused while the rest is reset.
    meetingObjectPresent_ = false;
    canLeaveNow_ = false;
    shouldEndMeeting_ = false;
    close();
}

// --- The window -----------------------------------------------------------------------------------

void KXLeaveConfConfirmWindowController::loadWindow()
{
    if (window_)
        return;
    // Built at its full height, then shrunk by the closed feedback box.
    const double height = kLeaveWindowHeight + kFeedbackBoxHeight;
    // The full height is 180 + 96 = 276. All frames below are measured from that top edge, and the
    // window is shrunk only after they are placed.
    window_ = ns::make<ns::Window>(ns::Rect(0, 0, kLeaveWindowWidth, height),
                                   ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    window_->setClassName("KXLeaveConfConfirmWindow");
    // window_ owns the window, and the title bar has a close button; closing must not release it,
    // because the next show uses it again.
    window_->setReleasedWhenClosed(false);
    ns::View* content = window_->contentView();
    // Everything but the buttons keeps its distance to the top edge, so the
    // feedback box's room opens and closes above the buttons.
    const unsigned top = ns::AutoresizingMask::MinYMargin;
    // A flexible bottom margin, set on these views below, is what makes them follow the top edge
    // when the height changes.
    titleTextField_ = ns::TextField::labelWithString("");
    titleTextField_->setFrame(ns::Rect(20, height - 40, kLeaveWindowWidth - 40, 20));
    contentTextField_ = ns::TextField::wrappingLabelWithString("");
    contentTextField_->setFrame(ns::Rect(20, height - 86, kLeaveWindowWidth - 40, 44));
    sendFeedback_ = ns::Button::checkboxWithTitle(KXBundleHelper::localizedString(kFeedbackCheckTitle),
                                                  [this](ns::Object*) { clickFeedbackCheckbox(); });
    sendFeedback_->setFrame(ns::Rect(20, height - 110, kLeaveWindowWidth - 40, 18));
    keepTeleRunningCheckBox_ = ns::Button::checkboxWithTitle(
        KXBundleHelper::localizedString(kKeepTeleTitle), [this](ns::Object*) { onKeepTeleRunningCheckBoxClicked(); });
    keepTeleRunningCheckBox_->setFrame(ns::Rect(20, height - 132, kLeaveWindowWidth - 40, 18));
    // At full height the box lies at y = 276 - 136 - 96 = 44 and reaches up to 140, just below the
    // keep-telephone check box at 144. When the window shrinks by 96 it slides down over the
    // buttons and out of the content, so it has to be hidden then.
    feedbackBox_ = ns::make<ns::View>(ns::Rect(20, height - 136 - kFeedbackBoxHeight, kLeaveWindowWidth - 40,
                                               kFeedbackBoxHeight));
    // The colon comes from a localized pattern, so a translation can use its own punctuation.
    enterFeedbackTitleField_ = ns::TextField::labelWithString(
        ns::str::formatv(KXBundleHelper::localizedString("%@:"), KXBundleHelper::localizedString(kFeedbackBoxTitle)));
    enterFeedbackTitleField_->setFrame(ns::Rect(0, kFeedbackBoxHeight - 18, kLeaveWindowWidth - 40, 18));
    feedbackField_ = ns::make<ns::TextView>(ns::Rect(0, 0, kLeaveWindowWidth - 40, kFeedbackBoxHeight - 22));
    feedbackBox_->addSubview(enterFeedbackTitleField_);
    feedbackBox_->addSubview(feedbackField_);
    for (ns::View* view : {static_cast<ns::View*>(titleTextField_.get()), static_cast<ns::View*>(contentTextField_.get()),
                           static_cast<ns::View*>(sendFeedback_.get()),
                           static_cast<ns::View*>(keepTeleRunningCheckBox_.get()), feedbackBox_.get()}) {
        view->setAutoresizingMask(top);
    }
    // The controller is never released, so the buttons may call it directly.
    cancelButton_ =
        ns::Button::buttonWithTitle(KXBundleHelper::localizedString("Cancel"), [this](ns::Object*) { onCancel(); });
    leaveButton_ = ns::Button::buttonWithTitle(KXBundleHelper::localizedString("Leave Meeting"),
                                               [this](ns::Object*) { onLeave(); });
    endButton_ = ns::Button::buttonWithTitle(KXBundleHelper::localizedString("End Meeting for All"),
                                             [this](ns::Object*) { onEnd(); });
    for (const auto& view :
         {ns::Ref<ns::View>(titleTextField_), ns::Ref<ns::View>(contentTextField_), ns::Ref<ns::View>(sendFeedback_),
          ns::Ref<ns::View>(keepTeleRunningCheckBox_), feedbackBox_, ns::Ref<ns::View>(cancelButton_),
          ns::Ref<ns::View>(leaveButton_), ns::Ref<ns::View>(endButton_)})
        content->addSubview(view);
    // Unticked, hidden and shrunk form the closed state together. clickFeedbackCheckbox takes the
    // hidden flag as proof of the current height, so none of the three may be changed alone.
    sendFeedback_->setState(ns::ControlStateValue::Off);
    feedbackBox_->setHidden(true);
    updateWindowSize(false);
    // Centred after the shrink, so that the size the user sees is the one in the middle.
    window_->center();
}

void KXLeaveConfConfirmWindowController::showLeaveConfirm()
{
    if (!meetingObjectPresent_)
        return;
    loadWindow();
    const bool breakout = leaveWindowIsBreakout();
    // Whether I host the breakout room I am in is not known here; only the
    // meeting's host is offered the end.
    const bool endForm = KLUserHelper::amIHost();
    const char* title = endForm ? kEndFormTitle : kLeaveFormTitle;
    window_->setTitle(KXBundleHelper::localizedString(title));
    titleTextField_->setStringValue(KXBundleHelper::localizedString(title));
    contentTextField_->setStringValue(KXBundleHelper::localizedString(endForm ? kEndFormMessage : kLeaveFormMessage));
    endButton_->setHidden(!endForm);
    // Exactly one button holds Return: End for the host, Leave for others. Both are set on each
    // show, because the role may differ from last time and the keep-telephone box may have moved
    // the key.
    endButton_->setKeyEquivalent(endForm ? kReturnKey : "");
    leaveButton_->setHidden(false);
    leaveButton_->setKeyEquivalent(endForm ? "" : kReturnKey);
    cancelButton_->setHidden(false);

    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    IRnxConfMgrAPI* api = g_pConfUI ? g_pConfUI->GetConfMgrAPI() : nullptr;
    IRnxConfContext* context = api ? api->GetConfContext() : nullptr;
    // Either source can hide the check box. When the core context cannot be reached, the helper's
    // answer decides alone.
    sendFeedback_->setHidden(helper->isFeedbackOff() || (context && context->IsLeaveFeedbackHidden() != 0));
    keepTeleRunningCheckBox_->setHidden(breakout || !leaveWindowOnTelephone());
    // Unticked on each show, so an earlier choice does not carry over, and this matches the Return
    // key just assigned. The feedback tick and text are not reset here.
    keepTeleRunningCheckBox_->setState(ns::ControlStateValue::Off);

    // Sizes come first, because relayoutButtons places the buttons by their final widths. Both run
    // after the hidden flags are set, as hidden buttons are neither counted nor placed.
    resetControlSizeToFit();
    relayoutButtons();
    window_->makeKeyAndOrderFront();
}

void KXLeaveConfConfirmWindowController::clickFeedbackCheckbox()
{
    if (!window_)
        return;
    const bool open = sendFeedback_->state() == ns::ControlStateValue::On;
    // The box already matches the tick, so resizing now would add or remove its height a second
    // time.
    if (open == !feedbackBox_->isHidden())
        return;
    feedbackBox_->setHidden(!open);
    updateWindowSize(open);
}

void KXLeaveConfConfirmWindowController::onKeepTeleRunningCheckBoxClicked()
{
    // In the leave form End is hidden and Leave already holds Return, so there is nothing to move.
    if (!window_ || endButton_->isHidden())
        return;
    const bool keep = keepTeleRunningCheckBox_->state() == ns::ControlStateValue::On;
    leaveButton_->setKeyEquivalent(keep ? kReturnKey : "");
    endButton_->setKeyEquivalent(keep ? "" : kReturnKey);
}

void KXLeaveConfConfirmWindowController::updateWindowSize(bool grow)
{
    // The step is cut to whole points, 96 here. The origin is the bottom left corner, so it moves
    // against the height: growing a frame at y = 300 with height 200 gives y = 204 and height 296,
    // and the top stays at 500.
    const double step = double(int(kFeedbackBoxHeight));
    ns::Rect frame = window_->frame();
    const double delta = grow ? step : -step;
    frame.size.height += delta;
    frame.origin.y -= delta;
    window_->setFrame(frame, true);
}

void KXLeaveConfConfirmWindowController::hideFeedbackBox()
{
    // Setting the state in code is not relied on to run the click handler, so the box is hidden
    // and the window shrunk here. The check on the hidden flag prevents shrinking an already
    // closed window.
    sendFeedback_->setState(ns::ControlStateValue::Off);
    feedbackField_->setString("");
    if (!feedbackBox_->isHidden()) {
        feedbackBox_->setHidden(true);
        updateWindowSize(false);
    }
}

// Measures the buttons at their natural widths and then limits them. sizeToFit runs again on each
// show, which undoes a narrowing from an earlier one. For example, Cancel 80, Leave 130 and End
// 230 make 440 in a 420 wide content, so End is cut to 420 / 3 = 140 while the other two keep
// their widths.
void KXLeaveConfConfirmWindowController::resetControlSizeToFit()
{
    const double contentWidth = window_->contentView()->frame().size.width;
    double visibleWidth = 0;
    for (ns::Button* button : {cancelButton_.get(), leaveButton_.get(), endButton_.get()}) {
        button->sizeToFit();
        if (!button->isHidden())
            visibleWidth += button->frame().size.width;
    }
    // The lower bound is applied last and wins: a title needing 60 still gets 80, even if the
    // limit were smaller.
    auto fit = [](ns::Button* button, double limit) {
        ns::Rect frame = button->frame();
        frame.size.width = std::max(kMinButtonWidth, std::min(limit, frame.size.width));
        frame.size.height = kLeaveButtonHeight;
        button->setFrame(frame);
    };
    fit(cancelButton_.get(), contentWidth);
    fit(leaveButton_.get(), contentWidth);
    // Buttons wider together than the window: End gives way, and shows its
    // whole title as a tool tip.
    const bool crowded = visibleWidth > contentWidth;
    endButton_->setToolTip(crowded ? endButton_->title() : "");
    fit(endButton_.get(), crowded ? contentWidth / 3 : contentWidth);
}

void KXLeaveConfConfirmWindowController::relayoutButtons()
{
    double right = window_->contentView()->frame().size.width - kLeaveButtonsRightInset;
    // Walks from the right edge inward, so End is outermost and a hidden End leaves its place to
    // Leave. With widths 140, 130 and 80 in 420, the buttons start at 410 - 140 = 270, then 140,
    // then 60. No gap is added between the frames.
    for (ns::Button* button : {endButton_.get(), leaveButton_.get(), cancelButton_.get()}) {
        if (button->isHidden())
            continue;
        const ns::Size size = button->frame().size;
        right -= size.width;
        button->setFrame(ns::Rect(right, kLeaveButtonsY, size.width, size.height));
    }
}

// --- The buttons -------------------------------------------------------------------------------------

void KXLeaveConfConfirmWindowController::onLeave()
{
    if (!meetingObjectPresent_)
        return;
    leaveWindowHostEvent(kLeaveEventSubLeave);
    KXConfHelper::sharedConfHelper()->writeMonitorLog("MacClient", "leave meeting through dialog");
    // Set before onYES, because leaveConfWithoutConfirm reads it to choose the core command. This
    // also clears a true left by an earlier end.
    shouldEndMeeting_ = false;
    onYES();
}

void KXLeaveConfConfirmWindowController::onEnd()
{
    if (!meetingObjectPresent_)
        return;
    leaveWindowHostEvent(kLeaveEventSubEnd);
    KXConfHelper::sharedConfHelper()->writeMonitorLog("MacClient", "end meeting through dialog");
    // Must be set before onYES starts the leaving, or the meeting would be left rather than ended.
    shouldEndMeeting_ = true;
    onYES();
}

void KXLeaveConfConfirmWindowController::onCancel()
{
    if (!meetingObjectPresent_)
        return;
    leaveWindowHostEvent(kLeaveEventSubCancel);
    // Takes back the left-by-hand mark that onYES sets; the loader may be absent, and the window
    // closes either way.
    if (auto loader = ns::protect(KXConfUILoader::sharedInstance()))
        loader->setLeaveManuallyFlag(false);
    close();
}

void KXLeaveConfConfirmWindowController::onYES()
{
    // Leaving runs through other objects, and this method still uses its members afterwards, so
    // the controller holds itself until the end.
    auto protect = ns::protect(this);
    if (auto loader = ns::protect(KXConfUILoader::sharedInstance())) {
        // The leave request goes out before the flag is set and before feedback is looked at.
        // Without a loader both are skipped, yet the window still closes.
        loader->leaveConfWithoutConfirm();
        loader->setLeaveManuallyFlag(true);
    }
    close();
    // Feedback ticked with nothing typed sends nothing and keeps the box.
    if (sendFeedback_ && sendFeedback_->state() == ns::ControlStateValue::On && !feedbackField_->string().empty()) {
        ns::Dict info;
        info[kParamConfNotifyPTSendFeedback] = ns::Value(feedbackField_->string());
        KXConfHelper::sharedConfHelper()->postMessage(kNotiConfNotifyPTSendFeedback, info);
        // Empties the field and unticks the box once the text is posted, so the same feedback is
        // not sent again by a later leave.
        hideFeedbackBox();
    }
    // The loader is looked up again rather than kept from above, since it may be gone once leaving
    // has begun.
    if (auto loader = ns::protect(KXConfUILoader::sharedInstance()))
        loader->sendMarloFeedback();
}

void KXLeaveConfConfirmWindowController::preLeavingMeeting()
{
    if (meetingObjectPresent_)
        close();
}

void KXLeaveConfConfirmWindowController::close()
{
    if (window_)
        window_->orderOut();
}

bool KXLeaveConfConfirmWindowController::isWindowVisible() const
{
    return window_ && window_->isVisible();
}

std::string KXLeaveConfConfirmWindowController::title() const
{
    return titleTextField_ ? titleTextField_->stringValue() : std::string();
}

std::string KXLeaveConfConfirmWindowController::message() const
{
    return contentTextField_ ? contentTextField_->stringValue() : std::string();
}

bool KXLeaveConfConfirmWindowController::offersEndMeeting() const
{
    return endButton_ && !endButton_->isHidden();
}

bool KXLeaveConfConfirmWindowController::shouldKeepTeleRunningWhenLeaveMeeting() const
{
    // The override replaces the whole answer, including the telephone check below.
    if (keepTeleRunningOverride_)
        return *keepTeleRunningOverride_;
    // A hidden box counts as no, whatever its tick, and so does a window that was never built.
    if (!keepTeleRunningCheckBox_ || keepTeleRunningCheckBox_->isHidden())
        return false;
    // Telephone audio is checked again now, because the user may have switched since the box was
    // ticked.
    return keepTeleRunningCheckBox_->state() == ns::ControlStateValue::On && leaveWindowOnTelephone();
}

// --- Leaving ---------------------------------------------------------------------------------------

void KXLeaveConfConfirmWindowController::leaveConfWithoutConfirm()
{
    if (!meetingObjectPresent_)
        return;
    auto protect = ns::protect(this);
    // Set before any of the steps below, so that whatever asks canLeaveConferenceNow during them
    // already gets true. It stays true until a meeting object is created or destroyed.
    canLeaveNow_ = true;
    close();
    // My share stops before the meeting does.
    if (KXConfHelper::sharedConfHelper()->isSendingSharing()) {
        if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
            registry->onStopSharing(true, false);
    }
    // Without the core's API no command is sent and the recording step is not reached, though the
    // window is already out and the share stop has been requested.
    IRnxConfMgrAPI* api = g_pConfUI ? g_pConfUI->GetConfMgrAPI() : nullptr;
    if (!api)
        return;
    if (shouldEndMeeting_)
        api->ConfCommand(kLeaveReasonEndForAll, 0);
    else
        LeaveConf(api);
    // The recording stops after the command has gone to the core, and is told whether the meeting
    // ends for all. A missing registry or recorder skips this step.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto record = ns::protect(registry ? registry->recordMgr() : nullptr))
        record->stopRecording(shouldEndMeeting_);
}

void KXLeaveConfConfirmWindowController::endConfWithoutConfirm()
{
    if (!meetingObjectPresent_)
        return;
    // Someone who is not the host gets false here, so the call becomes an ordinary leave rather
    // than an end for all.
    shouldEndMeeting_ = KLUserHelper::amIHost();
    leaveConfWithoutConfirm();
}

void KXLeaveConfConfirmWindowController::resetForTesting()
{
    meetingObjectPresent_ = false;
    canLeaveNow_ = false;
    shouldEndMeeting_ = false;
    keepTeleRunningOverride_.reset();
    // Closed while window_ still refers to the window; after the reset close would find nothing to
    // order out.
    close();
    // Every control goes along with the window, because loadWindow rebuilds them all as soon as
    // window_ is null, and the query methods treat null controls as not shown.
    window_.reset();
    titleTextField_.reset();
    contentTextField_.reset();
    leaveButton_.reset();
    endButton_.reset();
    cancelButton_.reset();
    sendFeedback_.reset();
    feedbackBox_.reset();
    enterFeedbackTitleField_.reset();
    feedbackField_.reset();
    keepTeleRunningCheckBox_.reset();
}
