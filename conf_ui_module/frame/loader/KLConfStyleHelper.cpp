#include "frame/loader/KLConfStyleHelper.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLConfStyleActionNormal.h"
#include "frame/loader/KLConfStyleActionShareOnly.h"
#include "frame/loader/KXConfUIMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

void KLConfStyleHelper::setConfStyle(int32_t style)
{
    style_ = style;
    if (style == kStyleShareOnly)
        action_ = ns::make<KLConfStyleActionShareOnly>();
    else
        action_ = ns::make<KLConfStyleActionNormal>();
    if (KXConfVideoThumbnailViewBarController* strip = KXConfUIMgr::sharedThumbnailController())
        strip->onSwitchMeeting2ShareOnly(style == kStyleShareOnly);
}

void KLConfStyleHelper::onConfReady()
{
    updateConfStyle();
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
