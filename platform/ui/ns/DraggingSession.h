#pragma once
// ns::DraggingSession: one drag under way (see ns/DraggingDestination.h for
// what the destinations and the source hear, and when).

#include "ns/DraggingDestination.h"
#include "ns/Object.h"
#include "ns/Pasteboard.h"

#include <cstdint>
#include <vector>

namespace ns {

class View;

// One dragged thing: what it puts on the pasteboard (a plain item or a file
// promise, see FilePromiseProvider::pasteboardItem) and how it looks.
struct DraggingItem {
    PasteboardItem item;
    Rect draggingFrame;  // in the source view's coordinates
    Ref<Image> image;
};

class DraggingSession : public Object, public DraggingInfo {
public:
    // The drag under way, or null.
    static Ref<DraggingSession> current();

    // A drag from another application: the items go on the drag pasteboard
    // and the drag starts at screenPoint, over whatever is there. Null when
    // a drag is already under way or there are no items.
    static Ref<DraggingSession> beginExternal(std::vector<PasteboardItem> items, Point screenPoint,
                                              DragOperation sourceMask = DragOperationEvery);
    // What View::beginDraggingSession calls.
    static Ref<DraggingSession> beginFromSource(std::vector<DraggingItem> items, View& view, DraggingSource& source,
                                                Point screenPoint);

    // --- The pointer (the application calls these while the drag lasts) ---
    void moveTo(Point screenPoint);
    // Drops at screenPoint; answers the operation done (None: no drop).
    DragOperation dropAt(Point screenPoint);
    // Ends the drag without a drop (the escape key, or the source's window
    // closing).
    void cancel();
    bool hasEnded() const { return ended_; }

    // --- Session properties ---
    const std::vector<DraggingItem>& draggingItems() const { return items_; }
    bool animatesToStartingPositionsOnCancelOrFail() const { return animatesBack_; }
    void setAnimatesToStartingPositionsOnCancelOrFail(bool on) { animatesBack_ = on; }
    // The destination view or window under the pointer (null over none).
    Object* currentDestination() const;

    // --- DraggingInfo ---
    Pasteboard& draggingPasteboard() const override;
    Point draggingLocation() const override;
    DragOperation draggingSourceOperationMask() const override { return sourceMask_; }
    Object* draggingSource() const override;
    Window* draggingDestinationWindow() const override;
    int64_t draggingSequenceNumber() const override { return sequence_; }
    Image* draggedImage() const override;
    bool animatesToDestination() const override { return animatesToDestination_; }
    void setAnimatesToDestination(bool animates) override { animatesToDestination_ = animates; }
    int64_t numberOfValidItemsForDrop() const override { return validItems_; }
    void setNumberOfValidItemsForDrop(int64_t count) override { validItems_ = count; }
    DragOperation currentOperation() const override { return operation_; }
    std::vector<std::string> namesOfPromisedFilesDroppedAtDestination(const std::string& url) override;

    // Forgets the drag under way (tests).
    static void resetForTesting();

private:
    struct Target;

    void begin(std::vector<DraggingItem> items, Point screenPoint);
    // The destination under the point: a view or a window, and the window.
    Target destinationAt(Point screenPoint) const;
    void enter(const Target& target);
    void exitCurrent();
    DragOperation masked(DragOperation answer) const;
    void finish(Point screenPoint, DragOperation done);

    std::vector<DraggingItem> items_;
    Weak<Object> sourceObject_;
    DraggingSource* source_ = nullptr;  // valid while sourceObject_ lives
    DragOperation sourceMask_ = DragOperationEvery;
    int64_t sequence_ = 0;
    Point screenPoint_;
    Weak<Object> destination_;
    Weak<Window> destinationWindow_;
    std::vector<Weak<Object>> entered_;
    DragOperation operation_ = DragOperationNone;
    bool animatesToDestination_ = false;
    bool animatesBack_ = true;
    int64_t validItems_ = 0;
    bool ended_ = false;
};

} // namespace ns
