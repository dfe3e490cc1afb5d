// The chat list's unread reminders, floating group headers and group
// send-error marks. Scrolling fires documentBoundsDidChange continuously,
// so the counts are debounced and read from each group's running sums of
// its unread rows; the floating headers only move and show or hide, the
// list is never reloaded for them.

#include "chats/list/KLChatsMainListViewController.h"

#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "chats/tab/KLFirstUseView.h"

#include "KCommonUI/KLIMTrackingScrollView.h"

#include "ns/ClipView.h"
#include "ns/Perform.h"
#include "ns/Range.h"
#include "ns/TreeNode.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ReminderRow = KLChatsSessionHeadInfo;

// The floating headers' frames are given from the top of the scroll view;
// an unflipped scroll view counts from its bottom.
ns::Rect reminderFromTop(const ns::View* view, ns::Rect rect)
{
    if (!view->isFlipped())
        rect.origin.y = view->bounds().size.height - rect.origin.y - rect.size.height;
    return rect;
}

} // namespace

// --- Running sums ----------------------------------------------------------------------------------------

const KLChatsMainListViewController::UnreadOrder& KLChatsMainListViewController::unreadOrder(ns::TreeNode* groupNode)
{
    static const UnreadOrder kNone;
    const ReminderRow* header = infoOf(groupNode);
    if (!header || header->underType != ReminderRow::kUnderGroupHeader || header->type > kGroupStarred)
        return kNone;
    UnreadOrder& order = unreadOrders_[header->type];
    if (order.valid && order.group.lock().get() == groupNode && order.childrenVersion == groupNode->childrenVersion() &&
        order.stamp == unreadStamp_)
        return order;
    order = UnreadOrder{};
    order.group = ns::protect(groupNode);
    order.childrenVersion = groupNode->childrenVersion();
    order.stamp = unreadStamp_;
    order.valid = true;
    // Every row whose count is not 0 was noted unread when its model loaded.
    const long headerRow = outlineView_ ? outlineView_->rowForItem(groupNode) : -1;
    const bool shown = headerRow >= 0 && outlineView_->isItemExpanded(groupNode);
    struct Entry {
        size_t index;
        int64_t count;
        bool counts;
    };
    std::vector<Entry> entries;
    for (const std::string& id : unreadRows_[header->type]) {
        ns::TreeNode* row = findRow(id, groupNode);
        const ReminderRow* info = infoOf(row);
        if (!info || info->unreadMessageCount == 0)
            continue;
        // The outline finds a shown row by its index; a hidden one is sought in the group.
        size_t index = ns::NotFound;
        if (shown) {
            const long at = outlineView_->rowForItem(row);
            if (at > headerRow)
                index = size_t(at - headerRow - 1);
        }
        if (index == ns::NotFound || groupNode->childAt(index) != row)
            index = groupNode->indexOfChild(row);
        if (index == ns::NotFound)
            continue;
        entries.push_back({index, info->unreadMessageCount, info->underType != ReminderRow::kUnderApps});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.index < b.index; });
    int64_t sum = 0;
    for (const Entry& entry : entries) {
        if (entry.counts) {
            sum += entry.count;
            order.counted.push_back(entry.index);
            order.sums.push_back(sum);
        }
        if (entry.count > 0)
            order.positive.push_back(entry.index);
    }
    return order;
}

int64_t KLChatsMainListViewController::unreadSumBefore(const UnreadOrder& order, size_t index)
{
    const auto end = std::lower_bound(order.counted.begin(), order.counted.end(), index);
    return end == order.counted.begin() ? 0 : order.sums[size_t(end - order.counted.begin()) - 1];
}

int64_t KLChatsMainListViewController::unreadSumAfter(const UnreadOrder& order, size_t index)
{
    if (order.sums.empty())
        return 0;
    const auto end = std::upper_bound(order.counted.begin(), order.counted.end(), index);
    const int64_t upTo = end == order.counted.begin() ? 0 : order.sums[size_t(end - order.counted.begin()) - 1];
    return order.sums.back() - upTo;
}

long KLChatsMainListViewController::rowOfGroupChild(ns::TreeNode* groupNode, long headerRow, size_t index) const
{
    ns::TreeNode* child = groupNode->childAt(index);
    if (!child || !outlineView_)
        return -1;
    const long row = headerRow + 1 + long(index);
    if (headerRow >= 0 && outlineView_->itemAtRow(row) == child)
        return row;
    return outlineView_->rowForItem(child);
}

// --- Counting ----------------------------------------------------------------------------------------------

int64_t KLChatsMainListViewController::getAllUnvisableCellUnreadCount(bool up)
{
    if (!outlineView_ || !dataNode_)
        return 0;
    // 1. The rows in view.
    const ns::Range shown = outlineView_->rowsInRect(outlineView_->visibleRect());
    if (shown.location == ns::NotFound || shown.length < 3)
        return 0;
    // 2. The first out-of-sight row's neighbour: the partly visible first
    // row counts as above, the last visible one bounds what is below.
    const long boundaryRow = up ? (shown.location > 0 ? long(shown.location) + 1 : 0)
                                : long(shown.location + shown.length) - 1;
    auto* boundary = dynamic_cast<ns::TreeNode*>(outlineView_->itemAtRow(boundaryRow));
    if (!boundary)
        return 0;
    // 3. The groups from the top (up) or the bottom; a group lying wholly on
    // the counted side adds its sum at once, the boundary's group the part
    // of it before (after) the boundary row.
    std::vector<ns::TreeNode*> groups = dataNode_->childNodes().toVector();
    if (!up)
        std::reverse(groups.begin(), groups.end());
    int64_t total = 0;
    for (ns::TreeNode* group : groups) {
        const ReminderRow* header = infoOf(group);
        if (!header)
            continue;
        if (up && group == boundary)
            break;
        if (!outlineView_->isItemExpanded(group)) {
            if (group == boundary)
                break;
            if (up)
                total += header->unreadMessageCount;
            continue;
        }
        const UnreadOrder& order = unreadOrder(group);
        if (boundary->parentNode() == group) {
            const size_t index = group->indexOfChild(boundary);
            if (index != ns::NotFound) {
                total += up ? unreadSumBefore(order, index) : unreadSumAfter(order, index);
                break;
            }
        }
        total += order.sums.empty() ? 0 : order.sums.back();
        if (group == boundary)
            break;
    }
    // 4.
    return total;
}

void KLChatsMainListViewController::delayUpdateUnreadMessagesReminder()
{
    logCall("delayUpdateUnreadMessagesReminder");
    ns::cancelPerforms(this, kReminderName);
    ns::perform(this, kReminderName, kReminderDelay, [this] { updateUnreadMessagesReminder(); });
}

void KLChatsMainListViewController::updateUnreadMessagesReminder()
{
    logCall("updateUnreadMessagesReminder");
    auto protect = ns::protect(this);
    if (!searchKey.empty()) {
        for (KLChatsNewMessageReminderButton* button : {remindButton_.get(), downRemindButton_.get()})
            if (button)
                button->setHidden(true);
        return;
    }
    for (const bool up : {true, false}) {
        KLChatsNewMessageReminderButton* button = up ? remindButton() : downRemindButton();
        const int64_t count = getAllUnvisableCellUnreadCount(up);
        button->setHidden(count == 0);
        if (count == 0)
            continue;
        button->setUnreadCount(count);
        button->setIsUpArrow(up);
        button->setNeedsDisplay(true);
    }
}

// --- Jumping -------------------------------------------------------------------------------------------------

long KLChatsMainListViewController::unreadJumpTarget(bool up)
{
    if (!outlineView_ || !dataNode_)
        return -1;
    std::vector<ns::TreeNode*> groups = dataNode_->childNodes().toVector();
    if (!up)
        std::reverse(groups.begin(), groups.end());
    for (ns::TreeNode* group : groups) {
        const ReminderRow* header = infoOf(group);
        if (!header)
            continue;
        const long headerRow = outlineView_->rowForItem(group);
        // A collapsed header carries its rows' total.
        if (header->unreadMessageCount >= 1)
            return headerRow;
        const UnreadOrder& order = unreadOrder(group);
        if (order.positive.empty())
            continue;
        return rowOfGroupChild(group, headerRow, up ? order.positive.front() : order.positive.back());
    }
    return -1;
}

void KLChatsMainListViewController::showUnreadSession(ns::Object*)
{
    logCall("showUnreadSession");
    auto protect = ns::protect(this);
    remindButton()->setHidden(true);
    const long target = unreadJumpTarget(true);
    if (target < 0 || target >= outlineView_->numberOfRows())
        return;
    outlineView_->scrollRowToVisible(target);
}

void KLChatsMainListViewController::showDownUnreadSession(ns::Object*)
{
    logCall("showDownUnreadSession");
    auto protect = ns::protect(this);
    downRemindButton()->setHidden(true);
    const long target = unreadJumpTarget(false);
    const long rows = outlineView_ ? outlineView_->numberOfRows() : 0;
    if (target < 0 || target >= rows)
        return;
    // Up to two rows below it come into view as well.
    outlineView_->scrollRowToVisible(target + 2 < rows ? target + 2 : target + 1 < rows ? target + 1 : target);
}

// --- Floating headers ----------------------------------------------------------------------------------------

void KLChatsMainListViewController::scrollViewFramDidChange(const ns::Notification*)
{
    logCall("scrollViewFramDidChange");
    if (!scrollView_ || scrollView_->frame().size.width < kFloatHeaderMinWidth)
        return;
    auto protect = ns::protect(this);
    KLIMTrackingScrollView* scroll = scrollView_.get();
    const double height = scroll->frame().size.height;
    const double width = scroll->contentView() ? scroll->contentView()->frame().size.width : scroll->frame().size.width;
    const double strip = KLChatsGroupCellView::kHeight;
    if (isShowApp) {
        floatAppView()->setFrame(reminderFromTop(scroll, ns::Rect{0, height - strip, width, strip}));
        floatRecentView()->setFrame(reminderFromTop(scroll, ns::Rect{0, height - 2 * strip, width, strip}));
    } else {
        floatRecentView()->setFrame(reminderFromTop(scroll, ns::Rect{0, height - strip, width, strip}));
    }
    if (searchKey.empty())
        delayUpdateFloatBottomViewVisableState();
}

void KLChatsMainListViewController::outlineViewFramDidChange(const ns::Notification&)
{
    logCall("outlineViewFramDidChange");
    delayUpdateFloatBottomViewVisableState();
}

void KLChatsMainListViewController::delayUpdateFloatBottomViewVisableState()
{
    logCall("delayUpdateFloatBottomViewVisableState");
    ns::cancelPerforms(this, kFloatBottomName);
    ns::perform(this, kFloatBottomName, kReminderDelay, [this] { updateFloatBottomViewVisableState(); });
}

void KLChatsMainListViewController::updateFloatBottomViewVisableState()
{
    logCall("updateFloatBottomViewVisableState");
    if (!searchKey.empty() || !outlineView_ || !scrollView_)
        return;
    auto protect = ns::protect(this);
    const ns::Rect visible = outlineView_->visibleRect();
    const double visibleBottom = visible.origin.y + visible.size.height;
    const double strip = KLChatsGroupCellView::kHeight;
    // 1.
    ns::TreeNode* recent = getGroupNodeByType(kGroupRecent);
    const long recentRow = recent ? outlineView_->rowForItem(recent) : -1;
    KLChatsGroupCellView* floatingRecent = floatRecentView();
    if (recentRow < 0) {
        floatingRecent->setHidden(false);
        return;
    }
    // 2.
    ns::TreeNode* apps = getGroupNodeByType(kGroupApps);
    // 3. The floating header shows while the real one lies in or below the strip it covers.
    const ns::Rect recentRect = outlineView_->rectOfRow(recentRow);
    floatingRecent->setHidden(visibleBottom >= recentRect.origin.y + (apps ? 2 * strip : strip));
    if (!floatingRecent->isHidden())
        updateFloatViewUnreadStatusWithInfo(infoOf(recent));
    // 4. The first-use tip points at whichever recent-chats header shows.
    if (firstView_ && !firstView_->isClosed()) {
        KLFirstUseView* tip = firstView_.get();
        const ns::Rect anchor = floatingRecent->isHidden()
                                    ? outlineView_->convertRectToView(recentRect, scrollView_.get())
                                    : floatingRecent->frame();
        const ns::Size size = tip->frame().size;
        const float x = float(anchor.size.width) - float(size.width) - 6.0f;
        float y = float(anchor.origin.y) + float(size.height) - 14.0f;
        if (y < float(size.height) - 14.0f) {
            y = float(size.height) - 14.0f;
            // Re-added, it is drawn above the other subviews.
            const ns::Ref<ns::View> keep = firstView_;
            tip->removeFromSuperview();
            scrollView_->addSubview(keep);
        }
        tip->setFrameOrigin(ns::Point{x, y});
        tip->setHidden(false);
    }
    // 5.
    if (apps) {
        KLChatsGroupCellView* floatingApps = floatAppView();
        const ns::Rect appsRect = outlineView_->rectOfRow(outlineView_->rowForItem(apps));
        floatingApps->setHidden(visibleBottom >= appsRect.origin.y + strip);
        if (!floatingApps->isHidden())
            updateFloatViewUnreadStatusWithInfo(infoOf(apps));
    }
}

// --- Send errors ------------------------------------------------------------------------------------------------

void KLChatsMainListViewController::updateGroupSendErrorStatusWithGroupNode(ns::TreeNode* groupNode)
{
    ReminderRow* info = infoOf(groupNode);
    logCall("updateGroupSendErrorStatusWithGroupNode", {info ? info->sessionID : std::string()});
    if (!info)
        return;
    auto protect = ns::protect(this);
    const ns::Ref<ns::TreeNode> keep = ns::protect(groupNode);
    if (info->type == ReminderRow::kRecentGroup || info->type == ReminderRow::kStarredGroup) {
        bool failed = false;
        for (ns::Object* object : groupNode->childObjects()) {
            const auto* row = dynamic_cast<const ReminderRow*>(object);
            if (row && row->showSendError) {
                failed = true;
                break;
            }
        }
        info->showSendError = failed;
        updateCellByNode(groupNode);
    }
    updateFloatViewUnreadStatusWithInfo(info);
}
