// KXConfButtonContainer: the recording items (someone else's recording,
// my own recording view) with their 0.5 s blink, and the live-stream
// indicator with its once-per-meeting tip.
#include "toolbar/KXConfButtonContainerSupport.h"

#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "recording/KLLiveStreamMgr.h"
#include "recording/KLLiveStreamView.h"
#include "recording/KLRecordMgr.h"
#include "recording/KLRecordingView.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "KCommonUI/KLDialogTipView.h"
#include "KCommonUI/KLTipWindow.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/ImageView.h"
#include "ns/Timer.h"
#include "ns/Window.h"

#include <cmath>
#include <string>

namespace {

namespace bc = buttoncontainer;
using Container = KXConfButtonContainer;

// Shows and hides the two recording items and the live-stream indicator, and swaps the recording
// images on a repeating timer. Both recording items share one timer and one phase counter: showing
// either restarts the phase and fires a tick at once, and the tick picks the item to redraw from
// the current recording state. The live-stream view is shown and laid out before its tip, because
// the tip is anchored to the view's place on screen. Showing the view tries the tip again until a
// flag records that it has been dealt with.
constexpr double kBlinkInterval = 0.5;
constexpr double kLiveTipHideDelay = 30;
constexpr const char* kWebinarLiveKey = "Webinar is now streaming live on %@";
constexpr const char* kMeetingLiveKey = "LN_Meeting_Live_Stream_LiveOn_18924";
constexpr const char* kLiveTipFontName = "Helvetica Neue Medium";

KLRecordMgr* recordingItemsRecordMgr()
{
    KXConfUIMgr* registry = bc::registry();
    return registry ? registry->recordMgr() : nullptr;
}

KLLiveStreamMgr* recordingItemsLiveMgr()
{
    KXConfUIMgr* registry = bc::registry();
    return registry ? registry->liveStreamMgr() : nullptr;
}

KXConfToolbarTipsMgr* recordingItemsTips(const Container& c)
{
    KXConfToolbarController* toolbar = c.toolbarController();
    return toolbar ? toolbar->tipsMgr() : nullptr;
}

// The blink's image names by phase.
const char* recordingBlinkImage(bool mine, bool cloud, int32_t ticket)
{
    // Cloud or local matters just for my own recording; for someone else's the cloud argument is
    // ignored. Phase 0 gives the first image of a pair, another value the second.
    if (!mine)
        return ticket == 0 ? "record_indicator1" : "record_indicator2";
    if (cloud)
        return ticket == 0 ? "topview_record_cloud1" : "topview_record_cloud2";
    return ticket == 0 ? "topview_record_local1" : "topview_record_local2";
}

} // namespace

// --- 1001 Someone else records ---------------------------------------------------------------

void KXConfButtonContainer::showRecordingButton()
{
    auto protect = ns::protect(this);
    bc::setItemHidden(bc::addItem(*this, kRecordingIndicatorTag), false);
    relayoutUI();
    // Starting the timer fires a tick straight away that looks the item up to set its image, so
    // the item has to be in place first.
    startTimer();
}

void KXConfButtonContainer::hideRecordingButton()
{
    auto protect = ns::protect(this);
    // With no item to hide, the layout and the timer are left as they are.
    if (!bc::setItemHidden(itemOrNull(kRecordingIndicatorTag), true))
        return;
    relayoutUI();
    // The timer also drives my own recording view, so it keeps running here while that view is
    // visible.
    if (shouldStopTimer())
        stopTimer();
}

// --- 1002 My recording -----------------------------------------------------------------------

void KXConfButtonContainer::updateRecordingView()
{
    KLRecordMgr* record = recordingItemsRecordMgr();
    // While the recording is both in progress and still connecting, the view keeps its present
    // state: neither shown nor hidden.
    if (record && record->isCMRConnecting() && record->isCMRInProgress())
        return;
    if (KXConfHelper::sharedConfHelper()->amIRecordingNow())
        showRecordingView();
    else
        hideRecordingView();
}

void KXConfButtonContainer::showRecordingView()
{
    auto protect = ns::protect(this);
    auto* view = dynamic_cast<KLRecordingView*>(bc::addItem(*this, kRecordingViewTag));
    if (!view)
        return;
    // Refreshed before the view is unhidden and laid out, so the layout works with its current
    // content.
    view->updateUI();
    view->setHidden(false);
    relayoutUI();
    startTimer();
}

void KXConfButtonContainer::hideRecordingView()
{
    auto protect = ns::protect(this);
    if (!bc::setItemHidden(itemOrNull(kRecordingViewTag), true))
        return;
    relayoutUI();
    stopTimer();
}

void KXConfButtonContainer::try2ShowRecordingViewActionButtons()
{
    auto* view = dynamic_cast<KLRecordingView*>(itemOrNull(kRecordingViewTag));
    // The calls below rely on isItemVisible answering false for a null view.
    if (!bc::isItemVisible(view))
        return;
    // The buttons change what the view holds, so the container has to be laid out again
    // afterwards.
    view->showActionBtn();
    relayoutUI();
}

void KXConfButtonContainer::try2HideRecordingViewActionButtons()
{
    auto* view = dynamic_cast<KLRecordingView*>(itemOrNull(kRecordingViewTag));
    if (!bc::isItemVisible(view))
        return;
    view->hideActionBtn();
    relayoutUI();
}

// --- The blink -------------------------------------------------------------------------------

void KXConfButtonContainer::startTimer()
{
    // An existing timer is reused, so repeated calls don't add a second series of ticks. The weak
    // reference turns a tick into nothing once the container is gone.
    if (!timer_) {
        timer_ = ns::Timer::scheduledTimer(kBlinkInterval, true, this, [weak = ns::weakRef(this)](ns::Timer&) {
            if (auto self = weak.lock())
                self->onTimer();
        });
    }
    // Back to phase 0 and one tick at once: the first image appears without a wait of 0.5 s, and
    // the counter stands at 1 for the next tick.
    ticket_ = 0;
    // The local reference keeps the timer alive while it fires, even if the tick should lead to
    // stopTimer clearing the member.
    auto timer = timer_;
    timer->fire();
}

void KXConfButtonContainer::stopTimer()
{
    // The member is emptied before the timer is invalidated, so a second call finds nothing to
    // stop and startTimer can make a fresh one.
    if (auto timer = std::exchange(timer_, nullptr))
        timer->invalidate();
}

bool KXConfButtonContainer::shouldStopTimer() const
{
    return !bc::isItemVisible(itemOrNull(kRecordingIndicatorTag)) && !bc::isItemVisible(itemOrNull(kRecordingViewTag));
}

void KXConfButtonContainer::onTimer()
{
    KLRecordMgr* record = recordingItemsRecordMgr();
    // My own recording goes first: while it runs, the tick doesn't touch the indicator for someone
    // else's.
    if (record && record->amIRecording()) {
        // Until connecting is over this is false, and the view blinks with the local pair of
        // images.
        const bool cloud = record->isCMRInProgress() && !record->isCMRConnecting();
        if (auto* view = dynamic_cast<KLRecordingView*>(itemOrNull(kRecordingViewTag)))
            view->setRecordImage(KXConfImageHelper::getConfImage(recordingBlinkImage(true, cloud, ticket_)));
    } else if (KXConfHelper::sharedConfHelper()->isMeetingRecording()) {
        if (auto* indicator = dynamic_cast<ns::ImageView*>(itemOrNull(kRecordingIndicatorTag)))
            indicator->setImage(KXConfImageHelper::getConfImage(recordingBlinkImage(false, false, ticket_)));
    }
    // The phase alternates: from 0, 1 >= 2 is false and gives 1; from 1, 2 >= 2 is true and gives
    // 0. It moves on even when no item was there to redraw.
    ticket_ = ticket_ + 1 >= 2 ? 0 : ticket_ + 1;
}

// --- 1019 Live stream ------------------------------------------------------------------------

void KXConfButtonContainer::updateLiveStreamView()
{
    KXConfUIMgr* registry = bc::registry();
    // Before the conference is ready the view keeps its present state instead of being hidden.
    if (!registry || !registry->isConfReady())
        return;
    KLLiveStreamMgr* live = recordingItemsLiveMgr();
    // A running stream shows the view to host and participants alike; the connecting stage shows
    // it just to the host.
    const bool shown = live && (live->hasLiveOnStream() || (KLUserHelper::amIHost() && live->isLiveConnecting()));
    if (shown)
        showLiveStreamView();
    else
        hideLiveStreamView();
}

void KXConfButtonContainer::showLiveStreamView()
{
    auto protect = ns::protect(this);
    auto* view = dynamic_cast<KLLiveStreamView*>(bc::addItem(*this, kLiveStreamViewTag));
    if (!view)
        return;
    // Stream information and layout come before the tip, which reads the view's stream key and its
    // position on screen.
    view->updateLiveStreamInfo(std::nullopt);
    view->setHidden(false);
    relayoutUI();
    showLiveStreamTip();
}

void KXConfButtonContainer::hideLiveStreamView()
{
    auto protect = ns::protect(this);
    auto* view = dynamic_cast<KLLiveStreamView*>(itemOrNull(kLiveStreamViewTag));
    if (!view)
        return;
    // The view is used again after the relayout, so it is held here in case the relayout lets go
    // of it.
    auto kept = ns::protect(view);
    view->setHidden(true);
    relayoutUI();
    view->closeLiveSteamMenu();
    // The tip is a window of its own, so hiding the view doesn't take it away; it has to be
    // removed by its tag.
    if (auto tips = ns::protect(recordingItemsTips(*this)))
        tips->removeIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipLiveStream);
}

void KXConfButtonContainer::showLiveStreamTip()
{
    KLLiveStreamMgr* live = recordingItemsLiveMgr();
    // The view can already be visible while the stream is connecting, but the tip waits until one
    // is live. The flag stays unset on that path, so a later showing tries again.
    if (isLiveSteamTipShowed_ || !live || !live->hasLiveOnStream())
        return;
    auto tips = ns::protect(recordingItemsTips(*this));
    // A tip of this kind that is already up counts as shown, which prevents a second window.
    if (tips && tips->getIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipLiveStream)) {
        isLiveSteamTipShowed_ = true;
        return;
    }
    auto* view = dynamic_cast<KLLiveStreamView*>(itemOrNull(kLiveStreamViewTag));
    if (!bc::isItemVisible(view))
        return;
    const std::optional<std::string> channel = live->getChannelNameForChannelKey(view->liveStreamKey());
    // Without a channel name there is nothing to put into the text. The flag stays unset here too,
    // so the tip is not lost for later.
    if (!channel || channel->empty())
        return;
    const bool webinar = KXConfHelper::sharedConfHelper()->isWebinar();
    const std::string text =
        ns::str::format(KXBundleHelper::localizedString(webinar ? kWebinarLiveKey : kMeetingLiveKey), {*channel});
    ns::Ref<ns::Font> font = ns::Font::named(kLiveTipFontName, 13);
    // A font looked up by name may not be installed, and the attributes below need one.
    if (!font)
        font = ns::Font::systemFont(13);
    auto attributed = ns::AttributedString::create(
        text, ns::Dict{{ns::FontAttributeName, ns::Value(font)},
                       {ns::ForegroundColorAttributeName, ns::Value(ns::Color::white())}});
    const double textWidth =
        attributed->boundingRect(ns::Size(0, 0), ns::StringDrawingUsesLineFragmentOrigin).size.width;
    auto content = ns::make<KLDialogTipView>();
    content->setAttributedContent(attributed);
    // Rounded up so that a fraction of a point can't make the text too wide for its box, plus 10
    // of room: a width of 151.3 gives 152 + 10 = 162.
    content->setTipMinWidth(std::ceil(textWidth) + 10);
    content->updateUI();
    const ns::Rect anchor = liveStreamTipRect();
    auto window = ns::make<KLTipWindow>();
    // The tip points at the middle of the anchor's width: an anchor at x 100, y 500 with width 40
    // gives (120, 500), in screen coordinates.
    window->initWithView(content, ns::Point(anchor.origin.x + anchor.size.width / 2, anchor.origin.y), view->window(),
                         11, 4);
    window->setTag(KXConfToolbarTipsMgr::kIndicatorTipLiveStream);
    const auto background = ns::Color::calibratedRGB(38.0 / 255, 40.0 / 255, 42.0 / 255, 0.95);
    window->setBorderColor(background);
    window->setViewBackgroundColor(background);
    window->setViewMargin(13);
    window->setBorderWidth(0);
    window->setCornerRadius(3);
    window->setHasArrow(true);
    window->setDrawsRoundCornerBesideArrow(true);
    window->setArrowBaseWidth(18);
    window->setArrowHeight(7);
    window->setArrowMargin(38);
    window->reDisplay();
    if (tips)
        tips->showIndicatorTip(window, view->window(), float(kLiveTipHideDelay));
    isLiveSteamTipShowed_ = true;
}

ns::Rect KXConfButtonContainer::liveStreamTipRect() const
{
    auto* view = dynamic_cast<KLLiveStreamView*>(itemOrNull(kLiveStreamViewTag));
    ns::View* base = view ? view->tipBaseView() : nullptr;
    ns::Window* window = view ? view->window() : nullptr;
    // An empty rect stands for "no place known". The window is needed as well as the base view,
    // since the conversion to the screen goes through it.
    if (!base || !window)
        return {};
    // Two steps: a null target view converts from the base view to window coordinates, and the
    // window then converts those to the screen.
    return window->convertRectToScreen(base->convertRectToView(base->bounds(), nullptr));
}

void KXConfButtonContainer::onLiveStreamTipClicked(ns::Object*)
{
    auto* view = dynamic_cast<KLLiveStreamView*>(itemOrNull(kLiveStreamViewTag));
    if (bc::isItemVisible(view))
        view->onLiveStreamTipClicked(nullptr);
}
