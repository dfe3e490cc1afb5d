#include "video/KXFloatVideoPListWindow.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "recording/KLRecordMgr.h"
#include "video/KLFloatingVideoMgr.h"
#include "video/KLFloatingVideoWindowBar.h"
#include "video/KLConfBaseVideoView.h"
#include "video/KXFloatVideoPanel.h"
#include "video/KXUserListVideosMgr.h"

#include "ns/Event.h"
#include "ns/Screen.h"
#include "ns/View.h"

#include <algorithm>

namespace {

void floatVideoPListWindowRefreshRecording()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto record = ns::protect(registry ? registry->recordMgr() : nullptr))
        record->setRecordContent(0);
}

int floatVideoPListWindowSelectionCode(int mode)
{
    switch (mode) {
    case KLFloatingVideoMgr::kFloatingMinimal:
        return KLFloatingVideoWindowBar::kMinimalButtonTag;
    case KLFloatingVideoMgr::kFloatingSingleSmall:
        return KLFloatingVideoWindowBar::kSmallButtonTag;
    case KLFloatingVideoMgr::kFloatingSingleLarge:
        return KLFloatingVideoWindowBar::kLargeButtonTag;
    case KLFloatingVideoMgr::kFloatingUserList:
        return KLFloatingVideoWindowBar::kListButtonTag;
    default:
        return 0;
    }
}

} // namespace

KXFloatVideoPListWindow::KXFloatVideoPListWindow(ns::Rect frame)
    : KLInvisibleWindow(frame, ns::WindowStyleMask::Borderless | ns::WindowStyleMask::NonactivatingPanel)
{
    setLevel(ns::WindowLevel::Floating);
    setReleasedWhenClosed(false);
    setHasShadow(true);
    // The bar asks for the modes by name, and only of a window that answers them.
    registerAction(kFloatingToggleMinimize, [this](const ns::Value&) { onFloatingToggleMinimize(); });
    registerAction(kFloatingToggleSingleSmall, [this](const ns::Value&) { onFloatingToggleSingleSmall(); });
    registerAction(kFloatingToggleSingleLarge, [this](const ns::Value&) { onFloatingToggleSingleLarge(); });
    registerAction(kFloatingToggleUserList, [this](const ns::Value&) { onFloatingToggleUserList(); });
}

KXFloatVideoPListWindow::~KXFloatVideoPListWindow() = default;

void KXFloatVideoPListWindow::initWithManager(KXUserListVideosMgr* manager)
{
    manager_ = manager;
    const ns::Rect f = frame();
    windowBar_ = ns::make<KLFloatingVideoWindowBar>(
        ns::Rect(0, f.size.height - kWindowBarThickness, f.size.width, kWindowBarThickness));
    windowBar_->initWithFrame();
    windowBar_->setVideosMgr(manager);
    if (ns::View* content = contentView())
        content->addSubview(windowBar_);
    reLayout(true);
}

void KXFloatVideoPListWindow::cleanUp()
{
    auto protect = ns::protect(this);
    orderOut();
    removePlistView();
    if (auto bar = std::move(windowBar_)) {
        bar->setVideosMgr(nullptr);
        bar->removeFromSuperview();
    }
    manager_ = nullptr;
    isDragging_ = false;
    hasDragged_ = false;
    prevWindowScreen_.reset();
}

// --- The strip's view ---------------------------------------------------------------------------

void KXFloatVideoPListWindow::addPListView(const ns::Ref<ns::View>& view)
{
    if (!view)
        return;
    plistView_ = view;
    view->setFrameOrigin(isVerticalLayout_ ? ns::Point(0, 0) : ns::Point(kToolbarControllerHeight, 0));
    view->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    if (ns::View* content = contentView()) {
        // Below the bar, which stays on top.
        if (windowBar_ && windowBar_->superview() == content)
            content->addSubview(view, ns::WindowOrderingMode::Below, windowBar_.get());
        else
            content->addSubview(view);
    }
    isDragging_ = false;
    hasDragged_ = false;
}

void KXFloatVideoPListWindow::removePlistView()
{
    if (auto view = std::move(plistView_)) {
        if (view->window() == this)
            view->removeFromSuperview();
    }
}

// --- Modes and showing ----------------------------------------------------------------------------

void KXFloatVideoPListWindow::resetDisplayingMode(int mode)
{
    auto protect = ns::protect(this);
    if (mode == displayingMode_) {
        if (mode == KLFloatingVideoMgr::kFloatingUserList)
            resizeToListVideo();
        return;
    }
    if (mode != KLFloatingVideoMgr::kFloatingTalking && windowBar_ && windowBar_->isHidden())
        windowBar_->setHidden(false);
    // The list's videos run only while the list is shown: leaving it
    // returns its views to the pool, coming back takes them out again.
    auto list = ns::protect(hostedList());
    if (list) {
        list->pauseAllVideos();
        list->setHidden(true);
    }
    displayingMode_ = mode;
    switch (mode) {
    case KLFloatingVideoMgr::kFloatingMinimal:
        resizeTospeakerView();
        reLayout(true);
        break;
    case KLFloatingVideoMgr::kFloatingSingleSmall:
        resizeToSmallVideo();
        reLayout(true);
        break;
    case KLFloatingVideoMgr::kFloatingSingleLarge:
        resizeToLargeVideo();
        reLayout(true);
        break;
    case KLFloatingVideoMgr::kFloatingUserList:
        resizeToListVideo();
        if (list) {
            list->setHidden(false);
            list->restartAllVideos();
        }
        break;
    case KLFloatingVideoMgr::kFloatingTalking:
        resizeTospeakerView();
        reLayout(true);
        // The talking line has no controls.
        if (windowBar_)
            windowBar_->setHidden(true);
        break;
    default:
        break;
    }
    if (const int code = floatVideoPListWindowSelectionCode(mode); code != 0 && windowBar_)
        windowBar_->selectButton(code);
}

void KXFloatVideoPListWindow::hideWindow(bool hide)
{
    if (!hide) {
        if (!isVisible()) {
            // The bar's list button is refreshed only while the window is
            // on screen: counting the video users walks the meeting.
            updateControlBarStatus();
            orderFront();
        }
        return;
    }
    // A single video stops with its window; the list and the lines keep their mode.
    if (displayingMode_ == KLFloatingVideoMgr::kFloatingSingleSmall ||
        displayingMode_ == KLFloatingVideoMgr::kFloatingSingleLarge)
        displayingMode_ = kDisplayingModeNone;
    orderOut();
}

void KXFloatVideoPListWindow::onHideVideos(bool hide)
{
    hideWindow(hide);
}

void KXFloatVideoPListWindow::onFrameChanged(ns::Rect rect)
{
    auto list = ns::protect(hostedList());
    if (!list || displayingMode_ != KLFloatingVideoMgr::kFloatingUserList) {
        setFrame(rect, true);
        floatVideoPListWindowRefreshRecording();
        return;
    }
    // The list window takes the size of its videos; the list fills it less
    // the bar's band (above a column, left of a row).
    list->lockVideo();
    const ns::Rect r = list->calcWindowSizeAccording2Contents(rect);
    setFrame(r, true);
    list->setFrame(isVerticalLayout_ ? ns::Rect(0, 0, r.size.width, r.size.height - kToolbarControllerHeight)
                                     : ns::Rect(kToolbarControllerHeight, 0, r.size.width - kToolbarControllerHeight,
                                                r.size.height));
    list->resetFrameForFloating();
    list->unlockVideo();
    floatVideoPListWindowRefreshRecording();
}

KXFloatVideoPanel* KXFloatVideoPListWindow::hostedList() const
{
    return dynamic_cast<KXFloatVideoPanel*>(plistView_.get());
}

void KXFloatVideoPListWindow::resizeKeepingTopLeft(ns::Size size, bool correct)
{
    const ns::Rect f = frame();
    ns::Rect r(f.origin.x, f.origin.y + f.size.height - size.height, size.width, size.height);
    if (correct)
        r = correctFrame4SingleVideo(r);
    onFrameChanged(r);
}

void KXFloatVideoPListWindow::resizeTospeakerView()
{
    resizeKeepingTopLeft(getActiveSpeakerViewSize(), false);
}

void KXFloatVideoPListWindow::resizeToSmallVideo()
{
    resizeKeepingTopLeft(getBaseViewSizeSmall(), true);
}

void KXFloatVideoPListWindow::resizeToLargeVideo()
{
    resizeKeepingTopLeft(getBaseViewSizeLarge(), true);
}

void KXFloatVideoPListWindow::resizeToListVideo()
{
    // The frame change sizes a hosted list's window to its videos.
    onFrameChanged(frame());
}

ns::Rect KXFloatVideoPListWindow::correctFrame4SingleVideo(ns::Rect r) const
{
    ns::Ref<ns::Screen> screen = this->screen();
    // Off every screen there is nothing to move it into.
    if (!screen)
        return r;
    const ns::Rect s = screen->frame();
    if (ns::containsRect(s, r))
        return r;
    r.origin.x = std::max(r.origin.x, s.origin.x);
    r.origin.y = std::max(r.origin.y, s.origin.y);
    if (r.origin.y + r.size.height > s.origin.y + s.size.height)
        r.origin.y = s.origin.y + s.size.height - r.size.height;
    if (r.origin.x + r.size.width > s.origin.x + s.size.width)
        r.origin.x = s.origin.x + s.size.width - r.size.width;
    return r;
}

void KXFloatVideoPListWindow::onUsersChanged()
{
    auto protect = ns::protect(this);
    auto list = ns::protect(hostedList());
    if (displayingMode_ == KLFloatingVideoMgr::kFloatingUserList && list) {
        const ns::Rect current = frame();
        const ns::Rect fitted = list->calcWindowSizeAccording2Contents(current);
        if (fitted == current)
            list->onUserUpdated();
        else
            onFrameChanged(fitted);
    }
    if (isVisible())
        updateControlBarStatus();
}

// --- The single video and the speaker line ----------------------------------------------------------

ns::Rect KXFloatVideoPListWindow::getVideoFrame() const
{
    const ns::Rect f = frame();
    return ns::Rect(f.origin.x, f.origin.y, f.size.width, std::max(0.0, f.size.height - kToolbarControllerHeight));
}

void KXFloatVideoPListWindow::forceUpdateAllVideos(uint64_t flags)
{
    if (auto single = ns::protect(singleVideoView()))
        single->forceUpdateVideoView(flags);
}

void KXFloatVideoPListWindow::updateWithType(int type)
{
    if (auto single = ns::protect(singleVideoView()))
        single->updateWithType(type);
}

void KXFloatVideoPListWindow::destroyAllRenders()
{
    if (auto single = ns::protect(singleVideoView()))
        single->destroyRender();
}

void KXFloatVideoPListWindow::onSwitchShowVideoWhenSharing(bool show)
{
    isShowVideoWhenSharing_ = show;
    applyCurrentModeAgain();
}

void KXFloatVideoPListWindow::onSwitchIsShowedWithSplitView(bool)
{
    applyCurrentModeAgain();
}

void KXFloatVideoPListWindow::applyCurrentModeAgain()
{
    auto protect = ns::protect(this);
    const int mode = displayingMode_;
    // Another mode first, so that the mode's whole switch runs again.
    static constexpr int kOtherMode[] = {KLFloatingVideoMgr::kFloatingSingleSmall,
                                         KLFloatingVideoMgr::kFloatingSingleLarge,
                                         KLFloatingVideoMgr::kFloatingSingleSmall, KLFloatingVideoMgr::kFloatingMinimal};
    if (mode >= KLFloatingVideoMgr::kFloatingMinimal && mode <= KLFloatingVideoMgr::kFloatingUserList) {
        displayingMode_ = kOtherMode[mode];
        resetDisplayingMode(mode);
    }
    if (auto bar = windowBar_)
        bar->updateButtons();
}

// --- Control bar -----------------------------------------------------------------------------------

void KXFloatVideoPListWindow::reLayout(bool vertical)
{
    if (auto bar = windowBar_) {
        const ns::Rect content = contentView() ? contentView()->bounds() : ns::Rect();
        if (vertical) {
            bar->setFrame(ns::Rect(0, content.size.height - kWindowBarThickness, content.size.width, kWindowBarThickness));
            bar->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin);
        } else {
            bar->setFrame(ns::Rect(0, 0, kWindowBarThickness, content.size.height));
            bar->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin | ns::AutoresizingMask::HeightSizable);
        }
        bar->setIsVerticalLayout(vertical);
    }
    isVerticalLayout_ = vertical;
}

void KXFloatVideoPListWindow::updateWindowBarShowing(bool show)
{
    if (show)
        onmouseEntered();
    else
        onmouseExited();
}

void KXFloatVideoPListWindow::onmouseEntered()
{
    auto bar = windowBar_;
    ns::View* content = contentView();
    if (!bar || !content)
        return;
    if (displayingMode_ != KLFloatingVideoMgr::kFloatingTalking && bar->superview() != content) {
        content->addSubview(bar);
        reLayout(bar->isVerticalLayout());
    }
    // An attendee who follows the host never gets the controls.
    if (isAttendeeFollowingHost_)
        bar->removeFromSuperview();
    invalidateShadow();
}

void KXFloatVideoPListWindow::onmouseExited()
{
    auto bar = windowBar_;
    if (!bar)
        return;
    const bool keepControls =
        KXConfHelper::sharedConfHelper()->isAccessibilityNotAllowAutoHidden() && !isAttendeeFollowingHost_;
    if (!keepControls)
        bar->removeFromSuperview();
    invalidateShadow();
}

void KXFloatVideoPListWindow::updateControlBarStatus()
{
    if (auto bar = windowBar_)
        bar->setListbuttonHidden(KXConfHelper::sharedConfHelper()->getCountOfVideoUserList() < 2);
}

void KXFloatVideoPListWindow::updateShowVideoWhenSharingButton()
{
    if (auto bar = windowBar_)
        bar->updateButtons();
}

// --- Control actions ---------------------------------------------------------------------------------

void KXFloatVideoPListWindow::onFloatingToggleMinimize()
{
    auto protect = ns::protect(this);
    if (auto delegate = ns::protect(manager_ ? manager_->getControlBarDelegate() : nullptr))
        delegate->onFloatingToggleMinimize();
    recoverWindowLocation();
}

void KXFloatVideoPListWindow::onFloatingToggleSingleSmall()
{
    auto protect = ns::protect(this);
    if (auto delegate = ns::protect(manager_ ? manager_->getControlBarDelegate() : nullptr))
        delegate->onFloatingToggleSingleSmall();
    resizeToSmallVideo();
    recoverWindowLocation();
}

void KXFloatVideoPListWindow::onFloatingToggleSingleLarge()
{
    auto protect = ns::protect(this);
    const ns::Rect f = frame();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    ns::Ref<ns::Screen> screen = main ? main->getWindowScreen() : nullptr;
    const ns::Rect s = screen ? screen->frame() : ns::Rect();
    const ns::Size large = getBaseViewSizeLarge();
    const bool fits = !(f.origin.x + large.width > s.origin.x + s.size.width ||
                        f.origin.y + f.size.height < large.height);
    if (!fits)
        preLocation_ = ns::Point(f.origin.x, f.origin.y + f.size.height);
    if (auto delegate = ns::protect(manager_ ? manager_->getControlBarDelegate() : nullptr))
        delegate->onFloatingToggleSingleLarge();
    resizeToLargeVideo();
    if (!fits)
        isNeedRecoverWindowLocation_ = true;
}

void KXFloatVideoPListWindow::onFloatingToggleUserList()
{
    auto protect = ns::protect(this);
    if (auto delegate = ns::protect(manager_ ? manager_->getControlBarDelegate() : nullptr))
        delegate->onFloatingToggleUserList();
}

void KXFloatVideoPListWindow::recoverWindowLocation()
{
    if (!isNeedRecoverWindowLocation_)
        return;
    isNeedRecoverWindowLocation_ = false;
    setFrameOrigin(ns::Point(preLocation_.x, preLocation_.y - frame().size.height));
}

// --- Moving with the mouse -------------------------------------------------------------------------------

void KXFloatVideoPListWindow::mouseDown(ns::Event&)
{
    const ns::Point p = ns::Event::mouseLocation();
    const ns::Rect f = frame();
    relativePoint_ = ns::Point(p.x - f.origin.x, p.y - (f.origin.y + f.size.height));
    prevWindowScreen_ = screen();
    setDragging(true);
}

void KXFloatVideoPListWindow::mouseDragged(ns::Event&)
{
    if (!isDragging_)
        return;
    hasDragged_ = true;
    const ns::Point p = ns::Event::mouseLocation();
    setFrameTopLeftPoint(ns::Point(p.x - relativePoint_.x, p.y - relativePoint_.y));
}

void KXFloatVideoPListWindow::mouseUp(ns::Event&)
{
    auto protect = ns::protect(this);
    setDragging(false);
    endDragging();
}

void KXFloatVideoPListWindow::endDragging()
{
    if (isDragging_ || !hasDragged_)
        return;
    windowDidMoveByUser();
    windowDidChangeScreenByUser();
    hasDragged_ = false;
}

void KXFloatVideoPListWindow::windowDidMoveByUser()
{
    // A window the user placed stays where it is.
    isNeedRecoverWindowLocation_ = false;
    floatVideoPListWindowRefreshRecording();
}

void KXFloatVideoPListWindow::windowDidChangeScreenByUser()
{
    ns::Ref<ns::Screen> now = screen();
    if (now == prevWindowScreen_.lock())
        return;
    prevWindowScreen_ = now;
    // The list's page size follows the screen's size.
    if (plistView_ && displayingMode_ == KLFloatingVideoMgr::kFloatingUserList) {
        if (auto list = ns::protect(hostedList()))
            list->resetFrameForFloating();
        resizeToListVideo();
    }
}
