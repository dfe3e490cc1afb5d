/*
 * Tracks annotation for one share view. Two flags live here, while the attendee lock and the
 * annotator-name setting stay in the core and are read again on each call. A share change leads to
 * a check of the sender, which can switch both flags off. Without the core interface the queries
 * answer false and the toggles do nothing.
 */
#include "annotation/KLAnnotationMgr.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLShareMgr.h"

#include "core/IRnxAnnotationAPI.h"
#include "core/IRnxShareAPI.h"
#include "ns/View.h"

void KLAnnotationMgr::initWithShareView(ns::View* shareView)
{
    // Null leaves an earlier view in place; cleanUp is what clears it.
    if (shareView)
        shareView_ = shareView->weak_from_this();
}

ns::View* KLAnnotationMgr::shareView() const
{
    // The locked reference ends with this statement, so the raw pointer does not keep the view
    // alive.
    return static_cast<ns::View*>(shareView_.lock().get());
}

void KLAnnotationMgr::cleanUp()
{
    shareView_.reset();
}

void KLAnnotationMgr::closeAnnoToolWindow()
{
    isAnnotating_ = false;
    isAnnoToolWindowShowing_ = false;
}

bool KLAnnotationMgr::isRemoteAnnotationComposerAvailable() const
{
    IRnxAnnotationAPI* annotation = KLConfHelper::getAnnotationAPI();
    return annotation && annotation->IsRemoteAnnotationComposerAvailable() != 0;
}

bool KLAnnotationMgr::isAttendeeAnnotateLocked() const
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    return share && share->IsAttendeeAnnotateLocked() != 0;
}

void KLAnnotationMgr::onAttendeeAnnotateLock()
{
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->SetAttendeeAnnotateLock(share->IsAttendeeAnnotateLocked() != 0 ? 0 : 1);
}

bool KLAnnotationMgr::isShowAnnotatorName() const
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    return share && share->IsShowAnnotatorName() != 0;
}

void KLAnnotationMgr::onAnnotatorNameDisplayChanged()
{
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->SetShowAnnotatorName(share->IsShowAnnotatorName() != 0 ? 0 : 1);
}

void KLAnnotationMgr::userSendingShareStatusDidChanged()
{
    annotationSupportPropertyChanged();
}

void KLAnnotationMgr::annotationSupportPropertyChanged()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    if (!share || !isAnnoToolWindowShowing_)
        return;
    // An id of 0 or less skips the check and leaves the flags alone. The sign test must precede
    // the cast, which would turn -1 into 4294967295.
    const int sender = share->getShareSourceIdWithShareView(shareView());
    if (sender > 0 && !share->isSenderSupportAnnotation(uint32_t(sender))) {
        isAnnotating_ = false;
        isAnnoToolWindowShowing_ = false;
    }
}
