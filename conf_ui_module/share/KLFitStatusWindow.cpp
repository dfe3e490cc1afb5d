#include "share/KLFitStatusWindow.h"

#include "annotation/KLRemoteControlMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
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
// their buttons act on the first click.
class KLFitStopShareButton : public ns::Button {
public:
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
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

void KLFitStatusWindow::mouseDown(ns::Event& event)
{
    dragging_ = true;
    KLInvisibleWindow::mouseDown(event);
}

void KLFitStatusWindow::mouseUp(ns::Event& event)
{
    dragging_ = false;
    KLInvisibleWindow::mouseUp(event);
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
