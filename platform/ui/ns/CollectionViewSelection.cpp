// ns::CollectionView: selection from code and by the user (mouse and keys).
#include "ns/CollectionView.h"

#include "ns/CollectionViewFlowLayout.h"
#include "ns/CollectionViewItem.h"
#include "ns/CollectionViewLayout.h"
#include "ns/Event.h"
#include "ns/Window.h"

#include <cmath>
#include <limits>

namespace ns {

// From code -----------------------------------------------------------------------

void CollectionView::setSelectionIndexPaths(const IndexPathSet& paths)
{
    auto protect = ns::protect(this);  // items' setSelected are a subclass's
    // Built aside before it replaces selection_, so `paths` may be the current selection itself.
    // Paths that fail isValidPath() are dropped silently, and no delegate method is called here,
    // unlike in userSelect().
    IndexPathSet valid;
    for (const IndexPath& path : paths) {
        if (isValidPath(path))
            valid.insert(path);
    }
    selection_ = std::move(valid);
    syncSelectedState();
}

// Adds to the selection and keeps what is already there. The scroll comes last, once the new
// selection has been passed on by syncSelectedState().
void CollectionView::selectItemsAtIndexPaths(const IndexPathSet& paths, unsigned scrollPosition)
{
    auto protect = ns::protect(this);
    IndexPathSet selection = selection_;
    for (const IndexPath& path : paths) {
        if (isValidPath(path))
            selection.insert(path);
    }
    selection_ = std::move(selection);
    syncSelectedState();
    if (scrollPosition != CollectionViewScrollPosition::None)
        scrollToItemsAtIndexPaths(paths, scrollPosition);
}

// Erasing a path that is not selected does nothing. The emptyAllowed_ rule is applied in
// userDeselect(), not here, so code can empty the selection.
void CollectionView::deselectItemsAtIndexPaths(const IndexPathSet& paths)
{
    auto protect = ns::protect(this);
    for (const IndexPath& path : paths)
        selection_.erase(path);
    syncSelectedState();
}

// Treated as a user's action: the range goes through userSelect(), so the delegate can refuse
// items.
void CollectionView::selectAll()
{
    if (!selectable_ || !multiple_)
        return;
    auto first = firstItem();
    if (!first)
        return;
    IndexPath last = *first;
    // Looks backwards for the last section that has items: with counts {3, 2, 0} the range runs
    // from (0, 0) to (1, 1). The search succeeds because firstItem() already found a non-empty
    // section.
    for (size_t s = counts_.size(); s-- > 0;) {
        if (counts_[s] > 0) {
            last = IndexPath{s, counts_[s] - 1};
            break;
        }
    }
    userSelect(pathsBetween(*first, last), false);
}

void CollectionView::deselectAll()
{
    // The argument is selection_ itself, which works because userDeselect() copies the paths it
    // needs before it erases any.
    userDeselect(selection_);
}

// By the user ---------------------------------------------------------------------

void CollectionView::userSelect(const IndexPathSet& paths, bool exclusive)
{
    // Delegate calls below may drop the last outside reference to this view, so it is held until
    // the method returns.
    auto protect = ns::protect(this);
    // With single selection every request is exclusive, since a new item has to replace the old
    // one.
    exclusive = exclusive || !multiple_;
    IndexPathSet request;
    for (const IndexPath& path : paths) {
        if (isValidPath(path) && !selection_.count(path))
            request.insert(path);
    }
    IndexPathSet toSelect = request;
    // An empty request means that every valid path is already selected. The method still goes on,
    // so that a plain click on one of several selected items deselects the others.
    if (!request.empty()) {
        if (auto delegate = ns::protect(delegate_)) {
            toSelect.clear();
            for (const IndexPath& path : delegate->shouldSelectItemsAtIndexPaths(this, request)) {
                // The delegate may narrow the request but not widen it: paths it was not asked
                // about are ignored.
                if (request.count(path))
                    toSelect.insert(path);
            }
        }
        if (toSelect.empty())
            return;  // the click or key selects nothing, and so changes nothing
        // Single selection keeps just the lowest of the paths the delegate allowed.
        if (!multiple_)
            toSelect = IndexPathSet{*toSelect.begin()};
    }
    IndexPathSet toDeselect;
    if (exclusive) {
        IndexPathSet others;
        // Paths named in the call stay selected even when they were selected before and so are
        // missing from toSelect.
        for (const IndexPath& path : selection_) {
            if (!paths.count(path) && !toSelect.count(path))
                others.insert(path);
        }
        // With single selection the whole old selection is up for replacement, including an old
        // item that `paths` also names.
        if (!multiple_ && !toSelect.empty())
            others = selection_;
        toDeselect = others;
        if (!others.empty()) {
            if (auto delegate = ns::protect(delegate_)) {
                toDeselect.clear();
                for (const IndexPath& path : delegate->shouldDeselectItemsAtIndexPaths(this, others)) {
                    if (others.count(path))
                        toDeselect.insert(path);
                }
            }
        }
    }
    if (toSelect.empty() && toDeselect.empty())
        return;
    // Removal comes before insertion, and the delegate hears of the change only after selection_
    // and the items have been updated, deselection first. A delegate that reads the selection in
    // either call sees the final state.
    for (const IndexPath& path : toDeselect)
        selection_.erase(path);
    selection_.insert(toSelect.begin(), toSelect.end());
    syncSelectedState();
    if (auto delegate = ns::protect(delegate_)) {
        if (!toDeselect.empty())
            delegate->didDeselectItemsAtIndexPaths(this, toDeselect);
        if (!toSelect.empty())
            delegate->didSelectItemsAtIndexPaths(this, toSelect);
    }
}

void CollectionView::userDeselect(const IndexPathSet& paths)
{
    auto protect = ns::protect(this);
    // This copy matters because `paths` can be selection_ itself, which is erased from below. It
    // also leaves out paths that are not selected, so the delegate is asked only about real
    // changes.
    IndexPathSet request;
    for (const IndexPath& path : paths) {
        if (selection_.count(path))
            request.insert(path);
    }
    if (request.empty())
        return;
    IndexPathSet allowed = request;
    if (auto delegate = ns::protect(delegate_)) {
        allowed.clear();
        for (const IndexPath& path : delegate->shouldDeselectItemsAtIndexPaths(this, request)) {
            if (request.count(path))
                allowed.insert(path);
        }
    }
    // When the selection may not become empty, a request that would clear it is refused as a
    // whole: with two items selected and both allowed to go, both stay.
    if (allowed.empty() || (!emptyAllowed_ && allowed.size() == selection_.size()))
        return;
    for (const IndexPath& path : allowed)
        selection_.erase(path);
    syncSelectedState();
    if (auto delegate = ns::protect(delegate_))
        delegate->didDeselectItemsAtIndexPaths(this, allowed);
}

void CollectionView::mouseDown(Event& event)
{
    if (!selectable_)
        return;
    auto protect = ns::protect(this);
    if (Window* window = this->window())
        window->makeFirstResponder(this);
    const Point point = convertPointFromView(event.locationInWindow(), nullptr);
    const std::optional<IndexPath> path = indexPathForItemAtPoint(point);
    const uint64_t modifiers = event.modifierFlags();
    // Without multiple selection the modifiers are ignored, and a modified click acts as a plain
    // one.
    const bool command = (modifiers & EventModifier::Command) && multiple_;
    const bool shift = (modifiers & EventModifier::Shift) && multiple_;
    if (!path) {
        // A click on empty space clears the selection.
        if (!command && !shift)
            userDeselect(selection_);
        return;
    }
    // Read before userSelect() or userDeselect() changes the selection, as it decides both the
    // highlight and which way a command click toggles.
    const bool wasSelected = selection_.count(*path) > 0;
    if (CollectionViewItem* item = itemAtIndexPath(*path)) {
        item->setHighlightState(command && wasSelected ? CollectionViewItemHighlightState::ForDeselection
                                                       : CollectionViewItemHighlightState::ForSelection);
        // Remembered so that mouseUp() can clear the highlight. The reference is weak, so the item
        // may go away while the button is down.
        highlighted_ = weakRef(item);
    }
    if (command) {
        if (wasSelected)
            userDeselect(IndexPathSet{*path});
        else
            userSelect(IndexPathSet{*path}, false);
        // The clicked item becomes the start of later shift ranges and of arrow key moves, even
        // when the click deselected it.
        anchor_ = lead_ = *path;
        return;
    }
    // A shift click adds the range from the anchor and keeps the rest of the selection. The anchor
    // stays, so the next shift click measures from the same item. Without a valid anchor the click
    // falls through to a plain one.
    if (shift && anchor_ && isValidPath(*anchor_)) {
        userSelect(pathsBetween(*anchor_, *path), false);
        lead_ = *path;
        return;
    }
    // A plain click selects this item alone, subject to the delegate's answers.
    userSelect(IndexPathSet{*path}, true);
    anchor_ = lead_ = *path;
}

void CollectionView::mouseUp(Event& event)
{
    (void)event;
    if (auto item = highlighted_.lock())
        item->setHighlightState(CollectionViewItemHighlightState::None);
    highlighted_.reset();
}

void CollectionView::keyDown(Event& event)
{
    const uint16_t code = event.keyCode();
    const uint64_t modifiers = event.modifierFlags();
    if (!selectable_) {
        View::keyDown(event);
        return;
    }
    // Arrow keys are consumed even when there is nowhere to move; keys not handled here go on to
    // View.
    switch (code) {
    case KeyCode::LeftArrow:
    case KeyCode::RightArrow:
    case KeyCode::UpArrow:
    case KeyCode::DownArrow:
        moveSelection(code, (modifiers & EventModifier::Shift) && multiple_);
        return;
    default:
        break;
    }
    if ((modifiers & EventModifier::Command) && event.charactersIgnoringModifiers() == "a" && multiple_) {
        selectAll();
        return;
    }
    View::keyDown(event);
}

void CollectionView::moveSelection(uint16_t keyCode, bool extend)
{
    auto protect = ns::protect(this);
    // Starts from the lead item if it still exists and is selected, otherwise from the last
    // selected item in path order. With no selection at all the target is the first item.
    std::optional<IndexPath> from = lead_;
    if (!from || !isValidPath(*from) || !selection_.count(*from))
        from = selection_.empty() ? std::nullopt : std::optional<IndexPath>(*selection_.rbegin());
    const std::optional<IndexPath> target = from ? neighbour(*from, keyCode) : firstItem();
    if (!target)
        return;
    // The range is exclusive here, unlike for a shift click, so moving back towards the anchor
    // shrinks it. With the anchor at item 2 and the lead at 5, an up or left step to 4 leaves 2 to
    // 4 selected.
    if (extend) {
        if (!anchor_ || !isValidPath(*anchor_))
            anchor_ = from ? from : target;
        userSelect(pathsBetween(*anchor_, *target), true);
    } else {
        userSelect(IndexPathSet{*target}, true);
        anchor_ = *target;
    }
    // The lead moves even if the delegate refused the target; the next key then finds it
    // unselected and falls back to the last selected item.
    lead_ = *target;
    scrollToItemsAtIndexPaths(IndexPathSet{*target}, CollectionViewScrollPosition::None);
}

bool CollectionView::isHorizontalLayout() const
{
    // A layout that is not a flow layout counts as vertical.
    auto* flow = dynamic_cast<CollectionViewFlowLayout*>(layout_.get());
    return flow && flow->scrollDirection() == CollectionViewScrollDirection::Horizontal;
}

std::optional<IndexPath> CollectionView::firstItem() const
{
    for (size_t s = 0; s < counts_.size(); ++s) {
        if (counts_[s] > 0)
            return IndexPath{s, 0};
    }
    return std::nullopt;
}

// Steps one item in index-path order and passes over empty sections. With counts {2, 0, 3},
// forward from (0, 1) gives (2, 0), and backward from there gives (0, 1) again. There is no
// wrapping at either end.
std::optional<IndexPath> CollectionView::stepInOrder(const IndexPath& path, bool forward) const
{
    if (forward) {
        if (path.item() + 1 < numberOfItemsInSection(path.section()))
            return IndexPath{path.section(), path.item() + 1};
        for (size_t s = path.section() + 1; s < counts_.size(); ++s) {
            if (counts_[s] > 0)
                return IndexPath{s, 0};
        }
        return std::nullopt;
    }
    if (path.item() > 0)
        return IndexPath{path.section(), path.item() - 1};
    for (size_t s = path.section(); s-- > 0;) {
        if (counts_[s] > 0)
            return IndexPath{s, counts_[s] - 1};
    }
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::neighbour(const IndexPath& path, uint16_t keyCode)
{
    const bool horizontal = isHorizontalLayout();
    const bool acrossKey = keyCode == KeyCode::LeftArrow || keyCode == KeyCode::RightArrow;
    const bool forward = keyCode == KeyCode::RightArrow || keyCode == KeyCode::DownArrow;
    // Along a line, items follow their order; across lines, the key goes to
    // the nearest item of the next line over.
    if (acrossKey != horizontal)
        return stepInOrder(path, forward);
    // The layout must be prepared before it is asked for frames.
    ensureLayout();
    const auto from = layout_->layoutAttributesForItemAtIndexPath(path);
    if (!from)
        return std::nullopt;
    // Work in line coordinates: `along` is the axis lines stack on.
    auto swap = [horizontal](Rect r) { return horizontal ? Rect(r.origin.y, r.origin.x, r.size.height, r.size.width) : r; };
    // Exchanging the axes twice gives the original rect, so the same lambda takes layout frames
    // into line coordinates and query rects back out.
    const Rect frame = swap(from->frame);
    const Size content = swap(Rect(Point{}, layout_->collectionViewContentSize())).size;
    // The first strip searched is twice as deep as the item, and at least 2, so that an item with
    // no height still gets a strip that can grow by doubling.
    double depth = std::max(1.0, frame.size.height) * 2;
    while (true) {
        // The strip spans the full content width and starts at the item's edge, below it when
        // going forward and above it when going back.
        const Rect area = forward ? Rect(0, maxY(frame), content.width, depth) : Rect(0, minY(frame) - depth, content.width, depth);
        std::optional<IndexPath> best;
        double bestLine = 0;
        double bestThickness = 0;
        double bestDistance = 0;
        std::vector<std::pair<IndexPath, Rect>> candidates;
        for (const auto& attributes : layout_->layoutAttributesForElementsInRect(swap(area))) {
            if (attributes.category != CollectionElementCategory::Item)
                continue;
            const Rect r = swap(attributes.frame);
            // Drops items that overlap the starting item's extent, such as taller ones on its own
            // line. The 1e-9 absorbs rounding where edges touch.
            if (forward ? minY(r) < maxY(frame) - 1e-9 : maxY(r) > minY(frame) + 1e-9)
                continue;
            candidates.emplace_back(attributes.indexPath, r);
        }
        // The nearest line first, then the item nearest across.
        for (const auto& [candidatePath, r] : candidates) {
            // Negated when going back, so that the smallest value is the nearest line in both
            // directions.
            const double line = forward ? minY(r) : -maxY(r);
            if (!best || line < bestLine) {
                best = candidatePath;
                bestLine = line;
                bestThickness = r.size.height;
            }
        }
        if (best) {
            best.reset();
            for (const auto& [candidatePath, r] : candidates) {
                const double line = forward ? minY(r) : -maxY(r);
                // Items of one line may start at different heights, so half the nearest item's
                // thickness is tolerated. If that item starts at 100 and is 40 high, those
                // starting at up to 120 compete on distance across.
                if (line > bestLine + bestThickness / 2)
                    continue;
                const double distance = std::fabs(midX(r) - midX(frame));
                // Equal distances go to the lower path, so the result does not depend on the order
                // of the query.
                if (!best || distance < bestDistance || (distance == bestDistance && candidatePath < *best)) {
                    best = candidatePath;
                    bestDistance = distance;
                }
            }
            return best;
        }
        // Once the strip has reached the edge of the content there is nothing further to find.
        // Otherwise it doubles, so a wide gap, say an empty stretch between sections, takes few
        // queries.
        if (forward ? maxY(area) >= content.height : minY(area) <= 0)
            return std::nullopt;
        depth *= 2;
    }
}

IndexPathSet CollectionView::pathsBetween(const IndexPath& a, const IndexPath& b) const
{
    // The ends may come in either order, and both are included: with counts {3, 2}, (0, 1) and (1,
    // 0) give (0, 1), (0, 2) and (1, 0).
    const IndexPath& low = a < b ? a : b;
    const IndexPath& high = a < b ? b : a;
    IndexPathSet paths;
    for (size_t s = low.section(); s <= high.section() && s < counts_.size(); ++s) {
        const size_t first = s == low.section() ? low.item() : 0;
        // Limited to the present count, so a high end past its section adds no paths that do not
        // exist.
        const size_t end = s == high.section() ? std::min(high.item() + 1, counts_[s]) : counts_[s];
        for (size_t item = first; item < end; ++item)
            paths.insert(paths.end(), IndexPath{s, item});
    }
    return paths;
}

} // namespace ns
