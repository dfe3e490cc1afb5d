// KXAlertManager: the general alert, with the content given by the caller
// and up to two buttons.
#include "alerts/KXAlertManager.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Image.h"

void KXAlertManager::showCommonAlertWithUserId(uint32_t userId, int type, const std::optional<std::string>& title,
                                               const std::string& content, const ns::Ref<ns::Image>& alertIcon,
                                               const std::optional<std::string>& okString,
                                               const std::optional<std::string>& cancelString)
{
    // The old alert must be cleaned up before its reference is overwritten below, because
    // afterwards nothing here could reach it to close it.
    if (commonAlert_)
        commonAlert_->cleanUp();
    commonAlert_ = ns::make<KXAlert>();
    // An answer brings back only the type and the button's tag, so the user is kept here for
    // handlers such as requestControlAnswered.
    commonAlertUserId_ = userId;
    commonAlert_->setType(type);
    commonAlert_->setDelegate(this);
    if (title)
        commonAlert_->setTitle(*title);
    commonAlert_->setAlertContent(content);
    ns::Ref<ns::Image> icon = alertIcon;
    if (!icon)
        icon = KLProductBuildMgr::isBuildForKeloapp() ? KXBundleHelper::getImageByName("kelo")
                                                      : ns::Image::named("BrontelLogo");
    commonAlert_->setImage(icon);
    if (okString)
        commonAlert_->addButton(*okString, KXAlert::kFirstButtonTag, true);
    // Cancel keeps the second tag even when there is no OK button, so a handler testing for the
    // first tag never takes it for consent.
    if (cancelString)
        commonAlert_->addButton(*cancelString, KXAlert::kSecondButtonTag, false);
    commonAlert_->showAlert();
}

void KXAlertManager::closeAllAlertForSilentMode()
{
    closeSpotlightUnmutedAlert();
    // The list holds pointers to the members, so the move empties the members themselves rather
    // than copies. The general alert goes whatever its type, including a host's unmute request or
    // a remote-support request.
    for (auto* alert : {&normalAlert_, &commonAlert_, &shareLockedAlert_, &stopOtherShareAlert_}) {
        if (auto held = std::move(*alert))
            held->cleanUp();
    }
    // The item belongs to the stop-other-share alert just closed, so its reference is dropped too.
    stopOtherShareItem_ = nullptr;
}
