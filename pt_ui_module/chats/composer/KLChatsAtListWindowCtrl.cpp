#include "chats/composer/KLChatsAtListWindowCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/composer/KLChatsAtListRowView.h"
#include "contacts/KLBuddyAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/Color.h"
#include "ns/ScrollView.h"
#include "ns/View.h"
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
    reloadRows();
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
    if (data_.empty())
        return;
    selected_ = std::min<int64_t>(selected_ + 1, int64_t(data_.size()) - 1);
    showSelection();
}

void KLChatsAtListWindowCtrl::selectPreviousUser()
{
    if (data_.empty())
        return;
    selected_ = std::max<int64_t>(selected_ - 1, 0);
    showSelection();
}

void KLChatsAtListWindowCtrl::clickUserAtRow(size_t row)
{
    if (row >= data_.size())
        return;
    auto protect = ns::protect(this);
    selected_ = int64_t(row);
    showSelection();
    const std::optional<ns::Dict> info = getSelectedUserInfo();
    if (delegate_ && info)
        delegate_->selectUserInAtList(*info);
}

void KLChatsAtListWindowCtrl::updateBuddys(const std::vector<std::string>& jids)
{
    bool changed = false;
    for (const std::string& jid : jids) {
        for (const auto& buddy : data_) {
            if (buddy->m_jID != jid)
                continue;
            refreshed_.push_back(jid);
            changed = true;
        }
    }
    if (changed)
        reloadRows();
}

void KLChatsAtListWindowCtrl::reloadRows()
{
    if (!window_)
        return;
    const size_t count = data_.size();
    const double width = kWindowWidth;
    // Rows are kept for reuse; extra ones go.
    while (rows_.size() > count) {
        rows_.back()->removeFromSuperview();
        rows_.pop_back();
    }
    const ns::Weak<KLChatsAtListWindowCtrl> weak = ns::weakRef(this);
    while (rows_.size() < count) {
        auto row = ns::make<KLChatsAtListRowView>(ns::Rect{0, 0, width, KLChatsAtListRowView::kHeight});
        row->setIdentifier("atListRow");
        row->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
        row->clickHandler = [weak](size_t index) {
            if (auto self = weak.lock())
                self->clickUserAtRow(index);
        };
        listView_->addSubview(row);
        row->build();
        rows_.push_back(std::move(row));
    }
    for (size_t index = 0; index < count; ++index) {
        const KLBuddyAdapter& buddy = *data_[index];
        KLChatsAtListRowView& row = *rows_[index];
        row.setFrame(ns::Rect{0, double(index) * KLChatsAtListRowView::kHeight, width, KLChatsAtListRowView::kHeight});
        row.setMember(index, buddy.m_jID, buddy.m_screenName, KLNewCommonAPI::getUserAvatarByID(buddy.m_jID),
                      buddy.presenceType);
    }
    listView_->setFrame(ns::Rect{0, 0, width, double(count) * KLChatsAtListRowView::kHeight});
    // As tall as its rows, at most kVisibleRows; the caller places it.
    const double height = double(std::clamp<size_t>(count, 1, kVisibleRows)) * KLChatsAtListRowView::kHeight;
    const ns::Rect frame = window_->frame();
    window_->setFrame(ns::Rect{frame.origin.x, frame.origin.y + frame.size.height - height, width, height}, true);
    showSelection();
}

void KLChatsAtListWindowCtrl::showSelection()
{
    for (size_t index = 0; index < rows_.size(); ++index)
        rows_[index]->setSelected(int64_t(index) == selected_);
    if (selected_ >= 0 && size_t(selected_) < rows_.size())
        rows_[size_t(selected_)]->scrollRectToVisible(rows_[size_t(selected_)]->bounds());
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
    reloadRows();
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
        const double height = double(kVisibleRows) * KLChatsAtListRowView::kHeight;
        window_ = ns::make<ns::Window>(ns::Rect{{0, 0}, {kWindowWidth, height}}, 0);
        window_->setClassName("KLChatsAtListWindow");
        window_->setBackgroundColor(ns::Color::white());
        window_->setHasShadow(true);
        scrollView_ = ns::make<ns::ScrollView>(ns::Rect{0, 0, kWindowWidth, height});
        scrollView_->setIdentifier("atListScrollView");
        scrollView_->setHasVerticalScroller(true);
        scrollView_->setAutohidesScrollers(true);
        scrollView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
        listView_ = ns::make<ns::View>(ns::Rect{0, 0, kWindowWidth, 0});
        listView_->setFlipped(true);
        listView_->setIdentifier("atList");
        scrollView_->setDocumentView(listView_);
        window_->contentView()->addSubview(scrollView_);
        reloadRows();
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
