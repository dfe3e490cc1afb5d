/*
 * Feeds two outlines from trees whose content nodes point at live entry lists, and turns clicks,
 * searches, toolbar tags and tone changes into edits of those lists and reloads. The lists belong
 * to the emoji tables or to the result vector here; their contents may change, but the vectors
 * must stay in place while a tree is read. The search-mode flag alone decides which tree answers
 * for the top level, so it has to be right before the visible outline reloads. Groups are expanded
 * after a reload and may not collapse, which gives each of them two rows, title and grid.
 */
#include "chats/KLSysEmojiMgr.h"

#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLEmojiUnicodeData.h"
#include "chats/KLEmojiView.h"
#include "chats/KLOutlineView.h"
#include "chats/KLSkinTone.h"
#include "chats/KLSysEmojiCellView.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Font.h"
#include "ns/IndexSet.h"
#include "ns/NotificationCenter.h"
#include "ns/SearchField.h"
#include "ns/String.h"
#include "ns/TreeNode.h"
#include "ns/UserDefaults.h"
#include "ns/View.h"

#include <algorithm>

namespace {

// Builds the shape the rest of the code counts on: a node with a title string and one child
// wrapping the list pointer. String or object is what later tells a header row from a grid row.
ns::Ref<ns::TreeNode> makeGroup(const std::string& title, const std::vector<std::string>* entries)
{
    ns::Ref<ns::TreeNode> group = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(title));
    group->addChild(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(ns::make<KLSysEmojiEntryList>(entries))));
    return group;
}

// A null item and an object of another class both give null, so callers need a single check.
ns::TreeNode* asNode(ns::Object* item)
{
    return dynamic_cast<ns::TreeNode*>(item);
}

// Gives null for a missing node, for a title node and for an object of another class.
const KLSysEmojiEntryList* entryListOf(const ns::TreeNode* node)
{
    if (!node || !node->representedObject().isObject())
        return nullptr;
    return dynamic_cast<const KLSysEmojiEntryList*>(node->representedObject().objectValue().get());
}

// Keeps empty pieces, so the count is the number of separators plus one: "a;;b" gives three parts
// and an empty text gives one empty part. The views point into the text, which must outlive them.
std::vector<std::string_view> splitOn(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

// The order matters: the tone is set before the observer exists, so a notification sent by that
// call would not run skinToneChanged, and the tables are made before the trees that read them.
KLSysEmojiMgr::KLSysEmojiMgr()
{
    // The stored tone is outside data: anything but 0-5 counts as no tone.
    const int64_t stored = ns::UserDefaults::standardUserDefaults()->integerForKey(KLSkinTone::kSkinToneDefaultsKey);
    KLSkinTone::setCurrentSkinTone(stored >= 0 && stored <= KLSkinTone::kMaxSkinTone ? int(stored) : 0);
    // The callback holds a bare pointer to this object; cleanUp, which the destructor also runs,
    // removes it.
    ns::NotificationCenter::defaultCenter().addObserver(this, KLSkinTone::kSkinToneChangedNotification, nullptr,
                                                        [this](const ns::Notification&) { skinToneChanged(); });
    emojiUnicodeData_ = ns::make<KLEmojiUnicodeData>();
    buildOutlineTree();
    buildSearchTree();
}

KLSysEmojiMgr::~KLSysEmojiMgr()
{
    cleanUp();
}

// The favourites lead, but only when there are some; otherwise addFavorite inserts their group
// later at the same place. Empty categories get no group, so a group's position counts the groups
// present, not the table's categories.
void KLSysEmojiMgr::buildOutlineTree()
{
    outlineNodes_ = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value("Root"));
    std::vector<std::string>& favorites = emojiUnicodeData_->getFrequentMutableArray();
    if (!favorites.empty())
        outlineNodes_->addChild(makeGroup(KXBundleHelper::localizedString(kFrequentlyTitleKey), &favorites));
    for (const std::string& name : emojiUnicodeData_->categoryArray()) {
        const std::vector<std::string>* entries = emojiUnicodeData_->getEmojiArrayByCategory(name);
        if (entries && !entries->empty())
            outlineNodes_->addChild(makeGroup(name, entries));
    }
}

// The result group stays in the tree whether or not anything matches. A search only refills the
// vector it points to, and an empty result shows as the title over one blank line.
void KLSysEmojiMgr::buildSearchTree()
{
    searchMutableArray_.clear();
    searchNodes_ = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value("SearchRoot"));
    searchNodes_->addChild(makeGroup(KXBundleHelper::localizedString(kSearchTitleKey), &searchMutableArray_));
}

// The observer goes first, so that a tone change cannot start a reload halfway through. Tables and
// page are moved out of their members before their own clean-up runs, so a call back from there
// finds them already gone, and a second run finds nothing to do.
void KLSysEmojiMgr::cleanUp()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (auto data = std::move(emojiUnicodeData_))
        data->cleanUp();
    outlineNodes_ = nullptr;
    searchNodes_ = nullptr;
    // Both roots are null by now, so an outline that still asks during the teardown is told of
    // zero children.
    if (auto view = std::move(emojiView_)) {
        view->removeFromSuperview();
        view->cleanUp();
    }
    searchMutableArray_.clear();
    isSearchMode_ = false;
}

bool KLSysEmojiMgr::isInEmojiFont(std::string_view text) const
{
    if (!emojiUnicodeData_ || text.empty() || !ns::str::isValidUtf8(text))
        return false;
    const ns::Ref<ns::Font> face = ns::Font::emojiFont(0);
    // Both tests are needed: a single glyph may belong to another face, and two emoji in a row are
    // in the face but count as two glyphs.
    return face && ns::Font::glyphCountOfString(text) == 1 && face->hasGlyphsForString(ns::str::toUtf16(text));
}

// --- The page -----------------------------------------------------------------------------

ns::Ref<ns::View> KLSysEmojiMgr::getUnicodeEmojiView(ns::Rect frame)
{
    if (!emojiView_ && emojiUnicodeData_) {
        emojiView_ = KLEmojiView::create(frame);
        for (KLOutlineView* outline : {emojiView_->emojiOutlineView(), emojiView_->searchOutlineView()}) {
            // Both outlines share this object, and the answers ignore which one asks: the mode
            // flag picks the tree.
            outline->setDataSource(this);
            outline->setDelegate(this);
        }
        emojiView_->setEmojiMgr(this);
    }
    // After clean-up the picker still gets a page, an empty one.
    return emojiView_ ? ns::Ref<ns::View>(emojiView_) : ns::make<ns::View>(frame);
}

KLOutlineView* KLSysEmojiMgr::emojiOutlineView() const
{
    return emojiView_ ? emojiView_->emojiOutlineView() : nullptr;
}

KLOutlineView* KLSysEmojiMgr::searchOutlineView() const
{
    return emojiView_ ? emojiView_->searchOutlineView() : nullptr;
}

void KLSysEmojiMgr::expandAllChildren(KLOutlineView* outline, ns::TreeNode* root)
{
    if (!root)
        return;
    // Only the groups need expanding, since their content nodes have no children.
    for (ns::TreeNode* group : root->childNodes().toVector())
        outline->expandItem(group);
}

void KLSysEmojiMgr::reloadSysEmojiData()
{
    KLOutlineView* outline = emojiOutlineView();
    if (!outline)
        return;
    outline->reloadData();
    // A reload alone could leave groups collapsed, which would hide their grids and upset the two
    // rows per group that onTagSelected counts on.
    expandAllChildren(outline, outlineNodes_.get());
    emojiView_->setNeedsDisplay(true);
}

void KLSysEmojiMgr::reloadSearchEmojiData()
{
    KLOutlineView* outline = searchOutlineView();
    if (!outline)
        return;
    outline->reloadData();
    expandAllChildren(outline, searchNodes_.get());
}

void KLSysEmojiMgr::leaveSearchMode()
{
    if (emojiView_)
        emojiView_->resetSearchField();
    // The flag has to fall before the reload, or the category outline would be filled from the
    // search tree.
    isSearchMode_ = false;
    reloadSysEmojiData();
    if (emojiView_) {
        emojiView_->switchToTabViewByIndex(0);
        emojiView_->setNeedsDisplay(true);
    }
}

void KLSysEmojiMgr::resetEmojiView()
{
    if (!emojiView_)
        return;
    emojiView_->resetSearchField();
    if (isSearchMode_)
        leaveSearchMode();
    if (KLOutlineView* outline = emojiOutlineView()) {
        outline->scrollPoint(ns::Point{outline->visibleRect().origin.x, 0});
        // Row 1 is the first group's grid; row 0 is its title.
        outline->resetHoverStatusByRow(1);
    }
    emojiView_->resetEmojiToolbar();
}

void KLSysEmojiMgr::makeSearchFiledFirstResponder()
{
    if (emojiView_)
        emojiView_->makeSearchFiledFirstResponder();
}

// --- Choosing and favourites --------------------------------------------------------------------

void KLSysEmojiMgr::clickedItem(const std::string& entry)
{
    if (entry.empty())
        return;
    const std::vector<std::string_view> pieces = splitOn(entry, ';');
    // Six pieces are one emoji for each tone from 0 to 5, so the tone serves as the index: tone 3
    // takes the fourth piece. With another count, piece 0 is used for every tone.
    const size_t index = pieces.size() == 6 ? size_t(KLSkinTone::currentSkinTone()) : 0;
    if (index >= pieces.size())
        return;
    const std::vector<std::string_view> parts = splitOn(pieces[index], '=');
    // A piece needs exactly one '='; otherwise neither the picker nor the favourites hear of the
    // click.
    if (parts.size() != 2)
        return;
    // Keeps the manager alive through the picker's callback, because addFavorite still runs on it
    // afterwards.
    auto protect = ns::protect(this);
    KLCustomEmojiMgr* custom = KLCustomEmojiMgr::sharedInstance();
    if (KLChatEmojiWindowController* picker = custom ? custom->emojiWindowController() : nullptr)
        picker->clickedUnicodeEmojiItem(std::string(parts[1]));
    // The whole entry is kept, not just the emoji that was sent, so a favourite follows later tone
    // changes.
    addFavorite(entry);
}

// The entry must not be a reference into the favourites themselves, because the list is edited
// while the entry is still being read.
void KLSysEmojiMgr::addFavorite(const std::string& entry)
{
    if (!outlineNodes_ || !emojiUnicodeData_)
        return;
    // The localized title is the only mark of the favourites group, so it must be the same string
    // the group was built with.
    const std::string title = KXBundleHelper::localizedString(kFrequentlyTitleKey);
    ns::TreeNode* group = nullptr;
    for (ns::TreeNode* node : outlineNodes_->childNodes()) {
        if (node->representedObject().isString() && node->representedObject().stringValue() == title) {
            group = node;
            break;
        }
    }
    std::vector<std::string>& favorites = emojiUnicodeData_->getFrequentMutableArray();
    const bool created = !group;
    if (created) {
        ns::Ref<ns::TreeNode> made = makeGroup(title, &favorites);
        group = made.get();
        outlineNodes_->insertChild(made, 0);
    }
    ns::TreeNode* content = group->childAt(0);
    if (content) {
        // Removing before inserting moves a known entry to the front: a, b, c becomes c, a, b when
        // c is chosen. A new entry on a full list makes 17, and the oldest drops off.
        std::erase(favorites, entry);
        favorites.insert(favorites.begin(), entry);
        if (favorites.size() > kMaxFavorites)
            favorites.pop_back();
    }
    if (KLOutlineView* outline = emojiOutlineView()) {
        if (created) {
            // In search mode the top level shows the results; the next
            // reload of the categories shows the new group.
            if (!isSearchMode_) {
                // Comes after the list was filled, so the height and cell asked for on expansion
                // already include the entry. The null parent means the top level.
                outline->insertItemsAtIndexes(ns::IndexSet(0), nullptr, ns::TableViewAnimation::EffectFade);
                outline->expandItem(group);
            }
        } else if (const long row = content ? outline->rowForItem(content) : -1; row >= 0) {
            // No cell is made for a row that has none at the moment; it reads the live list once
            // its cell is asked for.
            if (auto* cell = dynamic_cast<KLSysEmojiCellView*>(outline->viewAtColumn(0, row, false)))
                cell->updateUI(&favorites);
            // A ninth favourite starts a second line, and the row grows from 34 to 68 points.
            outline->noteHeightOfRowsWithIndexesChanged(ns::IndexSet(size_t(row)));
        }
    }
    emojiUnicodeData_->scheduleSaveFavoriteEmojiList();
}

// --- Search and categories ---------------------------------------------------------------------

void KLSysEmojiMgr::onSearch(const std::string& text)
{
    if (text.empty()) {
        resetEmojiView();
        return;
    }
    if (!emojiUnicodeData_)
        return;
    // Emptied in place, since the search tree's content node points at this very vector.
    searchMutableArray_.clear();
    for (const std::string& name : emojiUnicodeData_->categoryArray()) {
        if (const std::vector<std::string>* entries = emojiUnicodeData_->getEmojiArrayByCategory(name)) {
            // The match covers the whole entry, shortcodes and emoji of all tones alike, so an
            // emoji typed as the text finds its own entry.
            for (const std::string& entry : *entries)
                if (entry.find(text) != std::string::npos)
                    searchMutableArray_.push_back(entry);
        }
    }
    // Must come before the reload, which asks childrenForItem for the top level.
    isSearchMode_ = true;
    reloadSearchEmojiData();
    if (emojiView_) {
        emojiView_->switchToTabViewByIndex(1);
        emojiView_->resetEmojiToolbar();
    }
}

void KLSysEmojiMgr::onTagSelected(int tag)
{
    // The row arithmetic below holds for the categories, so their rows have to be back first.
    if (isSearchMode_)
        leaveSearchMode();
    KLOutlineView* outline = emojiOutlineView();
    if (!outline)
        return;
    // Two rows per group: tag 302 gives row 4, the title of the third group. Tag 299 gives -2 and
    // is refused, as is a tag beyond the last group.
    const long row = 2 * (long(tag) - kFirstTag);
    if (row < 0 || row >= outline->numberOfRows())
        return;
    const ns::Rect target = outline->rectOfRow(row);
    // One point down lands inside the title row instead of on its border with the row above.
    outline->scrollPoint(ns::Point{0, target.origin.y + 1});
}

void KLSysEmojiMgr::skinToneChanged()
{
    // Every grid is made again in the new tone.
    reloadSysEmojiData();
    // Both outlines reload whatever the mode, so the hidden one does not keep the former tone.
    reloadSearchEmojiData();
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    // The constructor reads this key at the next start.
    defaults->setInteger(KLSkinTone::currentSkinTone(), KLSkinTone::kSkinToneDefaultsKey);
    defaults->synchronize();
}

// --- The outlines' data source and delegate ---------------------------------------------------------

ns::TreeNode* KLSysEmojiMgr::childrenForItem(ns::Object* item, ns::OutlineView* /*outline*/) const
{
    // An item that is not a tree node gives null here and does not fall back to a root.
    if (item)
        return asNode(item);
    return isSearchMode_ ? searchNodes_.get() : outlineNodes_.get();
}

long KLSysEmojiMgr::numberOfChildrenOfItem(ns::OutlineView* outline, ns::Object* item)
{
    const ns::TreeNode* node = childrenForItem(item, outline);
    return node ? long(node->childCount()) : 0;
}

ns::Ref<ns::Object> KLSysEmojiMgr::child(ns::OutlineView* outline, long index, ns::Object* item)
{
    const ns::TreeNode* node = childrenForItem(item, outline);
    // The bounds are checked here, so childAt gets no index outside the children; a bad index
    // gives null.
    if (!node || index < 0 || size_t(index) >= node->childCount())
        return nullptr;
    return ns::protect(node->childAt(size_t(index)));
}

bool KLSysEmojiMgr::isItemExpandable(ns::OutlineView* outline, ns::Object* item)
{
    const ns::TreeNode* node = childrenForItem(item, outline);
    return node && node->childCount() > 0;
}

bool KLSysEmojiMgr::isGroupItem(ns::OutlineView* /*outline*/, ns::Object* item)
{
    const ns::TreeNode* node = asNode(item);
    return node && node->representedObject().isString();
}

ns::Ref<ns::View> KLSysEmojiMgr::viewForTableColumn(ns::OutlineView* outline, ns::TableColumn* /*column*/,
                                                    ns::Object* item)
{
    const ns::TreeNode* node = asNode(item);
    if (!node || !outline)
        return nullptr;
    const ns::Value& object = node->representedObject();
    if (object.isString()) {
        ns::Ref<KLSysEmojiHeaderCellView> header = std::dynamic_pointer_cast<KLSysEmojiHeaderCellView>(
            outline->makeViewWithIdentifier(KLSysEmojiHeaderCellView::kIdentifier, this));
        // Null means that there was no cell to reuse or that it had another class. The new cell
        // gets the identifier so that the outline can offer it for reuse later.
        if (!header) {
            header = ns::make<KLSysEmojiHeaderCellView>(ns::Rect{0, 0, 260, 20});
            header->setIdentifier(KLSysEmojiHeaderCellView::kIdentifier);
        }
        header->setCellHeaderString(object.stringValue());
        header->updateUI();
        return header;
    }
    if (const KLSysEmojiEntryList* list = entryListOf(node)) {
        ns::Ref<KLSysEmojiCellView> cell = std::dynamic_pointer_cast<KLSysEmojiCellView>(
            outline->makeViewWithIdentifier(KLSysEmojiCellView::kIdentifier, this));
        if (!cell) {
            cell = ns::make<KLSysEmojiCellView>(ns::Rect{0, 0, 260, 30});
            cell->setIdentifier(KLSysEmojiCellView::kIdentifier);
        }
        // A reused cell still holds another group's emoji until this call.
        cell->updateUI(list->entries());
        return cell;
    }
    return nullptr;
}

double KLSysEmojiMgr::heightOfRowByItem(ns::OutlineView* /*outline*/, ns::Object* item)
{
    const ns::TreeNode* node = asNode(item);
    if (node && node->representedObject().isString())
        return kHeaderRowHeight;
    if (const KLSysEmojiEntryList* list = entryListOf(node)) {
        const size_t count = list->entries() ? list->entries()->size() : 0;
        // Rounds up to whole lines: 16 entries give 2 lines, 17 give (17 + 7) / 8 = 3, so 102
        // points. An empty list still takes one line of 34.
        const size_t lines = (count + KLSysEmojiCellView::kEmojiPerLine - 1) / KLSysEmojiCellView::kEmojiPerLine;
        return std::max(kEmojiLineHeight, kEmojiLineHeight * double(lines));
    }
    return kOtherRowHeight;
}
