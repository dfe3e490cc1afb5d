/*
 * Reports the current frames of the meeting window's regions. The getters, except the last, reach
 * a region's view through the object that holds it and pass it to one helper, which turns a
 * missing holder or view into a default rect. Those frames are in the coordinates of the view's
 * own superview, so they change meaning when a region moves into another superview. The last
 * getter converts a button's frame into the main view's coordinates instead.
 */
#include "frame/main_window/KLMainUIMgr.h"

#include "share/KXConfSharingMainViewController.h"
#include "video/KLConfWallViewController.h"
#include "video/KXConfVideoMainViewController.h"
#include "toolbar/KLQuickStartMgr.h"
#include "toolbar/KXConfInfoViewController.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"

#include "ns/View.h"

namespace {

ns::Rect mainUIMgrFrameOf(const ns::View* view)
{
    return view ? view->frame() : ns::Rect();
}

} // namespace

ns::Rect KLMainUIMgr::getSharingViewCurrentRect() const
{
    return mainUIMgrFrameOf(sharingViewController_ ? sharingViewController_->sharingVideo() : nullptr);
}

ns::Rect KLMainUIMgr::getInfoViewCurrentRect() const
{
    return mainUIMgrFrameOf(confInfoViewController_ ? confInfoViewController_->view() : nullptr);
}

ns::Rect KLMainUIMgr::getToolbarViewCurrentRect() const
{
    return mainUIMgrFrameOf(toolbarController_ ? toolbarController_->toolbarView() : nullptr);
}

ns::Rect KLMainUIMgr::getTopbarViewCurrentRect() const
{
    return mainUIMgrFrameOf(toolbarController_ ? toolbarController_->topbarView() : nullptr);
}

ns::Rect KLMainUIMgr::getButtonContainerViewCurrentRect() const
{
    return mainUIMgrFrameOf(toolbarController_ ? toolbarController_->buttonContainer() : nullptr);
}

ns::Rect KLMainUIMgr::getQuickStartViewCurrentRect() const
{
    return mainUIMgrFrameOf(quickStartMgr_ ? quickStartMgr_->view() : nullptr);
}

ns::Rect KLMainUIMgr::getWallViewCurrentRect() const
{
    return mainUIMgrFrameOf(wallViewController_ ? wallViewController_->view() : nullptr);
}

ns::Rect KLMainUIMgr::getNoVideUserButtonRectInMainView() const
{
    KXConfButtonContainer* container = toolbarController_ ? toolbarController_->buttonContainer() : nullptr;
    ns::View* main = mainViewController_ ? mainViewController_->view() : nullptr;
    // A default rect also stands for "no button" here, because the conversion needs both ends: the
    // container as the source and the main view as the target.
    if (!container || !main)
        return {};
    return main->convertRectFromView(toolbarController_->getNoVideUserButtonFrame(), container);
}
