#include "annotation/KLAnnotationMgr.h"

#include "ns/View.h"

void KLAnnotationMgr::initWithShareView(ns::View* shareView)
{
    if (shareView)
        shareView_ = shareView->weak_from_this();
}

ns::View* KLAnnotationMgr::shareView() const
{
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
