#include "video/KXFloatVideoPListWindow.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "recording/KLRecordMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "video/KLActiveSpeakerTextView.h"
#include "video/KLFloatingSingleDragView.h"
#include "video/KLFloatingSingleVideoView.h"
#include "video/KLFloatingUserListWindowHelper.h"
#include "video/KLFloatingVideoMgr.h"
#include "video/KLFloatingVideoWindowBar.h"
#include "video/KLFloatingWindowTrackingView.h"
#include "video/KXConfVideoMainViewController.h"
#include "video/KXFloatVideoPanel.h"
#include "video/KXUserListVideosMgr.h"

#include "KCommonUI/KLUtil.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Screen.h"
#include "ns/View.h"

#include <algorithm>
#include <cmath>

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

KXConfSharingMainViewController* floatVideoPListWindowSharing()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->sharingViewController() : nullptr;
}

constexpr unsigned kFloatWindowSizable = ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable;

} // namespace

KXFloatVideoPListWindow::KXFloatVideoPListWindow(ns::Rect frame)
    : KLInvisibleWindow(frame, ns::WindowStyleMask::TexturedBackground | ns::WindowStyleMask::NonactivatingPanel)
{
    setCollectionBehavior(ns::WindowCollectionBehavior::CanJoinAllSpaces |
                          ns::WindowCollectionBehavior::FullScreenAuxiliary);
    setOpaque(false);
    setAlphaValue(1);
    setBackgroundColor(ns::Color::clear());
    setLevel(KLUtil::getPopUpWindowLevel());
    setReleasedWhenClosed(false);
    setAutorecalculatesKeyViewLoop(true);
    setHasShadow(true);
    // The bar and the tracking view ask by name, and only of a window that answers.
    registerAction(kFloatingToggleMinimize, [this](const ns::Value&) { onFloatingToggleMinimize(); });
    registerAction(kFloatingToggleSingleSmall, [this](const ns::Value&) { onFloatingToggleSingleSmall(); });
    registerAction(kFloatingToggleSingleLarge, [this](const ns::Value&) { onFloatingToggleSingleLarge(); });
    registerAction(kFloatingToggleUserList, [this](const ns::Value&) { onFloatingToggleUserList(); });
    registerAction(kFloatingWindowOnMouseEntered, [this](const ns::Value&) { onmouseEntered(); });
    registerAction(kFloatingWindowOnMouseExited, [this](const ns::Value&) { onmouseExited(); });
    registerAction("cancelOperation:", [this](const ns::Value&) { cancelOperation(); });
}

KXFloatVideoPListWindow::~KXFloatVideoPListWindow() = default;

void KXFloatVideoPListWindow::initWithManager(KXUserListVideosMgr* manager)
{
    setDelegate(this);
    ns::View* content = contentView();
    if (!content)
        return;
    const ns::Size f = frame().size;
    trackingView_ = ns::make<KLFloatingWindowTrackingView>(content->bounds());
    trackingView_->setAutoresizingMask(kFloatWindowSizable);
    content->addSubview(trackingView_);
    const ns::Rect b = trackingView_->bounds();
    const double belowBar = std::max(0.0, b.size.height - kToolbarControllerHeight);

    speakerTextView_ = ns::make<KLActiveSpeakerTextView>(
        ns::Rect(0, 0, f.width, std::max(0.0, f.height - kToolbarControllerHeight)));
    speakerTextView_->initWithFrame();
    speakerTextView_->setAutoresizingMask(kFloatWindowSizable);
    trackingView_->addSubview(speakerTextView_);

    singleVideoView_ = ns::make<KLFloatingSingleVideoView>(ns::Rect(b.origin.x, b.origin.y, b.size.width, belowBar));
    singleVideoView_->initWithUserID(manager ? uint32_t(manager->getSelectedUserID()) : 0, this);
    singleVideoView_->setHidden(true);
    singleVideoView_->setAutoresizingMask(kFloatWindowSizable);
    trackingView_->addSubview(singleVideoView_);

    // The grip stays in the video's bottom-right corner.
    draggingView_ = ns::make<KLFloatingSingleDragView>(ns::Rect(b.origin.x + b.size.width - 17, b.origin.y + 2,
                                                                 KLFloatingSingleDragView::kGripSize,
                                                                 KLFloatingSingleDragView::kGripSize));
    draggingView_->initWithParentWnd(this);
    draggingView_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxYMargin);
    singleVideoView_->addSubview(draggingView_);

    windowBar_ = ns::make<KLFloatingVideoWindowBar>(ns::Rect(0, f.height - kWindowBarThickness, f.width,
                                                             kWindowBarThickness));
    windowBar_->initWithFrame();
    windowBar_->setVideosMgr(manager);
    trackingView_->addSubview(windowBar_);

    listWindowHelper_ = ns::make<KLFloatingUserListWindowHelper>();
    listWindowHelper_->initWindow(this);
    manager_ = manager;
    isVideoStopped_ = true;
    isDragging_ = false;
    hasDragged_ = false;
    displayingMode_ = kDisplayingModeNone;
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
    if (auto speaker = speakerTextView_)
        speaker->cleanUp();
    if (auto tracking = trackingView_)
        tracking->cleanUp();
    if (auto grip = draggingView_)
        grip->cleanup();
    if (auto single = singleVideoView_)
        single->cleanup();
    if (auto helper = std::move(listWindowHelper_))
        helper->cleanup();
    manager_ = nullptr;
    isDragging_ = false;
    hasDragged_ = false;
    prevWindowScreen_.reset();
}

// --- The strip's view ---------------------------------------------------------------------------

void KXFloatVideoPListWindow::addPListView(const ns::Ref<ns::View>& view)
{
    if (!view || !trackingView_)
        return;
    plistView_ = view;
    view->setFrameOrigin(isVerticalLayout_ ? ns::Point(0, 0) : ns::Point(kToolbarControllerHeight, 0));
    view->setAutoresizingMask(kFloatWindowSizable);
    view->setHidden(true);
    // Below the bar, which stays on top.
    if (windowBar_ && windowBar_->superview() == trackingView_.get())
        trackingView_->addSubview(view, ns::WindowOrderingMode::Below, windowBar_.get());
    else
        trackingView_->addSubview(view);
    setDragging(false);
    hasDragged_ = false;
}

void KXFloatVideoPListWindow::removePlistView()
{
    auto view = std::move(plistView_);
    if (!view)
        return;
    if (view->window() == this)
        view->removeFromSuperview();
    orderOut();
    setDragging(false);
    hasDragged_ = false;
}

ns::Size KXFloatVideoPListWindow::getPListViewSize(bool vertical) const
{
    KXFloatVideoPanel* list = hostedList();
    return list ? list->getPListViewSize(vertical) : ns::Size();
}

KXFloatVideoPanel* KXFloatVideoPListWindow::hostedList() const
{
    return dynamic_cast<KXFloatVideoPanel*>(plistView_.get());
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
    if (isShowVideoWhenSharing_ && isSharingViewInWindow()) {
        sharingView()->setHidden(true);
        isHiddenSharingViewByShowVideoWhenSharing_ = true;
    }
    if (speakerTextView_)
        speakerTextView_->setHidden(true);
    pauseFloatingSingleVideo();
    if (singleVideoView_)
        singleVideoView_->setHidden(true);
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
        if (speakerTextView_)
            speakerTextView_->setHidden(false);
        break;
    case KLFloatingVideoMgr::kFloatingSingleSmall:
        resizeToSmallVideo();
        reLayout(true);
        showSingleVideoOrSharing();
        break;
    case KLFloatingVideoMgr::kFloatingSingleLarge:
        resizeToLargeVideo();
        reLayout(true);
        showSingleVideoOrSharing();
        break;
    case KLFloatingVideoMgr::kFloatingUserList:
        resizeToListVideo();
        if (list) {
            list->setHidden(false);
            list->restartAllVideos();
        }
        break;
    case KLFloatingVideoMgr::kFloatingTalking: {
        resizeTospeakerView();
        reLayout(true);
        if (speakerTextView_)
            speakerTextView_->setHidden(false);
        // The talking line has no controls.
        if (windowBar_)
            windowBar_->setHidden(true);
        // A width change and back makes every view lay out for the line;
        // the tracking view keeps its size meanwhile.
        const ns::Rect f = frame();
        if (trackingView_)
            trackingView_->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin);
        KLInvisibleWindow::setFrame(ns::Rect(f.origin.x, f.origin.y, f.size.width + 1, f.size.height), true);
        KLInvisibleWindow::setFrame(f, true);
        if (trackingView_)
            trackingView_->setAutoresizingMask(kFloatWindowSizable);
        break;
    }
    default:
        break;
    }
    if (const int code = floatVideoPListWindowSelectionCode(mode); code != 0 && windowBar_)
        windowBar_->selectButton(code);
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->sendSharingLayoutModeToAttendee();
}

void KXFloatVideoPListWindow::showSingleVideoOrSharing()
{
    if (isShowVideoWhenSharing_ && isSharingViewInWindow()) {
        sharingView()->setHidden(false);
        isHiddenSharingViewByShowVideoWhenSharing_ = false;
        return;
    }
    restartFloatingSingleVideo();
    if (singleVideoView_)
        singleVideoView_->setHidden(false);
}

void KXFloatVideoPListWindow::hideWindow(bool hide)
{
    if (!hide) {
        if (displayingMode_ == KLFloatingVideoMgr::kFloatingMinimal && speakerTextView_)
            speakerTextView_->updateActiveSpeakerName();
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
        displayingMode_ == KLFloatingVideoMgr::kFloatingSingleLarge) {
        pauseFloatingSingleVideo();
        displayingMode_ = kDisplayingModeNone;
    }
    orderOut();
}

void KXFloatVideoPListWindow::onHideVideos(bool hide)
{
    if (!hide) {
        orderFront();
        return;
    }
    auto list = ns::protect(hostedList());
    if (list)
        list->lockVideo();
    orderOut();
    if (list)
        list->unlockVideo();
}

void KXFloatVideoPListWindow::setFrame(ns::Rect rect, bool display)
{
    auto list = ns::protect(hostedList());
    if (!list || displayingMode_ != KLFloatingVideoMgr::kFloatingUserList) {
        KLInvisibleWindow::setFrame(rect, display);
        floatVideoPListWindowRefreshRecording();
        return;
    }
    // The list window takes the size of its videos, kept on screen; the
    // list fills it less the bar's band (above a column, left of a row).
    auto protect = ns::protect(this);
    list->lockVideo();
    ns::Rect r = list->calcWindowSizeAccording2Contents(rect);
    if (listWindowHelper_)
        r = listWindowHelper_->correctWindowFrame(r, isVerticalUserList());
    KLInvisibleWindow::setFrame(r, display);
    list->setFrame(isVerticalLayout_ ? ns::Rect(0, 0, r.size.width, r.size.height - kToolbarControllerHeight)
                                     : ns::Rect(kToolbarControllerHeight, 0, r.size.width - kToolbarControllerHeight,
                                                r.size.height));
    list->resetFrameForFloating();
    list->unlockVideo();
    floatVideoPListWindowRefreshRecording();
}

void KXFloatVideoPListWindow::resizeKeepingTopLeft(ns::Size size, bool correct)
{
    const ns::Rect f = frame();
    ns::Rect r(f.origin.x, f.origin.y + f.size.height - size.height, size.width, size.height);
    if (correct)
        r = correctFrame4SingleVideo(r);
    setFrame(r, true);
}

void KXFloatVideoPListWindow::resizeTospeakerView()
{
    resizeKeepingTopLeft(getActiveSpeakerViewSize(), false);
}

void KXFloatVideoPListWindow::resizeToSmallVideo()
{
    resizeKeepingTopLeft(getBaseViewSizeSmall(), true);
    swapSharingViewToSingleVideoFrame();
}

void KXFloatVideoPListWindow::resizeToLargeVideo()
{
    resizeKeepingTopLeft(getBaseViewSizeLarge(), true);
    swapSharingViewToSingleVideoFrame();
}

void KXFloatVideoPListWindow::swapSharingViewToSingleVideoFrame()
{
    if (!isSharingViewInWindow() || !singleVideoView_)
        return;
    auto sharing = ns::protect(floatVideoPListWindowSharing());
    sharing->lockVideo();
    sharingView()->setFrame(singleVideoView_->frame());
    sharing->relayoutUI();
    sharing->unlockVideo();
}

void KXFloatVideoPListWindow::resizeToListVideo()
{
    // The frame change sizes a hosted list's window to its videos.
    setFrame(frame(), true);
}

ns::Rect KXFloatVideoPListWindow::correctFrame4SingleVideo(ns::Rect r) const
{
    ns::Ref<ns::Screen> screen = this->screen();
    const ns::Rect s = screen ? screen->frame() : ns::Rect();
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
    if ((displayingMode_ == KLFloatingVideoMgr::kFloatingSingleSmall ||
         displayingMode_ == KLFloatingVideoMgr::kFloatingSingleLarge) &&
        singleVideoView_ && manager_)
        singleVideoView_->setUserID(uint32_t(manager_->getFloatSingleVideoID()));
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

KLFloatingSingleVideoView* KXFloatVideoPListWindow::singleVideoView() const
{
    return singleVideoView_.get();
}

void KXFloatVideoPListWindow::pauseFloatingSingleVideo()
{
    if (isVideoStopped_)
        return;
    isVideoStopped_ = true;
    if (auto single = singleVideoView_) {
        single->lockVideo();
        single->setHidden(true);
        single->unlockVideo();
        single->stopShowingVideo();
    }
}

void KXFloatVideoPListWindow::restartFloatingSingleVideo()
{
    if (!isVideoStopped_)
        return;
    isVideoStopped_ = false;
    if (auto single = singleVideoView_) {
        single->setHidden(false);
        single->startShowingVideo(manager_ ? uint32_t(manager_->getFloatSingleVideoID()) : 0);
    }
}

ns::Rect KXFloatVideoPListWindow::getVideoFrame() const
{
    KLFloatingSingleVideoView* single = singleVideoView_.get();
    if (!single || !single->superview())
        return ns::Rect();
    return convertRectToScreen(single->superview()->convertRectToView(single->frame(), nullptr));
}

void KXFloatVideoPListWindow::forceUpdateAllVideos(uint64_t flags)
{
    if (auto single = singleVideoView_)
        single->forceUpdateVideoView(flags);
}

void KXFloatVideoPListWindow::updateWithType(int type)
{
    if (auto single = singleVideoView_)
        single->updateWithType(type);
}

void KXFloatVideoPListWindow::destroyAllRenders()
{
    if (auto single = singleVideoView_)
        single->destroyRender();
}

void KXFloatVideoPListWindow::activeSpeakerChanged()
{
    if (auto speaker = speakerTextView_)
        speaker->updateActiveSpeakerName();
}

void KXFloatVideoPListWindow::activeVideoChanged()
{
    if (auto single = singleVideoView_)
        single->activeVideoChanged();
}

ns::View* KXFloatVideoPListWindow::sharingView() const
{
    KXConfSharingMainViewController* sharing = floatVideoPListWindowSharing();
    return sharing ? sharing->view() : nullptr;
}

bool KXFloatVideoPListWindow::isSharingViewInWindow() const
{
    ns::View* view = sharingView();
    return view && view->window() == this;
}

void KXFloatVideoPListWindow::onSwitchShowVideoWhenSharing(bool show)
{
    auto protect = ns::protect(this);
    auto sharing = ns::protect(floatVideoPListWindowSharing());
    ns::Ref<ns::View> view = ns::protect(sharingView());
    if (show) {
        if (displayingMode_ == KLFloatingVideoMgr::kFloatingSingleLarge) {
            if (windowBar_)
                windowBar_->selectButton(KLFloatingVideoWindowBar::kLargeButtonTag);
            onFloatingToggleSingleLarge();
        } else {
            if (windowBar_)
                windowBar_->selectButton(KLFloatingVideoWindowBar::kSmallButtonTag);
            onFloatingToggleSingleSmall();
        }
        if (view && view->window() != this && trackingView_ && singleVideoView_) {
            sharing->lockVideo();
            view->removeFromSuperview();
            view->setFrame(singleVideoView_->frame());
            trackingView_->addSubview(view, ns::WindowOrderingMode::Below, singleVideoView_.get());
            sharing->relayoutUI();
            sharing->unlockVideo();
        }
    } else {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        KXConfVideoMainViewController* mainView = main ? main->mainViewController() : nullptr;
        ns::View* mainContent = mainView ? mainView->view() : nullptr;
        if (view && mainContent && view->window() != mainContent->window()) {
            sharing->lockVideo();
            view->removeFromSuperview();
            mainContent->addSubview(view, ns::WindowOrderingMode::Below, nullptr);
            sharing->relayoutUI();
            if (isHiddenSharingViewByShowVideoWhenSharing_) {
                isHiddenSharingViewByShowVideoWhenSharing_ = false;
                if (sharing->getShareViewUserId() != 0)
                    view->setHidden(false);
            }
            sharing->unlockVideo();
        }
    }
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
    auto protect = ns::protect(this);
    auto bar = windowBar_;
    if (bar && trackingView_ && displayingMode_ != KLFloatingVideoMgr::kFloatingTalking && bar->window() != this) {
        trackingView_->addSubview(bar);
        reLayout(bar->isVerticalLayout());
    }
    // An attendee who follows the host never gets the controls.
    if (bar && isAttendeeFollowingHost_)
        bar->removeFromSuperview();
    recalculateKeyViewLoop();
    setHoverLook(true);
}

void KXFloatVideoPListWindow::onmouseExited()
{
    auto protect = ns::protect(this);
    const bool keepControls =
        KXConfHelper::sharedConfHelper()->isAccessibilityNotAllowAutoHidden() && !isAttendeeFollowingHost_;
    if (windowBar_ && !keepControls)
        windowBar_->removeFromSuperview();
    setHoverLook(false);
}

void KXFloatVideoPListWindow::setHoverLook(bool hovered)
{
    if (auto speaker = speakerTextView_)
        speaker->setDisplayMode(hovered ? KLActiveSpeakerTextView::kDisplayModeHovered
                                        : KLActiveSpeakerTextView::kDisplayModeNormal);
    if (auto single = singleVideoView_) {
        single->setFocused(hovered);
        single->setHoveredbyWindow(hovered);
    }
    if (auto list = ns::protect(hostedList()))
        list->setFocused(hovered);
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
    // Measured from the screen's own bottom edge: a screen below or above
    // the first one does not start at 0.
    const bool fits = !(f.origin.x + large.width > s.origin.x + s.size.width ||
                        f.origin.y + f.size.height - s.origin.y < large.height);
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
    moveTopLeftTo(preLocation_);
}

// --- Docking and the grip -------------------------------------------------------------------------------

void KXFloatVideoPListWindow::dockUserListWindow(ns::Rect rect)
{
    auto protect = ns::protect(this);
    setDragging(false);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    const bool floatingApplies = (main && main->isFullScreen()) || KXConfHelper::sharedConfHelper()->isSendingSharing();
    if (!floatingApplies || displayingMode_ != KLFloatingVideoMgr::kFloatingUserList)
        return;
    updateVideoLayoutStyleByFrame(rect);
    setFrame(rect, true);
    if (auto bar = windowBar_)
        bar->updateButtons();
}

ns::Rect KXFloatVideoPListWindow::calcDragRectFromRect(ns::Rect rect, ns::Rect from)
{
    const double x = rect.origin.x;
    double w = rect.size.width;
    double hv = rect.size.height - kToolbarControllerHeight;
    const double top = rect.origin.y + hv;
    const double wFromH = double(std::round(float(hv - 2 * kVideoBorder) * 16.0f / 9.0f + float(2 * kVideoBorder)));
    // The dimension that moved further decides, so that a drag to the left
    // shrinks as a drag upwards does.
    if (std::fabs(w - from.size.width) > std::fabs(wFromH - from.size.width))
        hv = double(std::round(float(w - 2 * kVideoBorder) * 9.0f / 16.0f + float(2 * kVideoBorder)));
    else
        w = wFromH;
    return constrainDragRectFromRect(ns::Rect(x, top - hv, w, hv + kToolbarControllerHeight));
}

ns::Rect KXFloatVideoPListWindow::constrainDragRectFromRect(ns::Rect rect)
{
    const double vw = std::trunc(rect.size.width - 2 * kVideoBorder);
    if (vw >= 241 && vw <= 639)
        return rect;
    ns::Size size(std::trunc(rect.size.width), rect.size.height);
    if (vw < 240)
        size = getBaseViewSizeSmall();
    else if (vw > 640)
        size = getBaseViewSizeLarge();
    const double y = std::trunc(rect.origin.y + rect.size.height - size.height);
    return ns::Rect(std::trunc(rect.origin.x), y, size.width, size.height);
}

void KXFloatVideoPListWindow::drag2Frame(ns::Rect proposed, ns::Rect from)
{
    setFrame(calcDragRectFromRect(proposed, from), true);
}

void KXFloatVideoPListWindow::stopDragging()
{
    if (auto grip = draggingView_)
        grip->setNeedsDisplay(true);
}

void KXFloatVideoPListWindow::showDraggingArea(bool show)
{
    if (auto grip = draggingView_)
        grip->setShowDraggingArea(show);
}

// --- Meeting-window utility -------------------------------------------------------------------------------

bool KXFloatVideoPListWindow::isWindowShowingVideo() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isWindowShowingVideo();
}

void KXFloatVideoPListWindow::cancelOperation()
{
    auto protect = ns::protect(this);
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (main && main->isFullScreen()) {
        main->exitFullScreen();
        if (KLShareMgr* share = registry ? registry->shareMgr() : nullptr)
            share->setIsManualExitFullscreen(true);
    }
    // Escape is the user leaving full screen, as on the meeting window.
    if (KLUserMeetingPreferences* prefs = registry ? registry->userMeetingPreferences() : nullptr)
        prefs->setMeetingMainWindowFullscreenStatusByUser(false);
}

// --- Moving with the mouse -------------------------------------------------------------------------------

void KXFloatVideoPListWindow::mouseDown(ns::Event&)
{
    if (displayingMode_ == KLFloatingVideoMgr::kFloatingUserList && listWindowHelper_)
        listWindowHelper_->mouseDown();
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
    moveTopLeftTo(ns::Point(p.x - relativePoint_.x, p.y - relativePoint_.y));
}

void KXFloatVideoPListWindow::moveTopLeftTo(ns::Point topLeft)
{
    const ns::Size size = frame().size;
    KLInvisibleWindow::setFrame(ns::Rect(topLeft.x, topLeft.y - size.height, size.width, size.height), true);
}

void KXFloatVideoPListWindow::mouseUp(ns::Event&)
{
    auto protect = ns::protect(this);
    if (displayingMode_ == KLFloatingVideoMgr::kFloatingUserList && listWindowHelper_)
        listWindowHelper_->mouseUp();
    setDragging(false);
    endDragging();
}

void KXFloatVideoPListWindow::endDragging()
{
    if (isDragging_ || !hasDragged_)
        return;
    p_windowDidMove();
    p_windowDidChangeScreen();
    hasDragged_ = false;
}

void KXFloatVideoPListWindow::p_windowDidMove()
{
    if (isDragging_ || !hasDragged_)
        return;
    if (displayingMode_ == KLFloatingVideoMgr::kFloatingUserList)
        if (auto helper = listWindowHelper_)
            helper->windowDidMove();
    // A window the user placed stays where it is.
    isNeedRecoverWindowLocation_ = false;
}

void KXFloatVideoPListWindow::p_windowDidChangeScreen()
{
    if (isDragging_)
        return;
    ns::Ref<ns::Screen> now = screen();
    if (now == prevWindowScreen_.lock())
        return;
    prevWindowScreen_ = now;
    // The list's page size follows the screen's size.
    if (displayingMode_ == KLFloatingVideoMgr::kFloatingUserList) {
        if (auto list = ns::protect(hostedList())) {
            list->resetFrameForFloating();
            resetDisplayingMode(KLFloatingVideoMgr::kFloatingUserList);
        }
    }
}

void KXFloatVideoPListWindow::windowDidResize(ns::Window*)
{
    floatVideoPListWindowRefreshRecording();
    if (isDragging_)
        hasDragged_ = true;
}
