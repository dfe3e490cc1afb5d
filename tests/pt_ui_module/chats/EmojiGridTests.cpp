// The emoji picker's grid in a real window (a KLCollectionView in a scroll
// view, events through the application and the window): cell sizes and
// layout, the item under the pointer from rows and columns, hover by mouse
// and keys, clicks and Space by item kind, edit mode's ring, which pictures
// animate (hovered GIF emoji, animated images while the picker shows), the
// loading placeholder and the highlight styles in pictures, the posted
// mouse-down, scrolling to the end, and the item data's own rules.
#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLCollectionView.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLEmojiItemData.h"
#include "chats/KLStickerInfo.h"
#include "chats/message_view/KLGiphyInfo.h"
#include "main_window/widgets/KLGridViewItemProperty.h"

#include "KCommonUI/KLAXHelper.h"

#include "render/Picture.h"
#include "render/WindowPicture.h"

#include "support/TempFolder.h"
#include "support/VirtualTime.h"

#include "ns/Application.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/EventMonitor.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"
#include "ns/ProgressIndicator.h"
#include "ns/ScrollView.h"
#include "ns/TrackingArea.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The grid's own "no item" value under a shorter name. It is a uint64_t, the type the index
// look-ups in these tests are compared as, so a miss can sit in the same expected column as a real
// index.
constexpr uint64_t kNone = KLCollectionView::kNoIndex;

// What the grid reported, one line per call.
class GridRecorder : public ns::Object, public KLGridViewDelegate {
public:
    void gridViewItemCountChanged(KLCollectionView*, size_t count, size_t section) override
    {
        heard.push_back("count " + std::to_string(count) + " in " + std::to_string(section));
    }
    void gridViewSelectedChanged(KLCollectionView*, size_t index, size_t section) override
    {
        heard.push_back("selected " + std::to_string(index) + " in " + std::to_string(section));
    }
    // The line carries the index, the key string in quotes and the section, so one string
    // comparison checks all three. The data pointer can't be put into text and is kept apart in
    // clickedData, in the same order as the click lines.
    void gridViewDidClickItem(KLCollectionView*, size_t index, const std::string& itemString, KLEmojiItemData* data,
                              size_t section) override
    {
        heard.push_back("click " + std::to_string(index) + " '" + itemString + "' in " + std::to_string(section));
        clickedData.push_back(data);
    }
    std::vector<std::string> take()
    {
        // Swapping empties `heard` as it is read, so each check sees only what was reported since
        // the previous take(). Calling it twice in a row gives an empty list the second time.
        std::vector<std::string> out;
        out.swap(heard);
        return out;
    }
    std::vector<std::string> heard;
    // take() leaves this list alone, so it grows over the whole test. The pointers own nothing:
    // compare them while the grid or the test still holds the items, and don't follow them after a
    // reload.
    std::vector<KLEmojiItemData*> clickedData;
};

using Lines = std::vector<std::string>;

// One 8 by 8 frame with duration 0, built in memory so that no image file or decoder is involved.
ns::Ref<ns::Image> stillImage(ns::Rgba colour = {200, 40, 40, 255})
{
    auto decoded = std::make_shared<ns::DecodedImage>();
    decoded->type = ns::ImageFileType::PNG;
    decoded->frames.push_back(ns::ImageFrame{ns::PixelBuffer(8, 8, colour), 0});
    return ns::Image::withFrames(decoded);
}

// The ten frames make a loop of one second. The tests that let 0.35 s pass therefore land a few
// frames in, and a frame number other than 0 proves that the picture has played.
ns::Ref<ns::Image> animatedImage()
{
    auto decoded = std::make_shared<ns::DecodedImage>();
    decoded->type = ns::ImageFileType::GIF;
    // Ten frames of 0.1 s: a few tenths of a second never wrap back to the first.
    for (int frame = 0; frame < 10; ++frame)
        decoded->frames.push_back(
            ns::ImageFrame{ns::PixelBuffer(8, 8, ns::Rgba{uint8_t(20 * frame), 0, 0, 255}), 0.1});
    return ns::Image::withFrames(decoded);
}

// The file id is also put into the tooltip, and without a date the item's key string starts with
// "(null)-". customItem("f0") is therefore reported as '(null)-f0' when it is clicked.
ns::Ref<KLCustomEmojiItemData> customItem(const std::string& fileId, std::optional<ns::Date> date = std::nullopt)
{
    auto item = ns::make<KLCustomEmojiItemData>();
    item->setStickerInfo(ns::make<KLStickerInfo>(fileId));
    item->setItemDate(date);
    item->setItemImage(stillImage());
    item->setTooltip("tip " + fileId);
    return item;
}

// An empty localPath stands for an image that has not been downloaded, and withImage = false
// leaves the item without a picture, which is the state that shows the loading spinner. The two
// are independent: an item can show its picture and still have no file to send.
ns::Ref<KLGiphyEmojiItemData> giphyItem(const std::string& gifId, const std::string& localPath, bool withImage = true)
{
    auto item = ns::make<KLGiphyEmojiItemData>();
    auto info = ns::make<KLGiphyInfo>();
    info->setGifID(gifId);
    info->setLocalPath(localPath);
    item->setGiphyInfo(info);
    if (withImage)
        item->setItemImage(animatedImage());
    return item;
}

// Time is virtual, so runFor() moves timers and animations on by an exact amount. The fixture owns
// each window and grid that makeGrid() builds, which is why tests can work with plain pointers to
// them.
class EmojiGridTest : public testsupport::VirtualTimeTest {
protected:
    static constexpr double kWidth = 300;
    static constexpr double kHeight = 200;

    // The order matters: the grids let go of their cells, tracking areas and delegate while their
    // windows still exist, then the windows close, and only then are the references dropped. The
    // screen reader switch is static state, so it is put back here for the tests that follow.
    void TearDown() override
    {
        for (const auto& grid : grids_)
            grid->cleanUp();
        for (const auto& window : windows_)
            window->close();
        grids_.clear();
        windows_.clear();
        KLAXHelper::setVoiceOverOn(false);
        // A picker made here (its system emoji tables follow the skin tone)
        // must not outlive the test.
        KLCustomEmojiMgr::releaseShared();
        VirtualTimeTest::TearDown();
    }

    // A shown window whose content is a scroll view holding a grid laid out
    // as the picker's built-in page is (tiles 52 x 60, at most `columns`).
    KLCollectionView* makeGrid(size_t columns = 5, ns::Size tile = {52, 60}, double height = kHeight)
    {
        auto window = ns::make<ns::Window>(ns::Rect(0, 0, kWidth, height), ns::WindowStyleMask::Borderless);
        window->setBackgroundColor(ns::Color::white());
        auto scroll = ns::make<ns::ScrollView>(ns::Rect(0, 0, kWidth, height));
        window->contentView()->addSubview(scroll);
        auto grid = ns::make<KLCollectionView>(ns::Rect(0, 0, kWidth, height));
        grid->setMaxNumberOfColumns(columns);
        grid->setMinItemSize(tile);
        grid->setMaxItemSize(tile);
        scroll->setDocumentView(grid);
        // Each call makes a new recorder, and recorder_ then names that one. In a test with two
        // grids, recorder_->take() shows only what the newest grid reported.
        recorder_ = ns::make<GridRecorder>();
        grid->setGridDelegate(recorder_.get(), recorder_);
        window->makeKeyAndOrderFront();
        windows_.push_back(window);
        grids_.push_back(grid);
        return grid.get();
    }
    void reload(KLCollectionView* grid, const std::vector<ns::Ref<KLEmojiItemData>>& items)
    {
        // The grid takes a pointer to the vector, because null and an empty vector mean different
        // things to it: null keeps the present content, empty clears it.
        grid->reloadContent(&items);
        runPass();
        // Throws away the "count N in 0" line that a reload causes, so the test's own checks start
        // from an empty recorder. A test that wants to see that line has to call reloadContent()
        // itself.
        recorder_->take();
    }
    std::vector<ns::Ref<KLEmojiItemData>> customItems(size_t count)
    {
        std::vector<ns::Ref<KLEmojiItemData>> items;
        // Ids run f0, f1, f2 and so on, matching the indexes, so the expected click text for item
        // 6 is '(null)-f6'.
        for (size_t i = 0; i < count; ++i)
            items.push_back(customItem("f" + std::to_string(i)));
        return items;
    }
    // A point of an item's frame (offset from its top left), in the window.
    static ns::Point pointIn(KLCollectionView* grid, size_t index, double dx, double dy)
    {
        // The offsets may go beyond the tile to reach what lies next to it. With tiles 52 wide, dx
        // = 56 is 4 points into the gap on the right. Passing nullptr as the view converts to
        // window coordinates.
        const ns::Rect frame = grid->frameForItemAtIndex(index);
        return grid->convertPointToView(ns::Point(frame.origin.x + dx, frame.origin.y + dy), nullptr);
    }
    static ns::Point centreOf(KLCollectionView* grid, size_t index)
    {
        const ns::Rect frame = grid->frameForItemAtIndex(index);
        return pointIn(grid, index, frame.size.width / 2, frame.size.height / 2);
    }
    // The person's pointer, moved and pressed on the screen.
    static void moveTo(KLCollectionView* grid, ns::Point inWindow)
    {
        // The move goes through the application, not straight to the grid, so hover changes come
        // about by the enter, move and exit events of the tracking area. It takes screen
        // coordinates, hence the conversion.
        ns::Application::shared().moveMouseTo(grid->window()->convertPointToScreen(inWindow));
    }
    static void click(KLCollectionView* grid, ns::Point inWindow)
    {
        // The screen point is worked out once, before the press, so the press and the release land
        // on the same spot even if handling the press moves something.
        const ns::Point onScreen = grid->window()->convertPointToScreen(inWindow);
        for (auto type : {ns::EventType::LeftMouseDown, ns::EventType::LeftMouseUp})
            ns::Application::shared().postMouseEvent(type, onScreen);
    }
    static void keyUp(KLCollectionView* grid, uint16_t code)
    {
        // Only the release is sent, with no characters, so the grid must act on key-up and on the
        // key code alone. The event enters through the window, so tests give the grid focus first
        // when a key has to reach it.
        ns::Window* window = grid->window();
        window->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyUp, code, "", window));
    }
    // The hovered cells, in index order.
    static std::vector<size_t> hovered(KLCollectionView* grid)
    {
        // Asks the cells themselves, not the grid's lastHoveredIndex(), so a cell left highlighted
        // by mistake would show up as a second entry. Indexes that have no cell are passed over.
        std::vector<size_t> out;
        for (size_t i = 0; i < grid->gridItemCount(); ++i)
            if (KLGridViewItem* cell = grid->gridItemAtIndex(i); cell && cell->isHovered())
                out.push_back(i);
        return out;
    }
    static render::Picture picture(KLCollectionView* grid)
    {
        // The pass lets pending layout and drawing finish before the window is captured. Scale 1
        // gives one pixel per point, which pixelAt() counts on.
        runPass();
        return render::WindowPicture::of(*grid->window(), 1);
    }
    // One pass of the main loop (layout and display run); animated
    // pictures keep the loop from ever being idle.
    static void runPass() { ns::RunLoop::main().runFor(0.001); }
    // The picture's pixel at a point of the grid.
    static render::Picture::Pixel pixelAt(const render::Picture& shot, KLCollectionView* grid, ns::Point inGrid)
    {
        // Window y grows upwards while picture rows count down from the top, hence the
        // subtraction. In the 200-point window the grid's y = 3.5 becomes 196.5, and 200 - 196.5 -
        // 0.5 gives row 3, the row whose middle is 3.5. The x is simply cut to a whole pixel.
        const ns::Point p = grid->convertPointToView(inGrid, nullptr);
        return shot.pixelAt(int(p.x), int(grid->window()->contentView()->bounds().size.height - p.y - 0.5));
    }
    static void saveIfAsked(KLCollectionView* grid, const char* name)
    {
        // Writes a picture for a person to look at only when the environment variable names a
        // folder. Without it nothing is written, and the checks don't depend on it either way.
        if (const char* dir = std::getenv("CORVANE_TEST_PICTURES"))
            render::WindowPicture::write(*grid->window(), std::string(dir) + "/" + name, 1);
    }

    ns::Ref<GridRecorder> recorder_;
    // These references keep the windows and grids alive for the length of the test. A test that
    // makes a window of its own adds it here so that TearDown() closes it too.
    std::vector<ns::Ref<ns::Window>> windows_;
    std::vector<ns::Ref<KLCollectionView>> grids_;
};

// --- Cells ---------------------------------------------------------------------------------

TEST_F(EmojiGridTest, CellsAreSizedByTheirKindAndShowThePictureInsideTheContentInsets)
{
    KLCollectionView* grid = makeGrid();
    struct Case {
        const char* name;
        ns::Ref<KLEmojiItemData> data;
        // The size a cell has when the grid first makes it, which depends on the kind of data.
        // Once the grid lays the cell out, the tile size takes over: in this test each cell ends
        // up 52 by 60.
        ns::Size created;
        double insetX;
        double insetY;
    };
    auto builtIn = customItem("   3");
    // Margins set on the data replace the defaults of 7 and 7. With 4 and 0 in a 52 by 60 tile,
    // the picture gets 44 by 60 and starts at (4, 0).
    builtIn->setContentInsetX(4);
    builtIn->setContentInsetY(0);
    const Case cases[] = {
        {"an animated image", giphyItem("g1", ""), {144, 114}, 4, 4},
        {"a custom emoji", customItem("c1"), {50, 46}, 7, 7},
        {"a built-in emoji", builtIn, {50, 46}, 4, 0},
        {"plain item data", ns::make<KLEmojiItemData>(), {50, 46}, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Asks for a cell directly, outside any layout, so its size can be read before the grid
        // stretches it to the tile.
        ns::Ref<ns::CollectionViewItem> made = grid->newItemForRepresentedObject(ns::Value(c.data));
        auto* item = dynamic_cast<KLCollectionViewItem*>(made.get());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->view(), item->itemView()) << "the cell is the item's view";
        EXPECT_EQ(item->itemView()->frame().size, c.created);
        EXPECT_EQ(item->itemView()->itemData(), c.data.get());
        EXPECT_EQ(item->representedObject().objectAs<KLEmojiItemData>(), c.data);
        // Placed by the grid: the picture keeps the data's margins.
        reload(grid, {c.data});
        KLGridViewItem* cell = grid->gridItemAtIndex(0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->frame(), grid->frameForItemAtIndex(0));
        // The margin is taken off on both sides: 7 and 7 leave 38 by 46 of a 52 by 60 tile, and 4
        // and 4 leave 44 by 52.
        EXPECT_EQ(cell->imageView()->frame(), ns::Rect(c.insetX, c.insetY, 52 - 2 * c.insetX, 60 - 2 * c.insetY));
        EXPECT_EQ(cell->toolTip(), c.data->tooltip());
    }
    // A value that holds something other than item data, or nothing, yields no cell at all, so
    // callers have to be ready for null.
    EXPECT_EQ(grid->newItemForRepresentedObject(ns::Value("not item data")), nullptr);
    EXPECT_EQ(grid->newItemForRepresentedObject(ns::Value()), nullptr);

    // A new cell: a still picture taking no edits, and a hidden small spinner under it.
    KLGridViewItem* cell = grid->gridItemAtIndex(0);
    // The loop's last reload left the plain item data in the grid, so this is the cell of an item
    // that is neither a custom emoji nor an animated image.
    EXPECT_FALSE(cell->imageView()->isEditable());
    EXPECT_FALSE(cell->imageView()->allowsCutCopyPaste());
    EXPECT_FALSE(cell->imageView()->animates());
    EXPECT_TRUE(cell->imageView()->acceptsFirstMouse(nullptr));
    auto fresh = KLGridViewItem::create(ns::Rect(0, 0, 144, 114));
    ns::ProgressIndicator* spin = fresh->loadingSpin();
    // The spinner is 16 by 16 and centred in the new cell: (144 - 16) / 2 = 64 across and (114 -
    // 16) / 2 = 49 down.
    EXPECT_EQ(spin->frame(), ns::Rect(64, 49, 16, 16));
    EXPECT_EQ(spin->controlSize(), ns::ControlSize::Small);
    EXPECT_EQ(spin->style(), ns::ProgressIndicatorStyle::Spinning);
    EXPECT_EQ(spin->autoresizingMask(), 9u);
    EXPECT_TRUE(spin->isHidden());
    ASSERT_EQ(fresh->subviews().size(), 2u);
    EXPECT_EQ(fresh->subviews()[0].get(), spin) << "below the picture";
    EXPECT_TRUE(fresh->isFlipped());

    // A cell cleaned up lets go of everything; so does a destroyed item's cell.
    ns::Ref<KLGridViewItem> kept = ns::protect(grid->gridItemAtIndex(0));
    // The reload replaces the old cell. `kept` holds a reference to it, so it outlives its place
    // in the grid and can be asked what it still holds.
    reload(grid, customItems(2));
    EXPECT_EQ(kept->superview(), nullptr);
    EXPECT_EQ(kept->itemData(), nullptr);
    EXPECT_EQ(kept->imageView(), nullptr);
    EXPECT_EQ(kept->loadingSpin(), nullptr);
    EXPECT_TRUE(kept->subviews().empty());
}

TEST_F(EmojiGridTest, ReloadingReportsTheCountAndClearsTheHover)
{
    KLCollectionView* grid = makeGrid();
    reload(grid, customItems(7));
    moveTo(grid, centreOf(grid, 2));
    ASSERT_EQ(grid->lastHoveredIndex(), 2u);

    // Called directly and not through reload(), which would discard the very lines under test. No
    // main loop pass follows either, so the report, the count and the hover must already be right
    // when the call returns.
    grid->reloadContent(nullptr);
    EXPECT_TRUE(recorder_->take().empty()) << "nil changes nothing";
    EXPECT_EQ(grid->gridItemCount(), 7u);
    EXPECT_EQ(hovered(grid), std::vector<size_t>{2});

    const auto five = customItems(5);
    grid->reloadContent(&five);
    EXPECT_EQ(recorder_->take(), Lines{"count 5 in 0"});
    EXPECT_EQ(grid->gridItemCount(), 5u);
    EXPECT_EQ(grid->lastHoveredIndex(), kNone);
    EXPECT_TRUE(hovered(grid).empty());
    // The same object, not an equal one: the grid keeps the items it is given, so pointers to them
    // can be compared for as long as the content stays.
    EXPECT_EQ(grid->itemDataAtIndex(4), five[4].get());

    // An empty vector is a real change, unlike null: the content goes and a count of 0 is
    // reported.
    const std::vector<ns::Ref<KLEmojiItemData>> none;
    grid->reloadContent(&none);
    EXPECT_EQ(recorder_->take(), Lines{"count 0 in 0"});
    EXPECT_EQ(grid->gridItemCount(), 0u);
}

// --- Finding the item under the pointer ------------------------------------------------------

TEST_F(EmojiGridTest, TheItemAtAPointIsTheFirstWhoseFrameHoldsIt)
{
    // Five columns of 52 in 300 points: 10-point gaps between columns; 12
    // items leave the third row short.
    KLCollectionView* grid = makeGrid();
    EXPECT_EQ(grid->indexAtLocation(grid->convertPointToView(ns::Point(10, 10), nullptr)), kNone) << "no content";
    reload(grid, customItems(12));
    // The slow but plain answer to compare with: walk the items in order and return the first
    // whose frame contains the point. The grid works from rows and columns instead, and both must
    // agree.
    const auto scan = [grid](ns::Point inGrid) {
        for (size_t i = 0; i < grid->gridItemCount(); ++i)
            if (ns::pointInRect(inGrid, grid->frameForItemAtIndex(i)))
                return uint64_t(i);
        return kNone;
    };
    struct Case {
        ns::Point inGrid;
        uint64_t index;
    };
    // The column starts are 0, 62, 124, 186 and 248, since (300 - 5 * 52) / 4 = 10 points lie
    // between columns, and rows start every 60 points with no gap. The index is row * 5 + column:
    // (62, 150) is in row 2, column 1, so item 11. The point (124, 150) works out as 12, which is
    // past the last of 12 items and must give none.
    const Case cases[] = {
        {{0, 0}, 0},           // top left corner: min edges are inside
        {{51.9, 59.9}, 0},     // just inside the far corner
        {{52, 30}, kNone},     // the right edge is outside: the gap
        {{61.9, 30}, kNone},   // still the gap
        {{62, 30}, 1},         // the next column's min edge
        {{299, 10}, 4},        // the last column
        {{300, 10}, kNone},    // past the grid
        {{30, 60}, 5},         // the second row's top edge
        {{30, 119.9}, 5},      // its bottom
        {{62, 150}, 11},       // the short third row's last item
        {{124, 150}, kNone},   // where a 13th item would be
        {{30, 180}, kNone},    // below the last row
        {{-1, 10}, kNone},     // left of the grid
        {{10, -1}, kNone},     // above it
    };
    for (const Case& c : cases) {
        const uint64_t got = grid->indexAtLocation(grid->convertPointToView(c.inGrid, nullptr));
        EXPECT_EQ(got, c.index) << ns::toString(c.inGrid);
        EXPECT_EQ(got, scan(c.inGrid)) << ns::toString(c.inGrid);
    }
    // A sweep on a fine lattice agrees with the scan everywhere, and the
    // view a click lands on with the platform's walk over every cell.
    ns::ClipView* clip = grid->enclosingScrollView()->contentView();
    size_t checked = 0;
    // Steps of 0.75 add up without rounding error, and starting from -3 they hit the row edges 0,
    // 60, 120 and 180 exactly. Starting below zero and ending beyond the content also covers the
    // outside on each side.
    for (double y = -3; y < 190; y += 0.75) {
        for (double x = -3; x < 305; x += 0.75, ++checked) {
            ASSERT_EQ(grid->indexAtLocation(grid->convertPointToView(ns::Point(x, y), nullptr)), scan({x, y}))
                << x << ", " << y;
            // hitTest() takes a point in the superview's coordinates, and the grid's superview is
            // the scroll view's clip view. The qualified call runs the base class version, so the
            // grid's own shortcut is measured against it.
            const ns::Point inClip = grid->convertPointToView(ns::Point(x, y), clip);
            ASSERT_EQ(grid->hitTest(inClip), grid->ns::CollectionView::hitTest(inClip)) << x << ", " << y;
        }
    }
    // Shows that the loops really ran: 258 rows of 411 points make 106,038 checks, so a mistake in
    // the bounds can't let the sweep pass by doing nothing.
    EXPECT_GT(checked, 90000u);
    // The deepest view wins: a press in the middle of a tile lands on the picture inside the cell,
    // not on the cell.
    EXPECT_EQ(grid->hitTest(grid->convertPointToView(ns::Point(30, 30), clip)), grid->gridItemAtIndex(0)->imageView());
}

// --- Hover ----------------------------------------------------------------------------------

TEST_F(EmojiGridTest, HoverFollowsThePointerAndLeavesWithIt)
{
    KLCollectionView* grid = makeGrid();
    reload(grid, customItems(12));
    // The grid's own area: enter, exit and moves, whatever window is key, during drags too.
    ASSERT_EQ(grid->trackingAreas().size(), 1u);
    const ns::TrackingArea* area = grid->trackingAreas()[0].get();
    using namespace ns::TrackingAreaOption;
    EXPECT_EQ(area->options(), MouseEnteredAndExited | MouseMoved | ActiveAlways | EnabledDuringMouseDrag);
    EXPECT_EQ(area->rect(), grid->bounds());
    EXPECT_EQ(area->owner(), grid);

    struct Step {
        const char* what;
        ns::Point inWindow;
        std::vector<size_t> hovered;
        uint64_t last;
    };
    // Each step starts from the hover the previous one left, so the order is part of the test: it
    // covers item to item, item to gap, gap to item and item to empty space. Item 8 at dx = 55 is
    // 3 points into the gap, and y = 190 is below the third row, which ends at 180.
    const Step steps[] = {
        {"onto item 3", centreOf(grid, 3), {3}, 3},
        {"within item 3", pointIn(grid, 3, 1, 1), {3}, 3},
        {"onto item 8", centreOf(grid, 8), {8}, 8},
        {"into the gap after it", pointIn(grid, 8, 55, 30), {}, kNone},
        {"onto item 11", centreOf(grid, 11), {11}, 11},
        {"below the last row", grid->convertPointToView(ns::Point(30, 190), nullptr), {}, kNone},
        {"onto item 0", centreOf(grid, 0), {0}, 0},
    };
    for (const Step& step : steps) {
        moveTo(grid, step.inWindow);
        EXPECT_EQ(hovered(grid), step.hovered) << step.what;
        EXPECT_EQ(grid->lastHoveredIndex(), step.last) << step.what;
    }
    // lastHoveredIndex() follows both mouse and keys, while keyMoveIndex() belongs to the keyboard
    // alone. An arrow key pressed after the mouse has moved goes on from the keyboard's own
    // position.
    EXPECT_EQ(grid->keyMoveIndex(), 0) << "the mouse leaves the keyboard position alone";
    EXPECT_FALSE(grid->isNoFirstKeyOp());

    // Another window key: the hover still follows (active always).
    auto other = ns::make<ns::Window>(ns::Rect(400, 400, 50, 50), ns::WindowStyleMask::Titled);
    // The other window sits at (400, 400), clear of the grid's 300 by 200 window, so it takes the
    // key status without covering the grid.
    other->makeKeyAndOrderFront();
    windows_.push_back(other);
    ASSERT_FALSE(grid->window()->isKeyWindow());
    moveTo(grid, centreOf(grid, 6));
    EXPECT_EQ(hovered(grid), std::vector<size_t>{6});

    // Leaving the grid clears it.
    ns::Application::shared().moveMouseTo(ns::Point(10, 900));
    // The point (10, 900) is far above the 200-point window, so the pointer has left the grid
    // altogether and has not just moved into a gap.
    EXPECT_TRUE(hovered(grid).empty());
    EXPECT_EQ(grid->lastHoveredIndex(), kNone);
}

TEST_F(EmojiGridTest, TheTrackingAreaFollowsTheWindowAndGoesWithCleanUp)
{
    KLCollectionView* grid = makeGrid();
    reload(grid, customItems(3));
    // Holding a reference keeps the old area alive. Otherwise the new area could be given the
    // freed address, and the comparison by identity below would mean nothing.
    ns::Ref<ns::TrackingArea> first = grid->trackingAreas().at(0);
    // Updating replaces it.
    grid->updateTrackingAreas();
    ASSERT_EQ(grid->trackingAreas().size(), 1u);
    EXPECT_NE(grid->trackingAreas()[0], first);

    // Moving to another window: removed before, made again after.
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, kWidth, kHeight), ns::WindowStyleMask::Borderless);
    window->makeKeyAndOrderFront();
    windows_.push_back(window);
    ns::Ref<ns::TrackingArea> before = grid->trackingAreas().at(0);
    ns::Ref<KLCollectionView> kept = ns::protect(grid);
    // Leaving the superview drops that view's reference to the grid, so `kept` makes sure that the
    // grid survives until it is added to the other window.
    kept->removeFromSuperview();
    window->contentView()->addSubview(kept);
    ASSERT_EQ(kept->trackingAreas().size(), 1u);
    EXPECT_NE(kept->trackingAreas()[0], before);
    // The grid now sits directly in a content view with no scroll view around it. (26, 30) is the
    // middle of the first tile, so hover must work through the new tracking area alone.
    moveTo(kept.get(), kept->convertPointToView(ns::Point(26, 30), nullptr));
    EXPECT_EQ(kept->lastHoveredIndex(), 0u);

    // TearDown() cleans up this same grid again, so cleanUp() has to bear being called twice.
    kept->cleanUp();
    EXPECT_TRUE(kept->trackingAreas().empty());
    EXPECT_EQ(kept->gridDelegate(), nullptr);
}

// --- Clicks ---------------------------------------------------------------------------------

TEST_F(EmojiGridTest, AClickReportsCustomEmojiByKeyStringAndAnimatedImagesOnlyOnceDownloaded)
{
    testsupport::TempFolder folder;
    const std::string file = folder.path() + "/g.gif";
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // first click. Its content doesn't matter: what counts for the click is that a file exists at
    // the path, and the picture shown comes from memory.
    std::ofstream(file) << "GIF89a";
    KLCollectionView* grid = makeGrid();
    const ns::Date date = ns::Date::dateWithTimeIntervalSince1970(1797764400);  // 2026-12-20 11:00:00 UTC
    reload(grid, {customItem("f0"), customItem("f1", date), giphyItem("gif-2", file), giphyItem("gif-3", ""),
                  giphyItem("gif-4", folder.path() + "/missing.gif"), giphyItem("gif-5", folder.path()),
                  ns::make<KLEmojiItemData>(), giphyItem("gif-7", file, false)});
    struct Case {
        const char* what;
        ns::Point inWindow;
        Lines heard;
    };
    // An animated image is reported only if its path leads to an existing file: an empty path, a
    // missing file and a folder are all refused without a word to the delegate. With eight items
    // the second row ends at item 7, so (250, 110), in the fifth column of that row, hits nothing.
    const Case cases[] = {
        {"a custom emoji without a date", centreOf(grid, 0), {"click 0 '(null)-f0' in 0"}},
        {"a custom emoji with its date", centreOf(grid, 1), {"click 1 '2026-12-20 11:00:00 +0000-f1' in 0"}},
        {"an animated image with its file", centreOf(grid, 2), {"click 2 'gif-2' in 0"}},
        {"an animated image with no file yet", centreOf(grid, 3), {}},
        {"an animated image whose file is gone", centreOf(grid, 4), {}},
        {"an animated image whose path is a folder", centreOf(grid, 5), {}},
        {"plain item data", centreOf(grid, 6), {}},
        {"a gap", pointIn(grid, 0, 56, 5), {}},
        {"below the items", grid->convertPointToView(ns::Point(250, 110), nullptr), {}},
    };
    for (const Case& c : cases) {
        click(grid, c.inWindow);
        EXPECT_EQ(recorder_->take(), c.heard) << c.what;
    }
    // Three of the nine clicks were reported: the two custom emoji and the downloaded image. The
    // refused ones must not leave a data pointer behind either.
    ASSERT_EQ(recorder_->clickedData.size(), 3u);
    EXPECT_EQ(recorder_->clickedData[1], grid->itemDataAtIndex(1));
    EXPECT_TRUE(grid->selectedItems().empty()) << "a click chooses, it does not select";
}

TEST_F(EmojiGridTest, EditModeTogglesTheRingAndReportsTheIndex)
{
    KLCollectionView* grid = makeGrid();
    const auto items = customItems(6);
    reload(grid, items);
    // From here on a click goes to gridViewSelectedChanged() and not to gridViewDidClickItem(),
    // which is why no "click" line is expected below.
    grid->setIsAllowSelected(true);
    click(grid, centreOf(grid, 4));
    click(grid, centreOf(grid, 1));
    click(grid, centreOf(grid, 3));
    click(grid, centreOf(grid, 3));
    click(grid, pointIn(grid, 0, 56, 5));
    // The report gives the index but not whether the ring went on or off: item 3 is reported the
    // same way both times. A listener that needs the state has to ask selectedItems(). The click
    // in the gap reports nothing.
    EXPECT_EQ(recorder_->take(), (Lines{"selected 4 in 0", "selected 1 in 0", "selected 3 in 0", "selected 3 in 0"}));
    const auto selected = grid->selectedItems();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0], items[1]) << "in index order";
    EXPECT_EQ(selected[1], items[4]);

    // Keys are passed on in edit mode.
    keyUp(grid, ns::KeyCode::RightArrow);
    EXPECT_FALSE(grid->isNoFirstKeyOp());
    EXPECT_TRUE(hovered(grid).empty());

    grid->deSelectAllItems();
    // Clearing all rings reports index 0 whatever was ringed, so a "selected 0" line does not
    // prove that item 0 was touched.
    EXPECT_EQ(recorder_->take(), Lines{"selected 0 in 0"});
    EXPECT_TRUE(grid->selectedItems().empty());
    grid->deSelectAllItems();
    EXPECT_EQ(recorder_->take(), Lines{"selected 0 in 0"}) << "also when nothing was ringed";
}

// --- Keyboard -------------------------------------------------------------------------------

TEST_F(EmojiGridTest, KeysMoveTheHoverByOneOrARowAndFallBackToTheFirstItem)
{
    struct Case {
        const char* what;
        size_t columns;
        std::vector<uint16_t> keys;
        int64_t position;
    };
    using namespace ns::KeyCode;
    // Eleven steps to the right from item 0 reach item 11, the last of twelve. One more step runs
    // past the end.
    std::vector<uint16_t> toTheLast(11, RightArrow);
    std::vector<uint16_t> pastTheLast = toTheLast;
    pastTheLast.push_back(RightArrow);
    // Down adds the number of columns and Up takes it off, and a result outside the content
    // becomes 0, not the nearest item. Down three times gives 5, 10, then 15, which is past 11 and
    // so 0; Right, Right, Up gives 2 - 5 = -3 and also 0. With no column limit a row counts as 2,
    // so two Downs reach 4.
    const Case cases[] = {
        {"focus alone shows item 0", 5, {}, 0},
        {"right", 5, {RightArrow}, 1},
        {"right, down", 5, {RightArrow, DownArrow}, 6},
        {"down twice", 5, {DownArrow, DownArrow}, 10},
        {"down past the end", 5, {DownArrow, DownArrow, DownArrow}, 0},
        {"right, down, up", 5, {RightArrow, DownArrow, UpArrow}, 1},
        {"up from the first row", 5, {RightArrow, RightArrow, UpArrow}, 0},
        {"left from the first item", 5, {LeftArrow}, 0},
        {"right to the last item", 5, toTheLast, 11},
        {"right from the last item", 5, pastTheLast, 0},
        {"no column limit: a row is 2", 0, {DownArrow, DownArrow}, 4},
        {"other keys do not move", 5, {RightArrow, 0, 36}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new grid for each case, because the keyboard position and the first-key flag stay in
        // the grid and would carry over from one case to the next.
        KLCollectionView* grid = makeGrid(c.columns, {52, 60}, 400);
        reload(grid, customItems(12));
        grid->window()->makeFirstResponder(grid);
        // Gaining focus has already shown the position and used up the "first key only shows"
        // step, so the first key in each list moves at once.
        EXPECT_TRUE(grid->isNoFirstKeyOp()) << "focus showed the position";
        for (uint16_t key : c.keys)
            keyUp(grid, key);
        EXPECT_EQ(grid->keyMoveIndex(), c.position);
        EXPECT_EQ(hovered(grid), std::vector<size_t>{size_t(c.position)});
        EXPECT_EQ(grid->lastHoveredIndex(), uint64_t(c.position));
        // Moving by keys is silent for the delegate: it hears neither a click nor a selection
        // until Space is pressed.
        EXPECT_TRUE(recorder_->take().empty());
    }
}

TEST_F(EmojiGridTest, TheFirstKeyOnlyShowsThePositionWhenFocusDidNot)
{
    KLCollectionView* grid = makeGrid();
    reload(grid, customItems(12));
    // Focused in edit mode: nothing shows yet.
    grid->setIsAllowSelected(true);
    // Focus in edit mode shows no position and leaves the flag false. Turning edit mode off
    // afterwards does not show it either, so that job falls to the first key.
    grid->window()->makeFirstResponder(grid);
    EXPECT_FALSE(grid->isNoFirstKeyOp());
    EXPECT_TRUE(hovered(grid).empty());
    grid->setIsAllowSelected(false);
    keyUp(grid, ns::KeyCode::DownArrow);
    EXPECT_EQ(grid->keyMoveIndex(), 0) << "the first key only shows";
    EXPECT_EQ(hovered(grid), std::vector<size_t>{0});
    keyUp(grid, ns::KeyCode::DownArrow);
    // Only the second Down moves, from 0 to 5, one row of five columns.
    EXPECT_EQ(grid->keyMoveIndex(), 5);

    // The mouse hover and the keyboard position are kept apart.
    moveTo(grid, centreOf(grid, 9));
    EXPECT_EQ(hovered(grid), std::vector<size_t>{9});
    keyUp(grid, ns::KeyCode::RightArrow);
    // The keyboard goes on from its own position 5 and reaches 6. Had it followed the mouse, which
    // was on item 9, it would now be at 10.
    EXPECT_EQ(grid->keyMoveIndex(), 6);
    EXPECT_EQ(hovered(grid), std::vector<size_t>{6});

    // With the screen reader on, keys and focus go to the platform.
    KLAXHelper::setVoiceOverOn(true);
    // The key is sent as before, but the grid must leave it alone, so the position stays at 6. The
    // second grid shows the same for focus: the flag stays false and no cell is highlighted.
    keyUp(grid, ns::KeyCode::RightArrow);
    EXPECT_EQ(grid->keyMoveIndex(), 6);
    KLCollectionView* second = makeGrid();
    reload(second, customItems(3));
    second->window()->makeFirstResponder(second);
    EXPECT_FALSE(second->isNoFirstKeyOp());
    EXPECT_TRUE(hovered(second).empty());
}

TEST_F(EmojiGridTest, SpaceChoosesTheKeyboardItemAsAClickWould)
{
    testsupport::TempFolder folder;
    const std::string file = folder.path() + "/g.gif";
    std::ofstream(file) << "GIF89a";
    KLCollectionView* grid = makeGrid();
    reload(grid, {customItem("f0"), giphyItem("gif-1", file), giphyItem("gif-2", "", false), ns::make<KLEmojiItemData>()});
    grid->window()->makeFirstResponder(grid);
    // One entry for each item, in order: a custom emoji, an image with its file, an image without
    // one, and plain data. Space obeys the same rules as a click, so the last two report nothing.
    const Lines expected[] = {{"click 0 '(null)-f0' in 0"}, {"click 1 'gif-1' in 0"}, {}, {}};
    for (int64_t i = 0; i < 4; ++i) {
        ASSERT_EQ(grid->keyMoveIndex(), i);
        keyUp(grid, ns::KeyCode::Space);
        EXPECT_EQ(recorder_->take(), expected[i]) << i;
        EXPECT_EQ(grid->keyMoveIndex(), i) << "Space does not move";
        // Carries the position on to the next item for the following round. On the last round it
        // runs from item 3 past the end and falls back to 0, where the next part starts.
        keyUp(grid, ns::KeyCode::RightArrow);
    }

    // After a reload to fewer items the position falls back to the first.
    reload(grid, customItems(2));
    EXPECT_EQ(grid->keyMoveIndex(), 0) << "clamped as the last key left it past the end";
    grid->keyAccessibility(ns::KeyCode::RightArrow);
    grid->keyAccessibility(ns::KeyCode::RightArrow);
    // With two items, the first Right goes from 0 to 1 and the second runs past the end, back to
    // 0; the third reaches 1 again. The reload has therefore not brought back the step in which a
    // first key only shows the position.
    EXPECT_EQ(grid->keyMoveIndex(), 0);
    grid->keyAccessibility(ns::KeyCode::RightArrow);
    ASSERT_EQ(grid->keyMoveIndex(), 1);
    // Leaves the position at 1 with a single item in the grid. The reload does not correct it: if
    // it did, Space would choose item 0 and a click would be reported. It is the key press that
    // finds the position out of range and puts it back to 0.
    reload(grid, customItems(1));
    keyUp(grid, ns::KeyCode::Space);
    EXPECT_TRUE(recorder_->take().empty()) << "the position is past the new content";
    EXPECT_EQ(grid->keyMoveIndex(), 0);

    // No content: keys hover nothing.
    reload(grid, {});
    grid->keyAccessibility(ns::KeyCode::DownArrow);
    // 0 is also the resting value of the position when the grid is empty, so it does not mean that
    // an item 0 exists. lastHoveredIndex() tells the two apart.
    EXPECT_EQ(grid->keyMoveIndex(), 0);
    EXPECT_EQ(grid->lastHoveredIndex(), kNone);
    click(grid, grid->convertPointToView(ns::Point(10, 10), nullptr));
    moveTo(grid, grid->convertPointToView(ns::Point(10, 10), nullptr));
    EXPECT_TRUE(recorder_->take().empty());
}

TEST_F(EmojiGridTest, KeysScrollTheirItemIntoViewAndScrollToEndShowsTheBottom)
{
    KLCollectionView* grid = makeGrid(5, {52, 60}, 130);
    reload(grid, customItems(30));  // six rows of 60 in a 130-point view
    auto* clip = grid->enclosingScrollView()->contentView();
    grid->window()->makeFirstResponder(grid);
    for (int i = 0; i < 4; ++i)
        keyUp(grid, ns::KeyCode::DownArrow);
    // Four rows down from item 0 is 4 * 5 = 20, in the row from y = 240 to 300. That lies outside
    // the first 130 points, so the grid must have scrolled to show it.
    ASSERT_EQ(grid->keyMoveIndex(), 20);
    const ns::Rect visible = clip->documentVisibleRect();
    EXPECT_TRUE(ns::containsRect(visible, grid->frameForItemAtIndex(20))) << ns::toString(visible);

    // Back to the top first, so that reaching the end is the work of scrollToEnd() and not left
    // over from the keys.
    clip->scrollToPoint(ns::Point(0, 0));
    grid->scrollToEnd();
    // Thirty items in five columns make six rows, 360 points high. Showing the bottom of that in a
    // 130-point view puts the top of the visible part at 230.
    EXPECT_EQ(clip->documentVisibleRect().origin.y, 360 - 130);
    EXPECT_EQ(grid->enclosingScrollView()->documentVisibleRect().origin.y, 360 - 130);

    // Content that fits (within a point) does not scroll; a grid outside a scroll view does nothing.
    KLCollectionView* small = makeGrid();
    reload(small, customItems(3));
    // Three items fill one row of 60 points in a 200-point view, so there is nothing to scroll and
    // the origin stays at 0.
    small->scrollToEnd();
    EXPECT_EQ(small->enclosingScrollView()->documentVisibleRect().origin.y, 0);
    auto loose = ns::make<KLCollectionView>(ns::Rect(0, 0, 100, 500));
    loose->scrollToEnd();
    EXPECT_EQ(loose->bounds().origin.y, 0);
}

// --- Animation ------------------------------------------------------------------------------

TEST_F(EmojiGridTest, ACustomEmojiStoredAsGifPlaysOnlyWhileHovered)
{
    KLCollectionView* grid = makeGrid();
    auto gif = customItem("gif");
    gif->setItemImage(animatedImage());
    // The flag is set apart from the picture: hovering plays only items that say they are GIFs.
    // The still item leaves it false, and the pointer resting on it later starts nothing.
    gif->setIsGifImage(true);
    auto still = customItem("png");
    reload(grid, {gif, still});
    KLGridViewItem* cell = grid->gridItemAtIndex(0);
    // 0.35 s of virtual time is more than three frames of 0.1 s, and far from the full second
    // after which the loop would be back at frame 0.
    const auto frameAfter = [this, cell] {
        runFor(0.35);
        return cell->imageView()->imageCell()->currentAnimationFrame();
    };
    EXPECT_FALSE(cell->imageView()->animates());
    EXPECT_EQ(frameAfter(), 0) << "still while the pointer is away";
    moveTo(grid, centreOf(grid, 0));
    EXPECT_TRUE(cell->imageView()->animates());
    EXPECT_NE(frameAfter(), 0) << "plays under the pointer";
    moveTo(grid, centreOf(grid, 1));
    EXPECT_FALSE(cell->imageView()->animates());
    EXPECT_FALSE(grid->gridItemAtIndex(1)->imageView()->animates()) << "a still picture never animates";
}

TEST_F(EmojiGridTest, AnAnimatedImagePlaysWhileThePickerShows)
{
    // Asking for the controller does not create its window. That matters here, because a cell can
    // follow the picker only if the window exists when the cell is made.
    KLChatEmojiWindowController* picker = KLCustomEmojiMgr::sharedInstance()->emojiWindowController();
    ASSERT_NE(picker, nullptr);
    // Without a picker window nothing is followed, and none is made.
    KLCollectionView* before = makeGrid();
    reload(before, {giphyItem("early", "")});
    EXPECT_FALSE(picker->isWindowLoaded()) << "a cell does not make the picker's window";

    // Asking the controller for its window is what creates it, so the cells of the grid made below
    // can follow it, unlike those of the grid made before.
    ns::Window* pickerWindow = picker->window();
    pickerWindow->makeKeyAndOrderFront();
    KLCollectionView* grid = makeGrid();
    reload(grid, {giphyItem("g", ""), customItem("c")});
    KLGridViewItem* cell = grid->gridItemAtIndex(0);
    EXPECT_TRUE(cell->imageView()->animates()) << "shown in a visible window";
    runFor(0.35);
    EXPECT_NE(cell->imageView()->imageCell()->currentAnimationFrame(), 0);
    EXPECT_FALSE(grid->gridItemAtIndex(1)->imageView()->animates());

    pickerWindow->close();
    EXPECT_FALSE(cell->imageView()->animates()) << "the picker closed";
    // The frame is read after the picker has closed and compared again 0.35 s later: a stopped
    // picture stays on the frame it had reached.
    const int frame = cell->imageView()->imageCell()->currentAnimationFrame();
    runFor(0.35);
    EXPECT_EQ(cell->imageView()->imageCell()->currentAnimationFrame(), frame);
    pickerWindow->makeKeyAndOrderFront();
    EXPECT_TRUE(cell->imageView()->animates()) << "the picker became key again";
    EXPECT_TRUE(before->gridItemAtIndex(0)->imageView()->animates())
        << "a cell made before the picker's window does not follow it";

    // A cell that goes away stops following the picker.
    ns::Ref<KLGridViewItem> kept = ns::protect(cell);
    // Emptying the grid cleans the cell up, while `kept` keeps the object itself alive. Closing
    // and showing the picker then sends out the changes the cell used to act on, and it must not
    // react, since its picture view is gone.
    reload(grid, {});
    pickerWindow->close();
    pickerWindow->makeKeyAndOrderFront();
    EXPECT_EQ(kept->imageView(), nullptr);
    pickerWindow->close();
}

TEST_F(EmojiGridTest, AnAlwaysAnimatingPictureStartsAsItsCellGoesIntoAWindow)
{
    auto cell = KLGridViewItem::create(ns::Rect(0, 0, 144, 114));
    // The data is set while the cell has no window. Starting the animation is left until the cell
    // enters one, without the data being set again.
    cell->setItemData(giphyItem("g", ""));
    EXPECT_FALSE(cell->imageView()->animates()) << "no window yet";
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 200, 200), ns::WindowStyleMask::Borderless);
    windows_.push_back(window);
    window->contentView()->addSubview(cell);
    EXPECT_TRUE(cell->imageView()->animates());
    // No grid owns this cell, so nothing in TearDown() would clean it up.
    cell->cleanUp();
}

// --- Loading and drawing --------------------------------------------------------------------

TEST_F(EmojiGridTest, ALoadingAnimatedImageShowsTheSpinnerAndOnlyTheGreyPlaceholder)
{
    KLCollectionView* grid = makeGrid(2, {144, 114}, 130);
    // Without a picture an animated image counts as loading. The neighbour has its picture but no
    // file, and shows no spinner: it is the picture that decides, not the download.
    auto loading = giphyItem("loading", "", false);
    reload(grid, {loading, giphyItem("ready", "")});
    KLGridViewItem* cell = grid->gridItemAtIndex(0);
    ASSERT_FALSE(cell->loadingSpin()->isHidden());
    EXPECT_TRUE(cell->loadingSpin()->isAnimating());
    EXPECT_TRUE(grid->gridItemAtIndex(1)->loadingSpin()->isHidden());

    // Hovered and ringed, it still draws only the placeholder.
    moveTo(grid, centreOf(grid, 0));
    // Set on the cell itself, as edit mode is off and a click would not ring it. With the hover
    // from the pointer, both highlights are now asked for at once and both must give way to the
    // placeholder.
    cell->setIsSelected(true);
    ASSERT_TRUE(cell->isHovered());
    render::Picture shot = picture(grid);
    saveIfAsked(grid, "emoji-grid-loading.png");
    const ns::Rect frame = grid->frameForItemAtIndex(0);
    // (10, 10) is inside the placeholder, past its rounded corner, and well away from the spinner
    // in the middle, so the pixel is the plain grey.
    const auto grey = pixelAt(shot, grid, ns::Point(frame.origin.x + 10, frame.origin.y + 10));
    const auto gray = ns::Color::systemGray();
    EXPECT_NEAR(grey.red, gray->redComponent() * 255, 3);
    EXPECT_NEAR(grey.green, gray->greenComponent() * 255, 3);
    EXPECT_NEAR(grey.blue, gray->blueComponent() * 255, 3);
    const auto margin = pixelAt(shot, grid, ns::Point(frame.origin.x + 2, frame.origin.y + 20));
    EXPECT_NE(margin.red, grey.red) << "the placeholder is inset by 4: no highlight, no ring around it";
    const auto edge = pixelAt(shot, grid, ns::Point(frame.origin.x + 4.5, frame.origin.y + 4.5));
    EXPECT_NE(edge.red, grey.red) << "its corners are rounded";

    // Its picture arrives: the spinner goes, the picture plays.
    cell->setItemImage(animatedImage());
    EXPECT_TRUE(cell->loadingSpin()->isHidden());
    EXPECT_FALSE(cell->loadingSpin()->isAnimating());
    EXPECT_TRUE(cell->imageView()->animates());
    // Losing it again brings the spinner back and keeps the old picture.
    ns::Ref<ns::Image> shown = cell->imageView()->image();
    // The image view keeps showing the last picture when the new one is null, so going back to
    // loading does not leave the cell empty.
    cell->setItemImage(nullptr);
    EXPECT_FALSE(cell->loadingSpin()->isHidden());
    EXPECT_EQ(cell->imageView()->image(), shown);
    // Not for a custom emoji.
    KLCollectionView* customs = makeGrid();
    reload(customs, {customItem("c")});
    customs->gridItemAtIndex(0)->setItemImage(nullptr);
    EXPECT_TRUE(customs->gridItemAtIndex(0)->loadingSpin()->isHidden());
}

TEST_F(EmojiGridTest, HoverDrawsALightGreyRoundedBackgroundAndSelectionABlueRing)
{
    KLCollectionView* grid = makeGrid();
    auto a = customItem("a");
    auto b = customItem("b");
    auto c = customItem("c");
    // With no pictures in the cells, the sampled pixels show only the highlight. An 8 by 8 picture
    // in the middle would otherwise hide the very points that are read.
    a->setItemImage(nullptr);
    b->setItemImage(nullptr);
    c->setItemImage(nullptr);
    auto styled = ns::make<KLGridViewItemProperty>();
    styled->setBackgroundColor(ns::Color::deviceRGB(0, 0.5, 0, 1));
    c->setHoverProperty(styled);
    reload(grid, {a, b, c});
    // Set directly on the cells, since a real pointer can hover only one of them and this picture
    // needs two hovered cells side by side.
    grid->gridItemAtIndex(0)->setIsHovered(true);
    grid->gridItemAtIndex(1)->setIsSelected(true);
    grid->gridItemAtIndex(2)->setIsHovered(true);
    render::Picture shot = picture(grid);
    saveIfAsked(grid, "emoji-grid-highlights.png");
    const auto at = [&](size_t index, double x, double y) {
        const ns::Rect frame = grid->frameForItemAtIndex(index);
        return pixelAt(shot, grid, ns::Point(frame.origin.x + x, frame.origin.y + y));
    };
    // x = 60 is in the gap after the first tile and y = 100 is below the only row, so no item
    // draws there.
    const auto background = at(0, 60, 100);  // outside every item: the window's background

    // Hovered: (232, 232, 239) inside the 3-point item inset, nothing outside it, no ring.
    const auto hover = at(0, 26, 30);
    // The shared colour's 0.910 and 0.937 become 232 and 239 out of 255; the tolerance of 2 leaves
    // room for rounding.
    EXPECT_NEAR(hover.red, 232, 2);
    EXPECT_NEAR(hover.blue, 239, 2);
    EXPECT_EQ(at(0, 1, 30).red, background.red) << "outside the item inset";
    EXPECT_NEAR(at(0, 3.5, 30).red, 232, 2) << "its edge is grey, not a ring";
    EXPECT_NE(at(0, 3.5, 3.5).red, 232) << "radius 5 rounds the corner";

    // Selected: a clear inside and a blue ring 2 wide on the inset rectangle.
    EXPECT_EQ(at(1, 26, 30).red, background.red);
    // The sampled pixel covers 3 to 4 points from the tile's edge, right on the line. The limits
    // are loose, as the line's soft edges may mix in some of the background, but they still tell
    // blue from the white window and the grey hover.
    const auto ring = at(1, 3.2, 30);
    EXPECT_LT(ring.red, 140);
    EXPECT_GT(ring.blue, 200);
    EXPECT_EQ(at(1, 6, 30).red, background.red) << "the ring is 2 points wide";

    // The data's own hover style wins over the shared one.
    const auto own = at(2, 26, 30);
    EXPECT_LT(own.red, 10);
    EXPECT_NEAR(own.green, 128, 3);
    grid->gridItemAtIndex(2)->setIsHovered(false);
    // A picture is a snapshot, and `at` reads whatever `shot` holds. After the state changes it
    // has to be taken again, or the old pixels would be read.
    shot = picture(grid);
    EXPECT_EQ(at(2, 26, 30).red, background.red) << "a plain cell draws nothing of its own";
}

TEST_F(EmojiGridTest, TheSharedStylesAreAsTheGridDrawsThem)
{
    const KLGridViewItemProperty* hovered = KLGridViewItemProperty::hoveredProperty();
    const KLGridViewItemProperty* selected = KLGridViewItemProperty::selectedProperty();
    const KLGridViewItemProperty* fallback = KLGridViewItemProperty::defaultProperty();
    // The hover style and the fallback style look the same: light grey, radius 5 and a ring width
    // of 0, which means no ring is drawn.
    for (const KLGridViewItemProperty* light : {hovered, fallback}) {
        EXPECT_EQ(light->backgroundColor()->hexString(), ns::Color::deviceRGB(0.910, 0.910, 0.937, 1)->hexString());
        EXPECT_EQ(light->itemBorderRadius(), 5u);
        EXPECT_EQ(light->selectedRingLineWidth(), 0);
    }
    EXPECT_EQ(selected->backgroundColor()->alphaComponent(), 0);
    EXPECT_EQ(selected->selectedRingColor()->hexString(), ns::Color::deviceRGB(0.346, 0.531, 1.0, 1)->hexString());
    EXPECT_EQ(selected->selectedRingLineWidth(), 2);
    EXPECT_EQ(selected->itemBorderRadius(), 3u);
}

// --- The posted click and the look-ups ------------------------------------------------------------

TEST_F(EmojiGridTest, ACellPostsAMouseDownAtItsTopCentreThatTheGridTakesAsAClick)
{
    KLCollectionView* grid = makeGrid();
    reload(grid, customItems(8));
    std::vector<ns::Ref<ns::Event>> seen;
    // The monitor returns the event, which lets it go on to the window; returning null would
    // swallow it and no click would follow.
    ns::Ref<ns::EventMonitor> monitor = ns::Application::shared().addLocalMonitorForEvents(
        ns::EventMask::LeftMouseDown, [&seen](ns::Ref<ns::Event> event) {
            seen.push_back(event);
            return event;
        });
    KLGridViewItem* cell = grid->gridItemAtIndex(6);
    cell->sendEventToWindow(nullptr);
    EXPECT_TRUE(seen.empty()) << "posted, not sent";
    runPass();
    // The handler refers to the local `seen`, so it has to be removed before that list goes out of
    // scope.
    ns::Application::shared().removeMonitor(monitor.get());
    ASSERT_EQ(seen.size(), 1u);
    const ns::Event& event = *seen[0];
    EXPECT_EQ(event.type(), ns::EventType::LeftMouseDown);
    EXPECT_EQ(event.window(), grid->window());
    EXPECT_EQ(event.modifierFlags(), 0u);
    EXPECT_EQ(event.timestamp(), 1.0);
    EXPECT_EQ(event.eventNumber(), 1);
    EXPECT_EQ(event.clickCount(), 1);
    EXPECT_EQ(event.pressure(), 0);
    const ns::Rect frame = grid->frameForItemAtIndex(6);
    // Item 6 is in row 1, column 1, at (62, 60), so the point is (88, 60) in the grid. It lies
    // exactly on the tile's top edge, which belongs to the tile, and so the look-up gives 6.
    EXPECT_EQ(event.locationInWindow(),
              grid->convertPointToView(ns::Point(frame.origin.x + frame.size.width / 2, frame.origin.y), nullptr));
    // No mouse-up is posted, so the grid must treat the press alone as a click.
    EXPECT_EQ(recorder_->take(), Lines{"click 6 '(null)-f6' in 0"});

    auto alone = KLGridViewItem::create(ns::Rect(0, 0, 50, 46));
    alone->sendEventToWindow(nullptr);
    runPass();
    EXPECT_TRUE(recorder_->take().empty()) << "no window, nothing posted";
}

TEST_F(EmojiGridTest, CustomEmojiAreFoundByFileId)
{
    KLCollectionView* grid = makeGrid();
    auto twin = customItem("same");
    reload(grid, {giphyItem("same", ""), customItem("f1"), twin, customItem("same")});
    // The animated image at index 0 has the same text as its gif id and is passed over, as only
    // custom emoji are searched. Of the two that match, the one with the lower index is returned.
    EXPECT_EQ(grid->gridItemDataByFileId("same"), twin.get()) << "the first custom emoji with it";
    EXPECT_EQ(grid->gridItemDataByFileId("f1"), grid->itemDataAtIndex(1));
    EXPECT_EQ(grid->gridItemDataByFileId("none"), nullptr);
    EXPECT_EQ(grid->gridItemDataByFileId(""), nullptr);
}

// --- Item data ------------------------------------------------------------------------------

TEST(EmojiItemDataTest, DefaultsEqualityDownloadStatusAndKeyStrings)
{
    struct Case {
        const char* name;
        ns::Ref<KLEmojiItemData> data;
        double insetX, insetY;
        ns::Size itemInset;
        bool gif, always;
    };
    const Case cases[] = {
        {"item data", ns::make<KLEmojiItemData>(), 7, 7, {3, 3}, false, false},
        {"custom emoji", ns::make<KLCustomEmojiItemData>(), 7, 7, {3, 3}, false, false},
        {"animated image", ns::make<KLGiphyEmojiItemData>(), 4, 4, {1, 1}, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.data->contentInsetX(), c.insetX) << c.name;
        EXPECT_EQ(c.data->contentInsetY(), c.insetY) << c.name;
        EXPECT_EQ(c.data->itemInset(), c.itemInset) << c.name;
        EXPECT_EQ(c.data->isGifImage(), c.gif) << c.name;
        EXPECT_EQ(c.data->isAlwaysAnimate(), c.always) << c.name;
        EXPECT_EQ(c.data->hoverProperty(), nullptr) << c.name;
    }

    auto giphy = giphyItem("id-1", "");
    // Animated images are equal when their gif ids are, whatever their paths; custom emoji go by
    // file id and ignore the date. Items of different kinds are unequal even with the same id.
    EXPECT_TRUE(giphy->isEqualTo(giphyItem("id-1", "/elsewhere").get()));
    EXPECT_FALSE(giphy->isEqualTo(giphyItem("id-2", "").get()));
    EXPECT_FALSE(giphy->isEqualTo(customItem("id-1").get()));
    EXPECT_FALSE(giphy->isEqualTo(nullptr));
    EXPECT_TRUE(customItem("x")->isEqualTo(customItem("x", ns::Date(5)).get()));
    EXPECT_FALSE(customItem("x")->isEqualTo(customItem("y").get()));
    EXPECT_FALSE(customItem("x")->isEqualTo(giphyItem("x", "").get()));

    // A lower status is ignored: 1 is taken, 0 is not, 2 is taken and the final 1 is not, which
    // leaves 2.
    for (uint64_t step : {1u, 0u, 2u, 1u})
        giphy->setDownloadStatus(step);
    EXPECT_EQ(giphy->downloadStatus(), 2u) << "it only rises";

    struct Key {
        std::optional<ns::Date> date;
        const char* fileId;
        const char* key;
    };
    // The key is the date in UTC, a hyphen and the file id. Fractions of a second are cut off and
    // not rounded up, spaces in the id are kept, and a date of 0 is a real date, unlike a missing
    // one, which gives "(null)".
    const Key keys[] = {
        {std::nullopt, "  10", "(null)-  10"},
        {ns::Date(1797764400), "abc", "2026-12-20 11:00:00 +0000-abc"},
        {ns::Date(1797764400.9), "abc", "2026-12-20 11:00:00 +0000-abc"},
        {ns::Date(0), "", "1970-01-01 00:00:00 +0000-"},
    };
    for (const Key& k : keys)
        EXPECT_EQ(customItem(k.fileId, k.date)->keyString(), k.key);
    auto noRecord = ns::make<KLCustomEmojiItemData>();
    EXPECT_EQ(noRecord->keyString(), "(null)-");

    auto custom = customItem("f", ns::Date(1));
    // Gives cleanUp() a hover style to drop; the picture, tooltip, sticker and date were already
    // filled in by customItem().
    custom->setHoverProperty(ns::make<KLGridViewItemProperty>());
    custom->cleanUp();
    EXPECT_EQ(custom->itemImage(), nullptr);
    EXPECT_EQ(custom->hoverProperty(), nullptr);
    EXPECT_EQ(custom->tooltip(), "");
    EXPECT_EQ(custom->stickerInfo(), nullptr);
    EXPECT_FALSE(custom->itemDate().has_value());
}

TEST(GiphyInfoTest, TheMessengersRecordFillsTheInstance)
{
    struct Case {
        const char* name;
        ns::Dict info;
        std::string gifID, url, localPath;
        uint64_t size;
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a size that passed through one
    // would come out as another number. Values of the wrong type count as missing: the text "12"
    // gives 0 and is not parsed. A negative size gives 0, and 10.7 is cut to 10.
    const Case cases[] = {
        {"every key",
         {{"_id", "g1"}, {"_url", "https://img.example/g1.gif"}, {"_localPath", "/tmp/g1.gif"}, {"_pcSize", 2048}},
         "g1", "https://img.example/g1.gif", "/tmp/g1.gif", 2048},
        {"nothing", {}, "", "", "", 0},
        {"the largest unsigned size", {{"_pcSize", ns::Value(uint64_t(18446744073709551615ull))}}, "", "", "",
         18446744073709551615ull},
        {"a size past 2^53 stays exact", {{"_pcSize", ns::Value(uint64_t(9007199254740993ull))}}, "", "", "",
         9007199254740993ull},
        {"a negative size", {{"_pcSize", -5}}, "", "", "", 0},
        {"mistyped values", {{"_id", 7}, {"_url", ns::Array{}}, {"_pcSize", "12"}}, "", "", "", 0},
        {"a fractional size", {{"_pcSize", 10.7}}, "", "", "", 10},
    };
    for (const Case& c : cases) {
        KLGiphyInfo info(c.info);
        EXPECT_EQ(info.gifID(), c.gifID) << c.name;
        EXPECT_EQ(info.url(), c.url) << c.name;
        EXPECT_EQ(info.localPath(), c.localPath) << c.name;
        EXPECT_EQ(info.size(), c.size) << c.name;
        // Holds for the first case too: having a local path in the record does not by itself make
        // the image count as downloaded.
        EXPECT_FALSE(info.isDownloaded()) << c.name;
    }
}

} // namespace
