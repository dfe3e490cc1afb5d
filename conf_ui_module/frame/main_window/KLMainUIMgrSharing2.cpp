// KLMainUIMgr: what follows the toolbar showing and hiding (the share bars'
// status windows, the recording view's buttons, captions and the audio
// error tip), the share bars following the meeting window's frame and
// level, and a received share shown with the videos when full screen is
// entered or left.
#include "frame/main_window/KLMainUIMgr.h"

#include "Audio/KLAudioMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "share/KLFitBar.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include <array>

namespace {

template <class T, class F>
void mainUIMgrSharing2With(T* object, F step)
{
    if (auto kept = ns::protect(object))
        step(*kept);
}

// Captions move with the toolbar, the audio error tip follows it, and the
// captions settle against the tip.
void mainUIMgrSharing2MoveTipsWithToolbar()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (!registry)
        return;
    auto captions = ns::protect(registry->closedCaptionMgr());
    auto audio = ns::protect(registry->audioMgr());
    if (captions)
        captions->updateCCRecvWndPosition();
    if (audio)
        audio->updateAudioErrorTip();
    if (captions)
        captions->updateCCRecvWndPosition();
}

KXConfButtonContainer* mainUIMgrSharing2ButtonContainer(KXConfToolbarController* toolbar)
{
    return toolbar ? toolbar->buttonContainer() : nullptr;
}

} // namespace

// --- The toolbar shown or hidden ------------------------------------------------------------

void KLMainUIMgr::toolbarDidShowBeforeAnimation()
{
    mainUIMgrSharing2MoveTipsWithToolbar();
}

void KLMainUIMgr::toolbarDidShow()
{
    auto protect = ns::protect(this);
    mainUIMgrSharing2With(receiveShareFitBar(), [](KLFitBar& bar) { bar.showStatusWnd(); });
    mainUIMgrSharing2With(receiveAudioFitBar(), [](KLFitBar& bar) { bar.showStatusWnd(); });
    mainUIMgrSharing2With(mainUIMgrSharing2ButtonContainer(toolbarController_.get()),
                          [](KXConfButtonContainer& c) { c.try2ShowRecordingViewActionButtons(); });
}

void KLMainUIMgr::toolbarDidHide()
{
    auto protect = ns::protect(this);
    mainUIMgrSharing2With(receiveShareFitBar(), [](KLFitBar& bar) { bar.hideStatusWnd(); });
    mainUIMgrSharing2With(receiveAudioFitBar(), [](KLFitBar& bar) { bar.hideStatusWnd(); });
    mainUIMgrSharing2With(mainUIMgrSharing2ButtonContainer(toolbarController_.get()),
                          [](KXConfButtonContainer& c) { c.try2HideRecordingViewActionButtons(); });
    mainUIMgrSharing2MoveTipsWithToolbar();
}

// --- The share bars follow the window ----------------------------------------------------------

void KLMainUIMgr::updateFitBarsPosition()
{
    for (KLFitBar* bar : std::array{receiveShareFitBar(), receiveAudioFitBar(), sendingFitBar()})
        mainUIMgrSharing2With(bar, [](KLFitBar& b) { b.updatePositionByParentWnd(); });
}

void KLMainUIMgr::updateFitBarsLevel()
{
    for (KLFitBar* bar : std::array{receiveShareFitBar(), receiveAudioFitBar(), sendingFitBar()})
        mainUIMgrSharing2With(bar, [](KLFitBar& b) { b.updateStatusWndLevel(); });
}

void KLMainUIMgr::updateFitBarsLevelAndPosition()
{
    for (KLFitBar* bar : std::array{receiveShareFitBar(), receiveAudioFitBar(), sendingFitBar()}) {
        mainUIMgrSharing2With(bar, [](KLFitBar& b) {
            b.updateStatusWndLevel();
            b.updatePositionByParentWnd();
        });
    }
}

void KLMainUIMgr::showAudioFitBarsAfterDeminiaturize()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isSendingComputerAudio())
        mainUIMgrSharing2With(sendingFitBar(), [](KLFitBar& bar) { bar.showStatusWnd(); });
    if (helper->isReceivingComputerAudio())
        mainUIMgrSharing2With(receiveAudioFitBar(), [](KLFitBar& bar) { bar.showStatusWnd(); });
}

// --- A received share with the videos in full screen ---------------------------------------------

void KLMainUIMgr::followSharingOnFullScreen(bool entered)
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    const bool dual = registry && registry->isDualMode();
    if (!helper->isReceivingSharing() || helper->isNoOneSendingVideo() || dual || !isWindowShowingVideo_ ||
        helper->isInVideoCompanionMode())
        return;
    auto protect = ns::protect(this);
    const bool split = isShowSharingWithSplitView();
    mainUIMgrSharing2With(KXConfUIMgr::sharedThumbnailController(),
                          [split, entered](KXConfVideoThumbnailViewBarController& strip) {
                              if (split) {
                                  strip.onSwitchIsShowedWithSplitView(true);
                              } else if (entered) {
                                  strip.onSwitchShowVideoWhenSharing(true);
                              } else {
                                  // Off, then on: the strip lays itself out
                                  // again for the normal window.
                                  strip.onSwitchShowVideoWhenSharing(false);
                                  strip.onSwitchShowVideoWhenSharing(true);
                              }
                          });
    mainUIMgrSharing2With(sharingViewController_.get(), [](KXConfSharingMainViewController& c) { c.relayoutUI(); });
}
