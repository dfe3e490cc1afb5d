// The picker's system emoji outline, its row cells and grids, in a window
// of their own fed by a small data source of the test (categories of known
// sizes, titles on even rows and one grid on each odd row): what an entry
// shows, the item drawing (22 or 32 points, built-in images 24 × 24), hover
// by the pointer, the keyboard walk across the grids through the window's
// key events, and a choice by Space or click reaching the composer.
#include "pt_ui_module/chats/EmojiPickerFixture.h"

#include "chats/KLOutlineView.h"
#include "chats/KLSkinTone.h"
#include "chats/KLSysEmojCollectionView.h"
#include "chats/KLSysEmojiCellView.h"
#include "chats/composer/KLChatsInputTextView.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLExtensions.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ScrollView.h"
#include "ns/TableColumn.h"
#include "ns/Window.h"

#include "render/WindowPicture.h"

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ptuitest {
namespace {

// Drives the outline as a user would and reads back what its item views show. The fixture's build
// turns a list of category sizes into nodes held by the data source, puts the outline into a
// window and expands it, so title and grid rows alternate and the helpers can step through rows 1,
// 3 and 5. It has to run before the other helpers of the fixture. Keys go through the window to
// its first responder, so key tests call focus first, while pointer events are posted to the
// application and need a run of the event loop. The skin tone is shared state that TearDown puts
// back.
constexpr uint16_t kSysLeft = 123;
constexpr uint16_t kSysRight = 124;
constexpr uint16_t kSysDown = 125;
constexpr uint16_t kSysUp = 126;
constexpr uint16_t kSysSpace = 49;
// Wide enough for eight items of 34 points, which take 272, but not for a ninth.
constexpr double kSysOutlineWidth = 280;
const std::string kSysGrinning = "\xF0\x9F\x98\x80";
const std::string kSysWave = "\xF0\x9F\x91\x8B";

// A category title (with its grid as only child) or the entries of a grid.
class SysEmojiNode : public ns::Object {
public:
    std::string title;
    // Filled on grid nodes only. Each string is one entry in the form the item views parse, a
    // shortcode and its emoji joined by an equals sign.
    std::vector<std::string> entries;
    // Set on a title node and null on a grid node. The data source tells the two kinds apart by
    // this alone.
    ns::Ref<SysEmojiNode> content;
};

// What the system emoji manager answers the outline, for these categories.
class SysEmojiSource : public ns::OutlineViewDataSource, public ns::OutlineViewDelegate {
public:
    // Owns the nodes for as long as the outline refers to them as items.
    std::vector<ns::Ref<SysEmojiNode>> groups;

    // A null item stands for the invisible root, so the answer is then the number of categories.
    long numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item) override
    {
        if (!item)
            return long(groups.size());
        return static_cast<SysEmojiNode*>(item)->content ? 1 : 0;
    }
    // The index matters only at the top level, where one out of range gives null. A title has a
    // single child, so its index is ignored.
    ns::Ref<ns::Object> child(ns::OutlineView*, long index, ns::Object* item) override
    {
        if (!item)
            return index >= 0 && index < long(groups.size()) ? groups[size_t(index)] : nullptr;
        return static_cast<SysEmojiNode*>(item)->content;
    }
    bool isItemExpandable(ns::OutlineView*, ns::Object* item) override
    {
        return item && static_cast<SysEmojiNode*>(item)->content;
    }
    // Titles are built anew on each call, while grid cells are taken from the outline's reuse
    // queue when it has one.
    ns::Ref<ns::View> viewForTableColumn(ns::OutlineView* outline, ns::TableColumn*, ns::Object* item) override
    {
        auto* node = static_cast<SysEmojiNode*>(item);
        if (node->content) {
            auto header = ns::make<KLSysEmojiHeaderCellView>(ns::Rect{0, 0, 260, 20});
            header->setIdentifier(KLSysEmojiHeaderCellView::kIdentifier);
            header->setCellHeaderString(node->title);
            header->updateUI();
            return header;
        }
        ns::Ref<ns::View> reused = outline->makeViewWithIdentifier(KLSysEmojiCellView::kIdentifier, nullptr);
        ns::Ref<KLSysEmojiCellView> cell = std::dynamic_pointer_cast<KLSysEmojiCellView>(reused);
        if (!cell) {
            cell = ns::make<KLSysEmojiCellView>(ns::Rect{0, 0, 260, 30});
            // Without the identifier a later makeViewWithIdentifier could not find this cell for
            // reuse.
            cell->setIdentifier(KLSysEmojiCellView::kIdentifier);
        }
        // Runs for new and reused cells alike, since a reused one still carries the entries of its
        // former row.
        cell->updateUI(&node->entries);
        return cell;
    }
    double heightOfRowByItem(ns::OutlineView*, ns::Object* item) override
    {
        auto* node = static_cast<SysEmojiNode*>(item);
        if (node->content)
            return 16;
        // One line of 34 points for each eight entries begun: 11 entries give ceil(11 / 8) = 2
        // lines and 68 points. The maximum with 1 keeps an empty category one line high.
        return 34 * std::max<double>(1, std::ceil(double(node->entries.size()) / 8));
    }
};

// Category g's entry i; category 0 starts with a real emoji and a toned one.
std::string sysEntryAt(size_t group, size_t index)
{
    if (group == 0 && index == 0)
        return ":grinning:=" + kSysGrinning;
    // Six pieces joined by semicolons, the default first and then tones 1 to 5, so a tone is also
    // the index of its piece. Only tone 2 ends in different bytes from the other tones, so a test
    // that sees that ending knows the right piece was picked.
    if (group == 0 && index == 1) {
        std::string toned = ":wave:=" + kSysWave;
        for (int tone = 1; tone <= 5; ++tone)
            toned += ";:wave_tone" + std::to_string(tone) + ":=" + kSysWave + (tone == 2 ? "\xF0\x9F\x8F\xBC" : "\xF0\x9F\x8F\xBB");
        return toned;
    }
    // The value here is the name of a built-in image instead of emoji text, which sends the item
    // view down its image drawing path.
    if (group == 0 && index == 2)
        return ":yes:=kl_emoji_3";
    // The shortcode holds both numbers, such as :g0_9: for entry 9 of category 0, so entries that
    // show the same emoji can still be told apart.
    return ":g" + std::to_string(group) + "_" + std::to_string(index) + ":=" + kSysGrinning;
}

ns::Ref<ns::Font> sysFontOf(const ns::AttributedString& text)
{
    // Reads the attributes at the first character, so the answer holds for the whole text only if
    // it has a single font.
    return text.attributeAt(ns::FontAttributeName, 0).objectAs<ns::Font>();
}

ns::Ref<ns::Color> sysColourOf(const ns::AttributedString& text)
{
    return text.attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>();
}

class SysEmojiOutlineTest : public EmojiPickerTest {
protected:
    // The pointers are checked because a test that fails before build leaves them null. The
    // outline is cleaned up while it is still in its view tree, and the base fixture comes down
    // last. Removing the scroll view also takes it out of the picker's window when a test has
    // moved it there.
    void TearDown() override
    {
        KLSkinTone::setCurrentSkinTone(0);
        if (outline_)
            outline_->cleanUp();
        if (scroll_)
            scroll_->removeFromSuperview();
        if (window_)
            window_->close();
        EmojiPickerTest::TearDown();
    }

    // The outline in a scroll view of that height filling a window at
    // (700, 200) on the screen, its categories of these sizes expanded.
    void build(const std::vector<size_t>& sizes, double height = 200)
    {
        // Each size becomes a title node whose content node holds that many entries.
        for (size_t g = 0; g < sizes.size(); ++g) {
            auto title = ns::make<SysEmojiNode>();
            title->title = "Group " + std::to_string(g);
            title->content = ns::make<SysEmojiNode>();
            for (size_t i = 0; i < sizes[g]; ++i)
                title->content->entries.push_back(sysEntryAt(g, i));
            source_.groups.push_back(title);
        }
        window_ = ns::make<ns::Window>(ns::Rect{700, 200, kSysOutlineWidth, height}, ns::WindowStyleMask::Borderless);
        scroll_ = ns::make<ns::ScrollView>(ns::Rect{0, 0, kSysOutlineWidth, height});
        ns::ScrollView* scroll = scroll_.get();
        outline_ = ns::make<KLOutlineView>(scroll->bounds());
        auto column = ns::make<ns::TableColumn>("col1");
        column->setWidth(kSysOutlineWidth);
        outline_->addTableColumn(column);
        // With no indentation and no spacing between cells, row heights are exactly what the
        // delegate answers and the tests can compare them directly.
        outline_->setIndentationPerLevel(0);
        outline_->setIntercellSpacing({0, 0});
        outline_->setDataSource(&source_);
        outline_->setDelegate(&source_);
        scroll->setDocumentView(outline_);
        window_->contentView()->addSubview(scroll_);
        outline_->reloadData();
        // A null item with true expands the whole tree. Until then only the titles are rows, and
        // three categories make six rows only after this call.
        outline_->expandItem(nullptr, true);
        window_->makeKeyAndOrderFront();
        // Lays out at once, so that the cells and item frames the tests ask for exist when build
        // returns.
        window_->layoutIfNeeded();
    }
    // A failed assertion here marks the test as failed but returns only from this helper, not from
    // the test that called it.
    void focus() { ASSERT_TRUE(window_->makeFirstResponder(outline_.get())); }
    // Sends the key down and up straight to the window, so the effect can be checked on return
    // without running the event loop. Only Space carries a character, the other keys an empty
    // string.
    void press(uint16_t code)
    {
        const std::string characters = code == kSysSpace ? " " : "";
        window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, code, characters, window_.get(), 0));
        window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyUp, code, characters, window_.get(), 0));
    }
    // Despite its name, emojiCountOnRow hands back the grid view of the row. It is null for title
    // rows and for rows that have no cell because they are out of view.
    KLSysEmojCollectionView* grid(long row) { return outline_->emojiCountOnRow(row); }
    // Null when the row has no grid or the grid has no such item, so callers can probe rows
    // freely.
    KLSysEmojiItemView* itemView(long row, size_t index)
    {
        KLSysEmojCollectionView* g = grid(row);
        auto* item = g ? dynamic_cast<KLSysEmojiCollectionViewItem*>(g->itemAtIndex(index)) : nullptr;
        return item ? item->itemView() : nullptr;
    }
    // The shown (row, index) of every hovered item.
    std::vector<std::pair<long, size_t>> hovered()
    {
        // Asks the item views themselves instead of the grid's hoverIndex, so a highlight left
        // behind in another row shows up as an extra pair. Pairs come in row order and then item
        // order, and rows without a grid are passed over.
        std::vector<std::pair<long, size_t>> out;
        for (long row = 1; row < outline_->numberOfRows(); row += 2)
            if (KLSysEmojCollectionView* g = grid(row))
                for (size_t i = 0; i < g->content().size(); ++i)
                    if (itemView(row, i) && itemView(row, i)->isHovered())
                        out.emplace_back(row, i);
        return out;
    }
    // The centre of an item on the screen.
    ns::Point onScreen(long row, size_t index)
    {
        // The grid pointer is used unchecked, so the row must be in view and must not be a title.
        // The result depends on where the window and the scroll position are now, so it has to be
        // computed after any move or scroll.
        KLSysEmojCollectionView* g = grid(row);
        const ns::Rect frame = g->frameForItemAtIndex(index);
        return g->convertPointToScreen({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
    }
    // A point that far right of an item's centre, on the screen.
    ns::Point beside(long row, size_t index, double dx)
    {
        const ns::Point centre = onScreen(row, index);
        return {centre.x + dx, centre.y};
    }
    void moveTo(ns::Point screen)
    {
        // Posting only queues the event. The run of the loop after it delivers the move, so hover
        // state can be read as soon as this returns.
        ns::Application::shared().postMouseEvent(ns::EventType::MouseMoved, screen);
        runFor(0);
    }
    // The text ops and image ops an item view draws.
    static std::vector<ns::DrawOp> drawingOf(ns::View* view)
    {
        // Draws into a separate context with the view's own size and flippedness. The scope makes
        // that context current just for this display, and the recorded operations are returned by
        // value.
        auto context = ns::GraphicsContext::create(view->bounds().size, view->isFlipped());
        ns::GraphicsContext::Scope scope(context);
        view->display();
        return context->flattenedOps();
    }

    // Declared first and therefore destroyed last: the outline holds plain pointers to it as data
    // source and delegate.
    SysEmojiSource source_;
    ns::Ref<ns::Window> window_;
    ns::Ref<ns::ScrollView> scroll_;
    ns::Ref<KLOutlineView> outline_;
};

TEST(SysEmojiEntryFaceTest, TheTonesPieceShowsWithTheDefaultShortcodeAsTip)
{
    const std::string six = ":a:=A;:a_1:=B;:a_2:=C;:a_3:=D;:a_4:=E;:a_5:=F";
    // The tone picks a piece only when the entry has exactly six. With two or three pieces the
    // first is shown whatever the tone, and with six a tone of 6 shows nothing. The chosen piece
    // must have exactly one equals sign, so :a:=b=c and the broken piece for tone 3 give no face,
    // while an empty emoji after the sign is accepted. The tip is the first piece's shortcode for
    // every tone.
    struct Case {
        std::string entry;
        int tone;
        std::optional<std::pair<std::string, std::string>> shown;  // emoji, tip
    } cases[] = {
        {":smile:=S", 0, {{"S", ":smile:"}}},
        {":smile:=S", 4, {{"S", ":smile:"}}},
        {six, 0, {{"A", ":a:"}}},
        {six, 3, {{"D", ":a:"}}},
        {six, 5, {{"F", ":a:"}}},
        {six, 6, std::nullopt},
        {":a:=A;:b:=B", 2, {{"A", ":a:"}}},
        {":a:=A;:b:=B;:c:=C", 5, {{"A", ":a:"}}},
        {"", 0, std::nullopt},
        {"no equals", 0, std::nullopt},
        {":a:=b=c", 0, std::nullopt},
        {":a:=A;:a_1:=B;:a_2:=C;:a_3:D;:a_4:=E;:a_5:=F", 3, std::nullopt},
        {":x:=", 0, {{"", ":x:"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry + " tone " + std::to_string(c.tone));
        const std::optional<KLSysEmojiEntryFace> face = KLSysEmojiEntryFace::parse(c.entry, c.tone);
        // Stops before a missing expectation could be dereferenced below. Where both are empty the
        // case has passed already.
        ASSERT_EQ(face.has_value(), c.shown.has_value());
        if (face) {
            EXPECT_EQ(face->emoji, c.shown->first);
            EXPECT_EQ(face->tooltip, c.shown->second);
        }
    }
}

TEST_F(SysEmojiOutlineTest, RowsAlternateTitlesAndGridsOfEightItemsWithTheTonesEmoji)
{
    // Set before build, so that the items are filled with this tone already in force.
    KLSkinTone::setCurrentSkinTone(2);
    build({11, 8, 3});
    ASSERT_EQ(outline_->numberOfRows(), 6);
    // The grids hold 11, 8 and 3 entries, which makes 2, 1 and 1 lines of 34 points.
    const double heights[] = {16, 68, 16, 34, 16, 34};
    for (long row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(outline_->rectOfRow(row).size.height, heights[row]);
        EXPECT_EQ(grid(row) != nullptr, row % 2 == 1);
    }
    KLSysEmojCollectionView* first = grid(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame().size.width, kSysOutlineWidth - 1);
    EXPECT_EQ(first->frame().size.height, 68);
    EXPECT_TRUE(first->isSelectable());
    EXPECT_EQ(first->focusRingType(), ns::FocusRingType::None);
    EXPECT_EQ(first->hoverIndex(), KLSysEmojCollectionView::kNotFound);
    ASSERT_EQ(first->content().size(), 11u);
    for (size_t i = 0; i < 11; ++i) {
        const ns::Rect frame = first->frameForItemAtIndex(i);
        EXPECT_EQ(frame.size.width, 34) << i;
        EXPECT_EQ(frame.size.height, 34) << i;
        // Items 0 to 7 fill the first line, and 8 to 10 start the second one 34 points further
        // down.
        EXPECT_EQ(frame.origin.y, i < 8 ? 0 : 34) << i;
    }
    // The toned entry shows tone 2's piece, its tip the default shortcode.
    EXPECT_EQ(itemView(1, 0)->emojiUnicodeString(), kSysGrinning);
    EXPECT_EQ(itemView(1, 0)->toolTip(), ":grinning:");
    EXPECT_EQ(itemView(1, 1)->emojiUnicodeString(), kSysWave + "\xF0\x9F\x8F\xBC");
    EXPECT_EQ(itemView(1, 1)->toolTip(), ":wave:");
    EXPECT_EQ(itemView(1, 2)->emojiUnicodeString(), "kl_emoji_3");
    // A cell given nil shows nothing; an entry that does not parse leaves its item blank.
    auto* cell = dynamic_cast<KLSysEmojiCellView*>(outline_->viewAtColumn(0, 5, false));
    ASSERT_TRUE(cell);
    // A null list is different from an empty category: it clears a cell that had three items.
    cell->updateUI(nullptr);
    EXPECT_TRUE(cell->cellView()->content().empty());
    const std::vector<std::string> odd{"broken", ":ok:=" + kSysGrinning};
    cell->updateUI(&odd);
    // The broken entry still takes its place, so the entry after it stays at index 1.
    ASSERT_EQ(cell->cellView()->content().size(), 2u);
    EXPECT_EQ(itemView(5, 0)->emojiUnicodeString(), "");
    EXPECT_EQ(itemView(5, 1)->emojiUnicodeString(), kSysGrinning);
}

TEST_F(SysEmojiOutlineTest, EmojiDrawAt22PointsAnd32HoveredBuiltInImagesAt24Square)
{
    build({11, 8, 3});
    // Returns a pointer into the vector it is given, which is valid only until that vector is
    // assigned again.
    const auto textOp = [](const std::vector<ns::DrawOp>& ops) -> const ns::DrawOp::Text* {
        for (const ns::DrawOp& op : ops)
            if (const auto* text = op.as<ns::DrawOp::Text>())
                return text;
        return nullptr;
    };
    // Measures the string again in the drawn font and works out where it belongs in the 34 point
    // square. Across, the spare room is rounded up and then halved; down, it is halved and then
    // rounded down. A text 27.5 wide and 25 high would sit at x = ceil(6.5) * 0.5 = 3.5 and y =
    // floor(4.5) = 4. The sums use float because the results are compared exactly.
    const auto centred = [](const ns::DrawOp::Text& text, double points) {
        ns::Dict attributes;
        attributes[ns::FontAttributeName] = ns::Value(sysFontOf(*text.text));
        const ns::Size size = ns::AttributedString(text.text->string(), attributes).size();
        const float x = std::ceil(34.0f - float(size.width)) * 0.5f;
        const float y = std::floor((34.0f - float(size.height)) * 0.5f);
        return sysFontOf(*text.text)->pointSize() == points && text.inRect && text.rect.origin.x == x
               && text.rect.origin.y == y && text.rect.size.width == float(size.width);
    };
    KLSysEmojiItemView* emoji = itemView(1, 0);
    ASSERT_TRUE(emoji);
    std::vector<ns::DrawOp> ops = drawingOf(emoji);
    ASSERT_FALSE(ops.empty());
    // The white rounded inset comes first.
    const ns::DrawOp::FillPath* back = nullptr;
    for (const ns::DrawOp& op : ops)
        if (!back)
            back = op.as<ns::DrawOp::FillPath>();
    ASSERT_TRUE(back);
    // An inset of 2 points on each side of the 34 point item leaves 30.
    EXPECT_EQ(back->path->shapeDescription(), "roundedRect {{2, 2}, {30, 30}} 2 2");
    EXPECT_EQ(back->color->hexString(), "#FFFFFF");
    const ns::DrawOp::Text* text = textOp(ops);
    ASSERT_TRUE(text);
    EXPECT_EQ(sysFontOf(*text->text)->fontName(), ns::Font::EmojiFontName);
    EXPECT_TRUE(centred(*text, 22));
    emoji->setIsHovered(true);
    // The new operations replace the old ones, so back and text no longer point to anything and
    // the text is looked up afresh.
    ops = drawingOf(emoji);
    ASSERT_TRUE(textOp(ops));
    EXPECT_TRUE(centred(*textOp(ops), 32));

    // A built-in image keeps 24 × 24, hovered or not, unscaled smoothing off.
    KLSysEmojiItemView* image = itemView(1, 2);
    ASSERT_TRUE(image);
    for (bool hover : {false, true}) {
        image->setIsHovered(hover);
        ops = drawingOf(image);
        std::vector<const ns::DrawOp*> images;
        for (const ns::DrawOp& op : ops)
            if (op.as<ns::DrawOp::Image>())
                images.push_back(&op);
        ASSERT_EQ(images.size(), 1u);
        const auto* drawn = images[0]->as<ns::DrawOp::Image>();
        // A 24 point image leaves 10 points of the item free in each direction. The left margin is
        // the even 5, while the vertical origin is 6.
        EXPECT_EQ(drawn->rect, (ns::Rect{5, 6, 24, 24}));
        EXPECT_EQ(drawn->image->name(), "kl_emoji_3");
        EXPECT_TRUE(drawn->respectFlipped);
        EXPECT_EQ(images[0]->state.interpolation, ns::ImageInterpolation::None);
        // The entry's value is used up as an image name and must not be drawn as text as well.
        EXPECT_EQ(textOp(ops), nullptr);
    }

    // Without the emoji face, the system font at 20 points.
    ns::Font::removeFaceForTesting(ns::Font::EmojiFontName);
    // The item is still hovered from the check at 32 points, so this brings it back to its normal
    // size. The step stands last because the checks above need the emoji face.
    emoji->setIsHovered(false);
    ops = drawingOf(emoji);
    ASSERT_TRUE(textOp(ops));
    EXPECT_TRUE(centred(*textOp(ops), 20));
    EXPECT_EQ(sysFontOf(*textOp(ops)->text)->fontName(), ns::Font::systemFont(20)->fontName());
}

TEST_F(SysEmojiOutlineTest, TitlesDrawGreyOnWhiteCentredAtTheLeft)
{
    build({11, 8, 3});
    // Row 2 is the second category's title, as each category takes two rows.
    auto* header = dynamic_cast<KLSysEmojiHeaderCellView*>(outline_->viewAtColumn(0, 2, false));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->cellHeaderString(), "Group 1");
    const std::vector<ns::DrawOp> ops = drawingOf(header);
    ASSERT_GE(ops.size(), 2u);
    const ns::DrawOp::FillPath* fill = nullptr;
    // Keeps the first fill, the background, whereas the loop for the title below keeps the last
    // text drawn.
    for (const ns::DrawOp& op : ops)
        if (!fill)
            fill = op.as<ns::DrawOp::FillPath>();
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->path->shapeDescription(), "rect " + ns::toString(header->bounds()));
    EXPECT_EQ(fill->color->hexString(), "#FFFFFF");
    const ns::DrawOp::Text* title = nullptr;
    for (const ns::DrawOp& op : ops)
        if (const auto* text = op.as<ns::DrawOp::Text>())
            title = text;
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text->string(), "Group 1");
    EXPECT_EQ(sysFontOf(*title->text)->pointSize(), 12);
    // The title starts at the left edge and shares the spare height of its 16 point row equally
    // above and below.
    EXPECT_EQ(title->point, (ns::Point{0, (16 - title->text->size().height) * 0.5}));
    EXPECT_EQ(sysColourOf(*title->text)->hexString(), kl_color::klGrey()->hexString());
    // Writes a picture to look at only when the variable names a folder. One item is hovered for
    // it, and nothing is checked in this part.
    if (const char* dir = std::getenv("SYS_EMOJI_OUTLINE_PICTURES")) {
        itemView(1, 4)->setIsHovered(true);
        window_->display();
        render::WindowPicture::write(*window_, std::string(dir) + "/sys-emoji-outline.png", 2);
    }
}

TEST_F(SysEmojiOutlineTest, ThePointerHoversOneItemAcrossRowsAndLeavingClearsIt)
{
    build({11, 8, 3});
    ASSERT_TRUE(grid(1) && grid(3));
    // Item 9 is the second one on the second line, so this also covers hovering below the first
    // line of a grid.
    moveTo(onScreen(1, 9));
    EXPECT_EQ(hovered(), (std::vector<std::pair<long, size_t>>{{1, 9}}));
    EXPECT_EQ(grid(1)->hoverIndex(), 9);
    EXPECT_EQ(outline_->hoveredLineNum(), 1u);
    EXPECT_EQ(grid(1)->indexOfMouseOnItem(), 9);
    // The code is the whole entry, shortcode and emoji together, not just the emoji.
    EXPECT_EQ(grid(1)->selectedEmojiCode(), sysEntryAt(0, 9));
    moveTo(onScreen(1, 2));
    EXPECT_EQ(hovered(), (std::vector<std::pair<long, size_t>>{{1, 2}}));
    // Into the next category: the first one's hover goes.
    moveTo(onScreen(3, 5));
    EXPECT_EQ(hovered(), (std::vector<std::pair<long, size_t>>{{3, 5}}));
    EXPECT_EQ(grid(1)->hoverIndex(), KLSysEmojCollectionView::kNotFound);
    EXPECT_EQ(outline_->hoveredLineNum(), 3u);
    // Over a title nothing changes.
    const ns::Rect title = outline_->rectOfRow(4);
    // Aims at the middle of the 16 point title row.
    moveTo(outline_->convertPointToScreen({40, title.origin.y + 8}));
    EXPECT_EQ(hovered(), (std::vector<std::pair<long, size_t>>{{3, 5}}));
    // Past the last item of a short line: no item under the pointer.
    moveTo(beside(5, 2, 100));
    EXPECT_EQ(grid(5)->indexOfMouseOnItem(), KLSysEmojCollectionView::kNotFound);
    // No entry comes back once the pointer is off the items, and the earlier highlight in row 3
    // goes too.
    EXPECT_EQ(grid(5)->selectedEmojiCode(), std::nullopt);
    EXPECT_TRUE(hovered().empty());
    moveTo(onScreen(5, 1));
    EXPECT_EQ(hovered(), (std::vector<std::pair<long, size_t>>{{5, 1}}));
    // Out of the window.
    moveTo({200, 100});
    // The window begins at x = 700, so a pointer at x = 200 is far to the left of it.
    EXPECT_TRUE(hovered().empty());
    EXPECT_EQ(outline_->hoveredLineNum(), KLOutlineView::kNotFound);
    // resetHoverStatusByRow un-draws every item but keeps the index.
    grid(3)->hoverItemViewByIndex(4, true);
    outline_->resetHoverStatusByRow(3);
    EXPECT_TRUE(hovered().empty());
    // The item's drawn state and the grid's index are separate, and this call resets just the
    // first.
    EXPECT_EQ(grid(3)->hoverIndex(), 4);
    // A title row and a row past the end have no grid. The calls must simply return.
    outline_->resetHoverStatusByRow(2);
    outline_->resetHoverStatusByRow(40);
}

TEST_F(SysEmojiOutlineTest, ArrowKeysWalkTheGridsAsTheTableSays)
{
    // Categories of 11 (two lines, the second of three), 8 and 3 items.
    build({11, 8, 3});
    // A start, a key and the place it should lead to. Rows are outline rows, so the three
    // categories are 1, 3 and 5, and the column of an item is its index modulo 8. Down from item 2
    // of 11 gives 2 + 8 = 10, but from item 3 it would be 11, past the end, so the walk goes to
    // column 3 of the next category. Up into the 11 items tries the last line first: column 1
    // gives 8 + 1 = 9, while column 3 would give 11 and falls back to 3.
    struct Case {
        long row;
        int64_t index;
        uint16_t key;
        long toRow;
        int64_t toIndex;
        const char* what;
    } cases[] = {
        {1, 0, kSysRight, 1, 1, "right within a line"},
        {1, 7, kSysRight, 1, 8, "right onto the next line"},
        {1, 10, kSysRight, 3, 0, "right past a category's end: the next one's first"},
        {5, 2, kSysRight, 1, 0, "right from the very last: the very first"},
        {1, 5, kSysLeft, 1, 4, "left within a line"},
        {1, 0, kSysLeft, 1, 10, "left from the very first: the first category's last"},
        {3, 0, kSysLeft, 1, 10, "left from a category's first: the previous one's last"},
        {1, 2, kSysDown, 1, 10, "down within a category"},
        {1, 3, kSysDown, 3, 3, "down from a category's last line keeps the column"},
        {1, 9, kSysDown, 3, 1, "down from the short last line keeps the column"},
        {3, 2, kSysDown, 5, 2, "down into a short category"},
        {3, 5, kSysDown, 5, 0, "down to a column the category lacks: its first"},
        {5, 1, kSysDown, 1, 0, "down from the last category: the very first"},
        {1, 9, kSysUp, 1, 1, "up within a category"},
        {3, 3, kSysUp, 1, 3, "up into 11 items in column 3: index 3"},
        {3, 1, kSysUp, 1, 9, "up into 11 items in column 1: index 9"},
        {5, 2, kSysUp, 3, 2, "up into a full line"},
        {1, 4, kSysUp, 1, 4, "up from the first line, past its last line's end"},
        {1, 1, kSysUp, 1, 9, "up from the first line: the first category's lowest line"},
    };
    focus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Walk to the start with Right from the highlighted first emoji.
        for (long row = 1; row < outline_->numberOfRows(); row += 2)
            grid(row)->mouseExisted();
        // Forgets the previous case's position. The next arrow is then spent on showing the first
        // emoji, which is why one Right leads to row 1, item 0 and not to item 1.
        outline_->resetKeyAccessibiltyProperty();
        press(kSysRight);
        ASSERT_EQ(outline_->keyRowIdx(), 1);
        ASSERT_EQ(outline_->keyEmojiIdx(), 0);
        // The categories hold 22 entries together, so 21 steps to the right reach the last one.
        // The limit of 30 keeps a broken walk from looping forever.
        for (int steps = 0; steps < 30 && !(outline_->keyRowIdx() == c.row && outline_->keyEmojiIdx() == c.index);
             ++steps)
            press(kSysRight);
        ASSERT_EQ(outline_->keyRowIdx(), c.row);
        ASSERT_EQ(outline_->keyEmojiIdx(), c.index);
        press(c.key);
        EXPECT_EQ(outline_->keyRowIdx(), c.toRow);
        EXPECT_EQ(outline_->keyEmojiIdx(), c.toIndex);
        // Exactly one pair may be left, so the highlight at the starting item must have been
        // cleared as well.
        EXPECT_EQ(hovered(), (std::vector<std::pair<long, size_t>>{{c.toRow, size_t(c.toIndex)}}));
        EXPECT_EQ(grid(c.toRow)->hoverIndex(), c.toIndex);
    }
    // The outline's own row selection never moved.
    EXPECT_EQ(outline_->selectedRow(), -1);
}

TEST_F(SysEmojiOutlineTest, FocusHighlightsTheFirstEmojiAndAResetMakesTheNextArrowOnlyShowIt)
{
    build({11, 8, 3});
    EXPECT_TRUE(hovered().empty());
    focus();
    EXPECT_EQ(hovered(), (std::vector<std::pair<long, size_t>>{{1, 0}}));
    // True once the first emoji has been highlighted, so the next arrow moves on from it. It goes
    // back to false when the keys start over.
    EXPECT_TRUE(outline_->isNoFirstKeyOp());
    press(kSysDown);
    // Focus had already shown item 0, so this Down moves one line, to 0 + 8.
    EXPECT_EQ(hovered(), (std::vector<std::pair<long, size_t>>{{1, 8}}));
    // Focus again does not start over.
    window_->makeFirstResponder(nullptr);
    focus();
    EXPECT_EQ(hovered(), (std::vector<std::pair<long, size_t>>{{1, 8}}));
    outline_->resetKeyAccessibiltyProperty();
    press(kSysUp);
    // After the reset the arrow's direction does not matter: Up merely shows the first emoji.
    EXPECT_EQ(hovered(), (std::vector<std::pair<long, size_t>>{{1, 0}}));
    press(kSysUp);
    // From the first line of the first category Up goes to that category's lowest line, column 0,
    // which is item 8.
    EXPECT_EQ(hovered(), (std::vector<std::pair<long, size_t>>{{1, 8}}));
    // Other keys leave the highlight.
    press(0);
    EXPECT_EQ(hovered(), (std::vector<std::pair<long, size_t>>{{1, 8}}));
}

TEST_F(SysEmojiOutlineTest, WithVoiceOverTheKeysAreTheOutlinesOwn)
{
    build({11, 8, 3});
    // Has to come before focus, because gaining focus is what would highlight the first emoji.
    KLAXHelper::setVoiceOverOn(true);
    focus();
    EXPECT_TRUE(hovered().empty());
    EXPECT_FALSE(outline_->isNoFirstKeyOp());
    press(kSysDown);
    press(kSysRight);
    press(kSysSpace);
    EXPECT_TRUE(hovered().empty());
    // Still false after three keys, so none of them was taken as the start of a walk across the
    // grids.
    EXPECT_FALSE(outline_->isNoFirstKeyOp());
    // Down reached the platform outline: it selected a row.
    EXPECT_NE(outline_->selectedRow(), -1);
}

TEST_F(SysEmojiOutlineTest, AWalkIntoARowOutOfViewStartsOverAtTheTop)
{
    // Three long categories in a short list: only the rows in view have grids.
    build({40, 40, 40}, 150);
    focus();
    // Each category has 40 / 8 = 5 lines. From item 0 four presses reach 8, 16, 24 and 32, and the
    // fifth enters the next category at column 0.
    for (int i = 0; i < 5; ++i)
        press(kSysDown);
    EXPECT_EQ(outline_->keyRowIdx(), 3);
    EXPECT_EQ(outline_->keyEmojiIdx(), 0);
    // The item and 60 points below it are in view: the walk goes on into it.
    const ns::Rect shown = outline_->visibleRect();
    // The item's frame is in its grid's coordinates and has to be converted before it can be
    // compared with the outline's visible part.
    const ns::Rect item = outline_->convertRectFromView(grid(3)->frameForItemAtIndex(0), grid(3));
    EXPECT_GE(shown.origin.y + shown.size.height, item.origin.y + item.size.height + 60);
    // Four presses go down to item 32 of row 3, the fifth enters row 5 at item 0, and four more
    // reach its last line at item 32.
    for (int i = 0; i < 9; ++i)
        press(kSysDown);
    EXPECT_EQ(outline_->keyRowIdx(), 5);
    EXPECT_EQ(outline_->keyEmojiIdx(), 32);
    // Down from the last line wraps to the first category, out of view: the
    // keys start over; the next arrow finds no grid either and takes the
    // list back to its top, the one after shows the first emoji.
    press(kSysDown);
    EXPECT_FALSE(outline_->isNoFirstKeyOp());
    EXPECT_EQ(outline_->keyRowIdx(), 0);
    // Starting over does not scroll by itself, so the list is still down at the third category.
    EXPECT_GT(outline_->visibleRect().origin.y, 0);
    EXPECT_TRUE(hovered().empty());
    press(kSysDown);
    EXPECT_EQ(outline_->visibleRect().origin.y, 0);
    // This press is used up by scrolling to the top. Row 1 has its grid again only after that, and
    // the next press can highlight.
    EXPECT_TRUE(hovered().empty());
    press(kSysDown);
    EXPECT_EQ(hovered(), (std::vector<std::pair<long, size_t>>{{1, 0}}));
}

TEST_F(SysEmojiOutlineTest, SpaceAndAClickChooseTheEntryIntoTheComposer)
{
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    ASSERT_TRUE(composer);
    KLSkinTone::setCurrentSkinTone(2);
    build({11, 8, 3});
    // Space without a highlight chooses nothing.
    click(composer);
    ASSERT_TRUE(shownFor(composer));
    // Calls the handler directly because the outline has no focus yet. Giving it focus for a real
    // key press would highlight the first emoji and leave nothing to test.
    outline_->keyAccessibility(kSysSpace);
    EXPECT_EQ(composer->inputTextView()->string(), "");
    // The highlighted toned emoji goes in its tone.
    focus();
    // Focus puts the highlight on item 0, so one Right lands on item 1, the toned entry.
    press(kSysRight);
    press(kSysSpace);
    EXPECT_EQ(composer->inputTextView()->string(), kSysWave + "\xF0\x9F\x8F\xBC");
    // A click on an item chooses it: the list moves into the picker's
    // window, where a click keeps the picker open.
    composer->inputTextView()->setString("");
    click(composer);
    ASSERT_TRUE(shownFor(composer));
    scroll_->setFrame(ns::Rect{20, 20, kSysOutlineWidth, 200});
    // Adding the scroll view here takes it out of its own window, and the outline and its grids
    // move along with it.
    picker()->window()->contentView()->addSubview(scroll_);
    picker()->window()->layoutIfNeeded();
    // Computed after the move and the layout, since the item's place on the screen now depends on
    // the picker's window.
    const ns::Point at = onScreen(1, 0);
    ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown, at);
    ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseUp, at);
    // Press and release are both queued first and handled together in this run of the loop.
    runFor(0);
    EXPECT_EQ(grid(1)->selectionIndexes().firstIndex(), 0u);
    // Skin tone 2 is still set, but this entry has just one piece and so goes in unchanged.
    EXPECT_EQ(composer->inputTextView()->string(), kSysGrinning);
    // A click beside the items selects nothing and chooses nothing.
    composer->inputTextView()->setString("");
    click(composer);
    // 100 points from the last item's centre is well beyond the 17 points to its edge, so the
    // click lands on the empty part of the line.
    const ns::Point away = beside(5, 2, 100);
    ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown, away);
    ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseUp, away);
    runFor(0);
    EXPECT_EQ(composer->inputTextView()->string(), "");
}

} // namespace
} // namespace ptuitest
