/*
 * Puts one chat session into a window of its own and takes it out again. initWithViewController
 * registers the window description on first use, lets it build the window, which arrives through
 * setWindow, and then places the session's view in the content view. From then on a close that
 * doesn't come through close() is announced by windowWillClose under the session's id. cleanUp
 * decides by the view's position: a view still in the window has its draft saved and its
 * controller cleaned up, while one moved elsewhere is simply released.
 */
#include "chats/tab/KLChatsSingleWindowCtrl.h"

#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLIMUserInfo.h"

#include "ns/Nib.h"
#include "ns/NotificationCenter.h"
#include "ns/View.h"
#include "ns/ViewAnimation.h"

namespace {

// The window description: a titled, closable, resizable window whose
// owner takes it as its window and delegate.
void singleChatWindowRegisterNib()
{
    if (ns::Nib::hasNib(KLChatsSingleWindowCtrl::kWindowNibName))
        return;
    ns::Nib::registerNib(KLChatsSingleWindowCtrl::kWindowNibName, [](ns::Object& owner) {
        // An owner of another type gets no window; initWithViewController then finds window_ empty
        // and returns null.
        auto* ctrl = dynamic_cast<KLChatsSingleWindowCtrl*>(&owner);
        if (!ctrl)
            return;
        constexpr double side = KLChatsSingleWindowCtrl::kInitialContentSize;
        auto window = ns::make<ns::Window>(ns::Rect{{0, 0}, {side, side}},
                                           ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable |
                                               ns::WindowStyleMask::Miniaturizable | ns::WindowStyleMask::Resizable);
        // window_ holds the window by reference, so closing must not release it as well; the
        // controller still uses it afterwards.
        window->setReleasedWhenClosed(false);
        // The minimum applies to the whole frame, so the least content size of 400 by 300 is first
        // enlarged by the title bar and borders.
        window->setMinSize(ns::Window::frameRectForContentRect(
                               ns::Rect{{0, 0},
                                        {KLChatsSingleWindowCtrl::kMinContentWidth,
                                         KLChatsSingleWindowCtrl::kMinContentHeight}},
                               window->styleMask())
                               .size);
        ctrl->setWindow(std::move(window));
    });
    // The builder is this module's code: withdraw it when the module goes.
    struct SingleChatWindowNibWithdrawal {
        ~SingleChatWindowNibWithdrawal() { ns::Nib::registerNib(KLChatsSingleWindowCtrl::kWindowNibName, {}); }
    };
    // Being a local static, it is created at the first registration, so a module that registered
    // nothing withdraws nothing at exit.
    static SingleChatWindowNibWithdrawal withdrawal;
}

} // namespace

ns::Ref<KLChatsSingleWindowCtrl>
KLChatsSingleWindowCtrl::initWithViewController(ns::Ref<KLChatsSessionViewCtrl> sessionViewCtrl)
{
    if (!sessionViewCtrl)
        return nullptr;
    auto ctrl = ns::make<KLChatsSingleWindowCtrl>();
    singleChatWindowRegisterNib();
    if (!ns::Nib::instantiateNibWithName(kWindowNibName, *ctrl) || !ctrl->window_)
        return nullptr;
    // Set only when the window exists; the default is false, so a half-built controller posts
    // nothing.
    ctrl->isPostCloseNotification_ = true;
    ctrl->sessionViewCtrl_ = std::move(sessionViewCtrl);
    ns::View* content = ctrl->window_->contentView();
    if (ns::View* view = ctrl->sessionViewCtrl_->view(); view && content) {
        content->addSubview(ns::protect(view));
        view->setFrame(content->frame());
        // The view then follows the content view when the user resizes the window.
        view->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    }
    // The drag button of the session's list now merges back.
    if (KLChatSessionContentViewCtrl* list = ctrl->sessionViewCtrl_->msgContentViewCtrl())
        list->setIsInSingleChatWindow(true);
    ctrl->initChatInfo();
    return ctrl;
}

KLChatsSingleWindowCtrl::~KLChatsSingleWindowCtrl()
{
    if (window_) {
        // The delegate is cleared first so that the window can't call into an object being
        // destroyed.
        window_->setDelegate(nullptr);
        if (window_->isVisible())
            window_->orderOut();
    }
}

void KLChatsSingleWindowCtrl::initChatInfo()
{
    updateWndTitle();
}

void KLChatsSingleWindowCtrl::updateWndTitle()
{
    KLChatSessionContentViewCtrl* list = sessionViewCtrl_ ? sessionViewCtrl_->msgContentViewCtrl() : nullptr;
    if (!list || list->sessionName().empty() || !window_)
        return;
    window_->setTitle(list->sessionName());
}

// Empty again after cleanUp, which also keeps windowWillClose silent from then on.
std::string KLChatsSingleWindowCtrl::sessionID() const
{
    return sessionViewCtrl_ ? sessionViewCtrl_->sessionID() : std::string();
}

void KLChatsSingleWindowCtrl::setWindow(ns::Ref<ns::Window> window)
{
    // The replaced window may live on elsewhere and must not keep reporting to this controller.
    if (window_)
        window_->setDelegate(nullptr);
    window_ = std::move(window);
    if (window_)
        window_->setDelegate(this);
}

void KLChatsSingleWindowCtrl::showWindow(ns::Object*)
{
    if (window_)
        window_->makeKeyAndOrderFront();
}

void KLChatsSingleWindowCtrl::close()
{
    // Must be cleared before the window closes, because windowWillClose reads it during the close.
    // It isn't set again here.
    isPostCloseNotification_ = false;
    if (window_)
        window_->close();
}

void KLChatsSingleWindowCtrl::setMergeAnimation(ns::Ref<ns::ViewAnimation> animation)
{
    // A second merge request glides on from where the first one got.
    if (mergeAnimation_ && mergeAnimation_ != animation)
        mergeAnimation_->stopAnimation();
    mergeAnimation_ = std::move(animation);
}

void KLChatsSingleWindowCtrl::cleanUp()
{
    auto protect = ns::protect(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (!sessionViewCtrl_)
        return;
    // Moved out of the member before anything is called, so a nested cleanUp finds no controller
    // and returns.
    const ns::Ref<KLChatsSessionViewCtrl> ctrl = std::move(sessionViewCtrl_);
    sessionViewCtrl_.reset();
    ns::View* view = ctrl->view();
    ns::View* content = window_ ? window_->contentView() : nullptr;
    if (!view || !content || view->superview() != content)
        return;
    // The draft is saved while the input controller is still intact, before the view leaves and
    // the session controller is cleaned up.
    if (KLChatsInputContainerViewCtrl* input = ctrl->inputViewCtrl())
        input->saveDraft();
    view->removeFromSuperview();
    ctrl->cleanUp();
}

void KLChatsSingleWindowCtrl::windowWillClose(ns::Window*)
{
    const std::string sessionId = sessionID();
    if (sessionId.empty() || !isPostCloseNotification_)
        return;
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_SingleChatSessionWillClose, nullptr,
                                                                 ns::Dict{{kIMUserInfoSingleChatSessionID, sessionId}});
}
