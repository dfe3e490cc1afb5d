#include "chats/composer/KLChatsAtListWindowCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"

#include "ns/Window.h"

#include <algorithm>

namespace {

ns::Ref<KLChatsAtListWindowCtrl>& sharedAtListRef()
{
    static ns::Ref<KLChatsAtListWindowCtrl> shared;
    return shared;
}

} // namespace

KLChatsAtListWindowCtrl* KLChatsAtListWindowCtrl::defaultWindowController()
{
    auto& shared = sharedAtListRef();
    if (!shared)
        shared = ns::make<KLChatsAtListWindowCtrl>();
    return shared.get();
}

KLChatsAtListWindowCtrl* KLChatsAtListWindowCtrl::existingWindowController()
{
    return sharedAtListRef().get();
}

void KLChatsAtListWindowCtrl::releaseShared()
{
    auto& shared = sharedAtListRef();
    if (shared)
        shared->close();
    shared.reset();
}

KLChatsAtListWindowCtrl::~KLChatsAtListWindowCtrl() = default;

bool KLChatsAtListWindowCtrl::setData(std::vector<ns::Ref<KLBuddyAdapter>> buddies)
{
    return setData(std::move(buddies), false);
}

bool KLChatsAtListWindowCtrl::setData(std::vector<ns::Ref<KLBuddyAdapter>> buddies, bool keepSelectedRow)
{
    std::erase(buddies, nullptr);
    if (buddies.empty())
        return false;
    data_ = std::move(buddies);
    if (!keepSelectedRow || selected_ < 0 || selected_ >= int64_t(data_.size()))
        selected_ = 0;
    return true;
}

std::optional<ns::Dict> KLChatsAtListWindowCtrl::getSelectedUserInfo() const
{
    if (selected_ < 0 || selected_ >= int64_t(data_.size()))
        return std::nullopt;
    const KLBuddyAdapter& buddy = *data_[size_t(selected_)];
    return ns::Dict{{"jid", buddy.m_jID}, {"name", buddy.m_screenName}};
}

void KLChatsAtListWindowCtrl::selectNextUser()
{
    if (!data_.empty())
        selected_ = std::min<int64_t>(selected_ + 1, int64_t(data_.size()) - 1);
}

void KLChatsAtListWindowCtrl::selectPreviousUser()
{
    if (!data_.empty())
        selected_ = std::max<int64_t>(selected_ - 1, 0);
}

void KLChatsAtListWindowCtrl::clickUserAtRow(size_t row)
{
    if (row >= data_.size())
        return;
    selected_ = int64_t(row);
    const std::optional<ns::Dict> info = getSelectedUserInfo();
    if (delegate_ && info)
        delegate_->selectUserInAtList(*info);
}

void KLChatsAtListWindowCtrl::updateBuddys(const std::vector<std::string>& jids)
{
    for (const std::string& jid : jids)
        for (const auto& buddy : data_)
            if (buddy->m_jID == jid)
                refreshed_.push_back(jid);
}

void KLChatsAtListWindowCtrl::resetWithSessionID(const std::string& sessionId)
{
    if (sessionId.empty() || sessionId != sessionId_)
        return;
    close();
    sessionId_.clear();
    data_.clear();
    selected_ = -1;
    refreshed_.clear();
}

std::vector<std::string> KLChatsAtListWindowCtrl::getSubscribeVisableUsersPresence() const
{
    std::vector<std::string> jids;
    for (size_t row = 0; row < data_.size() && row < kVisibleRows; ++row)
        if (!data_[row]->m_jID.empty())
            jids.push_back(data_[row]->m_jID);
    return jids;
}

void KLChatsAtListWindowCtrl::subscribeVisableUsersPresence()
{
    const std::vector<std::string> jids = getSubscribeVisableUsersPresence();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (messenger && !jids.empty())
        messenger->getBuddiesPresence(jids, true);
}

ns::Window* KLChatsAtListWindowCtrl::window()
{
    if (!window_) {
        window_ = ns::make<ns::Window>(ns::Rect{{0, 0}, {240, 260}}, 0);
        window_->setClassName("KLChatsAtListWindow");
    }
    return window_.get();
}

bool KLChatsAtListWindowCtrl::isWindowVisible() const
{
    return window_ && window_->isVisible();
}

void KLChatsAtListWindowCtrl::showWindow(ns::Object* /*sender*/)
{
    window()->orderFront();
}

void KLChatsAtListWindowCtrl::close()
{
    if (window_)
        window_->orderOut();
}
