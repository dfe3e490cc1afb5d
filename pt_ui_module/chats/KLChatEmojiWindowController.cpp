#include "chats/KLChatEmojiWindowController.h"

#include "chats/KLChatEmojiToolbarView.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLGiphyMgr.h"
#include "chats/KLKeloEmojiDataSrcMgr.h"
#include "chats/KLSysEmojiMgr.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Perform.h"
#include "ns/TrackingArea.h"

#include <algorithm>

KLChatEmojiListWindow::KLChatEmojiListWindow(ns::Rect frame, KLChatEmojiWindowController* controller)
    : ns::Window(frame, ns::WindowStyleMask::Borderless), controller_(controller)
{
}

void KLChatEmojiListWindow::keyDown(ns::Event& event)
{
    ns::Window::keyDown(event);
}

KLChatEmojiListView::KLChatEmojiListView(ns::Rect frame) : ns::View(frame) {}

KLChatEmojiListView::~KLChatEmojiListView() = default;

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

void KLChatEmojiListView::updateTrackingAreas() {}
void KLChatEmojiListView::viewWillMoveToWindow(ns::Window* window)
{
    ns::View::viewWillMoveToWindow(window);
}
void KLChatEmojiListView::viewDidMoveToWindow()
{
    ns::View::viewDidMoveToWindow();
}
void KLChatEmojiListView::mouseEntered(ns::Event& event)
{
    ns::View::mouseEntered(event);
}
void KLChatEmojiListView::mouseExited(ns::Event& event)
{
    ns::View::mouseExited(event);
}
void KLChatEmojiListView::rebuildTrackingArea() {}
void KLChatEmojiListView::removeTrackingArea() {}

KLChatEmojiWindowController::KLChatEmojiWindowController() : sysEmojiMgr_(ns::make<KLSysEmojiMgr>()) {}

KLChatEmojiWindowController::~KLChatEmojiWindowController()
{
    ns::cancelPerforms(this);
    if (window_)
        window_->forgetController();
}

void KLChatEmojiWindowController::cleanUp()
{
    ns::cancelPerforms(this);
    chatInputViewCtrl_.reset();
}

ns::Window* KLChatEmojiWindowController::window()
{
    if (!window_) {
        window_ = ns::make<KLChatEmojiListWindow>(ns::Rect{0, 0, kWindowWidth, kWindowHeight}, this);
        window_->setBackgroundColor(ns::Color::clear());
        window_->setOpaque(false);
        window_->setHasShadow(true);
        contentView_ = ns::make<KLChatEmojiListView>(ns::Rect{0, 0, kWindowWidth, kWindowHeight});
        contentView_->setIdentifier("emojiPicker");
        contentView_->setAngleLocation(float(kWindowWidth / 2));
        window_->setContentView(contentView_);
        windowDidLoad();
    }
    return window_.get();
}

void KLChatEmojiWindowController::windowDidLoad() {}

KLChatEmojiListView* KLChatEmojiWindowController::contentView()
{
    window();
    return contentView_.get();
}

bool KLChatEmojiWindowController::isWindowVisible() const
{
    return window_ && window_->isVisible();
}

void KLChatEmojiWindowController::attached2ChatWindowController(KLChatsInputContainerViewCtrl* composer)
{
    chatInputViewCtrl_ = ns::protect(composer);
}

void KLChatEmojiWindowController::setChatInputViewCtrl(KLChatsInputContainerViewCtrl* composer)
{
    chatInputViewCtrl_ = ns::protect(composer);
}

void KLChatEmojiWindowController::setIsCustomEmojiEnabled(bool enabled, bool isE2ESession)
{
    isCustomEmojiEnabled_ = enabled;
    isE2ESession_ = isE2ESession;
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

void KLChatEmojiWindowController::enteredView(ns::Object* /*sender*/)
{
    cancel2CloseEmojiWnd();
}

void KLChatEmojiWindowController::cancel2CloseEmojiWnd()
{
    ns::cancelPerforms(this, "closeEmojiWnd");
}

void KLChatEmojiWindowController::close()
{
    cancel2CloseEmojiWnd();
    chatInputViewCtrl_.reset();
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

bool KLChatEmojiWindowController::isEditMode() const
{
    return toolbar_ && toolbar_->isEditMode();
}

void KLChatEmojiWindowController::handleMouseDownOutside(const ns::Event& /*event*/) {}

void KLChatEmojiWindowController::buttonClicked(int /*tag*/) {}

bool KLChatEmojiWindowController::isGiphyNormalView() const
{
    return true;
}

void KLChatEmojiWindowController::updateGiphyView(unsigned /*state*/) {}

void KLChatEmojiWindowController::clickedUnicodeEmojiItem(const std::string& /*item*/) {}

void KLChatEmojiWindowController::gridViewDidClickItem(KLCollectionView* /*grid*/, size_t /*index*/,
                                                       const std::string& /*itemString*/, KLEmojiItemData* /*itemData*/,
                                                       size_t /*section*/)
{
}

bool KLChatEmojiWindowController::controlTextViewDoCommandBySelector(ns::Control* /*control*/,
                                                                     ns::TextView* /*textView*/,
                                                                     const std::string& /*selector*/)
{
    return false;
}

void KLChatEmojiWindowController::controlTextDidChange(const ns::Notification& /*notification*/) {}

int KLChatEmojiWindowController::selectedPage() const
{
    return -1;
}

void KLChatEmojiWindowController::selectPage(int /*page*/) {}
void KLChatEmojiWindowController::loadTexts() {}
void KLChatEmojiWindowController::loadBuiltInPage() {}
void KLChatEmojiWindowController::loadSystemPage() {}
void KLChatEmojiWindowController::loadGiphyPage() {}
