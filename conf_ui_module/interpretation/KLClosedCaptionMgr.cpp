/*
 * Turns caption events and button clicks into toolbar updates and caption windows. The first
 * caption lights the toolbar button; a click on it then picks the option popup, the typing window
 * or the subtitle window from the host role, the typist right and what the meeting offers. Rights
 * and availability are read from the core on each call, so the same click can lead elsewhere once
 * a role changes. Kept here are the windows, made on first use, the first-caption flag and the
 * wish to show subtitles.
 */
#include "interpretation/KLClosedCaptionMgr.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxUser.h"
#include "ns/Window.h"

namespace {

constexpr double kCCWindowWidth = 400;
constexpr double kCCWindowHeight = 300;
constexpr double kCCOptionWindowWidth = 322;
constexpr double kCCOptionWindowHeight = 200;
constexpr double kLiveTranscriptWindowWidth = 600;
constexpr double kLiveTranscriptWindowHeight = 80;
constexpr const char* kCCWindowTitle = "Closed Caption";

KXConfToolbarController* ccToolbarController()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->toolbarController() : nullptr;
}

// True is passed only for the first caption; the open and close paths pass false after a window
// has changed.
void ccUpdateToolbarButton(bool on)
{
    if (auto toolbar = ns::protect(ccToolbarController()))
        toolbar->updateClosedCaptionButton(on);
}

ns::Ref<ns::Window> ccMakeWindow(double width, double height, uint64_t style)
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, width, height), style);
    // The owning reference decides the window's lifetime, so closing must not release it as well.
    // This lets a closed window be shown again.
    window->setReleasedWhenClosed(false);
    return window;
}

// While I share without the meeting windows the popup hangs under the
// sharing toolbar's button instead.
bool ccSharingWithoutMeetingWindows()
{
    if (!KXConfHelper::sharedConfHelper()->isSendingSharing())
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    // While sharing, a missing registry or share manager counts as having no meeting windows, so
    // the answer is true.
    return !(share && share->isEnableShareKeloWindows());
}

} // namespace

// --- Queries ---------------------------------------------------------------------------

bool KLClosedCaptionMgr::hasClosedCaption() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && context->IsClosedCaptionOn() == 1;
}

bool KLClosedCaptionMgr::hasLiveTranscription() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && context->IsLiveTranscriptionOn() == 1;
}

bool KLClosedCaptionMgr::isLiveTranscriptionEnabled() const
{
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    return status && status->GetLiveTranscriptionStatus() == 1;
}

bool KLClosedCaptionMgr::isCCEditor() const
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    IRnxUser* me = api ? KLUserHelper::getMySelf() : nullptr;
    // Stricter than canOpenCCSendWindow: the right must read exactly 1 and the core's current
    // editor must be me. Any other non-zero value opens the typing window but does not make me the
    // editor here.
    return me && api->GetClosedCaptionEditor() == me && me->IsClosedCaptionTypist() == 1;
}

bool KLClosedCaptionMgr::canOpenCCSendWindow() const
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    IRnxUser* me = api ? KLUserHelper::getMySelf() : nullptr;
    if (!me)
        return false;
    // Holding the right wins at once. Otherwise any current editor blocks the window, even for the
    // host, and only with no editor does the host role decide.
    if (me->IsClosedCaptionTypist() != 0)
        return true;
    if (api->GetClosedCaptionEditor())
        return false;
    return KLUserHelper::amIHost();
}

bool KLClosedCaptionMgr::getCCWindowVisible() const
{
    return ccWindow_ && ccWindow_->isVisible();
}

bool KLClosedCaptionMgr::getCCOptionWindowVisible() const
{
    return ccOptionWindow_ && ccOptionWindow_->isVisible();
}

bool KLClosedCaptionMgr::getCCLiveTranscriptWindowVisible() const
{
    return liveTranscriptWindow_ && liveTranscriptWindow_->isVisible();
}

// --- Captions arriving -------------------------------------------------------------------

void KLClosedCaptionMgr::ccMessageReceivedWithString(const std::string& text, const std::optional<std::string>&)
{
    // Least form: the captions' text reaches the caption windows with
    // their views; the first one shows the caption button.
    if (!text.empty())
        updateToolbarForFirstMsgReceived();
}

// Unlike the string variant above, the text is not looked at, so even an empty one counts as the
// first caption.
void KLClosedCaptionMgr::ccRealtimeMessageReceived(const std::string&)
{
    updateToolbarForFirstMsgReceived();
}

void KLClosedCaptionMgr::messageReceived(const std::string&, int) {}

void KLClosedCaptionMgr::updateToolbarForFirstMsgReceived()
{
    if (hasMessageReceived_)
        return;
    auto protect = ns::protect(this);
    // Set before the toolbar is touched, so a caption that arrives during the update returns early
    // instead of running this twice.
    hasMessageReceived_ = true;
    ccUpdateToolbarButton(true);
    // Only the wish is recorded here; no window is opened.
    if (KLUserHelper::amIHost() && !isCCEditor())
        isLTWindowShouldShow_ = true;
    // While I share without the meeting windows the floating controls
    // carry the availability tip.
    if (ccSharingWithoutMeetingWindows()) {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
        if (auto fit = ns::protect(share ? share->getFitMgr() : nullptr))
            fit->onCCFirstMsgReceived();
    }
}

// --- The caption button and windows ----------------------------------------------------

bool KLClosedCaptionMgr::onCCButtonClicked(ns::Rect buttonFrame)
{
    auto protect = ns::protect(this);
    const bool cc = hasClosedCaption();
    const bool lt = hasLiveTranscription();
    const bool typist = isCCEditor();
    if (KLUserHelper::amIHost()) {
        // For the host, live transcription alone leaves the click to the toolbar, and a typist
        // without live transcription toggles the typing window. Everything else toggles the popup:
        // with both features on, even a host who is the typist gets the popup.
        if (!cc && lt)
            return false;
        if (!lt && typist) {
            getCCWindowVisible() ? closeCCWindow() : openCCWindow();
            return true;
        }
        getCCOptionWindowVisible() ? closeCCOptionWindow() : showCCOptionWindow(buttonFrame);
        return true;
    }
    if (!typist)
        return false;
    // A typist here always passes canOpenCCSendWindow, so this toggles the typing window and not
    // the subtitles.
    getCCWindowVisible() ? closeCCWindow() : openCCWindow();
    return true;
}

void KLClosedCaptionMgr::showCCOptionWindow(ns::Rect buttonFrame)
{
    auto protect = ns::protect(this);
    // The typing window gives way to the popup but is only closed, not dropped, so it can be
    // reopened later.
    if (canOpenCCSendWindow() && ccWindow_)
        ccWindow_->close();
    // Least form: the popup's rows (save, typist, API token, live
    // transcript) come with the caption option popup; until then it is its
    // frame, placed as the popup is.
    if (!ccOptionWindow_)
        ccOptionWindow_ = ccMakeWindow(kCCOptionWindowWidth, kCCOptionWindowHeight, ns::WindowStyleMask::Borderless);
    // Centres the popup on the button. For a button at (500, 600) sized 60 by 40 and a popup of
    // 322 by 200, x is 500 - 131 = 369 and y is 600 + 40 + 5 = 645. In the sharing case below it
    // becomes (500, 395), aligned with the button's left edge.
    const ns::Size size = ccOptionWindow_->frame().size;
    ns::Rect frame(buttonFrame.origin.x - (size.width - buttonFrame.size.width) / 2,
                   buttonFrame.origin.y + buttonFrame.size.height + kCCOptionWindowGap, size.width, size.height);
    if (ccSharingWithoutMeetingWindows())
        frame.origin = ns::Point(buttonFrame.origin.x, buttonFrame.origin.y - size.height - kCCOptionWindowGap);
    ccOptionWindow_->setFrame(frame, true);
    // A popup that is already attached has only been moved. Without a meeting window it stays
    // placed but is not ordered in.
    if (ccOptionWindow_->parentWindow())
        return;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    ns::Window* parent = main ? main->confWindow() : nullptr;
    if (!parent)
        return;
    parent->addChildWindow(ccOptionWindow_, ns::WindowOrderingMode::Above);
    ccOptionWindow_->makeKeyAndOrderFront();
}

void KLClosedCaptionMgr::closeCCOptionWindow()
{
    if (!getCCOptionWindowVisible())
        return;
    auto protect = ns::protect(this);
    // Emptying the member first means a nested call during the close finds no popup and returns.
    // The next show builds a new window.
    ns::Ref<ns::Window> popup = std::move(ccOptionWindow_);
    if (ns::Window* parent = popup->parentWindow())
        parent->removeChildWindow(popup.get());
    popup->close();
    KXConfToolbarController* toolbar = ccToolbarController();
    if (auto view = ns::protect(toolbar ? toolbar->toolbarView() : nullptr))
        view->redisplayClosedCaptionButton();
    ccUpdateToolbarButton(false);
}

void KLClosedCaptionMgr::try2OpenCCSendWnd()
{
    if (!canOpenCCSendWindow())
        return;
    // Least form: the typing field and the list of what arrived come with
    // the caption window; until then it is its titled frame.
    if (!ccWindow_) {
        // Built and centred once, so reopening does not centre it again.
        ccWindow_ = ccMakeWindow(kCCWindowWidth, kCCWindowHeight,
                                 ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
        ccWindow_->setTitle(KXBundleHelper::localizedString(kCCWindowTitle));
        ccWindow_->center();
    }
    ccWindow_->makeKeyAndOrderFront();
}

void KLClosedCaptionMgr::openCCWindow()
{
    if (canOpenCCSendWindow())
        try2OpenCCSendWnd();
    else
        openCCLiveTranscriptWindow();
}

void KLClosedCaptionMgr::closeCCWindow()
{
    if (!canOpenCCSendWindow()) {
        closeCCLiveTranscriptWindow();
        return;
    }
    if (ccWindow_)
        ccWindow_->close();
}

void KLClosedCaptionMgr::openCCLiveTranscriptWindow()
{
    auto protect = ns::protect(this);
    // Least form: the latest caption's text and its placement over the
    // meeting window come with the subtitle window.
    if (!liveTranscriptWindow_)
        liveTranscriptWindow_ = ccMakeWindow(kLiveTranscriptWindowWidth, kLiveTranscriptWindowHeight,
                                             ns::WindowStyleMask::Borderless);
    // Ordered front without becoming key, so showing subtitles does not take keyboard focus from
    // the window in use.
    liveTranscriptWindow_->orderFront();
    isLTWindowShouldShow_ = true;
    ccUpdateToolbarButton(false);
    if (auto toolbar = ns::protect(ccToolbarController()))
        toolbar->hideCCTip();
}

void KLClosedCaptionMgr::closeCCLiveTranscriptWindow()
{
    auto protect = ns::protect(this);
    if (liveTranscriptWindow_)
        liveTranscriptWindow_->close();
    // Cleared even when no subtitle window was ever made, since the wish can be set by the first
    // caption alone.
    isLTWindowShouldShow_ = false;
    ccUpdateToolbarButton(false);
}

void KLClosedCaptionMgr::grabCCEditorRole()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    IRnxUser* me = api ? KLUserHelper::getMySelf() : nullptr;
    if (!me || !KLUserHelper::amIHost())
        return;
    // Only sends the request. Nothing changes locally, and isCCEditor answers true once the core
    // reports the new editor.
    api->UserCommand(kAssignCCEditorCommand, me->GetUserID());
}

void KLClosedCaptionMgr::onLiveTranscriptButtonClicked()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    IRnxConfStatus* status = api ? KLConfHelper::getConfStatusObject() : nullptr;
    if (!status || !KLUserHelper::amIHost())
        return;
    // The status comes from the core at each click, not from a local toggle. A second click before
    // the status changes therefore sends the same command again.
    switch (status->GetLiveTranscriptionStatus()) {
    case 0:
        api->ConfCommand(kLiveTranscriptOnCommand, 0);
        break;
    case 1:
        api->ConfCommand(kLiveTranscriptOffCommand, 0);
        break;
    default:
        break;
    }
}

void KLClosedCaptionMgr::closeAllWindow()
{
    auto protect = ns::protect(this);
    closeCCOptionWindow();
    closeCCWindow();
    // Closed directly, so for a user who may type the wish to show subtitles survives. For others
    // closeCCWindow has already closed this window and cleared the wish.
    if (liveTranscriptWindow_)
        liveTranscriptWindow_->close();
}
