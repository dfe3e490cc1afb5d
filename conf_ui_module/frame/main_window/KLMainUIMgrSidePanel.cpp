// The meeting window's side panel: the participants list, the chat and the
// captions dock in it or open in windows of their own, the window widens and
// narrows with the panel, and the user drags the panel's left edge.
#include "frame/main_window/KLMainUIMgr.h"

#include "chat/KXConfChatMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KXHCWindowController.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KXConfVideoMainViewController.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSidePanelParticipantOpenSpeech = "LN_Participant_Open_Accessibility";
constexpr const char* kSidePanelParticipantCloseSpeech = "LN_Participant_Close_Accessibility";
constexpr const char* kSidePanelChatOpenSpeech = "LN_Chat_Open_Accessibility";
constexpr const char* kSidePanelChatCloseSpeech = "LN_Chat_Close_Accessibility";
// A hidden panel finds the window where it left it within this distance.
constexpr float kSidePanelFrameTolerance = 10;
// Half the width of the strip around the panel's left edge that grabs it.
constexpr double kSidePanelGrabHalfWidth = 10;

// Callers pass one of the string keys above, not display text; the bundle lookup turns the key
// into the user's language before it is spoken.
void sidePanelSpeak(const char* key)
{
    KLSpeecher::speakString(KXBundleHelper::localizedString(key));
}

// All four values must match within the tolerance, the limit included: a window moved by 10 still
// counts as where the panel left it, one moved by 11 does not. The answer decides whether hiding
// the panel restores the saved frame or only takes off the panel's width.
bool sidePanelFrameStillAfter(ns::Rect now, ns::Rect after)
{
    // Compared in single precision, as the frames were saved.
    const auto near = [](double a, double b) { return std::fabs(float(a) - float(b)) <= kSidePanelFrameTolerance; };
    return near(now.size.width, after.size.width) && near(now.origin.y, after.origin.y) &&
           near(now.origin.x, after.origin.x) && near(now.size.height, after.size.height);
}

// The screen the participants window should be on: while I send a share
// the meeting window's when this app's windows are shared, else the
// sharing toolbar's; otherwise the meeting window's; the main screen when
// there is none.
ns::Ref<ns::Screen> sidePanelPlistScreen(KXConfMainWindow* meetingWindow)
{
    ns::Ref<ns::Screen> screen;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    // A missing share manager counts as this app's windows not being shared. While a share is
    // being sent without one, this branch therefore leaves the screen null and the main screen is
    // returned, even when the meeting window has a screen of its own.
    if (KXConfHelper::sharedConfHelper()->isSendingSharing() && !(share && share->isEnableShareKeloWindows()))
        screen = share ? share->getFITScreen() : nullptr;
    else if (meetingWindow)
        screen = meetingWindow->screen();
    return screen ? screen : ns::Screen::mainScreen();
}

} // namespace

// The panel manager's current width wins; the stored sidePanelWidth_ only stands in while there is
// no manager. The frame arithmetic uses this one value both to widen and to narrow the window.
double KLMainUIMgr::getSidePanelWidth() const
{
    return sidePanelMgr_ ? double(sidePanelMgr_->getSidePanelWidth()) : sidePanelWidth_;
}

// The open methods ask this to choose between docking and a separate window, passing the pop-out
// setting of the panel in question. One obstacle is enough to refuse: a share being sent that
// leaves this app's windows out, the pop-out flag, or full screen. Without a registry or share
// manager, a share being sent also refuses.
bool KLMainUIMgr::isAbleToDockPanel(bool popOutFlag) const
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    if (KXConfHelper::sharedConfHelper()->isSendingSharing() && !(share && share->isEnableShareKeloWindows()))
        return false;
    return !popOutFlag && !isFullScreen_;
}

// --- Attaching and detaching ---------------------------------------------------------------

void KLMainUIMgr::showSidePanel()
{
    if (showSidePanel_)
        return;
    // Holds this object until the method returns, in case one of the calls below drops the last
    // other reference to it.
    auto protect = ns::protect(this);
    // Set before the calls below, so that a nested showSidePanel() returns at the guard above and
    // the window is not widened twice.
    showSidePanel_ = true;
    if (auto side = sidePanelMgr_)
        side->showSidePanelView();
    resetWindowFrameWhenSidePanelShowOrHide();
}

// Does nothing for a panel that is already hidden, so the width is not taken off twice. The frame
// reset must stay the last step: it asks shouldShowSidePanel() whether to widen or to narrow, and
// by then the view and the flag have both changed.
void KLMainUIMgr::hideSidePanel()
{
    if (!showSidePanel_)
        return;
    auto protect = ns::protect(this);
    if (auto side = sidePanelMgr_)
        side->hideSidePanelView();
    showSidePanel_ = false;
    resetWindowFrameWhenSidePanelShowOrHide();
}

// Widens the window by the panel's width when the panel is to show and remembers the frames before
// and after; otherwise it undoes that. With a panel 300 wide, a window of 1000 becomes 1300 and
// returns to 1000 on hiding. If the user made it 1400 in between, it becomes 1100 instead. In full
// screen nothing is touched, not even the layout.
void KLMainUIMgr::resetWindowFrameWhenSidePanelShowOrHide()
{
    if (isFullScreen_)
        return;
    auto protect = ns::protect(this);
    auto relayoutMain = [this] {
        if (auto controller = mainViewController_)
            controller->relayoutUI();
    };
    // When the panel was already open on entering full screen, only the content is laid out again.
    // The window's frame and the two saved frames stay as they are, so no width is added or taken
    // off.
    if (sidePanelMgr_ && sidePanelMgr_->isOpenedWhenEnterFullScreen()) {
        relayoutMain();
        return;
    }
    auto window = confWindow_;
    if (!window) {
        relayoutMain();
        return;
    }
    const ns::Rect before = window->frame();
    ns::Rect frame = before;
    const ns::Ref<ns::Screen> screen = window->screen();
    const ns::Rect visible = screen ? screen->visibleFrame() : ns::Rect();
    const double width = getSidePanelWidth();
    if (shouldShowSidePanel()) {
        // Saved before the frame is changed; together with the frame stored after the change it
        // lets a later hide put the window back exactly.
        windowFrameBeforeChangeSidePanel_ = before;
        // Take a screen whose visible part starts at 0 and is 1440 wide, and a panel of 300. A
        // window of 1200 would need 1500, so it fills the 1440 from x 0. A window of 1000 at x 400
        // fits as 1300 but would end at 1700, so it moves left to x 140.
        if (frame.size.width + width > visible.size.width) {
            frame.size.width = visible.size.width;
            frame.origin.x = visible.origin.x;
        } else {
            frame.size.width += width;
            // Moved left so that it ends at the screen's edge.
            if (frame.origin.x + frame.size.width > visible.origin.x + visible.size.width)
                frame.origin.x = visible.origin.x + visible.size.width - frame.size.width;
        }
        windowFrameAfterChangeSidePanel_ = frame;
    } else if (sidePanelFrameStillAfter(before, windowFrameAfterChangeSidePanel_)) {
        // The saved frame is put back rather than computed, because widening may have been cut
        // short or may have moved the window. A window of 1200 stopped at 1440 would come out as
        // 1140 if 300 were simply subtracted, and its old x would be lost.
        frame = windowFrameBeforeChangeSidePanel_;
    } else {
        // Moved or resized meanwhile: only the panel's width goes.
        frame.size.width -= width;
    }
    window->setFrame(frame, true);
    // An unchanged frame sends no resize: the regions learn it here.
    if (frame == before) {
        if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
            registry->windowDidResize(window.get());
    }
    // Comes after the frame change so that the main view is laid out for the window's final size.
    relayoutMain();
}

// --- The drag of the panel's left edge -------------------------------------------------------

void KLMainUIMgr::receiveEvent(ns::Event& event)
{
    if (!showSidePanel_ || !confWindow_)
        return;
    auto protect = ns::protect(this);
    // Local references keep the window and the panel manager alive while the handlers below call
    // out to other objects.
    auto window = confWindow_;
    auto side = sidePanelMgr_;
    ns::View* content = window->contentView();
    if (!side || !content)
        return;
    // The routed event's own location: the window's current event may be
    // another one by now.
    ns::Point p = event.locationInWindow();
    // A point from another window goes through screen coordinates into this window's coordinates,
    // because each window measures from its own origin.
    if (event.window() && event.window() != window.get())
        p = window->convertPointFromScreen(event.window()->convertPointToScreen(p));
    // A null source view means window coordinates. From here on the point is in the content view's
    // space, the one in which it is compared with the panel's frame and stored in prevMouseLoc_.
    p = content->convertPointFromView(p, nullptr);
    ns::View* panel = side->getSidePanelView();
    // The strip keeps the panel's vertical extent but straddles its left edge: a panel starting at
    // x 700 is grabbed from 690 to 710.
    ns::Rect grab = panel ? panel->frame() : ns::Rect();
    grab.origin.x -= kSidePanelGrabHalfWidth;
    grab.size.width = 2 * kSidePanelGrabHalfWidth;
    const auto inGrab = [&] {
        return p.x >= grab.origin.x && p.x <= grab.origin.x + grab.size.width && p.y >= grab.origin.y &&
               p.y <= grab.origin.y + grab.size.height;
    };

    using T = ns::EventType;
    switch (event.type()) {
    case T::LeftMouseDown: {
        if (!inGrab())
            return;
        // Only a press inside the strip starts a drag. Drag and release events are ignored without
        // this flag, so a drag begun elsewhere that crosses the strip does not resize the panel.
        isDragging_ = true;
        prevMouseLoc_ = p;
        auto dragging = ns::protect(side->getDraggingView());
        if (dragging && panel) {
            dragging->setFrame(panel->frame());
            content->addSubview(dragging);
        }
        return;
    }
    case T::LeftMouseUp: {
        if (!isDragging_)
            return;
        isDragging_ = false;
        auto dragging = ns::protect(side->getDraggingView());
        if (dragging) {
            if (panel)
                panel->setFrame(dragging->frame());
            if (dragging->superview())
                dragging->removeFromSuperview();
        }
        if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr())) {
            registry->relayoutUI();
            // The thumbnail strip is told to follow the new layout through its window-moved call,
            // although nothing here moves the window.
            if (auto strip = ns::protect(registry->thumbnailController()))
                strip->windowDidMove();
        }
        return;
    }
    case T::MouseMoved: {
        ns::Application& app = ns::Application::shared();
        if (inGrab()) {
            // The cursor is saved only on entering the strip. Without the flag, the next move
            // inside it would save the resize cursor as the one to return to, and leaving the
            // strip could not restore the earlier one.
            if (!isCursorPushed_) {
                cursorBeforePush_ = int(app.currentCursor());
                app.setCurrentCursor(ns::CursorKind::ResizeLeftRight);
                isCursorPushed_ = true;
            }
        } else if (isCursorPushed_) {
            app.setCurrentCursor(ns::CursorKind(cursorBeforePush_));
            isCursorPushed_ = false;
        }
        return;
    }
    case T::LeftMouseDragged:
    case T::RightMouseDragged:
    case T::OtherMouseDragged: {
        if (!isDragging_)
            return;
        auto dragging = ns::protect(side->getDraggingView());
        if (!dragging)
            return;
        // Positive when the mouse goes left, which widens the panel. Moving from x 700 to 680
        // gives 20, so a width of 300 becomes 320; a fraction such as 320.5 is rounded up to 321
        // before the limits apply.
        const float delta = float(prevMouseLoc_.x - p.x);
        const ns::Rect frame = dragging->frame();
        double width = std::ceil(double(delta) + frame.size.width);
        // The maximum wins when the limits cross.
        width = std::min(std::max(width, double(side->getMinSidePanelWidth())), double(side->getMaxSidePanelWidth()));
        // The x is derived from the content's width so that the right edge stays put: with content
        // 1000 wide and a panel of 320, the panel starts at 680.
        dragging->setFrame(ns::Rect(content->bounds().size.width - width, frame.origin.y, width, frame.size.height));
        // The delta is measured from the previous event, not from the press. This point must move
        // along with each drag event, or earlier movement would be added again.
        prevMouseLoc_ = p;
        return;
    }
    default:
        return;
    }
}

// --- The participants list -----------------------------------------------------------------

void KLMainUIMgr::openParticipantPanel()
{
    auto protect = ns::protect(this);
    if (auto toolbar = toolbarController_)
        toolbar->stopParticipantFlash();
    auto plist = plistMgr_;
    // Without a list manager there is nothing to open; the toolbar's flashing has still been
    // stopped, but nothing is announced.
    if (!plist)
        return;
    plist->resetSearchField();
    auto side = sidePanelMgr_;
    if (side && isAbleToDockPanel(side->isPopupParticipantWindowEnabled())) {
        // Both branches keep the same order: the list's view gets its parent first, then its
        // content is refreshed, and only then is it told that it is visible.
        side->addParticipantView();
        plist->updateUI();
        plist->plistViewDidVisible();
    } else {
        ns::Ref<ns::Window> own = ns::protect(plist->window());
        // The list has a single view that may still sit in the side panel, so it is moved into its
        // own window before that window is shown.
        plist->moveViewToSuperView(own->contentView());
        plist->updateUI();
        const ns::Ref<ns::Screen> screen = sidePanelPlistScreen(confWindow_.get());
        // A window on no space (hidden) on another screen comes to the chosen one.
        const ns::Ref<ns::Screen> current = own->screen();
        // Only a hidden window is moved, so one that the user already sees stays where it is. A
        // window without a screen counts as being on another one.
        if (screen && !own->isVisible() && !(current && current->frame() == screen->frame())) {
            const ns::Rect target = screen->frame();
            ns::Rect frame = own->frame();
            // Centred on the target, whose origin need not be 0: a window 300 wide on a screen of
            // 1440 that starts at x 1440 goes to 1440 + 570 = 2010.
            frame.origin.x = target.origin.x + (target.size.width - frame.size.width) / 2;
            frame.origin.y = target.origin.y + (target.size.height - frame.size.height) / 2;
            own->setFrame(frame, false);
        }
        plist->showWindow();
        plist->plistViewDidVisible();
    }
    sidePanelSpeak(kSidePanelParticipantOpenSpeech);
}

// Checks the list's own window and the side panel separately, so the caller need not know where
// the list was opened. A collapsed list counts as docked. The closing is announced even when
// neither place had it.
void KLMainUIMgr::closeParticipantPanel()
{
    auto protect = ns::protect(this);
    if (auto plist = plistMgr_; plist && plist->isPlistWindowShowing())
        plist->close();
    if (auto side = sidePanelMgr_; side && (side->isParticipantViewInSidePanel() || side->isParticipantViewCollapsed()))
        side->removeParticipantView();
    sidePanelSpeak(kSidePanelParticipantCloseSpeech);
}

// --- The chat --------------------------------------------------------------------------------

void KLMainUIMgr::openChatWithChatId(uint32_t chatId)
{
    auto protect = ns::protect(this);
    if (auto toolbar = toolbarController_)
        toolbar->stopChatFlash();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    auto chat = ns::protect(registry ? registry->chatMgr() : nullptr);
    auto side = sidePanelMgr_;
    if (side && isAbleToDockPanel(side->isPopupChatWindowEnabled())) {
        // A chat that is already docked is not added a second time; only the selected user
        // changes.
        if (!side->isChatViewInSidePanel())
            side->addChatView();
        if (chat)
            chat->selectChatUser(chatId);
    } else if (chat) {
        chat->showChatWindow(chatId);
    }
    if (chat) {
        // Applies to the docked chat and to the separate window alike: opening either one clears
        // the unread count and then reloads the messages.
        chat->setUnread(0);
        chat->reloadMessages();
    }
    sidePanelSpeak(kSidePanelChatOpenSpeech);
}

// Like the participants list, the chat is looked for in its own window and in the side panel,
// collapsed or not, so it closes wherever it was opened.
void KLMainUIMgr::closeChat()
{
    auto protect = ns::protect(this);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto chat = ns::protect(registry ? registry->chatMgr() : nullptr); chat && chat->isChatWindowOpening())
        chat->closeChat();
    if (auto side = sidePanelMgr_; side && (side->isChatViewInSidePanel() || side->isChatViewCollapsed()))
        side->removeChatView();
    sidePanelSpeak(kSidePanelChatCloseSpeech);
}

// --- The captions ----------------------------------------------------------------------------

void KLMainUIMgr::openCloseCaptionPanel()
{
    auto protect = ns::protect(this);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    auto side = sidePanelMgr_;
    if (side && isAbleToDockPanel(side->isPopupCloseCaptionWindowEnabled())) {
        if (side->isCloseCaptionViewInSidePanel()) {
            // Captions that are already docked only need the panel itself to be visible;
            // showSidePanel() does nothing when it is.
            if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
                main->showSidePanel();
        } else {
            side->addCloseCaptionView();
        }
    } else if (auto captions = ns::protect(registry ? registry->closedCaptionMgr() : nullptr)) {
        captions->dockBacktoPanel();
    }
    if (auto toolbar = toolbarController_) {
        toolbar->updateClosedCaptionButton(true);
        toolbar->hideCCTip();
    }
}

// The docked view is taken out of the panel before the captions manager closes its own side. That
// last call is made whether or not the captions were docked.
void KLMainUIMgr::closeCloseCaptionPanel()
{
    auto protect = ns::protect(this);
    if (auto side = sidePanelMgr_; side && side->isCloseCaptionViewInSidePanel())
        side->removeCloseCaptionView();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto captions = ns::protect(registry ? registry->closedCaptionMgr() : nullptr))
        captions->closePanel();
}
