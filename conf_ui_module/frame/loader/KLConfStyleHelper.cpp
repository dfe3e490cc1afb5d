/*
 * Keeps the action object of the current meeting style and routes meeting events to it. init
 * registers two notifications and installs the normal style; onConfReady chooses again from the
 * conference helper and only then starts the action, so the start reaches the one just chosen. A
 * share-only action can come back through switchConfStyle2Normal and be replaced by it, so the
 * calls here go through a local reference.
 */
#include "frame/loader/KLConfStyleHelper.h"

#include "frame/entry/CCVConfUI.h"
#include "frame/entry/ConfUIEventNames.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLConfStyleActionNormal.h"
#include "frame/loader/KLConfStyleActionShareOnly.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"

KLConfStyleHelper::~KLConfStyleHelper()
{
    // The handlers registered in init capture a plain this, so they must be gone before the object
    // is.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void KLConfStyleHelper::init()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kNotiVideoOnOffInSharingOnly, nullptr,
                       [this](const ns::Notification& n) { onVideoOnOffInSharingOnlyMeeting(n); });
    center.addObserver(this, kNotiShareReady, nullptr,
                       [this](const ns::Notification& n) { onSharingSessionReady(n); });
    setConfStyle(kStyleNormal);
}

void KLConfStyleHelper::setConfStyle(int32_t style)
{
    auto protect = ns::protect(this);
    // Stored before the old action is cleaned up, so confStyle() already gives the new style
    // during that cleanup, while styleAction() is null until the new action is assigned below.
    style_ = style;
    // The replaced action may hold a delayed switch of its own.
    if (auto old = std::move(action_))
        old->cleanup();
    // Any value other than kStyleShareOnly builds the normal action. The new action gets no initUI
    // from here; onConfReady calls that itself.
    if (style == kStyleShareOnly)
        action_ = ns::make<KLConfStyleActionShareOnly>();
    else
        action_ = ns::make<KLConfStyleActionNormal>();
    if (auto strip = ns::protect(KXConfUIMgr::sharedThumbnailController()))
        strip->onSwitchMeeting2ShareOnly(style == kStyleShareOnly);
}

void KLConfStyleHelper::onConfReady()
{
    updateConfStyle();
    // The copy keeps this action alive, and sends both calls to the same object, even if initUI
    // leads to a change of style.
    auto action = action_;
    if (!action)
        return;
    action->initUI();
    action->onConfReady();
}

void KLConfStyleHelper::updateConfStyle()
{
    setConfStyle(KXConfHelper::sharedConfHelper()->isDirectShareClient() ? kStyleShareOnly : kStyleNormal);
}

void KLConfStyleHelper::switchConfStyle2Normal()
{
    auto protect = ns::protect(this);
    setConfStyle(kStyleNormal);
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->switch2NormalMeetingUI();
}

void KLConfStyleHelper::onVideoOnOffInSharingOnlyMeeting(const ns::Notification&)
{
    auto protect = ns::protect(this);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (!registry)
        return;
    // Holds the registry across the whole sequence, since each step runs code of other objects.
    auto keep = ns::protect(registry);
    registry->relayoutUI();
    if (auto strip = ns::protect(registry->thumbnailController()))
        strip->onSharingOnlyVideoUpdated();
    if (registry->isDualMode()) {
        if (auto aux = ns::protect(registry->auxUIMgr()))
            aux->relayoutUI();
    }
    if (auto main = ns::protect(registry->mainUIMgr()))
        main->onVideoUserChanged();
}

void KLConfStyleHelper::onSharingSessionReady(const ns::Notification& notification)
{
    if (auto action = action_)
        action->onSharingSessionReady(int(KXConfEventHandler::parseNotifyInt(notification)));
}

void KLConfStyleHelper::cleanup()
{
    // Observation ends first, so no notification arrives once the action is gone. Moving the
    // action out leaves null, which makes a second cleanup harmless.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (auto old = std::move(action_))
        old->cleanup();
}
