/*
 * Keeps the messaging and sticker callback objects and ties their registration to the sign-in
 * state. init() creates them and starts observing sign-in results; a successful result registers
 * both, and sign-out unregisters them without deleting them. Teardown unregisters before
 * releasing, and a later resetIMSink() can build the objects anew.
 */
#include "im_bridge/KLIMMessageHelper.h"

#include "chats/message_view/KLIMAudioMgr.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLIMStickerUISink.h"
#include "im_bridge/KLIMUserListEvents.h"
#include "im_bridge/app_cards/KLCommonAppHostAction.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"

KLIMMessageHelper::KLIMMessageHelper()
{
    pttrace::record("new KLIMMessageHelper");
}

KLIMMessageHelper::~KLIMMessageHelper()
{
    removeAppCardHostAction();
    destroyIMSink();
}

void KLIMMessageHelper::init()
{
    createIMSink();
    // Until the message view shows cards, the host may build one.
    installAppCardHostAction();
    ns::NotificationCenter::defaultCenter().addObserver(
        this, kNoti_Login_CV, nullptr, [this](const ns::Notification& notification) { onLogInIMNotification(notification); });
}

void KLIMMessageHelper::createIMSink()
{
    auto wrapper = ns::make<KLIMMsgSinkWrapper>();
    // Initialised before it is stored, so the member does not expose a half-built wrapper.
    wrapper->init();
    imSinkWrapper_ = std::move(wrapper);
    imStickerUISink_ = std::make_unique<KLIMStickerUISink>();
}

void KLIMMessageHelper::setImSinkWrapper(ns::Ref<KLIMMsgSinkWrapper> wrapper)
{
    imSinkWrapper_ = std::move(wrapper);
}

void KLIMMessageHelper::resetIMSink()
{
    if (!imSinkWrapper_)
        createIMSink();
    imSinkWrapper_->registerUISink();
}

void KLIMMessageHelper::destroyIMSink()
{
    if (imSinkWrapper_) {
        imSinkWrapper_->cleanup();
        imSinkWrapper_.reset();
    }
    // With both objects gone, a repeated call ends here, which lets cleanup() and the destructor
    // each call this method.
    if (!imStickerUISink_)
        return;
    // Withdrawn before deletion, so no registration is left pointing at a freed sticker sink.
    UnregisterStickerUISink();
    imStickerUISink_.reset();
}

void KLIMMessageHelper::onLogInIMNotification(const ns::Notification& notification)
{
    // The web sign-in result travels as "wparam" (the sink posts a number);
    // a missing or non-zero one is no success.
    const ns::Value result = notification[KXPTSinkEventHandler::kWParamKey];
    if (!result.isNumber() || result.toInt64() != 0)
        return;
    // A sign-in result may arrive after destroyIMSink(), when there is nothing to bind.
    if (!imSinkWrapper_)
        return;
    // Guards against the login listeners releasing this helper while the rest of the method still
    // needs its members.
    auto protect = ns::protect(this);
    // Runs before the sink is registered, so the user-list events know of the login before that
    // registration starts.
    if (KLIMUserListEvents* events = imSinkWrapper_->userListEvents())
        events->loginFinished(true);
    imSinkWrapper_->registerUISink();
    if (imStickerUISink_)
        RegisterStickerUISink(imStickerUISink_.get());
}

void KLIMMessageHelper::onLogoutFinishedNotification()
{
    if (imSinkWrapper_)
        imSinkWrapper_->unregisterUISink();
    UnregisterStickerUISink();
}

bool KLIMMessageHelper::onDeviceStatusChanged(int64_t status, uint64_t result, uint64_t handle)
{
    // Status 0, result 1 and handle 7 ask the audio manager to end handle 7; with result 0 the
    // answer is false and the manager is not asked.
    if (status != 0 || result != 1)
        return false;
    return KLIMAudioMgr::sharedInstance()->audioVoiceEndWithHandle(handle);
}

void KLIMMessageHelper::cleanup()
{
    pttrace::record("KLIMMessageHelper.cleanup");
    // The app-card host action stays installed here; the destructor removes it.
    destroyIMSink();
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}
