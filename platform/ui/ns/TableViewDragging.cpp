// The table as the source of a drag of its rows (see ns/TableView.h).
#include "ns/TableView.h"

#include "ns/DraggingSession.h"
#include "ns/Event.h"
#include "ns/Pasteboard.h"

#include <cmath>
#include <utility>

namespace ns {

namespace {

// How far the pointer moves from the press before the rows go.
constexpr double kDragThreshold = 3;

} // namespace

// The mask is kept per destination kind, and sourceOperationMaskForDraggingContext picks between
// the two when a session asks.
void TableView::setDraggingSourceOperationMask(DragOperation mask, bool isLocal)
{
    (isLocal ? localDragMask_ : externalDragMask_) = mask;
}

bool TableView::canDragRowsWithIndexes(const IndexSet&, Point)
{
    return true;
}

void TableView::mouseDragged(Event& event)
{
    auto protect = ns::protect(this);
    if (pressedRow_ >= 0 && !DraggingSession::current()) {
        const Point point = convertPointFromView(event.locationInWindow(), nullptr);
        // Straight-line distance: a move of 2 across and 2 down is about 2.8, under the threshold,
        // so the press stays pending; 3 across starts the drag.
        if (std::hypot(point.x - pressPoint_.x, point.y - pressPoint_.y) < kDragThreshold)
            return;
        if (beginRowDrag(event))
            return;
    }
    View::mouseDragged(event);
}

bool TableView::beginRowDrag(Event& event)
{
    // The press is used up whatever follows: if no drag results, pressedRow_ is already -1 and
    // later moves go straight to View instead of asking the data source again.
    const long pressed = std::exchange(pressedRow_, -1);
    auto source = ns::protect(dataSource_);
    if (!source || pressed >= numberOfRows())
        return false;
    // A press on a selected row takes the whole selection along, while one on an unselected row
    // drags that row alone and leaves the selection as it is.
    const IndexSet rows = isRowSelected(pressed) ? selectedRowIndexes() : IndexSet(size_t(pressed));
    if (!canDragRowsWithIndexes(rows, pressPoint_))
        return false;

    std::vector<DraggingItem> items;
    IndexSet dragged;
    for (size_t row : rows.toVector()) {
        // A row without a writer stays behind; it is missing from both items and dragged, so the
        // two keep matching.
        auto item = source->pasteboardWriterForRow(this, long(row));
        if (!item)
            continue;
        dragged.add(row);
        items.push_back(DraggingItem{std::move(*item), rectOfRow(long(row)), nullptr});
    }
    if (items.empty()) {
        // The older way: the data source fills the drag pasteboard itself.
        auto& pasteboard = Pasteboard::named(PasteboardNameDrag);
        pasteboard.clearContents();
        if (!source->writeRowsWithIndexes(this, rows, pasteboard) || pasteboard.items().empty())
            return false;
        // Items the data source wrote itself cannot be matched to rows, so they all get the frame
        // of the first dragged row.
        const Rect frame = rectOfRow(long(rows.firstIndex()));
        for (const auto& item : pasteboard.items())
            items.push_back(DraggingItem{item, frame, nullptr});
        dragged = rows;
    }
    // Recorded before the session is made, as the session callbacks hand these rows to the data
    // source; a session that fails to start clears them again.
    draggedRows_ = dragged;
    auto session = beginDraggingSession(std::move(items), event, *this);
    if (!session) {
        draggedRows_ = IndexSet();
        return false;
    }
    return true;
}

DragOperation TableView::sourceOperationMaskForDraggingContext(DraggingSession*, DraggingContext context)
{
    return context == DraggingContext::WithinApplication ? localDragMask_ : externalDragMask_;
}

void TableView::draggingSessionWillBeginAtPoint(DraggingSession* session, Point point)
{
    auto protect = ns::protect(this);
    if (auto source = ns::protect(dataSource_))
        source->draggingSessionWillBeginAtPoint(this, session, point, draggedRows_);
}

void TableView::draggingSessionEndedAtPoint(DraggingSession* session, Point point, DragOperation operation)
{
    auto protect = ns::protect(this);
    if (auto source = ns::protect(dataSource_))
        source->draggingSessionEndedAtPoint(this, session, point, operation);
    // Cleared only after the data source has heard of the end. From here on a request for promised
    // file names gets an empty list.
    draggedRows_ = IndexSet();
}

std::vector<std::string> TableView::namesOfPromisedFilesDroppedAtDestination(const std::string& url)
{
    auto protect = ns::protect(this);
    auto source = ns::protect(dataSource_);
    if (!source || draggedRows_.count() == 0)
        return {};
    return source->namesOfPromisedFilesDroppedAtDestination(this, url, draggedRows_);
}

} // namespace ns
