#include "chats/KLChatEmojiWindowController.h"

#include "chats/KLSysEmojiMgr.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Perform.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

// Borderless, yet it takes the keyboard (its pages and Escape).
class KLChatEmojiWindow : public ns::Window {
public:
    using ns::Window::Window;
    bool canBecomeKeyWindow() const override { return true; }
};

} // namespace

KLChatEmojiListView::KLChatEmojiListView(ns::Rect frame) : ns::View(frame) {}

void KLChatEmojiListView::drawRect(ns::Rect dirtyRect)
{
    ns::View::drawRect(dirtyRect);
    const ns::Rect b = bounds();
    ns::Color::white()->setFill();
    ns::BezierPath::withRoundedRect(ns::Rect{0, kArrowBand, b.size.width, b.size.height - kArrowBand}, 8, 8)->fill();
    // The arrow under the card points at the button that opened it.
    const double tip = std::clamp(double(angleLocation_), kArrowBand, b.size.width - kArrowBand);
    ns::BezierPath::withPolygon({{tip - kArrowBand, kArrowBand}, {tip, 0}, {tip + kArrowBand, kArrowBand}})->fill();
}

KLChatEmojiWindowController::KLChatEmojiWindowController() : sysEmojiMgr_(ns::make<KLSysEmojiMgr>()) {}

KLChatEmojiWindowController::~KLChatEmojiWindowController()
{
    ns::cancelPerforms(this);
}

ns::Window* KLChatEmojiWindowController::window()
{
    if (!window_) {
        window_ = ns::make<KLChatEmojiWindow>(ns::Rect{0, 0, kWindowWidth, kWindowHeight}, ns::WindowStyleMask::Borderless);
        window_->setClassName("KLChatEmojiWindow");
        window_->setBackgroundColor(ns::Color::clear());
        window_->setOpaque(false);
        window_->setHasShadow(true);
        contentView_ = ns::make<KLChatEmojiListView>(ns::Rect{0, 0, kWindowWidth, kWindowHeight});
        contentView_->setIdentifier("emojiPicker");
        contentView_->setAngleLocation(float(kWindowWidth / 2));
        window_->setContentView(contentView_);
    }
    return window_.get();
}

KLChatEmojiListView* KLChatEmojiWindowController::contentView()
{
    window();
    return contentView_.get();
}

bool KLChatEmojiWindowController::isWindowVisible() const
{
    return window_ && window_->isVisible();
}

void KLChatEmojiWindowController::showAsChildWindow(ns::Window* parent)
{
    cancel2CloseEmojiWnd();
    ns::Window* panel = window();
    if (parent && panel->parentWindow() != parent) {
        if (ns::Window* old = panel->parentWindow())
            old->removeChildWindow(panel);
        parent->addChildWindow(window_, ns::WindowOrderingMode::Above);
    }
    panel->orderFront();
}

void KLChatEmojiWindowController::exitedView(ns::Object* /*sender*/)
{
    cancel2CloseEmojiWnd();
    const ns::Weak<KLChatEmojiWindowController> weak = ns::weakRef(this);
    ns::perform(this, "closeEmojiWnd", kExitCloseDelay, [weak] {
        if (auto self = weak.lock())
            self->closeEmojiWnd();
    });
}

void KLChatEmojiWindowController::cancel2CloseEmojiWnd()
{
    ns::cancelPerforms(this, "closeEmojiWnd");
}

void KLChatEmojiWindowController::close()
{
    cancel2CloseEmojiWnd();
    chatInputViewCtrl_ = nullptr;
    if (!window_)
        return;
    if (ns::Window* parent = window_->parentWindow())
        parent->removeChildWindow(window_.get());
    for (const auto& child : window_->childWindows()) {
        window_->removeChildWindow(child.get());
        child->orderOut();
    }
    window_->orderOut();
}
