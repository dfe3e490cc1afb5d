// The floating toolbar strip's actions, its menus and their closing on
// outside clicks, the More badge, the flashes, the mouse tracking, the
// background and the teardown.

#include "share/KLFitToolbarView.h"

#include "Audio/KLAudioMgr.h"
#include "annotation/KLAnnotationMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "annotation/KLRemoteControlWindowController.h"
#include "core/IRnxConfMgrAPI.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "qa_poll/KLQAUIMgr.h"
#include "qa_poll/PollsWindowMgr.h"
#include "recording/KLRecordMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "video/KXConfVideoMgr.h"

#include "controls/KLMenuItem.h"
#include "controls/KLMenuWindow.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Gradient.h"
#include "ns/Window.h"

#include <utility>

namespace fittoolbaractions {

// The meeting's chat with everyone.
constexpr uint32_t kEveryoneChatId = 4294967294u;
// Starts broadcasting the webinar to its attendees.
constexpr int32_t kConfCommandStartBroadcast = 113;
constexpr const char* kClientActionCategory = "FIT";
// Menus and the remote-control list open this far below their button.
constexpr double kMenuGap = 5;
// Set as the title of the remote-control list's window when onRemoteControlButtonClicked opens it.
constexpr const char* kPopupWindowTitle = "KeloMeetingPopupMenu";

// Root of the lookups below. Its callers test the result for null before going further, so a
// handler that runs without a manager does nothing.
KXConfUIMgr* registry()
{
    return KXConfUIMgr::sharedUIMgr();
}

KLShareMgr* shareMgr()
{
    KXConfUIMgr* r = registry();
    return r ? r->shareMgr() : nullptr;
}

// Null as soon as one link of the chain is absent: no registry, no share manager or no
// remote-control manager.
KLRemoteControlMgr* remoteControlMgr()
{
    KLShareMgr* share = shareMgr();
    return share ? share->getRemoteControlMgr() : nullptr;
}

KLMainUIMgr* mainUIMgr()
{
    return KXConfUIMgr::sharedMainUIMgr();
}

KXConfToolbarController* meetingToolbarController()
{
    KLMainUIMgr* main = mainUIMgr();
    return main ? main->toolbarController() : nullptr;
}

void logFitAction(const char* action)
{
    KXConfHelper::sharedConfHelper()->logClientAction(kClientActionCategory, action, "");
}

// Screen y grows upwards, so subtracting the gap moves the rectangle down: an origin y of 100
// becomes 95. The rectangle is passed by value and its size stays the same.
ns::Rect lowered(ns::Rect rect)
{
    rect.origin.y -= kMenuGap;
    return rect;
}

// The list lives in a window of its own, outside the four menu slots, so isMenuShowing and
// receiveEvent have to ask for it separately. Null when there is no manager, no list or no window
// yet.
ns::Window* remoteControlListWindow()
{
    KLRemoteControlMgr* remote = remoteControlMgr();
    KLRemoteControlWindowController* list = remote ? remote->getRemoteControllUserList() : nullptr;
    return list ? list->window() : nullptr;
}

// An empty slot counts as not showing, so callers can pass a slot without testing it first.
bool menuIsShowing(const ns::Ref<KLMenu>& menu)
{
    return menu && menu->isShowing();
}

} // namespace fittoolbaractions

namespace ftbactions = fittoolbaractions;

// --- Button actions ------------------------------------------------------------------------------

void KLFitToolbarView::closeTips()
{
    // The three tips are looked up independently: an absent manager skips its own tip and the
    // others are still closed.
    if (auto fit = ns::protect(getFitMgr()))
        fit->hideCCTip();
    KXConfUIMgr* r = ftbactions::registry();
    if (auto cc = ns::protect(r ? r->closedCaptionMgr() : nullptr))
        cc->closeCCOptionWindow();
    KXConfToolbarController* controller = ftbactions::meetingToolbarController();
    if (auto tips = ns::protect(controller ? controller->tipsMgr() : nullptr))
        tips->hideCannotJoinAudioTipInFitBar();
}

void KLFitToolbarView::onAudioButtonClicked(ns::Object*)
{
    // Holds a reference to the strip until the handler returns, in case one of the calls below
    // drops the last other one. The same guard opens the other handlers that call closeTips.
    auto protect = ns::protect(this);
    closeTips();
    KXConfUIMgr* r = ftbactions::registry();
    if (auto audio = ns::protect(r ? r->audioMgr() : nullptr))
        audio->onAudio();
}

void KLFitToolbarView::onAudioWizardButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    closeTips();
    KXConfUIMgr* r = ftbactions::registry();
    auto audio = ns::protect(r ? r->audioMgr() : nullptr);
    // Joined by telephone there are no devices to choose: the join-audio
    // window offers what there is.
    if (audio && audio->isJoinAudioByTelephone()) {
        audio->showAudioInfoWindow();
        return;
    }
    const int opened = toggleMenu(audioOptionMenu_, &KLFitToolbarView::getAudioOptionMenu,
                                  ftbactions::lowered(audioOptionMenuButtonFrame()), false);
    // toggleMenu answers three ways. With -1 there was nothing to build, so the join-audio window
    // stands in for the menu; with 1 the arrow is highlighted for the new menu; 0 means that this
    // click closed an open menu, and neither branch runs.
    if (opened < 0 && audio)
        audio->showAudioInfoWindow();
    else if (opened > 0)
        setArrowHighlighted(kTagAudioMenu, true);
}

void KLFitToolbarView::onVideoButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    closeTips();
    KXConfUIMgr* r = ftbactions::registry();
    if (auto video = ns::protect(r ? r->confVideoMgr() : nullptr))
        video->onMyVideo();
}

void KLFitToolbarView::onVideoWizardButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    closeTips();
    const int opened = toggleMenu(videoOptionMenu_, &KLFitToolbarView::getVideoOptionMenu,
                                  ftbactions::lowered(videoOptionMenuButtonFrame()), false);
    // No camera to choose: the settings window on its video page.
    if (opened < 0)
        KXConfHelper::sharedConfHelper()->notifyPTOpenMediaSetting(2);
    else if (opened > 0)
        setArrowHighlighted(kTagVideoMenu, true);
}

void KLFitToolbarView::onParticipantButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    closeTips();
    if (auto main = ns::protect(ftbactions::mainUIMgr()))
        main->openParticipantPanel();
}

void KLFitToolbarView::onStartShareButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    closeTips();
    ftbactions::logFitAction("Show share dialog in FIT");
    if (auto share = ns::protect(ftbactions::shareMgr()))
        share->showSelectShareWindow();
}

void KLFitToolbarView::onStopShareButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    closeTips();
    ftbactions::logFitAction("Stop Share");
    if (auto r = ns::protect(ftbactions::registry()))
        r->onStopSharing(false, true);
}

void KLFitToolbarView::onPauseShareButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    closeTips();
    // The paused state comes from the fit manager, while the sending controller carries out the
    // change. Without a fit manager the share counts as running and the pause branch is taken. The
    // action is logged even when there is no sending controller.
    KLFitMgr* fit = getFitMgr();
    KXConfUIMgr* r = ftbactions::registry();
    auto sending = ns::protect(r ? r->sharingSendingController() : nullptr);
    if (fit && fit->isSendingSharePaused()) {
        ftbactions::logFitAction("Resume Share");
        if (sending)
            sending->resumeShare();
    } else {
        ftbactions::logFitAction("Pause Share");
        if (sending)
            sending->pauseShare();
    }
}

void KLFitToolbarView::onAnnotateButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    closeTips();
    ftbactions::logFitAction("Annotate");
    KXConfUIMgr* r = ftbactions::registry();
    auto annotation = ns::protect(r ? r->getAnnotationMgrWithShareView(nullptr) : nullptr);
    if (!annotation)
        return;
    // The tool window's state is asked of the annotation manager at each click and not remembered
    // here, so the toggle stays right when something else has closed the window.
    if (annotation->isAnnoToolWindowShowing())
        annotation->hideAnnoToolWindow();
    else
        annotation->showAnnoToolWindowBelowStatusWindow(nullptr);
}

void KLFitToolbarView::onRemoteControlButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    closeTips();
    auto remote = ns::protect(ftbactions::remoteControlMgr());
    if (!remote)
        return;
    // Makes the button a toggle: a list that already has a window is closed and the click ends
    // there. A list without a window does not count as open and goes on to be created.
    KLRemoteControlWindowController* existing = remote->getRemoteControllUserList();
    if (existing && existing->window()) {
        remote->closeRemoteControlWindow();
        return;
    }
    auto list = ns::protect(remote->createRemoteControlWindow());
    if (!list)
        return;
    // The rows are loaded before the window is ordered front, so that it comes up with the current
    // users.
    list->reloadRemoteControlWindowData();
    if (ns::Window* window = list->window()) {
        window->setLevel(KLUtil::getPopUpWindowLevel());
        window->makeKeyAndOrderFront();
        // Placed 5 below the button, on the strip's own screen, or with a null screen when the
        // strip is in no window. The this-> is needed because the local variable window hides the
        // member function of that name.
        list->updateWindowFrame(ftbactions::lowered(remoteControlButtonFrame()), this->window() ? this->window()->screen() : nullptr);
        window->setTitle(ftbactions::kPopupWindowTitle);
    }
}

void KLFitToolbarView::onChatButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    closeTips();
    if (auto main = ns::protect(ftbactions::mainUIMgr()))
        main->openChatWithChatId(ftbactions::kEveryoneChatId);
}

void KLFitToolbarView::onRecordButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    closeTips();
    KXConfUIMgr* r = ftbactions::registry();
    if (auto record = ns::protect(r ? r->recordMgr() : nullptr))
        record->onRecord();
}

void KLFitToolbarView::onLeaveButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    closeTips();
    if (auto r = ns::protect(ftbactions::registry()))
        r->onLeaveConference(true);
}

void KLFitToolbarView::onInviteButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    closeTips();
    if (auto controller = ns::protect(ftbactions::meetingToolbarController()))
        controller->onShowInvite();
}

void KLFitToolbarView::onMoreButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    closeTips();
    // The result is ignored: this button has no arrow to highlight and no window to fall back on.
    // The final true lets the menu's window appear in the same space as a full-screen window.
    toggleMenu(moreControlMenu_, &KLFitToolbarView::getMoreControlsMenu, ftbactions::lowered(moreControlFrame()), true);
}

void KLFitToolbarView::onQAButtonClicked(ns::Object*)
{
    // This handler and the two after it leave the tips alone; they do not call closeTips.
    KXConfUIMgr* r = ftbactions::registry();
    if (auto qa = ns::protect(r ? r->qaMgr() : nullptr))
        qa->showQAWindow();
}

void KLFitToolbarView::onPollingButtonClicked(ns::Object*)
{
    if (auto polls = ns::protect(PollsWindowMgr::sharedInstance()))
        polls->showPollWindow();
}

void KLFitToolbarView::onBroadcastButtonClicked(ns::Object*)
{
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
        api->ConfCommand(ftbactions::kConfCommandStartBroadcast, 0);
}

// --- Menus ---------------------------------------------------------------------------------------

int KLFitToolbarView::toggleMenu(ns::Ref<KLMenu>& slot, ns::Ref<KLMenu> (KLFitToolbarView::*build)(),
                                 ns::Rect anchor, bool fullScreenAuxiliary)
{
    // The slot is one of the strip's menu members, passed by reference so that this method can
    // empty or refill it. A showing menu is closed and the builder is not run, so a second click
    // on the button closes it without reopening.
    if (ftbactions::menuIsShowing(slot)) {
        closeMenuIn(slot);
        return 0;
    }
    // A menu that closed by itself is replaced by a new one.
    if (auto stale = std::exchange(slot, nullptr)) {
        // The delegate is cleared before closing, so the old menu cannot call back into
        // requestCloseMenu while its successor is being prepared.
        stale->setMenuDelegate(nullptr);
        stale->closeAllMenu();
    }
    ns::Ref<KLMenu> menu = (this->*build)();
    // The slot was emptied above and stays empty here, so a failed build leaves no old menu
    // behind.
    if (!menu)
        return -1;
    // Stored before the menu pops up: requestCloseMenu recognises a menu by comparing it with the
    // slots, so a request arriving during the opening is already matched.
    slot = menu;
    menu->setMenuDelegate(this);
    // The flag is OR-ed in, which keeps the window's other collection behaviours.
    if (fullScreenAuxiliary && menu->window()) {
        menu->window()->setCollectionBehavior(menu->window()->collectionBehavior() |
                                              ns::WindowCollectionBehavior::FullScreenAuxiliary);
    }
    menu->popUpMenuWithFrame(anchor, window() ? window()->screen() : nullptr);
    return 1;
}

void KLFitToolbarView::closeMenuIn(ns::Ref<KLMenu>& slot)
{
    // The slot is emptied first, while the local reference keeps the menu alive. If closing makes
    // the menu call requestCloseMenu, it no longer matches a slot and the call does nothing, so
    // the menu is not closed twice.
    auto menu = std::exchange(slot, nullptr);
    if (!menu)
        return;
    menu->closeAllMenu();
    menu->setMenuDelegate(nullptr);
}

void KLFitToolbarView::closeMoreControlMenu()
{
    closeMenuIn(moreControlMenu_);
}

void KLFitToolbarView::closeRemoteControlMenu()
{
    closeMenuIn(remoteControlMenu_);
}

void KLFitToolbarView::setArrowHighlighted(int tag, bool on)
{
    KLButton* arrow = buttonWithTag(tag);
    if (!arrow)
        return;
    // On is white at 15% opacity; off sets no background at all.
    arrow->setBackgroundColor(on ? ns::Color::calibratedWhite(1.0, 0.15) : nullptr);
    arrow->setNeedsDisplay(true);
}

void KLFitToolbarView::closeAudioOptionMenu()
{
    // Noted before the call because closeMenuIn empties the slot, after which an open menu could
    // no longer be told from none. With no menu the arrow is left untouched.
    const bool had = audioOptionMenu_ != nullptr;
    closeMenuIn(audioOptionMenu_);
    if (had)
        setArrowHighlighted(kTagAudioMenu, false);
}

void KLFitToolbarView::closeVideoOptionMenu()
{
    // Read before closeMenuIn empties the slot, as in closeAudioOptionMenu.
    const bool had = videoOptionMenu_ != nullptr;
    closeMenuIn(videoOptionMenu_);
    if (had)
        setArrowHighlighted(kTagVideoMenu, false);
}

void KLFitToolbarView::closeRemoteControlList()
{
    auto remote = ns::protect(ftbactions::remoteControlMgr());
    if (remote && remote->getRemoteControllUserList())
        remote->closeRemoteControlWindow();
}

void KLFitToolbarView::closeAllMenu()
{
    auto protect = ns::protect(this);
    // Each of these closers does nothing when its menu or list is absent, so closeAllMenu may be
    // called at any time and repeatedly.
    closeRemoteControlList();
    closeMoreControlMenu();
    closeRemoteControlMenu();
    closeAudioOptionMenu();
    closeVideoOptionMenu();
}

void KLFitToolbarView::requestCloseMenu(KLMenu* menu)
{
    // An empty slot's get() is null too, so without this test a null menu would match the first
    // empty slot.
    if (!menu)
        return;
    auto protect = ns::protect(this);
    // Matched by identity. A menu that is no longer in a slot is ignored, and going through the
    // named closers also clears the highlight of the audio and video arrows.
    if (menu == moreControlMenu_.get())
        closeMoreControlMenu();
    else if (menu == remoteControlMenu_.get())
        closeRemoteControlMenu();
    else if (menu == audioOptionMenu_.get())
        closeAudioOptionMenu();
    else if (menu == videoOptionMenu_.get())
        closeVideoOptionMenu();
}

bool KLFitToolbarView::isMenuShowing() const
{
    // Goes by whether the windows are visible, where toggleMenu and receiveEvent ask a menu's
    // isShowing.
    if (ns::Window* list = ftbactions::remoteControlListWindow(); list && list->isVisible())
        return true;
    // Pointers to the slots, because an initializer list cannot hold references; the menus
    // themselves are not copied.
    for (const ns::Ref<KLMenu>* slot : {&remoteControlMenu_, &moreControlMenu_, &videoOptionMenu_, &audioOptionMenu_}) {
        if (*slot && (*slot)->window() && (*slot)->window()->isVisible())
            return true;
    }
    return false;
}

void KLFitToolbarView::receiveEvent(ns::Event& event)
{
    const ns::EventType type = event.type();
    if (type != ns::EventType::LeftMouseDown && type != ns::EventType::RightMouseDown &&
        type != ns::EventType::OtherMouseDown)
        return;
    auto protect = ns::protect(this);
    // In screen coordinates, like the button rectangles and the list's frame it is compared with.
    const ns::Point mouse = ns::Event::mouseLocation();
    struct Watched {
        ns::Ref<KLMenu>* slot;
        ns::Rect button;
        void (KLFitToolbarView::*close)();
    };
    // The rows and their rectangles are built once, before the first menu is closed, so closing
    // one menu does not shift the rectangles tested for the next.
    for (const Watched& row : {Watched{&audioOptionMenu_, audioOptionMenuButtonFrame(),
                                       &KLFitToolbarView::closeAudioOptionMenu},
                               Watched{&videoOptionMenu_, videoOptionMenuButtonFrame(),
                                       &KLFitToolbarView::closeVideoOptionMenu},
                               Watched{&moreControlMenu_, moreControlFrame(), &KLFitToolbarView::closeMoreControlMenu}}) {
        // A reference of its own, because the closer empties the slot while this menu is still in
        // use.
        ns::Ref<KLMenu> menu = *row.slot;
        if (!menu || !menu->isShowing())
            continue;
        // A press on the menu's own button is left to that button. If the menu were closed here
        // first, the button's action would find the slot empty and open the menu again instead of
        // closing it.
        if (ns::pointInRect(mouse, row.button) || menu->isMouseOnMenu())
            continue;
        (this->*row.close)();
        // With its menu gone and the mouse pressed elsewhere, the toolbar has one reason less to
        // stay, so the fit manager is asked to let it go, as on mouse exit.
        if (auto fit = ns::protect(getFitMgr()))
            fit->requestHideToolbarAnimate();
    }
    if (ns::Window* list = ftbactions::remoteControlListWindow()) {
        // The same rule as for the menus: a press on the button is left to
        // onRemoteControlButtonClicked, which closes the list itself, and a press inside the list
        // belongs to the list.
        if (!ns::pointInRect(mouse, remoteControlButtonFrame()) && !ns::pointInRect(mouse, list->frame())) {
            closeRemoteControlList();
            if (auto fit = ns::protect(getFitMgr()))
                fit->requestHideToolbarAnimate();
        }
    }
}

// --- Badge and flashes ---------------------------------------------------------------------------

void KLFitToolbarView::showChatBadgeWithNumber(int number)
{
    // Chat has no button in the strip, so its unread count is shown on More.
    KLButton* more = buttonWithTag(kTagMore);
    if (!more)
        return;
    // Zero and negative numbers hide the badge; 1 is the smallest number shown.
    if (number >= 1)
        more->showBadgeWithNumber(number, false);
    else
        more->hideBadge();
}

void KLFitToolbarView::paintFlash(KLButton* button, int tick) const
{
    // The parity of the tick picks the phase: 3 paints orange, 4 the normal colours. The caller
    // should therefore finish a flash on an even tick, or the button stays orange. Only colours
    // are set here; redrawing is up to the caller.
    const bool odd = tick % 2 != 0;
    if (odd) {
        button->setNormalBackgroundColor(ns::Color::deviceRGB(1.0, 110.0 / 255, 0.0));
        button->setHoverBackgroundColor(ns::Color::deviceRGB(1.0, 131.0 / 255, 38.0 / 255));
        button->setPressBackgoundColor(ns::Color::deviceRGB(1.0, 131.0 / 255, 38.0 / 255));
        button->setTitleColor(ns::Color::white());
        button->setPressTitleColor(ns::Color::calibratedRGB(102.0 / 255, 48.0 / 255, 0.0));
    } else {
        // Even ticks write fixed colours and do not restore saved ones, so other colours given to
        // the button before the flash are lost.
        button->setNormalBackgroundColor(nullptr);
        button->setHoverBackgroundColor(ns::Color::calibratedWhite(1.0, 0.15));
        button->setPressBackgoundColor(ns::Color::calibratedWhite(1.0, 0.15));
        button->setTitleColor(ns::Color::calibratedRGB(220.0 / 255, 220.0 / 255, 220.0 / 255));
        button->setPressTitleColor(ns::Color::calibratedRGB(145.0 / 255, 145.0 / 255, 145.0 / 255));
    }
}

void KLFitToolbarView::flashChatButtonWithTimerTicket(int tick)
{
    KLButton* more = buttonWithTag(kTagMore);
    if (!more)
        return;
    paintFlash(more, tick);
    const bool odd = tick % 2 != 0;
    // The image changes with the colours, so that the icon matches the orange background on odd
    // ticks.
    more->setImage(KXConfImageHelper::getConfImage(odd ? "toolbar_more_flash_normal" : "toolbar_more_normal"));
    more->setPressImage(KXConfImageHelper::getConfImage(odd ? "toolbar_more_flash_press" : "toolbar_more_press"));
    more->setNeedsDisplay(true);
    if (ns::Window* w = window()) {
        // Draws the window at once instead of waiting for the next display pass, then has its
        // shadow computed again from the new content.
        w->display();
        w->invalidateShadow();
    }
}

void KLFitToolbarView::flashParticipantButtonWithTimerTicket(int tick)
{
    KLButton* participants = buttonWithTag(kTagParticipants);
    if (!participants)
        return;
    // Only the background and title colours flash here; the image stays as it is, and the redraw
    // waits for the next display pass.
    paintFlash(participants, tick);
    participants->setNeedsDisplay(true);
}

// --- Tracking and drawing ------------------------------------------------------------------------

void KLFitToolbarView::mouseEntered(ns::Event& event)
{
    KLTrackingView::mouseEntered(event);
    if (auto fit = ns::protect(getFitMgr()))
        fit->requestShowToolbarAnimate();
}

void KLFitToolbarView::mouseExited(ns::Event& event)
{
    // Only a request: the fit manager decides whether the toolbar really goes.
    KLTrackingView::mouseExited(event);
    if (auto fit = ns::protect(getFitMgr()))
        fit->requestHideToolbarAnimate();
}

ns::Ref<ns::BezierPath> KLFitToolbarView::getBackgroundPathWithRoundRectType(int type) const
{
    const ns::Rect b = bounds();
    constexpr double radius = 5;
    if (type == 22)
        return ns::BezierPath::withRoundedRect(b, radius, radius);
    // Types other than 22 and 23 give null, which drawRect answers with a plain black fill.
    if (type != 23)
        return nullptr;
    const double w = b.size.width;
    const double h = b.size.height;
    auto path = ns::BezierPath::create();
    // Starts at (0, h), runs down to (0, 5), rounds the corner about (5, 5) to (5, 0), follows the
    // edge at y 0 to (w - 5, 0), rounds the second corner to (w, 5) and rises to (w, h). Closing
    // the path adds the straight side at h. The width must be at least 10, or the two corners
    // overlap.
    path->moveTo(ns::Point(0, h));
    path->lineTo(ns::Point(0, radius));
    path->appendArc(ns::Point(radius, radius), radius, 180, 270);
    path->lineTo(ns::Point(w - radius, 0));
    path->appendArc(ns::Point(w - radius, radius), radius, 270, 360);
    path->lineTo(ns::Point(w, h));
    path->closePath();
    return path;
}

void KLFitToolbarView::drawRect(ns::Rect)
{
    KLFitMgr* fit = getFitMgr();
    auto gradient = ns::Gradient::create(ns::Color::deviceRGB(29.0 / 255, 30.0 / 255, 32.0 / 255),
                                         ns::Color::deviceRGB(39.0 / 255, 40.0 / 255, 43.0 / 255));
    // Without a fit manager the strip is drawn as floating, rounded all round.
    auto path = getBackgroundPathWithRoundRectType(fit && fit->isDocked() ? 23 : 22);
    if (!gradient || !path) {
        ns::Color::black()->setFill();
        ns::BezierPath::fillRect(bounds());
        return;
    }
    // The angle of 90 runs the gradient vertically. The whole background is painted each time,
    // whatever part was asked for.
    gradient->drawInBezierPath(*path, 90);
}

// --- Teardown ------------------------------------------------------------------------------------

void KLFitToolbarView::cleanUp()
{
    auto protect = ns::protect(this);
    // The clock is shared and would go on ticking, so this view is removed as a target before it
    // goes away. The qualified call picks KLTimer's own removeTimerWithTarget.
    if (KLTimerMgr* clock = KLTimerMgr::shareTimer_0_1())
        clock->KLTimer::removeTimerWithTarget(this);
    // A copy of the list, since removeFromSuperview below changes the view's own list during the
    // loop.
    const auto children = subviews();
    for (const auto& child : children) {
        if (auto* button = dynamic_cast<KLButton*>(child.get())) {
            // A button may be held elsewhere and outlive the strip; without a target and action it
            // can no longer call into it.
            button->setTarget(nullptr);
            button->setAction("");
        }
        child->removeFromSuperview();
    }
    // The base class comes last, once the timer and the children are gone.
    KLTrackingView::cleanUp();
}
