// The self-closing and manual-close notices of the toolbar tips manager,
// shown in full-screen banners, and the full-screen and spotlight hint.

#include "toolbar/KXConfToolbarTipsMgr.h"

#include "toolbar/KXConfFullScreenTipWindowController.h"

#include "KCommonUI/KLSpeecher.h"

#include "ns/Font.h"
#include "ns/Screen.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

// Returns a raw pointer, while the caller's keep holds the reference behind it; the pointer may be
// used only as long as keep lives. Both are null when the tip has no window or its window is on no
// screen.
ns::Screen* noticeScreenOf(const KXConfFullScreenTipWindowController& tip, ns::Ref<ns::Screen>& keep)
{
    ns::Window* window = tip.window();
    keep = window ? window->screen() : nullptr;
    return keep.get();
}

std::string noticeText(const KXConfFullScreenTipWindowController& tip)
{
    return tip.textField() ? tip.textField()->stringValue() : std::string();
}

bool noticeVisible(const KXConfFullScreenTipWindowController& tip)
{
    return tip.window() && tip.window()->isVisible();
}

} // namespace

// --- Self-closing notices -------------------------------------------------------------------------------

bool KXConfToolbarTipsMgr::hasQueuedTip(const std::string& text) const
{
    // queuedTexts_ mirrors the messages in newTipWindowArray_, so a duplicate is found without
    // scanning the queue. Every change to one must be made to the other. A notice that is already
    // running is not counted here.
    return queuedTexts_.count(text) != 0;
}

std::vector<std::string> KXConfToolbarTipsMgr::queuedTips() const
{
    std::vector<std::string> out;
    out.reserve(newTipWindowArray_.size());
    for (const auto& tip : newTipWindowArray_)
        out.push_back(tip.message);
    return out;
}

void KXConfToolbarTipsMgr::showWithTip(const std::string& text, ns::Font* font, ns::Screen* screen)
{
    if (text.empty())
        return;
    auto protect = ns::protect(this);
    // Duplicates are checked against the waiting queue only, so a text that is currently on screen
    // can be queued once more.
    if (hasQueuedTip(text))
        return;
    // The font and screen arrive as raw pointers but may be needed after this call returns, so the
    // queue entry takes references to them.
    newTipWindowArray_.push_back({text, ns::protect(font), ns::protect(screen)});
    queuedTexts_.insert(text);
    showNextTip();
}

void KXConfToolbarTipsMgr::dropFinishedRunningTips()
{
    // Walks by index because erasing moves the next tip into slot i, which must then be looked at
    // without advancing. With A showing, B finished and C showing, i goes to 1, B is erased, C
    // lands at 1 and i ends at 2.
    for (size_t i = 0; i < runningTipWindowArray_.size();) {
        // A copied reference, so the controller outlives the erase and can still tell which
        // screen's stack has to close up.
        auto tip = runningTipWindowArray_[i];
        if (tip->isShowing()) {
            ++i;
            continue;
        }
        runningTipWindowArray_.erase(runningTipWindowArray_.begin() + static_cast<std::ptrdiff_t>(i));
        ns::Ref<ns::Screen> screen;
        layoutRunningTipWindowInScreen(noticeScreenOf(*tip, screen));
    }
}

// Starts at most one queued notice per call. Finished notices are dropped first, since they would
// otherwise still fill running slots; when the slots are full the queue is left as it is.
void KXConfToolbarTipsMgr::showNextTip()
{
    auto protect = ns::protect(this);
    dropFinishedRunningTips();
    if (runningTipWindowArray_.size() >= kMaxRunningTips)
        return;
    if (newTipWindowArray_.empty())
        return;
    // A copy, because the message is still needed to clear queuedTexts_ after the queue entry has
    // been popped.
    QueuedTip next = newTipWindowArray_.front();
    auto tip = makeHintController();
    runningTipWindowArray_.push_back(tip);
    tip->showWithTip(next.message, next.font.get(), next.screen.get());
    KLSpeecher::speakString(next.message);
    // Until this point the text still counts as queued, so a request for the same text arriving
    // while the notice is shown or spoken is turned down by showWithTip.
    newTipWindowArray_.pop_front();
    queuedTexts_.erase(next.message);
    ns::Ref<ns::Screen> screen;
    // Done after the notice is shown, because the layout reads the screen and height of its
    // window.
    layoutRunningTipWindowInScreen(noticeScreenOf(*tip, screen));
}

// Centres the stack of running notices vertically on one screen, the newest at the lowest y.
// Supposing a gap of 10, a screen 1000 high from y 0, an older notice 40 high and a newer one 60
// high, total is 120 and y starts at 440; the newer goes to 440 and the older to 510. The x
// position and size of each window are kept.
void KXConfToolbarTipsMgr::layoutRunningTipWindowInScreen(ns::Screen* screen)
{
    if (!screen)
        return;
    auto onScreen = [screen](const KXConfFullScreenTipWindowController& tip) {
        ns::Window* window = tip.window();
        return window && window->screen().get() == screen;
    };
    double total = 0;
    for (const auto& tip : runningTipWindowArray_) {
        // onScreen also rejects a tip without a window, so the window can be used directly after
        // it.
        if (onScreen(*tip))
            total += tip->window()->frame().size.height + kRunningTipGap;
    }
    const ns::Rect s = screen->frame();
    double y = s.origin.y + (s.size.height - total) / 2;
    for (auto it = runningTipWindowArray_.rbegin(); it != runningTipWindowArray_.rend(); ++it) {
        if (!onScreen(**it))
            continue;
        ns::Window* window = (*it)->window();
        const ns::Rect frame = window->frame();
        window->setFrame(ns::Rect(frame.origin.x, y, frame.size.width, frame.size.height), false);
        y += frame.size.height + kRunningTipGap;
    }
}

// Withdraws a text wherever it is: the queue entry is removed before it can appear, and a running
// notice with that text is closed. The final showNextTip lets a waiting notice take the freed
// slot.
void KXConfToolbarTipsMgr::closeTipWithString(const std::string& text)
{
    if (text.empty())
        return;
    auto protect = ns::protect(this);
    auto queued = std::find_if(newTipWindowArray_.begin(), newTipWindowArray_.end(),
                               [&](const QueuedTip& tip) { return tip.message == text; });
    if (queued != newTipWindowArray_.end()) {
        newTipWindowArray_.erase(queued);
        queuedTexts_.erase(text);
    }
    auto running = std::find_if(runningTipWindowArray_.begin(), runningTipWindowArray_.end(),
                                [&](const auto& tip) { return noticeText(*tip) == text; });
    if (running != runningTipWindowArray_.end()) {
        // The copied reference keeps the controller alive once it leaves the array. It is taken
        // out before cleanUp, so code reached from there no longer finds it among the running
        // notices.
        auto tip = *running;
        runningTipWindowArray_.erase(running);
        tip->cleanUp();
    }
    showNextTip();
}

void KXConfToolbarTipsMgr::closeAllAutoCloseTip()
{
    auto protect = ns::protect(this);
    newTipWindowArray_.clear();
    queuedTexts_.clear();
    // The running notices are moved to a local list before they are closed, so a change to the
    // member array during cleanUp cannot disturb the loop. The queue is already empty by then,
    // which leaves nothing for showNextTip to bring up.
    auto running = std::move(runningTipWindowArray_);
    runningTipWindowArray_.clear();
    for (const auto& tip : running)
        tip->cleanUp();
}

// --- Manual-close notices -----------------------------------------------------------------------------------

void KXConfToolbarTipsMgr::showManualCloseTip(const std::string& text, ns::Font* font, ns::Screen* screen)
{
    // An existing window with the same text decides first: if visible, nothing happens; if hidden,
    // the text goes out as a self-closing notice. Otherwise a text shown before is self-closing
    // too, and a new one gets a hidden window, a newly made one, or the first in the array, in
    // that order.
    if (!initialized_ || text.empty())
        return;
    auto protect = ns::protect(this);
    ns::Ref<KXConfFullScreenTipWindowController> hidden;
    for (const auto& tip : manualCloseTipArray_) {
        if (noticeText(*tip) == text) {
            if (!noticeVisible(*tip))
                showWithTip(text, font, screen);
            return;
        }
        if (!hidden && !noticeVisible(*tip))
            hidden = tip;
    }
    // A text the user has closed once this meeting comes back as a
    // self-closing notice.
    if (manualCloseTipFilter_.count(text)) {
        showWithTip(text, font, screen);
        return;
    }
    ns::Ref<KXConfFullScreenTipWindowController> chosen = hidden;
    if (!chosen && manualCloseTipArray_.size() < kMaxManualCloseTips) {
        chosen = makeHintController();
        manualCloseTipArray_.push_back(chosen);
    }
    // All windows are visible and the limit is reached, so the first one has its message replaced.
    // The array is never reordered here, so the next such text replaces the same window again.
    if (!chosen)
        chosen = manualCloseTipArray_.front();
    // Recorded when the text is shown, not when it is closed, so a text whose window was taken
    // over by another message also returns as self-closing.
    manualCloseTipFilter_.insert(text);
    chosen->showWithTip(text, font, screen, true);
}

ns::Rect KXConfToolbarTipsMgr::getLastManualCloseTipWndFrame() const
{
    ns::Rect lowest;
    for (const auto& tip : manualCloseTipArray_) {
        if (!noticeVisible(*tip))
            continue;
        const ns::Rect frame = tip->window()->frame();
        // A y of 0 marks that no frame has been taken yet, so the first visible one is accepted.
        // Visible frames at y 500, 300 and 400 give the one at 300; with none visible the result
        // is the empty rectangle.
        if (lowest.origin.y == 0 || lowest.origin.y > frame.origin.y)
            lowest = frame;
    }
    return lowest;
}

void KXConfToolbarTipsMgr::closeAllManualCloseTip()
{
    auto protect = ns::protect(this);
    // Loops over a copy in case cleanUp changes the array. The controllers stay in
    // manualCloseTipArray_ for showManualCloseTip to reuse, and the texts stay in its filter.
    for (const auto& tip : std::vector(manualCloseTipArray_)) {
        if (noticeVisible(*tip))
            tip->cleanUp();
    }
}

// --- Full-screen and spotlight hint ------------------------------------------------------------------------------

void KXConfToolbarTipsMgr::showFullScreenTip()
{
    // The local reference keeps the hint controller alive for the length of the call, even if the
    // member is reset meanwhile. Without a controller the three hint methods do nothing.
    if (auto hint = fullscreenTipController_)
        hint->showEnterFullscreenTip();
}

void KXConfToolbarTipsMgr::hideFullScreenTip()
{
    if (auto hint = fullscreenTipController_)
        hint->hideTip();
}

void KXConfToolbarTipsMgr::showLeadModeTip(bool on)
{
    if (auto hint = fullscreenTipController_)
        hint->showLeadModeTip(on);
}
