#pragma once
// Drag and drop, as the platform's windows do it: the operations, what a
// destination and a source answer (ns/DraggingSession.h runs the drag).
//
// A drag is a DraggingSession: a source inside the application starts one
// from a mouse-down or mouse-dragged handler (View::beginDraggingSession),
// or the desktop brings one from another application (beginExternal, as
// the host's "drag-files" step does). Its items go on the drag pasteboard.
// While it lasts the application hands the pointer's drags and the release
// to it instead of to the windows; it finds the destination under the
// pointer and talks to it:
// - the destination is the deepest view under the pointer, or one of its
//   ancestors, that registered for a type on the pasteboard, else the
//   window when the window registered for one (a window forwards to its
//   delegate when the delegate is a DraggingDestination);
// - entering one: draggingEntered, then updateDraggingItemsForDrag;
//   moving over it: draggingUpdated;
//   leaving it: draggingExited; the operation used is the answer masked by
//   the source's operation mask, kept only when exactly one bit is left
//   (else the first of copy, link, generic, private, move, delete);
// - release over a destination whose operation is not None:
//   prepareForDragOperation, then performDragOperation if that said yes,
//   then concludeDragOperation if that said yes; otherwise draggingExited.
//   Every destination the drag entered gets draggingEnded;
// - the source hears willBegin, moved and ended (with the operation done,
//   None when the drop failed).
// One drag at a time: beginning another while one lasts fails.

#include "ns/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ns {

class DraggingSession;
class Image;
class Object;
class Pasteboard;
class Window;

using DragOperation = uint64_t;
inline constexpr DragOperation DragOperationNone = 0;
inline constexpr DragOperation DragOperationCopy = 1;
inline constexpr DragOperation DragOperationLink = 2;
inline constexpr DragOperation DragOperationGeneric = 4;
inline constexpr DragOperation DragOperationPrivate = 8;
inline constexpr DragOperation DragOperationMove = 16;
inline constexpr DragOperation DragOperationDelete = 32;
inline constexpr DragOperation DragOperationEvery = UINT64_MAX;

enum class DraggingContext { OutsideApplication = 0, WithinApplication = 1 };

// What a destination learns of the drag.
class DraggingInfo {
public:
    virtual ~DraggingInfo() = default;
    virtual Pasteboard& draggingPasteboard() const = 0;
    // The pointer, in the destination window's coordinates.
    virtual Point draggingLocation() const = 0;
    virtual DragOperation draggingSourceOperationMask() const = 0;
    // The source object; null for a drag from another application.
    virtual Object* draggingSource() const = 0;
    virtual Window* draggingDestinationWindow() const = 0;
    virtual int64_t draggingSequenceNumber() const = 0;
    // The first item's image (null when it has none).
    virtual Image* draggedImage() const = 0;
    virtual bool animatesToDestination() const = 0;
    virtual void setAnimatesToDestination(bool animates) = 0;
    virtual int64_t numberOfValidItemsForDrop() const = 0;
    virtual void setNumberOfValidItemsForDrop(int64_t count) = 0;
    // The operation the destination answered last (masked as above).
    virtual DragOperation currentOperation() const = 0;
    // For promised files that came without a provider: the source is told
    // the folder (a file URL) the destination chose and answers the names
    // of the files it puts there; none from another application's drag.
    virtual std::vector<std::string> namesOfPromisedFilesDroppedAtDestination(const std::string& /*url*/)
    {
        return {};
    }
};

// What a view, a window or a window's delegate answers to a drag. The
// bodies are what the platform does for a destination that does not
// implement the method.
class DraggingDestination {
public:
    virtual ~DraggingDestination() = default;
    virtual DragOperation draggingEntered(DraggingInfo&) { return DragOperationNone; }
    // Without its own answer, what entering answered.
    virtual DragOperation draggingUpdated(DraggingInfo& info) { return info.currentOperation(); }
    virtual void draggingExited(DraggingInfo*) {}
    virtual bool prepareForDragOperation(DraggingInfo&) { return true; }
    virtual bool performDragOperation(DraggingInfo&) { return false; }
    virtual void concludeDragOperation(DraggingInfo*) {}
    virtual void draggingEnded(DraggingInfo&) {}
    virtual void updateDraggingItemsForDrag(DraggingInfo*) {}
    virtual bool wantsPeriodicDraggingUpdates() const { return true; }
};

// The object that started a drag inside the application.
class DraggingSource {
public:
    virtual ~DraggingSource() = default;
    virtual DragOperation sourceOperationMaskForDraggingContext(DraggingSession*, DraggingContext) = 0;
    virtual void draggingSessionWillBeginAtPoint(DraggingSession*, Point) {}
    virtual void draggingSessionMovedToPoint(DraggingSession*, Point) {}
    virtual void draggingSessionEndedAtPoint(DraggingSession*, Point, DragOperation) {}
    // The names of the promised files it writes into the folder at url.
    virtual std::vector<std::string> namesOfPromisedFilesDroppedAtDestination(const std::string& /*url*/) { return {}; }
};

} // namespace ns
