#include "chats/composer/KLChatsAtListWindowCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/composer/KLChatsAtListRowView.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ScrollView.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

// The key's lower-cased length-equal start of a word ("all", "everyone").
bool beginsWord(const std::string& word, const std::string& key)
{
    if (key.size() > word.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (char(std::tolower(static_cast<unsigned char>(key[i]))) != word[i])
            return false;
    return true;
}

// The index's bucket of a unit: ASCII letters folded; -1 for any other.
int bucketOf(char16_t unit)
{
    if (unit >= u'A' && unit <= u'Z')
        unit = char16_t(unit - u'A' + u'a');
    return unit < 0x80 ? int(unit) : -1;
}

// A key's first UTF-16 unit; one outside every bucket when it has none.
char16_t firstUnitOf(const std::string& key)
{
    const std::u16string units = ns::str::toUtf16(key.substr(0, 4));
    return units.empty() ? char16_t(0xFFFD) : units.front();
}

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

KLChatsAtListWindowCtrl::~KLChatsAtListWindowCtrl()
{
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

bool KLChatsAtListWindowCtrl::setData(std::vector<ns::Ref<KLBuddyAdapter>> buddies)
{
    return setData(std::move(buddies), false);
}

bool KLChatsAtListWindowCtrl::setData(std::vector<ns::Ref<KLBuddyAdapter>> buddies, bool keepSelectedRow)
{
    setSessionID(std::string());
    std::erase_if(buddies, [](const ns::Ref<KLBuddyAdapter>& buddy) {
        return !buddy || buddy->isRobot || buddy->isDeactivated;
    });
    if (buddies.empty()) {
        data_.clear();
        selected_ = -1;
        close();
        return false;
    }
    data_ = std::move(buddies);
    if (!keepSelectedRow || selected_ < 0 || selected_ >= int64_t(data_.size()))
        selected_ = 0;
    reloadRows();
    return true;
}

// --- Session mode ---------------------------------------------------------------------------------

void KLChatsAtListWindowCtrl::setSessionID(const std::string& sessionId)
{
    if (sessionId == sessionId_ && !(sessionId.empty() && !allMembers_.empty()))
        return;
    sessionId_ = sessionId;
    allMembers_.clear();
    indexed_ = false;
    hasLastResult_ = false;
    if (sessionId.empty())
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<KLMessageSessionAdapter> session = messenger ? messenger->getSessionByID(sessionId) : nullptr;
    ns::Ref<KLSessionGroupAdapter> group = session ? session->getSessionGroup() : nullptr;
    if (!group)
        return;
    std::vector<std::string> jids;
    for (const auto& buddy : group->getBuddiesWithoutMyselfAndRobot())
        if (buddy && !buddy->m_jID.empty())
            jids.push_back(buddy->m_jID);
    setAllMembers(messenger->sortBudddies(jids));
}

void KLChatsAtListWindowCtrl::setAllMembers(std::vector<ns::Ref<KLBuddyAdapter>> members)
{
    std::erase_if(members, [](const ns::Ref<KLBuddyAdapter>& buddy) { return !buddy || buddy->isRobot; });
    allMembers_ = std::move(members);
    indexed_ = false;
    hasLastResult_ = false;
}

void KLChatsAtListWindowCtrl::buildIndex()
{
    firstUnitIndex_.assign(0x80, {});
    candidates_.clear();
    std::vector<size_t> nonAscii;
    for (size_t index = 0; index < allMembers_.size(); ++index) {
        const KLBuddyAdapter& buddy = *allMembers_[index];
        bool buckets[0x80] = {};
        bool other = false;
        auto mark = [&](const std::u16string& units, size_t at) {
            if (at >= units.size())
                return;
            const int bucket = bucketOf(units[at]);
            bucket < 0 ? void(other = true) : void(buckets[bucket] = true);
        };
        const std::u16string name = ns::str::toUtf16(buddy.m_screenName);
        mark(name, 0);
        for (size_t at = name.find(u' '); at != std::u16string::npos; at = name.find(u' ', at + 1))
            mark(name, at + 1);
        mark(ns::str::toUtf16(buddy.m_email), 0);
        for (int bucket = 0; bucket < 0x80; ++bucket)
            if (buckets[bucket])
                firstUnitIndex_[size_t(bucket)].push_back(index);
        if (other)
            nonAscii.push_back(index);
    }
    // A non-ASCII start may fold to any letter: it stays a candidate of all.
    for (auto& bucket : firstUnitIndex_) {
        std::vector<size_t> merged;
        merged.reserve(bucket.size() + nonAscii.size());
        std::merge(bucket.begin(), bucket.end(), nonAscii.begin(), nonAscii.end(), std::back_inserter(merged));
        merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
        bucket = std::move(merged);
    }
    indexed_ = true;
}

const std::vector<size_t>& KLChatsAtListWindowCtrl::candidatesFor(char16_t first)
{
    if (!indexed_)
        buildIndex();
    const int bucket = bucketOf(first);
    if (bucket >= 0)
        return firstUnitIndex_[size_t(bucket)];
    candidates_.resize(allMembers_.size());
    for (size_t i = 0; i < candidates_.size(); ++i)
        candidates_[i] = i;
    return candidates_;
}

void KLChatsAtListWindowCtrl::updateWithKey(const std::string& key)
{
    if (allMembers_.empty())
        return;
    data_.clear();
    if (beginsWord("all", key) || beginsWord("everyone", key)) {
        auto all = ns::make<KLBuddyAdapter>();
        all->m_jID = kAtAllJid;
        all->m_screenName = kAtAllName;
        data_.push_back(std::move(all));
    }
    // A longer key only narrows the last key's members.
    std::vector<size_t> matched;
    if (!key.empty()) {
        const bool narrows = hasLastResult_ && !lastKey_.empty() && key.size() > lastKey_.size()
                             && key.compare(0, lastKey_.size(), lastKey_) == 0;
        const std::vector<size_t>& pool = narrows ? lastResult_ : candidatesFor(firstUnitOf(key));
        for (size_t index : pool)
            if (allMembers_[index]->isConformToSearchKey(key))
                matched.push_back(index);
        lastKey_ = key;
        lastResult_ = matched;
        hasLastResult_ = true;
    } else {
        hasLastResult_ = false;
        matched.resize(allMembers_.size());
        for (size_t i = 0; i < matched.size(); ++i)
            matched[i] = i;
    }
    for (size_t index : matched)
        if (!allMembers_[index]->isDeactivated)
            data_.push_back(allMembers_[index]);
    selected_ = data_.empty() ? -1 : 0;
    if (data_.empty()) {
        close();
        reloadRows();
        return;
    }
    reloadRows();
    subscribeVisableUsersPresence();
}

// --- Selection ------------------------------------------------------------------------------------

std::optional<ns::Dict> KLChatsAtListWindowCtrl::getSelectedUserInfo() const
{
    if (selected_ < 0 || selected_ >= int64_t(data_.size()))
        return std::nullopt;
    const KLBuddyAdapter& buddy = *data_[size_t(selected_)];
    return ns::Dict{{"jid", buddy.m_jID}, {"name", buddy.m_screenName}};
}

void KLChatsAtListWindowCtrl::selectNextUser()
{
    if (selected_ < 0 || selected_ + 1 >= int64_t(data_.size()))
        return;
    ++selected_;
    showSelection();
}

void KLChatsAtListWindowCtrl::selectPreviousUser()
{
    if (selected_ <= 0)
        return;
    --selected_;
    showSelection();
}

void KLChatsAtListWindowCtrl::clickUserAtRow(size_t row)
{
    if (row >= data_.size())
        return;
    selected_ = int64_t(row);
    showSelection();
    ns::cancelPerforms(this, "selectAndClose");
    const ns::Weak<KLChatsAtListWindowCtrl> weak = ns::weakRef(this);
    ns::perform(this, "selectAndClose", kClickDelay, [weak] {
        if (auto self = weak.lock())
            self->selectAndClose();
    });
}

void KLChatsAtListWindowCtrl::selectAndClose()
{
    auto protect = ns::protect(this);
    const std::optional<ns::Dict> info = getSelectedUserInfo();
    if (delegate_ && info)
        delegate_->selectUserInAtList(*info);
    close();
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
        layoutVisibleRows();
}

// --- Rows and window ------------------------------------------------------------------------------

void KLChatsAtListWindowCtrl::adjustWindow()
{
    const bool newChat = listType_ != 0;
    const size_t shown = std::min(data_.size(), newChat ? kVisibleRowsNewChat : kVisibleRows);
    const double width = newChat ? kWindowWidthNewChat : kWindowWidth;
    const double height = kRowPitch * double(shown) + kWindowExtra;
    const ns::Rect frame = window_->frame();
    // The origin stays: the list grows upward over the text.
    window_->setFrame(ns::Rect{frame.origin.x, frame.origin.y, width, height}, true);
    scrollView_->setFrame(ns::Rect{0, kWindowExtra / 2, width, height - kWindowExtra});
    listView_->setFrame(ns::Rect{0, 0, width, double(data_.size()) * kRowPitch});
}

std::pair<size_t, size_t> KLChatsAtListWindowCtrl::visibleRowRange() const
{
    if (!scrollView_ || data_.empty())
        return {0, 0};
    const ns::Rect visible = scrollView_->documentVisibleRect();
    const size_t first = std::min(data_.size(), size_t(std::max(0.0, visible.origin.y) / kRowPitch));
    const size_t last = std::min(data_.size(), size_t(std::ceil((visible.origin.y + visible.size.height) / kRowPitch)));
    return {first, std::max(first, last)};
}

void KLChatsAtListWindowCtrl::layoutVisibleRows()
{
    if (!window_)
        return;
    const auto [first, last] = visibleRowRange();
    const size_t count = last - first;
    const double width = listView_->frame().size.width;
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
    KLUserModule* users = KLUserModule::shareInstance();
    for (size_t i = 0; i < count; ++i) {
        const size_t index = first + i;
        const KLBuddyAdapter& buddy = *data_[index];
        KLChatsAtListRowView& row = *rows_[i];
        row.setFrame(ns::Rect{0, double(index) * kRowPitch, width, KLChatsAtListRowView::kHeight});
        const bool atAll = buddy.m_jID == kAtAllJid;
        row.setMember(index, buddy.m_jID, buddy.m_screenName,
                      atAll ? nullptr : KLNewCommonAPI::getUserAvatarByID(buddy.m_jID), buddy.presenceType);
        row.setDeactivated(!atAll && users && users->isDeactivedBuddy(buddy.m_jID));
        row.setSelected(int64_t(index) == selected_);
    }
}

void KLChatsAtListWindowCtrl::reloadRows()
{
    if (!window_)
        return;
    adjustWindow();
    if (selected_ >= 0 && size_t(selected_) < data_.size())
        showSelection();
    else
        layoutVisibleRows();
}

void KLChatsAtListWindowCtrl::showSelection()
{
    if (selected_ >= 0 && size_t(selected_) < data_.size() && listView_)
        listView_->scrollRectToVisible(ns::Rect{0, double(selected_) * kRowPitch, 1, KLChatsAtListRowView::kHeight});
    layoutVisibleRows();
}

void KLChatsAtListWindowCtrl::scrolled()
{
    layoutVisibleRows();
    // Once scrolling settles, the rows then in view get their presence.
    ns::cancelPerforms(this, "subscribeVisableUsersPresence");
    const ns::Weak<KLChatsAtListWindowCtrl> weak = ns::weakRef(this);
    ns::perform(this, "subscribeVisableUsersPresence", kPresenceDelay, [weak] {
        if (auto self = weak.lock())
            self->subscribeVisableUsersPresence();
    });
}

void KLChatsAtListWindowCtrl::resetWithSessionID(const std::string& sessionId)
{
    if (sessionId.empty() || sessionId != sessionId_)
        return;
    close();
    sessionId_.clear();
    allMembers_.clear();
    indexed_ = false;
    hasLastResult_ = false;
    data_.clear();
    selected_ = -1;
    refreshed_.clear();
    reloadRows();
}

std::vector<std::string> KLChatsAtListWindowCtrl::getSubscribeVisableUsersPresence() const
{
    std::vector<std::string> jids;
    if (!isWindowVisible())
        return jids;
    const auto [first, last] = visibleRowRange();
    for (size_t row = first; row < last; ++row)
        if (!data_[row]->m_jID.empty() && data_[row]->m_jID != kAtAllJid)
            jids.push_back(data_[row]->m_jID);
    return jids;
}

void KLChatsAtListWindowCtrl::subscribeVisableUsersPresence()
{
    const std::vector<std::string> jids = getSubscribeVisableUsersPresence();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || jids.empty())
        return;
    messenger->subscribeContactsPresence_v2(jids, 1);
    messenger->getBuddiesPresence(jids, false);
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->refreshBuddyVCards(jids);
}

ns::Window* KLChatsAtListWindowCtrl::window()
{
    if (!window_) {
        const double height = double(kVisibleRows) * kRowPitch + kWindowExtra;
        window_ = ns::make<ns::Window>(ns::Rect{{0, 0}, {kWindowWidth, height}}, 0);
        window_->setClassName("KLChatsAtListWindow");
        window_->setBackgroundColor(ns::Color::white());
        window_->setHasShadow(true);
        window_->setLevel(1);
        scrollView_ = ns::make<ns::ScrollView>(ns::Rect{0, kWindowExtra / 2, kWindowWidth, height - kWindowExtra});
        scrollView_->setIdentifier("atListScrollView");
        scrollView_->setHasVerticalScroller(true);
        scrollView_->setAutohidesScrollers(true);
        listView_ = ns::make<ns::View>(ns::Rect{0, 0, kWindowWidth, 0});
        listView_->setFlipped(true);
        listView_->setIdentifier("atList");
        scrollView_->setDocumentView(listView_);
        window_->contentView()->addSubview(scrollView_);
        ns::ClipView* clip = scrollView_->contentView();
        clip->setPostsBoundsChangedNotifications(true);
        ns::NotificationCenter::defaultCenter().addObserver(this, ns::ViewBoundsDidChangeNotification, clip,
                                                            [this](const ns::Notification&) { scrolled(); });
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
    if (!isWindowVisible())
        return;
    auto protect = ns::protect(this);
    data_.clear();
    selected_ = -1;
    reloadRows();
    delegate_ = nullptr;
    if (ns::Window* parent = window_->parentWindow())
        parent->removeChildWindow(window_.get());
    window_->orderOut();
}

void KLChatsAtListWindowCtrl::removeFromPrarentWindow()
{
    delegate_ = nullptr;
    if (window_ && window_->parentWindow()) {
        window_->parentWindow()->removeChildWindow(window_.get());
        window_->orderOut();
    }
}
