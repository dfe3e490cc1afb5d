/*
 * Shows items and supplementary views at the places a layout object gives them. The center is
 * tile(): it makes the layout valid, asks which elements are wanted, recycles the live ones that
 * are not, then shows the rest. Items come from a data source as they scroll into view, or, in
 * content mode, are made up front from an array. Recycled objects wait in pools keyed by
 * identifier, from which the make methods serve the data source. Changes to data, size or scroll
 * position end in tile(), usually after invalidating the layout; tiling_ and fitting_ stop those
 * paths from re-entering each other.
 */
#include "ns/CollectionView.h"

#include "ns/ClipView.h"
#include "ns/CollectionViewDataSource.h"
#include "ns/CollectionViewFlowLayout.h"
#include "ns/CollectionViewGridLayout.h"
#include "ns/CollectionViewItem.h"
#include "ns/CollectionViewLayout.h"
#include "ns/CollectionViewUpdate.h"
#include "ns/Log.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"

#include <algorithm>

namespace ns {

namespace {

// Registration, creation and recycling of supplementary views must build the same key, or a pooled
// view would not be found again: kind "header" with identifier "title" gives "header/title".
std::string collectionPoolKey(const std::string& kind, const std::string& identifier)
{
    return kind + "/" + identifier;
}

} // namespace

CollectionView::CollectionView(Rect frame) : View(frame) {}

CollectionView::~CollectionView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // The layout is reference-counted and may outlive this view, so its pointer back is cleared.
    if (layout_)
        layout_->setCollectionView(nullptr);
}

// Data ---------------------------------------------------------------------------

void CollectionView::setDataSource(CollectionViewDataSource* dataSource)
{
    // Leaves content mode but reads nothing yet: the cached counts and live items stay as they are
    // until a reload.
    dataSource_.set(dataSource);
    contentMode_ = false;
}

void CollectionView::setCollectionViewLayout(Ref<CollectionViewLayout> layout)
{
    if (layout_)
        layout_->setCollectionView(nullptr);
    // Null selects a flow layout, so layout_ is set from here on. Live items are kept, and the
    // tile() at the end moves them to their new places.
    layout_ = layout ? std::move(layout) : make<CollectionViewFlowLayout>();
    layout_->setCollectionView(this);
    // Supplementary views of the old layout mean nothing to the new one.
    for (auto& [key, live] : liveSupplementary_)
        live.view->removeFromSuperview();
    liveSupplementary_.clear();
    tile();
}

size_t CollectionView::numberOfItemsInSection(size_t section) const
{
    // Answers from the counts last read, not from the data source; a section out of range has 0
    // items.
    return section < counts_.size() ? counts_[section] : 0;
}

void CollectionView::readCounts()
{
    // Refreshes the counts that path checks and batch updates rely on. Content mode is one section
    // holding the whole array; with no data source there are no sections.
    counts_.clear();
    if (contentMode_) {
        counts_.push_back(content_.size());
        return;
    }
    // The data source is held weakly; this reference keeps it alive through the calls below.
    auto source = ns::protect(dataSource_);
    if (!source)
        return;
    const size_t sections = source->numberOfSectionsInCollectionView(this);
    counts_.reserve(sections);
    for (size_t s = 0; s < sections; ++s)
        counts_.push_back(source->numberOfItemsInSection(this, s));
}

bool CollectionView::isValidPath(const IndexPath& path) const
{
    // Judged against counts_, so the counts must be read again before paths are checked after a
    // data change.
    return path.length() == 2 && path.section() < counts_.size() && path.item() < counts_[path.section()];
}

void CollectionView::reloadData()
{
    auto protect = ns::protect(this);
    if (contentMode_) {
        setContent(content_);
        return;
    }
    // An item shown again keeps its view in place: taking each out and
    // putting it back moved its whole subtree out of the window and in again.
    // Those not shown again leave once the items are laid out.
    std::map<View*, Ref<View>> parked;
    // A reload started from a callback of another reload finds parked_ set and shares the outer
    // map; the outermost call alone cleans up.
    const bool parking = !parked_;
    if (parking)
        parked_ = &parked;
    // Must come before tile(), so that the recycled items are in the pools when the data source
    // asks for items again.
    dropAllLive();
    readCounts();
    IndexPathSet kept;
    // Selected paths survive if they still exist: with {0, 2} and {0, 7} selected and 5 items left
    // in the section, only {0, 2} stays.
    for (const IndexPath& path : selection_) {
        if (isValidPath(path))
            kept.insert(path);
    }
    selection_ = std::move(kept);
    if (layout_)
        layout_->invalidateLayout();
    tile();
    if (!parking)
        return;
    // The map is a local, so the pointer must not outlive this call. It is cleared before the loop
    // because removing a view may call out, and a recycle() then must not add to the map being
    // walked.
    parked_ = nullptr;
    for (auto& [raw, view] : parked) {
        // showItem() has already taken the reused views out of the map; a view that has since
        // moved to another superview is left there.
        if (view->superview() == this)
            view->removeFromSuperview();
    }
}

void CollectionView::reloadSections(const IndexSet& sections)
{
    auto protect = ns::protect(this);
    auto source = ns::protect(dataSource_);
    // Content items cannot be asked for again one section at a time, so content mode ignores the
    // call.
    if (contentMode_ || !source)
        return;
    for (auto it = live_.begin(); it != live_.end();) {
        if (!sections.contains(it->first.section())) {
            ++it;
            continue;
        }
        // Out of the map before the delegate hears of it.
        const IndexPath path = it->first;
        // A reference of its own keeps the item alive once the map entry is gone.
        Ref<CollectionViewItem> item = it->second;
        it = live_.erase(it);
        recycle(path, item);
    }
    for (auto it = selection_.begin(); it != selection_.end();)
        it = sections.contains(it->section()) ? selection_.erase(it) : std::next(it);
    // Updates the counts of known sections only; the number of sections is not read again, so
    // adding or removing sections needs a batch update or a full reload.
    sections.forEach([&](size_t s) {
        if (s < counts_.size())
            counts_[s] = source->numberOfItemsInSection(this, s);
        return true;
    });
    layout_->invalidateLayout();
    tile();
}

void CollectionView::reloadItemsAtIndexPaths(const IndexPathSet& paths)
{
    // Going through a batch lets the reload join one that is already open, so its paths are
    // resolved together with the other changes.
    performBatchUpdates([&] {
        if (pending_)
            pending_->reloadItems(paths);
    });
}

// Reuse ----------------------------------------------------------------------------

void CollectionView::registerClassForItemWithIdentifier(ItemFactory factory, const std::string& identifier)
{
    itemFactories_[identifier] = std::move(factory);
}

void CollectionView::registerClassForSupplementaryViewOfKind(ViewFactory factory, const std::string& kind,
                                                             const std::string& identifier)
{
    viewFactories_[collectionPoolKey(kind, identifier)] = std::move(factory);
}

Ref<CollectionViewItem> CollectionView::makeItemWithIdentifier(const std::string& identifier, const IndexPath& path)
{
    (void)path;
    // Takes the item pooled last, a rule dropAllLive() depends on when it orders the pool. The
    // factory runs only when the pool is empty.
    auto& pool = itemPool_[identifier];
    if (!pool.empty()) {
        Ref<CollectionViewItem> item = std::move(pool.back());
        pool.pop_back();
        item->prepareForReuse();
        return item;
    }
    auto factory = itemFactories_.find(identifier);
    if (factory == itemFactories_.end() || !factory->second) {
        Log::write(LogSeverity::Error, "CollectionView", "no item registered for identifier \"" + identifier + "\"");
        return nullptr;
    }
    Ref<CollectionViewItem> item = factory->second();
    // recycle() files the item under this identifier; without one it would not return to the pool.
    if (item)
        item->setReuseIdentifier(identifier);
    return item;
}

Ref<CollectionViewItem> CollectionView::takePooledItem(const std::string& identifier,
                                                       const std::function<bool(const CollectionViewItem&)>& wanted)
{
    // Uses find rather than operator[], so asking for an unknown identifier leaves no empty pool
    // behind. This never calls a factory: null means that no pooled item was wanted.
    const auto found = itemPool_.find(identifier);
    if (found == itemPool_.end() || !wanted)
        return nullptr;
    auto& pool = found->second;
    for (auto it = pool.rbegin(); it != pool.rend(); ++it) {
        if (!*it || !wanted(**it))
            continue;
        Ref<CollectionViewItem> item = std::move(*it);
        // A reverse iterator's base() is one past its element, so the next one's base() is the
        // element itself: in a pool of a, b, c with `it` at b, it.base() is c and
        // std::next(it).base() is b.
        pool.erase(std::next(it).base());
        item->prepareForReuse();
        return item;
    }
    return nullptr;
}

Ref<View> CollectionView::makeSupplementaryViewOfKind(const std::string& kind, const std::string& identifier,
                                                      const IndexPath& path)
{
    (void)path;
    const std::string key = collectionPoolKey(kind, identifier);
    // Works like makeItemWithIdentifier(), except that a pooled view comes back as it was left,
    // with no call to prepare it.
    auto& pool = viewPool_[key];
    if (!pool.empty()) {
        Ref<View> view = std::move(pool.back());
        pool.pop_back();
        return view;
    }
    auto factory = viewFactories_.find(key);
    if (factory == viewFactories_.end() || !factory->second) {
        Log::write(LogSeverity::Error, "CollectionView", "no view registered for \"" + key + "\"");
        return nullptr;
    }
    Ref<View> view = factory->second();
    // showSupplementary() copies this identifier into the live record, and recycling uses it to
    // choose the pool.
    if (view)
        view->setIdentifier(identifier);
    return view;
}

size_t CollectionView::pooledItemCount() const
{
    // Counts pooled items alone; supplementary views have their own pool and are not included.
    size_t count = 0;
    for (const auto& [identifier, pool] : itemPool_)
        count += pool.size();
    return count;
}

// Content ----------------------------------------------------------------------------

void CollectionView::setContent(Array content)
{
    auto protect = ns::protect(this);
    // Old items go first, while counts_ still describes them; the delegate is told of each one.
    dropAllLive();
    contentMode_ = true;
    contentPlaced_ = false;
    content_ = std::move(content);
    selection_.clear();
    anchor_.reset();
    lead_.reset();
    // Content mode needs a grid. Switching tiles at once, which is harmless with no live items yet
    // but can set contentPlaced_.
    if (!dynamic_cast<CollectionViewGridLayout*>(layout_.get()))
        setCollectionViewLayout(make<CollectionViewGridLayout>());
    readCounts();
    const Array objects = content_;  // newItemForRepresentedObject may set content again
    for (size_t i = 0; i < objects.size(); ++i) {
        Ref<CollectionViewItem> item = newItemForRepresentedObject(objects[i]);
        // The call above may have left content mode or set an array of another length; index i may
        // then mean nothing, so the item is dropped.
        if (!item || !contentMode_ || content_.size() != objects.size())
            continue;
        item->setCollectionView(this);
        live_[IndexPath{0, i}] = std::move(item);
    }
    // Makes ensureLayout() prepare again and clear contentPlaced_; otherwise tile() could return
    // early and leave the new items without places.
    layout_->invalidateLayout();
    tile();
}

Ref<CollectionViewItem> CollectionView::newItemForRepresentedObject(const Value& object)
{
    // A prototype may return null; that object then gets no item, and the others keep their
    // indexes.
    Ref<CollectionViewItem> item = itemPrototype_ ? itemPrototype_() : make<CollectionViewItem>();
    if (item)
        item->setRepresentedObject(object);
    return item;
}

CollectionViewItem* CollectionView::itemAtIndex(size_t index) const
{
    // Flat indexes mean section 0. With a data source the answer is null for an item that is not
    // live, such as one scrolled out of view.
    return itemAtIndexPath(IndexPath{0, index});
}

Rect CollectionView::frameForItemAtIndex(size_t index)
{
    // Asks the layout rather than the view, so it also works for items that are not shown; the
    // rect is empty when the layout has no place for the index.
    auto attributes = layoutAttributesForItemAtIndexPath(IndexPath{0, index});
    return attributes ? attributes->frame : Rect();
}

namespace {

// Null both for another kind of layout and for no layout, since dynamic_cast passes null through;
// the getters below then answer an empty size or 0.
CollectionViewGridLayout* gridLayoutOf(const Ref<CollectionViewLayout>& layout)
{
    return dynamic_cast<CollectionViewGridLayout*>(layout.get());
}

} // namespace

Size CollectionView::minItemSize() const
{
    auto* grid = gridLayoutOf(layout_);
    return grid ? grid->minimumItemSize() : Size();
}

void CollectionView::setMinItemSize(Size size)
{
    // The setters of grid limits first replace any other layout with a new grid, so the second
    // lookup cannot be null. A flow layout set earlier is lost, along with its settings.
    if (!gridLayoutOf(layout_))
        setCollectionViewLayout(make<CollectionViewGridLayout>());
    gridLayoutOf(layout_)->setMinimumItemSize(size);
}

Size CollectionView::maxItemSize() const
{
    auto* grid = gridLayoutOf(layout_);
    return grid ? grid->maximumItemSize() : Size();
}

void CollectionView::setMaxItemSize(Size size)
{
    if (!gridLayoutOf(layout_))
        setCollectionViewLayout(make<CollectionViewGridLayout>());
    gridLayoutOf(layout_)->setMaximumItemSize(size);
}

size_t CollectionView::maxNumberOfColumns() const
{
    auto* grid = gridLayoutOf(layout_);
    return grid ? grid->maximumNumberOfColumns() : 0;
}

void CollectionView::setMaxNumberOfColumns(size_t columns)
{
    // The limit lives in the layout and not in this view, so a later setCollectionViewLayout()
    // drops it.
    if (!gridLayoutOf(layout_))
        setCollectionViewLayout(make<CollectionViewGridLayout>());
    gridLayoutOf(layout_)->setMaximumNumberOfColumns(columns);
}

size_t CollectionView::maxNumberOfRows() const
{
    auto* grid = gridLayoutOf(layout_);
    return grid ? grid->maximumNumberOfRows() : 0;
}

void CollectionView::setMaxNumberOfRows(size_t rows)
{
    if (!gridLayoutOf(layout_))
        setCollectionViewLayout(make<CollectionViewGridLayout>());
    gridLayoutOf(layout_)->setMaximumNumberOfRows(rows);
}

IndexSet CollectionView::selectionIndexes() const
{
    // Selected paths outside section 0 have no flat index and are left out.
    IndexSet indexes;
    for (const IndexPath& path : selection_) {
        if (path.section() == 0)
            indexes.add(path.item());
    }
    return indexes;
}

void CollectionView::setSelectionIndexes(const IndexSet& indexes)
{
    IndexPathSet paths;
    // Index 3 becomes path {0, 3}; returning true keeps the enumeration going.
    indexes.forEach([&](size_t index) {
        paths.insert(IndexPath{0, index});
        return true;
    });
    setSelectionIndexPaths(paths);
}

// Updates ---------------------------------------------------------------------------------

void CollectionView::performBatchUpdates(const std::function<void()>& updates,
                                         const std::function<void(bool)>& completion)
{
    // Batches nest: the outermost call creates pending_ and applies it, while inner calls just add
    // to it. The single-change methods below rely on this, so each is a batch of its own when
    // called alone and part of the open one otherwise.
    auto protect = ns::protect(this);
    if (updateDepth_++ == 0)
        pending_ = std::make_unique<CollectionViewUpdate>();
    if (updates)
        updates();
    if (--updateDepth_ == 0) {
        // pending_ is moved out before it is applied: the depth is 0 again, so a callback that
        // starts another batch gets a fresh record instead of altering this one.
        std::unique_ptr<CollectionViewUpdate> update = std::move(pending_);
        // Content mode discards the recorded changes, as its items come from the array.
        if (!contentMode_ && update && !update->empty())
            applyUpdate(*update);
    }
    // Runs later from the main run loop, not before this call returns, and for inner batches too.
    // The function is copied because the caller's may be gone by then.
    if (completion)
        RunLoop::main().async([completion] { completion(true); });
}

void CollectionView::insertItemsAtIndexPaths(const IndexPathSet& paths)
{
    performBatchUpdates([&] { pending_->insertItems(paths); });
}

void CollectionView::deleteItemsAtIndexPaths(const IndexPathSet& paths)
{
    performBatchUpdates([&] { pending_->deleteItems(paths); });
}

void CollectionView::moveItemAtIndexPath(const IndexPath& from, const IndexPath& to)
{
    performBatchUpdates([&] { pending_->moveItem(from, to); });
}

void CollectionView::insertSections(const IndexSet& sections)
{
    performBatchUpdates([&] { pending_->insertSections(sections); });
}

void CollectionView::deleteSections(const IndexSet& sections)
{
    performBatchUpdates([&] { pending_->deleteSections(sections); });
}

void CollectionView::moveSection(size_t from, size_t to)
{
    performBatchUpdates([&] { pending_->moveSection(from, to); });
}

void CollectionView::applyUpdate(CollectionViewUpdate& update)
{
    // The data source must already hold the new data here: the old counts and the recorded changes
    // have to add up to what it now reports. A section of 5 with one item deleted and two inserted
    // must report 6; otherwise everything is reloaded.
    const std::vector<size_t> oldCounts = counts_;
    readCounts();
    if (!update.prepare(oldCounts, counts_)) {
        Log::write(LogSeverity::Error, "CollectionView",
                   "the item counts after an update do not agree with its changes; reloading");
        reloadData();
        return;
    }
    // Selected, anchor and lead paths follow their items to the new positions; those whose item is
    // gone are dropped.
    IndexPathSet selection;
    for (const IndexPath& path : selection_) {
        if (auto moved = update.newPath(path))
            selection.insert(*moved);
    }
    selection_ = std::move(selection);
    auto remap = [&](std::optional<IndexPath>& path) {
        if (path)
            path = update.newPath(*path);
    };
    remap(anchor_);
    remap(lead_);

    std::map<IndexPath, Ref<CollectionViewItem>> live;
    // A moved-from map has no guaranteed content, hence the clear(). Callbacks during the loop
    // find no live items rather than ones under outdated paths.
    auto oldLive = std::move(live_);
    live_.clear();
    for (auto& [path, item] : oldLive) {
        std::optional<IndexPath> moved = update.newPath(path);
        // Both lookups take the path from before the update. A surviving item keeps its view and
        // just changes its key, so the data source is not asked for it again.
        if (!moved || update.isReloaded(path))
            recycle(path, item);
        else
            live[*moved] = item;
    }
    live_ = std::move(live);
    // Headers and footers are few: ask for them again.
    auto views = std::move(liveSupplementary_);
    liveSupplementary_.clear();
    for (auto& [key, view] : views)
        recycleSupplementary(key, view);
    layout_->invalidateLayout();
    tile();
}

// Tiling ------------------------------------------------------------------------------------

Size CollectionView::layoutSize() const
{
    // Inside a clip view the layout gets the visible size, not this view's own:
    // fitFrameToContent() grows the frame to the content, and laying out to that size would keep
    // the layout from ever narrowing again.
    if (auto* clip = dynamic_cast<ClipView*>(superview()); clip && clip->documentView() == this)
        return clip->bounds().size;
    return bounds().size;
}

void CollectionView::layoutDidInvalidate()
{
    // Outside tiling, a layout pass is requested, and layout() then tiles. During tiling the
    // request is dropped, since preparing the layout may itself invalidate it.
    if (!tiling_)
        setNeedsLayout(true);
}

void CollectionView::ensureLayout()
{
    if (!layout_) {
        layout_ = make<CollectionViewFlowLayout>();
        layout_->setCollectionView(this);
    }
    if (layout_->isValid())
        return;
    // While the layout prepares, the flag holds off tile() and layoutDidInvalidate(). The former
    // value is put back rather than false, because a data source may query the layout in the
    // middle of a tile(), which must stay marked as running.
    const bool wasTiling = std::exchange(tiling_, true);
    layout_->prepareLayout();
    layout_->didPrepare(layoutSize());
    // New places were computed, so content items have to be placed again.
    contentPlaced_ = false;
    tiling_ = wasTiling;
    fitFrameToContent();
}

void CollectionView::fitFrameToContent()
{
    auto* clip = dynamic_cast<ClipView*>(superview());
    if (!clip || clip->documentView() != this || fitting_)
        return;
    const Size content = layout_->collectionViewContentSize();
    const Size room = clip->bounds().size;
    // Each axis takes the larger of content and visible area: content of 400 by 1200 in a clip
    // view of 500 by 300 gives 500 by 1200.
    const Size size(std::max(content.width, room.width), std::max(content.height, room.height));
    // Stops here when nothing changes, so that repeated calls do not set off further frame
    // notifications.
    if (size == frame().size)
        return;
    // Makes setFrame() return without tiling, and a nested call to this method return at once.
    fitting_ = true;
    setFrameSize(size);
    fitting_ = false;
}

void CollectionView::tile()
{
    // Callbacks below can change frames or ask for layout; a nested call would alter the maps
    // while they are being walked.
    if (tiling_)
        return;
    auto protect = ns::protect(this);  // the data source and delegate are called
    ensureLayout();
    fitFrameToContent();  // the clip view may have grown along the content
    // Content items are all live: only a new layout moves them.
    if (contentMode_ && contentPlaced_)
        return;
    contentPlaced_ = contentMode_;
    tiling_ = true;
    std::vector<CollectionViewLayoutAttributes> wanted;
    if (contentMode_) {
        // An item without a place stays in live_ even though its view is taken out, so a later
        // layout that has room can show it again.
        for (const auto& [path, item] : live_) {
            if (auto attributes = layout_->layoutAttributesForItemAtIndexPath(path))
                wanted.push_back(*attributes);
            else if (item->isViewLoaded() && item->view()->superview() == this)
                item->view()->removeFromSuperview();  // no place (past the last row): not shown
        }
    } else {
        // Only elements in the visible rect are asked for, which keeps the number of live views
        // near what is on screen.
        wanted = layout_->layoutAttributesForElementsInRect(visibleRect());
    }

    IndexPathSet wantedItems;
    std::map<SupplementaryKey, bool> wantedViews;
    for (const auto& attributes : wanted) {
        if (attributes.category == CollectionElementCategory::Item)
            wantedItems.insert(attributes.indexPath);
        else
            wantedViews[{attributes.elementKind, attributes.indexPath}] = true;
    }
    // Unwanted items are recycled before new ones are shown, so that the data source can reuse
    // them in this same pass. Content items are exempt, as no data source could supply them again.
    if (!contentMode_) {
        for (auto it = live_.begin(); it != live_.end();) {
            if (wantedItems.count(it->first)) {
                ++it;
                continue;
            }
            Ref<CollectionViewItem> item = it->second;
            // Copied because erasing the entry destroys the key that recycle() still needs.
            const IndexPath path = it->first;
            it = live_.erase(it);
            recycle(path, item);
        }
    }
    for (auto it = liveSupplementary_.begin(); it != liveSupplementary_.end();) {
        if (wantedViews.count(it->first)) {
            ++it;
            continue;
        }
        const SupplementaryKey key = it->first;
        LiveView live = it->second;
        it = liveSupplementary_.erase(it);
        recycleSupplementary(key, live);
    }
    for (const auto& attributes : wanted) {
        if (attributes.category == CollectionElementCategory::Item)
            showItem(attributes);
        else
            showSupplementary(attributes);
    }
    // Comes last, so that items made in this pass get their selected state too.
    syncSelectedState();
    tiling_ = false;
}

void CollectionView::showItem(const CollectionViewLayoutAttributes& attributes)
{
    Ref<CollectionViewItem> item;
    // An item that is already live needs just its new frame; the data source is asked only for
    // paths without one.
    if (auto found = live_.find(attributes.indexPath); found != live_.end()) {
        item = found->second;
    } else {
        auto source = ns::protect(dataSource_);
        if (!source)
            return;
        item = source->itemForRepresentedObjectAtIndexPath(this, attributes.indexPath);
        // The place stays empty, and the next tile() asks for it again.
        if (!item)
            return;
        item->setCollectionView(this);
        live_[attributes.indexPath] = item;
    }
    View* view = item->view();
    view->setFrame(attributes.frame);
    // Erasing the view from the parked map saves it from removal at the end of reloadData(). If it
    // is no longer a subview here, it is added like a new one.
    const bool unparked = parked_ && parked_->erase(view) > 0 && view->superview() == this;
    if (view->superview() != this || unparked) {
        if (!unparked)
            addSubview(refOf(view));
        // An unparked view never left, yet the delegate is told: recycle() reported the end of its
        // display, and the two calls should pair up.
        if (auto delegate = ns::protect(delegate_))
            delegate->willDisplayItem(this, item.get(), attributes.indexPath);
    }
}

void CollectionView::showSupplementary(const CollectionViewLayoutAttributes& attributes)
{
    const SupplementaryKey key{attributes.elementKind, attributes.indexPath};
    auto found = liveSupplementary_.find(key);
    if (found == liveSupplementary_.end()) {
        auto source = ns::protect(dataSource_);
        if (!source)
            return;
        Ref<View> view = source->viewForSupplementaryElementOfKind(this, attributes.elementKind, attributes.indexPath);
        if (!view)
            return;
        // The identifier is stored now, so the view returns to the pool it came from even if its
        // own identifier is changed while it is shown.
        found = liveSupplementary_.emplace(key, LiveView{view, view->identifier()}).first;
        addSubview(view);
        if (auto delegate = ns::protect(delegate_))
            delegate->willDisplaySupplementaryView(this, view.get(), attributes.elementKind, attributes.indexPath);
    }
    found->second.view->setFrame(attributes.frame);
}

void CollectionView::recycle(const IndexPath& path, const Ref<CollectionViewItem>& item)
{
    // Checked first so that a view is not loaded merely to be removed.
    if (item->isViewLoaded()) {
        View* view = item->view();
        // During a reload the view stays in place, and the map's reference keeps it alive even if
        // its item is released.
        if (parked_ && view->superview() == this)
            parked_->emplace(view, refOf(view));
        else
            view->removeFromSuperview();
    }
    item->setCollectionView(nullptr);
    if (auto delegate = ns::protect(delegate_))
        delegate->didEndDisplayingItem(this, item.get(), path);
    // Pooled only after the delegate has been told, so the delegate cannot be handed this same
    // item as a new one during that call. Without an identifier, the item is released with its
    // last reference.
    if (!item->reuseIdentifier().empty())
        itemPool_[item->reuseIdentifier()].push_back(item);
}

void CollectionView::recycleSupplementary(const SupplementaryKey& key, LiveView& live)
{
    // Unlike item views, supplementary views are not parked, so a reload takes them out and adds
    // them again.
    live.view->removeFromSuperview();
    if (auto delegate = ns::protect(delegate_))
        delegate->didEndDisplayingSupplementaryView(this, live.view.get(), key.first, key.second);
    if (!live.identifier.empty())
        viewPool_[collectionPoolKey(key.first, live.identifier)].push_back(live.view);
}

void CollectionView::dropAllLive()
{
    auto live = std::move(live_);
    live_.clear();
    std::map<std::string, size_t> pooledBefore;
    // Remembers where each pool ended, so that older entries keep their order below.
    for (const auto& [identifier, pool] : itemPool_)
        pooledBefore[identifier] = pool.size();
    for (auto& [path, item] : live)
        recycle(path, item);
    // The pool hands out its last item first: those just recycled go back in
    // so that the first place's item comes out first. Items are then asked
    // for in the order they were shown, so an item shown again at its place
    // is the one that showed it there, and often finds its entry unchanged.
    for (auto& [identifier, pool] : itemPool_) {
        const auto before = pooledBefore.find(identifier);
        // With x already pooled and a, b, c just recycled, the pool goes from x, a, b, c to x, c,
        // b, a, and a is handed out first. An identifier that had no pool before is reversed from
        // 0.
        std::reverse(pool.begin() + std::ptrdiff_t(before == pooledBefore.end() ? 0 : before->second), pool.end());
    }
    auto views = std::move(liveSupplementary_);
    liveSupplementary_.clear();
    for (auto& [key, view] : views)
        recycleSupplementary(key, view);
}

void CollectionView::syncSelectedState()
{
    for (auto& [path, item] : live_) {
        const bool selected = selection_.count(path) > 0;
        // Items hear of real changes only, since this runs at the end of each full tiling.
        if (item->isSelected() != selected)
            item->setSelected(selected);
    }
}

void CollectionView::setFrame(Rect frame)
{
    // Comes first because layoutSize() may read the new bounds.
    View::setFrame(frame);
    if (fitting_)
        return;
    // The layout decides whether the new size matters to it; tile() runs either way, as the
    // visible part may have changed.
    if (layout_ && layout_->isValid() && layout_->shouldInvalidateLayoutForBoundsChange(Rect(Point{}, layoutSize())))
        layout_->invalidateLayout();
    tile();
}

void CollectionView::layout()
{
    View::layout();
    tile();
}

void CollectionView::viewWillMoveToSuperview(View* newSuperview)
{
    View::viewWillMoveToSuperview(newSuperview);
    // The reference is weak, so a clip view that is already gone is simply skipped. Without the
    // removal, scrolling the former clip view would still tile this one.
    if (auto clip = observedClip_.lock()) {
        NotificationCenter::defaultCenter().removeObserver(this, ViewBoundsDidChangeNotification, clip.get());
        NotificationCenter::defaultCenter().removeObserver(this, ViewFrameDidChangeNotification, clip.get());
    }
    observedClip_.reset();
}

void CollectionView::viewDidMoveToSuperview()
{
    View::viewDidMoveToSuperview();
    auto* clip = dynamic_cast<ClipView*>(superview());
    if (clip) {
        observedClip_ = weakRef(clip);
        Weak<CollectionView> weak = weakRef(this);
        // Weak again, so that the registration does not keep this view alive.
        auto changed = [weak](const Notification&) {
            if (auto self = weak.lock())
                self->clipViewDidChange();
        };
        // Bounds changes report scrolling and frame changes report resizing; both can bring other
        // items into view.
        NotificationCenter::defaultCenter().addObserver(this, ViewBoundsDidChangeNotification, clip, changed);
        NotificationCenter::defaultCenter().addObserver(this, ViewFrameDidChangeNotification, clip, changed);
    }
    // The available size may differ in the new superview, so places computed for the old one are
    // not kept.
    if (layout_)
        layout_->invalidateLayout();
    tile();
}

void CollectionView::clipViewDidChange()
{
    // A scroll normally keeps the prepared layout and just exchanges items at the edges; the
    // layout is computed again only if it asks for that.
    if (layout_ && layout_->isValid() &&
        layout_->shouldInvalidateLayoutForBoundsChange(Rect(Point{}, layoutSize())))
        layout_->invalidateLayout();
    tile();
}

// Queries -----------------------------------------------------------------------------------

CollectionViewItem* CollectionView::itemAtIndexPath(const IndexPath& path) const
{
    auto found = live_.find(path);
    return found == live_.end() ? nullptr : found->second.get();
}

std::vector<CollectionViewItem*> CollectionView::visibleItems() const
{
    std::vector<CollectionViewItem*> items;
    items.reserve(live_.size());
    // The map is ordered by path, so the items come out in section and item order, not in the
    // order they were shown.
    for (const auto& [path, item] : live_)
        items.push_back(item.get());
    return items;
}

IndexPathSet CollectionView::indexPathsForVisibleItems() const
{
    IndexPathSet paths;
    for (const auto& [path, item] : live_)
        paths.insert(path);
    return paths;
}

std::optional<IndexPath> CollectionView::indexPathForItem(const CollectionViewItem* item) const
{
    // A linear search, which also gives nullopt for an item that is pooled or belongs to another
    // view.
    for (const auto& [path, live] : live_) {
        if (live.get() == item)
            return path;
    }
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point)
{
    // Preparing the layout first lets this and the attribute queries below answer before anything
    // has been shown, and for places out of view.
    ensureLayout();
    return layout_->indexPathForItemAtPoint(point);
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(const IndexPath& path)
{
    ensureLayout();
    return layout_->layoutAttributesForItemAtIndexPath(path);
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForSupplementaryElementOfKind(
    const std::string& kind, const IndexPath& path)
{
    ensureLayout();
    return layout_->layoutAttributesForSupplementaryViewOfKind(kind, path);
}

View* CollectionView::supplementaryViewForElementKind(const std::string& kind, const IndexPath& path) const
{
    // Supplementary views are looked up under item 0 of their section, so {2, 5} finds the same
    // view as {2, 0}.
    auto found = liveSupplementary_.find({kind, IndexPath{path.section(), 0}});
    return found == liveSupplementary_.end() ? nullptr : found->second.view.get();
}

void CollectionView::scrollToItemsAtIndexPaths(const IndexPathSet& paths, unsigned position)
{
    auto* clip = dynamic_cast<ClipView*>(superview());
    if (!clip || clip->documentView() != this)
        return;
    // The clip view can scroll only as far as the document reaches, so the frame must be fitted to
    // the content first.
    ensureLayout();
    Rect target;
    for (const IndexPath& path : paths) {
        // Paths without a place are ignored; if none has one, the target stays empty and nothing
        // scrolls.
        if (auto attributes = layout_->layoutAttributesForItemAtIndexPath(path))
            target = unionRect(target, attributes->frame);
    }
    if (isEmpty(target))
        return;
    namespace P = CollectionViewScrollPosition;
    const Rect shown = visibleRect();
    Point origin = shown.origin;
    // One axis: put [low, high) of `extent` at the start, centre or end of
    // [from, from + room), or move it the least that shows it.
    auto place = [](double low, double high, double from, double room, bool start, bool centre, bool end) {
        // When several flags are set, start wins over centre and centre over end. Showing 100 to
        // 400, an item at 380 to 440 gives 380 at the start, (380 + 440 - 300) / 2 = 260 centred
        // and 440 - 300 = 140 at the end.
        if (start)
            return low;
        if (centre)
            return (low + high - room) / 2;
        if (end)
            return high - room;
        // Without a flag the same item moves the origin to 140, and one at 40 to 90 moves it to
        // 40. An item larger than the room shows its low edge.
        if (low < from || high - low > room)
            return low;
        if (high > from + room)
            return high - room;
        return from;
    };
    origin.y = place(minY(target), maxY(target), minY(shown), height(shown), position & P::Top,
                     position & P::CenteredVertically, position & P::Bottom);
    origin.x = place(minX(target), maxX(target), minX(shown), width(shown), position & (P::Left | P::LeadingEdge),
                     position & P::CenteredHorizontally, position & (P::Right | P::TrailingEdge));
    // The origin was found in this view's coordinates, but the scroll position is in the clip
    // view's; scrollToPoint() then constrains it.
    clip->scrollToPoint(clip->convertPointFromView(origin, this));
}

} // namespace ns
