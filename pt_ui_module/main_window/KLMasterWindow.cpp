#include "main_window/KLMasterWindow.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KLViewExtensions.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ca/Layer.h"
#include "ns/AnimationContext.h"
#include "ns/Application.h"
#include "ns/Bundle.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/BezierPath.h"
#include "ns/MenuItem.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ProcessInfo.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/TextView.h"
#include "ns/UserDefaults.h"
#include "ns/VisualEffectView.h"

#include <cmath>
#include <cstdlib>

namespace master_window_detail {

constexpr const char* kMakeAlertWindowKeyPerform = "makeAlertWindowKey";
constexpr const char* kSwitchToLandscapeKey = "LN_Home_SwitchToLandscape_NewIM";
constexpr const char* kSwitchToPortraitKey = "LN_Home_SwitchToPortrait_NewIM";

} // namespace master_window_detail

// --- Header and small views -----------------------------------------------------------

KLMasterWindowHeaderView::KLMasterWindowHeaderView(ns::Rect frame) : ns::View(frame) {}

void KLMasterWindowHeaderView::setContentView(ns::View* view)
{
    contentView_ = ns::refOf(view);
}

void KLMasterWindowHeaderView::awakeFromNib()
{
    ns::View* content = contentView();
    if (!content || !ns::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({10, 11, 0}))
        return;
    auto effect = ns::make<ns::VisualEffectView>();
    effect->setMaterial(ns::VisualEffectMaterial::Light);
    effect->setWantsLayer(true);
    if (auto* layer = effect->layer()) {
        layer->setCornerRadius(8);
        // Only the two top corners are rounded.
        layer->setMaskedCorners(12);
    }
    auto backdrop = ns::make<KLBaseView>();
    backdrop->setBackgroundColor(NSColorRGBA(255, 255, 255, 0.9));
    ::addSubview(effect.get(), backdrop, KLLayoutPolicy::Fill);
    ::addSubview(content, effect, KLLayoutPolicy::Fill);
}

void KLMasterWindowHeaderView::drawRect(ns::Rect)
{
    auto* context = ns::GraphicsContext::current();
    if (!context)
        return;
    auto path = ns::BezierPath::withRect(ns::Rect(0, 0, bounds().size.width, 0.5));
    path->setLineWidth(1);
    ns::Color::white(0, 0.1)->setStroke();
    path->stroke();
}

void KLMasterWindowHeaderView::mouseDown(ns::Event& event)
{
    if (event.clickCount() != 2)
        return;
    ns::Window* owner = window();
    if (!owner)
        return;
    // The user's title-bar preference; the platform's default is to zoom.
    const std::string action = ns::UserDefaults::standardUserDefaults()
                                   ->stringForKey(KLMasterWindow::kDoubleClickActionKey)
                                   .value_or(KLMasterWindow::kDoubleClickMaximize);
    if (action == KLMasterWindow::kDoubleClickMinimize) {
        owner->miniaturize();
        return;
    }
    if (action == KLMasterWindow::kDoubleClickMaximize && owner->isZoomable())
        owner->zoom();
}

void KLMainBackgroundView::drawRect(ns::Rect)
{
    auto* context = ns::GraphicsContext::current();
    if (!context)
        return;
    ns::Color::white()->setFill();
    ns::BezierPath::fillRect(bounds());
}

// --- The window ------------------------------------------------------------------------

KLMasterWindow::KLMasterWindow(ns::Rect contentRect, uint64_t styleMask)
    : KLInvisiblePlainWindow(contentRect, styleMask)
{
    setAutorecalculatesKeyViewLoop(true);
    setCollectionBehavior(ns::WindowCollectionBehavior::FullScreenPrimary);
    setExcludedFromWindowsMenu(false);
    setCanBecomeKeyWindow(true);
    // The main menu's form item reaches the window through the responder chain.
    registerAction(kToggleCompressAction, [this](const ns::Value&) { toggleCompress(nullptr); });
}

KLMasterWindow::~KLMasterWindow()
{
    removeObservers();
}

void KLMasterWindow::addObservers()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, ns::WindowDidExitFullScreenNotification, this,
                       [this](const ns::Notification&) { windowDidExitFullScreen(); });
    center.addObserver(this, ns::WindowWillEnterFullScreenNotification, this,
                       [this](const ns::Notification&) { windowWillEnterFullScreen(); });
    center.addObserver(this, ns::WindowDidBecomeKeyNotification, this,
                       [this](const ns::Notification&) { windowDidBecomeKey(); });
}

void KLMasterWindow::removeObservers()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

ns::Size KLMasterWindow::defaultMasterSize()
{
    auto screen = ns::Screen::mainScreen();
    if (!screen)
        return {880, 650};
    const double width = screen->frame().size.width;
    if (width < 1360)
        return {880, 650};
    if (width < 1560)
        return {960, 660};
    return {1080, 780};
}

void KLMasterWindow::replaceContent(ns::Ref<ns::View>& stored, ns::Ref<ns::View> view, ns::View* host)
{
    if (view == stored)
        return;
    if (stored)
        stored->removeFromSuperview();
    stored = std::move(view);
    if (stored)
        ::addSubview(host, stored, KLLayoutPolicy::Fill);
}

void KLMasterWindow::setContainarContentView(ns::Ref<ns::View> view)
{
    replaceContent(containarContentView_, std::move(view), containerView());
}

void KLMasterWindow::setHeaderContentView(ns::Ref<ns::View> view)
{
    KLMasterWindowHeaderView* header = headerView();
    replaceContent(headerContentView_, std::move(view), header ? header->contentView() : nullptr);
}

// --- Form ----------------------------------------------------------------------------------

void KLMasterWindow::toggleCompress(ns::Object*)
{
    toggling_ = true;
    if (!compressed_ && frame().size.width > kCompressThreshold)
        originWidth_ = frame().size.width;
    setCompressed(!compressed_);
}

void KLMasterWindow::setCompressed(bool compressed)
{
    if (compressed == compressed_)
        return;
    const ns::Rect current = frame();
    ns::Size target{kCompressedWidth, current.size.height};
    if (!compressed)
        target.width = originWidth_ > kCompressedWidth ? originWidth_ : defaultMasterSize().width;
    if (KLWindowWidgets* buttons = widgets())
        buttons->setMaximizeEnabled(!compressed);

    ns::Rect targetFrame(ns::midX(current) - std::floor(target.width / 2),
                         ns::midY(current) - std::floor(target.height / 2), target.width, target.height);
    if (isVisible()) {
        auto onScreen = screen();
        targetFrame = adjustedFrame(targetFrame, onScreen ? onScreen->visibleFrame() : ns::Rect(),
                                    KLMakeEvenDistance(2.0));
    }

    ns::Weak<ns::Object> weakSelf = weak_from_this();
    ns::AnimationContext::runAnimationGroup(
        [&](ns::AnimationContext& context) {
            ++ignoreClicks_;
            auto& center = ns::NotificationCenter::defaultCenter();
            const bool wasCompressed = compressed_;
            center.postNotificationName(
                wasCompressed ? kKLWindowWillDecompressNotification : kKLWindowWillCompressNotification, this);
            if (KLMasterWindowDelegate* d = masterDelegate()) {
                if (wasCompressed)
                    d->windowWillDecompress(this);
                else
                    d->windowWillCompress(this);
            }
            compressed_ = compressed;
            dumpDidChange();  // the form shows in the window's summary
            if (!toggling_)
                return;
            if (isVisible()) {
                context.setDuration(animationResizeTime(targetFrame));
                animator().setFrame(targetFrame, true);
            } else {
                setFrame(targetFrame, true);
            }
        },
        [weakSelf]() {
            auto self = std::dynamic_pointer_cast<KLMasterWindow>(weakSelf.lock());
            if (!self)
                return;
            --self->ignoreClicks_;
            ns::NotificationCenter::defaultCenter().postNotificationName(
                self->compressed_ ? kKLWindowDidCompressNotification : kKLWindowDidDecompressNotification,
                self.get());
            if (KLMasterWindowDelegate* d = self->masterDelegate()) {
                if (self->compressed_)
                    d->windowDidCompress(self.get());
                else
                    d->windowDidDecompress(self.get());
            }
            self->toggling_ = false;
        });
    recalculateKeyViewLoop();
}

void KLMasterWindow::setFrame(ns::Rect frame, bool display)
{
    KLInvisiblePlainWindow::setFrame(frame, display);
    if (!toggling_)
        setCompressed(this->frame().size.width < kCompressThreshold);
}

bool KLMasterWindow::atLeastSystem(int64_t minor)
{
    return ns::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({10, minor, 0});
}

void KLMasterWindow::resizeWithEvent(ns::Event& event)
{
    auto protect = ns::protect(this);
    if (!compressed_ && frame().size.width > kCompressedWidth + 1)
        originWidth_ = frame().size.width;
    ns::Window::resizeWithEvent(event);
    // Dragged to a size limit, the window takes the other form.
    if (atLeastSystem(12))
        checkCompress();
}

void KLMasterWindow::checkCompress()
{
    if (!atLeastSystem(12))
        return;
    const double width = frame().size.width;
    if (compressed_) {
        if (width == maxSize().width)
            setCompressed(false);
        return;
    }
    if (width == minSize().width)
        setCompressed(true);
}

double KLMasterWindow::animationResizeTime(ns::Rect target) const
{
    const ns::Rect current = frame();
    const long widthChange = static_cast<long>(target.size.width - current.size.width);
    const long heightChange = static_cast<long>(target.size.height - current.size.height);
    const long larger = std::labs(widthChange) > std::labs(heightChange) ? widthChange : heightChange;
    return std::fabs(static_cast<float>(larger) / 2600.0f);
}

bool KLMasterWindow::isZoomable() const
{
    return KLInvisiblePlainWindow::isZoomable() && !compressed_;
}

void KLMasterWindow::setAlertWindow(ns::Ref<ns::Window> window)
{
    const bool attaching = static_cast<bool>(window);
    KLInvisiblePlainWindow::setAlertWindow(std::move(window));
    if (attaching) {
        orderFrontRegardless();
        setStyleMask(styleMask() & ~ns::WindowStyleMask::Resizable);
        return;
    }
    setStyleMask(styleMask() | ns::WindowStyleMask::Resizable);
}

void KLMasterWindow::makeAlertWindowKey()
{
    if (ns::Window* alert = alertWindow())
        alert->makeKeyWindow();
}

void KLMasterWindow::becomeKeyWindow()
{
    KLInvisiblePlainWindow::becomeKeyWindow();
    makeAlertWindowKey();
}

void KLMasterWindow::becomeMainWindow()
{
    KLInvisiblePlainWindow::becomeMainWindow();
    makeAlertWindowKey();
}

void KLMasterWindow::windowDidBecomeKey()
{
    if (!alertWindow())
        return;
    // Once the platform has finished making this window key. A perform, not a
    // bare block, so that the window's owner can withdraw it at teardown.
    ns::perform(this, master_window_detail::kMakeAlertWindowKeyPerform, 0, [this] { makeAlertWindowKey(); });
}

ns::View* KLMasterWindow::maskContentView() const
{
    if (compressed_ && containerView())
        return containerView();
    return contentView();
}

ns::Dict KLMasterWindow::shadowParameters() const
{
    return {
        {"com.apple.WindowShadowDensityActive", 0.5},
        {"com.apple.WindowShadowDensityInactive", 0.3},
        {"com.apple.WindowShadowRadiusActive", int64_t{20}},
        {"com.apple.WindowShadowRadiusInactive", int64_t{15}},
        {"com.apple.WindowShadowRimDensityActive", 0.3},
        {"com.apple.WindowShadowRimDensityInactive", 0.3},
        {"com.apple.WindowShadowRimStyleHardActive", int64_t{0}},
        {"com.apple.WindowShadowRimStyleHardInactive", int64_t{0}},
        {"com.apple.WindowShadowVerticalOffsetActive", int64_t{20}},
        {"com.apple.WindowShadowVerticalOffsetInactive", int64_t{8}},
    };
}

ns::Rect KLMasterWindow::startRectForSheet(ns::Window* sheet) const
{
    if (isMasked() && !compressed_)
        return KLInvisiblePlainWindow::startRectForSheet(sheet);
    KLMasterWindowHeaderView* header = headerView();
    if (!header)
        return {};
    const ns::Rect headerFrame = header->frame();
    return ns::Rect(0, headerFrame.origin.y, headerFrame.size.width, 0);
}

void KLMasterWindow::windowWillEnterFullScreen()
{
    if (KLWindowWidgets* buttons = widgets())
        buttons->setHidden(true);
}

void KLMasterWindow::windowDidExitFullScreen()
{
    if (KLWindowWidgets* buttons = widgets())
        buttons->setHidden(false);
}

void KLMasterWindow::deminiaturize()
{
    KLInvisiblePlainWindow::deminiaturize();
    // The shadow is lost on the way back; turning it off and on redraws it.
    setHasShadow(false);
    setHasShadow(true);
    invalidateShadow();
}

void KLMasterWindow::keyDown(ns::Event& event)
{
    if (event.keyCode() == ns::KeyCode::Tab) {
        const bool moved = (event.modifierFlags() & ns::EventModifier::Shift)
                               ? kl_view::klSelectPreviousKeyView(keyViewLoopRoot())
                               : kl_view::klSelectNextKeyView(keyViewLoopRoot());
        if (moved)
            return;
    }
    if (ns::Responder* next = nextResponder()) {
        next->keyDown(event);
        return;
    }
    KLInvisiblePlainWindow::keyDown(event);
}

// A text field ending its editing with Tab walks the same key views as a Tab
// the window gets.
void KLMasterWindow::selectKeyViewFollowingView(ns::View* view)
{
    if (!kl_view::klSelectKeyViewFollowingView(keyViewLoopRoot(), view))
        KLInvisiblePlainWindow::selectKeyViewFollowingView(view);
}

void KLMasterWindow::selectKeyViewPrecedingView(ns::View* view)
{
    if (!kl_view::klSelectKeyViewPrecedingView(keyViewLoopRoot(), view))
        KLInvisiblePlainWindow::selectKeyViewPrecedingView(view);
}

void KLMasterWindow::noResponderForKeyDown(ns::Event& event)
{
    KLInvisiblePlainWindow::keyDown(event);
}

void KLMasterWindow::sendEvent(ns::Event& event)
{
    const auto type = event.type();
    const bool mouseDown = type == ns::EventType::LeftMouseDown || type == ns::EventType::RightMouseDown ||
                           type == ns::EventType::OtherMouseDown;
    if (mouseDown && ignoreClicks_ > 0)
        return;
    KLInvisiblePlainWindow::sendEvent(event);
}

bool KLMasterWindow::validateMenuItem(ns::MenuItem* item)
{
    if (!item || item->action() != kToggleCompressAction)
        return true;
    if (!KLNewCommonAPI::IMEnable()) {
        item->setHidden(true);
        return false;
    }
    item->setHidden(false);
    namespace d = master_window_detail;
    item->setTitle(ns::Bundle::mainBundle()->localizedString(compressed_ ? d::kSwitchToLandscapeKey
                                                                         : d::kSwitchToPortraitKey));
    if (!isKeyWindow() || isFullScreen() || inLiveResize() || !isCompressable())
        return false;
    ns::Responder* responder = firstResponder();
    if (!dynamic_cast<ns::TextView*>(responder))
        return true;
    return responder->className() == kChatsInputTextViewClass;
}

std::string KLMasterWindow::dumpSummary() const
{
    return compressed_ ? "compressed form" : "full form";
}

// --- The nib -----------------------------------------------------------------------------

ns::Ref<KLMasterWindow> makeMasterWindowFromNib(ns::Size size)
{
    auto window = ns::make<KLMasterWindow>(ns::Rect({0, 0}, size));
    window->addObservers();
    auto background = ns::make<KLMainBackgroundView>(ns::Rect({0, 0}, size));
    background->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);

    const double headerHeight = KLMasterWindow::kHeaderHeight;
    auto header = ns::make<KLMasterWindowHeaderView>(
        ns::Rect(0, size.height - headerHeight, size.width, headerHeight));
    header->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin);
    auto headerContent = ns::make<ns::View>(ns::Rect(0, 0, size.width, headerHeight));
    headerContent->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    // Identifiers name the nib's outlets, so the window tree can be read.
    headerContent->setIdentifier("contentView");
    header->addSubview(headerContent);
    header->setContentView(headerContent.get());

    auto container = ns::make<KLMasterWindowContainerView>(ns::Rect(0, 0, size.width, size.height - headerHeight));
    container->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);

    background->addSubview(container);
    background->addSubview(header);
    window->setContentView(background);
    window->reinstallWidgets();
    window->setHeaderView(header.get());
    window->setContainerView(container.get());
    header->awakeFromNib();
    window->center();
    return window;
}

void KLMasterWindow::increaseMask()
{
    if (++maskCount_ == 1)
        setMasked(true);
}

void KLMasterWindow::decreaseMask()
{
    if (maskCount_ == 0)
        return;
    if (--maskCount_ == 0)
        setMasked(false);
}
