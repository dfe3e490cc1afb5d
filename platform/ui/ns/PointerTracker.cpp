/*
 * Works out which tracking areas hold the pointer, compares that with the recorded state and sends
 * the differences as events. refresh() runs full passes; checkExits() only looks for inside areas
 * that have stopped counting. Both go through commit(), which settles inside_ before any handler
 * runs, and end with updateCursor(), which reads the settled state. Requests arriving during an
 * event dispatch or a running pass only set pending_, which the pass loop or eventDispatchDidEnd()
 * serves later.
 */
#include "ns/PointerTracker.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/TrackingArea.h"
#include "ns/TrackingAreaIndex.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <unordered_map>

namespace ns {

namespace {

// Handlers of tracking events may change what is tracked; a few passes
// settle any sane feature, more means two handlers undo each other forever.
constexpr int kTrackerMaxPasses = 8;

// Counts the superviews above a view: 0 for a content view and for null. This is the same scale as
// ViewProbe::depth, so changes found without a probe sort together with the probed ones.
int trackerDepthOf(const View* view)
{
    int depth = 0;
    for (const View* v = view ? view->superview() : nullptr; v; v = v->superview())
        ++depth;
    return depth;
}


} // namespace

PointerTracker::PointerTracker(Application& app) : app_(app), current_(CursorKind::Arrow) {}

// Geometry helpers ------------------------------------------------------------------------------

std::vector<ViewTreeNode> PointerTracker::collectViews(View* root, bool (*interesting)(const View&))
{
    // Works in three steps: list the whole tree, mark what to keep from the leaves up, then copy
    // the kept entries with their parent indices renumbered.
    std::vector<ViewTreeNode> out;
    if (!root)
        return out;
    // Drawing order with parent indices; a parent always precedes its
    // subviews, so one backward sweep marks every ancestor of a view kept.
    struct Item {
        View* view;
        int parent;
    };
    std::vector<Item> all;
    std::vector<Item> stack{{root, -1}};
    while (!stack.empty()) {
        Item item = stack.back();
        stack.pop_back();
        const int index = int(all.size());
        all.push_back(item);
        const auto& subviews = item.view->subviews();
        // Pushed last to first, so the stack pops the first subview first and the list comes out
        // back to front.
        for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
            stack.push_back({it->get(), index});
    }
    std::vector<char> keep(all.size(), 0);
    for (size_t i = all.size(); i-- > 0;) {
        if (interesting(*all[i].view))
            keep[i] = 1;
        if (keep[i] && all[i].parent >= 0)
            keep[size_t(all[i].parent)] = 1;
    }
    // Maps positions in the full list to positions in the result. With parents {-1, 0, 0, 2} and
    // only the last view interesting, entries 0, 2 and 3 are kept, newIndex becomes {0, -1, 1, 2},
    // and the last view's parent changes from 2 to 1. A kept view's parent is kept too and comes
    // earlier, so its new index is known by the time it is read.
    std::vector<int> newIndex(all.size(), -1);
    for (size_t i = 0; i < all.size(); ++i) {
        if (!keep[i])
            continue;
        newIndex[i] = int(out.size());
        const int parent = all[i].parent >= 0 ? newIndex[size_t(all[i].parent)] : -1;
        out.push_back({weakRef(all[i].view), parent});
    }
    return out;
}

std::vector<ViewTreeNode> PointerTracker::collectTrackedViews(View* root)
{
    // Relies on trackedInSubtree_ being right for every view: a zero at the root ends the walk at
    // once, and a zero further down skips that whole branch.
    std::vector<ViewTreeNode> out;
    if (!root || root->trackedInSubtree_ == 0)
        return out;
    // Every view reached holds areas or has a descendant that does, so the
    // walk's own order is the list.
    struct Item {
        View* view;
        int parent;
    };
    std::vector<Item> stack{{root, -1}};
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        const int index = int(out.size());
        out.push_back({weakRef(item.view), item.parent});
        const auto& subviews = item.view->subviews();
        for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
            if ((*it)->trackedInSubtree_ > 0)
                stack.push_back({it->get(), index});
    }
    return out;
}

std::vector<ViewProbe> PointerTracker::probe(const std::vector<ViewTreeNode>& nodes, Point pointInWindow)
{
    // Sized once up front, so the pointers to parent entries stay valid. Parents precede their
    // subviews in nodes, so a parent's entry is filled before a child reads it.
    std::vector<ViewProbe> out(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        ViewProbe& probe = out[i];
        const ViewProbe* parent = nodes[i].parent >= 0 ? &out[size_t(nodes[i].parent)] : nullptr;
        probe.view = nodes[i].view.lock();
        probe.depth = parent ? parent->depth + 1 : 0;
        // A dead view breaks the chain of conversions, so its direct children count as hidden as
        // well, with point and visible left at their defaults. Entries further down inherit hidden
        // from those children.
        if (!probe.view || (parent && !parent->view)) {
            probe.hidden = true;
            continue;
        }
        const View& view = *probe.view;
        probe.hidden = view.isHidden() || (parent && parent->hidden);
        // The topmost view has no parent entry; window coordinates are taken as its superview's
        // coordinates.
        if (!parent) {
            probe.point = view.pointFromSuperview(pointInWindow);
            probe.visible = view.bounds();
            continue;
        }
        // One step down per level keeps a deep tree linear.
        probe.point = view.pointFromSuperview(parent->point);
        // Clips in the parent's coordinates first, then converts and clips to the view's own
        // bounds. A parent visible in {0, 0, 100, 100} and a 50 by 50 view at {80, 0} leave a
        // strip 20 wide, which becomes {0, 0, 20, 50} in a view whose bounds start at zero.
        probe.visible =
            intersectionRect(view.bounds(), view.rectFromSuperview(intersectionRect(parent->visible, view.frame())));
    }
    return out;
}

void PointerTracker::sendToOwner(Event& event)
{
    TrackingArea* area = event.trackingArea();
    if (!area)
        return;
    Responder* owner = area->owner();
    if (!owner)
        return;
    // The handler may drop the last reference to its owner, so the owner is held until the call
    // returns.
    auto protectOwner = ns::protect(owner);
    switch (event.type()) {
    case EventType::MouseEntered:
        owner->mouseEntered(event);
        break;
    case EventType::MouseExited:
        owner->mouseExited(event);
        break;
    case EventType::MouseMoved:
        owner->mouseMoved(event);
        break;
    case EventType::CursorUpdate:
        owner->cursorUpdate(event);
        break;
    default:
        break;
    }
}

// Passes -------------------------------------------------------------------------------------------

bool PointerTracker::mustWait() const
{
    // A running pass must not be re-entered while it works on inside_, and during an event
    // dispatch the views may still be changing under the handler.
    return running_ || app_.isDispatchingEvent();
}

void PointerTracker::refresh()
{
    if (mustWait()) {
        pending_ = true;
        return;
    }
    running_ = true;
    // pending_ is cleared before each pass, so only what happens during that pass asks for
    // another. If the last allowed pass still leaves it set, needsRefresh() stays true and the end
    // of the next event dispatch tries again.
    for (int pass = 0; pass < kTrackerMaxPasses; ++pass) {
        pending_ = false;
        runPass();
        if (!pending_)
            break;
    }
    running_ = false;
}

void PointerTracker::checkExits()
{
    // A deferred exit check comes back as a full refresh, which finds the same exits.
    if (mustWait()) {
        pending_ = true;
        return;
    }
    running_ = true;
    pending_ = false;
    runExitCheck();
    running_ = false;
    // A handler of one of the exits changed something that may also cause enters, so the exit
    // check alone is no longer enough.
    if (pending_)
        refresh();
}

void PointerTracker::noteTrackingNodesDirty(Window* window)
{
    // The same window may be noted several times; runPass() sorts out the duplicates.
    if (window)
        nodesDirty_.push_back(weakRef(window));
}

void PointerTracker::forgetWindow(const Weak<Object>& window)
{
    // Compares ownership instead of locking, because a window being destroyed can no longer be
    // locked. Two weak references of which neither orders before the other share one owner.
    std::erase_if(nodesDirty_, [&window](const Weak<Window>& w) {
        return !w.owner_before(window) && !window.owner_before(w);
    });
}

void PointerTracker::eventDispatchDidEnd(bool eventMayChangeTracking)
{
    if (running_) {
        // A handler of a tracking event changed something: the running
        // refresh makes another pass.
        pending_ = pending_ || eventMayChangeTracking;
        return;
    }
    // Work put off during the event is done here even when the event itself could not have changed
    // any tracking.
    if (eventMayChangeTracking || pending_ || dirty_)
        refresh();
}

void PointerTracker::runPass()
{
    using namespace TrackingAreaOption;
    // Cleared at the start, so a setNeedsRefresh() call from a handler later in this pass is not
    // lost.
    dirty_ = false;
    const Point location = app_.mouseLocation();
    const Ref<Window> pointerWindow = refOf(app_.windowUnderPoint(location));
    const bool dragging = app_.pressedMouseButtons() != 0;
    // Must come before the evaluation: an area taken off its view would otherwise be missed by the
    // walk and sent an exit.
    dropRemovedAreas();

    // The pointer's window, and windows whose areas changed (new areas take
    // their starting state now, wherever the pointer is).
    std::vector<Ref<Window>> windows;
    if (pointerWindow)
        windows.push_back(pointerWindow);
    // The list is moved out so that notes made by this pass's handlers collect in an empty one for
    // the next pass. A window whose node list has been rebuilt since the note is skipped.
    auto noted = std::move(nodesDirty_);
    nodesDirty_.clear();
    for (const auto& weak : noted) {
        auto w = weak.lock();
        if (w && w != pointerWindow && w->trackingNodesDirty()
            && std::find(windows.begin(), windows.end(), w) == windows.end())
            windows.push_back(std::move(w));
    }

    // Evaluation calls no handler, so it reads the views' areas in place.
    const uint64_t pass = ++passCount_;
    std::vector<Change> changes;
    for (auto& window : windows) {
        const bool windowOnScreen = app_.isWindowOnScreen(window.get());
        const bool isPointerWindow = window == pointerWindow;
        const Point point = window->convertPointFromScreen(location);
        // A rebuilt node list means new or moved areas: all are looked at.
        const bool hadNodes = !window->trackingNodesDirty();
        // The all-ones value means there was no usable list before, so the comparison below fails
        // and the full walk sees the new areas.
        const uint64_t generationBefore = hadNodes ? window->trackingNodesGeneration() : ~uint64_t(0);
        // Compares one area with its recorded state and notes a Change if they differ; nothing is
        // sent yet. The pass number stamped on the area tells the loop after the walk that it has
        // been dealt with.
        auto evaluate = [&](const ViewProbe& p, const Ref<TrackingArea>& area) {
            area->seenInPass_ = pass;
            const bool active = windowOnScreen && !p.hidden && isActive(*area, *window, *p.view);
            const Rect rect = area->hasOption(InVisibleRect) ? p.visible : intersectionRect(area->rect(), p.visible);
            const bool contains = active && isPointerWindow && pointInRect(p.point, rect);
            // First sight sets the starting state directly, without a Change and so without an
            // event. An AssumeInside area away from the pointer becomes inside here, and the next
            // evaluation finds contains false and records its exit.
            if (!area->initialized_) {
                area->initialized_ = true;
                area->inside_ = area->hasOption(AssumeInside) || contains;
                if (area->inside_)
                    inside_.push_back({area, p.view, window});
                return;
            }
            const bool frozen = dragging && !area->hasOption(EnabledDuringMouseDrag);
            // A frozen area ignores the pointer: inside stays inside while the area is active, and
            // outside stays outside. If it turns inactive in mid-drag the target becomes false and
            // the exit is still recorded.
            const bool target = frozen ? area->inside_ && active : contains;
            if (target != area->inside_)
                changes.push_back({area, p.view, window, p.depth, target});
        };
        const auto& nodes = window->trackingNodes();
        // Probes of single views and their ancestors, each computed once
        // from its parent's as probe() does, so many views in one deep
        // chain cost no more than one walk.
        std::unordered_map<int, ViewProbe> probed;
        auto probeOf = [&](int node) -> const ViewProbe& {
            std::vector<int> path;
            int i = node;
            // Climbs to the nearest ancestor already probed, then works back down. In a chain
            // 0-1-2-3 with 1 probed, asking for 3 gives the path {3, 2}, and 2 is computed before
            // 3.
            for (; i >= 0 && !probed.count(i); i = nodes[size_t(i)].parent)
                path.push_back(i);
            const ViewProbe* parent = i >= 0 ? &probed[i] : nullptr;
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                ViewProbe p;
                p.view = nodes[size_t(*it)].view.lock();
                p.depth = parent ? parent->depth + 1 : 0;
                if (!p.view || (parent && !parent->view)) {
                    p.hidden = true;
                } else {
                    const View& view = *p.view;
                    p.hidden = view.isHidden() || (parent && parent->hidden);
                    p.point = view.pointFromSuperview(parent ? parent->point : point);
                    p.visible = parent ? intersectionRect(view.bounds(), view.rectFromSuperview(intersectionRect(
                                                                              parent->visible, view.frame())))
                                       : view.bounds();
                }
                // References to elements of an unordered_map survive later insertions, so parent
                // and the references handed out stay valid as the map grows.
                parent = &(probed[*it] = std::move(p));
            }
            return probed[node];
        };
        if (!isPointerWindow) {
            // No area here holds the pointer, so only new areas (their
            // starting state) and those inside (their exit) can change:
            // those are probed, in the walk's order, and no other.
            for (size_t i = 0; i < nodes.size(); ++i) {
                const Ref<View> view = nodes[i].view.lock();
                if (!view)
                    continue;
                for (const auto& area : view->trackingAreas())
                    if (!area->initialized_ || area->inside_)
                        evaluate(probeOf(int(i)), area);
            }
            continue;
        }
        std::vector<TrackingAreaIndex::Hit> hits;
        const TrackingAreaIndex* index = nullptr;
        // The index knows only areas that have been seen before. A list rebuilt by this pass may
        // hold uninitialized ones, which the index path would leave without a starting state if
        // they lie away from the pointer.
        if (isPointerWindow && window->trackingNodesGeneration() == generationBefore) {
            index = &indexFor(*window);
            hits = index->areasAt(point);
            // When most areas lie under the pointer, one walk of them all is
            // cheaper than finding each one's way down.
            if (hits.size() > nodes.size() / 4 + 8)
                index = nullptr;
        }
        if (index) {
            // Every area was seen before: only those under the pointer and
            // those inside can change.
            for (const auto& entry : inside_) {
                if (entry.window.lock() != window)
                    continue;
                const int node = index->nodeOf(entry.view.get());
                const auto& areas = entry.view->trackingAreas();
                auto at = std::find(areas.begin(), areas.end(), entry.area);
                if (node >= 0 && at != areas.end())
                    hits.push_back({node, size_t(at - areas.begin()), entry.area.get()});
            }
            // An area both inside and under the pointer is listed twice. Evaluating it twice could
            // record the same exit twice, since inside_ does not change until commit().
            std::sort(hits.begin(), hits.end());
            hits.erase(std::unique(hits.begin(), hits.end(),
                                   [](const auto& a, const auto& b) { return !(a < b) && !(b < a); }),
                       hits.end());
            for (const auto& hit : hits) {
                const ViewProbe& p = probeOf(hit.node);
                if (!p.view)
                    continue;
                const auto& areas = p.view->trackingAreas();
                // The index stores positions, so the pointer is compared as well, to make sure the
                // position still names the same area.
                if (hit.area < areas.size() && areas[hit.area].get() == hit.areaPtr)
                    evaluate(p, areas[hit.area]);
            }
            continue;
        }
        const auto probes = probe(nodes, point);
        for (const auto& p : probes) {
            if (!p.view)
                continue;
            for (const auto& area : p.view->trackingAreas())
                evaluate(p, area);
        }
    }
    // Inside areas the walk did not reach: their view left the window, or
    // the pointer left their window.
    for (const auto& entry : inside_) {
        if (entry.area->seenInPass_ == pass)
            continue;
        const bool frozen = dragging && !entry.area->hasOption(EnabledDuringMouseDrag);
        // During a drag the pointer may leave the window without ending a frozen area, as long as
        // the area would count apart from the pointer's position.
        if (frozen && stillCounts(entry))
            continue;
        changes.push_back({entry.area, entry.view, entry.window, trackerDepthOf(entry.view.get()), false});
    }
    // Read before commit() takes the list over.
    const bool leftCursorArea = std::any_of(changes.begin(), changes.end(), [](const Change& c) {
        return !c.enter && c.area->hasOption(CursorUpdate);
    });
    commit(std::move(changes));
    // Runs after the handlers, so a cursor they set is already in current_ and inside_ reflects
    // this pass.
    updateCursor(pointerWindow.get(), leftCursorArea);
}

const TrackingAreaIndex& PointerTracker::indexFor(Window& window)
{
    // The index lives in the window and so lasts from pass to pass. It is reused only while the
    // node list, the view geometry and the content size all match what it was built from, and
    // those three are stored again after each build.
    TrackingAreaIndex& index = window.trackingAreaIndex();
    const Size content = window.contentRectForFrameRect(window.frame()).size;
    if (!index.valid || index.nodesGeneration != window.trackingNodesGeneration() ||
        index.geometryEpoch != window.geometryEpoch() || index.contentSize != content) {
        index.build(window.trackingNodes(), content);
        index.nodesGeneration = window.trackingNodesGeneration();
        index.geometryEpoch = window.geometryEpoch();
        index.contentSize = content;
    }
    return index;
}

void PointerTracker::runExitCheck()
{
    if (inside_.empty())
        return;  // the common case: every change to a view tree lands here
    dropRemovedAreas();
    std::vector<Change> changes;
    // stillCounts() does not look at the pointer's position, so a view that merely moved away from
    // the pointer is left for the next refresh.
    for (const auto& entry : inside_)
        if (!stillCounts(entry))
            changes.push_back({entry.area, entry.view, entry.window, trackerDepthOf(entry.view.get()), false});
    if (changes.empty())
        return;
    const bool leftCursorArea = std::any_of(changes.begin(), changes.end(), [](const Change& c) {
        return c.area->hasOption(TrackingAreaOption::CursorUpdate);
    });
    commit(std::move(changes));
    updateCursor(app_.windowUnderPoint(app_.mouseLocation()), leftCursorArea);
}

void PointerTracker::dropRemovedAreas()
{
    inside_.erase(std::remove_if(inside_.begin(), inside_.end(),
                                 [](const Inside& entry) {
                                     const auto& areas = entry.view->trackingAreas();
                                     if (std::find(areas.begin(), areas.end(), entry.area) != areas.end())
                                         return false;
                                     // The area leaves without an event, but its flag is cleared.
                                     // If it is put back on a view it is not treated as new, and
                                     // gets an ordinary enter once the pointer is in it.
                                     entry.area->inside_ = false;
                                     return true;
                                 }),
                  inside_.end());
}

bool PointerTracker::isActive(const TrackingArea& area, Window& window, View& view) const
{
    using namespace TrackingAreaOption;
    // The tests run from the widest option to the narrowest, each condition ruling out the options
    // below it. In an active application whose window is not key, just ActiveAlways and
    // ActiveInActiveApp areas count. An area with none of these options is not active.
    if (area.hasOption(ActiveAlways))
        return true;
    if (!app_.isActive())
        return false;
    if (area.hasOption(ActiveInActiveApp))
        return true;
    if (!window.isKeyWindow())
        return false;
    if (area.hasOption(ActiveInKeyWindow))
        return true;
    return area.hasOption(ActiveWhenFirstResponder) && window.firstResponder() == &view;
}

bool PointerTracker::stillCounts(const Inside& entry) const
{
    auto window = entry.window.lock();
    if (!window || !app_.isWindowOnScreen(window.get()))
        return false;
    View* content = window->contentView();
    // Checks each ancestor for being hidden and then that the chain ends at the window's content
    // view; a chain ending elsewhere means the view was taken out of this window.
    for (View* v = entry.view.get(); v; v = v->superview()) {
        if (v->isHidden())
            return false;
        if (!v->superview() && v != content)
            return false;
    }
    return isActive(*entry.area, *window, *entry.view);
}

// Delivery -------------------------------------------------------------------------------------------

void PointerTracker::commit(std::vector<Change> changes)
{
    using namespace TrackingAreaOption;
    // The changes hold strong references to area and view, which keeps both alive through delivery
    // even after inside_ has dropped them.
    std::vector<Change> exits, enters;
    for (auto& c : changes)
        (c.enter ? enters : exits).push_back(std::move(c));
    // Stable sorts keep the order of discovery among equal depths. Depths 1, 3, 2 leave as 3, 2, 1
    // and enter as 1, 2, 3.
    std::stable_sort(exits.begin(), exits.end(), [](const Change& a, const Change& b) { return a.depth > b.depth; });
    std::stable_sort(enters.begin(), enters.end(), [](const Change& a, const Change& b) { return a.depth < b.depth; });
    // The state is settled before any handler runs, so a handler that
    // changes things again is looked at by the next pass.
    for (const auto& c : exits) {
        c.area->inside_ = false;
        inside_.erase(std::remove_if(inside_.begin(), inside_.end(),
                                     [&](const Inside& e) { return e.area == c.area; }),
                      inside_.end());
    }
    for (const auto& c : enters) {
        c.area->inside_ = true;
        inside_.push_back({c.area, c.view, c.window});
    }
    // An area without MouseEnteredAndExited changes state silently; its flag still matters for
    // insideAreas() and the cursor.
    for (const auto& c : exits)
        if (c.area->hasOption(MouseEnteredAndExited))
            deliver(c, EventType::MouseExited);
    for (const auto& c : enters) {
        if (c.area->hasOption(MouseEnteredAndExited))
            deliver(c, EventType::MouseEntered);
        if (c.area->hasOption(CursorUpdate))
            deliver(c, EventType::CursorUpdate);
    }
}

void PointerTracker::deliver(const Change& change, EventType type)
{
    // An earlier handler may have destroyed the window. The event then carries no window and the
    // location stays in screen coordinates.
    auto window = change.window.lock();
    const Point location = app_.mouseLocation();
    auto event = Event::trackingEvent(type, window ? window->convertPointFromScreen(location) : location,
                                      window.get(), change.area.get(), app_.currentModifierFlags());
    app_.sendEvent(*event);
}

std::vector<Ref<TrackingArea>> PointerTracker::insideAreas(const Window* window) const
{
    std::vector<Ref<TrackingArea>> out;
    // The order is that of inside_, to which new entries are appended.
    for (const auto& entry : inside_)
        if (entry.window.lock().get() == window)
            out.push_back(entry.area);
    return out;
}

bool PointerTracker::insideCursorUpdateArea() const
{
    return std::any_of(inside_.begin(), inside_.end(),
                       [](const Inside& e) { return e.area->hasOption(TrackingAreaOption::CursorUpdate); });
}

void PointerTracker::updateCursor(Window* pointerWindow, bool leftCursorArea)
{
    // Cursor rects work in the key window only, as on the platform.
    std::optional<CursorRect> rect;
    if (pointerWindow && app_.isActive() && pointerWindow->isKeyWindow())
        rect = pointerWindow->cursorRectEntryAt(pointerWindow->convertPointFromScreen(app_.mouseLocation()));
    const std::optional<CursorKind> rectCursor = rect ? std::optional<CursorKind>(rect->cursor) : std::nullopt;
    Ref<Cursor> rectImage = rect ? rect->image : nullptr;
    if (rectCursor) {
        // Only on entering a rect: a cursor a handler set inside it stays.
        if (rectCursor != lastRectCursor_ || rectImage != lastRectImage_) {
            current_ = *rectCursor;
            currentImage_ = rectImage;
        }
    } else if ((lastRectCursor_ || leftCursorArea) && !insideCursorUpdateArea()) {
        current_ = CursorKind::Arrow;
        currentImage_.reset();
    }
    // Stored even when there is no rect, so coming back to the same rect counts as entering it
    // again.
    lastRectCursor_ = rectCursor;
    lastRectImage_ = std::move(rectImage);
}

} // namespace ns
