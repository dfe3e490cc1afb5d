/*
 * Builds, shows and removes the small windows that point at toolbar buttons, with one field for
 * each kind of tip, and also runs the cloud-recording notice. Most show methods go through
 * showButtonTip, which builds a window only if its field is empty, attaches it to the parent and
 * may schedule a hide; destroyTip empties the field so that the next show starts afresh. The chat
 * tip needs setChatMessage before showChatTip and closes by its own timer. updateWindowTipPosition
 * keeps open tips at their buttons, and tipWindowShouldCloseWithWindow closes a tip and opens the
 * feature behind it.
 */
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "Audio/KLAudioMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KXConfChatTipView.h"
#include "frame/entry/KXAvatarImageHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLUserHelper.h"
#include "recording/KLCMRTipWindowController.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfFullScreenTipWindowController.h"
#include "toolbar/KXConfTipView.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLTipWindow.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/Timer.h"
#include "ns/Window.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <typeinfo>

namespace {

// These codes go to KLTipWindow and are read back through side(). updateWindowTipPosition takes
// the button's bottom edge for kTipSideBelow and its top edge for the other two.
constexpr int kTipSideAbove = 3;
constexpr int kTipSideBelow = 1;
constexpr int kTipSideAudio = 9;
constexpr double kButtonTipDistance = 5;
constexpr double kButtonTipMargin = 15;
constexpr double kChatTipMargin = 1;

// Null until there is a main UI manager with a toolbar controller, so callers test it.
KXConfToolbarController* tipsToolbarController()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->toolbarController() : nullptr;
}

// The button's screen rectangle now; zero without a toolbar view.
ns::Rect tipsButtonFrame(int tag)
{
    KXConfToolbarController* toolbar = tipsToolbarController();
    KXConfToolbarView* view = toolbar ? toolbar->toolbarView() : nullptr;
    return view ? view->buttonFrameWithTag(tag) : ns::Rect();
}

// Gives the middle of the button's top or bottom edge, with y growing upwards. For a button at
// (100, 20) that is 40 wide and 30 high, top gives (120, 50) and bottom gives (120, 20).
ns::Point tipsAnchorPoint(ns::Rect r, bool top)
{
    return ns::Point(r.origin.x + r.size.width / 2, top ? r.origin.y + r.size.height : r.origin.y);
}

// The single-line width of the text in the tips' font.
double tipsTextWidth(const std::string& text)
{
    return KXConfTipView::tipFont()->widthOfString(text);
}

ns::Ref<ns::View> tipsTextContent(const std::string& text, float width)
{
    return KXConfTipView::initWithString(text, width);
}

// The caller names Manager, since it can't be deduced. Null means that either the registry or the
// manager is missing.
template <typename Manager, typename Getter>
Manager* tipsManager(Getter getter)
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? (registry->*getter)() : nullptr;
}

} // namespace

KXConfToolbarTipsMgr::KXConfToolbarTipsMgr() = default;

// The repeating timer's callback holds a bare pointer to this object, so it has to be stopped
// before the object goes.
KXConfToolbarTipsMgr::~KXConfToolbarTipsMgr()
{
    if (chatTipTimer_)
        chatTipTimer_->invalidate();
}

// --- Lifecycle ---------------------------------------------------------------------------------------

ns::Ref<KXConfFullScreenTipWindowController> KXConfToolbarTipsMgr::makeHintController() const
{
    auto controller = ns::make<KXConfFullScreenTipWindowController>();
    controller->init();
    return controller;
}

// Runs once: a second call returns before it can replace the hint controller or empty the lists.
// cleanup doesn't clear the flag, so a manager isn't set up again after it.
void KXConfToolbarTipsMgr::init()
{
    if (initialized_)
        return;
    initialized_ = true;
    fullscreenTipController_ = makeHintController();
    manualCloseTipArray_.clear();
    manualCloseTipFilter_.clear();
}

void KXConfToolbarTipsMgr::cleanup()
{
    auto protect = ns::protect(this);
    // Delayed hides hold a bare pointer to this object, so they are cancelled before anything is
    // taken down.
    ns::cancelPerforms(this);
    stopChatTipTimer();
    hideAllTips();
    // hideAllTips leaves the audio tip up, so it is closed here by itself.
    hideAudioTip();
    if (auto hint = fullscreenTipController_) {
        hint->cleanUp();
        fullscreenTipController_.reset();
    }
    // Walks a copy, so that a change to the list during a tip's cleanUp can't upset the loop.
    for (const auto& tip : std::vector(manualCloseTipArray_))
        tip->cleanUp();
    manualCloseTipArray_.clear();
    if (auto cmr = cmrTipWindowController_) {
        cmr->cleanUp();
        cmrTipWindowController_.reset();
    }
    manualCloseTipFilter_.clear();
    newTipWindowArray_.clear();
    queuedTexts_.clear();
    // Each tip leaves the list before its cleanUp runs, and the loop looks at the list afresh each
    // time, so it still ends properly if a cleanUp takes out other entries.
    while (!runningTipWindowArray_.empty()) {
        auto tip = runningTipWindowArray_.front();
        runningTipWindowArray_.erase(runningTipWindowArray_.begin());
        tip->cleanUp();
    }
    // hideAllTips removes indicator tips for three tags only; this takes the rest.
    removeAllIndicatorTip();
}

// --- Button tips ---------------------------------------------------------------------------------------

ns::Ref<KLTipWindow> KXConfToolbarTipsMgr::buildButtonTip(ns::Ref<ns::View> content, ns::Point point,
                                                         ns::Window* parent, int side, double margin)
{
    // Gives button tips their shared look. The window isn't added as a child of the parent here;
    // attachTip does that.
    auto window = ns::make<KLTipWindow>();
    window->initWithView(std::move(content), point, parent, side, kButtonTipDistance);
    window->setBorderColor(ns::Color::white(1));
    window->setViewBackgroundColor(ns::Color::deviceRGB(0.133726, 0.133752, 0.13372, 0.75));
    window->setViewMargin(margin);
    window->setBorderWidth(2);
    window->setCornerRadius(8);
    window->setHasArrow(true);
    window->setDrawsRoundCornerBesideArrow(true);
    window->setArrowBaseWidth(25);
    window->setArrowHeight(15);
    // Comes last, after the margin, border and arrow are set, so the window is drawn with all of
    // them.
    window->reDisplay();
    return window;
}

// Moves a tip under the given parent. A tip that is there already is simply added again, above the
// parent; a null parent takes the tip off its old one and leaves it on its own.
void KXConfToolbarTipsMgr::attachTip(KLTipWindow* window, ns::Window* parent)
{
    if (!window)
        return;
    // Holds the window while it belongs to neither parent.
    auto keep = ns::protect(window);
    if (ns::Window* current = window->parentWindow(); current && current != parent)
        current->removeChildWindow(window);
    if (!parent)
        return;
    parent->addChildWindow(keep, ns::WindowOrderingMode::Above);
}

void KXConfToolbarTipsMgr::destroyTip(ns::Ref<KLTipWindow>& field)
{
    // The field is emptied before the window is taken down, so a show or hide that runs during
    // cleanUp or close finds no tip rather than one half closed.
    auto window = std::move(field);
    field.reset();
    if (!window)
        return;
    // Detached before it is closed, so the parent doesn't keep a closed window among its children.
    if (ns::Window* parent = window->parentWindow())
        parent->removeChildWindow(window.get());
    window->cleanUp();
    window->close();
}

// The shared path of the button tips. The content callback is a plain function pointer and can't
// capture, so the text is passed to it as an argument. With a delay of 0 the tip stays until
// something hides it, and the hide pointer may then be null.
void KXConfToolbarTipsMgr::showButtonTip(ns::Ref<KLTipWindow>& field,
                                         ns::Ref<ns::View> (*content)(const std::string&, ns::Window*),
                                         const std::string& text, ns::Rect anchor, ns::Window* parent, bool isTop,
                                         int side, const char* hideName, double hideDelay,
                                         void (KXConfToolbarTipsMgr::*hide)())
{
    // Content and anchor count only when a new window is built. A tip that is already up keeps its
    // text, size and place, so callers with new text must change the view or destroy the tip
    // first.
    if (!field) {
        auto view = content(text, parent);
        if (!view)
            return;
        const double margin = dynamic_cast<KXConfChatTipView*>(view.get()) ? kChatTipMargin : kButtonTipMargin;
        field = buildButtonTip(std::move(view), tipsAnchorPoint(anchor, isTop), parent, side, margin);
    }
    attachTip(field.get(), parent);
    if (hideDelay <= 0)
        return;
    // Showing again gives the tip its whole time: the earlier hide goes.
    ns::cancelPerforms(this, hideName);
    // The name is the key by which the line above cancels an earlier hide, so each kind of tip
    // needs its own. Otherwise showing one tip would cancel the hide of another.
    ns::perform(this, hideName, hideDelay, [this, hide] { (this->*hide)(); });
}

void KXConfToolbarTipsMgr::showInviteTip(ns::Rect anchor, ns::Window* parent, bool isTop)
{
    // The delay of 0 leaves the invite tip up until it is hidden, for instance when another user
    // joins.
    showButtonTip(
        inviteTipWindow_,
        [](const std::string&, ns::Window*) { return tipsTextContent(KXBundleHelper::localizedString(kInviteTip), 170); },
        {}, anchor, parent, isTop, isTop ? kTipSideAbove : kTipSideBelow, "hideInviteTip", 0, nullptr);
}

void KXConfToolbarTipsMgr::hideInviteTip()
{
    destroyTip(inviteTipWindow_);
}

bool KXConfToolbarTipsMgr::isInviteTipShowing() const
{
    return inviteTipWindow_ && inviteTipWindow_->isVisible();
}

void KXConfToolbarTipsMgr::showCopyInvitationURLTip(ns::Rect anchor, ns::Window* parent, bool isTop)
{
    // Unlike the invite tip, this one hides itself after its delay.
    showButtonTip(
        copyInvitationURLTipWindow_,
        [](const std::string&, ns::Window*) {
            return tipsTextContent(KXBundleHelper::localizedString(kCopyInvitationURLTip), 250);
        },
        {}, anchor, parent, isTop, isTop ? kTipSideAbove : kTipSideBelow, "hideCopyInvitationURL",
        kCopyURLTipHideDelay, &KXConfToolbarTipsMgr::hideCopyInvitationURL);
}

void KXConfToolbarTipsMgr::hideCopyInvitationURL()
{
    destroyTip(copyInvitationURLTipWindow_);
}

void KXConfToolbarTipsMgr::showSettingTip(ns::Rect anchor, ns::Window* parent, bool isTop)
{
    showButtonTip(
        settingTipWindow_,
        [](const std::string&, ns::Window*) { return tipsTextContent(KXBundleHelper::localizedString(kSettingTip), 226); },
        {}, anchor, parent, isTop, isTop ? kTipSideAbove : kTipSideBelow, "hideSettingTip", kSettingTipHideDelay,
        &KXConfToolbarTipsMgr::hideSettingTip);
}

void KXConfToolbarTipsMgr::hideSettingTip()
{
    destroyTip(settingTipWindow_);
}

void KXConfToolbarTipsMgr::showAudioTip(ns::Rect anchor, ns::Window* parent, bool isTop)
{
    showButtonTip(
        audioTipWindow_,
        [](const std::string&, ns::Window* parentWindow) {
            const std::string text = KXBundleHelper::localizedString(kJoinAudioTip);
            // At least 150 wide, but no wider than the parent, whose limit is applied last: a text
            // of 120 gives 150, a text of 600 in a window of 400 gives 400, and a window of 100
            // gives 100.
            double width = std::max(150.0, tipsTextWidth(text));
            if (parentWindow)
                width = std::min(width, parentWindow->frame().size.width);
            return tipsTextContent(text, static_cast<float>(width));
        },
        {}, anchor, parent, isTop, kTipSideAudio, "hideAudioTip", 0, nullptr);
}

void KXConfToolbarTipsMgr::hideAudioTip()
{
    destroyTip(audioTipWindow_);
}

void KXConfToolbarTipsMgr::showShareScreenTip(ns::Rect anchor, ns::Window* parent, bool isTop)
{
    showButtonTip(
        shareScreenTipWindow_,
        [](const std::string&, ns::Window*) {
            return tipsTextContent(KXBundleHelper::localizedString(kShareScreenTip), 150);
        },
        {}, anchor, parent, isTop, isTop ? kTipSideAbove : kTipSideBelow, "hideShareScreenTip",
        kShareScreenTipHideDelay, &KXConfToolbarTipsMgr::hideShareScreenTip);
}

void KXConfToolbarTipsMgr::hideShareScreenTip()
{
    destroyTip(shareScreenTipWindow_);
}

bool KXConfToolbarTipsMgr::isShareScreenTipShowing() const
{
    return shareScreenTipWindow_ && shareScreenTipWindow_->isVisible();
}

namespace {

// "3 participants raised hands", or "Ann raised hand" for the only one.
std::string raiseHandTipText()
{
    const int count = KLUserHelper::getRaiseHandUserCount();
    const std::string plural = KXBundleHelper::localizedString(KXConfToolbarTipsMgr::kRaiseHandPlural);
    // Zero takes the plural form as well, with the number in front.
    if (count != 1)
        return ns::str::formatv("%d %@", count, plural);
    // The single hand is named if possible; an empty name falls back to the number 1 with the
    // plural string.
    const std::string name = KLUserHelper::getTheOnlyRaiseHandUserName();
    if (name.empty())
        return ns::str::formatv("%d %@", 1, plural);
    return ns::str::formatv("%@ %@", name, KXBundleHelper::localizedString(KXConfToolbarTipsMgr::kRaiseHandSingular));
}

} // namespace

// The name passed in is ignored; the text comes from the hands raised at this moment. An open tip
// has its text replaced first, because showButtonTip leaves an existing window's content alone.
void KXConfToolbarTipsMgr::showRaiseHandTip(ns::Rect anchor, ns::Window* parent, bool isTop, const std::string&)
{
    const std::string text = raiseHandTipText();
    if (raiseHandTipWindow_) {
        // The window keeps the size of its first text.
        if (auto* view = dynamic_cast<KXConfTipView*>(raiseHandTipWindow_->tipContentView()))
            view->setString(text);
    }
    showButtonTip(
        raiseHandTipWindow_, [](const std::string& t, ns::Window*) { return tipsTextContent(t, 190); }, text, anchor,
        parent, isTop, isTop ? kTipSideAbove : kTipSideBelow, "hideRaiseHandTip", 0, nullptr);
}

void KXConfToolbarTipsMgr::hideRaiseHandTip()
{
    destroyTip(raiseHandTipWindow_);
}

// Uses the wider test of isTipWndVisible, so a tip whose content still has a visible area counts
// as showing even if the window says it isn't visible.
bool KXConfToolbarTipsMgr::isRaiseHandTipShowing() const
{
    return raiseHandTipWindow_ && isTipWndVisible(raiseHandTipWindow_.get());
}

void KXConfToolbarTipsMgr::showBOTip(ns::Rect anchor, ns::Window* parent, bool isTop, const std::string& tip)
{
    // An empty text returns before the other breakout tip is hidden, so a tip that is up stays.
    if (tip.empty())
        return;
    // Both breakout tips point at the same button, so showing one takes down the other.
    hideBOUnsignUserTip();
    showButtonTip(
        boTipWindow_,
        [](const std::string& t, ns::Window*) { return tipsTextContent(t, static_cast<float>(tipsTextWidth(t))); },
        tip, anchor, parent, isTop, isTop ? kTipSideAbove : kTipSideBelow, "hideBOTip", kBOTipHideDelay,
        &KXConfToolbarTipsMgr::hideBOTip);
}

void KXConfToolbarTipsMgr::hideBOTip()
{
    destroyTip(boTipWindow_);
}

bool KXConfToolbarTipsMgr::isBOTipShowing() const
{
    return boTipWindow_ && boTipWindow_->isVisible();
}

void KXConfToolbarTipsMgr::showBOUnsignUserTip(ns::Rect anchor, ns::Window* parent, bool isTop,
                                               const std::string& tip)
{
    if (tip.empty())
        return;
    hideBOTip();
    // A changed count, say from 2 to 3, is written into the open tip, since showButtonTip wouldn't
    // rebuild it. The shadow is worked out again and the window redrawn to match the new text.
    if (boUnsignUserTipWindow_) {
        if (auto* view = dynamic_cast<KXConfTipView*>(boUnsignUserTipWindow_->tipContentView()))
            view->setString(tip);
        boUnsignUserTipWindow_->invalidateShadow();
        boUnsignUserTipWindow_->reDisplay();
    }
    showButtonTip(
        boUnsignUserTipWindow_,
        [](const std::string& t, ns::Window*) { return tipsTextContent(t, static_cast<float>(tipsTextWidth(t))); },
        tip, anchor, parent, isTop, isTop ? kTipSideAbove : kTipSideBelow, "hideBOUnsignUserTip", kBOTipHideDelay,
        &KXConfToolbarTipsMgr::hideBOUnsignUserTip);
}

void KXConfToolbarTipsMgr::hideBOUnsignUserTip()
{
    destroyTip(boUnsignUserTipWindow_);
}

bool KXConfToolbarTipsMgr::isBOUnsignUserTipShowing() const
{
    return boUnsignUserTipWindow_ && boUnsignUserTipWindow_->isVisible();
}

void KXConfToolbarTipsMgr::showCCTip(ns::Rect anchor, ns::Window* parent, bool isTop, const std::string& tip)
{
    showButtonTip(
        CCTipWindow_,
        [](const std::string& t, ns::Window*) -> ns::Ref<ns::View> {
            auto text = ns::AttributedString::create(t, ns::Dict{{ns::FontAttributeName, ns::Value(KXConfTipView::tipFont())}});
            // The unlimited height makes the measured width that of the text, and the view is
            // built to it. The text is measured in the tips' own font.
            return tipsTextContent(t, static_cast<float>(KLUtil::widthForHeight(FLT_MAX, text.get())));
        },
        tip, anchor, parent, isTop, isTop ? kTipSideAbove : kTipSideBelow, "hideCCTip", 0, nullptr);
    // Spoken on every call, even if the window was already up and kept its earlier text.
    KLSpeecher::speakString(tip);
}

void KXConfToolbarTipsMgr::hideCCTip()
{
    destroyTip(CCTipWindow_);
}

// --- Chat tip ------------------------------------------------------------------------------------------

void KXConfToolbarTipsMgr::setChatMessage(const std::string& message, const std::string& name,
                                          const std::string& photoUrl, int32_t from, int32_t to)
{
    // The view is kept between messages, so a new message changes the text of a tip that is
    // already open without building another window.
    if (!chatTipView_) {
        chatTipView_ = ns::make<KXConfChatTipView>(ns::Rect(0, 0, KXConfChatTipView::kWidth, KXConfChatTipView::kHeight));
        chatTipView_->initSubviews();
    }
    chatTipView_->setFromUserId(from);
    chatTipView_->setToUserId(to);
    chatTipView_->setAvatarImage(
        KXAvatarImageHelper::getAvatarByPath(photoUrl, KXConfHelper::sharedConfHelper()->isUserPicDownloaded(from)));
    chatTipView_->setName(name);
    chatTipView_->setMessage(message);
}

void KXConfToolbarTipsMgr::showChatTip(ns::Rect anchor, ns::Window* parent, bool isTop)
{
    // There is nothing to show before setChatMessage, or after hideChatTip has dropped the view.
    if (!chatTipView_)
        return;
    // The anchor is used only for a new window; an open tip stays where it is and just gets its
    // time back.
    if (!chatTipWindow_)
        chatTipWindow_ = buildButtonTip(chatTipView_, tipsAnchorPoint(anchor, isTop), parent,
                                        isTop ? kTipSideAbove : kTipSideBelow, kChatTipMargin);
    attachTip(chatTipWindow_.get(), parent);
    startChatTipTimer();
}

// The view goes with the window, so the next tip needs setChatMessage again. The timer isn't
// stopped here: it ends by itself in onChatTipTimer, or serves the next message if one comes
// first.
void KXConfToolbarTipsMgr::hideChatTip()
{
    destroyTip(chatTipWindow_);
    chatTipView_.reset();
}

bool KXConfToolbarTipsMgr::isChatTipShowing() const
{
    return chatTipWindow_ && chatTipWindow_->isVisible();
}

bool KXConfToolbarTipsMgr::isChatTipTimerRunning() const
{
    return chatTipTimer_ && chatTipTimer_->isValid();
}

void KXConfToolbarTipsMgr::startChatTipTimer()
{
    // Each message restarts the count.
    chatTipTicket_ = 0;
    // A running timer is kept, with the count already back at 0. Its next tick may come in less
    // than a second, so the tip's time can vary by up to a second.
    if (isChatTipTimerRunning())
        return;
    chatTipTimer_ = ns::Timer::scheduledTimer(1.0, true, this, [this](ns::Timer&) { onChatTipTimer(); });
}

void KXConfToolbarTipsMgr::stopChatTipTimer()
{
    if (chatTipTimer_) {
        chatTipTimer_->invalidate();
        chatTipTimer_.reset();
    }
}

void KXConfToolbarTipsMgr::onChatTipTimer()
{
    // The tick that reaches the limit only counts; the one after it hides the tip. If the limit
    // were 5, ticks one to five would raise the count to 5 and the sixth would close the tip.
    if (chatTipTicket_ != kChatTipSeconds) {
        ++chatTipTicket_;
        return;
    }
    // Holds the manager while the tip and the timer that made this call are both taken down.
    auto protect = ns::protect(this);
    hideChatTip();
    stopChatTipTimer();
}

// --- Cloud-recording tip ----------------------------------------------------------------------------------

void KXConfToolbarTipsMgr::showCMRTip(const std::string& text, ns::Rect, ns::Window*, bool showConnectIndicator)
{
    // Made on first use and kept for later notices; cleanup is what drops it.
    if (!cmrTipWindowController_) {
        cmrTipWindowController_ = ns::make<KLCMRTipWindowController>();
        cmrTipWindowController_->init();
    }
    auto cmr = cmrTipWindowController_;
    cmr->setShowConnectIndicator(showConnectIndicator);
    cmr->setTipString(text);
    if (showConnectIndicator)
        cmr->startAnimating();
    else
        cmr->stopAnimating();
    cmr->updateUI();
    // This notice isn't tied to a button: the window floats in the centre of the screen, and the
    // anchor and parent passed in are ignored.
    if (ns::Window* window = cmr->window()) {
        window->setLevel(KLUtil::getFloatingWindowLevel());
        window->center();
    }
    cmr->showWindow(nullptr);
    // Only a notice without the connecting indicator schedules its own hide, and it cancels the
    // earlier one first so that it gets its full time.
    if (!showConnectIndicator) {
        ns::cancelPerforms(this, "hideCMRTip");
        ns::perform(this, "hideCMRTip", kCMRTipHideDelay, [this] { hideCMRTip(); });
    }
}

void KXConfToolbarTipsMgr::hideCMRTip()
{
    // The controller stays in its field, so the next showCMRTip uses it again without another
    // init.
    if (auto cmr = cmrTipWindowController_)
        cmr->cleanUp();
}

// --- The whole set -------------------------------------------------------------------------------------------

void KXConfToolbarTipsMgr::hideAllTips()
{
    // The audio tip is left up on purpose of the call list below: cleanup closes it with a
    // separate call. Of the indicator tips, the three tags at the end are removed by tag.
    auto protect = ns::protect(this);
    hideInviteTip();
    hideCopyInvitationURL();
    hideSettingTip();
    hideChatTip();
    hideShareScreenTip();
    hideRaiseHandTip();
    hideBOTip();
    hideBOUnsignUserTip();
    hideCCTip();
    hideAvailableInterpretLanguageTip();
    removeIndicatorTipWithTag(kIndicatorTipLiveStream);
    removeIndicatorTipWithTag(kIndicatorTipWaitingRoom);
    removeIndicatorTipWithTag(kIndicatorTipCannotJoinAudioInToolBar);
}

void KXConfToolbarTipsMgr::updateWindowTipPosition()
{
    auto protect = ns::protect(this);
    updateIndicatorTipWithTag(0);
    // Holds pointers to the fields rather than the windows, so each window is looked up when its
    // turn comes and a tip closed during the loop is skipped.
    const std::pair<ns::Ref<KLTipWindow>*, int> tips[] = {
        {&inviteTipWindow_, KXConfToolbarView::kTagInvite},
        {&copyInvitationURLTipWindow_, KXConfToolbarView::kTagInvite},
        {&audioTipWindow_, KXConfToolbarView::kTagAudio},
        {&chatTipWindow_, KXConfToolbarView::kTagChat},
        {&shareScreenTipWindow_, KXConfToolbarView::kTagShare},
        {&raiseHandTipWindow_, KXConfToolbarView::kTagParticipants},
        {&boTipWindow_, KXConfToolbarView::kTagBO},
        {&boUnsignUserTipWindow_, KXConfToolbarView::kTagBO},
        {&CCTipWindow_, KXConfToolbarView::kTagCC},
    };
    for (const auto& [field, tag] : tips) {
        auto window = *field;
        if (!window)
            continue;
        const ns::Rect r = tipsButtonFrame(tag);
        // The side chosen when the tip was built is kept, and it decides the edge: side 1 hangs
        // from the bottom of the button, sides 3 and 9 start at its top.
        const int side = window->side();
        window->setPoint(tipsAnchorPoint(r, side != kTipSideBelow), side);
    }
}

// Finds the tip by comparing the window with each field, hides it and then opens what it was
// about, so the tip is gone before a new window or panel comes up.
void KXConfToolbarTipsMgr::tipWindowShouldCloseWithWindow(ns::Window* window)
{
    if (!window)
        return;
    auto protect = ns::protect(this);
    // The hide methods below drop the field's reference, so the window is held here until the
    // method ends.
    auto keep = ns::protect(window);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (window == inviteTipWindow_.get()) {
        hideInviteTip();
        if (auto toolbar = ns::protect(tipsToolbarController()))
            toolbar->onShowInvite();
    } else if (window == copyInvitationURLTipWindow_.get()) {
        hideCopyInvitationURL();
    } else if (window == settingTipWindow_.get()) {
        hideSettingTip();
        KXConfHelper::sharedConfHelper()->notifyPTOpenMediaSetting(2);
    } else if (window == audioTipWindow_.get()) {
        hideAudioTip();
        if (auto audio = ns::protect(registry ? registry->audioMgr() : nullptr))
            audio->showAudioInfoWindow();
    } else if (window == shareScreenTipWindow_.get()) {
        hideShareScreenTip();
        if (auto share = ns::protect(registry ? registry->shareMgr() : nullptr))
            share->showSelectShareWindow();
    } else if (window == raiseHandTipWindow_.get()) {
        hideRaiseHandTip();
        if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
            main->openParticipantPanel();
    } else if (window == boTipWindow_.get()) {
        hideBOTip();
        if (auto bo = ns::protect(registry ? registry->BOMgr() : nullptr))
            bo->onBOButtonClicked();
    } else if (window == CCTipWindow_.get()) {
        hideCCTip();
        if (auto cc = ns::protect(registry ? registry->closedCaptionMgr() : nullptr))
            cc->openCCWindow();
    } else if (auto* tip = dynamic_cast<KLTipWindow*>(window); tip && typeid(*tip) == typeid(KLTipWindow)) {
        // Reached by a window that matched no field above and is exactly a KLTipWindow, not a
        // subclass. Its tag tells which action to run.
        onIndicatorTipAction(tip->tag());
    }
}

bool KXConfToolbarTipsMgr::isTipWndVisible(ns::Window* window) const
{
    if (!window)
        return false;
    if (window->isVisible())
        return true;
    ns::View* content = window->contentView();
    // A window that reports itself as not visible still counts if some of its content's area is
    // visible. Null and a window without content give false.
    return content && !ns::equalRects(content->visibleRect(), ns::Rect());
}

bool KXConfToolbarTipsMgr::isTipWindowExist() const
{
    // Asks whether a tip can be seen, not merely whether its window exists: an invite tip ordered
    // out for a full-screen change fails the isVisible test. Empty fields are fine, as
    // isTipWndVisible takes null.
    for (KLTipWindow* window :
         {inviteTipWindow_.get(), settingTipWindow_.get(), audioTipWindow_.get(), chatTipWindow_.get(),
          copyInvitationURLTipWindow_.get(), shareScreenTipWindow_.get(), raiseHandTipWindow_.get(),
          boTipWindow_.get(), boUnsignUserTipWindow_.get(), CCTipWindow_.get()}) {
        if (isTipWndVisible(window))
            return true;
    }
    // Only these four indicator tags are asked, so a live stream tip by itself doesn't make the
    // result true.
    for (int tag : {kIndicatorTipWaitingRoom, kIndicatorTipSelectAudioDevice, kIndicatorTipCannotJoinAudioInToolBar,
                    kIndicatorTipInterpretLanguage}) {
        if (KLTipWindow* window = getIndicatorTipWithTag(tag); window && isTipWndVisible(window))
            return true;
    }
    return false;
}

void KXConfToolbarTipsMgr::loseHostOrCoHost()
{
    if (!KLUserHelper::getMySelf())
        return;
    auto protect = ns::protect(this);
    // The role is read afresh, so a user who is still host or co-host keeps the raised-hand and
    // waiting-room tips.
    const bool hostOrCoHost = KLUserHelper::amIHost() || KLUserHelper::amICoHost();
    if (!hostOrCoHost)
        hideRaiseHandTip();
    KLClosedCaptionMgr* cc = tipsManager<KLClosedCaptionMgr>(&KXConfUIMgr::closedCaptionMgr);
    // The caption tip goes only when neither the caption manager nor the helper wants the CC
    // button. Without a caption manager the helper decides alone.
    if (!(cc && cc->isNeedShowCCButton()) && !KXConfHelper::sharedConfHelper()->canShowCCButton())
        hideCCTip();
    if (!hostOrCoHost)
        removeIndicatorTipWithTag(kIndicatorTipWaitingRoom);
}

// Has to run before hideTipsBeforeChangeFullScreen, which orders the invite tip out; after that
// the answer would be false and the tip wouldn't come back.
void KXConfToolbarTipsMgr::initTipWindowLastVisibleStatus()
{
    lastInviteTipVisible_ = isInviteTipShowing();
}

void KXConfToolbarTipsMgr::hideTipsBeforeChangeFullScreen()
{
    // The chat tip is destroyed for good, while the invite tip is only ordered out and keeps its
    // window, so that showTipsAfterChangeFullScreen can bring it back.
    hideChatTip();
    if (inviteTipWindow_ && inviteTipWindow_->isVisible())
        inviteTipWindow_->orderOut();
}

void KXConfToolbarTipsMgr::showTipsAfterChangeFullScreen()
{
    // The window is tested as well as the remembered state, since the tip may have been destroyed
    // during the change, for instance because someone joined.
    if (!lastInviteTipVisible_ || !inviteTipWindow_)
        return;
    // Attached to the current main window before it is brought forward, whichever parent it had
    // before the change.
    attachTip(inviteTipWindow_.get(), KXConfUIMgr::sharedMainWindow());
    inviteTipWindow_->orderFront();
}
