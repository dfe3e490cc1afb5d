// The picture of a two-column table: both columns at the widths they were
// given, the selected row blue with its text white.
#include "render/WindowPicture.h"

#include "render/GoldenPicture.h"

#include "support/VirtualTime.h"

#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/IndexSet.h"
#include "ns/RunLoop.h"
#include "ns/ScrollView.h"
#include "ns/TableCellView.h"
#include "ns/TableColumn.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/Window.h"
#include "ns/WindowTitleBar.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ns::Rect;

constexpr double kRowHeight = 24;

// Names and roles of a meeting's people, a label per cell.
class People : public ns::Object, public ns::TableViewDataSource, public ns::TableViewDelegate {
public:
    std::vector<std::pair<std::string, std::string>> rows{{"Ann Lee", "Host"}, {"Bo Park", "Guest"}, {"Cy Diaz", "Guest"}};

    long numberOfRowsInTableView(ns::TableView*) override { return long(rows.size()); }
    ns::Ref<ns::View> viewForTableColumn(ns::TableView* table, ns::TableColumn* column, long row) override
    {
        auto view = std::dynamic_pointer_cast<ns::TableCellView>(table->makeViewWithIdentifier("cell", this));
        if (!view) {
            view = ns::make<ns::TableCellView>();
            view->setIdentifier("cell");
            auto field = ns::TextField::labelWithString("");
            view->addSubview(field);
            view->setTextField(field);
        }
        const auto& [name, role] = rows.at(size_t(row));
        view->textField()->setStringValue(column->identifier() == "name" ? name : role);
        view->textField()->setFrame(Rect(4, 3, column->width() - 8, 18));
        return view;
    }
};

class TablePictureTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        ns::Application::resetForTesting();
    }
    void TearDown() override
    {
        if (window)
            window->close();
        window.reset();
        ns::Application::resetForTesting();
        VirtualTimeTest::TearDown();
    }

    ns::Ref<ns::Window> window;
};

// How many pixels of a part of the picture (x, then rows from the top) are
// near white, and how many dark.
struct Inks {
    int white = 0;
    int dark = 0;
};
Inks inksIn(const render::Picture& picture, int x0, int x1, int y0, int y1)
{
    Inks inks;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto p = picture.pixelAt(x, y);
            if (p.red > 230 && p.green > 230 && p.blue > 230)
                ++inks.white;
            if (p.red < 90 && p.green < 90 && p.blue < 90)
                ++inks.dark;
        }
    return inks;
}

TEST_F(TablePictureTest, TwoColumnsShowAtTheirSetWidthsAndTheSelectedRowsTextIsWhite)
{
    window = ns::make<ns::Window>(Rect(100, 100, 300, 120), ns::WindowStyleMask::Titled);
    auto people = ns::make<People>();
    auto scroll = ns::make<ns::ScrollView>(Rect(0, 0, 300, 120));
    window->contentView()->addSubview(scroll);
    auto table = ns::make<ns::TableView>();
    table->setRowHeight(kRowHeight);
    table->setIntercellSpacing(ns::Size(0, 0));
    table->setBackgroundColor(ns::Color::white());
    for (auto [name, width] : {std::pair{"name", 140.0}, {"role", 100.0}}) {
        auto column = ns::make<ns::TableColumn>(name);
        column->setWidth(width);
        table->addTableColumn(column);
    }
    table->setDataSource(people.get());
    table->setDelegate(people.get());
    scroll->setDocumentView(table);
    window->makeKeyAndOrderFront();
    window->makeFirstResponder(table.get());
    ns::RunLoop::main().runUntilIdle();  // the rows load as the window shows
    table->selectRowIndexes(ns::IndexSet(1), false);
    ns::RunLoop::main().runUntilIdle();

    EXPECT_EQ(table->tableColumns()[0]->width(), 140);
    EXPECT_EQ(table->tableColumns()[1]->width(), 100);
    const render::Picture picture = render::WindowPicture::of(*window, 1);
    ASSERT_EQ(picture.width(), 300);
    // The picture is the window's frame: its title bar over the content.
    const int top = int(ns::WindowTitleBar::barRect(*window).size.height);
    ASSERT_EQ(picture.height(), 120 + top);
    EXPECT_TRUE(rendertest::matchesGolden(picture, testpaths::source("tests/render/golden/two-column-table.png")));

    const int row1Top = top + int(kRowHeight);
    const int row1Bottom = top + int(2 * kRowHeight);
    // The selected row is blue across, with white text in both columns and
    // no dark text.
    const auto bar = picture.pixelAt(290, row1Top + 2);
    EXPECT_LT(bar.red, 40);
    EXPECT_GT(bar.blue, 180);
    for (auto [x0, x1] : {std::pair{0, 140}, {140, 240}}) {
        const Inks selected = inksIn(picture, x0, x1, row1Top, row1Bottom);
        EXPECT_GT(selected.white, 10) << "column from " << x0;
        EXPECT_EQ(selected.dark, 0) << "column from " << x0;
        // The row above: dark text on white in the same column.
        EXPECT_GT(inksIn(picture, x0, x1, top, row1Top).dark, 10) << "column from " << x0;
    }
    // Each column's text stays inside its column: the name's text ends
    // before 140, and nothing is written past the role column.
    EXPECT_EQ(inksIn(picture, 132, 144, top, row1Top).dark, 0);
    EXPECT_EQ(inksIn(picture, 240, 300, top, row1Top).dark, 0);
}

} // namespace
