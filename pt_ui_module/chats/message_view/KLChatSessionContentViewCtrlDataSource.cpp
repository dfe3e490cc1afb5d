// The message list as its outline's data source and delegate: which row
// view shows each node, the height of every row (measured once and cached
// in the row model), which rows select, the highlight that follows the
// selection, the Home and End keys, and the mouse events of the list's
// window that reach its message text.
#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/message_view/KLChatMessageOpener.h"
#include "chats/message_view/KLChatMsgItemDateView.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatNoMouseDownTextView.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KLUtil.h"

#include "ns/AnimationContext.h"
#include "ns/AttributedString.h"
#include "ns/DispatchSource.h"
#include "ns/DraggingDestination.h"
#include "ns/Event.h"
#include "ns/FileManager.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/Pasteboard.h"
#include "ns/Perform.h"
#include "ns/TableColumn.h"
#include "ns/TableRowView.h"
#include "ns/TextView.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using DataSourceLog = KLChatCallLog;

// Counts real text measurements, not height queries: an answer from the row model's cached height
// leaves it unchanged. It is shared by all message lists.
uint64_t gTextMeasurements = 0;

// The re-measuring of rows after a width change, one chunk a pass.
constexpr const char* kWidthSweepName = "continueWidthSweep";

// A missing date gives false here, so callers that treat undated rows alike have to test for the
// missing date themselves.
bool dataSourceIsEpochDate(const std::optional<ns::Date>& date)
{
    return date && date->timeIntervalSince1970() == 0;
}

// An empty path and a directory both count as no file.
bool dataSourceFileExists(const std::string& path)
{
    bool directory = false;
    return !path.empty() && ns::FileManager::defaultManager().fileExists(path, &directory) && !directory;
}

} // namespace

// --- Nodes ------------------------------------------------------------------------------------

std::vector<ns::TreeNode*> KLChatSessionContentViewCtrl::childrenForItem(ns::TreeNode* node) const
{
    // A null node stands for the root, the same convention the outline callbacks below use for a
    // null item.
    const ns::TreeNode* parent = node ? node : messagesNode_.get();
    std::vector<ns::TreeNode*> children;
    if (parent) {
        // The result is a copy of the child list, so a caller can add or remove nodes while going
        // through it. The pointers do not own the nodes, though.
        for (ns::TreeNode* child : parent->childNodes())
            children.push_back(child);
    }
    return children;
}

long KLChatSessionContentViewCtrl::numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item)
{
    const auto* node = item ? dynamic_cast<ns::TreeNode*>(item) : messagesNode_.get();
    return node ? long(node->childCount()) : 0;
}

ns::Ref<ns::Object> KLChatSessionContentViewCtrl::child(ns::OutlineView*, long index, ns::Object* item)
{
    // An item that is not a tree node gives a null node, and so null instead of a child of the
    // root; only a null item means the root.
    const auto* node = item ? dynamic_cast<ns::TreeNode*>(item) : messagesNode_.get();
    ns::TreeNode* child = node && index >= 0 ? node->childAt(size_t(index)) : nullptr;
    return child ? ns::protect(child) : nullptr;
}

bool KLChatSessionContentViewCtrl::isItemExpandable(ns::OutlineView*, ns::Object* item)
{
    const auto* node = dynamic_cast<ns::TreeNode*>(item);
    // Only direct children of the root, the group rows, expand. Message rows lie one level lower,
    // and shouldSelectItem draws its line at the same place.
    return node && messagesNode_ && node->parentNode() == messagesNode_.get();
}

// --- Row views ------------------------------------------------------------------------------------

ns::Ref<ns::View> KLChatSessionContentViewCtrl::viewForTableColumn(ns::OutlineView* outline, ns::TableColumn*,
                                                                   ns::Object* object)
{
    KLChatMsgItemInfo* item = itemOf(dynamic_cast<ns::TreeNode*>(object));
    if (!item || !outline)
        return nullptr;
    return messageRowViewForItem(outline, item);
}

// Rows take one of two view types, each reused under its own identifier: the date view for group
// rows and system messages, the message view for the rest. A reused view still carries its former
// row's state, so the item and the height callback are set again before updateUI on both paths.
ns::Ref<ns::View> KLChatSessionContentViewCtrl::messageRowViewForItem(ns::OutlineView* outline, KLChatMsgItemInfo* item)
{
    // Row views keep these callbacks, so they hold the list weakly; a strong reference would keep
    // the list alive through its own rows.
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    auto heightChanged = [weak](KLChatMsgItemInfo* changed, bool queued) {
        auto self = weak.lock();
        if (!self || !changed)
            return;
        // A queued change waits for the timer and is held back during live scrolling; the other
        // kind is applied to the outline at once.
        if (queued)
            self->cellViewHeightDidChange(changed);
        else
            self->applyRowHeightChange(changed);
    };
    // A row shown before the sweep after a width change reached it is
    // measured again on the next pass, with the other shown rows.
    if (isMeasuredAtOtherWidth(item))
        scheduleWidthSweep();
    // The outline may not have a width yet, and a new view still needs a usable frame.
    const double width = outline->bounds().size.width > 0 ? outline->bounds().size.width : 600;
    const ns::Ref<KLChatMsgItemInfo> row = ns::protect(item);
    KLMessageAdapter* message = item->messageInfo().get();
    const bool dateLevel = item->infoType() != KLChatMsgItemInfo::kInfoTypeMessage;
    if (dateLevel || (message && message->isSystemMessage())) {
        auto view = std::dynamic_pointer_cast<KLChatMsgItemDateView>(outline->makeViewWithIdentifier(kDateCellIdentifier, this));
        if (!view) {
            view = ns::make<KLChatMsgItemDateView>(ns::Rect{0, 0, width, item->height()});
            view->initWithFrame();
            view->setIdentifier(kDateCellIdentifier);
        }
        // The order of the tests matters: a system message is settled first, then the hint and the
        // error group, and only a row that is none of these is checked for a date. An error group
        // without a date therefore still gets its own type.
        uint64_t type = KLChatMsgItemDateView::kContentTypeDate;
        if (!dateLevel)
            type = KLChatMsgItemDateView::kContentTypeSystem;
        else if (item->infoType() == KLChatMsgItemInfo::kInfoTypeUnreadHint)
            type = KLChatMsgItemDateView::kContentTypeUnreadHint;
        else if (item->infoType() == KLChatMsgItemInfo::kInfoTypeErrorGroup)
            type = KLChatMsgItemDateView::kContentTypeSendFailedGroup;
        else if (!item->date() || dataSourceIsEpochDate(item->date()))
            type = KLChatMsgItemDateView::kContentTypeUndated;
        view->setContentType(type);
        view->setItem(row);
        view->setViewHeightDidChange(heightChanged);
        view->updateUI();
        return view;
    }
    auto view = std::dynamic_pointer_cast<KLChatMsgItemView>(outline->makeViewWithIdentifier(kMessageCellIdentifier, this));
    if (!view) {
        view = ns::make<KLChatMsgItemView>(ns::Rect{0, 0, width, item->height()});
        view->commonInit();
        view->setIdentifier(kMessageCellIdentifier);
        view->setItem(row);
        // Set only when the view is created, which works for reused views because the handler is
        // passed the message being shown instead of capturing one.
        view->setMoreButtonHandler([weak](KLMessageAdapter* shown, ns::Button* button) {
            if (auto self = weak.lock())
                self->showMenuWithMessage(shown, button);
        });
        view->setImageMoreButtonHandler([weak](KLMessageAdapter* shown, int64_t status, ns::Button* button) {
            if (auto self = weak.lock())
                self->showImageMenuWithMessage(shown, status, button);
        });
        view->setMessageOpener(messageOpener());
    }
    view->setItem(row);
    view->setViewHeightDidChange(heightChanged);
    // Lets a shown row be found by its message id. The entry is weak, so it does not keep a view
    // alive, and a later view for the same message replaces it.
    if (message && !message->m_msgID.empty())
        shownRows_[message->m_msgID] = ns::weakRef(view.get());
    view->updateUI();
    return view;
}

// --- Heights --------------------------------------------------------------------------------------

ns::AttributedString& KLChatSessionContentViewCtrl::measuringString()
{
    // One string serves all text measurements to spare an allocation for each row. Its content
    // lasts only until the next measurement, so no caller may hold on to it.
    static const ns::Ref<ns::AttributedString> measuring = ns::make<ns::AttributedString>(std::string());
    return *measuring;
}

uint64_t KLChatSessionContentViewCtrl::textMeasurementCount()
{
    return gTextMeasurements;
}

// Answers from the cheapest source first: a fixed height for group rows, then the cached height if
// it fits the current width, and only then a measurement. Rows that match no measured kind return
// the model's height without being marked ready, so they come through here again on the next
// query.
double KLChatSessionContentViewCtrl::heightOfRowByItem(ns::OutlineView*, ns::Object* object)
{
    KLChatMsgItemInfo* item = itemOf(dynamic_cast<ns::TreeNode*>(object));
    if (!item)
        return 0;
    // A group row dated exactly at the epoch is not given a fixed height; it goes on and gets the
    // height kept in its model.
    if (item->infoType() != KLChatMsgItemInfo::kInfoTypeMessage && !dataSourceIsEpochDate(item->date()))
        return item->infoType() == KLChatMsgItemInfo::kInfoTypeErrorGroup ? kErrorGroupRowHeight : kDateRowHeight;
    if (item->isHeightReady() && !isMeasuredAtOtherWidth(item))
        return item->height();
    KLMessageAdapter* message = item->messageInfo().get();
    if (!message || message->m_msgBody.empty())
        return item->height();
    // Type 14 is kept out of text measuring, and as it is not among the picture types below
    // either, it ends with the model's own height.
    if (item->isTextTypeMessage() && message->m_msgType != 14)
        return measuredTextRowHeight(*item, *message);
    const int32_t type = message->m_msgType;
    if (message->isPicMessage() && (type == 1 || type == 5 || type == 6))
        return measuredPictureRowHeight(*item, *message);
    return item->height();
}

double KLChatSessionContentViewCtrl::measuredTextRowHeight(KLChatMsgItemInfo& item, KLMessageAdapter& message)
{
    const double width = textMeasureWidth();
    ns::AttributedString& text = measuringString();
    text.replaceCharacters(ns::Range{0, text.length()}, message.m_msgBody);
    // The font has to cover the whole new text, since the string still has attributes from the row
    // measured before. The emoji fonts come after it, because setting the base font later would
    // overwrite them.
    text.setAttributes(ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))}}, ns::Range{0, text.length()});
    KLNewCommonAPI::changeEmojiStringFont(text);
    double height = KLUtil::heightForWidth(width, &text) + kTextRowPadding;
    if (!item.isHideHead())
        height += kHeaderHeight;
    height += kLinkPreviewHeight * double(item.links().size());
    ++gTextMeasurements;
    item.setIsHeightReady(true);
    // The width is stored with the height so that isMeasuredAtOtherWidth can later tell that the
    // height belongs to an older width.
    item.setMeasuredWidth(width);
    // Rounded up so that the last line is not cut: 61.2 becomes 62. The failed line is added after
    // the rounding, and the same sum is both stored and returned, so the model and the outline
    // agree.
    float stored = float(std::ceil(height));
    if (message.m_msgState == 4 || message.m_msgState == 6)
        stored += float(kFailedLineHeight);
    item.setHeight(stored);
    return stored;
}

double KLChatSessionContentViewCtrl::measuredPictureRowHeight(KLChatMsgItemInfo& item, KLMessageAdapter& message)
{
    ns::Ref<ns::Image> image;
    // The preview is preferred, and the full file is used only when the preview is not available.
    // The download flag alone is not enough, as the file must also still be on disk.
    if (message.m_isPreviewPicDownloaded && dataSourceFileExists(message.m_picturePreviewPath))
        image = ns::Image::fromFile(message.m_picturePreviewPath);
    else if (message.m_isFileDownloaded && dataSourceFileExists(message.m_localFilePath))
        image = ns::Image::fromFile(message.m_localFilePath);
    // A picture not yet here keeps the placeholder's height until measured again.
    const float height = image ? float(std::ceil(image->size().height + kPictureRowPadding))
                               : float(kPictureRowDefaultHeight);
    item.setHeight(height);
    item.setIsHeightReady(true);
    // No width is recorded, because this height comes from the image itself or from the default
    // and does not depend on the width of the list.
    item.setMeasuredWidth(std::nullopt);
    return height;
}

double KLChatSessionContentViewCtrl::textMeasureWidth() const
{
    return (outline_ ? outline_->bounds().size.width : 0) - kTextWidthMargin;
}

bool KLChatSessionContentViewCtrl::isMeasuredAtOtherWidth(const KLChatMsgItemInfo* item) const
{
    // A row that was never measured is not stale: it has no old height to replace and is measured
    // when the outline first asks for it.
    return item && item->isHeightReady() && !item->isHeightReadyForWidth(textMeasureWidth());
}

// --- Heights after a width change -------------------------------------------------------------------

void KLChatSessionContentViewCtrl::rowWidthDidChange()
{
    if (!outline_)
        return;
    const double width = outline_->bounds().size.width;
    if (width == heightsWidth_)
        return;
    // Stored before the test for an empty width, so that returning from zero to the former width
    // still counts as a change.
    heightsWidth_ = width;
    // A list squeezed to nothing on its way to another size is measured
    // for the width it comes back at.
    if (width <= 0)
        return;
    auto protect = ns::protect(this);
    // The outline may be in the middle of its own resize, which applies the
    // new heights only when it ends: the next pass puts the shown rows back.
    widthAnchor_ = captureScrollAnchor();
    remeasureRowsAtOtherWidth(outline_->rowsInRect(outline_->visibleRect()));
    // The sweep starts past the last row and works upward. A width change during a sweep puts it
    // back to the end, since the rows already done are stale again.
    widthSweepNext_ = outline_->numberOfRows();
    scheduleWidthSweep();
}

void KLChatSessionContentViewCtrl::scheduleWidthSweep()
{
    // Dropping the waiting pass keeps at most one pending, however many rows or resizes ask for
    // it. The zero delay moves the work out of the caller, which may be in the middle of building
    // a row view or resizing.
    ns::cancelPerforms(this, kWidthSweepName);
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    ns::perform(this, kWidthSweepName, 0, [weak] {
        if (auto self = weak.lock())
            self->continueWidthSweep();
    });
}

// One pass puts the view back at its anchor, measures the rows in view, then takes one chunk and
// schedules itself again until row 0 is reached. When it was scheduled for a single stale row and
// no sweep is under way, it stops after the rows in view.
void KLChatSessionContentViewCtrl::continueWidthSweep()
{
    if (!outline_ || cleanedUp_)
        return;
    auto protect = ns::protect(this);
    if (widthAnchor_) {
        restoreScrollAnchor(*widthAnchor_);
        widthAnchor_.reset();
    }
    // What scrolled into view meanwhile comes first.
    remeasureRowsAtOtherWidth(outline_->rowsInRect(outline_->visibleRect()));
    // Rows may have been removed since the last pass, so the position is pulled back into the
    // list.
    widthSweepNext_ = std::min(widthSweepNext_, outline_->numberOfRows());
    if (widthSweepNext_ <= 0)
        return;
    // With 120 rows and a chunk of, say, 50, the passes take rows 70 to 119, 20 to 69 and 0 to 19;
    // the lower bound of 0 shortens the last one.
    const long from = std::max(0L, widthSweepNext_ - kWidthSweepChunk);
    remeasureRowsAtOtherWidth(ns::Range{size_t(from), size_t(widthSweepNext_ - from)});
    widthSweepNext_ = from;
    if (widthSweepNext_ > 0)
        scheduleWidthSweep();
}

// Remembers the place by node and not by row number, so rows inserted or removed above do not
// shift it. The offset is how far the top of the view lies below the top of that row: a view at
// 530 over a row at 500 gives 30.
KLChatSessionContentViewCtrl::ScrollAnchor KLChatSessionContentViewCtrl::captureScrollAnchor() const
{
    ScrollAnchor anchor;
    if (!outline_)
        return anchor;
    anchor.atEnd = outline_->shouldAutoScroll();
    const ns::Rect visible = outline_->visibleRect();
    const long row = outline_->rowAtPoint(visible.origin);
    if (auto* node = dynamic_cast<ns::TreeNode*>(outline_->itemAtRow(row))) {
        anchor.node = ns::weakRef(node);
        anchor.offset = visible.origin.y - outline_->rectOfRow(row).origin.y;
    }
    return anchor;
}

void KLChatSessionContentViewCtrl::restoreScrollAnchor(const ScrollAnchor& anchor)
{
    if (!outline_)
        return;
    // A list that follows its end goes back to the end, whatever row was on top. Otherwise the
    // saved offset is added to the row's new position: 30 with a row now at 620 scrolls to 650. If
    // the node has no row any more, the position is left alone.
    if (anchor.atEnd) {
        scrollToEndOfDocument();
        return;
    }
    const ns::Ref<ns::TreeNode> node = anchor.node.lock();
    const long row = rowOfNode(node.get());
    if (row >= 0)
        outline_->scrollPoint(ns::Point{0, outline_->rectOfRow(row).origin.y + anchor.offset});
}

bool KLChatSessionContentViewCtrl::remeasureRowsAtOtherWidth(ns::Range rows)
{
    if (!outline_ || rows.length == 0)
        return false;
    ns::IndexSet stale;
    // The range may reach past the last row: location 40 and length 10 in a list of 45 rows ends
    // at 44.
    const size_t end = std::min(rows.location + rows.length, size_t(outline_->numberOfRows()));
    for (size_t row = rows.location; row < end; ++row) {
        if (isMeasuredAtOtherWidth(itemOf(dynamic_cast<ns::TreeNode*>(outline_->itemAtRow(long(row))))))
            stale.add(row);
    }
    if (stale.count() == 0)
        return false;
    // The first shown row keeps its place on screen unless the list
    // follows its end.
    const ScrollAnchor anchor = captureScrollAnchor();
    // Only stale rows are reported. The outline then asks heightOfRowByItem for them, which
    // measures again because the stored width no longer fits.
    noteHeightOfRowsWithIndexesChangedWithoutAnimation(stale);
    restoreScrollAnchor(anchor);
    return true;
}

void KLChatSessionContentViewCtrl::cellViewHeightDidChange(KLChatMsgItemInfo* item)
{
    if (!item)
        return;
    // A row already waiting keeps its place in the queue.
    if (queuedHeightItems_.insert(item).second)
        needChangeHeightItems_.push_back(ns::protect(item));
    // While the user scrolls, items only pile up; scrollViewDidEndLiveScroll starts the timer for
    // them.
    if (!isScrolling_ && !dispatchTimer_ && !needChangeHeightItems_.empty())
        createMessageViewHeightChangeDispathTimer();
}

void KLChatSessionContentViewCtrl::createMessageViewHeightChangeDispathTimer()
{
    if (dispatchTimer_)
        return;
    dispatchTimer_ = ns::DispatchTimerSource::create();
    dispatchTimer_->setTimer(0, kHeightChangeInterval, 0);
    const ns::Weak<KLChatSessionContentViewCtrl> weak = ns::weakRef(this);
    dispatchTimer_->setEventHandler([weak] {
        if (auto self = weak.lock())
            self->messageViewHeightChangeHandle();
    });
    dispatchTimer_->resume();
}

void KLChatSessionContentViewCtrl::stopMessageViewHeightChangeProcessing()
{
    if (!dispatchTimer_)
        return;
    // The member is emptied before the cancel, so that a null dispatchTimer_ means no timer is
    // running and the next queued item can start a new one.
    const ns::Ref<ns::DispatchTimerSource> timer = std::move(dispatchTimer_);
    dispatchTimer_ = nullptr;
    timer->cancel();
}

// One tick applies one row, which spreads a burst of height changes over time. The timer stops on
// the first tick that finds the queue empty or a scroll under way; what is still queued then stays
// there.
void KLChatSessionContentViewCtrl::messageViewHeightChangeHandle()
{
    if (isScrolling_ || needChangeHeightItems_.empty()) {
        stopMessageViewHeightChangeProcessing();
        return;
    }
    auto protect = ns::protect(this);
    // The newest first: it is the one most likely still on screen.
    const ns::Ref<KLChatMsgItemInfo> item = std::move(needChangeHeightItems_.back());
    needChangeHeightItems_.pop_back();
    queuedHeightItems_.erase(item.get());
    if (ns::TreeNode* node = getMessageNodeByMessageInfo(item.get()))
        didChangeCellHeightForNode(node);
}

void KLChatSessionContentViewCtrl::didChangeCellHeightForNode(ns::TreeNode* node)
{
    const long row = rowOfNode(node);
    KLChatMsgItemInfo* item = itemOf(node);
    // Only a row that has a view is handled; passing false asks for the existing view without
    // creating one.
    if (!outline_ || !item || row < 0 || row >= outline_->numberOfRows() || !outline_->viewAtColumn(0, row, false))
        return;
    auto protect = ns::protect(this);
    const ns::Ref<KLChatMsgItemInfo> model = ns::protect(item);
    ns::Rect visible = outline_->visibleRect();
    const ns::Rect rowRect = outline_->rectOfRow(row);
    const float height = model->height();
    const double oldHeight = rowRect.size.height;
    const ns::IndexSet rows = ns::IndexSet(size_t(row));
    if (outline_->shouldAutoScroll()) {
        noteHeightOfRowsWithIndexesChangedWithoutAnimation(rows);
        scrollToEndOfDocument();
        return;
    }
    KLPTMessagesClipView* clip = messagesClipView();
    const bool editing = model->isEditing();
    bool fixed = false;
    // A row above the top of the view changes height: the clip view holds
    // its origin while the outline grows or shrinks, so what is on screen
    // does not jump, and the view then keeps its distance from the end.
    if (!editing && visible.origin.y > rowRect.origin.y && clip) {
        // With a row that was 40 high and is now 60 in the model, delta is 62 - 40 = 22, so a view
        // at 500 is held at 522.
        const float delta = (height + 2.0f) - float(oldHeight);
        clip->setShouldFixOriginPoint(true);
        clip->setFixedOriginPoint(ns::Point{0, visible.origin.y + double(delta)});
        fixed = true;
    }
    if (fixed) {
        const ns::Rect bounds = outline_->bounds();
        // The origin is turned into a distance from the end and back again after the change. In an
        // outline 2000 high a view at 500 is 1500 from the end; once the outline is 2022 high,
        // that gives 522.
        visible.origin.y = bounds.origin.y + bounds.size.height - visible.origin.y;
    }
    noteHeightOfRowsWithIndexesChangedWithoutAnimation(rows);
    // Released straight after the change, since a clip view that still held its origin would stand
    // in the way of the scrolling below.
    if (clip)
        clip->setShouldFixOriginPoint(false);
    if (fixed) {
        const ns::Rect bounds = outline_->bounds();
        visible.origin.y = bounds.origin.y + bounds.size.height - visible.origin.y;
        outline_->scrollRectToVisible(visible);
    }
    // A row being edited in place that grew past the bottom of the view
    // scrolls by as much as it grew.
    if (editing && double(height) + rowRect.origin.y > visible.origin.y + visible.size.height) {
        visible.origin.y += double(height) - oldHeight;
        outline_->scrollRectToVisible(visible);
    }
}

void KLChatSessionContentViewCtrl::scrollViewWillStartLiveScroll()
{
    isScrolling_ = true;
}

void KLChatSessionContentViewCtrl::scrollViewDidEndLiveScroll()
{
    isScrolling_ = false;
    // Rows queued while the user scrolled are noted now; the first tick
    // stops the timer when none are.
    createMessageViewHeightChangeDispathTimer();
}

void KLChatSessionContentViewCtrl::applyRowHeightChange(KLChatMsgItemInfo* item)
{
    ns::TreeNode* node = getMessageNodeByMessageInfo(item);
    const long row = rowOfNode(node);
    if (!node || row < 0 || !outline_)
        return;
    auto protect = ns::protect(this);
    // Read before the height is noted, because a row that grows can push the end out of view and
    // the answer would change.
    const bool atEnd = outline_->shouldAutoScroll();
    noteHeightOfRowsWithIndexesChangedWithoutAnimation(ns::IndexSet(size_t(row)));
    if (atEnd)
        scrollToEndOfDocument();
}

// --- Selection ------------------------------------------------------------------------------------

bool KLChatSessionContentViewCtrl::shouldSelectItem(ns::OutlineView* outline, ns::Object* object)
{
    if (outline) {
        if (ns::Window* window = outline->window()) {
            auto* focused = dynamic_cast<ns::View*>(window->firstResponder());
            const bool textInside = focused && dynamic_cast<ns::TextView*>(focused);
            // The outline takes the keyboard when nothing has it or when a view inside it that is
            // not a text view does. A text view in a row keeps it, so selecting text or editing
            // there is not interrupted, and focus outside the list is left alone.
            if (!window->firstResponder() || (focused && focused->isDescendantOf(outline) && !textInside))
                window->makeFirstResponder(outline);
        }
    }
    const auto* node = dynamic_cast<ns::TreeNode*>(object);
    // Group rows hang directly below the root and cannot be selected; the rows beneath them can.
    return node && node->parentNode() && node->parentNode() != messagesNode_.get();
}

// Moves the highlight to the outline's selected row: the old node lets go first, then other
// highlighted rows, then the new row is lit. With no valid selected row it ends after the
// clearing.
void KLChatSessionContentViewCtrl::updateHoverRow()
{
    if (!outline_)
        return;
    auto protect = ns::protect(this);
    if (selectedNode_)
        updateNode(selectedNode_, false);
    const long row = outline_->selectedRow();
    // A press clears the selected node: a row it left highlighted lets go too.
    std::vector<ns::Ref<KLChatMsgItemView>> stale;
    // The views are collected first and changed afterwards, so no highlight changes while the
    // outline is still going through its rows.
    outline_->enumerateAvailableRowViews([&](ns::TableRowView* rowView, long shown) {
        auto* view = rowView && shown != row ? dynamic_cast<KLChatMsgItemView*>(rowView->viewAtColumn(0)) : nullptr;
        if (view && view->isHighlighted())
            stale.push_back(ns::protect(view));
    });
    for (const auto& view : stale)
        view->setHighlighted(false);
    if (row < 0 || row >= outline_->numberOfRows())
        return;
    selectedNode_ = dynamic_cast<ns::TreeNode*>(outline_->itemAtRow(row));
    updateNode(selectedNode_, true);
}

void KLChatSessionContentViewCtrl::updateNode(ns::TreeNode* node, bool toBeSelected)
{
    const long row = rowOfNode(node);
    if (row < 0 || !outline_)
        return;
    if (auto* view = dynamic_cast<KLChatMsgItemView*>(outline_->viewAtColumn(0, row, true)))
        view->setHighlighted(toBeSelected);
}

void KLChatSessionContentViewCtrl::didAddRowView(ns::OutlineView* outline, ns::TableRowView*, long row)
{
    // Only rows near the top count: rows 1 to 3, or row 0 once the list has at least two rows.
    // Adding rows further down does not trigger the update.
    const bool early = (row >= 1 && row <= 3) || (row == 0 && outline && outline->numberOfRows() >= 2);
    if (!early)
        return;
    // Groups keep their tips to themselves, save My Notes and the starred list.
    if (sessionAdapter_ && sessionAdapter_->isGroup() && !isMyNotesView_ && !isStarMessageView_)
        return;
    onOutlineRowCountChanged();
}

// --- Keys -----------------------------------------------------------------------------------------

bool KLChatSessionContentViewCtrl::processOutlineViewKeyEvent(ns::Event& event)
{
    if (!outline_)
        return false;
    const uint16_t key = event.keyCode();
    const bool arrow = key == ns::KeyCode::DownArrow || key == ns::KeyCode::UpArrow;
    const bool edge = key == ns::KeyCode::Home || key == ns::KeyCode::End;
    if (!arrow && !edge)
        return false;
    auto protect = ns::protect(this);
    ns::Window* window = outline_->window();
    // The outline is given the keyboard before the arrow keys are left to it, so that they move
    // the selection in the list.
    if (window && window->firstResponder() != outline_.get())
        window->makeFirstResponder(outline_.get());
    if (!edge)
        return false;
    const long rows = outline_->numberOfRows();
    // The top date row and the blank end row are skipped.
    if (key == ns::KeyCode::Home) {
        const long row = rows == 0 ? 0 : 1;
        outline_->scrollRowToVisible(row);
        outline_->selectRow(row);
        return false;
    }
    // The scroll goes to the very last row, but the selection stops one short of it: with 10 rows,
    // row 9 is scrolled into view and row 8 is selected.
    outline_->scrollRowToVisible(rows == 0 ? 0 : rows - 1);
    outline_->selectRow(rows <= 1 ? 0 : rows - 2);
    return false;
}
