// The quick search drop-down's window and panel, and the search results'
// table: a borderless shadowed window that never takes the keyboard and
// stays out of screen sharing, a white rounded flipped panel, and a table
// whose reload keeps the selected row only while it still exists.
#include "search/KLPTSearchFileMenuItemView.h"
#include "search/KLPTSearchMenuWindow.h"
#include "search/KLPTSearchTableView.h"

#include "support/VirtualTime.h"

#include "KCommonUI/KLButtons.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/IndexSet.h"
#include "ns/TableColumn.h"

#include <gtest/gtest.h>

namespace ptuitest {
namespace {

// Checks the drop-down's window, panel, results table and file item on their own, each built
// directly under virtual time with no signed-in module. The window and panel are tested through
// their properties and recorded drawing, the table by changing its data source between reloads,
// and the file item by triggering its buttons and catching what its blocks receive.
class SearchMenuWindowTest : public testsupport::VirtualTimeTest {};

TEST_F(SearchMenuWindowTest, TheWindowIsBorderlessShadowedClearAndNeverKeyOrShared)
{
    auto window = ns::make<KLPTSearchMenuWindow>(ns::Rect(0, 0, 300, 20), false);
    EXPECT_EQ(window->styleMask(), ns::WindowStyleMask::Borderless);
    EXPECT_TRUE(window->hasShadow());
    EXPECT_FALSE(window->isOpaque());
    // A clear, non-opaque window lets whatever lies behind show through outside the panel's
    // rounded corners; an opaque one would fill them in as a square.
    EXPECT_EQ(window->backgroundColor()->alphaComponent(), 0);
    // Taking key status would move typing away from the field the user is searching in.
    EXPECT_FALSE(window->canBecomeKeyWindow());
    EXPECT_FALSE(window->canBecomeMainWindow());
    EXPECT_EQ(window->sharingType(), ns::WindowSharingType::None);

    const ns::Dict shadow = KLPTSearchMenuWindow::shadowParameters();
    // Five settings for each of two states make ten entries. The size check catches an extra key
    // that the loop below would not ask for.
    EXPECT_EQ(shadow.size(), 10u);
    for (const char* state : {"Active", "Inactive"}) {
        SCOPED_TRACE(state);
        const std::string s = state;
        EXPECT_DOUBLE_EQ(shadow.at("com.apple.WindowShadowDensity" + s).toDouble(), 0.2);
        EXPECT_EQ(shadow.at("com.apple.WindowShadowRadius" + s).toInt64(), 12);
        EXPECT_DOUBLE_EQ(shadow.at("com.apple.WindowShadowRimDensity" + s).toDouble(), 0.5);
        EXPECT_EQ(shadow.at("com.apple.WindowShadowRimStyleHard" + s).toInt64(), 0);
        EXPECT_EQ(shadow.at("com.apple.WindowShadowVerticalOffset" + s).toInt64(), 4);
    }
}

TEST_F(SearchMenuWindowTest, ThePanelIsFlippedAndFillsItselfWhiteWithRoundedCorners)
{
    auto window = ns::make<KLPTSearchMenuWindow>(ns::Rect(0, 0, 300, 100), false);
    auto panel = ns::make<KLPTRoundedCornersView>(ns::Rect(0, 0, 300, 100));
    EXPECT_TRUE(panel->isFlipped());
    EXPECT_DOUBLE_EQ(panel->cornerRadius, 8);
    window->setContentView(panel);
    window->orderFront();
    window->display();
    // Stays 0 if the window has no backing store, so that case fails the expectation too. Exactly
    // one white fill is allowed: a second would mean the panel paints itself twice.
    size_t whiteFills = 0;
    if (ns::GraphicsContext* store = window->backingStore())
        for (const auto& op : store->flattenedOps())
            if (const auto* fill = op.as<ns::DrawOp::FillPath>(); fill && fill->color)
                whiteFills += fill->color->hexString() == ns::Color::white()->hexString() ? 1 : 0;
    EXPECT_EQ(whiteFills, 1u);
}

// The row count can be changed at will between reloads; the table is told of a change by calling
// reloadData.
class CountedRows : public ns::TableViewDataSource {
public:
    long numberOfRowsInTableView(ns::TableView*) override { return rows; }
    long rows = 5;
};

TEST_F(SearchMenuWindowTest, AReloadKeepsTheSelectedRowWhileItExists)
{
    auto table = ns::make<KLPTSearchTableView>(ns::Rect(0, 0, 300, 200));
    table->addTableColumn(ns::make<ns::TableColumn>("name"));
    CountedRows rows;
    table->setDataSource(&rows);
    table->reloadData();
    EXPECT_FALSE(table->needsPanelToBecomeKey());
    EXPECT_TRUE(table->acceptsFirstResponder());

    struct Case {
        long selected, rowsAfter, expected;
    };
    // Rows count from 0: with four rows left, row 3 is the last and stays selected, while with
    // three left it is gone and the selection becomes -1. No selection stays no selection.
    for (const Case& c : {Case{3, 5, 3}, Case{3, 4, 3}, Case{3, 3, -1}, Case{0, 1, 0}, Case{-1, 5, -1}}) {
        SCOPED_TRACE(std::to_string(c.selected) + " of " + std::to_string(c.rowsAfter));
        // Back to five rows first, because the case before may have left too few for the row to be
        // selected.
        rows.rows = 5;
        table->reloadData();
        // An empty set stands for -1, which would turn into a huge index if cast to size_t.
        table->selectRowIndexes(c.selected >= 0 ? ns::IndexSet(size_t(c.selected)) : ns::IndexSet(), false);
        rows.rows = c.rowsAfter;
        table->reloadData();
        EXPECT_EQ(table->selectedRow(), c.expected);
    }
    // The table holds a plain pointer to rows, which is declared later and so destroyed earlier.
    // Detaching it keeps the table from being left with a dangling source.
    table->setDataSource(nullptr);
}

TEST_F(SearchMenuWindowTest, AFileShareItemOpensItsConversationAndUnsharesOnlyWithTheRight)
{
    for (const bool canDelete : {true, false}) {
        SCOPED_TRACE(canDelete ? "may unshare" : "may not unshare");
        auto item = ns::make<KLPTSearchFileMenuItemView>();
        item->initWithTitle("Team", "team@conf", canDelete);
        item->setFileID("w1");
        EXPECT_EQ(item->frame(), ns::Rect(0, 0, 207, 32));
        EXPECT_EQ(item->textButton()->frame(), ns::Rect(0, 0, 177, 32));
        EXPECT_EQ(item->textButton()->title(), "Team");
        EXPECT_EQ(item->textButton()->toolTip(), "Team");
        // The text button ends at 177, so 4 points separate the two; 8 above and 8 below centre
        // the 16-point button in the 32-point row.
        EXPECT_EQ(item->deleteButton()->frame(), ns::Rect(181, 8, 16, 16));
        EXPECT_EQ(item->deleteButton()->toolTip(), "Delete from Team");
        EXPECT_EQ(item->deleteButton()->isHidden(), !canDelete);

        std::string opened;
        ns::Dict unshared;
        item->setSelectedBlock([&](const std::string& session) { opened = session; });
        item->setDeleteBlock([&](const ns::Dict& info) { unshared = info; });
        item->textButton()->performClick(nullptr);
        EXPECT_EQ(opened, "team@conf");
        item->deleteAction();
        // The file ID comes from setFileID; the session and the group name come from
        // initWithTitle, so both calls have to precede the deletion.
        EXPECT_EQ(unshared.at("fileID").stringValue(), "w1");
        EXPECT_EQ(unshared.at("sessionID").stringValue(), "team@conf");
        EXPECT_EQ(unshared.at("groupName").stringValue(), "Team");

        const std::string dark = ns::Color::fromRGB255(0x23, 0x23, 0x33)->hexString();
        EXPECT_EQ(item->textButton()->titleColor()->hexString(), dark);
        item->setHovered(true);
        EXPECT_EQ(item->textButton()->titleColor()->hexString(), ns::Color::white()->hexString());
        item->setHovered(false);
        EXPECT_EQ(item->textButton()->titleColor()->hexString(), dark);
    }
}

} // namespace
} // namespace ptuitest
