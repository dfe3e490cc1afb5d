/*
 * Runs a drag from its start to a drop or cancel. Starting one fills the drag pasteboard and makes
 * a first move; each move matches the types registered under the pointer against that pasteboard
 * and turns the result into enter, update or exit calls. A drop is one last move followed by the
 * prepare, perform and conclude steps, and both drop and cancel end in finish, which tells the
 * entered destinations and then the source. Source and destinations are held weakly and locked
 * before they are called. A window hands its destination calls on to its delegate.
 */
#include "ns/DraggingSession.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>

namespace ns {

namespace {

Ref<DraggingSession>& currentSession()
{
    // Never destroyed: exit must not depend on destruction order.
    static Ref<DraggingSession>& session = *new Ref<DraggingSession>;
    return session;
}

int64_t& sequenceCounter()
{
    static int64_t counter = 0;
    return counter;
}

bool acceptsAnyOf(const std::vector<std::string>& registered, const std::vector<std::string>& offered)
{
    return std::any_of(registered.begin(), registered.end(), [&offered](const std::string& type) {
        return std::find(offered.begin(), offered.end(), type) != offered.end();
    });
}

DraggingDestination* asDestination(Object* object)
{
    return dynamic_cast<DraggingDestination*>(object);
}

} // namespace

struct DraggingSession::Target {
    Ref<Object> destination;  // a View or a Window; null over nothing
    Ref<Window> window;
};

// An ended session found in the slot is dropped first, so the caller gets a drag still under way
// or null.
Ref<DraggingSession> DraggingSession::current()
{
    auto& session = currentSession();
    if (session && session->ended_)
        session.reset();
    return session;
}

Ref<DraggingSession> DraggingSession::beginExternal(std::vector<PasteboardItem> items, Point screenPoint,
                                                    DragOperation sourceMask)
{
    if (current() || items.empty())
        return nullptr;
    // No source is set here, so the source callbacks are skipped and draggingSource() answers
    // null.
    auto session = make<DraggingSession>();
    session->sourceMask_ = sourceMask;
    std::vector<DraggingItem> dragged;
    for (auto& item : items)
        dragged.push_back(DraggingItem{std::move(item), Rect(), nullptr});
    session->begin(std::move(dragged), screenPoint);
    return session;
}

Ref<DraggingSession> DraggingSession::beginFromSource(std::vector<DraggingItem> items, View& view,
                                                      DraggingSource& source, Point screenPoint)
{
    // The source must also be an Object, because the session keeps it through a weak reference.
    auto* sourceObject = dynamic_cast<Object*>(&source);
    if (current() || items.empty() || !sourceObject || !view.window())
        return nullptr;
    auto session = make<DraggingSession>();
    session->sourceObject_ = refOf(sourceObject);
    session->source_ = &source;
    // The mask is needed before begin(), whose first move already filters the destination's answer
    // through it. The session has no items and no sequence number yet during this call.
    session->sourceMask_ = source.sourceOperationMaskForDraggingContext(session.get(), DraggingContext::WithinApplication);
    session->begin(std::move(items), screenPoint);
    // begin() has already called out to other code, so the source is locked again instead of being
    // assumed alive. The lock also holds it through the call.
    if (auto protectSource = session->sourceObject_.lock())
        source.draggingSessionWillBeginAtPoint(session.get(), screenPoint);
    return session;
}

void DraggingSession::begin(std::vector<DraggingItem> items, Point screenPoint)
{
    items_ = std::move(items);
    // Counted up before use: the first drag gets 1, and 0 marks a session that has not begun.
    sequence_ = ++sequenceCounter();
    screenPoint_ = screenPoint;
    validItems_ = int64_t(items_.size());
    // The pasteboard has to be filled before moveTo, because destinationAt reads the offered types
    // from it. The items are copied, since items_ keeps its own for draggingItems().
    auto& pasteboard = Pasteboard::named(PasteboardNameDrag);
    pasteboard.clearContents();
    std::vector<PasteboardItem> written;
    for (const auto& item : items_)
        written.push_back(item.item);
    pasteboard.writeItems(std::move(written));
    // Registered before the first move, so that a destination called from it finds this session in
    // current() and cannot start a second drag.
    currentSession() = refOf(this);
    moveTo(screenPoint);
}

Pasteboard& DraggingSession::draggingPasteboard() const
{
    return Pasteboard::named(PasteboardNameDrag);
}

Point DraggingSession::draggingLocation() const
{
    // The window is remembered even when nothing in it accepts the drag, so the location is then
    // still in that window's coordinates.
    auto window = destinationWindow_.lock();
    return window ? window->convertPointFromScreen(screenPoint_) : screenPoint_;
}

Object* DraggingSession::draggingSource() const
{
    return sourceObject_.lock().get();
}

Window* DraggingSession::draggingDestinationWindow() const
{
    return destinationWindow_.lock().get();
}

Image* DraggingSession::draggedImage() const
{
    return items_.empty() ? nullptr : items_.front().image.get();
}

std::vector<std::string> DraggingSession::namesOfPromisedFilesDroppedAtDestination(const std::string& url)
{
    // An external drag, or one whose source is gone, promises no files. The lock also guards
    // source_, a raw pointer that is valid only while the source lives.
    auto source = sourceObject_.lock();
    if (!source)
        return {};
    return source_->namesOfPromisedFilesDroppedAtDestination(url);
}

Object* DraggingSession::currentDestination() const
{
    return destination_.lock().get();
}

// Picks the innermost taker: from the view hit at the point up through its superviews, then the
// window itself. If a label inside a box is hit and just the box registered an offered type, the
// box is the destination. The window is filled in even when no destination is found.
DraggingSession::Target DraggingSession::destinationAt(Point screenPoint) const
{
    Target target;
    Window* window = Application::shared().windowUnderPoint(screenPoint);
    if (!window)
        return target;
    target.window = refOf(window);
    const auto offered = draggingPasteboard().types();
    if (View* content = window->contentView()) {
        // As the window hit-tests its clicks.
        for (View* view = content->hitTest(window->convertPointFromScreen(screenPoint)); view;
             view = view->superview()) {
            if (acceptsAnyOf(view->registeredDraggedTypes(), offered)) {
                target.destination = refOf(static_cast<Object*>(view));
                return target;
            }
        }
    }
    if (acceptsAnyOf(window->registeredDraggedTypes(), offered))
        target.destination = refOf(static_cast<Object*>(window));
    return target;
}

// Reduces an answer to one operation the source allows. An answer of Copy and Move gives Copy when
// the source allows both, and Move when it allows Move but not Copy.
DragOperation DraggingSession::masked(DragOperation answer) const
{
    DragOperation allowed = answer & sourceMask_;
    if (allowed == DragOperationNone)
        return DragOperationNone;
    // Subtracting 1 and masking clears the lowest set bit, so zero means a single bit was set:
    // binary 100 & 011 is 0, while 110 & 101 leaves 100.
    if ((allowed & (allowed - 1)) == 0)
        return allowed;
    // The order of this list is the preference when several operations remain.
    for (DragOperation op : {DragOperationCopy, DragOperationLink, DragOperationGeneric, DragOperationPrivate,
                             DragOperationMove, DragOperationDelete})
        if (allowed & op)
            return op;
    return DragOperationNone;
}

void DraggingSession::enter(const Target& target)
{
    // Recorded before the callback, so the destination can already read its window and location
    // from the session. The operation stays None until it has answered.
    destination_ = target.destination;
    destinationWindow_ = target.window;
    operation_ = DragOperationNone;
    if (!target.destination)
        return;
    // Each destination is listed once however often the pointer comes back, so finish sends it a
    // single draggingEnded.
    if (std::none_of(entered_.begin(), entered_.end(),
                     [&](const Weak<Object>& e) { return e.lock() == target.destination; }))
        entered_.push_back(target.destination);
    // The callback may end the drag, which empties the current-session slot; this keeps the
    // session alive until the method returns.
    auto protect = ns::protect(this);
    auto* destination = asDestination(target.destination.get());
    operation_ = masked(destination->draggingEntered(*this));
    // Entered, the destination may restyle the dragged items for itself.
    if (destination_.lock() == target.destination)
        destination->updateDraggingItemsForDrag(this);
}

void DraggingSession::exitCurrent()
{
    // State is cleared before the call out, so a nested move or cancel from draggingExited does
    // not exit the same destination twice. destinationWindow_ is left alone, so draggingLocation()
    // still refers to the window being left.
    auto destination = destination_.lock();
    destination_.reset();
    operation_ = DragOperationNone;
    if (!destination)
        return;
    auto protect = ns::protect(this);
    asDestination(destination.get())->draggingExited(this);
}

void DraggingSession::moveTo(Point screenPoint)
{
    if (ended_)
        return;
    auto protect = ns::protect(this);
    screenPoint_ = screenPoint;
    if (auto source = sourceObject_.lock())
        source_->draggingSessionMovedToPoint(this, screenPoint);
    Target target = destinationAt(screenPoint);
    auto destination = destination_.lock();
    // Still over the same destination: it gets an update instead of exit and enter, and its new
    // answer replaces the operation.
    if (destination && destination == target.destination) {
        destinationWindow_ = target.window;
        operation_ = masked(asDestination(destination.get())->draggingUpdated(*this));
        return;
    }
    // The old destination hears its exit before the new one is entered. Either may be absent, and
    // then its half makes no callback.
    exitCurrent();
    enter(target);
}

DragOperation DraggingSession::dropAt(Point screenPoint)
{
    if (ended_)
        return DragOperationNone;
    auto protect = ns::protect(this);
    // Brings destination and operation up to date for the drop point, so the destination gets one
    // more enter or update before the drop.
    moveTo(screenPoint);
    auto destination = destination_.lock();
    DragOperation done = DragOperationNone;
    if (destination && operation_ != DragOperationNone) {
        auto* d = asDestination(destination.get());
        // A refusal at either step skips the rest and leaves the result None.
        // concludeDragOperation follows only a successful perform.
        if (d->prepareForDragOperation(*this) && d->performDragOperation(*this)) {
            done = operation_;
            d->concludeDragOperation(this);
        }
    } else {
        // With no operation agreed, the destination sees the pointer leave and is not offered the
        // drop.
        exitCurrent();
    }
    finish(screenPoint, done);
    return done;
}

void DraggingSession::cancel()
{
    if (ended_)
        return;
    auto protect = ns::protect(this);
    // Exit comes first, so the destination hears draggingExited before the draggingEnded sent by
    // finish.
    exitCurrent();
    finish(screenPoint_, DragOperationNone);
}

void DraggingSession::finish(Point screenPoint, DragOperation done)
{
    // Set before any callback, so that moveTo, dropAt or cancel called from one returns at once.
    // Clearing the slot next lets a callback begin a new drag.
    ended_ = true;
    if (currentSession().get() == this)
        currentSession().reset();
    // Taken out of the member, so callbacks cannot change the list while it is walked.
    // Destinations the pointer left earlier are told too; dead ones are skipped.
    auto entered = std::move(entered_);
    for (const auto& weak : entered)
        if (auto destination = weak.lock())
            asDestination(destination.get())->draggingEnded(*this);
    if (auto source = sourceObject_.lock())
        source_->draggingSessionEndedAtPoint(this, screenPoint, done);
    // Cleared last, so that currentDestination() still answers during the callbacks after a drop.
    destination_.reset();
}

void DraggingSession::resetForTesting()
{
    // Sends no callbacks and does not mark the session ended; the next drag is numbered 1 again.
    currentSession().reset();
    sequenceCounter() = 0;
}

// --- View and Window ---------------------------------------------------------------

void View::registerForDraggedTypes(std::vector<std::string> types)
{
    // Adds to the types registered earlier. Empty names and duplicates are skipped, including
    // repeats within the argument.
    for (auto& type : types)
        if (!type.empty() && std::find(draggedTypes_.begin(), draggedTypes_.end(), type) == draggedTypes_.end())
            draggedTypes_.push_back(std::move(type));
}

Ref<DraggingSession> View::beginDraggingSession(std::vector<DraggingItem> items, Event& event, DraggingSource& source)
{
    // The window is needed to turn the event's location into the screen point where the drag
    // starts.
    Window* w = window();
    if (!w)
        return nullptr;
    return DraggingSession::beginFromSource(std::move(items), *this, source,
                                            w->convertPointToScreen(event.locationInWindow()));
}

void Window::registerForDraggedTypes(std::vector<std::string> types)
{
    for (auto& type : types)
        if (!type.empty() && std::find(draggedTypes_.begin(), draggedTypes_.end(), type) == draggedTypes_.end())
            draggedTypes_.push_back(std::move(type));
}

namespace {

// Null when the delegate does not implement DraggingDestination. It is looked up on each call, so
// a delegate changed during a drag takes over at the next callback.
DraggingDestination* delegateDestination(Window* window)
{
    return dynamic_cast<DraggingDestination*>(window->delegate());
}

} // namespace

// The delegate's answer counts when there is one; otherwise the base class default decides. The
// other calls that return a value work the same way.
DragOperation Window::draggingEntered(DraggingInfo& info)
{
    auto* d = delegateDestination(this);
    return d ? d->draggingEntered(info) : DraggingDestination::draggingEntered(info);
}

DragOperation Window::draggingUpdated(DraggingInfo& info)
{
    auto* d = delegateDestination(this);
    return d ? d->draggingUpdated(info) : DraggingDestination::draggingUpdated(info);
}

void Window::draggingExited(DraggingInfo* info)
{
    // Notifications have no answer to supply, so without a suitable delegate nothing happens.
    if (auto* d = delegateDestination(this))
        d->draggingExited(info);
}

bool Window::prepareForDragOperation(DraggingInfo& info)
{
    auto* d = delegateDestination(this);
    return d ? d->prepareForDragOperation(info) : DraggingDestination::prepareForDragOperation(info);
}

bool Window::performDragOperation(DraggingInfo& info)
{
    auto* d = delegateDestination(this);
    return d ? d->performDragOperation(info) : DraggingDestination::performDragOperation(info);
}

void Window::concludeDragOperation(DraggingInfo* info)
{
    if (auto* d = delegateDestination(this))
        d->concludeDragOperation(info);
}

void Window::draggingEnded(DraggingInfo& info)
{
    if (auto* d = delegateDestination(this))
        d->draggingEnded(info);
}

void Window::updateDraggingItemsForDrag(DraggingInfo* info)
{
    if (auto* d = delegateDestination(this))
        d->updateDraggingItemsForDrag(info);
}

} // namespace ns
