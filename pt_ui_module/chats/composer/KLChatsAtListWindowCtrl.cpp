/*
 * Runs the pop-up member list: it gathers the rows, shows them in a small child window and hands
 * the chosen person to the delegate. Rows are data_ followed by the members matched_ points at.
 * setData fills data_ directly; in session mode setSessionID or setAllMembers loads allMembers_
 * and updateWithKey filters them through index_. matched_ points into index_, which reads
 * allMembers_, so the three are dropped together. Row views exist just for the rows in view and
 * are filled again as the list scrolls.
 */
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
#include <cmath>

namespace {

// The key's lower-cased length-equal start of a word ("all", "everyone").
bool beginsWord(const std::string& word, const std::string& key)
{
    // An empty key begins any word, so the all-members row is offered before a letter is typed.
    // Only the key is folded, so word must be lower-case: "Ev" begins "everyone".
    if (key.size() > word.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (char(std::tolower(static_cast<unsigned char>(key[i]))) != word[i])
            return false;
    return true;
}

ns::Ref<KLChatsAtListWindowCtrl>& sharedAtListRef()
{
    // Null until defaultWindowController() makes the list and again after releaseShared(), so
    // callers that must not create one can ask for the existing one.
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

KLChatsAtListWindowCtrl* KLChatsAtListWindowCtrl::shownMentionList()
{
    KLChatsAtListWindowCtrl* list = existingWindowController();
    if (!list || !list->isWindowVisible() || list->listType() == kListTypeNewChat)
        return nullptr;
    return list;
}

void KLChatsAtListWindowCtrl::releaseShared()
{
    auto& shared = sharedAtListRef();
    // Closing first takes the window off its parent and the screen and drops the delegate, even if
    // someone else still holds a reference to the list.
    if (shared)
        shared->close();
    shared.reset();
}

KLChatsAtListWindowCtrl::~KLChatsAtListWindowCtrl()
{
    // The scroll observer captures a plain this, so it has to be removed before the object goes.
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

bool KLChatsAtListWindowCtrl::setData(std::vector<ns::Ref<KLBuddyAdapter>> buddies)
{
    return setData(std::move(buddies), false);
}

bool KLChatsAtListWindowCtrl::setData(std::vector<ns::Ref<KLBuddyAdapter>> buddies, bool keepSelectedRow)
{
    // Ends session mode first, so the rows come from data_ alone. If session rows were showing,
    // this also resets the selection, so keepSelectedRow has an effect just between two sets of
    // direct data.
    setSessionID(std::string());
    // Null entries must go here, because the row code dereferences each buddy without a test.
    std::erase_if(buddies, [](const ns::Ref<KLBuddyAdapter>& buddy) {
        return !buddy || buddy->isRobot || buddy->isDeactivated;
    });
    matched_ = nullptr;
    if (buddies.empty()) {
        data_.clear();
        selected_ = -1;
        close();
        return false;
    }
    data_ = std::move(buddies);
    // What is kept is the row's position, not the person in it: with row 5 selected and four new
    // rows, the selection falls back to row 0.
    if (!keepSelectedRow || selected_ < 0 || selected_ >= int64_t(data_.size()))
        selected_ = 0;
    reloadRows();
    return true;
}

// --- Session mode ---------------------------------------------------------------------------------

void KLChatsAtListWindowCtrl::setSessionID(const std::string& sessionId)
{
    // The same id again keeps the loaded members and their index. An empty id is still let through
    // when members are present, since setAllMembers can load them without an id.
    if (sessionId == sessionId_ && !(sessionId.empty() && !allMembers_.empty()))
        return;
    sessionId_ = sessionId;
    forgetMembers();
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
    // messenger is not null here, because the group was reached through it. The order it returns
    // becomes the order of the rows, as the index answers in ascending positions.
    setAllMembers(messenger->sortBudddies(jids));
}

void KLChatsAtListWindowCtrl::setAllMembers(std::vector<ns::Ref<KLBuddyAdapter>> members)
{
    // Deactivated members stay in the list, since index_ leaves them out itself; nulls cannot
    // stay, as the index dereferences each member.
    std::erase_if(members, [](const ns::Ref<KLBuddyAdapter>& buddy) { return !buddy || buddy->isRobot; });
    // The old index refers to allMembers_, so it is dropped before the vector is replaced; the
    // next updateWithKey builds a new one.
    forgetMembers();
    allMembers_ = std::move(members);
}

void KLChatsAtListWindowCtrl::forgetMembers()
{
    // Rows of the members go with them (data mode's rows stay).
    if (matched_) {
        // Cleared before index_, which owns the vector it points at. In this mode data_ holds at
        // most the all-members entry, so it goes too.
        matched_ = nullptr;
        data_.clear();
        selected_ = -1;
    }
    index_.clear();
    indexed_ = false;
    allMembers_.clear();
}

std::vector<ns::Ref<KLBuddyAdapter>> KLChatsAtListWindowCtrl::getData() const
{
    std::vector<ns::Ref<KLBuddyAdapter>> rows(data_);
    if (matched_)
        for (uint32_t member : *matched_)
            rows.push_back(allMembers_[member]);
    return rows;
}

const ns::Ref<KLBuddyAdapter>& KLChatsAtListWindowCtrl::buddyAtRow(size_t row) const
{
    // The row must be below rowCount(), since matched_ is not tested. With the all-members entry
    // in data_, row 3 is (*matched_)[2], which in turn is a position in allMembers_.
    return row < data_.size() ? data_[row] : allMembers_[(*matched_)[row - data_.size()]];
}

void KLChatsAtListWindowCtrl::updateWithKey(const std::string& key)
{
    // Without session members the key is ignored, which leaves rows given through setData
    // untouched.
    if (allMembers_.empty())
        return;
    data_.clear();
    if (beginsWord("all", key) || beginsWord("everyone", key)) {
        auto all = ns::make<KLBuddyAdapter>();
        all->m_jID = kAtAllJid;
        all->m_screenName = kAtAllName;
        data_.push_back(std::move(all));
    }
    // The index is built on the first key after the members change, and later keys reuse it.
    if (!indexed_) {
        index_.build(allMembers_);
        indexed_ = true;
    }
    // Points at a vector owned by index_ that the next match may overwrite, so it is taken anew
    // for each key.
    matched_ = &index_.match(key);
    // Each key moves the selection back to the top row, which is the all-members entry when there
    // is one.
    selected_ = rowCount() == 0 ? -1 : 0;
    if (rowCount() == 0) {
        // close() also drops the delegate, so showing the list again takes a new showAbove(). The
        // members and the index stay, and a shorter key can find rows again. A hidden window makes
        // close() return early, hence the reload after it.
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
    // A selection of -1 means no row.
    if (selected_ < 0 || selected_ >= int64_t(rowCount()))
        return std::nullopt;
    const KLBuddyAdapter& buddy = *buddyAtRow(size_t(selected_));
    return ns::Dict{{"jid", buddy.m_jID}, {"name", buddy.m_screenName}};
}

void KLChatsAtListWindowCtrl::selectNextUser()
{
    // The selection stops at the last row instead of wrapping round; selectPreviousUser() stops at
    // the first in the same way.
    if (selected_ < 0 || selected_ + 1 >= int64_t(rowCount()))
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
    if (row >= rowCount())
        return;
    selected_ = int64_t(row);
    showSelection();
    // The clicked row shows as selected for kClickDelay before the list closes. Another click
    // within that time restarts the wait, and the row clicked last is the one reported.
    ns::cancelPerforms(this, "selectAndClose");
    const ns::Weak<KLChatsAtListWindowCtrl> weak = ns::weakRef(this);
    ns::perform(this, "selectAndClose", kClickDelay, [weak] {
        if (auto self = weak.lock())
            self->selectAndClose();
    });
}

void KLChatsAtListWindowCtrl::selectAndClose()
{
    // The delegate may release the list during its call.
    auto protect = ns::protect(this);
    const std::optional<ns::Dict> info = getSelectedUserInfo();
    // Comes before close(), which clears both the rows and the delegate. If the list was closed
    // during the click delay, there is no selection and no delegate left, and nothing is reported.
    if (delegate_ && info)
        delegate_->selectUserInAtList(*info);
    close();
}

void KLChatsAtListWindowCtrl::updateBuddys(const std::vector<std::string>& jids)
{
    if (!window_)
        return;
    const auto [first, last] = visibleRowRange();
    std::vector<size_t> redraw;
    for (size_t row = first; row < last; ++row) {
        const std::string& jid = buddyAtRow(row)->m_jID;
        // An empty list of ids stands for everyone, so each row in view is redrawn.
        if (jids.empty()) {
            redraw.push_back(row);
            continue;
        }
        if (jid.empty())
            continue;
        if (std::find(jids.begin(), jids.end(), jid) != jids.end()) {
            redraw.push_back(row);
            break;
        }
    }
    for (size_t row : redraw) {
        refreshed_.push_back(buddyAtRow(row)->m_jID);
        // rows_ starts at the first visible row: with first at 4, row 6 is shown by rows_[2]. The
        // test covers a range that has grown since the last layout.
        if (row - first < rows_.size())
            updateRowView(*rows_[row - first], row);
    }
}

// --- Rows and window ------------------------------------------------------------------------------

void KLChatsAtListWindowCtrl::adjustWindow()
{
    const bool newChat = listType_ != 0;
    // The window grows with the rows up to the limit for its type; beyond that the list view,
    // sized for the full count, scrolls inside it.
    const size_t shown = std::min(rowCount(), newChat ? kVisibleRowsNewChat : kVisibleRows);
    const double width = newChat ? kWindowWidthNewChat : kWindowWidth;
    const double height = kRowPitch * double(shown) + kWindowExtra;
    const ns::Rect frame = window_->frame();
    // The origin stays: the list grows upward over the text.
    window_->setFrame(ns::Rect{frame.origin.x, frame.origin.y, width, height}, true);
    // Half of the extra height lies below the scroll view and half above it.
    scrollView_->setFrame(ns::Rect{0, kWindowExtra / 2, width, height - kWindowExtra});
    listView_->setFrame(ns::Rect{0, 0, width, double(rowCount()) * kRowPitch});
}

std::pair<size_t, size_t> KLChatsAtListWindowCtrl::visibleRowRange() const
{
    const size_t count = rowCount();
    if (!scrollView_ || count == 0)
        return {0, 0};
    const ns::Rect visible = scrollView_->documentVisibleRect();
    // The range is half-open and includes rows partly in view. With a pitch of 40, an offset of 50
    // and a height of 100, it runs from floor(1.25) = 1 to ceil(3.75) = 4, so rows 1 to 3. An
    // offset above the top counts as 0.
    const size_t first = std::min(count, size_t(std::max(0.0, visible.origin.y) / kRowPitch));
    const size_t last = std::min(count, size_t(std::ceil((visible.origin.y + visible.size.height) / kRowPitch)));
    return {first, std::max(first, last)};
}

void KLChatsAtListWindowCtrl::layoutVisibleRows()
{
    if (!window_)
        return;
    const auto [first, last] = visibleRowRange();
    const size_t count = last - first;
    const double width = listView_->frame().size.width;
    // Views are reused by place, not by person: surplus ones leave from the end, lacking ones are
    // added, and the loop at the bottom gives each its present index and member.
    while (rows_.size() > count) {
        rows_.back()->removeFromSuperview();
        rows_.pop_back();
    }
    const ns::Weak<KLChatsAtListWindowCtrl> weak = ns::weakRef(this);
    while (rows_.size() < count) {
        auto row = ns::make<KLChatsAtListRowView>(ns::Rect{0, 0, width, KLChatsAtListRowView::kHeight});
        row->setIdentifier("atListRow");
        row->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
        // The list owns its rows and each row owns this handler, so a strong reference here would
        // keep the list alive for good.
        row->clickHandler = [weak](size_t index) {
            if (auto self = weak.lock())
                self->clickUserAtRow(index);
        };
        listView_->addSubview(row);
        row->build();
        rows_.push_back(std::move(row));
    }
    for (size_t i = 0; i < count; ++i) {
        const size_t index = first + i;
        // The frame is set before the row is filled, because setDeactivated lays out the name from
        // the row's current width.
        rows_[i]->setFrame(ns::Rect{0, double(index) * kRowPitch, width, KLChatsAtListRowView::kHeight});
        updateRowView(*rows_[i], index);
    }
}

void KLChatsAtListWindowCtrl::updateRowView(KLChatsAtListRowView& row, size_t index)
{
    const KLBuddyAdapter& buddy = *buddyAtRow(index);
    const bool atAll = buddy.m_jID == kAtAllJid;
    KLUserModule* users = KLUserModule::shareInstance();
    // The mention list's own look; the new chat's picker keeps its lighter one.
    row.setMentionLook(listType_ == 0);
    // Follows setMentionLook, since setMember picks the avatar's style by the look.
    row.setMember(index, buddy.m_jID, buddy.m_screenName,
                  atAll ? nullptr : KLNewCommonAPI::getUserAvatarByID(buddy.m_jID), buddy.presenceType, atAll);
    // Called for ordinary members as well, so that a reused row loses the label of the person it
    // showed before. Without a user module nobody counts as deactivated.
    row.setDeactivated(!atAll && users && users->isDeactivedBuddy(buddy.m_jID));
    row.setSelected(int64_t(index) == selected_);
}

void KLChatsAtListWindowCtrl::reloadRows()
{
    // Rows may be set before the window exists; window() calls this once it has built the views.
    if (!window_)
        return;
    // The scroll view needs its new size first, because the range of visible rows is read from it.
    adjustWindow();
    if (selected_ >= 0 && size_t(selected_) < rowCount())
        showSelection();
    else
        layoutVisibleRows();
}

void KLChatsAtListWindowCtrl::showSelection()
{
    if (selected_ >= 0 && size_t(selected_) < rowCount() && listView_)
        listView_->scrollRectToVisible(ns::Rect{0, double(selected_) * kRowPitch, 1, KLChatsAtListRowView::kHeight});
    // Needed even though scrolling triggers a layout of its own: a selection already in view moves
    // nothing, yet the highlight has to change. It comes after the scroll so that the new range is
    // used.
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
    // With the id forgotten, setSessionID loads the members afresh for the same session instead of
    // taking its early return.
    sessionId_.clear();
    forgetMembers();
    refreshed_.clear();
    reloadRows();
}

std::vector<std::string> KLChatsAtListWindowCtrl::getSubscribeVisableUsersPresence() const
{
    std::vector<std::string> jids;
    // A hidden list asks for nobody's presence; the all-members entry is left out below because it
    // is not a person.
    if (!isWindowVisible())
        return jids;
    const auto [first, last] = visibleRowRange();
    for (size_t row = first; row < last; ++row)
        if (const std::string& jid = buddyAtRow(row)->m_jID; !jid.empty() && jid != kAtAllJid)
            jids.push_back(jid);
    return jids;
}

void KLChatsAtListWindowCtrl::subscribeVisableUsersPresence()
{
    const std::vector<std::string> jids = getSubscribeVisableUsersPresence();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Also ends the call when the list was closed while the delayed request was waiting.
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
        // Flipped, so that row 0 lies at the top and a row's offset is its index times the pitch.
        listView_->setFlipped(true);
        listView_->setIdentifier("atList");
        scrollView_->setDocumentView(listView_);
        window_->contentView()->addSubview(scrollView_);
        ns::ClipView* clip = scrollView_->contentView();
        // The clip view's bounds move as the list scrolls; without this setting no notice is
        // posted and rows scrolled into view would get no views.
        clip->setPostsBoundsChangedNotifications(true);
        ns::NotificationCenter::defaultCenter().addObserver(this, ns::ViewBoundsDidChangeNotification, clip,
                                                            [this](const ns::Notification&) { scrolled(); });
        // Replaces the provisional size with one for the actual rows and list type, and shows rows
        // set before the window existed.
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

void KLChatsAtListWindowCtrl::showAbove(ns::Window* parent, ns::Point origin, KLChatsAtListWindowDelegate* delegate)
{
    // Passed on each showing, because close() and removeFromPrarentWindow() forget the delegate.
    setDelegate(delegate);
    // Just the origin is set; the size follows the rows, and adjustWindow() leaves the origin
    // alone.
    window()->setFrameOrigin(origin);
    showWindow(nullptr);
    if (parent && window_->parentWindow() != parent)
        parent->addChildWindow(window_, ns::WindowOrderingMode::Above);
}

void KLChatsAtListWindowCtrl::close()
{
    // For a hidden or unbuilt window nothing happens at all: rows, selection and delegate keep
    // their values.
    if (!isWindowVisible())
        return;
    auto protect = ns::protect(this);
    data_.clear();
    matched_ = nullptr;
    selected_ = -1;
    // With the rows emptied first, this removes the row views. allMembers_ and index_ remain, so
    // the next key can fill the list again.
    reloadRows();
    delegate_ = nullptr;
    if (ns::Window* parent = window_->parentWindow())
        parent->removeChildWindow(window_.get());
    window_->orderOut();
}

void KLChatsAtListWindowCtrl::removeFromPrarentWindow()
{
    // Unlike close(), this keeps the rows and the selection. The delegate is dropped even when the
    // window has no parent, in which case the window is not ordered out.
    delegate_ = nullptr;
    if (window_ && window_->parentWindow()) {
        window_->parentWindow()->removeChildWindow(window_.get());
        window_->orderOut();
    }
}
