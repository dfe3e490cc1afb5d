#include "chats/composer/KLChatsCommandListWindowCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsCommandData.h"
#include "im_bridge/KLMessageSessionAdapter.h"

#include "ns/String.h"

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

KLChatsCommandListWindowCtrl* KLChatsCommandListWindowCtrl::existingWindowController()
{
    return sharedCommandListRef().get();
}

ns::Ref<KLChatsCommandData> KLChatsCommandListWindowCtrl::getCommandForCommandString(const std::string& text,
                                                                                    KLMessageSessionAdapter* session)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (text.empty() || !session || !messenger)
        return nullptr;
    const auto rows = messenger->getAllRobotCmdBySessionID(session->getSessionID());
    std::vector<std::string> parts;
    for (size_t start = 0; start <= text.size();) {
        const size_t space = text.find(' ', start);
        const size_t end = space == std::string::npos ? text.size() : space;
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        if (space == std::string::npos)
            break;
        start = space + 1;
    }
    if (!rows || parts.empty())
        return nullptr;
    ns::Ref<KLChatsCommandData> fallback;
    for (const ns::Ref<KLChatsCommandData>& row : *rows) {
        if (!row || row->isGroup || row->cmdPrefix != parts[0])
            continue;
        if (!fallback)
            fallback = row;
        if (!row->command.empty() && parts.size() >= 2
            && ns::str::lowercase(row->command).starts_with(ns::str::lowercase(parts[1])))
            return row;
        if (row->command.empty() && parts.size() == 1)
            return row;
    }
    return fallback;
}

bool KLChatsCommandListWindowCtrl::isWindowVisible() const
{
    return window_ && window_->isVisible();
}
