#pragma once
// ns::CollectionView: a scrolling collection of items in sections, placed by
// a layout (ns::CollectionViewFlowLayout, ns::CollectionViewGridLayout),
// usually as the document view of an ns::ScrollView.
//
// Fed in one of two ways:
// - by a data source: section and item counts are read on reloadData and
//   after updates; items are asked for only as they come into view, made by
//   identifier and put back in a pool when they leave it, so the live items
//   are those in view (with their header and footer views) and the pool
//   holds what left it;
// - by content (an array): one item per object, made with
//   newItemForRepresentedObject() when the content is set, all live, in a
//   grid layout sized by minItemSize, maxItemSize and maxNumberOfColumns;
//   a change of content is a new setContent (updates apply to data sources).
//
// Inside a clip view the collection fills the clip view's width (or height,
// for a layout that scrolls sideways) and grows to its content along the
// other axis. Selection is by index path: clicks, shift and command clicks
// and the arrow keys, each asking the delegate; selecting from code asks
// nothing. Updates (insert, delete, move, reload) keep the selection and the
// live items on the elements they belonged to.
//
// Owns its layout, its items and their pool; the data source and delegate
// are weak.

#include "ns/CollectionViewDelegate.h"
#include "ns/Delegate.h"
#include "ns/IndexPath.h"
#include "ns/IndexSet.h"
#include "ns/Value.h"
#include "ns/View.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ns {

class ClipView;
class CollectionViewDataSource;
class CollectionViewItem;
class CollectionViewLayout;
class CollectionViewUpdate;
struct CollectionViewLayoutAttributes;

// Where scrollToItemsAtIndexPaths puts the items; one vertical and one
// horizontal choice may be combined. Values as on the platform.
namespace CollectionViewScrollPosition {
constexpr unsigned None = 0;
constexpr unsigned Top = 1u << 0;
constexpr unsigned CenteredVertically = 1u << 1;
constexpr unsigned Bottom = 1u << 2;
constexpr unsigned NearestHorizontalEdge = 1u << 9;
constexpr unsigned Left = 1u << 3;
constexpr unsigned CenteredHorizontally = 1u << 4;
constexpr unsigned Right = 1u << 5;
constexpr unsigned LeadingEdge = 1u << 6;
constexpr unsigned TrailingEdge = 1u << 7;
constexpr unsigned NearestVerticalEdge = 1u << 8;
} // namespace CollectionViewScrollPosition

class CollectionView : public View {
public:
    explicit CollectionView(Rect frame = {});
    ~CollectionView() override;

    // Data source and delegate ------------------------------------------------
    CollectionViewDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(CollectionViewDataSource* dataSource);
    CollectionViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(CollectionViewDelegate* delegate) { delegate_.set(delegate); }
    CollectionViewLayout* collectionViewLayout() const { return layout_.get(); }
    // Replaces the layout (null restores a flow layout) and lays out again.
    void setCollectionViewLayout(Ref<CollectionViewLayout> layout);

    // Counts as last read.
    size_t numberOfSections() const { return counts_.size(); }
    size_t numberOfItemsInSection(size_t section) const;
    // Reads the counts again, puts every live item back in the pool and
    // shows the items in view afresh. The selection is kept where it still
    // names an item.
    void reloadData();
    // Reads those sections' counts again and makes their items afresh; their
    // selection is dropped.
    void reloadSections(const IndexSet& sections);
    // Makes those items afresh (the data source is asked again).
    void reloadItemsAtIndexPaths(const IndexPathSet& paths);

    // Reuse ---------------------------------------------------------------------
    using ItemFactory = std::function<Ref<CollectionViewItem>()>;
    using ViewFactory = std::function<Ref<View>()>;
    void registerClassForItemWithIdentifier(ItemFactory factory, const std::string& identifier);
    void registerClassForSupplementaryViewOfKind(ViewFactory factory, const std::string& kind,
                                                 const std::string& identifier);
    // An item from the pool (after prepareForReuse) or a new one from the
    // factory; null (and an error logged) for an unknown identifier.
    Ref<CollectionViewItem> makeItemWithIdentifier(const std::string& identifier, const IndexPath& path);
    // The pooled item of that identifier that `wanted` picks (after
    // prepareForReuse), the last put back first; null when it picks none.
    // For a source whose items cost more to fill with another object: it
    // can take back the item that last showed the same one.
    Ref<CollectionViewItem> takePooledItem(const std::string& identifier,
                                           const std::function<bool(const CollectionViewItem&)>& wanted);
    Ref<View> makeSupplementaryViewOfKind(const std::string& kind, const std::string& identifier,
                                          const IndexPath& path);
    // Items waiting in the pool, over every identifier.
    size_t pooledItemCount() const;

    // Content (the older way of feeding a grid) -------------------------------------
    const Array& content() const { return content_; }
    // Makes one item per object (dropping the old ones), in a grid layout;
    // the selection is dropped.
    void setContent(Array content);
    // Makes the item for a content object: by default the prototype's (a
    // plain item when none is set) with the object as represented object.
    // Null leaves the object without an item.
    virtual Ref<CollectionViewItem> newItemForRepresentedObject(const Value& object);
    void setItemPrototype(ItemFactory prototype) { itemPrototype_ = std::move(prototype); }
    // The live item of an index of section 0, null when there is none.
    CollectionViewItem* itemAtIndex(size_t index) const;
    // The frame of a content index; the zero rect when it has no place.
    Rect frameForItemAtIndex(size_t index);
    // Grid settings; each makes the layout a grid layout when it is not.
    Size minItemSize() const;
    void setMinItemSize(Size size);
    Size maxItemSize() const;
    void setMaxItemSize(Size size);
    size_t maxNumberOfColumns() const;
    void setMaxNumberOfColumns(size_t columns);
    size_t maxNumberOfRows() const;
    void setMaxNumberOfRows(size_t rows);
    // The selection as item indexes of section 0.
    IndexSet selectionIndexes() const;
    void setSelectionIndexes(const IndexSet& indexes);

    // Updates ---------------------------------------------------------------------
    // Runs `updates`, which may insert, delete, move and reload; deletions
    // and reloads name index paths as they were before, insertions as they
    // are after. The counts are read once at the end and must agree with the
    // changes; when they do not, an error is logged and the data reloaded.
    // The completion runs on a later pass of the run loop.
    void performBatchUpdates(const std::function<void()>& updates,
                             const std::function<void(bool finished)>& completion = {});
    void insertItemsAtIndexPaths(const IndexPathSet& paths);
    void deleteItemsAtIndexPaths(const IndexPathSet& paths);
    void moveItemAtIndexPath(const IndexPath& from, const IndexPath& to);
    void insertSections(const IndexSet& sections);
    void deleteSections(const IndexSet& sections);
    void moveSection(size_t from, size_t to);

    // Queries ---------------------------------------------------------------------
    // The live item of a path (null when it is not in view).
    CollectionViewItem* itemAtIndexPath(const IndexPath& path) const;
    // The live items, in index-path order.
    std::vector<CollectionViewItem*> visibleItems() const;
    IndexPathSet indexPathsForVisibleItems() const;
    // The path of a live item; nullopt for any other.
    std::optional<IndexPath> indexPathForItem(const CollectionViewItem* item) const;
    // The item whose frame holds the point (this view's coordinates).
    std::optional<IndexPath> indexPathForItemAtPoint(Point point);
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& path);
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryElementOfKind(
        const std::string& kind, const IndexPath& path);
    // The live header or footer view of a section.
    View* supplementaryViewForElementKind(const std::string& kind, const IndexPath& path) const;
    // Scrolls the enclosing clip view so that the items' frames show as
    // `position` asks (see CollectionViewScrollPosition; None: the least
    // scroll that shows them).
    void scrollToItemsAtIndexPaths(const IndexPathSet& paths, unsigned position);

    // Selection ---------------------------------------------------------------------
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool on) { selectable_ = on; }
    bool allowsMultipleSelection() const { return multiple_; }
    void setAllowsMultipleSelection(bool on) { multiple_ = on; }
    bool allowsEmptySelection() const { return emptyAllowed_; }
    void setAllowsEmptySelection(bool on) { emptyAllowed_ = on; }
    const IndexPathSet& selectionIndexPaths() const { return selection_; }
    // From code: no delegate calls; paths that name no item are dropped.
    void setSelectionIndexPaths(const IndexPathSet& paths);
    void selectItemsAtIndexPaths(const IndexPathSet& paths, unsigned scrollPosition);
    void deselectItemsAtIndexPaths(const IndexPathSet& paths);
    // As the user's command: asks the delegate.
    void selectAll();
    void deselectAll();

    // Geometry ----------------------------------------------------------------------
    // The area the layout fills: the clip view's size when this is its
    // document, else this view's size.
    Size layoutSize() const;
    // Internal: the layout became invalid.
    void layoutDidInvalidate();

    // View ------------------------------------------------------------------------------
    bool isFlipped() const override { return true; }
    void setFrame(Rect frame) override;
    void layout() override;
    void viewWillMoveToSuperview(View* newSuperview) override;
    void viewDidMoveToSuperview() override;
    bool acceptsFirstResponder() const override { return selectable_; }
    void mouseDown(Event& event) override;
    void mouseUp(Event& event) override;
    void keyDown(Event& event) override;
    std::string className() const override { return "NSCollectionView"; }

private:
    struct LiveView {
        Ref<View> view;
        std::string identifier;
    };
    using SupplementaryKey = std::pair<std::string, IndexPath>;

    // Layout and tiling.
    void ensureLayout();
    void fitFrameToContent();
    // Brings the live items and supplementary views in line with the layout
    // and the area in view.
    void tile();
    void clipViewDidChange();
    void readCounts();
    bool isValidPath(const IndexPath& path) const;
    void recycle(const IndexPath& path, const Ref<CollectionViewItem>& item);
    void recycleSupplementary(const SupplementaryKey& key, LiveView& live);
    void dropAllLive();
    void showItem(const CollectionViewLayoutAttributes& attributes);
    void showSupplementary(const CollectionViewLayoutAttributes& attributes);
    void syncSelectedState();
    void applyUpdate(CollectionViewUpdate& update);

    // Selection by the user.
    void userSelect(const IndexPathSet& paths, bool exclusive);
    void userDeselect(const IndexPathSet& paths);
    void moveSelection(uint16_t keyCode, bool extend);
    std::optional<IndexPath> neighbour(const IndexPath& path, uint16_t keyCode);
    std::optional<IndexPath> stepInOrder(const IndexPath& path, bool forward) const;
    std::optional<IndexPath> firstItem() const;
    IndexPathSet pathsBetween(const IndexPath& a, const IndexPath& b) const;
    bool isHorizontalLayout() const;

    WeakDelegate<CollectionViewDataSource> dataSource_;
    WeakDelegate<CollectionViewDelegate> delegate_;
    Ref<CollectionViewLayout> layout_;
    std::vector<size_t> counts_;

    std::map<IndexPath, Ref<CollectionViewItem>> live_;
    std::map<SupplementaryKey, LiveView> liveSupplementary_;
    std::map<std::string, ItemFactory> itemFactories_;
    std::map<std::string, ViewFactory> viewFactories_;
    std::map<std::string, std::vector<Ref<CollectionViewItem>>> itemPool_;
    std::map<std::string, std::vector<Ref<View>>> viewPool_;  // by kind + "/" + identifier

    bool contentMode_ = false;
    bool contentPlaced_ = false;  // content items stand where the layout puts them
    Array content_;
    ItemFactory itemPrototype_;

    IndexPathSet selection_;
    std::optional<IndexPath> anchor_;  // where shift-selection starts
    std::optional<IndexPath> lead_;    // where the keyboard is
    bool selectable_ = false;
    bool multiple_ = false;
    bool emptyAllowed_ = true;
    Weak<CollectionViewItem> highlighted_;

    std::unique_ptr<CollectionViewUpdate> pending_;
    int updateDepth_ = 0;
    bool tiling_ = false;
    bool fitting_ = false;
    Weak<ClipView> observedClip_;
    // While reloadData lays the items out again: the views of the items it
    // took back, left in place until it knows which are shown again.
    std::map<View*, Ref<View>>* parked_ = nullptr;
};

} // namespace ns
