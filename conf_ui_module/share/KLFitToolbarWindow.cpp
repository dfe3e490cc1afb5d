/*
 * Drives a floating panel holding one button strip: most calls check that the strip exists, pass
 * the request to it, then refit the window or refresh the shared Touch Bar where the change calls
 * for it. Refitting runs in a fixed order, window width first, then strip position, then drawing.
 * The caption tip is a separate child window, built on demand and dropped when hidden. Mouse
 * drags, and Tab presses that leave either end of the strip, go to the FIT manager, looked up
 * afresh each time. After cleanUp the strip is gone and calls that need it do nothing or return
 * empty values.
 */
#include "share/KLFitToolbarWindow.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXRelayoutBatch.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLFitToolbarView.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfMainTouchBar.h"
#include "toolbar/KXConfTipView.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLTipWindow.h"
#include "KCommonUI/KLTouchBarSupport.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"

#include <cmath>

namespace fittoolbarwindow {

constexpr double kContentX = -1000;
constexpr double kContentHeight = 53;
constexpr uint64_t kStyleMask = ns::WindowStyleMask::NonactivatingPanel;
constexpr uint64_t kCollectionBehavior =
    ns::WindowCollectionBehavior::CanJoinAllSpaces | ns::WindowCollectionBehavior::FullScreenAuxiliary;
constexpr uint16_t kTabKeyCode = 48;
constexpr uint64_t kShiftModifier = 0x20000;
// The More button's screen y at or below which the tip goes above it.
constexpr double kTipAboveMaxY = 62;
constexpr int kTipSideAbove = 3;
constexpr int kTipSideBelow = 1;

KLFitMgr* fitMgr()
{
    // Each link in the chain may be null, so callers must test the result. The pointer is not
    // cached, which lets a manager that appears or goes away later be noticed on the next call.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    return share ? share->getFitMgr() : nullptr;
}

KXConfToolbarTipsMgr* meetingToolbarTips()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* controller = main ? main->toolbarController() : nullptr;
    return controller ? controller->tipsMgr() : nullptr;
}

ns::Ref<ns::Font> tipFont()
{
    auto font = ns::Font::named("Lucida Grande", 13);
    // A named lookup can succeed with a substitute face, so didFallBack is tested as well as null.
    // Either case gives the system font at the same 13 points.
    return font && !font->didFallBack() ? font : ns::Font::systemFont(13);
}

} // namespace fittoolbarwindow

// The window starts with zero width at x -1000. Nothing here sizes it to the buttons; that happens
// in updateWindowFrame, reached through reDisplayUI.
KLFitToolbarWindow::KLFitToolbarWindow()
    : KLInvisibleWindow(ns::Rect(fittoolbarwindow::kContentX, 0, 0, fittoolbarwindow::kContentHeight),
                        fittoolbarwindow::kStyleMask)
{
    setCollectionBehavior(fittoolbarwindow::kCollectionBehavior);
    setBackgroundColor(ns::Color::clear());
    setOpaque(false);
    // Closing must not release the window, because its lifetime belongs to the references held on
    // it.
    setReleasedWhenClosed(false);
    // Panels normally vanish when their application loses focus. This one has to stay up while the
    // user works in another application.
    setHidesOnDeactivate(false);
    setLevel(ns::WindowLevel::Floating);
    // The shared bar shows the meeting as it is now when this window offers it.
    if (NSTouchBarAvaliable())
        updateTouchBar();
    initSubviews();
}

ns::Ref<tb::TouchBar> KLFitToolbarWindow::makeTouchBar()
{
    if (!NSTouchBarAvaliable())
        return {};
    return ns::protect(KXConfMainTouchBar::sharedMainTouchBar());
}

void KLFitToolbarWindow::initSubviews()
{
    // The strip is created once; a repeated call only lays it out again.
    if (!toolbarView_) {
        const ns::Rect content = contentView() ? contentView()->bounds() : ns::Rect();
        toolbarView_ = KLFitToolbarView::create(ns::Rect(0, 0, content.size.width, fittoolbarwindow::kContentHeight));
        // The strip stretches with the content view. When the window grows from 0 to 500, a strip
        // of width 0 becomes 500 too, before relayout centres it.
        toolbarView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
        if (contentView())
            contentView()->addSubview(toolbarView_);
    }
    relayout();
}

void KLFitToolbarWindow::relayout()
{
    // The local copy holds its own reference, so the strip outlives this call even if the member
    // is cleared meanwhile. Other methods here use the same pattern.
    auto view = toolbarView_;
    if (!view || view->isHidden())
        return;
    const double contentWidth = contentView() ? contentView()->bounds().size.width : frame().size.width;
    const ns::Size size = view->frame().size;
    // Only the position changes, the size is kept. With a content width of 500 and a strip of 460,
    // x becomes 20.
    view->setFrame(ns::Rect((contentWidth - size.width) / 2, 0, size.width, size.height));
    view->relayout();
}

float KLFitToolbarWindow::getWindowWidth() const
{
    return toolbarView_ ? toolbarView_->getWidth() : 0.0f;
}

void KLFitToolbarWindow::updateWindowFrame()
{
    const ns::Rect old = frame();
    const double width = getWindowWidth();
    // Half the width change is taken from x. A window at x 100 and 400 wide that grows to 500
    // moves to x 50, so its centre stays at 300. Without a strip the width is 0 and the window
    // collapses onto that centre.
    const double x = old.origin.x - (width - old.size.width) / 2;
    setFrame(ns::Rect(x, old.origin.y, width, old.size.height), true);
}

void KLFitToolbarWindow::reDisplayUI()
{
    // The frame must be set before relayout, which centres the strip in the content width it finds
    // at that moment.
    updateWindowFrame();
    relayout();
    KXRelayoutBatch::displayWindow(*this);
}

void KLFitToolbarWindow::refreshUIAfterDock()
{
    if (toolbarView_)
        toolbarView_->setNeedsDisplay(true);
    // Drawing comes before the shadow is invalidated, since the shadow of a transparent window is
    // worked out from what has been drawn.
    displayIfNeeded();
    invalidateShadow();
}

void KLFitToolbarWindow::updateUI()
{
    // Holds the window until reDisplayUI has run, in case the strip's update leads to the last
    // outside reference being dropped.
    auto protect = ns::protect(this);
    if (auto view = toolbarView_)
        view->updateUI();
    reDisplayUI();
}

void KLFitToolbarWindow::updateAudio()
{
    auto protect = ns::protect(this);
    if (auto view = toolbarView_)
        view->updateAudio();
    reDisplayUI();
    updateTouchBar();
}

void KLFitToolbarWindow::updateVideo()
{
    // Unlike updateAudio, this leaves the window frame alone and refreshes only the strip and the
    // Touch Bar.
    if (auto view = toolbarView_)
        view->updateVideo();
    updateTouchBar();
}

void KLFitToolbarWindow::updateQA()
{
    if (auto view = toolbarView_)
        view->updateQA();
}

void KLFitToolbarWindow::updatePollButton(bool redisplay)
{
    if (auto view = toolbarView_)
        view->updatePollingButton();
    // With false the window keeps its present width until something else calls reDisplayUI.
    if (redisplay)
        reDisplayUI();
}

void KLFitToolbarWindow::updateMoreButton()
{
    if (auto view = toolbarView_)
        view->updateMoreButton();
}

void KLFitToolbarWindow::becomeHost()
{
    if (auto view = toolbarView_)
        view->updateBroadcastButton();
    relayout();
}

void KLFitToolbarWindow::loseHost()
{
    // Gaining and losing the role share one refresh, because no role is passed to the strip in
    // either case.
    becomeHost();
}

void KLFitToolbarWindow::webinarBroadcasted()
{
    if (auto view = toolbarView_)
        view->updateBroadcastButton();
}

ns::Rect KLFitToolbarWindow::shareButtonFrame() const
{
    return toolbarView_ ? toolbarView_->shareButtonFrame() : ns::Rect();
}

ns::Rect KLFitToolbarWindow::remoteControlButtonFrame() const
{
    return toolbarView_ ? toolbarView_->remoteControlButtonFrame() : ns::Rect();
}

ns::Rect KLFitToolbarWindow::audioOptionButtonFrame() const
{
    return toolbarView_ ? toolbarView_->audioOptionButtonFrame() : ns::Rect();
}

// --- Caption tip -----------------------------------------------------------------------------

void KLFitToolbarWindow::showCCTip(const std::string& text)
{
    // The text is used only when a tip is built. While ccTipWindow_ is set, later calls just
    // reattach that window and bring it forward, so new text needs hideCCTip first.
    auto protect = ns::protect(this);
    if (!ccTipWindow_) {
        auto font = fittoolbarwindow::tipFont();
        auto measured = ns::AttributedString::create(text, ns::Dict{{ns::FontAttributeName, ns::Value(font)}});
        // The measured width is rounded up, 120.3 to 121 for example, so that the content is not
        // narrower than its text.
        auto content = KXConfTipView::initWithString(text, float(std::ceil(measured->size().width)));
        const ns::Rect more = toolbarView_ ? toolbarView_->moreControlFrame() : ns::Rect();
        ns::Point anchor(more.origin.x + more.size.width / 2, more.origin.y);
        int side = fittoolbarwindow::kTipSideBelow;
        // Screen y grows upwards, so a small y means the bar is near the bottom and a tip below
        // would lack room. A button at y 40 with height 30 gives an anchor at y 70, its top edge,
        // and the tip above. At y 500 the anchor stays on the bottom edge with the tip below.
        if (more.origin.y <= fittoolbarwindow::kTipAboveMaxY) {
            anchor.y = more.origin.y + more.size.height;
            side = fittoolbarwindow::kTipSideAbove;
        }
        auto tip = ns::make<KLTipWindow>();
        tip->initWithView(content, anchor, this, side, 5);
        tip->setBorderColor(ns::Color::white());
        tip->setViewBackgroundColor(ns::Color::deviceRGB(0.133726, 0.133752, 0.13372, 0.75));
        tip->setViewMargin(15);
        tip->setBorderWidth(2);
        tip->setCornerRadius(8);
        tip->setHasArrow(true);
        tip->setDrawsRoundCornerBesideArrow(true);
        tip->setArrowBaseWidth(25);
        tip->setArrowHeight(18);
        tip->reDisplay();
        ccTipWindow_ = tip;
        ccTip_ = text;
    }
    auto tip = ccTipWindow_;
    // A window can be the child of one parent only, so the tip is detached from a foreign parent
    // before being added here.
    if (ns::Window* parent = tip->parentWindow(); parent && parent != this)
        parent->removeChildWindow(tip.get());
    if (tip->parentWindow() != this)
        addChildWindow(tip, ns::WindowOrderingMode::Above);
    tip->orderFront();
}

void KLFitToolbarWindow::hideCCTip()
{
    // The member is emptied before the tip is torn down, so a nested call made while the tip
    // closes finds nothing and returns.
    auto tip = std::move(ccTipWindow_);
    ccTip_.clear();
    if (!tip)
        return;
    // The tip is detached before it closes, so the parent does not keep a closed child window.
    if (ns::Window* parent = tip->parentWindow())
        parent->removeChildWindow(tip.get());
    tip->cleanUp();
    tip->close();
}

bool KLFitToolbarWindow::isTipShowing() const
{
    // Two tips count: this window's caption tip, and the audio tip that the meeting toolbar's tips
    // manager shows in this bar.
    if (ccTipWindow_ && ccTipWindow_->isVisible())
        return true;
    KXConfToolbarTipsMgr* tips = fittoolbarwindow::meetingToolbarTips();
    return tips && tips->isVisibleOfCannotJoinAudioTipInFitBar();
}

void KLFitToolbarWindow::tipWindowShouldCloseWithWindow(ns::Window* window)
{
    // The comparison has to come before hideCCTip, which clears the member. Other windows are
    // ignored, and closing the caption tip this way also opens the live transcript.
    if (!window || window != ccTipWindow_.get())
        return;
    auto protect = ns::protect(this);
    hideCCTip();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto cc = ns::protect(registry ? registry->closedCaptionMgr() : nullptr))
        cc->openCCLiveTranscriptWindow();
}

// --- Badges, flashes and menus ---------------------------------------------------------------

void KLFitToolbarWindow::showChatBadgeWithNumber(int number)
{
    // The number is stored even without a strip, so chatBadge() reports the last value requested.
    chatBadge_ = number;
    if (toolbarView_)
        toolbarView_->showChatBadgeWithNumber(number);
}

void KLFitToolbarWindow::hideChatBadge()
{
    chatBadge_ = 0;
    KLButton* more = toolbarView_ ? toolbarView_->buttonWithTag(KLFitToolbarView::kTagMore) : nullptr;
    if (more)
        more->hideBadge();
}

void KLFitToolbarWindow::updateTrackingAreas()
{
    if (auto view = toolbarView_)
        view->updateTrackingAreas();
}

void KLFitToolbarWindow::flashChatButtonWithTimerTicket(int tick)
{
    if (auto view = toolbarView_)
        view->flashChatButtonWithTimerTicket(tick);
}

void KLFitToolbarWindow::flashParticipantButtonWithTimerTicket(int tick)
{
    if (auto view = toolbarView_)
        view->flashParticipantButtonWithTimerTicket(tick);
}

bool KLFitToolbarWindow::isMenuShowing() const
{
    return toolbarView_ && toolbarView_->isMenuShowing();
}

void KLFitToolbarWindow::closeAllMenus()
{
    if (auto view = toolbarView_)
        view->closeAllMenu();
}

void KLFitToolbarWindow::receiveEvent(ns::Event& event)
{
    if (auto view = toolbarView_)
        view->receiveEvent(event);
}

// --- Keyboard --------------------------------------------------------------------------------

ns::View* KLFitToolbarWindow::firstKeyView() const
{
    // Finds whatever view lies 10 points in from the strip's lower left corner, converting that
    // point to window coordinates for the hit test. The result may be a view that is not a button,
    // or null.
    return toolbarView_ ? toolbarView_->hitTest(toolbarView_->convertPointToView(ns::Point(10, 10), nullptr))
                        : nullptr;
}

ns::View* KLFitToolbarWindow::lastKeyView() const
{
    if (!toolbarView_)
        return nullptr;
    const ns::Rect b = toolbarView_->bounds();
    // Probes 10 points in from the right edge: for bounds starting at 0 and 500 wide, x is 490.
    return toolbarView_->hitTest(toolbarView_->convertPointToView(ns::Point(b.origin.x + b.size.width - 10, 10),
                                                                  nullptr));
}

void KLFitToolbarWindow::makeKeyAndSelectViewAt(double x)
{
    makeKeyWindow();
    if (!toolbarView_)
        return;
    ns::View* hit = toolbarView_->hitTest(toolbarView_->convertPointToView(ns::Point(x, 10), nullptr));
    auto* button = dynamic_cast<KLButton*>(hit);
    // Only a visible KLButton takes the focus. If the point hits anything else, the window still
    // becomes key but its first responder is left as it was.
    if (button && !button->isHiddenOrHasHiddenAncestor())
        makeFirstResponder(button);
}

void KLFitToolbarWindow::makeKeyAndSelectFirstKeyView()
{
    makeKeyAndSelectViewAt(10);
}

void KLFitToolbarWindow::makeKeyAndSelectLastKeyView()
{
    if (!toolbarView_) {
        makeKeyWindow();
        return;
    }
    const ns::Rect b = toolbarView_->bounds();
    makeKeyAndSelectViewAt(b.origin.x + b.size.width - 10);
}

void KLFitToolbarWindow::keyDown(ns::Event& event)
{
    if (event.keyCode() == fittoolbarwindow::kTabKeyCode) {
        // The flags are masked because other modifier bits may be set at the same time.
        const bool shift = (event.modifierFlags() & fittoolbarwindow::kShiftModifier) != 0;
        ns::Responder* current = firstResponder();
        ns::View* edge = shift ? firstKeyView() : lastKeyView();
        // Focus leaves the window only from its edge: Tab on the last view, or Shift-Tab on the
        // first. Any other key, a Tab in between, or a missing FIT manager falls through to the
        // base class.
        if (edge && current == edge) {
            if (auto fit = ns::protect(fittoolbarwindow::fitMgr())) {
                fit->switchFromPreviousKeyWindow(this, shift);
                return;
            }
        }
    }
    KLInvisibleWindow::keyDown(event);
}

// --- Mouse and shortcuts ---------------------------------------------------------------------

void KLFitToolbarWindow::mouseDown(ns::Event&)
{
    // The three mouse handlers report the start, movement and end of a drag without passing the
    // event on; the FIT manager is given no coordinates.
    if (auto fit = ns::protect(fittoolbarwindow::fitMgr()))
        fit->windowWillStartDrag();
}

void KLFitToolbarWindow::mouseDragged(ns::Event&)
{
    if (auto fit = ns::protect(fittoolbarwindow::fitMgr()))
        fit->windowIsDraging();
}

void KLFitToolbarWindow::mouseUp(ns::Event&)
{
    if (auto fit = ns::protect(fittoolbarwindow::fitMgr()))
        fit->windowDidEndDagged();
}

bool KLFitToolbarWindow::canOrderFrontByShortcuts() const
{
    return KXConfHelper::sharedConfHelper()->isSendingSharing();
}

void KLFitToolbarWindow::orderFrontByShortcuts()
{
    if (!canOrderFrontByShortcuts())
        return;
    // The window does not order itself forward but asks the FIT manager to show the toolbar with
    // its animation, and only while sharing is being sent.
    if (auto fit = ns::protect(fittoolbarwindow::fitMgr()))
        fit->requestShowToolbarAnimate();
}

void KLFitToolbarWindow::updateTouchBar()
{
    if (KXConfMainTouchBar* bar = KXConfMainTouchBar::sharedMainTouchBar())
        bar->update();
}

void KLFitToolbarWindow::cleanUp()
{
    auto protect = ns::protect(this);
    // Tips and menus go first, since closeAllMenus reaches the menus through the strip and would
    // do nothing once toolbarView_ is emptied.
    closeTips();
    closeAllMenus();
    // Moving the reference out makes the window strip-less before the strip's own cleanUp runs. A
    // second call then finds no tip and no strip and does nothing.
    if (auto view = std::move(toolbarView_)) {
        view->cleanUp();
        view->removeFromSuperview();
    }
}
