// KLFitStatusView: its parts, the texts of each mode, the buttons, the
// layout and width, the pointer tracking of the sending pill and the
// background. The indicators, clock and tips are in
// KLFitStatusViewIndicators.cpp, the view-options menu in
// KLFitStatusViewMenu.cpp.
#include "share/KLFitStatusView.h"

#include "annotation/KLAnnotationMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KLUserHelper.h"
#include "share/KLFitMgr.h"
#include "share/KLFitStatusShareButton.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "share/KXConfSharingView.h"
#include "StringExtensions.h"

#include "KCommonUI/KLBezierPath.h"
#include "KCommonUI/KLImageView.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLTipWindow.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxShareAPI.h"
#include "core/IRnxShareSource.h"
#include "core/IRnxUser.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/Perform.h"
#include "ns/TextField.h"
#include "ns/Timer.h"
#include "ns/TrackingArea.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace fitstatusview {

// A starting width for the right-hand button; resetButtonsSizeToFit replaces it once the title and
// image are known.
constexpr double kButtonWidthAtCreation = 85;
constexpr double kDockX = 5;
constexpr double kDockWidth = 24;
constexpr double kDockHeight = 22;
constexpr double kSoundIconSide = 20;
constexpr double kLabelFontSize = 12;
constexpr double kButtonFontSize = 11;
// The short form of a name: this many characters at most.
constexpr int32_t kShortNameLength = 20;
// The widest label for the sending-sound, sending-share and viewing texts; the receiving-sound
// text has its own, smaller cap.
constexpr double kSendingCap = 500;
constexpr double kReceivingSoundCap = 300;
constexpr double kViewingSlack = 20;
// The right-hand button: title + 5, 25 more, the image; never narrower.
constexpr double kButtonTitleSlack = 5;
constexpr double kButtonPadding = 25;
constexpr double kSendingButtonMinWidth = 100;
constexpr double kViewingButtonMinWidth = 80;
constexpr double kSoundButtonMinWidth = 100;
// Between the stop image and the title of the sending-sound button.
constexpr double kSoundButtonImageGap = 8;
// Layout.
constexpr double kEdgeInset = 4;
// The label's left edge when there is neither a dock button nor a sound icon.
constexpr double kLabelStartX = 27;
constexpr double kLabelXAfterDock = 45;
constexpr double kItemGap = 6;
// Each visible indicator moves the label this much to the right, although the indicators
// themselves stand at the right-hand end.
constexpr double kLabelShiftPerItem = 3;
constexpr double kButtonGap = 2;
// Width.
constexpr double kIndicatorWidthSlack = 8;
constexpr double kSoundLabelSlack = 10;
constexpr double kShareLabelSlack = 18 + 31;
// The dock area at the pill's left end.
constexpr double kDockAreaSlack = 16;
// Background slices.
constexpr double kSliceWidth = 20;
constexpr double kSoundCornerRadius = 3;

constexpr uint32_t kLabelColour = 0x232333;

constexpr const char* kStopShareTitle = "Stop Share";
constexpr const char* kViewOptionsTitle = "View Options";
constexpr const char* kDockTooltip = "Dock to top";
constexpr const char* kUndockTooltip = "Move to bottom";
constexpr const char* kSpokenDocked = "LN_Accessibility_Dock_Top_40628";
constexpr const char* kSpokenUndocked = "LN_Accessibility_Dock_Bottom_40628";
constexpr const char* kSendingSoundText = "LN_Fit_Share_Audio_21795";
constexpr const char* kReceivingSoundFormat = "LN_Fit_Viewing_Audio_21795";
constexpr const char* kControllingFormat = "You are controlling %@'s screen";
constexpr const char* kPrivilegeFormat = "LN_Meeting_StatusView_Can_Control_Title_21500";
constexpr const char* kViewingFormat = "You are viewing %@'s screen";
constexpr const char* kPausedToFrontText = "Sharing is paused. Bring your shared window to the front";
constexpr const char* kPausedText = "Your screen sharing is paused";
constexpr const char* kControlledFormat = "%@ is controlling your screen";
constexpr const char* kWaitingFormat = "waiting for %@ to control your screen";
constexpr const char* kMeetingFormat = "%@: %@";
constexpr const char* kMeetingIdTitle = "ID";
constexpr const char* kAppendFormat = " %@";
constexpr const char* kNotBroadcasting = "Not broadcasting";

std::string localized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

ns::Ref<ns::Image> image(const char* name)
{
    return KXConfImageHelper::getConfImage(name);
}

// The named family by system version; the system font when it is missing.
ns::Ref<ns::Font> pillFont(double size)
{
    const bool modern = KXConfHelper::sharedConfHelper()->getSystemVersion() >= 10;
    auto font = ns::Font::named(modern ? "helvetica neue" : "lucida grande", size);
    // A named lookup can answer with a substitute font, so a non-null result is not enough and
    // didFallBack is tested too.
    return font && !font->didFallBack() ? font : ns::Font::systemFont(size);
}

// The format with the one argument; empty for an empty result.
std::string fillName(const char* key, const std::string& name)
{
    return ns::str::formatv(localized(key), name);
}

std::string shortName(const std::string& name)
{
    // A failed shortening gives an empty string, never the full name.
    return ext::formatByEllipsis(name, kShortNameLength).value_or(std::string());
}

bool visible(const ns::View* view)
{
    return view && !view->isHidden();
}

KXConfUIMgr* registry()
{
    return KXConfUIMgr::sharedUIMgr();
}

KLShareMgr* shareMgr()
{
    KXConfUIMgr* r = registry();
    return r ? r->shareMgr() : nullptr;
}

// The pill's text: a press on it drags the pill (its window), as a press
// on any bare part of the pill does.
class KLFitStatusLabel : public ns::TextField {
public:
    std::string className() const override { return "KLFitStatusLabel"; }
    void mouseDragged(ns::Event& event) override { ns::Responder::mouseDragged(event); }
};

// The sound bar's Stop Share: the bar never becomes key before a click, so
// it acts on the first one, as the pill's other buttons do.
class KLFitStatusSoundStopButton : public KLButton {
public:
    using KLButton::KLButton;
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
};

} // namespace fitstatusview

namespace fsv = fitstatusview;

KLFitStatusView::KLFitStatusView(ns::Rect frame) : KLTrackingView(frame) {}

KLFitStatusView::~KLFitStatusView()
{
    if (blinkTimer_)
        blinkTimer_->invalidate();
}

// The kind must be stored before initSubviews runs, because it decides which parts are created.
// The frame comes first as well, since the parts take their starting sizes from the bounds.
void KLFitStatusView::initWithFrame(ns::Rect frame, int64_t fitbarType)
{
    setFrame(frame);
    fitbarType_ = fitbarType;
    registerAction("onMenuAction:", [this](const ns::Value& sender) { onMenuAction(sender.objectValue().get()); });
    initSubviews();
}

// Looks at direct children and treats a hidden part as absent, which is how layout, width and
// pointer tests leave hidden parts out. Code that has to reach a hidden part, such as
// updateDockButton, uses viewWithTag instead.
ns::View* KLFitStatusView::visiblePart(int64_t tag) const
{
    for (const auto& view : subviews())
        if (view->tag() == tag)
            return view->isHidden() ? nullptr : view.get();
    return nullptr;
}

// Builds the parts for the stored kind: kind 3 has no right-hand button, kind 1 has the sound
// bar's button, the others have the share button, and kind 0 also has the dock button. Indicators
// are not made here. Sizes and looks are provisional until the first updateUI.
void KLFitStatusView::initSubviews()
{
    const ns::Size size = bounds().size;
    auto label = ns::make<fsv::KLFitStatusLabel>();
    label->setSelectable(false);
    label->setBezeled(false);
    label->setFrame(bounds());
    label->setTag(kLabelTag);
    label->setIdentifier("fitStatusLabel");
    label->setFont(fsv::pillFont(fsv::kLabelFontSize));
    label->setTextColor(ns::Color::fromHex(fsv::kLabelColour));
    label->setBackgroundColor(ns::Color::clear());
    label->setDrawsBackground(false);
    label->setEditable(false);
    label->setBordered(false);
    label->setAlignment(ns::TextAlignment::Center);
    addSubview(label);

    // The view owns the buttons and the buttons own their handlers, so a strong reference in a
    // handler would keep the view alive for good. A handler that runs after the view is gone does
    // nothing.
    const auto weak = ns::weakRef(this);
    if (fitbarType_ != 3) {
        // Set against the right edge: a pill 300 wide puts the button at x = 215. The flexible
        // left margin below keeps it at that edge when the pill is resized.
        const ns::Rect buttonFrame(size.width - fsv::kButtonWidthAtCreation, 0, fsv::kButtonWidthAtCreation,
                                   size.height);
        ns::Ref<KLButton> button;
        const std::string title = fsv::localized(fsv::kStopShareTitle);
        if (fitbarType_ == 1) {
            button = ns::make<fsv::KLFitStatusSoundStopButton>(buttonFrame);
            button->setTitle(title);
            button->setFont(fsv::pillFont(fsv::kButtonFontSize));
            button->setTitleColor(ns::Color::white());
            button->setImage(fsv::image("fit_status_stopshare_normal"));
            button->setPressTitleColor(ns::Color::calibratedRGB(230 / 255.0, 180 / 255.0, 180 / 255.0));
            button->setBackgroundColor(ns::Color::srgb(255 / 255.0, 66 / 255.0, 66 / 255.0));
            button->setNormalBackgroundColor(ns::Color::srgb(255 / 255.0, 66 / 255.0, 66 / 255.0));
            button->setPressBackgoundColor(ns::Color::srgb(220 / 255.0, 1 / 255.0, 0));
            button->setButtonStyle(5);
            button->setCornerRadius(3);
            button->setTitleMargins(12, 13);
            button->setImageTitleSpacing(fsv::kSoundButtonImageGap);
            button->setImagePosition(ns::CellImagePosition::ImageLeft);
        } else {
            auto share = ns::make<KLFitStatusShareButton>(buttonFrame);
            share->setTitle(title);
            share->setFont(fsv::pillFont(fsv::kButtonFontSize));
            share->setTitleColor(ns::Color::white());
            share->setPressTitleColor(ns::Color::calibratedRGB(230 / 255.0, 180 / 255.0, 180 / 255.0));
            share->setImage(fsv::image("fit_status_stopshare_normal"));
            share->setHoverImage(fsv::image("fit_status_stopshare_normal"));
            share->setPressImage(fsv::image("fit_status_stopshare_hover"));
            share->setBackgroundImages(fsv::image("fit_status_stopshare_bg_normal"),
                                       fsv::image("fit_status_stopshare_bg_normal"),
                                       fsv::image("fit_status_stopshare_bg_press"));
            share->setImagePosition(ns::CellImagePosition::ImageLeft);
            button = share;
        }
        button->setTag(kRightButtonTag);
        button->setIdentifier("fitStatusButton");
        button->setBordered(false);
        button->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
        button->setActionHandler([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onStopShareButtonClicked(sender);
        });
        addSubview(button);
    }
    if (fitbarType_ == 0) {
        auto dock = ns::make<KLFitStatusShareButton>(
            ns::Rect(fsv::kDockX, std::ceil((size.height - fsv::kDockHeight) / 2), fsv::kDockWidth, fsv::kDockHeight));
        dock->setTag(kDockButtonTag);
        dock->setIdentifier("fitStatusDockButton");
        dock->setTitle("");
        dock->setBordered(false);
        // With no image position the share button draws its background and no content, so the dock
        // and undock pictures are passed as background images.
        dock->setImagePosition(ns::CellImagePosition::NoImage);
        dock->setBackgroundImages(fsv::image("fit_status_undock_normal"), fsv::image("fit_status_undock_hover"),
                                  fsv::image("fit_status_undock_press"));
        dock->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin);
        dock->setActionHandler([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onDockButtonClicked(sender);
        });
        addSubview(dock);
    }
    if (isSoundKind()) {
        auto icon = ns::make<KLImageView>(ns::Rect(0, 0, fsv::kSoundIconSide, fsv::kSoundIconSide));
        icon->setTag(kSoundIconTag);
        icon->setImage(fsv::image("fit_status_audio"));
        addSubview(icon);
    }
}

// Ends all that could call back into the view before taking it apart: delayed performs and timers
// first, then the tip window and the menu, then the button handlers, and last the parts and the
// tracking area. After this the label and button lookups find nothing, and the update methods
// return early or skip those parts.
void KLFitStatusView::cleanUp()
{
    ns::cancelPerforms(this);
    stopTimer();
    KLTimerMgr::removeTimerWithTarget(this);
    closeCommonTipWindow();
    closeMoreMenu();
    // The right-hand and dock buttons no longer act.
    for (const auto& view : subviews()) {
        // Handlers are cleared and not just dropped with the view, because a button that someone
        // else still holds would otherwise go on acting.
        if (auto* button = dynamic_cast<ns::Button*>(view.get())) {
            button->setActionHandler(nullptr);
            button->setTarget(nullptr);
        }
    }
    // A copy, since removeFromSuperview changes the list that is being walked.
    const auto parts = subviews();
    for (const auto& view : parts)
        view->removeFromSuperview();
    // The area names this view as its owner, so it is taken off the view before the reference is
    // given up.
    if (sendingTrackingArea_)
        removeTrackingArea(sendingTrackingArea_.get());
    sendingTrackingArea_.reset();
    KLTrackingView::cleanUp();
}

// --- Questions ----------------------------------------------------------------------------------

bool KLFitStatusView::isViewSharingOnParentWnd() const
{
    // False as well when the view is in no window or in a window of another class, so callers need
    // no test of their own.
    auto* status = dynamic_cast<KLFitStatusWindow*>(window());
    return status && status->isViewSharingOnParentWnd();
}

KLFitMgr* KLFitStatusView::getFitMgr() const
{
    KLShareMgr* share = fsv::shareMgr();
    return share ? share->getFitMgr() : nullptr;
}

// Tells the sending pill from a viewing pill by window identity, not by the kind given at
// creation. The answer can therefore change when the view is put into another window.
bool KLFitStatusView::isAttach2SendFitBar() const
{
    KLFitMgr* fit = getFitMgr();
    return fit && window() && window() == fit->statusWindow();
}

KXConfSharingMainViewController* KLFitStatusView::getAttachedSharingController() const
{
    auto* status = dynamic_cast<KLFitStatusWindow*>(window());
    return status ? status->getCurrentSharingViewController() : nullptr;
}

KXConfSharingView* KLFitStatusView::getShareView() const
{
    KXConfSharingMainViewController* controller = getAttachedSharingController();
    return controller ? controller->sharingVideo() : nullptr;
}

// Zero stands for no share, both when there is no controller and when the controller shows none.
int KLFitStatusView::getShareSourceId() const
{
    KXConfSharingMainViewController* controller = getAttachedSharingController();
    return controller ? int(controller->getShareViewUserId()) : 0;
}

KLAnnotationMgr* KLFitStatusView::getAnnotationMgr() const
{
    KXConfUIMgr* r = fsv::registry();
    return r ? r->getAnnotationMgrWithShareView(getShareView()) : nullptr;
}

bool KLFitStatusView::isSendingShare() const
{
    return KXConfHelper::sharedConfHelper()->isSendingSharing();
}

// In screen coordinates. A hidden, missing or windowless button gives an empty rectangle, which
// contains no point in the test in mouseEntered.
ns::Rect KLFitStatusView::stopShareButtonFrame() const
{
    ns::View* button = visiblePart(kRightButtonTag);
    if (!button || !button->window())
        return ns::Rect();
    // The layout manager's conversion is preferred; the view's own one serves when there is no
    // manager.
    if (KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr())
        return layout->getRectInScreenForView(button);
    return button->convertRectToScreen(button->bounds());
}

// Covers the pill's full height and more than the dock button's width: a 24 wide button gives a
// strip 40 wide from the left edge. It is in screen coordinates, and empty without a visible dock
// button.
ns::Rect KLFitStatusView::trackingDockButtonFrame() const
{
    ns::View* dock = visiblePart(kDockButtonTag);
    if (!dock || !window())
        return ns::Rect();
    const ns::Rect area(0, 0, dock->frame().size.width + fsv::kDockAreaSlack, bounds().size.height);
    const ns::Rect inWindow = convertRectToView(area, nullptr);
    // Converting the origin is enough, because going from window to screen moves a rectangle
    // without scaling it.
    return ns::Rect(window()->convertPointToScreen(inWindow.origin), inWindow.size);
}

// --- Modes and texts ----------------------------------------------------------------------------

void KLFitStatusView::updateUI()
{
    // The updates below can close windows and call into managers, so the view holds itself until
    // the spoken text is dealt with.
    auto protect = ns::protect(this);
    auto* label = dynamic_cast<ns::TextField*>(viewWithTag(kLabelTag));
    const std::string before = label ? label->stringValue() : std::string();
    // The two sound kinds are fixed at creation and tested first. For the rest the window decides,
    // with viewing on a parent window tested before the sending pill. When nothing matches, the
    // parts stay as they are.
    if (fitbarType_ == 3)
        updateReceivingSoundUI();
    else if (fitbarType_ == 1)
        updateSendingSoundUI();
    else if (isViewSharingOnParentWnd())
        updateReceivingShareUI();
    else if (isAttach2SendFitBar())
        updateSendingShareUI();
    const std::string after = label ? label->stringValue() : std::string();
    // A bar that cannot show (a sound bar while no sound is shared) says
    // nothing about its text.
    auto* status = dynamic_cast<KLFitStatusWindow*>(window());
    // The sending pill may always speak; other bars ask their window first. Comparing the text
    // before and after keeps repeated updates from reading out the same words again.
    const bool mayShow = isAttach2SendFitBar() || (status && status->canShowAsChildWnd());
    if (after != before && mayShow)
        KLSpeecher::speakString(after);
}

// Remembers the last name and its short form, so repeated updates for one person do not shorten
// the name again. The reference points at the member and changes with the next different name, so
// use it at once.
const std::string& KLFitStatusView::shortName(const std::string& name)
{
    if (shortNameOf_ != name) {
        shortName_ = fsv::shortName(name);
        shortNameOf_ = name;
    }
    return shortName_;
}

// Sets the text first, fits the label to it and then limits the width, so a cap from an earlier,
// longer text does not linger. It changes the label's size but not its place; callers run relayout
// afterwards.
void KLFitStatusView::setLabel(const std::string& text, const std::string& tooltip, double cap, bool capFitted)
{
    auto* label = dynamic_cast<ns::TextField*>(viewWithTag(kLabelTag));
    if (!label)
        return;
    label->setHidden(false);
    label->setStringValue(text);
    label->setToolTip(tooltip);
    label->sizeToFit();
    const ns::Size fitted = label->frame().size;
    // With capFitted, 20 points are added before the limit: a fitted width of 490 becomes min(510,
    // 500) = 500. Without it, 490 stays 490.
    const double width = capFitted ? std::min(fitted.width + fsv::kViewingSlack, cap) : std::min(fitted.width, cap);
    label->setFrameSize(ns::Size(width, fitted.height));
}

void KLFitStatusView::updateReceivingSoundUI()
{
    // Zero means that nobody shares sound; the text is then built with an empty name.
    const int sharer = int(KLUserHelper::getPureComputerAudioSharingUserID());
    const std::string name = sharer ? KLUserHelper::getUserNameById(sharer) : std::string();
    // The label shows the short name, while the tool tip carries the full one.
    setLabel(fsv::fillName(fsv::kReceivingSoundFormat, shortName(name)),
             fsv::fillName(fsv::kReceivingSoundFormat, name), fsv::kReceivingSoundCap, false);
    relayout();
}

void KLFitStatusView::updateSendingSoundUI()
{
    // The button is sized before relayout, which places it by its width.
    updateStopShareButton();
    setLabel(fsv::localized(fsv::kSendingSoundText), std::string(), fsv::kSendingCap, false);
    relayout();
}

void KLFitStatusView::updateReceivingShareUI()
{
    updateE2EView();
    KXConfSharingMainViewController* controller = getAttachedSharingController();
    uint32_t shown = controller ? controller->getShareViewUserId() : 0;
    // With nothing shown there is no name to give, so the label and the buttons keep what they
    // had.
    if (!controller || shown == 0)
        return;
    // With a single share stream the active source replaces the id from the controller, and both
    // the remote-control questions and the name below use that one.
    if (IRnxShareAPI* share = KLConfHelper::getShareApi(); share && share->IsSingleShareStream() != 0)
        shown = share->GetActiveShareSourceId();
    KLRemoteControlMgr* remote = controller->remoteControlMgr();
    const bool controlling = remote && remote->amIControllingShareSource(shown);
    const bool privilege = remote && remote->amIHasPrivilegeWithShareSourceId(shown);
    // Actual control wins over the mere right to control, and plain viewing is what remains.
    const char* format = controlling ? fsv::kControllingFormat : privilege ? fsv::kPrivilegeFormat : fsv::kViewingFormat;
    const std::string name = KLUserHelper::getUserNameById(int(shown));
    setLabel(fsv::fillName(format, shortName(name)), fsv::fillName(format, name), fsv::kSendingCap, true);
    updateStopShareButton();
    updateDockButton();
    updateRecordIndicator();
    relayout();
    setNeedsDisplay(true);
}

std::string KLFitStatusView::meetingText() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    std::string text = ns::str::formatv(fsv::localized(fsv::kMeetingFormat), fsv::localized(fsv::kMeetingIdTitle),
                                        ext::formatMeetingNumber(helper->getMeetingNumber()));
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    IRnxConfContext* context = KLConfHelper::getConfContext();
    IRnxUser* me = KLUserHelper::getMySelf();
    // Every pointer is tested before use. The addition needs a running practice session with the
    // feature on, and a user who is host or co-host. With the texts as written the result reads
    // "ID: number Not broadcasting".
    const bool practice = status && status->IsPracticeSession() != 0 && context &&
                          context->IsPracticeSessionFeatureOn() != 0 && me &&
                          (me->IsHost() != 0 || me->IsCoHost() != 0);
    if (practice)
        text += ns::str::formatv(fsv::localized(fsv::kAppendFormat), fsv::localized(fsv::kNotBroadcasting));
    return text;
}

bool KLFitStatusView::isSharingPaused() const
{
    KLFitMgr* fit = getFitMgr();
    return fit && fit->isSendingSharePaused();
}

void KLFitStatusView::updateSendingShareUI()
{
    // The indicators come first because they change which parts are visible, and relayout at the
    // end reads that.
    updateAudioWatermarkView();
    updateE2EView();
    updateLiveIndicator();
    KLFitMgr* fit = getFitMgr();
    std::string text;
    // A pause takes precedence over remote control and the meeting number, so the user learns of
    // it first.
    if (fit && isSharingPaused()) {
        const int reason = fit->sendingSharePausedReason();
        text = fsv::localized(reason == 2 || reason == 3 ? fsv::kPausedToFrontText : fsv::kPausedText);
    } else if (isSendingShare()) {
        IRnxShareAPI* share = KLConfHelper::getShareApi();
        IRnxShareSource* mine = share ? share->GetMyShareSource() : nullptr;
        // Sending, but with no source of one's own to ask about: the text from before stays.
        if (!mine)
            return;
        // A controller id of zero, or a user without a name, leads to the meeting text. A named
        // user is described as controlling or as still awaited, depending on whether control is
        // active.
        const uint32_t controller = mine->GetRemoteControllerId();
        const bool active = mine->IsBeingRemoteControlled() != 0;
        const std::string name = controller ? KLUserHelper::getUserNameById(int(controller)) : std::string();
        if (!name.empty())
            text = fsv::fillName(active ? fsv::kControlledFormat : fsv::kWaitingFormat, shortName(name));
        else
            text = meetingText();
    } else {
        text = meetingText();
    }
    setLabel(text, std::string(), fsv::kSendingCap, false);
    updateStopShareButton();
    updateDockButton();
    updateRecordIndicator();
    updateTimeClockStatus();
    relayout();
    setNeedsDisplay(true);
}

// --- Buttons ------------------------------------------------------------------------------------

void KLFitStatusView::updateStopShareButton()
{
    // A hidden or missing button is left alone. The sound bar keeps the look and handler from its
    // creation and gets just its border and size here.
    auto* button = dynamic_cast<KLButton*>(visiblePart(kRightButtonTag));
    if (!button)
        return;
    auto protect = ns::protect(this);
    if (fitbarType_ == 1) {
        button->setBorder(ns::Color::srgb(225 / 255.0, 73 / 255.0, 73 / 255.0), 1);
        resetButtonsSizeToFit();
        return;
    }
    auto* share = dynamic_cast<KLFitStatusShareButton*>(button);
    if (!share)
        return;
    const auto weak = ns::weakRef(this);
    // Both conditions count: while the user sends a share, a viewing pill on another window must
    // still offer View Options and not Stop Share.
    const bool stopShare = isSendingShare() && isAttach2SendFitBar();
    std::string title = fsv::localized(stopShare ? fsv::kStopShareTitle : fsv::kViewOptionsTitle);
    // Images and handler are set again only when the button, the mode or the title differs from
    // last time. The button is remembered weakly, so one that has been destroyed cannot match, and
    // the first update after creation applies the whole look.
    const bool sameLook = buttonLook_.button.lock().get() == share && buttonLook_.stopShare == stopShare &&
                          buttonLook_.title == title;
    if (sameLook) {
        // Given this look already: only the tip and the size below.
    } else if (stopShare) {
        share->setTitle(title);
        share->setTitleColor(ns::Color::white());
        share->setPressTitleColor(ns::Color::calibratedRGB(230 / 255.0, 180 / 255.0, 180 / 255.0));
        share->setImage(fsv::image("fit_status_stopshare_normal"));
        share->setHoverImage(fsv::image("fit_status_stopshare_normal"));
        share->setPressImage(fsv::image("fit_status_stopshare_press"));
        share->setBackgroundImages(fsv::image("fit_status_stopshare_bg_normal"),
                                   fsv::image("fit_status_stopshare_bg_normal"),
                                   fsv::image("fit_status_stopshare_bg_press"));
        share->setImagePosition(ns::CellImagePosition::ImageLeft);
        // The same button serves both modes, so the handler has to change together with the title;
        // otherwise a View Options button would stop the share.
        share->setActionHandler([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onStopShareButtonClicked(sender);
        });
    } else {
        share->setTitle(title);
        share->setTitleColor(ns::Color::calibratedWhite(234 / 255.0));
        share->setPressTitleColor(ns::Color::calibratedWhite(170 / 255.0));
        share->setImage(fsv::image("fit_status_menu_normal"));
        share->setHoverImage(fsv::image("fit_status_menu_normal"));
        share->setPressImage(fsv::image("fit_status_menu_press"));
        share->setBackgroundImages(fsv::image("fit_status_menu_bg_normal"), fsv::image("fit_status_menu_bg_normal"),
                                   fsv::image("fit_status_menu_bg_press"));
        share->setImagePosition(ns::CellImagePosition::ImageRight);
        share->setActionHandler([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onMoreButtonClicked(sender);
        });
    }
    if (!sameLook)
        buttonLook_ = ButtonLook{ns::weakRef<ns::Object>(share), stopShare, std::move(title)};
    // In View Options mode, a parent window that is not full screen has its tip closed on each
    // update, even when the look is unchanged.
    if (!stopShare) {
        ns::Window* parent = window() ? window()->parentWindow() : nullptr;
        if (parent && !parent->isFullScreen())
            closeCommonTipWindow();
    }
    share->setEnabled(true);
    // Outside the sameLook test, so the width is worked out on every update.
    resetButtonsSizeToFit();
}

void KLFitStatusView::resetButtonsSizeToFit()
{
    auto* button = dynamic_cast<KLButton*>(viewWithTag(kRightButtonTag));
    if (!button)
        return;
    if (fitbarType_ == 1) {
        button->widthToFitWithMinWidth(fsv::kSoundButtonMinWidth, 0);
        return;
    }
    auto shown = button->image();
    const double imageWidth = shown ? shown->size().width : 0;
    const double minimum =
        isSendingShare() && isAttach2SendFitBar() ? fsv::kSendingButtonMinWidth : fsv::kViewingButtonMinWidth;
    // For a title of 70 and an image of 12 this is 70 + 5 + 25 + 12 = 112. The 25 matches what the
    // button's drawing uses up, two insets of 10 and a gap of 5, so the title is left with its own
    // width plus 5. A title of 40 gives 82, which the sending pill raises to 100 and a viewing
    // pill keeps.
    const double width = (button->getTitleStringWidth() + fsv::kButtonTitleSlack) + fsv::kButtonPadding + imageWidth;
    button->setFrameSize(ns::Size(std::max(width, minimum), button->frame().size.height));
}

void KLFitStatusView::updateDockButton()
{
    // Uses viewWithTag because the button may have been hidden by an earlier update and must be
    // found again to be shown.
    auto* dock = dynamic_cast<KLFitStatusShareButton*>(viewWithTag(kDockButtonTag));
    if (!dock)
        return;
    // A pill on a shared-content window cannot be docked, so its button is hidden, and relayout
    // then starts the label further left.
    if (isViewSharingOnParentWnd()) {
        dock->setHidden(true);
        return;
    }
    dock->setHidden(false);
    KLFitMgr* fit = getFitMgr();
    // Images and tip name what a click will do, not the present state: a docked pill shows the
    // undock images and "Move to bottom". Without a manager the pill counts as not docked.
    const bool docked = fit && fit->isDocked();
    if (docked)
        dock->setBackgroundImages(fsv::image("fit_status_undock_normal"), fsv::image("fit_status_undock_hover"),
                                  fsv::image("fit_status_undock_press"));
    else
        dock->setBackgroundImages(fsv::image("fit_status_dock_normal"), fsv::image("fit_status_dock_hover"),
                                  fsv::image("fit_status_dock_press"));
    const std::string tooltip = fsv::localized(docked ? fsv::kUndockTooltip : fsv::kDockTooltip);
    dock->setCustomTooltip(tooltip);
    dock->setAccessibilityLabel(tooltip);
}

void KLFitStatusView::onStopShareButtonClicked(ns::Object*)
{
    // The share manager is held for the length of the call, since stopping the share can take down
    // the very pill whose button was clicked.
    if (auto share = ns::protect(fsv::shareMgr()))
        share->stopShare();
}

void KLFitStatusView::onDockButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    auto fit = ns::protect(getFitMgr());
    if (!fit)
        return;
    // The toggle comes before isDocked is read, so the spoken words describe the new state. View
    // and manager are both held, because the toggle can rearrange the pill.
    fit->onToggleDock();
    KLSpeecher::speakString(fsv::localized(fit->isDocked() ? fsv::kSpokenDocked : fsv::kSpokenUndocked));
}

// --- Layout and width ---------------------------------------------------------------------------

void KLFitStatusView::relayout()
{
    // Places the parts from both ends: dock button or sound icon at the left, the right-hand
    // button at the right, then the indicators leftwards from it. L is where the label starts and
    // R is the left edge of what has been placed on the right. Apart from rounding the watermark,
    // it resizes nothing, so parts must have their sizes before this runs.
    const ns::Size size = bounds().size;
    const double W = size.width;
    const double H = size.height;
    double L = fsv::kLabelStartX;
    // Without a right-hand button the items start at the right edge.
    double R = W - fsv::kEdgeInset;
    auto place = [](ns::View* view, double x, double y) { view->setFrameOrigin(ns::Point(float(x), float(y))); };
    if (ns::View* dock = visiblePart(kDockButtonTag)) {
        const ns::Size s = dock->frame().size;
        place(dock, fsv::kEdgeInset, (H - s.height) / 2 + 3);
        L = fsv::kLabelXAfterDock;
    }
    if (ns::View* icon = visiblePart(kSoundIconTag)) {
        const ns::Size s = icon->frame().size;
        place(icon, fsv::kEdgeInset, std::floor((H - s.height) / 2));
        // Starts the label right after the icon: 20 + 4 = 24.
        L = s.width + fsv::kEdgeInset;
    }
    if (ns::View* button = visiblePart(kRightButtonTag)) {
        const ns::Size s = button->frame().size;
        place(button, W - s.width, (H - s.height) / 2);
        // In a pill 400 wide, a 100 wide button stands at 300 and R becomes 298. A 40 wide clock
        // then goes to 298 - 46 = 252.
        R = (W - s.width) - fsv::kButtonGap;
    }
    struct Item {
        int64_t tag;
        double lift;
    };
    // Right to left.
    constexpr Item kItems[] = {{kClockTag, 4},      {kLiveStreamTag, 3}, {kEncryptionTag, 3},
                               {kAudioWatermarkTag, 3}, {kRecordingTag, 3}, {kMuteTag, 3}};
    for (const Item& item : kItems) {
        ns::View* view = visiblePart(item.tag);
        if (!view)
            continue;
        ns::Size s = view->frame().size;
        if (item.tag == kAudioWatermarkTag) {
            // The watermark's size and y are rounded up, so a fractional size does not put it
            // between pixels vertically.
            s = ns::Size(std::ceil(s.width), std::ceil(s.height));
            view->setFrameSize(s);
            R -= s.width + fsv::kItemGap;
            place(view, R, std::ceil((H - s.height) / 2) + item.lift);
        } else {
            R -= s.width + fsv::kItemGap;
            place(view, R, (H - s.height) / 2 + item.lift);
        }
        L += fsv::kLabelShiftPerItem;
    }
    if (ns::View* label = visiblePart(kLabelTag)) {
        const ns::Size s = label->frame().size;
        // The label's place depends on L alone and is not checked against R. It stays clear of the
        // indicators because the pill is meant to be as wide as getNeededWidth says. With a dock
        // button and two indicators it starts at 45 + 6 = 51.
        place(label, L, std::ceil((H - s.height) / 2) + 2 + (isSoundKind() ? 0 : 3));
    }
    setNeedsDisplay(true);
}

// Adds up the visible parts with their slack, so label, button and indicators must be up to date
// first. With a 24 wide dock button, a 40 wide clock, a 200 wide label and a 100 wide button: 28 +
// 48 + 249 + 100 = 425, which becomes 426.
float KLFitStatusView::getNeededWidth() const
{
    double W = fsv::kEdgeInset;
    if (ns::View* dock = visiblePart(kDockButtonTag))
        W = dock->frame().size.width + fsv::kEdgeInset;
    if (ns::View* icon = visiblePart(kSoundIconTag))
        W += icon->frame().size.width;
    for (int64_t tag : {kEncryptionTag, kAudioWatermarkTag, kRecordingTag, kMuteTag, kClockTag, kLiveStreamTag})
        if (ns::View* item = visiblePart(tag))
            W += item->frame().size.width + fsv::kIndicatorWidthSlack;
    if (ns::View* label = visiblePart(kLabelTag))
        W += label->frame().size.width + (isSoundKind() ? fsv::kSoundLabelSlack : fsv::kShareLabelSlack);
    if (ns::View* button = visiblePart(kRightButtonTag))
        W += button->frame().size.width;
    // An odd whole part is raised by one and the fraction is kept: 425.5 gives 426.5, while 424.5
    // stays.
    const auto whole = static_cast<long long>(std::floor(W));
    if (whole % 2 != 0)
        W += 1;
    return float(W);
}

void KLFitStatusView::resizeSubviewsWithOldSize(ns::Size oldSize)
{
    // The base applies the autoresizing masks first; relayout then has the last word on positions.
    KLTrackingView::resizeSubviewsWithOldSize(oldSize);
    relayout();
}

// --- Pointer tracking ---------------------------------------------------------------------------

void KLFitStatusView::createTrackingArea()
{
    // Can be called any number of times. If the area is still attached nothing happens; if it was
    // dropped from the view, the same object is attached again, so there is never a second one
    // sending double events.
    if (sendingTrackingArea_) {
        const auto& areas = trackingAreas();
        if (std::any_of(areas.begin(), areas.end(), [this](const auto& area) { return area == sendingTrackingArea_; }))
            return;
    }
    namespace opt = ns::TrackingAreaOption;
    // InVisibleRect makes the area follow the visible part of the view, so it need not be rebuilt
    // when the pill changes width. ActiveAlways reports the pointer while another application is
    // in front, which is usual during a share.
    if (!sendingTrackingArea_)
        sendingTrackingArea_ = ns::make<ns::TrackingArea>(
            bounds(),
            opt::MouseEnteredAndExited | opt::MouseMoved | opt::ActiveAlways | opt::AssumeInside | opt::InVisibleRect,
            this);
    addTrackingArea(sendingTrackingArea_);
}

void KLFitStatusView::updateTrackingAreas()
{
    // Calls ns::View directly and passes over KLTrackingView's version. The area is added just on
    // the sending pill, as only that one shows and hides the toolbar by pointer.
    ns::View::updateTrackingAreas();
    if (isAttach2SendFitBar())
        createTrackingArea();
}

void KLFitStatusView::mouseEntered(ns::Event& event)
{
    if (!isAttach2SendFitBar()) {
        KLTrackingView::mouseEntered(event);
        return;
    }
    auto protect = ns::protect(this);
    const ns::Point mouse = ns::Event::mouseLocation();
    const ns::Rect button = stopShareButtonFrame();
    // Takes the button's x and width but the window's lower edge and the pill's height, so the
    // strips above and below the button count as the button too.
    const ns::Rect column(button.origin.x, window() ? window()->frame().origin.y : 0, button.size.width,
                          bounds().size.height);
    // Entering over either button leaves the toolbar alone, so it does not unfold under a pointer
    // that is about to click. Once the pointer moves into the middle, mouseMoved asks for it.
    if (ns::pointInRect(mouse, column) || ns::pointInRect(mouse, trackingDockButtonFrame()))
        return;
    if (auto fit = ns::protect(getFitMgr()))
        fit->requestShowToolbarAnimate();
}

void KLFitStatusView::mouseMoved(ns::Event& event)
{
    ns::View* button = visiblePart(kRightButtonTag);
    if (!isAttach2SendFitBar() || !button || !window()) {
        KLTrackingView::mouseMoved(event);
        return;
    }
    auto protect = ns::protect(this);
    ns::View* dock = visiblePart(kDockButtonTag);
    const double left = dock ? dock->frame().size.width + fsv::kDockAreaSlack : 0;
    // The middle of the pill, between dock strip and right-hand button: for a pill 400 wide with a
    // 100 wide button it starts 40 in and is 260 wide. The frame is in the superview's
    // coordinates, hence the conversion through the superview.
    ns::Rect band = frame();
    band.origin.x += left;
    band.size.width -= left + button->frame().size.width;
    const ns::Rect inWindow = superview() ? superview()->convertRectToView(band, nullptr) : band;
    const ns::Rect onScreen = window()->convertRectToScreen(inWindow);
    auto fit = ns::protect(getFitMgr());
    // Asks only while the toolbar is not showing, since moves arrive in quick succession and each
    // would otherwise request the animation again.
    if (fit && ns::pointInRect(ns::Event::mouseLocation(), onScreen) && !fit->isToolbarShowing())
        fit->requestShowToolbarAnimate();
}

void KLFitStatusView::mouseExited(ns::Event& event)
{
    if (!isAttach2SendFitBar()) {
        KLTrackingView::mouseExited(event);
        return;
    }
    // No position test here: leaving the pill at any point asks for the toolbar to be hidden.
    if (auto fit = ns::protect(getFitMgr()))
        fit->requestHideToolbarAnimate();
}

// --- Drawing --------------------------------------------------------------------------------------

bool KLFitStatusView::controlsShownShare() const
{
    KXConfSharingMainViewController* controller = getAttachedSharingController();
    KLRemoteControlMgr* remote = controller ? controller->remoteControlMgr() : nullptr;
    if (!remote)
        return false;
    const uint32_t me = uint32_t(KLUserHelper::getMyUserId());
    const uint32_t source = uint32_t(getShareSourceId());
    // The right to control counts as much as control itself, so the background changes as soon as
    // the privilege is given.
    return remote->isControllingWithUserId(me, source) || remote->hasPrivilegeWithUserId(me, source);
}

void KLFitStatusView::drawRect(ns::Rect)
{
    const ns::Rect b = bounds();
    if (isSoundKind()) {
        ns::Color::srgb(78 / 255.0, 201 / 255.0, 8 / 255.0)->setFill();
        kl_path::getBezierPath(b, kl_path::KLBezierPathStyleRoundedRect, fsv::kSoundCornerRadius, 1.0, isFlipped())
            ->fill();
        return;
    }
    // The pause background serves two cases: a viewed share that the user controls or may control,
    // and the user's own share while it is paused.
    const bool paused = (controlsShownShare() && isViewSharingOnParentWnd()) ||
                        (isSendingShare() && isAttach2SendFitBar() && isSharingPaused());
    auto background = fsv::image(paused ? "fit_status_bg_pause" : "fit_status_bg_normal");
    if (!background)
        return;
    // Stops at the right-hand button, which paints its own background; a hidden button leaves the
    // full width to the pill.
    double width = b.size.width;
    if (ns::View* button = visiblePart(kRightButtonTag))
        width -= button->frame().size.width;
    const ns::Size source = background->size();
    // Drawn in three slices so that the ends keep their width of 20 and the middle alone stretches
    // sideways. For a width of 300 the ends cover 0 to 20 and 280 to 300, and the middle fills the
    // 260 between. All three stretch to the pill's height.
    const double slice = fsv::kSliceWidth;
    auto draw = [&](ns::Rect to, ns::Rect from) {
        background->drawInRect(to, from, ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::None);
    };
    draw(ns::Rect(b.origin.x, b.origin.y, slice, b.size.height), ns::Rect(0, 0, slice, source.height));
    draw(ns::Rect(slice, b.origin.y, width - 2 * slice, b.size.height),
         ns::Rect(slice, 0, source.width - 2 * slice, source.height));
    draw(ns::Rect(width - slice, b.origin.y, slice, b.size.height),
         ns::Rect(source.width - slice, 0, slice, source.height));
}
