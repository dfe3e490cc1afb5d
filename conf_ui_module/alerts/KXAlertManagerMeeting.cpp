// KXAlertManager: the alerts the toolbar and its menus raise and close.
#include "alerts/KXAlertManager.h"

#include "Audio/KLAudioMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KLUserHelper.h"
#include "share/KLShareMgr.h"

#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Format.h"

#include <iterator>

namespace {

// Takes the member itself by reference, so the caller's alert is both cleaned up and let go; an
// empty member is left alone. The show methods call it before making a replacement, so that two
// alerts of one kind are not up together.
void closeKept(ns::Ref<KXAlert>& alert)
{
    if (auto held = std::move(alert))
        held->cleanUp();
}

// The remote-support requests: what the requester may do once granted,
// and the button that grants it.
struct RequestControlText {
    const char* title;
    // The %@ is replaced by the requester's name after the text has been localized, so a
    // translation has to keep it.
    const char* message;
    const char* grant;
};
// The order of the rows is fixed by the request type, which is the index plus one: 1 desktop, 2
// application, 3 restart. The alert types 28 to 30 follow the same order, so a fourth row would
// give type 31, which closeRequestControlAlert does not cover until kLastRequestControlAlertType
// is raised.
constexpr RequestControlText kRequestControlTexts[] = {
    {"Request to control your desktop", "%@ is asking for permission to remotely control your desktop.",
     "Grant Permission"},
    {"Request to control your application", "%@ is asking for permission to remotely control your application.",
     "Grant Permission"},
    {"Request to restart your computer",
     "%@ is asking for permission to restart your computer. After your computer restarted, you will be auto "
     "rejoined into this meeting again.",
     "Restart Computer"},
};

} // namespace

void KXAlertManager::showMeetingLockedAlertWhenInvite()
{
    const std::string text = KXBundleHelper::localizedString(kMeetingLockedText);
    // Anyone but the host gets the plain one-button notice, and a meetingLockedAlert_ already held
    // is not touched.
    if (!KXConfHelper::sharedConfHelper()->amIHost()) {
        showNormalAlertWithString(text);
        return;
    }
    // Least form: "Unlock Meeting" unlocks and opens the invitation with the
    // host's alert answers; until then the alert offers it and closes.
    closeKept(meetingLockedAlert_);
    meetingLockedAlert_ = ns::make<KXAlert>();
    meetingLockedAlert_->setType(kMeetingLockedAlertType);
    meetingLockedAlert_->setAlertContent(text);
    meetingLockedAlert_->addButton(KXBundleHelper::localizedString("Unlock Meeting"), KXAlert::kFirstButtonTag, true);
    meetingLockedAlert_->addButton(KXBundleHelper::localizedString("Cancel"), KXAlert::kSecondButtonTag, false);
    meetingLockedAlert_->showAlert();
}

void KXAlertManager::showSpotlightUnmutedAlert()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLAudioMgr* audio = registry ? registry->audioMgr() : nullptr;
    // Without a registry or an audio manager this counts as not joined. The same flag picks both
    // the tip and the first button, so the two agree: the unmute tip with "Unmute Myself", the
    // join tip with "Join Audio".
    const bool joined = audio && audio->isJoinAudio();
    // Least form: "Unmute Myself" and "Join Audio" act with the audio alerts'
    // answers; until then the alert offers them and closes.
    closeKept(spotlightUnmutedAlert_);
    spotlightUnmutedAlert_ = ns::make<KXAlert>();
    spotlightUnmutedAlert_->setAlertContent(KXBundleHelper::localizedString(kSpotlightedTip) + " " +
                                            KXBundleHelper::localizedString(joined ? kSpotlightedUnmutedTip
                                                                                   : kSpotlightedJoinAudioTip));
    spotlightUnmutedAlert_->addButton(KXBundleHelper::localizedString(joined ? "Unmute Myself" : "Join Audio"),
                                      KXAlert::kFirstButtonTag, true);
    spotlightUnmutedAlert_->addButton(KXBundleHelper::localizedString("Later"), KXAlert::kSecondButtonTag, false);
    spotlightUnmutedAlert_->showAlert();
}

void KXAlertManager::closeSpotlightUnmutedAlert()
{
    closeKept(spotlightUnmutedAlert_);
}

void KXAlertManager::showMulti2SingleShareAlert(int type)
{
    closeKept(multi2SingleShareAlert_);
    // The alert hands back only its own type and a tag, so the requested share setting waits here
    // until multi2SingleShareAnswered applies it.
    multi2SingleShareType_ = type;
    multi2SingleShareAlert_ = ns::make<KXAlert>();
    multi2SingleShareAlert_->setType(kMulti2SingleShareAlertType);
    multi2SingleShareAlert_->setDelegate(this);
    multi2SingleShareAlert_->setTitle(KXBundleHelper::localizedString(kMulti2SingleShareTitle));
    multi2SingleShareAlert_->setAlertContent(KXBundleHelper::localizedString(kMulti2SingleShareText));
    multi2SingleShareAlert_->addButton(KXBundleHelper::localizedString("Yes"), KXAlert::kFirstButtonTag, true);
    multi2SingleShareAlert_->addButton(KXBundleHelper::localizedString("No"), KXAlert::kSecondButtonTag, false);
    multi2SingleShareAlert_->showAlert();
}

void KXAlertManager::multi2SingleShareAnswered(int tag)
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    auto share = ns::protect(registry ? registry->shareMgr() : nullptr);
    if (!share)
        return;
    // Every tag but the first counts as "No": the stored type is not applied, and the settings
    // window is updated instead.
    if (tag == KXAlert::kFirstButtonTag)
        share->setShareSettingType(multi2SingleShareType_);
    else
        share->updateShareSettingWindow();
}

void KXAlertManager::closeMulti2SingleShareAlert()
{
    closeKept(multi2SingleShareAlert_);
}

void KXAlertManager::closeRequestControlAlert()
{
    // The general alert serves many purposes, so only types 28, 29 and 30 are closed; a host's
    // unmute request, type 39, stays up.
    if (!commonAlert_ || commonAlert_->type() < kFirstRequestControlAlertType ||
        commonAlert_->type() > kLastRequestControlAlertType)
        return;
    closeKept(commonAlert_);
}

void KXAlertManager::showRequestControlAlertWithUserId(uint32_t userId, int type)
{
    // Guards the table lookup below: with three rows, types 1 to 3 pass, while 0 and 4 show
    // nothing.
    if (type < 1 || type > int(std::size(kRequestControlTexts)))
        return;
    const std::string name = KLUserHelper::getUserNameById(int(userId));
    if (name.empty())
        return;
    const RequestControlText& text = kRequestControlTexts[type - 1];
    // For type 2 the text comes from row 1 and the alert type is 28 + 2 - 1 = 29.
    // requestControlAnswered reverses this sum, so the two must change together.
    showCommonAlertWithUserId(userId, kFirstRequestControlAlertType + type - 1,
                              KXBundleHelper::localizedString(text.title),
                              ns::str::formatv(KXBundleHelper::localizedString(text.message), name), nullptr,
                              KXBundleHelper::localizedString(text.grant), KXBundleHelper::localizedString("Deny"));
}

void KXAlertManager::requestControlAnswered(int type, int tag)
{
    // Copied before any other call, because showing another general alert overwrites the member.
    const uint32_t requester = commonAlertUserId_;
    // Turns the alert type back into the request type, for example 30 - 28 + 1 = 3, a restart.
    const int request = type - kFirstRequestControlAlertType + 1;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    auto share = ns::protect(registry ? registry->shareMgr() : nullptr);
    // Without a share manager neither a grant nor a denial is passed on, since the remote-control
    // manager is reached through it too.
    if (!share)
        return;
    if (tag == KXAlert::kFirstButtonTag) {
        share->prepareStartShareWithRequestUserId(requester, request);
        return;
    }
    // Any tag but the first is a denial, sent as false with the same requester and request type;
    // it is dropped when there is no remote-control manager.
    if (auto remote = ns::protect(share->getRemoteControlMgr()))
        remote->onSupportCenterResponseRemoteControlWithUserId(requester, request, false);
}
