// The picker's system emoji page through the real picker of the signed-in
// module: its layout, the trees and rows its outlines show, the favourites,
// the search field, the category bar both ways on the virtual clock, a tone
// change, a choice reaching the composer, and its clean-up.
#include "pt_ui_module/chats/EmojiPickerFixture.h"

#include "chats/KLEmojiUnicodeData.h"
#include "chats/KLEmojiView.h"
#include "chats/KLOutlineView.h"
#include "chats/KLSkinTone.h"
#include "chats/KLSysEmojCollectionView.h"
#include "chats/KLSysEmojiCellView.h"
#include "chats/KLSysEmojiMgr.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "main_window/widgets/KLScrollView.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/ClipView.h"
#include "ns/NotificationCenter.h"
#include "ns/SearchField.h"
#include "ns/String.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/TreeNode.h"
#include "ns/UserDefaults.h"

#include <algorithm>

namespace ptuitest {
namespace {

// Opens the emoji picker from a chat composer and checks its system emoji page from the outside.
// SetUp clears the stored favourites and tone, then takes the manager and the page from the picker
// on display. The tests act on the manager, page or notification centre and read the result back
// from the outlines, the toolbar tag, the favourites list, the composer and the user defaults. One
// row rule runs through them: group i has its header at row 2i and its grid at row 2i + 1, with
// the favourites as group 0 when they are present.
class SysEmojiPageTest : public EmojiPickerTest {
protected:
    void SetUp() override
    {
        EmojiPickerTest::SetUp();
        // Releasing the manager saves its favourites at once, so this must come before the stored
        // key is removed; the other way round, an old list could be written back.
        KLCustomEmojiMgr::releaseShared();
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey(KLEmojiUnicodeData::kFavoritesDefaultsKey);
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey(KLSkinTone::kSkinToneDefaultsKey);
        // The current tone is static and outlives a test, so it is reset as well as its stored
        // key.
        KLSkinTone::setCurrentSkinTone(0);
        composer_ = open("ann@x");
        ASSERT_TRUE(composer_);
        click(composer_);
        // The manager and page are read from the picker only once it is shown for this composer.
        ASSERT_TRUE(shownFor(composer_));
        mgr_ = picker()->sysEmojiMgr();
        ASSERT_TRUE(mgr_);
        view_ = mgr_->emojiView();
        ASSERT_TRUE(view_);
    }
    void TearDown() override
    {
        // The tone test leaves tone 3 behind; resetting it here keeps it from tests of other
        // fixtures.
        KLSkinTone::setCurrentSkinTone(0);
        EmojiPickerTest::TearDown();
    }
    KLOutlineView* outline() const { return mgr_->emojiOutlineView(); }
    // This is the manager's live list, not a copy. A test can replace or resize it directly, and
    // the outline keeps its old row heights until something reloads it.
    std::vector<std::string>& favorites() const { return mgr_->emojiUnicodeData()->getFrequentMutableArray(); }
    // The entry of a category list whose first piece has this shortcode.
    std::string entryOf(const std::string& shortcode) const
    {
        KLEmojiUnicodeData* data = mgr_->emojiUnicodeData();
        for (const std::string& name : data->categoryArray())
            if (const auto* entries = data->getEmojiArrayByCategory(name))
                for (const std::string& entry : *entries)
                    if (entry.rfind(shortcode + "=", 0) == 0)
                        return entry;
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and the caller goes on with an empty entry.
        ADD_FAILURE() << "no entry " << shortcode;
        return {};
    }
    // The text is set before the action is sent, so the search runs on the new text.
    void type(const std::string& text)
    {
        view_->searchField()->setStringValue(text);
        view_->searchField()->sendAction();
    }
    double visibleTop() const { return outline()->visibleRect().origin.y; }

    // These three are plain pointers that own nothing. A test that releases the shared manager
    // must hold its own references first, as the clean-up test does.
    KLChatsInputContainerViewCtrl* composer_ = nullptr;
    KLSysEmojiMgr* mgr_ = nullptr;
    KLEmojiView* view_ = nullptr;
};

TEST_F(SysEmojiPageTest, ThePageLaysOutTheBarTheFieldAndTwoOutlinesOfHeadersAndGrids)
{
    const ns::Rect page = view_->frame();
    const double w = page.size.width;
    const double h = page.size.height;
    EXPECT_EQ(picker()->tabView()->tabViewItemAtIndex(KLChatEmojiWindowController::kSystemPage)->view(), view_);
    EXPECT_EQ(view_->toolbar()->frame(), (ns::Rect{0, 0, w, 36}));
    // The field starts 8 points below the 36-point bar and ends at 66, which leaves 6 points
    // before the tab view at 72.
    EXPECT_EQ(view_->searchField()->frame(), (ns::Rect{10, 44, w - 20, 22}));
    EXPECT_EQ(view_->tabView()->frame(), (ns::Rect{10, 72, w - 12, h - 36 - 22 - 8 - 5}));
    EXPECT_EQ(view_->tabView()->tabViewType(), ns::TabViewType::NoTabsNoBorder);
    EXPECT_EQ(view_->searchField()->placeholderAttributedString()->string(), "Search");
    EXPECT_EQ(view_->emojiScrollView()->scrollerStyle(), ns::ScrollerStyle::Overlay);
    EXPECT_EQ(view_->toolbar()->actionDelegate(), view_);
    EXPECT_EQ(mgr_->emojiOutlineView()->outlineDataSource(), mgr_);
    EXPECT_EQ(mgr_->searchOutlineView()->outlineDelegate(), mgr_);
    // The same page at the next request.
    EXPECT_EQ(mgr_->getUnicodeEmojiView({0, 0, 10, 10}).get(), view_);

    // First use: the favourites (":smiley:" only), then every category, each a header and one grid.
    KLEmojiUnicodeData* data = mgr_->emojiUnicodeData();
    const std::vector<std::string>& names = data->categoryArray();
    ASSERT_EQ(names.size(), 8u);
    // Nine groups, the favourites and eight categories, give 9 * 2 = 18 rows.
    ASSERT_EQ(outline()->numberOfRows(), 18);
    std::vector<std::pair<std::string, size_t>> groups{{"Frequently Used", 1}};
    for (const std::string& name : names)
        groups.emplace_back(name, data->getEmojiArrayByCategory(name)->size());
    EXPECT_EQ(groups[1].first, "Smileys & People");
    size_t total = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(groups[i].first);
        const long header = long(2 * i);
        // Passing true asks for the cell view to be made if needed, so rows outside the visible
        // part can be checked too.
        auto* title = dynamic_cast<KLSysEmojiHeaderCellView*>(outline()->viewAtColumn(0, header, true));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->identifier(), "id_emoji_header_cellView");
        EXPECT_EQ(title->cellHeaderString(), groups[i].first);
        EXPECT_EQ(outline()->rectOfRow(header).size.height, 16);
        auto* grid = dynamic_cast<KLSysEmojiCellView*>(outline()->viewAtColumn(0, header + 1, true));
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->identifier(), "id_emoji_content_cellView");
        ASSERT_TRUE(grid->cellView());
        EXPECT_EQ(grid->cellView()->content().size(), groups[i].second);
        // Eight emoji fit on a line and the count is rounded up: 1 gives (1 + 7) / 8 = 1 line, 9
        // gives 2. An empty group would still take one line of 34 points.
        const double lines = double(std::max<size_t>(1, (groups[i].second + 7) / 8));
        EXPECT_EQ(outline()->rectOfRow(header + 1).size.height, 34 * lines);
        // The favourites repeat an entry of a category, so group 0 stays out of the total.
        if (i > 0)
            total += groups[i].second;
    }
    EXPECT_EQ(total, 1295u);
    auto* favoritesGrid = dynamic_cast<KLSysEmojiCellView*>(outline()->viewAtColumn(0, 1, true));
    ASSERT_TRUE(favoritesGrid);
    EXPECT_EQ(favoritesGrid->cellView()->content().at(0).stringValue(), KLEmojiUnicodeData::kDefaultFavorite);
}

TEST_F(SysEmojiPageTest, FavouritesKeepTheNewestFirstOnceAndAtMostSixteenWithOneRemovalPerChoice)
{
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::string chosen;
        size_t count;
        std::string last;
    };
    std::vector<std::string> sixteen, twenty;
    for (int i = 0; i < 20; ++i)
        (i < 16 ? sixteen : twenty).push_back(":f" + std::to_string(i) + ":=x");
    // The loop put f0 to f15 in the first list and f16 to f19 in the second; inserting the first
    // in front gives f0 to f19 in order.
    twenty.insert(twenty.begin(), sixteen.begin(), sixteen.end());
    const std::string grinning = entryOf(":grinning:");
    // With sixteen, the choice makes 17 and f15 drops off, leaving f14 last. With twenty it makes
    // 21 and only f19 goes, so an overlong list keeps its length and is not cut to sixteen.
    const Case cases[] = {
        {"a new one goes first", {KLEmojiUnicodeData::kDefaultFavorite}, grinning, 2, KLEmojiUnicodeData::kDefaultFavorite},
        {"a repeated one is kept once, at the front", {"a", grinning, "b"}, grinning, 3, "b"},
        {"a 17th removes the oldest", sixteen, grinning, 16, ":f14:=x"},
        {"twenty loaded keep twenty", twenty, grinning, 20, ":f18:=x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        favorites() = c.before;
        mgr_->addFavorite(c.chosen);
        ASSERT_EQ(favorites().size(), c.count);
        EXPECT_EQ(favorites().front(), c.chosen);
        EXPECT_EQ(favorites().back(), c.last);
        EXPECT_EQ(std::count(favorites().begin(), favorites().end(), c.chosen), 1);
    }
    // The grid row shows the list as it is now, with its height.
    mgr_->reloadSysEmojiData();
    // The cell is fetched before the nine additions, so the checks below need this same view to
    // follow the list.
    auto* grid = dynamic_cast<KLSysEmojiCellView*>(outline()->viewAtColumn(0, 1, true));
    ASSERT_TRUE(grid);
    favorites() = {KLEmojiUnicodeData::kDefaultFavorite};
    for (int i = 0; i < 9; ++i)
        mgr_->addFavorite(":g" + std::to_string(i) + ":=y");
    EXPECT_EQ(grid->cellView()->content().size(), 10u);
    // One default and nine additions make 10 entries, which need two lines: 2 * 34 = 68.
    EXPECT_EQ(outline()->rectOfRow(1).size.height, 68);
    // Saved 60 s after the last change, not before.
    runFor(59);
    // At 59 s nothing is stored yet; the next 2 s carry the virtual clock past the 60 s mark.
    EXPECT_TRUE(ns::UserDefaults::standardUserDefaults()->objectForKey(KLEmojiUnicodeData::kFavoritesDefaultsKey).isNil());
    runFor(2);
    const ns::Value saved = ns::UserDefaults::standardUserDefaults()->objectForKey(KLEmojiUnicodeData::kFavoritesDefaultsKey);
    ASSERT_EQ(saved.arrayValue().size(), 10u);
    EXPECT_EQ(saved.arrayValue()[0].stringValue(), ":g8:=y");
    // Without the group (a tree made while the list was empty), a choice
    // brings it back at the top, open.
    favorites().clear();
    // The favourites node is the root's first child. Removing it by hand and reloading leaves the
    // eight categories, 16 rows.
    mgr_->outlineNodes()->removeChildAtIndex(0);
    mgr_->reloadSysEmojiData();
    ASSERT_EQ(outline()->numberOfRows(), 16);
    mgr_->addFavorite(grinning);
    ASSERT_EQ(outline()->numberOfRows(), 18);
    auto* title = dynamic_cast<KLSysEmojiHeaderCellView*>(outline()->viewAtColumn(0, 0, true));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->cellHeaderString(), "Frequently Used");
    EXPECT_EQ(favorites(), std::vector<std::string>{grinning});
}

TEST_F(SysEmojiPageTest, TheSearchFieldFindsCaseSensitiveSubstringsInCategoryOrderAndEmptyReturnsToTheTop)
{
    KLEmojiUnicodeData* data = mgr_->emojiUnicodeData();
    struct Case {
        const char* text;
        size_t count;  // SIZE_MAX: at least the listed ones
        std::vector<std::string> includes;
    };
    // The text may match anywhere in an entry, not just in its first shortcode: "tone" finds the
    // entry that starts with ":thumbsup:=". "Smile" finds nothing because case counts.
    const Case cases[] = {
        {"smile", SIZE_MAX, {":smile:=", ":smiley:=", ":sweat_smile:=", ":slight_smile:=", ":smile_cat:="}},
        {"Smile", 0, {}},
        {"tone", 63, {":thumbsup:=", ":v:="}},
        {"no such emoji", 0, {}},
    };
    // The list is moved off the top first, so that the position 0 checked after clearing the field
    // shows a real return.
    outline()->scrollPoint({0, 400});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        type(c.text);
        EXPECT_TRUE(mgr_->isSearchMode());
        // Tab item 1 holds the search results and item 0 the categories. The bar shows 300 during
        // a search.
        EXPECT_EQ(view_->tabView()->indexOfTabViewItem(view_->tabView()->selectedTabViewItem()), 1);
        EXPECT_EQ(view_->toolbar()->selectedTag(), 300);
        const std::vector<std::string>& found = mgr_->searchResults();
        if (c.count != SIZE_MAX) {
            EXPECT_EQ(found.size(), c.count);
        }
        for (const std::string& prefix : c.includes)
            EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }))
                << prefix;
        for (const std::string& entry : found)
            EXPECT_NE(entry.find(c.text), std::string::npos) << entry;
        // In category order: the results are a subsequence of the categories one after another.
        std::vector<std::string> all;
        for (const std::string& name : data->categoryArray())
            for (const std::string& entry : *data->getEmojiArrayByCategory(name))
                if (entry.find(c.text) != std::string::npos)
                    all.push_back(entry);
        // The expected list is built by a separate scan of the categories, so comparing whole
        // vectors checks missing, extra, repeated and misplaced results together.
        EXPECT_EQ(found, all);
        // The search outline: its title and one grid of the results.
        ASSERT_EQ(mgr_->searchOutlineView()->numberOfRows(), 2);
        auto* title = dynamic_cast<KLSysEmojiHeaderCellView*>(mgr_->searchOutlineView()->viewAtColumn(0, 0, true));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->cellHeaderString(), KXBundleHelper::localizedString("LN_Emoji_Search_Result_Label_23623"));
        auto* grid = dynamic_cast<KLSysEmojiCellView*>(mgr_->searchOutlineView()->viewAtColumn(0, 1, true));
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->cellView()->content().size(), found.size());
    }
    for (const std::string& entry : mgr_->searchResults())
        EXPECT_EQ(std::count(entry.begin(), entry.end(), ';'), 5) << entry;
    // Clearing the field: the categories at the top, tag 300.
    view_->toolbar()->updateSelectedTagWhenScroll(304);
    // The bar was just set to 304, so finding 300 below proves that clearing the field resets it.
    type("");
    EXPECT_FALSE(mgr_->isSearchMode());
    EXPECT_EQ(view_->tabView()->indexOfTabViewItem(view_->tabView()->selectedTabViewItem()), 0);
    EXPECT_EQ(view_->searchField()->stringValue(), "");
    EXPECT_EQ(visibleTop(), 0);
    EXPECT_EQ(view_->toolbar()->selectedTag(), 300);
    EXPECT_EQ(outline()->numberOfRows(), 18);
}

TEST_F(SysEmojiPageTest, ACategoryButtonScrollsToItsGroupAndScrollingMovesTheBarOncePerPause)
{
    // Tag t: row 2 (t - 300), one point into it.
    for (int tag : {303, 300, 308}) {
        SCOPED_TRACE(tag);
        view_->onTagSelected(tag);
        // The list cannot scroll further than this, so a group near the end may stop short of its
        // own top. Tag 308, for instance, aims at row 16.
        const double maxTop = outline()->frame().size.height - outline()->visibleRect().size.height;
        EXPECT_EQ(visibleTop(), std::min(maxTop, outline()->rectOfRow(2 * (tag - 300)).origin.y + 1));
    }
    // Past the rows, or below 300: nothing moves.
    view_->onTagSelected(302);
    // The list now stands at row 4, away from the top, so a stray jump to the top would show.
    const double at = visibleTop();
    // 309 would mean row 18, one past the last row 17, and 299 would mean row -2.
    for (int tag : {309, 299, 400})
        view_->onTagSelected(tag);
    EXPECT_EQ(visibleTop(), at);
    // From the search results a button returns to the categories first.
    type("tone");
    view_->onTagSelected(301);
    EXPECT_FALSE(mgr_->isSearchMode());
    EXPECT_EQ(view_->searchField()->stringValue(), "");
    EXPECT_EQ(view_->tabView()->indexOfTabViewItem(view_->tabView()->selectedTabViewItem()), 0);
    EXPECT_EQ(visibleTop(), outline()->rectOfRow(2).origin.y + 1);
    runFor(1);

    // Scrolling: the bar follows the first row in view once the list pauses 0.2 s.
    struct Step {
        const char* what;
        long row;  // the row whose top the list scrolls to; -1 the end
        int tag;
    };
    // Row 7 is the grid of group 3, whose header is row 6, so a grid row leads to its group's tag:
    // 300 + 7 / 2 = 303.
    const Step steps[] = {{"the top", 0, 300}, {"the middle", 7, 303}, {"the end", -1, 308}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const int before = view_->toolbar()->selectedTag();
        const double end = outline()->frame().size.height - outline()->visibleRect().size.height;
        // The four ticks add 0 to 3 points, so starting 3 short of the end makes the last one land
        // exactly on it.
        const double y = s.row < 0 ? end - 3 : outline()->rectOfRow(s.row).origin.y;
        // Several ticks 0.1 s apart: no update until they pause.
        for (int tick = 0; tick < 4; ++tick) {
            // The ticks take 0.4 s in all, longer than the pause, so the tag stays unchanged only
            // if each scroll starts the wait again.
            outline()->scrollPoint({0, y + tick});
            runFor(0.1);
            EXPECT_EQ(view_->toolbar()->selectedTag(), before);
        }
        // With the 0.1 s after the last tick this makes 0.25 s, just over the 0.2 s pause.
        runFor(0.15);
        EXPECT_EQ(view_->toolbar()->selectedTag(), s.tag);
    }
}

TEST_F(SysEmojiPageTest, AToneChangeReloadsBothOutlinesStoresTheToneAndAChoiceReachesTheComposerToned)
{
    // Both outlines are loaded again, every group open: the favourites
    // grown in place show at the reload with their new height.
    favorites().resize(9, KLEmojiUnicodeData::kDefaultFavorite);
    EXPECT_EQ(outline()->rectOfRow(1).size.height, 34);
    KLSkinTone::setCurrentSkinTone(3);
    // The notification is posted by name alone, so the tone has to be set before it.
    ns::NotificationCenter::defaultCenter().postNotificationName(KLSkinTone::kSkinToneChangedNotification);
    EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->integerForKey(KLSkinTone::kSkinToneDefaultsKey), 3);
    ASSERT_EQ(outline()->numberOfRows(), 18);
    EXPECT_EQ(outline()->rectOfRow(1).size.height, 68);
    // Even rows are the headers, the items that can be expanded.
    for (long row = 0; row < outline()->numberOfRows(); row += 2)
        EXPECT_TRUE(outline()->isItemExpanded(outline()->itemAtRow(row))) << row;
    favorites().resize(1);
    // The groups never collapse.
    outline()->collapseItem(outline()->itemAtRow(0));
    EXPECT_TRUE(outline()->isItemExpanded(outline()->itemAtRow(0)));
    // The second tone change comes during a search, so the results outline must keep its title and
    // grid through the reload.
    type("thumbs");
    KLSkinTone::setCurrentSkinTone(5);
    ns::NotificationCenter::defaultCenter().postNotificationName(KLSkinTone::kSkinToneChangedNotification);
    EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->integerForKey(KLSkinTone::kSkinToneDefaultsKey), 5);
    EXPECT_EQ(mgr_->searchOutlineView()->numberOfRows(), 2);
    type("");
    // The tone goes back to 3 without a notification, and the choice below must use this current
    // value, not the 5 stored last.
    KLSkinTone::setCurrentSkinTone(3);

    // ":thumbsup:" with tone 3: U+1F44D U+1F3FD in the composer, the whole entry the newest favourite.
    const std::string thumbsup = entryOf(":thumbsup:");
    // Five separators make six pieces, enough for one per tone from 0 to 5.
    ASSERT_EQ(std::count(thumbsup.begin(), thumbsup.end(), ';'), 5);
    mgr_->clickedItem(thumbsup);
    EXPECT_FALSE(picker()->isWindowVisible());
    // The comparison is in UTF-16, where each of the two code points takes a surrogate pair, four
    // units in all.
    EXPECT_EQ(ns::str::toUtf16(composer_->inputTextView()->string()), u"\U0001F44D\U0001F3FD");
    EXPECT_EQ(favorites().front(), thumbsup);

    // Entries that do not split as expected insert nothing and are not kept.
    click(composer_);
    const std::vector<std::string> kept = favorites();
    // In turn: nothing at all, a piece without "=", a piece with two, and six pieces whose fourth,
    // the one at index 3 for the current tone 3, has no "=".
    for (const char* bad : {"", ":a:", ":a:=b=c", ":a:=1;:b:=2;:c:=3;:d:;:e:=5;:f:=6"}) {
        SCOPED_TRACE(bad);
        mgr_->clickedItem(bad);
        EXPECT_TRUE(picker()->isWindowVisible());
        EXPECT_EQ(favorites(), kept);
    }
}

TEST_F(SysEmojiPageTest, CleanUpSavesTheFavouritesAndTakesThePageDown)
{
    // These references keep the page and manager alive after the release, so their emptied state
    // can be read.
    ns::Ref<KLEmojiView> page = ns::protect(view_);
    ns::Ref<KLSysEmojiMgr> mgr = ns::protect(mgr_);
    ASSERT_TRUE(page->superview());
    const std::string grinning = entryOf(":grinning:");
    mgr_->addFavorite(grinning);
    KLCustomEmojiMgr::releaseShared();
    // Saved at once, not 60 s later.
    const ns::Value saved = ns::UserDefaults::standardUserDefaults()->objectForKey(KLEmojiUnicodeData::kFavoritesDefaultsKey);
    // The two are the new choice and the default favourite that was there from the start.
    ASSERT_EQ(saved.arrayValue().size(), 2u);
    EXPECT_EQ(saved.arrayValue()[0].stringValue(), grinning);
    EXPECT_FALSE(page->superview());
    EXPECT_FALSE(page->emojiOutlineView());
    EXPECT_FALSE(page->toolbar());
    EXPECT_FALSE(page->emojiMgr());
    EXPECT_FALSE(mgr->emojiUnicodeData());
    EXPECT_FALSE(mgr->outlineNodes());
    EXPECT_FALSE(mgr->emojiView());
    // A tone change afterwards reaches nothing.
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey(KLSkinTone::kSkinToneDefaultsKey);
    ns::NotificationCenter::defaultCenter().postNotificationName(KLSkinTone::kSkinToneChangedNotification);
    EXPECT_TRUE(ns::UserDefaults::standardUserDefaults()->objectForKey(KLSkinTone::kSkinToneDefaultsKey).isNil());
    // The release has already emptied the manager, so this second call must cope with data and
    // view that are gone.
    mgr->cleanUp();
}

} // namespace
} // namespace ptuitest
