// The built-in image emoji page's data: twenty items in index order with
// their pictures, codes, file ids and margins; the look-up by key string
// whatever its case; what a reload fills (only an attached collection view,
// never after clean-up); and the page as the picker lays it out, hovered.
#include "chats/KLCollectionView.h"
#include "chats/KLEmojiItemData.h"
#include "chats/KLKeloEmojiDataSrcMgr.h"
#include "chats/KLStickerInfo.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/widgets/KLGridViewItemProperty.h"

#include "render/Picture.h"
#include "render/WindowPicture.h"

#include "support/VirtualTime.h"

#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/CollectionView.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/ScrollView.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Checks the items an emoji source builds, how they are found by key, how a reload hands them to a
// view, and how a hovered cell is drawn. The fixture's showGrid puts a grid into a scroll view and
// gives it a delegate that notes each reported item count, so a test can tell how many times a
// reload reached the grid. A view has to be attached before a reload can fill it, and cleaning up
// the source empties the source but not the grid. The hover test moves the pointer, lets virtual
// time pass and then reads pixels.
class CountHeard : public ns::Object, public KLGridViewDelegate {
public:
    void gridViewItemCountChanged(KLCollectionView*, size_t count, size_t) override { counts.push_back(count); }
    std::vector<size_t> counts;
};

class KeloEmojiDataSrcTest : public testsupport::VirtualTimeTest {
protected:
    // The grid is cleaned up before its window closes, and both are released before the base class
    // tears down. The null checks are needed because tests that never call showGrid leave both
    // members empty.
    void TearDown() override
    {
        if (grid_)
            grid_->cleanUp();
        if (window_)
            window_->close();
        grid_.reset();
        window_.reset();
        VirtualTimeTest::TearDown();
    }
    // The page as the picker builds it: items 52 x 60, at most 5 columns.
    KLCollectionView* showGrid()
    {
        window_ = ns::make<ns::Window>(ns::Rect(0, 0, 300, 200), ns::WindowStyleMask::Borderless);
        window_->setBackgroundColor(ns::Color::white());
        auto scroll = ns::make<ns::ScrollView>(ns::Rect(0, 0, 300, 200));
        window_->contentView()->addSubview(scroll);
        grid_ = ns::make<KLCollectionView>(ns::Rect(0, 0, 300, 200));
        grid_->setMaxNumberOfColumns(5);
        // Equal minimum and maximum sizes keep the cells at 52 by 60, so spare width goes into the
        // gaps. The pixel positions in the hover test depend on this.
        grid_->setMinItemSize({52, 60});
        grid_->setMaxItemSize({52, 60});
        scroll->setDocumentView(grid_);
        heard_ = ns::make<CountHeard>();
        grid_->setGridDelegate(heard_.get(), heard_);
        window_->makeKeyAndOrderFront();
        return grid_.get();
    }

    ns::Ref<ns::Window> window_;
    ns::Ref<KLCollectionView> grid_;
    ns::Ref<CountHeard> heard_;
};

TEST_F(KeloEmojiDataSrcTest, TwentyItemsInIndexOrderWithTheirPicturesCodesAndFileIds)
{
    auto source = ns::make<KLKeloEmojiDataSrcMgr>();
    const auto& items = source->emojiArray();
    ASSERT_EQ(items.size(), 20u);
    for (uint32_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        // The array hands out a more general item type, so the picture and file id need this cast.
        // The assertion after it stops the test before a null pointer is used.
        auto* item = dynamic_cast<KLCustomEmojiItemData*>(items[i].get());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->tooltip(), KLNewCommonAPI::builtInEmojiShortcode(i));
        ASSERT_NE(item->itemImage(), nullptr);
        EXPECT_EQ(item->itemImage()->name(), "kl_emoji_" + std::to_string(i));
        // The id is padded with spaces to four characters, so 7 becomes "   7" and 10 becomes "
        // 10".
        EXPECT_EQ(item->stickerFiledId(), ns::str::formatv("%4d", int(i)));
        EXPECT_EQ(item->stickerFiledId().size(), 4u);
        // The key joins "(null)", a dash and the padded id. Those padding spaces are part of the
        // key, as the look-up test shows.
        EXPECT_EQ(item->keyString(), "(null)-" + item->stickerFiledId());
        EXPECT_FALSE(item->itemDate().has_value());
        EXPECT_EQ(item->hoverProperty(), KLGridViewItemProperty::defaultProperty());
        EXPECT_EQ(item->contentInsetX(), 4);
        EXPECT_EQ(item->contentInsetY(), 0);
        EXPECT_EQ(item->itemInset(), ns::Size(6, 10));
        EXPECT_FALSE(item->isGifImage());
    }
    auto* ten = dynamic_cast<KLCustomEmojiItemData*>(items[10].get());
    EXPECT_EQ(ten->tooltip(), ":yes:");
    EXPECT_EQ(ten->itemImage()->name(), "kl_emoji_10");
    EXPECT_EQ(ten->stickerFiledId(), "  10");
    EXPECT_EQ(items[0]->tooltip(), ":smile:");
    EXPECT_EQ(items[19]->tooltip(), ":party:");
    EXPECT_EQ(dynamic_cast<KLCustomEmojiItemData*>(items[0].get())->stickerFiledId(), "   0");
}

TEST_F(KeloEmojiDataSrcTest, ItemsAreFoundByKeyStringWhateverTheCase)
{
    auto source = ns::make<KLKeloEmojiDataSrcMgr>();
    const auto& items = source->emojiArray();
    struct Case {
        std::string key;
        int index;  // -1: none
    };
    // Letter case may differ, but spaces count: "(null)-10" lacks the padding and the last key has
    // a space too many. The id 20 is one past the last item.
    const Case cases[] = {
        {"(null)-  10", 10}, {"(NULL)-  10", 10}, {"(Null)-   0", 0},  {"(null)-  19", 19},
        {"(null)-10", -1},   {"(null)-  20", -1}, {"", -1},             {"(null)-  10 ", -1},
    };
    for (const Case& c : cases) {
        KLCustomEmojiItemData* found = source->gridItemByKeyString(c.key);
        // Pointers are compared, so the look-up has to return the very object in the array, not an
        // equal copy.
        EXPECT_EQ(found, c.index < 0 ? nullptr : items[size_t(c.index)].get()) << "'" << c.key << "'";
    }
}

TEST_F(KeloEmojiDataSrcTest, AReloadFillsOnlyAnAttachedCollectionView)
{
    auto source = ns::make<KLKeloEmojiDataSrcMgr>();
    KLCollectionView* grid = showGrid();
    source->gridViewReloadAllItems();
    EXPECT_EQ(grid->gridItemCount(), 0u) << "nothing attached yet";

    source->attach2GridView(grid);
    source->gridViewReloadAllItems();
    // A single entry of 20 means that the whole reload was reported as one change, not item by
    // item.
    EXPECT_EQ(heard_->counts, std::vector<size_t>{20});
    ASSERT_EQ(grid->gridItemCount(), 20u);
    EXPECT_EQ(grid->gridItemAtIndex(13)->toolTip(), ":cool:");
    EXPECT_EQ(grid->itemDataAtIndex(13), source->emojiArray()[13].get());
    // The source is asked with the full key and the grid with the bare file id, and both have to
    // lead to the same object.
    EXPECT_EQ(source->gridItemByKeyString("(null)-  13"), grid->gridItemDataByFileId("  13"));

    // A plain collection view takes the items as its content; another view nothing.
    auto plain = ns::make<ns::CollectionView>(ns::Rect(0, 0, 300, 200));
    source->attach2GridView(plain.get());
    source->gridViewReloadAllItems();
    EXPECT_EQ(plain->content().size(), 20u);
    auto view = ns::make<ns::View>(ns::Rect(0, 0, 10, 10));
    source->attach2GridView(view.get());
    // There is no value to check here; the test is that a reload with a view of neither kind
    // returns normally.
    source->gridViewReloadAllItems();

    // A grid gone is not touched; after clean-up nothing is.
    source->attach2GridView(plain.get());
    plain.reset();
    source->gridViewReloadAllItems();
    // The grid is attached again so that a reload still reaching it after cleanUp would show up as
    // a second entry in the counts.
    source->attach2GridView(grid);
    source->cleanUp();
    EXPECT_TRUE(source->emojiArray().empty());
    source->gridViewReloadAllItems();
    EXPECT_EQ(heard_->counts, std::vector<size_t>{20});
    EXPECT_EQ(source->gridItemByKeyString("(null)-  10"), nullptr);
    EXPECT_EQ(grid->gridItemCount(), 20u) << "the grid keeps what it shows";
}

TEST_F(KeloEmojiDataSrcTest, TheHoveredEmojiShowsTheDefaultHighlightInsideItsInsets)
{
    auto source = ns::make<KLKeloEmojiDataSrcMgr>();
    KLCollectionView* grid = showGrid();
    source->attach2GridView(grid);
    source->gridViewReloadAllItems();
    // Aims at the middle of cell 1. Five cells of 52 leave 40 of the 300 points, which makes four
    // gaps of 10, so the cell starts at 52 + 10 = 62; 26 and 30 are half its width and height.
    ns::Application::shared().moveMouseTo(
        window_->convertPointToScreen(grid->convertPointToView(ns::Point(26 + 62, 30), nullptr)));
    ASSERT_EQ(grid->lastHoveredIndex(), 1u);
    runFor(0.001);
    const render::Picture shot = render::WindowPicture::of(*window_, 1);
    if (const char* dir = std::getenv("CORVANE_TEST_PICTURES"))
        render::WindowPicture::write(*window_, std::string(dir) + "/emoji-grid-built-in.png", 1);
    // Cell 1 is at x 62 (five columns of 52 share 300 points); its highlight
    // is 6 in from the sides and 10 from the top and bottom.
    const auto px = [&](double x, double y) { return shot.pixelAt(int(62 + x), int(y)); };
    // The highlight covers x 6 to 46 and y 10 to 50 of the cell. So 8, 30 lies inside, while x 4,
    // y 6 and y 55 fall outside and show the window's white.
    EXPECT_NEAR(px(8, 30).red, 232, 2) << "inside the highlight";
    EXPECT_NEAR(px(8, 30).blue, 239, 2);
    EXPECT_EQ(px(4, 30).red, 255) << "outside it, left";
    EXPECT_EQ(px(26, 6).red, 255) << "outside it, above";
    EXPECT_EQ(px(26, 55).red, 255) << "outside it, below";
    EXPECT_EQ(shot.pixelAt(8, 30).red, 255) << "cell 0 is not hovered";
    // The picture sits in the middle, drawn at its own size.
    const auto middle = px(26, 30);
    EXPECT_FALSE(middle.red == 232 && middle.blue == 239) << "the emoji covers the middle";
}

} // namespace
