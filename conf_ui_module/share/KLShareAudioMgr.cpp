/*
 * Forwards requests to start or stop sharing computer sound to the core's share interface, and
 * updates the meeting window when such sharing begins or ends. The requests change nothing on
 * screen themselves; the bars, the participant list and the spoken announcement follow from the
 * onStart and onStop methods. Those end in two shared routines, one for my own sound and one for
 * another participant's. Each window part is looked up anew and skipped when it is absent.
 */
#include "share/KLShareAudioMgr.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxShareAPI.h"
#include "ns/Format.h"

#include <string>

namespace {

constexpr int kFitBarReceivingSound = 3;

// Null when there is no registry, so callers must check before asking for a bar.
KLFitBarMgr* shareAudioFitBarMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->fitbarMgr() : nullptr;
}

KXHCWindowController* shareAudioParticipants()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->plistMgr() : nullptr;
}

// The localised text of that key; empty when no table has it, so that a
// missing text is never read out as its key.
std::string shareAudioText(const char* key)
{
    const std::string text = KXBundleHelper::localizedString(key);
    return text == key ? std::string() : text;
}

} // namespace

void KLShareAudioMgr::startPureComputerAudioShare()
{
    // Without a share interface the request is dropped silently; the caller gets no result to
    // tell.
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->StartComputerAudioShare();
}

void KLShareAudioMgr::stopPureComputerAudioShare()
{
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->StopComputerAudioShare();
}

void KLShareAudioMgr::requestStopPureComputerAudioShare(uint32_t userId)
{
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->RequestStopComputerAudioShare(userId);
}

KLFitBar* KLShareAudioMgr::getSharingAudioFitBar()
{
    KLFitBarMgr* bars = shareAudioFitBarMgr();
    return bars ? bars->getSharingFitBar(KXConfUIMgr::sharedMainWindow()) : nullptr;
}

KLFitBar* KLShareAudioMgr::getViewingAuidoFitBar()
{
    KLFitBarMgr* bars = shareAudioFitBarMgr();
    return bars ? bars->getViewingFitBar(KXConfUIMgr::sharedMainWindow(), kFitBarReceivingSound) : nullptr;
}

void KLShareAudioMgr::onStartSendPureComputerAudio()
{
    onMySoundShare(true);
}

void KLShareAudioMgr::onStopSendPureComputerAudio()
{
    onMySoundShare(false);
}

void KLShareAudioMgr::onStartViewPureComputerAudio(uint32_t userId)
{
    onOthersSoundShare(userId, true);
}

void KLShareAudioMgr::onStopViewPureComputerAudio(uint32_t userId)
{
    onOthersSoundShare(userId, false);
}

void KLShareAudioMgr::onMySoundShare(bool started)
{
    // Holds this object until the end of the method, as the calls below run code elsewhere that
    // might release it.
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    helper->writeMonitorLog("UI", started ? "start send computer audio" : "stop send computer audio");
    // The bar is held as well while its status window is attached or detached. A missing bar does
    // not stop the list update or the announcement.
    if (auto bar = ns::protect(getSharingAudioFitBar())) {
        if (started)
            bar->attachStatusWnd();
        else
            bar->detachStatusWnd();
    }
    // Refreshes my own row in the participant list.
    if (auto participants = ns::protect(shareAudioParticipants()))
        participants->updatePanelistItemUI(uint32_t(KLUserHelper::getMyUserId()));
    KLSpeecher::speakStringWithSynthesizer(shareAudioText(started ? kYouStartAudioShareKey : kYouStopAudioShareKey));
}

void KLShareAudioMgr::onOthersSoundShare(uint32_t userId, bool started)
{
    // In view-only mode both starts and stops are ignored, so neither the bar, the list nor the
    // speech changes.
    if (KXConfHelper::sharedConfHelper()->isViewOnly())
        return;
    // A start for someone the meeting does not know is not believed; a stop
    // still clears the bar, since the sharer may have left meanwhile.
    if (started && !KLUserHelper::getRnxUserById(int(userId)))
        return;
    auto protect = ns::protect(this);
    if (auto bar = ns::protect(getViewingAuidoFitBar())) {
        if (started)
            bar->attachStatusWnd();
        else
            bar->detachStatusWnd();
    }
    if (auto participants = ns::protect(shareAudioParticipants()))
        participants->userShareStatusChangedById(userId);
    // The name is needed only for speech, so it is fetched after the bar and list are updated; a
    // sharer who has left without a known name still gets the bar cleared, just not announced.
    const std::string name = KLUserHelper::getUserNameById(int(userId));
    if (name.empty())
        return;
    const std::string text = shareAudioText(started ? kSomeoneStartAudioShareKey : kSomeoneStopAudioShareKey);
    // The text is a format that takes the name, so a missing translation means no announcement at
    // all.
    if (!text.empty())
        KLSpeecher::speakStringWithSynthesizer(ns::str::formatv(text, name));
}
