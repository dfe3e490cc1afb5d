// KLConfWallViewController: the gallery's view shown and hidden as the
// meeting window enters and leaves the gallery, and the user's gallery
// preference, which the meeting core keeps (video interface, secondary
// part, slots 4 and 5).
#include "video/KLConfWallViewController.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/layout/KXConfView.h"
#include "frame/loader/KXConfUIMgr.h"

#include "core/IRnxVideoAPI.h"
#include "ns/View.h"

void KLConfWallViewController::initWithParentView(ns::View* parent)
{
    auto root = ns::make<KXConfView>();
    root->initWithController(this);
    root->setIdentifier(kGalleryViewID);
    root->setHidden(true);
    setView(root);
    if (parent)
        parent->addSubview(root);
    relayoutUI();
}

void KLConfWallViewController::cleanUp()
{
    if (ns::View* root = view()) {
        root->removeFromSuperview();
        if (auto* conf = dynamic_cast<KXConfView*>(root))
            conf->cleanUp();
    }
    KXViewController::cleanUp();
}

bool KLConfWallViewController::isWallViewMode() const
{
    ns::View* root = view();
    return root && !root->isHidden();
}

void KLConfWallViewController::startWallViewVideo()
{
    ns::View* root = view();
    if (!root)
        return;
    lockVideo();
    root->setHidden(false);
    unlockVideo();
    relayoutUI();
}

void KLConfWallViewController::stopWallViewVideo()
{
    ns::View* root = view();
    if (!root)
        return;
    lockVideo();
    root->setHidden(true);
    unlockVideo();
}

bool KLConfWallViewController::isShowVideoAsWallView() const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    return video && static_cast<IRnxVideoSecondaryAPI*>(video)->IsShowVideoAsWallView() != 0;
}

void KLConfWallViewController::setShowVideoAsWallView(bool wall)
{
    if (IRnxVideoAPI* video = KLConfHelper::getVideoApi())
        static_cast<IRnxVideoSecondaryAPI*>(video)->SetShowVideoAsWallView(wall ? 1 : 0);
}

void KLConfWallViewController::relayoutUI()
{
    ns::View* root = view();
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    if (root && layout && root->window())
        root->setFrame(layout->getWallViewResizingRect(root->window()));
}
