#pragma once
// KLSysEmojiMgr: the model and controller of the picker's system emoji
// page. It owns the emoji tables (KLEmojiUnicodeData), made when the
// manager is made and cleaned up with it (the favourites are saved then),
// builds the two trees the page's outlines show (the favourites and the
// categories; the search results), answers both outlines as their data
// source and delegate, runs the search, keeps the favourites current and
// follows skin-tone changes. It also answers whether a piece of text is
// one emoji that the system's colour emoji face draws. Held by the emoji
// window controller; main thread only.
//
// A tree's group node holds its title; its one child, the content node,
// holds the very entry list it shows (a KLSysEmojiEntryList), so a change
// of the favourites or the results is seen at the next redraw or reload.

#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/OutlineView.h"

#include <string>
#include <string_view>
#include <vector>

class KLEmojiUnicodeData;
class KLEmojiView;
class KLOutlineView;
namespace ns {
class TreeNode;
class View;
}

// The entries of a content node: a list the manager or its tables own,
// never a copy.
class KLSysEmojiEntryList : public ns::Object {
public:
    explicit KLSysEmojiEntryList(const std::vector<std::string>* entries) : entries_(entries) {}
    const std::vector<std::string>* entries() const { return entries_; }
    std::string className() const override { return "KLSysEmojiEntryList"; }

private:
    const std::vector<std::string>* entries_;
};

class KLSysEmojiMgr : public ns::Object, public ns::OutlineViewDataSource, public ns::OutlineViewDelegate {
public:
    static constexpr size_t kMaxFavorites = 16;
    static constexpr int kFirstTag = 300;
    static constexpr double kHeaderRowHeight = 16;
    static constexpr double kOtherRowHeight = 20;
    static constexpr double kEmojiLineHeight = 34;
    static constexpr const char* kFrequentlyTitleKey = "LN_Emoji_Cagegory_Frequently_Label_23623";
    static constexpr const char* kSearchTitleKey = "LN_Emoji_Search_Result_Label_23623";

    // Takes the stored tone, follows tone changes, builds the tables (which
    // load the favourites) and both trees; the page view comes on request.
    KLSysEmojiMgr();
    ~KLSysEmojiMgr() override;
    // Stops following tone changes, cleans up the tables (saving the
    // favourites), lets the trees go and takes down the page view. Safe to
    // call more than once.
    void cleanUp();

    // The tables; nil after clean-up.
    KLEmojiUnicodeData* emojiUnicodeData() const { return emojiUnicodeData_.get(); }

    // Whether the text is one glyph of the emoji face (a joined sequence, a
    // flag or a skin-toned emoji counts as one); NO for empty text and
    // while the face is not installed.
    bool isInEmojiFont(std::string_view text) const;

    // --- The picker's system emoji page ---------------------------------------------------
    // Made with that frame at the first call; the same view afterwards.
    ns::Ref<ns::View> getUnicodeEmojiView(ns::Rect frame);
    KLEmojiView* emojiView() const { return emojiView_.get(); }
    // The page's outlines; nil while there is no page.
    KLOutlineView* emojiOutlineView() const;
    KLOutlineView* searchOutlineView() const;
    // Reload one outline and expand all its groups.
    void reloadSysEmojiData();
    void reloadSearchEmojiData();
    // Back to the categories at the top with an empty search field.
    void resetEmojiView();
    void makeSearchFiledFirstResponder();
    // The user chose this entry (a grid click or Space): its emoji of the
    // current tone goes to the picker, the entry becomes the newest favourite.
    void clickedItem(const std::string& entry);
    // Newest first, once, at most 16 (one removal per addition); saved later.
    void addFavorite(const std::string& entry);
    // A case-sensitive substring search over every category in order; an
    // empty text returns to the categories.
    void onSearch(const std::string& text);
    // Tags 300 to 308 scroll to the group at that position.
    void onTagSelected(int tag);

    bool isSearchMode() const { return isSearchMode_; }
    const std::vector<std::string>& searchResults() const { return searchMutableArray_; }
    ns::TreeNode* outlineNodes() const { return outlineNodes_.get(); }
    ns::TreeNode* searchNodes() const { return searchNodes_.get(); }

    // --- Both outlines' data source and delegate ----------------------------------------------
    // The node whose children an item shows: the item itself, or at the top
    // the search root in search mode and the category root otherwise.
    ns::TreeNode* childrenForItem(ns::Object* item, ns::OutlineView* outline) const;
    long numberOfChildrenOfItem(ns::OutlineView* outline, ns::Object* item) override;
    ns::Ref<ns::Object> child(ns::OutlineView* outline, long index, ns::Object* item) override;
    bool isItemExpandable(ns::OutlineView* outline, ns::Object* item) override;
    bool isGroupItem(ns::OutlineView* outline, ns::Object* item) override;
    ns::Ref<ns::View> viewForTableColumn(ns::OutlineView* outline, ns::TableColumn* column, ns::Object* item) override;
    double heightOfRowByItem(ns::OutlineView* outline, ns::Object* item) override;
    bool shouldSelectItem(ns::OutlineView*, ns::Object*) override { return true; }
    bool shouldCollapseItem(ns::OutlineView*, ns::Object*) override { return false; }

    std::string className() const override { return "KLSysEmojiMgr"; }

private:
    // A tone was chosen: both outlines show it, and it becomes the stored one.
    void skinToneChanged();
    void buildOutlineTree();
    void buildSearchTree();
    // Category mode again: the categories reloaded on tab 0.
    void leaveSearchMode();
    static void expandAllChildren(KLOutlineView* outline, ns::TreeNode* root);

    ns::Ref<ns::TreeNode> outlineNodes_;
    ns::Ref<ns::TreeNode> searchNodes_;
    ns::Ref<KLEmojiUnicodeData> emojiUnicodeData_;
    ns::Ref<KLEmojiView> emojiView_;
    bool isSearchMode_ = false;
    std::vector<std::string> searchMutableArray_;
};
