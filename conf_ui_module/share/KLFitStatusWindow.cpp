#include "share/KLFitStatusWindow.h"

#include "annotation/KLRemoteControlMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfMainTouchBar.h"
#include "toolbar/KXConfToolbarController.h"

#include "frame/helpers/KLConfHelper.h"
#include "participants/KLUserHelper.h"
#include "KCommonUI/KLDialogTipView.h"
#include "KCommonUI/KLTipWindow.h"
#include "KCommonUI/KLTouchBarSupport.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxShareAPI.h"
#include "ns/AttributedString.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Perform.h"
#include "ns/Button.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"
#include "ns/TrackingArea.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFitStatusShareHeight = 28;
constexpr double kFitStatusAudioHeight = 22;
constexpr double kFitStatusWidth = 100;
constexpr double kFitStatusAutoHideInterval = 5.0;
// One above the status bar's level, over a full-screen meeting window.
constexpr int kFitStatusFullScreenLevel = 26;
// The kind that shows while I send a share.
constexpr int kFitStatusSendingType = 0;
constexpr double kStopShareFontSize = 11;
constexpr double kStopShareLeftMargin = 12;
constexpr double kStopShareRightMargin = 13;

bool fitStatusIsAudioKind(int type)
{
    return (type | 2) == 3;
}

// The floating controls never take the key window from the meeting, so
// their buttons act on the first click. A press on the sending pill's button
// may also drag the pill: the button then acts only when the pointer came
// back up where it went down (a click), never after a drag, which would
// otherwise stop the share the user only meant to move.
class KLFitStopShareButton : public ns::Button {
public:
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    void mouseDown(ns::Event& event) override;
    void mouseDragged(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
};

} // namespace

KLFitStatusWindow::KLFitStatusWindow(int fitbarType)
    : KLInvisibleWindow(ns::Rect(0, 0, kFitStatusWidth,
                                 fitStatusIsAudioKind(fitbarType) ? kFitStatusAudioHeight : kFitStatusShareHeight),
                        ns::WindowStyleMask::NonactivatingPanel),
      fitbarType_(fitbarType)
{
    setUpContent();
}

KLFitStatusWindow::KLFitStatusWindow(ns::Rect contentRect)
    : KLInvisibleWindow(contentRect, ns::WindowStyleMask::NonactivatingPanel)
{
    setUpContent();
}

void KLFitStatusWindow::setUpContent()
{
    setReleasedWhenClosed(false);
    setBackgroundColor(ns::Color::clear());
    setOpaque(false);
    const ns::Size size = contentView()->frame().size;
    statusView_ = ns::make<KLFitStatusView>(ns::Rect(0, 0, size.width, size.height));
    statusView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    contentView()->addSubview(statusView_);
    if (fitbarType_ == kFitStatusSendingType)
        addStopShareButton();
    if (NSTouchBarAvaliable()) {
        auto bar = ns::protect(KXConfMainTouchBar::sharedMainTouchBar());
        setTouchBar(bar);
        bar->update();
    }
}

void KLFitStatusWindow::addStopShareButton()
{
    auto style = ns::ParagraphStyle::defaultStyle();
    style->alignment = ns::TextAlignment::Center;
    const std::string title = KXBundleHelper::localizedString("Stop Share");
    // Made inside the constructor, before the window can be referred to:
    // the click finds its window through the button.
    stopShareButton_ = ns::make<KLFitStopShareButton>();
    stopShareButton_->setButtonType(ns::ButtonType::MomentaryPushIn);
    stopShareButton_->setTitle(title);
    stopShareButton_->setActionHandler([](ns::Object* sender) {
        auto* button = dynamic_cast<ns::Button*>(sender);
        if (auto status = ns::protect(dynamic_cast<KLFitStatusWindow*>(button ? button->window() : nullptr)))
            status->onStopShareButtonClicked();
    });
    stopShareButton_->setAttributedTitle(ns::AttributedString::create(
        title, ns::Dict{{ns::ForegroundColorAttributeName, ns::Value(ns::Color::white())},
                        {ns::FontAttributeName, ns::Value(ns::Font::systemFont(kStopShareFontSize))},
                        {ns::ParagraphStyleAttributeName, ns::Value(style)}}));
    stopShareButton_->setBezelColor(ns::Color::rgb(255 / 255.0, 66 / 255.0, 66 / 255.0));
    stopShareButton_->sizeToFit();
    const ns::Size buttonSize = stopShareButton_->frame().size;
    const double width = kStopShareLeftMargin + buttonSize.width + kStopShareRightMargin;
    const ns::Rect bar = frame();
    setFrame(ns::Rect(bar.origin.x, bar.origin.y, std::max(bar.size.width, width), bar.size.height), false);
    const ns::Size content = contentView()->frame().size;
    stopShareButton_->setFrame(ns::Rect(content.width - kStopShareRightMargin - buttonSize.width,
                                        std::floor((content.height - buttonSize.height) / 2), buttonSize.width,
                                        buttonSize.height));
    stopShareButton_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    statusView_->addSubview(stopShareButton_);
}

void KLFitStatusWindow::onStopShareButtonClicked()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto share = ns::protect(registry ? registry->shareMgr() : nullptr))
        share->stopShare();
}

ns::Window* KLFitStatusWindow::attachedWindow() const
{
    return static_cast<ns::Window*>(attachedWindow_.lock().get());
}

void KLFitStatusWindow::setAttachedWindow(ns::Window* window)
{
    attachedWindow_ = window ? window->weak_from_this() : std::weak_ptr<ns::Object>();
}

void KLFitStatusWindow::setNeedAttachShareWnd(bool attach)
{
    needAttachShareWnd_ = attach;
    if (attach)
        relativePosition_ = 0.5;
}

KXConfSharingMainViewController* KLFitStatusWindow::getCurrentSharingViewController() const
{
    ns::Window* attached = attachedWindow();
    if (!attached)
        return nullptr;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main && attached == main->confWindow())
        return main->sharingViewController();
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    if (aux && attached == aux->auxWindow())
        return aux->viewSharingController();
    return nullptr;
}

bool KLFitStatusWindow::isViewSharingOnParentWnd() const
{
    KXConfSharingMainViewController* controller = getCurrentSharingViewController();
    return needAttachShareWnd_ && controller && controller->getShareViewUserId() != 0;
}

bool KLFitStatusWindow::isStatusWndSyncWithToolbar() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (!needAttachShareWnd_ || !main || attachedWindow() != main->confWindow())
        return false;
    if (KXConfHelper::sharedConfHelper()->isViewOnly())
        return false;
    KXConfSharingMainViewController* controller = main->sharingViewController();
    return controller && controller->getShareViewUserId() != 0;
}

bool KLFitStatusWindow::isInRemoteControl() const
{
    KXConfSharingMainViewController* controller = getCurrentSharingViewController();
    KLRemoteControlMgr* remote = controller ? controller->remoteControlMgr() : nullptr;
    if (!remote)
        return false;
    const uint32_t source = controller->getShareViewUserId();
    return remote->amIHasPrivilegeWithShareSourceId(source) || remote->amIControllingShareSource(source);
}

bool KLFitStatusWindow::canShowAsChildWnd() const
{
    ns::Window* attached = attachedWindow();
    if (!needAttachShareWnd_ || !attached || !attached->isVisible())
        return false;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isInSilentMode())
        return false;
    switch (fitbarType_) {
    case 1:
        return helper->isSendingComputerAudio();
    case 3:
        return helper->isReceivingComputerAudio();
    case 2:
        // Least form: no annotation tool window exists yet to make way for.
        return isViewSharingOnParentWnd();
    default:
        return true;
    }
}

void KLFitStatusWindow::showAsChildWnd()
{
    if (!canShowAsChildWnd())
        return;
    auto keep = ns::protect(this);
    attach2Parent(attachedWindow());
    updatePositionByParentWnd();
    if (fitStatusIsAudioKind(fitbarType_))
        return;
    if (isInRemoteControl())
        stopTimer();
    else
        startTimer();
}

bool KLFitStatusWindow::keptByState() const
{
    if (isInRemoteControl())
        return true;
    if (dragging_ || ns::pointInRect(ns::Event::mouseLocation(), frame()))
        return true;
    if (isStatusWndSyncWithToolbar()) {
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
        if (toolbar && !toolbar->isToolbarHidden())
            return true;
    }
    return KXConfHelper::sharedConfHelper()->isAccessibilityNotAllowAutoHidden();
}

void KLFitStatusWindow::hideAsChildWnd(bool force)
{
    if (!force && keptByState())
        return;
    if (!isVisible())
        return;
    auto keep = ns::protect(this);
    if (!force)
        if (ns::Window* attached = attachedWindow())
            saveLocation(attached->frame());
    hideNewViewShareTip();
    attach2Parent(nullptr);
    orderOut();
}

void KLFitStatusWindow::attach2Parent(ns::Window* parent)
{
    ns::Window* current = parentWindow();
    if (parent && current == parent)
        return;
    if (current)
        current->removeChildWindow(this);
    if (!parent)
        return;
    parent->addChildWindow(std::static_pointer_cast<ns::Window>(shared_from_this()), ns::WindowOrderingMode::Above);
    updateWindowLevel();
}

void KLFitStatusWindow::updatePositionByParentWnd()
{
    ns::Window* attached = attachedWindow();
    if (!attached || parentWindow() != attached)
        return;
    const ns::Rect parent = attached->frame();
    const ns::Rect own = frame();
    double x = parent.origin.x + relativePosition_ * parent.size.width - own.size.width / 2;
    x = std::max(x, parent.origin.x);
    if (x + own.size.width > parent.origin.x + parent.size.width)
        x = parent.origin.x + parent.size.width - own.size.width;
    const double y = parent.origin.y + parent.size.height - own.size.height;
    setFrameOrigin(ns::Point(x, y));
}

void KLFitStatusWindow::updateWindowFrame()
{
    const ns::Rect own = frame();
    const double width = getWindowWidth();
    const double x = float(own.origin.x - (width - own.size.width) / 2);
    setFrame(ns::Rect(x, own.origin.y, width, own.size.height), false);
    updatePositionByParentWnd();
}

void KLFitStatusWindow::saveLocation(ns::Rect parentFrame)
{
    if (!needAttachShareWnd_ || parentFrame.size.width <= 0)
        return;
    const ns::Rect own = frame();
    relativePosition_ = (own.origin.x + own.size.width / 2 - parentFrame.origin.x) / parentFrame.size.width;
}

void KLFitStatusWindow::updateWindowLevel()
{
    ns::Window* attached = attachedWindow();
    if (!attached)
        setLevel(ns::WindowLevel::Normal);
    else if (attached->isFullScreen())
        setLevel(kFitStatusFullScreenLevel);
    else
        setLevel(attached->level());
}

void KLFitStatusWindow::startTimer()
{
    if (autoHideTimer_ && autoHideTimer_->isValid())
        return;
    autoHideTimer_ = ns::Timer::timer(kFitStatusAutoHideInterval, true, this, [this](ns::Timer&) { handleTimer(); });
    ns::RunLoop::main().addTimer(autoHideTimer_, ns::RunLoopMode::Common);
}

void KLFitStatusWindow::stopTimer()
{
    if (autoHideTimer_)
        autoHideTimer_->invalidate();
    autoHideTimer_.reset();
}

bool KLFitStatusWindow::hasAutoHideTimer() const
{
    return autoHideTimer_ && autoHideTimer_->isValid();
}

void KLFitStatusWindow::handleTimer()
{
    if (!parentWindow())
        return;
    auto keep = ns::protect(this);
    hideAsChildWnd(false);
    if (!isVisible())
        stopTimer();
}

namespace {

// The floating controls' manager, always reached through the share manager.
ns::Ref<KLFitMgr> fitStatusFitMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    return ns::protect(share ? share->getFitMgr() : nullptr);
}

void KLFitStopShareButton::mouseDown(ns::Event& event)
{
    if (auto fit = fitStatusFitMgr())
        fit->windowWillStartDrag();
    ns::Button::mouseDown(event);
}

void KLFitStopShareButton::mouseDragged(ns::Event& event)
{
    auto keep = ns::protect(this);
    if (auto fit = fitStatusFitMgr())
        fit->windowIsDraging();
    ns::Button::mouseDragged(event);
}

void KLFitStopShareButton::mouseUp(ns::Event& event)
{
    auto keep = ns::protect(this);
    auto fit = fitStatusFitMgr();
    if (fit)
        fit->windowDidEndDagged();
    if (fit && !fit->triggerClick()) {
        // Ends the press as a release outside the button: no click.
        auto released = event.copyWithLocation(ns::Point(-100000, -100000), window());
        ns::Button::mouseUp(*released);
        return;
    }
    ns::Button::mouseUp(event);
}

} // namespace

void KLFitStatusWindow::mouseDown(ns::Event& event)
{
    dragging_ = true;
    if (auto fit = fitStatusFitMgr())
        fit->windowWillStartDrag();
    KLInvisibleWindow::mouseDown(event);
}

void KLFitStatusWindow::mouseDragged(ns::Event& event)
{
    auto fit = fitStatusFitMgr();
    if (fit) {
        auto keep = ns::protect(this);
        if (needAttachShareWnd_)
            fit->windowIsDraging(this);
        else
            fit->windowIsDraging();
    }
    KLInvisibleWindow::mouseDragged(event);
}

void KLFitStatusWindow::mouseUp(ns::Event& event)
{
    dragging_ = false;
    if (auto fit = fitStatusFitMgr())
        fit->windowDidEndDagged();
    KLInvisibleWindow::mouseUp(event);
}

namespace {

// The button under that point of the status view, when a visible one is.
ns::Button* fitStatusButtonAt(KLFitStatusView* view, ns::Point point)
{
    if (!view)
        return nullptr;
    const ns::Rect frame = view->frame();
    ns::View* hit = view->hitTest(ns::Point(frame.origin.x + point.x, frame.origin.y + point.y));
    auto* button = dynamic_cast<ns::Button*>(hit);
    return button && !button->isHiddenOrHasHiddenAncestor() ? button : nullptr;
}

ns::Point fitStatusLastKeyPoint(const KLFitStatusView* view)
{
    const ns::Rect bounds = view ? view->bounds() : ns::Rect();
    return ns::Point(bounds.origin.x + bounds.size.width - 10, 10);
}

} // namespace

void KLFitStatusWindow::keyDown(ns::Event& event)
{
    if (event.keyCode() == ns::KeyCode::Tab) {
        const bool reverse = (event.modifierFlags() & ns::EventModifier::Shift) != 0;
        ns::Button* edge = fitStatusButtonAt(statusView_.get(), reverse ? ns::Point(10, 10)
                                                                          : fitStatusLastKeyPoint(statusView_.get()));
        if (edge && firstResponder() == edge) {
            if (auto fit = fitStatusFitMgr()) {
                auto keep = ns::protect(this);
                fit->switchFromPreviousKeyWindow(this, reverse);
                return;
            }
        }
    }
    KLInvisibleWindow::keyDown(event);
}

void KLFitStatusWindow::makeKeyAndSelectFirstKeyView()
{
    makeKeyWindow();
    if (ns::Button* button = fitStatusButtonAt(statusView_.get(), ns::Point(10, 10)))
        makeFirstResponder(button);
}

void KLFitStatusWindow::makeKeyAndSelectLastKeyView()
{
    makeKeyWindow();
    if (ns::Button* button = fitStatusButtonAt(statusView_.get(), fitStatusLastKeyPoint(statusView_.get())))
        makeFirstResponder(button);
}

void KLFitStatusWindow::updateUI()
{
    if (auto view = statusView_)
        view->updateUI();
    updateWindowFrame();
}

void KLFitStatusWindow::updateDockButton()
{
    if (auto view = statusView_)
        view->updateDockButton();
}

void KLFitStatusWindow::relayout()
{
    if (auto view = statusView_)
        view->relayout();
}

void KLFitStatusWindow::showRecordingIndicator()
{
    if (auto view = statusView_)
        view->showRecordingIndicator();
}

void KLFitStatusWindow::hideRecordingIndicator()
{
    if (auto view = statusView_)
        view->hideRecordingIndicator();
}

void KLFitStatusWindow::updateLiveStreamIndicator()
{
    if (auto view = statusView_)
        view->updateLiveIndicator();
}

void KLFitStatusWindow::receiveEvent(ns::Event& event)
{
    if (auto view = statusView_)
        view->receiveEvent(event);
}

void KLFitStatusWindow::tipWindowShouldCloseWithWindow(ns::Window* window)
{
    if (auto view = statusView_)
        view->tipWindowShouldCloseWithWindow(window);
}

void KLFitStatusWindow::closeAllMenus()
{
    if (auto view = statusView_)
        view->closeMoreMenu();
}

bool KLFitStatusWindow::isMenuShowing() const
{
    return statusView_ && statusView_->isMenuShowing();
}

// --- The status view's pointer tracking ---------------------------------------------------------

void KLFitStatusView::updateTrackingAreas()
{
    ns::View::updateTrackingAreas();
    auto* status = dynamic_cast<KLFitStatusWindow*>(window());
    if (!status || status->fitbarType() != kFitStatusSendingType || status->isNeedAttachShareWnd())
        return;
    if (sendingTrackingArea_) {
        const auto& areas = trackingAreas();
        const bool present = std::any_of(areas.begin(), areas.end(),
                                          [this](const auto& area) { return area == sendingTrackingArea_; });
        if (present)
            return;
    }
    namespace opt = ns::TrackingAreaOption;
    sendingTrackingArea_ = ns::make<ns::TrackingArea>(
        bounds(), opt::MouseEnteredAndExited | opt::MouseMoved | opt::ActiveAlways | opt::AssumeInside | opt::InVisibleRect,
        this);
    addTrackingArea(sendingTrackingArea_);
}

void KLFitStatusView::mouseEntered(ns::Event& event)
{
    auto* status = dynamic_cast<KLFitStatusWindow*>(window());
    if (!status || status->fitbarType() != kFitStatusSendingType) {
        ns::View::mouseEntered(event);
        return;
    }
    // Least form: the pill holds only its Stop Share button so far (no
    // label, no dock button), so all of it brings the toolbar.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    if (auto fit = ns::protect(share ? share->getFitMgr() : nullptr))
        fit->requestShowToolbarAnimate();
}

void KLFitStatusView::mouseExited(ns::Event& event)
{
    auto* status = dynamic_cast<KLFitStatusWindow*>(window());
    if (!status || status->fitbarType() != kFitStatusSendingType) {
        ns::View::mouseExited(event);
        return;
    }
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    if (auto fit = ns::protect(share ? share->getFitMgr() : nullptr))
        fit->requestHideToolbarAnimate();
}

namespace {

constexpr const char* kNewViewShareTipFormat = "%@ has started screen share, choose Options to view";
constexpr double kNewViewShareTipSeconds = 6.0;
constexpr const char* kPerformHideNewViewShareTip = "hideNewViewShareTip";

} // namespace

void KLFitStatusWindow::showNewViewShareTipByUserId(uint32_t userId)
{
    auto keep = ns::protect(this);
    showAsChildWnd();
    if (!isVisible())
        return;
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share || share->IsSingleShareStream() != 0)
        return;
    const std::string name = KLUserHelper::getUserNameById(int(userId));
    if (name.empty())
        return;
    hideNewViewShareTip();
    const std::string text = ns::str::formatv(KXBundleHelper::localizedString(kNewViewShareTipFormat), name);
    auto attributed = ns::AttributedString::create(
        text, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))},
                       {ns::ForegroundColorAttributeName, ns::Value(ns::Color::white())}});
    // Room for the whole line however the text is drawn.
    const double textWidth =
        attributed->boundingRect(ns::Size(0, 0), ns::StringDrawingUsesLineFragmentOrigin).size.width;
    auto content = ns::make<KLDialogTipView>();
    content->setAttributedContent(attributed);
    content->setTipMinWidth(std::ceil(textWidth) + 10);
    content->updateUI();
    const ns::Rect bar = frame();
    auto tip = ns::make<KLTipWindow>();
    tip->initWithView(content, ns::Point(bar.origin.x + bar.size.width / 2, bar.origin.y), this, 1, 4);
    const auto background = ns::Color::calibratedRGB(38.0 / 255, 40.0 / 255, 42.0 / 255, 0.95);
    tip->setBorderColor(background);
    tip->setViewBackgroundColor(background);
    tip->setViewMargin(13);
    tip->setBorderWidth(0);
    tip->setCornerRadius(3);
    tip->setHasArrow(true);
    tip->reDisplay();
    addChildWindow(tip, ns::WindowOrderingMode::Above);
    tip->orderFront();
    newViewShareTip_ = tip;
    ns::perform(this, kPerformHideNewViewShareTip, kNewViewShareTipSeconds, [this] { hideNewViewShareTip(); });
}

void KLFitStatusWindow::hideNewViewShareTip()
{
    ns::cancelPerforms(this, kPerformHideNewViewShareTip);
    auto tip = std::move(newViewShareTip_);
    if (!tip)
        return;
    removeChildWindow(tip.get());
    tip->cleanUp();
    tip->close();
}

void KLFitStatusWindow::cleanUp()
{
    hideNewViewShareTip();
    stopTimer();
    needAttachShareWnd_ = false;
    attach2Parent(nullptr);
    attachedWindow_.reset();
}
