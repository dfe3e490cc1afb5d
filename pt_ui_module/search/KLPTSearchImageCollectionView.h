#pragma once
// KLPTSearchImageCollectionView and KLPTSearchImageCollectionItem: the grid
// of picture files (the session panel's images, a file list's pictures).
// The grid makes one item per row model, hands each its four handlers, and
// lays them out left to right in rows. An item shows its file's thumbnail
// (avatarView), lightens it while hovered, and offers Delete and "Add to
// Emoji" like a file row. Main thread only.
//
// While hovered an item shows its share button (where file transfer and
// copying are allowed), which opens the file's share panel.
//
// Least form: thumbnails show the file's name as their label; the preview
// pictures, their downloads, the other hover buttons and the item's menu
// join with the files feature's image tiles.

#include "ns/ImageView.h"
#include "ns/View.h"

#include <functional>
#include <string>
#include <vector>

class KLChatFileItemInfo;
namespace ns {
class Button;
class Event;
class TextField;
} // namespace ns

// A thumbnail with rounded corners inset in its item.
class KLPTSearchImageThumbnailView : public ns::ImageView {
public:
    using ns::ImageView::ImageView;
    void setInset(double horizontal, double vertical)
    {
        insetX = horizontal;
        insetY = vertical;
    }
    void setRadius(double value) { radius = value; }
    double insetX = 0;
    double insetY = 0;
    double radius = 0;
};

class KLPTSearchImageCollectionItem : public ns::View {
public:
    static constexpr double kItemSize = 96;

    // A new item over the row model; its view is loaded here.
    static ns::Ref<KLPTSearchImageCollectionItem> initWithFileInfo(ns::Ref<KLChatFileItemInfo> info);

    ns::Ref<KLChatFileItemInfo> itemInfo;
    ns::Ref<KLPTSearchImageThumbnailView> avatarView;
    ns::Ref<ns::TextField> nameLabel;
    ns::Ref<ns::Button> shareButton;
    // The share panel for the file's web id, for no conversation, on the item's window.
    void share(ns::Object* sender);

    std::function<void(bool shown)> willShowMenu;
    std::function<void(const std::string& sessionId)> chatToSession;
    std::function<void(const std::string& webId)> deleteFile;
    std::function<void(const std::string& webId)> deleteFromUI;
    // Delete removes the file everywhere (deleteFile); NO: out of the
    // current session (deleteFromUI once no share there is left).
    virtual bool needDeleteAllAction() const { return false; }
    // The menu offers Delete.
    virtual bool needDeleteFileAction() const { return false; }

    // Builds the item's view over the row model, then customViewDidLoad.
    void loadViewWithFileInfo(ns::Ref<KLChatFileItemInfo> info);
    // A loaded item over another row model, showing it as a new item over
    // that row shows it (not hovered, at the item size until laid out).
    void reuseWithFileInfo(ns::Ref<KLChatFileItemInfo> info);

    // Hover look of the thumbnail.
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    bool isHovered() const { return hovered_; }
    // After the view is loaded; subclasses set their thumbnail's look.
    virtual void customViewDidLoad() {}
    void deleteConfirmed();
    // "Add to Emoji": the picture becomes one of the user's emoji; the tip
    // shows at the row's conversation's composer over this item's window.
    virtual void addEmoji(ns::Object* sender);

private:
    bool hovered_ = false;
};

class KLPTSearchImageCollectionView : public ns::View {
public:
    using ns::View::View;

    // The handlers each item gets.
    std::function<void(bool shown)> willShowMenu;
    std::function<void(const std::string& webId)> deleteFile;
    std::function<void(const std::string& sessionId)> chatToSession;
    std::function<void(const std::string& webId)> deleteFromUI;

    // One item per row model, in order.
    void reloadWithItems(const std::vector<ns::Ref<KLChatFileItemInfo>>& rows);
    // The rows' items (reloadWithItems, insertItemWithRow) taken away are
    // kept, up to kSpareItems, and shown again over other rows rather than
    // made anew. Only plain items nothing else holds are kept; for a grid
    // that makes its own kind of item it stays off.
    static constexpr size_t kSpareItems = 64;
    bool reusesItems = false;
    size_t spareItemCount() const { return spareItems_.size(); }
    // One item for the row at index (the items after it move along), or
    // the item at index taken away; only the items from index on are laid
    // out again.
    void insertItemWithRow(ns::Ref<KLChatFileItemInfo> row, size_t index);
    void removeItemAtIndex(size_t index);
    // One item per represented object (newItemForRepresentedObject), in order.
    void setContent(const std::vector<ns::Ref<ns::Object>>& objects);
    const std::vector<ns::Ref<KLPTSearchImageCollectionItem>>& items() const { return items_; }
    // The item of a represented object; subclasses make their own kind. The
    // base makes one for a file row and a plain one for anything else.
    virtual ns::Ref<KLPTSearchImageCollectionItem> newItemForRepresentedObject(const ns::Ref<ns::Object>& object);

    // --- Grid metrics ----------------------------------------------------------------------
    // Items are laid out left to right in rows: as many columns as fit in
    // the width at minItemWidth (at least 1, at most maxColumns when that is
    // above 0), each column sharing the width up to maxItemWidth.
    double minItemWidth = KLPTSearchImageCollectionItem::kItemSize;
    double maxItemWidth = KLPTSearchImageCollectionItem::kItemSize;
    double itemHeight = KLPTSearchImageCollectionItem::kItemSize;
    size_t maxColumns = 0;
    void setMaxItemSize(ns::Size size)
    {
        maxItemWidth = size.width;
        itemHeight = size.height;
    }
    void setMinItemSize(ns::Size size) { minItemWidth = size.width; }
    void setMaxNumberOfColumns(size_t columns) { maxColumns = columns; }
    // As a list's document view: the grid grows to hold all its rows (at
    // least as tall as its superview) whenever it lays them out.
    bool fitsHeightToItems = false;
    // The frame of the item at index in the grid's coordinates.
    ns::Rect frameForItemAtIndex(size_t index) const;
    // The item at index; null past the end.
    KLPTSearchImageCollectionItem* itemAtIndex(size_t index) const
    {
        return index < items_.size() ? items_[index].get() : nullptr;
    }
    // The index of the item whose frame holds the point (grid coordinates),
    // found from the grid's measures, not by a walk; -1 for none.
    long indexOfItemAtPoint(ns::Point point) const;
    // Lays the items out again for the current width.
    void tile();
    void setFrame(ns::Rect frame) override;
    bool isFlipped() const override { return true; }

protected:
    // The item for a row; subclasses make their own kind.
    virtual ns::Ref<KLPTSearchImageCollectionItem> makeItem(ns::Ref<KLChatFileItemInfo> info)
    {
        return KLPTSearchImageCollectionItem::initWithFileInfo(std::move(info));
    }

private:
    void prepareItem(KLPTSearchImageCollectionItem& item);
    ns::Ref<KLPTSearchImageCollectionItem> itemForRow(ns::Ref<KLChatFileItemInfo> row);
    void keepSpare(ns::Ref<KLPTSearchImageCollectionItem> item);
    void tileFrom(size_t first);
    size_t columnCount() const;
    double itemWidth(size_t columns) const;

    std::vector<ns::Ref<KLPTSearchImageCollectionItem>> items_;
    std::vector<ns::Ref<KLPTSearchImageCollectionItem>> spareItems_;
};
