/*
 * Feeds a list of emoji data into a platform collection view and turns mouse and key events into
 * highlights and click reports. reloadContent stores the data as content;
 * newItemForRepresentedObject wraps an object in an item whose cell gets it through setItemData,
 * which lays out the picture and sets image and tool tip. Hover and selection flags live in the
 * cells, while the grid keeps just the last hovered index and the keyboard index, and reaches
 * cells through gridItemAtIndex. Mouse and keyboard share lastHoveredIndex_, so one clears the
 * other's highlight. Clicks from both end in reportClick and leave through the grid's own delegate
 * methods.
 */
#include "chats/KLCollectionView.h"

#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLEmojiItemData.h"
#include "chats/message_view/KLGiphyInfo.h"
#include "main_window/widgets/KLGridViewItemProperty.h"

#include "KCommonUI/KLAXHelper.h"

#include "ns/Application.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/FileManager.h"
#include "ns/Image.h"
#include "ns/IndexPath.h"
#include "ns/NotificationCenter.h"
#include "ns/ProgressIndicator.h"
#include "ns/RunLoop.h"
#include "ns/ScrollView.h"
#include "ns/TrackingArea.h"
#include "ns/Window.h"

#include <array>
#include <optional>

namespace {

// Half of what this leaves over is the spinner's origin: a 144 × 114 cell puts it at (64, 49).
constexpr double kSpinnerSide = 16;
constexpr double kPlaceholderInset = 4;
constexpr double kPlaceholderRadius = 2;
constexpr unsigned short kSpaceKey = 49;

// How each arrow key moves the keyboard position: by one item or by a row.
struct ArrowMove {
    unsigned short keyCode;
    int64_t items;  // -1 / +1
    // True multiplies items by the column count in keyAccessibility.
    bool byRow;
};
constexpr std::array<ArrowMove, 4> kArrowMoves{{
    {ns::KeyCode::LeftArrow, -1, false},
    {ns::KeyCode::RightArrow, 1, false},
    {ns::KeyCode::DownArrow, 1, true},
    {ns::KeyCode::UpArrow, -1, true},
}};

// The result points into the static table above, so it stays valid; null means the key is not an
// arrow.
const ArrowMove* arrowMoveFor(unsigned short keyCode)
{
    for (const ArrowMove& move : kArrowMoves)
        if (move.keyCode == keyCode)
            return &move;
    return nullptr;
}

// Decides in keyUp which keys the grid consumes and which go on to the platform.
bool isGridKey(unsigned short keyCode)
{
    return keyCode == kSpaceKey || arrowMoveFor(keyCode) != nullptr;
}

} // namespace

// --- KLAcceptFirstMouseImageView ---------------------------------------------------------------

bool KLAcceptFirstMouseImageView::acceptsFirstMouse(ns::Event* /*event*/) const
{
    return true;
}

// --- KLGridViewItem ----------------------------------------------------------------------------

KLGridViewItem::KLGridViewItem(ns::Rect frame)
    : ns::View(frame), imageView_(ns::make<KLAcceptFirstMouseImageView>(ns::Rect{0, 0, frame.size.width, frame.size.height})),
      loadingSpin_(ns::make<ns::ProgressIndicator>(ns::Rect{(frame.size.width - kSpinnerSide) / 2,
                                                            (frame.size.height - kSpinnerSide) / 2, kSpinnerSide,
                                                            kSpinnerSide}))
{
    // An editable image view would let the user drop or paste another picture into the cell.
    imageView_->setEditable(false);
    imageView_->setAllowsCutCopyPaste(false);
    // Starts still; setItemImage, setIsHovered, viewWillMoveToWindow and the picker's
    // notifications switch animation later.
    imageView_->setAnimates(false);
    loadingSpin_->setControlSize(ns::ControlSize::Small);
    loadingSpin_->setStyle(ns::ProgressIndicatorStyle::Spinning);
    loadingSpin_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MinYMargin);
    // Hidden doubles as the "not loading" state: isLoading reads it and there is no separate flag.
    loadingSpin_->setHidden(true);
}

ns::Ref<KLGridViewItem> KLGridViewItem::create(ns::Rect frame)
{
    auto cell = ns::make<KLGridViewItem>(frame);
    cell->init();
    return cell;
}

void KLGridViewItem::init()
{
    // A second call finds the picture already in this cell and does nothing, as does a call after
    // cleanUp, which drops the picture.
    if (!imageView_ || imageView_->superview() == this)
        return;
    addSubview(imageView_);
    addSubview(loadingSpin_, ns::WindowOrderingMode::Below, imageView_.get());
}

KLGridViewItem::~KLGridViewItem()
{
    cleanUp();
}

// The old data's reference moves into an empty block on the main loop, so its release waits for a
// later pass. The new data is stored before the layout, image and observer steps because they all
// read itemData_.
void KLGridViewItem::setItemData(ns::Ref<KLEmojiItemData> data)
{
    // The old data may still be on the stack of whoever replaces it.
    if (itemData_)
        ns::RunLoop::main().async([old = std::move(itemData_)] {});
    itemData_ = std::move(data);
    // Null data ends here: the picture and tool tip already shown stay as they are.
    if (!itemData_)
        return;
    layoutImageView();
    // The image may be null, for instance when an animated image has not arrived; setItemImage
    // turns that into the spinner.
    setItemImage(ns::protect(itemData_->itemImage()));
    setTooltip(itemData_->tooltip());
    observePickerWindow();
}

void KLGridViewItem::setItemImage(ns::Ref<ns::Image> image)
{
    if (!imageView_)
        return;
    const bool isGiphy = dynamic_cast<KLGiphyEmojiItemData*>(itemData_.get()) != nullptr;
    // Without an image only an animated-image cell changes; for other data the call has no effect.
    if (!image) {
        // The hidden test keeps repeated null calls from starting the spinner again.
        if (isGiphy && loadingSpin_ && loadingSpin_->isHidden()) {
            loadingSpin_->setHidden(false);
            loadingSpin_->startAnimation();
            // drawRect switches between placeholder and highlight on the spinner's state, so
            // showing or hiding it needs a redraw.
            setNeedsDisplay(true);
        }
        return;
    }
    if (isGiphy && loadingSpin_ && !loadingSpin_->isHidden()) {
        loadingSpin_->stopAnimation();
        loadingSpin_->setHidden(true);
        setNeedsDisplay(true);
    }
    imageView_->setImage(std::move(image));
    ns::Window* shownIn = window();
    // Plays at once only in a visible window. A cell filled before it joins a window gets false
    // here and is started by viewWillMoveToWindow instead.
    imageView_->setAnimates(itemData_ && itemData_->isGifImage() && itemData_->isAlwaysAnimate() && shownIn &&
                            shownIn->isVisible());
}

void KLGridViewItem::setTooltip(const std::string& tooltip)
{
    if (imageView_)
        imageView_->setToolTip(tooltip);
}

std::string KLGridViewItem::toolTip() const
{
    return imageView_ ? imageView_->toolTip() : std::string();
}

void KLGridViewItem::setIsHovered(bool hovered)
{
    isHovered_ = hovered;
    // The highlight is painted by drawRect from the flag, so the flag alone would not show.
    setNeedsDisplay(true);
    // A custom emoji stored as GIF plays only under the pointer.
    if (imageView_ && itemData_ && itemData_->isGifImage() && !itemData_->isAlwaysAnimate())
        imageView_->setAnimates(hovered);
}

// Changes the cell alone; the delegate hears of a selection from the grid's mouseDown or
// deSelectAllItems.
void KLGridViewItem::setIsSelected(bool selected)
{
    isSelected_ = selected;
    setNeedsDisplay(true);
}

void KLGridViewItem::prepareForReuse()
{
    // The flags are written directly, not through the setters, so one redraw at the end is enough.
    // The item data stays until setItemData replaces it.
    isSelected_ = false;
    isHovered_ = false;
    if (imageView_)
        imageView_->setImage(nullptr);
    setNeedsDisplay(true);
}

void KLGridViewItem::sendEventToWindow(ns::Object* /*sender*/)
{
    ns::Window* target = window();
    if (!target)
        return;
    // The cell is flipped, so its origin's y is the top edge: a 50 × 46 cell gives the local point
    // (25, 0). Converting to a null view yields window coordinates, which a mouse event carries.
    const ns::Rect b = bounds();
    const ns::Point at = convertPointToView(ns::Point{b.origin.x + b.size.width / 2, b.origin.y}, nullptr);
    ns::Ref<ns::Event> event = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, at, target, 0, 1);
    event->setTimestamp(1.0);
    event->setEventNumber(1);
    event->setPressure(0);
    // Posting queues the event, so the click is handled by a later turn of the event loop and not
    // inside this call.
    ns::Application::shared().postEvent(std::move(event));
}

// May run more than once: the item's destructor calls it and the cell's own destructor calls it
// again. Each member is tested and then reset, so a repeat finds nothing left to release.
void KLGridViewItem::cleanUp()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    // Leaving the superview drops the parent's reference, which may be the last one, while the
    // members below are still to be released.
    auto protect = ns::protect(this);
    if (superview())
        removeFromSuperview();
    if (imageView_) {
        imageView_->setImage(nullptr);
        imageView_->removeFromSuperview();
        imageView_.reset();
    }
    if (loadingSpin_) {
        loadingSpin_->stopAnimation();
        loadingSpin_->removeFromSuperview();
        loadingSpin_.reset();
    }
    itemData_.reset();
}

void KLGridViewItem::setFrame(ns::Rect frame)
{
    ns::View::setFrame(frame);
    // The picture has no autoresizing mask, so a new cell size reaches it only through this call.
    layoutImageView();
}

void KLGridViewItem::layoutImageView()
{
    if (!imageView_)
        return;
    const double insetX = itemData_ ? itemData_->contentInsetX() : 0;
    const double insetY = itemData_ ? itemData_->contentInsetY() : 0;
    const ns::Rect b = bounds();
    // Insets come off both sides: a 50 × 46 cell with insets 5 and 3 puts a 40 × 40 picture at (5,
    // 3).
    imageView_->setFrame(ns::Rect{b.origin.x + insetX, b.origin.y + insetY, b.size.width - 2 * insetX,
                                  b.size.height - 2 * insetY});
}

bool KLGridViewItem::isLoading() const
{
    return loadingSpin_ && !loadingSpin_->isHidden();
}

void KLGridViewItem::drawRect(ns::Rect dirtyRect)
{
    const ns::Rect b = bounds();
    // Loading comes first, so a hovered or selected cell still shows just the placeholder until
    // its image arrives.
    if (isLoading()) {
        ns::Color::systemGray()->setFill();
        ns::BezierPath::withRoundedRect(ns::insetRect(b, kPlaceholderInset, kPlaceholderInset), kPlaceholderRadius,
                                        kPlaceholderRadius)
            ->fill();
        return;
    }
    if (!isSelected_ && !isHovered_) {
        ns::View::drawRect(dirtyRect);
        return;
    }
    // Selection outranks hover: a cell that is both takes the shared selected style and ignores
    // the data's hover style.
    KLGridViewItemProperty* style = KLGridViewItemProperty::selectedProperty();
    if (!isSelected_) {
        // Data may bring its own hover style; without one the shared hovered style applies.
        style = itemData_ && itemData_->hoverProperty() ? itemData_->hoverProperty()
                                                        : KLGridViewItemProperty::hoveredProperty();
    }
    const ns::Size inset = itemData_ ? itemData_->itemInset() : ns::Size{};
    const double radius = double(style->itemBorderRadius());
    // Fill and ring share this one path, so the ring follows the edge of the background.
    ns::Ref<ns::BezierPath> path = ns::BezierPath::withRoundedRect(ns::insetRect(b, inset.width, inset.height), radius, radius);
    // A style without a background colour leaves the fill out and can still draw a ring.
    if (ns::Ref<ns::Color> background = style->backgroundColor()) {
        background->setFill();
        path->fill();
    }
    // A width of 0.5 or less counts as no ring.
    if (style->selectedRingLineWidth() > 0.5) {
        if (ns::Ref<ns::Color> ring = style->selectedRingColor())
            ring->setStroke();
        path->setLineWidth(style->selectedRingLineWidth());
        path->setLineCapStyle(ns::LineCap::Round);
        path->setLineJoinStyle(ns::LineJoin::Round);
        path->stroke();
    }
}

void KLGridViewItem::viewWillMoveToWindow(ns::Window* newWindow)
{
    ns::View::viewWillMoveToWindow(newWindow);
    // Covers the cell that was filled outside a window, where setItemImage could not start the
    // animation. Leaving a window passes null and changes nothing here.
    if (newWindow && imageView_ && itemData_ && itemData_->isAlwaysAnimate())
        imageView_->setAnimates(true);
}

void KLGridViewItem::observePickerWindow()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    // setItemData runs again for each new data object; without this the observers would pile up,
    // and a cell whose new data does not always animate would still follow the window.
    center.removeObserver(this);
    if (!itemData_ || !itemData_->isAlwaysAnimate())
        return;
    KLChatEmojiWindowController* picker = KLCustomEmojiMgr::sharedInstance()->emojiWindowController();
    // Asking a controller for its window makes the window: only one already made counts.
    if (!picker || !picker->isWindowLoaded())
        return;
    ns::Window* pickerWindow = picker->window();
    // The blocks hold the cell weakly, so the notification centre does not keep it alive. Locking
    // holds it for the length of a callback, and the picture is tested because cleanUp may have
    // dropped it already.
    ns::Weak<KLGridViewItem> weak = ns::weakRef(this);
    center.addObserver(this, ns::WindowWillCloseNotification, pickerWindow, [weak](const ns::Notification&) {
        if (auto cell = weak.lock(); cell && cell->imageView_)
            cell->imageView_->setAnimates(false);
    });
    center.addObserver(this, ns::WindowDidBecomeKeyNotification, pickerWindow, [weak](const ns::Notification&) {
        if (auto cell = weak.lock(); cell && cell->imageView_)
            cell->imageView_->setAnimates(true);
    });
}

// --- KLCollectionViewItem ----------------------------------------------------------------------

KLCollectionViewItem::KLCollectionViewItem() : KLCollectionViewItem(ns::Rect{0, 0, kDefaultWidth, kDefaultHeight}) {}

// The cell is built here and not in loadView, so setRepresentedObject can fill it before the
// platform asks for the view.
KLCollectionViewItem::KLCollectionViewItem(ns::Rect bounds) : itemView_(KLGridViewItem::create(bounds)) {}

KLCollectionViewItem::~KLCollectionViewItem()
{
    if (!itemView_)
        return;
    if (itemView_->superview())
        itemView_->removeFromSuperview();
    // Clears the cell explicitly, since another holder may keep it alive after the item is gone.
    itemView_->cleanUp();
    itemView_.reset();
}

void KLCollectionViewItem::loadView()
{
    setView(itemView_);
}

void KLCollectionViewItem::setRepresentedObject(const ns::Value& object)
{
    // The base stores any object; one that is not emoji data, or is null, leaves the cell as it
    // was.
    ns::CollectionViewItem::setRepresentedObject(object);
    if (auto data = object.objectAs<KLEmojiItemData>(); data && itemView_)
        itemView_->setItemData(data);
}

// --- KLCollectionView -------------------------------------------------------------------------

KLCollectionView::KLCollectionView(ns::Rect frame) : ns::CollectionView(frame) {}

KLCollectionView::~KLCollectionView()
{
    cleanUp();
}

// The delegate is a plain pointer and not an ns::Object, so the second argument is what keeps it
// alive. A caller that passes none must keep the delegate alive until it is replaced or cleanUp
// runs.
void KLCollectionView::setGridDelegate(KLGridViewDelegate* delegate, ns::Ref<ns::Object> keepAlive)
{
    gridDelegate_ = delegate;
    gridDelegateKeepAlive_ = std::move(keepAlive);
}

void KLCollectionView::reloadContent(const std::vector<ns::Ref<KLEmojiItemData>>* items)
{
    if (!items)
        return;
    // The delegate's callback could release the grid, and resetHoverStatus still runs after it.
    auto protect = ns::protect(this);
    ns::Array content;
    content.reserve(items->size());
    for (const auto& item : *items)
        content.emplace_back(item);
    // Set before the count is reported, so a delegate that queries the grid in its callback sees
    // the new content. keyMoveIndex_ is not reset here; keyAccessibility brings it back into
    // range.
    setContent(std::move(content));
    gridViewItemCountChanged(this, items->size(), 0);
    resetHoverStatus();
}

size_t KLCollectionView::gridItemCount() const
{
    return content().size();
}

KLEmojiItemData* KLCollectionView::itemDataAtIndex(size_t index) const
{
    // Goes through the cell and not through content, so an index whose item has no cell gives null
    // even when the content has data there.
    KLGridViewItem* cell = gridItemAtIndex(index);
    return cell ? cell->itemData() : nullptr;
}

KLGridViewItem* KLCollectionView::gridItemAtIndex(size_t index) const
{
    // The cast turns both a missing item and an item of another class into null, so callers need a
    // single test.
    auto* item = dynamic_cast<KLCollectionViewItem*>(itemAtIndex(index));
    return item ? item->itemView() : nullptr;
}

KLCustomEmojiItemData* KLCollectionView::gridItemDataByFileId(const std::string& fileId) const
{
    for (size_t i = 0, n = gridItemCount(); i < n; ++i) {
        auto* custom = dynamic_cast<KLCustomEmojiItemData*>(itemDataAtIndex(i));
        if (custom && custom->stickerFiledId() == fileId)
            return custom;
    }
    return nullptr;
}

std::vector<ns::Ref<KLEmojiItemData>> KLCollectionView::selectedItems() const
{
    // Holds strong references, so the result outlives a later reload of the grid.
    std::vector<ns::Ref<KLEmojiItemData>> selected;
    for (size_t i = 0, n = gridItemCount(); i < n; ++i)
        if (KLGridViewItem* cell = gridItemAtIndex(i); cell && cell->isSelected())
            selected.push_back(ns::protect(cell->itemData()));
    return selected;
}

void KLCollectionView::deSelectAllItems()
{
    // Guards against a delegate that releases the grid during the report below.
    auto protect = ns::protect(this);
    for (size_t i = 0, n = gridItemCount(); i < n; ++i)
        if (KLGridViewItem* cell = gridItemAtIndex(i); cell && cell->isSelected())
            cell->setIsSelected(false);
    gridViewSelectedChanged(this, 0, 0);
}

void KLCollectionView::resetHoverStatus()
{
    lastHoveredIndex_ = kNoIndex;
    // Asks the cells themselves, since after a reload the remembered index may stand for a
    // different cell than the one highlighted.
    for (size_t i = 0, n = gridItemCount(); i < n; ++i)
        if (KLGridViewItem* cell = gridItemAtIndex(i); cell && cell->isHovered())
            cell->setIsHovered(false);
}

void KLCollectionView::setHovered(uint64_t index, bool hovered)
{
    if (KLGridViewItem* cell = gridItemAtIndex(size_t(index)))
        cell->setIsHovered(hovered);
}

void KLCollectionView::scrollToEnd()
{
    ns::ScrollView* scrollView = enclosingScrollView();
    if (!scrollView)
        return;
    const ns::Rect visible = scrollView->documentVisibleRect();
    const double height = frame().size.height;
    // A difference of up to one unit counts as fitting. Content 500 high in a 300 high view
    // scrolls to y = 200, which shows 200 to 500.
    if (height - visible.size.height <= 1)
        return;
    scrollRectToVisible(ns::Rect{0, height - visible.size.height, visible.size.width, visible.size.height});
    // Brings the scroll bars in line with the new position.
    scrollView->reflectScrolledClipView(scrollView->contentView());
}

// Until isNoFirstKeyOp_ is set, an arrow only lights the current position; later arrows move it.
// With 8 columns and 20 items, the first Down lights item 0, the next moves to 8, then 16, and the
// next reaches 24, which is out of range and returns to 0.
void KLCollectionView::keyAccessibility(unsigned short keyCode)
{
    // The click report may release the grid, and its members are still used below.
    auto protect = ns::protect(this);
    if (keyCode == kSpaceKey) {
        // Checked here as well because the content may have shrunk since the last key.
        if (keyMoveIndex_ >= 0 && uint64_t(keyMoveIndex_) < gridItemCount())
            reportClick(size_t(keyMoveIndex_));
    } else {
        if (isNoFirstKeyOp_) {
            if (const ArrowMove* move = arrowMoveFor(keyCode)) {
                const size_t columns = maxNumberOfColumns();
                // A column count of 0 means no fixed number is set, so a row step falls back to 2.
                const int64_t step = move->byRow ? (columns == 0 ? 2 : int64_t(columns)) : 1;
                keyMoveIndex_ += move->items * step;
            }
        }
        isNoFirstKeyOp_ = true;
    }
    const size_t count = gridItemCount();
    // Leaving either end goes to the first item, not to the nearest one: Left from 0 gives -1 and
    // then 0.
    if (keyMoveIndex_ < 0 || uint64_t(keyMoveIndex_) >= count)
        keyMoveIndex_ = 0;
    // Removes the old highlight before the new one is lit, including one left by the mouse. The
    // index is checked against the count because a stale one has no cell to clear.
    if (lastHoveredIndex_ != kNoIndex && lastHoveredIndex_ != uint64_t(keyMoveIndex_) && lastHoveredIndex_ < count) {
        setHovered(lastHoveredIndex_, false);
        lastHoveredIndex_ = kNoIndex;
    }
    // Fails only for an empty grid, where index 0 does not exist.
    if (uint64_t(keyMoveIndex_) < count) {
        scrollRectToVisible(frameForItemAtIndex(size_t(keyMoveIndex_)));
        lastHoveredIndex_ = uint64_t(keyMoveIndex_);
        setHovered(lastHoveredIndex_, true);
    }
}

// kNoIndex is larger than any real count, so callers can test the result with a plain "less than
// the count".
uint64_t KLCollectionView::indexAtLocation(ns::Point locationInWindow)
{
    if (content().empty())
        return kNoIndex;
    const ns::Point point = convertPointFromView(locationInWindow, nullptr);
    const std::optional<ns::IndexPath> path = indexPathForItemAtPoint(point);
    // The layout's answer is checked against the content, so a returned index is valid for it at
    // that moment.
    if (!path || path->section() != 0 || path->item() >= content().size())
        return kNoIndex;
    return uint64_t(path->item());
}

void KLCollectionView::reportClick(size_t index)
{
    auto protect = ns::protect(this);
    KLGridViewItem* cell = gridItemAtIndex(index);
    // Holds the data through the delegate call, which might reload the grid and destroy the cell.
    ns::Ref<KLEmojiItemData> data = ns::protect(cell ? cell->itemData() : nullptr);
    if (auto* custom = dynamic_cast<KLCustomEmojiItemData*>(data.get())) {
        gridViewDidClickItem(this, index, custom->keyString(), data.get(), 0);
        return;
    }
    // Data that is neither custom emoji nor an animated image leaves info null, and its click is
    // not reported.
    auto* giphy = dynamic_cast<KLGiphyEmojiItemData*>(data.get());
    KLGiphyInfo* info = giphy ? giphy->giphyInfo() : nullptr;
    // An animated image can be chosen only once it has a local file; the check on disk below also
    // turns down a path that has vanished or is a directory.
    if (!info || info->localPath().empty())
        return;
    bool isDirectory = false;
    if (!ns::FileManager::defaultManager().fileExists(info->localPath(), &isDirectory) || isDirectory)
        return;
    // A local copy, so the string given to the delegate does not depend on the info object staying
    // unchanged.
    const std::string gifID = info->gifID();
    gridViewDidClickItem(this, index, gifID, data.get(), 0);
}

void KLCollectionView::removeArea()
{
    if (!area_)
        return;
    removeTrackingArea(area_.get());
    area_.reset();
}

void KLCollectionView::cleanUp()
{
    // Cleared before the rest, so the forwarding methods below have no one to report to from here
    // on. A repeated call, such as the one from the destructor, finds nothing more to release.
    gridDelegate_ = nullptr;
    gridDelegateKeepAlive_.reset();
    removeArea();
}

// The grid implements the delegate interface itself and passes reports on; with no delegate set
// they are dropped.
void KLCollectionView::gridViewItemCountChanged(KLCollectionView* grid, size_t count, size_t section)
{
    if (gridDelegate_)
        gridDelegate_->gridViewItemCountChanged(grid, count, section);
}

void KLCollectionView::gridViewSelectedChanged(KLCollectionView* grid, size_t index, size_t section)
{
    if (gridDelegate_)
        gridDelegate_->gridViewSelectedChanged(grid, index, section);
}

void KLCollectionView::gridViewDidClickItem(KLCollectionView* grid, size_t index, const std::string& itemString,
                                            KLEmojiItemData* itemData, size_t section)
{
    if (gridDelegate_)
        gridDelegate_->gridViewDidClickItem(grid, index, itemString, itemData, section);
}

ns::Ref<ns::CollectionViewItem> KLCollectionView::newItemForRepresentedObject(const ns::Value& object)
{
    ns::Ref<KLEmojiItemData> data = object.objectAs<KLEmojiItemData>();
    // Content that is not emoji data gets no item.
    if (!data)
        return nullptr;
    // The cell size follows the data's type: 144 × 114 for an animated image, 50 × 46 for the
    // rest.
    ns::Ref<KLCollectionViewItem> item = dynamic_cast<KLGiphyEmojiItemData*>(data.get())
                                             ? ns::make<KLCollectionViewItem>(ns::Rect{0, 0, kGiphyCellWidth, kGiphyCellHeight})
                                             : ns::make<KLCollectionViewItem>();
    item->setRepresentedObject(object);
    return item;
}

ns::View* KLCollectionView::hitTest(ns::Point pointInSuperview)
{
    // The shortcut below assumes that the subviews are cells. With 12 items, a 13th subview must
    // be something else, so the platform's search takes over.
    ns::View* parent = superview();
    // Anything but cells among the subviews: the platform's walk.
    if (!parent || isHidden() || subviews().size() > gridItemCount())
        return ns::CollectionView::hitTest(pointInSuperview);
    if (!ns::pointInRect(pointInSuperview, frame()))
        return nullptr;
    const ns::Point local = convertPointFromView(pointInSuperview, parent);
    if (const std::optional<ns::IndexPath> path = indexPathForItemAtPoint(local)) {
        ns::CollectionViewItem* item = itemAtIndexPath(*path);
        // Asking an item for its view would load it, so only a view already loaded is considered.
        ns::View* cell = item && item->isViewLoaded() ? item->view() : nullptr;
        // hitTest expects a point in the superview's coordinates, and local is in the grid's, so
        // the cell must be a direct child.
        if (cell && cell->superview() == this) {
            if (ns::View* hit = cell->hitTest(local))
                return hit;
        }
    }
    // A gap between cells belongs to the grid, which then receives the mouse events there.
    return this;
}

bool KLCollectionView::becomeFirstResponder()
{
    if (!ns::CollectionView::becomeFirstResponder())
        return false;
    // On the first focus the simulated arrow lights the current item without moving, and uses up
    // the first-key step so that the user's next arrow moves. Edit mode and VoiceOver are left
    // out, as in keyUp.
    if (!isNoFirstKeyOp_ && !isAllowSelected_ && !KLAXHelper::isVoiceOverOn())
        keyAccessibility(ns::KeyCode::DownArrow);
    return true;
}

void KLCollectionView::mouseMoved(ns::Event& event)
{
    const ns::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    // The tracking area spans the grid's bounds, which can reach beyond the part visible in a
    // scroll view.
    if (!ns::pointInRect(point, visibleRect())) {
        resetHoverStatus();
        return;
    }
    const uint64_t index = indexAtLocation(event.locationInWindow());
    // Moving from gap to gap has no highlight to change.
    if (index == kNoIndex && lastHoveredIndex_ == kNoIndex)
        return;
    // Only a change of item clears the old cell; the count test skips an index left over from
    // longer content.
    if (lastHoveredIndex_ != kNoIndex && lastHoveredIndex_ != index && lastHoveredIndex_ < gridItemCount()) {
        setHovered(lastHoveredIndex_, false);
        lastHoveredIndex_ = kNoIndex;
    }
    if (index == kNoIndex)
        return;
    lastHoveredIndex_ = index;
    setHovered(index, true);
}

void KLCollectionView::mouseExited(ns::Event& event)
{
    // kNoIndex fails this test too, so an exit with nothing hovered goes straight to the platform.
    if (lastHoveredIndex_ < gridItemCount()) {
        setHovered(lastHoveredIndex_, false);
        lastHoveredIndex_ = kNoIndex;
    }
    ns::CollectionView::mouseExited(event);
}

void KLCollectionView::mouseDown(ns::Event& event)
{
    // A click often closes or changes a picker, so the delegate may release the grid before the
    // platform's handling below.
    auto protect = ns::protect(this);
    const uint64_t index = indexAtLocation(event.locationInWindow());
    // A click in a gap yields kNoIndex, fails this test and reports nothing.
    if (index < gridItemCount()) {
        if (isAllowSelected_) {
            if (KLGridViewItem* cell = gridItemAtIndex(size_t(index)))
                cell->setIsSelected(!cell->isSelected());
            gridViewSelectedChanged(this, size_t(index), 0);
        } else {
            reportClick(size_t(index));
        }
    }
    // Runs for hits and misses alike, after the delegate has been told.
    ns::CollectionView::mouseDown(event);
}

void KLCollectionView::keyUp(ns::Event& event)
{
    // In edit mode or under VoiceOver the platform handles the keys, arrows and Space included.
    if (!isAllowSelected_ && !KLAXHelper::isVoiceOverOn() && isGridKey(event.keyCode())) {
        keyAccessibility(event.keyCode());
        return;
    }
    ns::CollectionView::keyUp(event);
}

void KLCollectionView::updateTrackingAreas()
{
    ns::CollectionView::updateTrackingAreas();
    // An area keeps the rectangle it was made with, so new bounds need a new area, and the old one
    // must go or events would arrive twice.
    removeArea();
    using namespace ns::TrackingAreaOption;
    // ActiveAlways lets hover work while the window is not key, and MouseMoved supplies the moves
    // that mouseMoved follows.
    area_ = ns::make<ns::TrackingArea>(bounds(), MouseEnteredAndExited | MouseMoved | ActiveAlways | EnabledDuringMouseDrag,
                                       this);
    addTrackingArea(area_);
}

void KLCollectionView::viewWillMoveToWindow(ns::Window* window)
{
    ns::CollectionView::viewWillMoveToWindow(window);
    // Drops the area before the window changes; viewDidMoveToWindow makes a new one if there is a
    // window to go to.
    removeArea();
}

void KLCollectionView::viewDidMoveToWindow()
{
    ns::CollectionView::viewDidMoveToWindow();
    if (window())
        updateTrackingAreas();
}
