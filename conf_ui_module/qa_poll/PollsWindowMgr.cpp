/*
 * Chooses between the launch and the result window from the unfinished poll and the user's role,
 * both asked of PollingMgr when the poll button is pressed. Windows are made lazily and reused
 * until closeAllPollWindow drops them. In silent mode the show methods return before making or
 * ordering any window.
 */
#include "qa_poll/PollsWindowMgr.h"

#include "frame/helpers/KXConfHelper.h"
#include "qa_poll/PollingMgr.h"

#include "ns/Window.h"

namespace {

constexpr double kPollWindowWidth = 520;
constexpr double kPollWindowHeight = 600;
// The launch window sits this far below the centre.
constexpr double kPollLaunchDrop = 30;

ns::Ref<PollsWindowMgr>& pollsWindowMgrForTesting()
{
    static ns::Ref<PollsWindowMgr> mgr;
    return mgr;
}

ns::Ref<ns::Window> makePollWindow()
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, kPollWindowWidth, kPollWindowHeight),
                                       ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    // The Ref members own the windows, so closing one must not release it as well; the user can
    // close it and it can be shown again.
    window->setReleasedWhenClosed(false);
    return window;
}

} // namespace

PollsWindowMgr* PollsWindowMgr::sharedInstance()
{
    // The replacement is looked up at each call, so a test can swap it in after the real manager
    // exists, and null uncovers the same real manager again.
    if (PollsWindowMgr* replaced = pollsWindowMgrForTesting().get())
        return replaced;
    static ns::Ref<PollsWindowMgr> mgr = ns::make<PollsWindowMgr>();
    return mgr.get();
}

void PollsWindowMgr::setSharedInstanceForTesting(ns::Ref<PollsWindowMgr> mgr)
{
    pollsWindowMgrForTesting() = std::move(mgr);
}

void PollsWindowMgr::showPollWindow()
{
    auto protect = ns::protect(this);
    PollingMgr* polls = PollingMgr::sharedInstance();
    const std::optional<PollingMgr::PollState> unfinished = polls->getUnfinishedPoll();
    const bool host = polls->isWebinarHost();
    if (!unfinished) {
        if (host)
            showPollLaunchWindow(std::nullopt);
        return;
    }
    const bool sharing = unfinished->state == 3;
    if (host) {
        showPollResultWindow(unfinished->pollId, sharing ? kResultHostSharing : kResultHostRunning);
        return;
    }
    // Once a viewer has a result window, it is only brought back; resultPollId_ and resultType_
    // keep their values.
    if (resultWindow_) {
        showPollResultWindow();
        return;
    }
    showPollResultWindow(unfinished->pollId, sharing ? kResultViewerSharing : kResultVoting);
}

void PollsWindowMgr::showPollLaunchWindow(const std::optional<std::string>&)
{
    if (KXConfHelper::sharedConfHelper()->isInSilentMode())
        return;
    if (!launchWindow_)
        launchWindow_ = makePollWindow();
    // Centring comes first at each showing, so the drop is not added up: a centred y of 200
    // becomes 170 every time, not 140 at the second.
    launchWindow_->center();
    ns::Rect frame = launchWindow_->frame();
    frame.origin.y -= kPollLaunchDrop;
    launchWindow_->setFrame(frame, true);
    launchWindow_->orderFrontRegardless();
}

void PollsWindowMgr::showPollResultWindow(const std::string& pollId, int type)
{
    if (KXConfHelper::sharedConfHelper()->isInSilentMode())
        return;
    if (!resultWindow_)
        resultWindow_ = makePollWindow();
    resultPollId_ = pollId;
    resultType_ = type;
    resultWindow_->center();
    resultWindow_->orderFrontRegardless();
}

void PollsWindowMgr::showPollResultWindow()
{
    if (KXConfHelper::sharedConfHelper()->isInSilentMode() || !resultWindow_)
        return;
    if (!resultWindow_->isVisible())
        resultWindow_->orderFrontRegardless();
}

void PollsWindowMgr::closeAllPollWindow()
{
    // Released rather than kept, so that no window outlives the meeting.
    if (auto launch = std::move(launchWindow_))
        launch->orderOut();
    if (auto result = std::move(resultWindow_))
        result->orderOut();
}
