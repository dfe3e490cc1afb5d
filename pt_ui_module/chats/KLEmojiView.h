#pragma once
// KLEmojiView: the picker's system emoji page. The category bar on top, the
// search field under it, and a borderless tab view without tabs holding the
// category outline (tab 0) and the search-result outline (tab 1), each in
// an overlay scroll view. Scrolling the categories moves the bar's
// selection once the list pauses for 0.2 s. Made and held by the system
// emoji manager, which answers both outlines; main thread only. Flipped.

#include "chats/KLEmojiOneToolbarView.h"

#include "ns/View.h"

#include <string>

class KLOutlineView;
class KLScrollView;
class KLSysEmojiMgr;
namespace ns {
class SearchField;
class TabView;
}

class KLEmojiView : public ns::View, public KLEmojiOneToolbarDelegate {
public:
    static constexpr double kToolbarHeight = 36;
    static constexpr double kSearchFieldHeight = 22;
    static constexpr double kScrollPause = 0.2;
    static constexpr const char* kColumnIdentifier = "col1";

    explicit KLEmojiView(ns::Rect frame);
    // make, then the bar, the field and the two outlines laid out in the frame.
    static ns::Ref<KLEmojiView> create(ns::Rect frame);
    ~KLEmojiView() override;
    void cleanUp();

    KLOutlineView* emojiOutlineView() const { return emojiOutlineView_.get(); }
    KLOutlineView* searchOutlineView() const { return searchOutlineView_.get(); }
    KLEmojiOneToolbarView* toolbar() const { return toolbar_.get(); }
    ns::SearchField* searchField() const { return searchField_.get(); }
    ns::TabView* tabView() const { return tabView_.get(); }
    KLScrollView* emojiScrollView() const { return emojiScrollView_.get(); }
    KLScrollView* searchScrollView() const { return searchScrollView_.get(); }
    // Not retained.
    KLSysEmojiMgr* emojiMgr() const { return emojiMgr_; }
    void setEmojiMgr(KLSysEmojiMgr* mgr) { emojiMgr_ = mgr; }

    // 0 categories, 1 search results; other indexes are ignored.
    void switchToTabViewByIndex(long index);
    void resetSearchField();
    void resetEmojiToolbar();
    void makeSearchFiledFirstResponder();
    // The search field's action.
    void onSearch();
    // The category bar's choice.
    void onTagSelected(int tag) override;
    void emojiScrollViewBoundsDidChange();
    // The bar follows the first row in view; with the end of the list in
    // view, the last group.
    void updateToolbarTag();

    bool isFlipped() const override { return true; }
    std::string className() const override { return "KLEmojiView"; }

private:
    void initSubviews();
    ns::Ref<KLScrollView> makeScrollView(ns::Rect frame);
    ns::Ref<KLOutlineView> makeOutlineView(ns::Rect frame, const char* identifier);

    ns::Ref<KLEmojiOneToolbarView> toolbar_;
    ns::Ref<ns::SearchField> searchField_;
    ns::Ref<KLScrollView> emojiScrollView_;
    ns::Ref<KLScrollView> searchScrollView_;
    ns::Ref<ns::TabView> tabView_;
    ns::Ref<KLOutlineView> emojiOutlineView_;
    ns::Ref<KLOutlineView> searchOutlineView_;
    KLSysEmojiMgr* emojiMgr_ = nullptr;
    bool cleanedUp_ = false;
};
