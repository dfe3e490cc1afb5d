#include "chats/composer/KLChatsCommandListWindowCtrl.h"

#include "ns/Window.h"

namespace {

ns::Ref<KLChatsCommandListWindowCtrl>& sharedCommandListRef()
{
    static ns::Ref<KLChatsCommandListWindowCtrl> shared;
    return shared;
}

} // namespace

KLChatsCommandListWindowCtrl* KLChatsCommandListWindowCtrl::defaultWindowController()
{
    auto& shared = sharedCommandListRef();
    if (!shared)
        shared = ns::make<KLChatsCommandListWindowCtrl>();
    return shared.get();
}

void KLChatsCommandListWindowCtrl::releaseShared()
{
    auto& shared = sharedCommandListRef();
    if (shared)
        shared->close();
    shared.reset();
}

KLChatsCommandListWindowCtrl::~KLChatsCommandListWindowCtrl() = default;

ns::Window* KLChatsCommandListWindowCtrl::window()
{
    if (!window_)
        window_ = ns::make<ns::Window>(ns::Rect{{0, 0}, {320, 240}}, 0);
    return window_.get();
}

void KLChatsCommandListWindowCtrl::close()
{
    if (window_)
        window_->orderOut();
}
