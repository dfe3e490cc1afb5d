/*
 * Drives a matrix of cells through simulated clicks, drags, keys and direct calls, and compares
 * selection, geometry, drawing and sent actions. The fixture's factory makes cells that write
 * their drawing to one log, while the matrix's action handler writes to another, which take()
 * returns in the tests. Cells are tagged row by row, so a tag in a log line tells which cell was
 * meant. The tests cover the radio, highlight, list and track modes, redraw requests and tool
 * tips.
 */
#include "ControlFixture.h"
#include "support/SameValueSetters.h"

#include "ns/ButtonCell.h"
#include "ns/Matrix.h"

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;
using ns::MatrixMode;

// Records where it is drawn and with which state.
class MatrixTestCell : public ns::ButtonCell {
public:
    // The log is borrowed and must outlive the cell. Radio type makes the state follow the
    // matrix's selection, which the drawing log then shows.
    explicit MatrixTestCell(Log* log) : log_(log) { setButtonType(ns::ButtonType::Radio); }
    void drawWithFrame(ns::Rect frame, ns::View* view) override
    {
        // Writes tag@x,y=state, so "3@62,18=1" is the cell tagged 3, drawn at 62,18 while on.
        log_->push_back(std::to_string(tag()) + "@" + std::to_string(int(frame.origin.x)) + "," +
                        std::to_string(int(frame.origin.y)) + "=" + std::to_string(state()));
        ns::ButtonCell::drawWithFrame(frame, view);
    }

private:
    Log* log_;
};

class MatrixTest : public ControlTest {
protected:
    // rows x columns cells of 58 x 16 with spacing 4 x 2, tagged 0, 1, … row by row.
    ns::Ref<ns::Matrix> addMatrix(MatrixMode mode, size_t rows, size_t columns)
    {
        // The frame starts with no size and gets it from sizeToCells() below. The matrix calls the
        // factory again when it grows, and the factory captures the fixture, so the matrix must
        // not grow after the fixture is gone.
        auto m = ns::make<ns::Matrix>(ns::Rect(10, 10, 0, 0), mode,
                                      [this] { return ns::Ref<ns::Cell>(ns::make<MatrixTestCell>(&drawn)); }, rows,
                                      columns);
        m->setCellSize({58, 16});
        m->setIntercellSpacing({4, 2});
        m->sizeToCells();
        // Tags are given once, here; cells that a later addColumn() makes are not numbered by this
        // loop.
        for (size_t i = 0; i < m->cells().size(); ++i)
            m->cells()[i]->setTag(int64_t(i));
        // Reads the tag at the moment of sending, so the log also proves that the selection
        // changed before the action went out.
        m->setActionHandler([this](ns::Object* sender) {
            log.push_back("tag " + std::to_string(static_cast<ns::Matrix*>(sender)->selectedTag()));
        });
        content()->addSubview(m);
        return m;
    }
    void clickCell(const ns::Matrix& m, size_t row, size_t column)
    {
        // The cell frame is in the matrix's own coordinates, while the simulated mouse works in
        // screen coordinates.
        click(onScreen(m, ns::center(m.cellFrameAtRow(row, column))));
    }
    Log drawn;
};

TEST_F(MatrixTest, GeometryFindsCellsAndLeavesTheSpacingEmpty)
{
    auto m = addMatrix(MatrixMode::Radio, 2, 2);
    // Two cells and one gap each way: 58 + 4 + 58 = 120 wide and 16 + 2 + 16 = 34 high.
    EXPECT_EQ(m->frame(), ns::Rect(10, 10, 120, 34));
    EXPECT_EQ(m->cellFrameAtRow(1, 1), ns::Rect(62, 18, 58, 16));
    // The gaps run from 58 to 62 across and from 16 to 18 down, so 59 and 17 miss, while 62,18 is
    // the first point of the last cell. 121 lies past the 120 width.
    struct Case {
        ns::Point p;
        bool hit;
        size_t row, column;
    } cases[] = {{{0, 0}, true, 0, 0},   {{57.9, 15.9}, true, 0, 0}, {{59, 5}, false, 0, 0},
                 {{5, 17}, false, 0, 0}, {{62, 18}, true, 1, 1},     {{121, 5}, false, 0, 0},
                 {{-1, 5}, false, 0, 0}};
    for (const auto& c : cases) {
        // 9 is no valid index in a 2 x 2 matrix, so a hit that fails to write its results is
        // noticed.
        size_t r = 9, col = 9;
        EXPECT_EQ(m->getRowColumnForPoint(c.p, &r, &col), c.hit) << c.p.x << "," << c.p.y;
        if (c.hit) {
            EXPECT_EQ(std::make_pair(r, col), std::make_pair(c.row, c.column)) << c.p.x << "," << c.p.y;
        }
    }

    // Growing keeps the existing cells; the new ones come from the factory.
    ns::Cell* kept = m->cellAtRow(1, 0);
    m->addColumn();
    EXPECT_EQ(m->numberOfColumns(), 3u);
    EXPECT_EQ(m->cellAtRow(1, 0), kept);
    ASSERT_NE(m->cellAtRow(1, 2), nullptr);
    EXPECT_NE(dynamic_cast<MatrixTestCell*>(m->cellAtRow(1, 2)), nullptr);
    EXPECT_EQ(m->cellAtRow(2, 0), nullptr);
    // Rows 0 and 1 exist; a cell for row 2 is refused rather than making the matrix grow.
    EXPECT_FALSE(m->putCell(ns::make<ns::ButtonCell>(), 2, 0));
}

TEST_F(MatrixTest, RadioModeKeepsExactlyOneCellOnThroughClicksTagsAndKeys)
{
    auto m = addMatrix(MatrixMode::Radio, 1, 3);
    EXPECT_EQ(m->selectedCell(), nullptr);
    // -1 stands for no selection, since 0 is the tag of the first cell.
    EXPECT_EQ(m->selectedTag(), -1);

    clickCell(*m, 0, 2);
    clickCell(*m, 0, 1);
    EXPECT_EQ(take(), (Log{"tag 2", "tag 1"}));
    EXPECT_EQ(m->selectedRow(), 0);
    EXPECT_EQ(m->selectedColumn(), 1);
    // The star marks the selected cell; the titles are empty.
    EXPECT_EQ(m->dumpSummary(), "cells=[\"\", \"\"*, \"\"]");

    // Without empty selection a selection out of range is refused.
    m->selectCellAtRow(-1, -1);
    m->deselectAllCells();
    EXPECT_EQ(m->selectedTag(), 1);
    EXPECT_TRUE(m->selectCellWithTag(0));
    EXPECT_FALSE(m->selectCellWithTag(42));
    EXPECT_EQ(m->selectedTag(), 0);
    EXPECT_EQ(m->cellWithTag(2), m->cellAtRow(0, 2));
    EXPECT_EQ(m->cellWithTag(42), nullptr);
    EXPECT_EQ(take(), Log{});  // the program's selection sends nothing

    // Arrow keys move the selection, skipping a disabled cell and stopping at the edge.
    ns::Control::setFullKeyboardAccessEnabled(true);
    ASSERT_TRUE(window->makeFirstResponder(m.get()));
    m->cellAtRow(0, 1)->setEnabled(false);
    // From tag 0 the first press skips disabled tag 1 and lands on 2, and the second finds no
    // further cell and sends nothing. The left arrow skips tag 1 again and returns to 0, so three
    // presses give two actions.
    key(ns::KeyCode::RightArrow, "\xef\x9c\x83");
    key(ns::KeyCode::RightArrow, "\xef\x9c\x83");
    pressLeft();
    EXPECT_EQ(take(), (Log{"tag 2", "tag 0"}));
    // Counts the states of the cells themselves, which could disagree with what selectedTag()
    // reports.
    int on = 0;
    for (const auto& c : m->cells())
        on += c->state() == ns::ControlStateValue::On;
    EXPECT_EQ(on, 1);

    // A click on a disabled cell, or a press released elsewhere, does nothing.
    clickCell(*m, 0, 1);
    // The press starts in the cell tagged 2 and ends over the one tagged 0: no action is sent, the
    // selection stays, and the pressed cell must lose its highlight.
    press(onScreen(*m, ns::center(m->cellFrameAtRow(0, 2))));
    drag(onScreen(*m, ns::center(m->cellFrameAtRow(0, 0))));
    release(onScreen(*m, ns::center(m->cellFrameAtRow(0, 0))));
    EXPECT_EQ(take(), Log{});
    EXPECT_EQ(m->selectedTag(), 0);
    EXPECT_FALSE(m->cellAtRow(0, 2)->isHighlighted());

    // The same deselectAllCells() call that was refused above now clears the selection and turns
    // the cell off.
    m->setAllowsEmptySelection(true);
    m->deselectAllCells();
    EXPECT_EQ(m->selectedCell(), nullptr);
    EXPECT_EQ(m->cellAtRow(0, 0)->state(), ns::ControlStateValue::Off);
}

TEST_F(MatrixTest, OtherModesAndNamedActionReachTheTarget)
{
    control_fixture::ActionTarget target(&log);
    auto m = addMatrix(MatrixMode::Highlight, 2, 1);
    for (const auto& c : m->cells())
        static_cast<ns::ButtonCell*>(c.get())->setButtonType(ns::ButtonType::Switch);
    // Without the handler, what reaches the log comes from the target and the named action.
    m->setActionHandler(nullptr);
    m->setTarget(&target);
    m->setAction("clicked:");
    clickCell(*m, 1, 0);
    EXPECT_EQ(m->cellAtRow(1, 0)->state(), ns::ControlStateValue::On);
    clickCell(*m, 1, 0);
    EXPECT_EQ(m->cellAtRow(1, 0)->state(), ns::ControlStateValue::Off);
    EXPECT_EQ(m->selectedRow(), 1);
    EXPECT_EQ(take(), (Log{"clicked:", "clicked:"}));
    EXPECT_EQ(target.lastSender.get(), m.get());

    m->setMode(MatrixMode::List);
    clickCell(*m, 0, 0);
    EXPECT_TRUE(m->cellAtRow(0, 0)->isHighlighted());
    EXPECT_FALSE(m->cellAtRow(1, 0)->isHighlighted());

    m->setMode(MatrixMode::Track);
    // Tracking sends the action but leaves no cell selected. The two log entries are one from the
    // list click and one from this one.
    clickCell(*m, 1, 0);
    EXPECT_EQ(m->selectedCell(), nullptr);
    EXPECT_EQ(take(), (Log{"clicked:", "clicked:"}));
}

// Forms choose every option again when they reset: the same choice asks
// for no redraw.
TEST_F(MatrixTest, TheSameChoiceAgainAsksForNoRedraw)
{
    // With other false each setter repeats what the factory below has set: Radio mode and tag 3,
    // which is row 1, column 1 (1 * 2 + 1). With other true it sets something different.
    const std::vector<testsupport::SameValueSetter<ns::Matrix>> setters = {
        {"cell by tag", [](ns::Matrix& m, bool other) { m.selectCellWithTag(other ? 1 : 3); }},
        {"cell at row", [](ns::Matrix& m, bool other) { m.selectCellAtRow(other ? 0 : 1, 1); }},
        {"mode", [](ns::Matrix& m, bool other) { m.setMode(other ? MatrixMode::Highlight : MatrixMode::Radio); }},
    };
    testsupport::expectSameValueAsksForNoRedraw<ns::Matrix>(setters, [&] {
        auto m = addMatrix(MatrixMode::Radio, 2, 2);
        m->selectCellWithTag(3);
        return m;
    });
    // In a list the choice is the highlight.
    auto list = addMatrix(MatrixMode::List, 1, 2);
    list->selectCellAtRow(0, 1);
    // Drawing first settles the redraw still due from the setup, so needsDisplay() then tells
    // about the next selection alone.
    drawingOf(*list);
    list->selectCellAtRow(0, 1);
    EXPECT_FALSE(list->needsDisplay());
    list->selectCellAtRow(0, 0);
    EXPECT_TRUE(list->needsDisplay());
    EXPECT_TRUE(list->cells()[0]->isHighlighted());
    EXPECT_FALSE(list->cells()[1]->isHighlighted());
}

TEST_F(MatrixTest, DrawsEachCellInItsFrameWithItsState)
{
    auto m = addMatrix(MatrixMode::Radio, 2, 2);
    m->selectCellWithTag(3);
    drawingOf(*m);
    // Cells are drawn row by row, and the one selected by tag 3 is the one with state 1.
    EXPECT_EQ(drawn, (Log{"0@0,0=0", "1@62,0=0", "2@0,18=0", "3@62,18=1"}));
}

} // namespace

namespace {

TEST_F(MatrixTest, EachCellKeepsItsOwnToolTipUntilItLeaves)
{
    auto m = addMatrix(MatrixMode::Radio, 3, 1);
    ns::Cell* first = m->cellAtRow(0, 0);
    ns::Cell* second = m->cellAtRow(1, 0);
    m->setToolTipForCell("All messages, with a long title", first);
    m->setToolTipForCell("Mentions", second);
    EXPECT_EQ(m->toolTipForCell(first), "All messages, with a long title");
    EXPECT_EQ(m->toolTipForCell(second), "Mentions");
    EXPECT_EQ(m->toolTipForCell(m->cellAtRow(2, 0)), "");
    // An empty tip removes it; a replaced cell takes its tip along.
    m->setToolTipForCell("", second);
    EXPECT_EQ(m->toolTipForCell(second), "");
    // Tips belong to the cell object, not to its place. The new cell is looked up again, as first
    // may no longer exist once it is replaced.
    ASSERT_TRUE(m->putCell(ns::make<ns::ButtonCell>(), 0, 0));
    EXPECT_EQ(m->toolTipForCell(m->cellAtRow(0, 0)), "");
    // A null cell has to be accepted; the test asks no more than that the call returns.
    m->setToolTipForCell("x", nullptr);
}

} // namespace
