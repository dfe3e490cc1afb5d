// A text view as a person sees it in a window's picture: a text table's
// cell backgrounds and borders where the layout puts the cells, each cell's
// text inside its cell; the layout manager's temporary attributes drawn over
// the text.
#include "render/WindowPicture.h"

#include "support/VirtualTime.h"

#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/LayoutManager.h"
#include "ns/TextStorage.h"
#include "ns/TextTable.h"
#include "ns/TextView.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using ns::Rect;

// Puts a text view in a borderless window, renders the window to a picture and counts pixels of a
// given colour inside and outside the places the layout reports. Text and attributes go in first,
// then the run loop runs until idle, and after that the picture is taken. Layout rects are
// converted from the view to the window, whose y runs up, and then to picture rows, which run
// down. The window is a member so that TearDown closes it even when an assertion ends a test
// early.
class TextViewPictureTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        ns::Application::resetForTesting();
    }
    void TearDown() override
    {
        // A test that stops before making its window leaves this null.
        if (window)
            window->close();
        window.reset();
        ns::Application::resetForTesting();
        VirtualTimeTest::TearDown();
    }
    ns::Ref<ns::Window> window;
};

TEST_F(TextViewPictureTest, ATableInATextViewShowsItsCellsInTheWindowsPicture)
{
    // Without a title bar the picture is just the content, so window coordinates map to it with
    // the height alone: row = 160 - y.
    window = ns::make<ns::Window>(Rect(100, 100, 300, 160), ns::WindowStyleMask::Borderless);
    window->orderFront();
    auto view = ns::make<ns::TextView>();
    view->setFrame(Rect(10, 10, 280, 140));
    window->contentView()->addSubview(view);

    // Two cells: a yellow one with a blue border, a plain one.
    auto table = ns::make<ns::TextTable>();
    table->setNumberOfColumns(2);
    table->setLayoutAlgorithm(ns::TextTableLayoutAlgorithm::Fixed);
    auto text = ns::make<ns::AttributedString>();
    for (size_t column = 0; column < 2; ++column) {
        auto block = ns::TextTableBlock::create(table, 0, column);
        block->setWidth(6, ns::TextBlockValueType::Absolute, ns::TextBlockLayer::Padding);
        // Makes the cell much taller than its one line of text, so that most of its area shows the
        // background.
        block->setValue(60, ns::TextBlockValueType::Absolute, ns::TextBlockDimension::MinimumHeight);
        if (column == 0) {
            block->setBackgroundColor(ns::Color::rgb(1, 1, 0));
            block->setWidth(3, ns::TextBlockValueType::Absolute, ns::TextBlockLayer::Border);
            block->setBorderColor(ns::Color::rgb(0, 0, 1));
        }
        auto style = ns::ParagraphStyle::defaultStyle();
        // The block in the paragraph's style is what puts the text in a cell: one paragraph, ended
        // by its newline, for each column.
        style->textBlocks = {block};
        text->append(*ns::AttributedString::create(column == 0 ? "Yellow cell\n" : "Plain cell\n",
                                                    {{ns::FontAttributeName, ns::Value(ns::Font::systemFont(14))},
                                                     {ns::ForegroundColorAttributeName, ns::Value(ns::Color::black())},
                                                     {ns::ParagraphStyleAttributeName, ns::Value(style)}}));
    }
    view->textStorage().setAttributedString(*text);
    ns::RunLoop::main().runUntilIdle();

    const render::Picture picture = render::WindowPicture::of(*window, 1);
    ASSERT_EQ(picture.height(), 160);
    // The cells in window coordinates (y up), from the layout.
    auto* manager = view->layoutManager();
    // Goes from a character to its cell: the paragraph style at the index names the block, the
    // layout manager gives the block's rect in the text container, the container's origin shifts
    // it into the view, and a null target view converts it to the window. The index must lie in a
    // paragraph that belongs to the table.
    auto cellInWindow = [&](size_t index) {
        auto* cell = ns::tableBlockOf(
            view->textStorage().attributeAt(ns::ParagraphStyleAttributeName, index).objectAs<ns::ParagraphStyle>().get());
        Rect r = manager->boundsRectForTextBlock(cell, index);
        r = ns::offsetRect(r, view->textContainerOrigin().x, view->textContainerOrigin().y);
        return view->convertRectToView(r, nullptr);
    };
    const Rect yellowCell = cellInWindow(0);
    const Rect plainCell = cellInWindow(view->string().find("Plain"));
    ASSERT_GT(yellowCell.size.width, 100);
    auto count = [&](Rect area, const std::function<bool(const render::Picture::Pixel&)>& colour) {
        int n = 0;
        // Turns the rect upside down: an area from y 100 to 150 covers rows 10 to 59.
        for (int y = int(160 - ns::maxY(area)); y < int(160 - area.origin.y); ++y)
            for (int x = int(area.origin.x); x < int(ns::maxX(area)); ++x)
                n += colour(picture.pixelAt(x, y)) ? 1 : 0;
        return n;
    };
    auto isYellow = [](const render::Picture::Pixel& p) { return p.red > 240 && p.green > 240 && p.blue < 30; };
    auto isBlue = [](const render::Picture::Pixel& p) { return p.red < 30 && p.green < 30 && p.blue > 220; };
    auto isInk = [](const render::Picture::Pixel& p) { return p.red < 100 && p.green < 100 && p.blue < 100; };
    const double area = yellowCell.size.width * yellowCell.size.height;
    // Most of the cell is yellow (its text and border are not); none outside it.
    EXPECT_GT(count(yellowCell, isYellow), area * 0.7);
    // Equal counts over the whole window and over the cell mean that no yellow lies outside it.
    EXPECT_EQ(count(Rect(0, 0, 300, 160), isYellow), count(yellowCell, isYellow));
    // Its border: a 3-point blue frame along its edges.
    const double perimeter = 2 * (yellowCell.size.width + yellowCell.size.height) * 3;
    // The estimate counts the four 3 x 3 corners twice, 36 pixels too many, and edges may be
    // softened; 0.8 allows for both.
    EXPECT_GT(count(yellowCell, isBlue), perimeter * 0.8);
    EXPECT_EQ(count(plainCell, isBlue), 0);
    // Each cell's text is drawn inside its cell, right of the other's.
    EXPECT_GT(count(yellowCell, isInk), 20);
    EXPECT_GT(count(plainCell, isInk), 20);
    // The cells touch: the second starts exactly where the first one, border included, ends.
    EXPECT_DOUBLE_EQ(plainCell.origin.x, ns::maxX(yellowCell));
}

TEST_F(TextViewPictureTest, TemporaryAttributesShowInThePictureButNotInTheText)
{
    window = ns::make<ns::Window>(Rect(100, 100, 300, 60), ns::WindowStyleMask::Borderless);
    window->orderFront();
    auto view = ns::make<ns::TextView>();
    view->setFrame(Rect(10, 10, 280, 40));
    window->contentView()->addSubview(view);
    view->setString("a misspelled word");
    // Starts at character 2 and is 10 long: the word "misspelled".
    const ns::Range marked{2, 10};
    // Set on the layout manager and not on the text storage, which the last check relies on.
    view->layoutManager()->addTemporaryAttribute(ns::BackgroundColorAttributeName, ns::Value(ns::Color::rgb(0, 1, 0)),
                                                 marked);
    ns::RunLoop::main().runUntilIdle();
    const render::Picture picture = render::WindowPicture::of(*window, 1);
    const Rect word = view->convertRectToView(view->boundingRectForRange(marked), nullptr);
    int inside = 0, everywhere = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const auto p = picture.pixelAt(x, y);
            if (p.green > 220 && p.red < 40 && p.blue < 40) {
                ++everywhere;
                // Tests the pixel's centre, with y turned up: row 0 has its centre at 60 - 0.5 =
                // 59.5.
                inside += ns::pointInRect(ns::Point(x + 0.5, 60 - y - 0.5), word) ? 1 : 0;
            }
        }
    }
    // Half the area is enough, because the glyphs are drawn over the green.
    EXPECT_GT(inside, word.size.width * word.size.height * 0.5) << "behind the marked word";
    EXPECT_EQ(everywhere, inside);
    // Character 3 is inside the marked word, yet the stored text has no background there.
    EXPECT_TRUE(view->textStorage().attributeAt(ns::BackgroundColorAttributeName, 3).isNil());
}

} // namespace
