// The framework's tracking scroll view: the pointer's entry, moves and
// exit reach the delegate, and scrolling under a still pointer reports a
// move at the pointer's place.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLIMTrackingScrollView.h"
#include "KCommonUI/KLTrackingScrollView.h"

#include "ns/ClipView.h"
#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/TableColumn.h"
#include "ns/TableView.h"
#include "ns/Value.h"

#include <string>
#include <vector>

namespace {

class TrackingScrollRecorder : public ns::Object, public KLTrackingScrollViewProtocol {
public:
    void mouseEnteredView(KLTrackingScrollView*, ns::Event&) override { calls.push_back("entered"); }
    void mouseMovedOnView(KLTrackingScrollView* view, ns::Event& event) override
    {
        calls.push_back("moved");
        // Where the pointer is over the document.
        auto* document = view->documentView();
        lastInDocument = document->convertPointFromView(event.locationInWindow(), nullptr);
    }
    void mouseExitedView(KLTrackingScrollView*, ns::Event&) override { calls.push_back("exited"); }
    void documentBoundsDidChange(KLTrackingScrollView*) override { calls.push_back("bounds"); }

    std::vector<std::string> calls;
    ns::Point lastInDocument;
};

class KLTrackingScrollViewTest : public kcommonui_fixture::WindowTest {
protected:
    // A table of 20-point rows, as tall as given, in a tracking scroll view
    // of the window; the recorder serves its rows and hears the reports.
    ns::Ref<ns::TableView> trackedTable(const ns::Ref<KLIMTrackingScrollView>& scroll, ns::Object* recorder,
                                        double height);
};

ns::Ref<ns::TableView> KLTrackingScrollViewTest::trackedTable(const ns::Ref<KLIMTrackingScrollView>& scroll,
                                                               ns::Object* recorder, double height)
{
    auto table = ns::make<ns::TableView>(ns::Rect(0, 0, 200, height));
    table->addTableColumn(ns::make<ns::TableColumn>("c"));
    table->setRowHeight(20);
    table->setIntercellSpacing({0, 0});
    table->setDataSource(dynamic_cast<ns::TableViewDataSource*>(recorder));
    scroll->setDocumentView(table);
    scroll->setDelegate(dynamic_cast<KLIMTrackingScrollViewDelegate*>(recorder));
    table->reloadData();
    runUntilIdle();
    return table;
}

TEST_F(KLTrackingScrollViewTest, PointerReportsFollowTheContentAsItScrolls)
{
    auto recorder = ns::make<TrackingScrollRecorder>();
    auto scroll = add(ns::make<KLTrackingScrollView>(), ns::Rect(20, 20, 200, 100));
    auto document = ns::make<ns::View>(ns::Rect(0, 0, 200, 1000));
    document->setFlipped(true);
    scroll->setDocumentView(document);
    scroll->setDelegate(recorder.get());
    runUntilIdle();

    app().moveMouseTo(outsideOf(*scroll));
    app().moveMouseTo(scroll->convertPointToScreen({100, 50}));
    ASSERT_FALSE(recorder->calls.empty());
    EXPECT_EQ(recorder->calls.front(), "entered");
    recorder->calls.clear();
    app().moveMouseTo(scroll->convertPointToScreen({100, 60}));
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"moved"});
    EXPECT_TRUE(scroll->isMouseInside());
    const ns::Point before = recorder->lastInDocument;

    // The content scrolls 200 points under the still pointer.
    recorder->calls.clear();
    scroll->contentView()->scrollToPoint({0, 200});
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"bounds", "moved"}));
    EXPECT_EQ(recorder->lastInDocument.x, before.x);
    EXPECT_EQ(std::abs(recorder->lastInDocument.y - before.y), 200);

    // Once the pointer left, scrolling reports only the new bounds.
    app().moveMouseTo(outsideOf(*scroll));
    recorder->calls.clear();
    scroll->contentView()->scrollToPoint({0, 0});
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"bounds"});
    EXPECT_FALSE(scroll->isMouseInside());
    // One tracking area, however often the view was asked to update them.
    scroll->updateTrackingAreas();
    EXPECT_EQ(scroll->trackingAreas().size(), 1u);
}

// A table of 30 rows of 20 points and what its tracking scroll view reports.
class HoverRecorder : public ns::Object, public KLIMTrackingScrollViewDelegate, public ns::TableViewDataSource {
public:
    long numberOfRowsInTableView(ns::TableView*) override { return 30; }
    void tableViewHoverRow(ns::TableView*, const ns::Value& row) override
    {
        calls.push_back("hover " + std::to_string(row.toInt64()));
    }
    void tableViewUnhoverRow(ns::TableView*, const ns::Value& row) override
    {
        calls.push_back("unhover " + std::to_string(row.toInt64()));
    }
    void updateWhenMouseMove(ns::Event*) override { calls.push_back("move"); }
    void updateWhenMouseExited(ns::Event*) override { calls.push_back("exit"); }
    void deselectedView(ns::Object*) override { calls.push_back("deselect"); }
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
};

TEST_F(KLTrackingScrollViewTest, TheHoverFollowsPointerAndKeyboardAndPausesForAMenu)
{
    auto recorder = ns::make<HoverRecorder>();
    auto scroll = add(ns::make<KLIMTrackingScrollView>(), ns::Rect(20, 20, 200, 100));
    auto table = trackedTable(scroll, recorder.get(), 600);
    EXPECT_EQ(scroll->hoveredRow(), -1);
    // An exit without an entry takes nothing.
    app().moveMouseTo(outsideOf(*scroll));
    EXPECT_EQ(recorder->take(), std::vector<std::string>{});

    // The pointer over row 1 (the table is flipped: 25 below its top), then row 2.
    auto screenAtRow = [&](double y) { return table->convertPointToScreen({50, y}); };
    app().moveMouseTo(screenAtRow(25));
    EXPECT_EQ(scroll->hoveredRow(), 1);
    // The entry and the move that brought it each report; the hover once.
    EXPECT_EQ(recorder->take(), (std::vector<std::string>{"hover 1", "move", "move"}));
    app().moveMouseTo(screenAtRow(45));
    EXPECT_EQ(recorder->take(), (std::vector<std::string>{"unhover 1", "hover 2", "move"}));
    EXPECT_NEAR(scroll->mouseLocationInView().x, 50, 0.01);

    // The keyboard moves it; rows past the table are none.
    scroll->hoverRow(5);
    EXPECT_EQ(recorder->take(), (std::vector<std::string>{"unhover 2", "hover 5"}));
    scroll->hoverRow(5);
    EXPECT_EQ(recorder->take(), std::vector<std::string>{});
    scroll->hoverRow(99);
    EXPECT_EQ(scroll->hoveredRow(), -1);
    EXPECT_EQ(recorder->take(), std::vector<std::string>{"unhover 5"});

    // Scrolling under the still pointer moves the hover at the end of the
    // pass, unless a row was just put there by keyboard.
    scroll->hoverRow(8);
    recorder->take();
    scroll->delayHoverRow(8);
    scroll->contentView()->scrollToPoint({0, 100});
    runUntilIdle();
    EXPECT_EQ(scroll->hoveredRow(), 8);
    ns::RunLoop::main().runFor(KLIMTrackingScrollView::kHoverHoldDelay + 0.05);
    EXPECT_EQ(scroll->hoveredRow(), 8);
    scroll->contentView()->scrollToPoint({0, 200});
    EXPECT_EQ(scroll->hoveredRow(), 8);
    runUntilIdle();
    EXPECT_EQ(scroll->hoveredRow(), 12);  // 45 below the top, 200 scrolled
    // Rows came or went: the hovered row is reported again.
    recorder->take();
    scroll->updateHoverRow();
    EXPECT_EQ(recorder->take(), std::vector<std::string>{"hover 12"});

    // A menu is open: the pointer is not followed, and its leaving neither.
    scroll->setStopForMenuPopup(true);
    app().moveMouseTo(screenAtRow(250));
    app().moveMouseTo(outsideOf(*scroll));
    EXPECT_EQ(scroll->hoveredRow(), 12);
    EXPECT_EQ(recorder->take(), std::vector<std::string>{});
    scroll->setStopForMenuPopup(false);
    app().moveMouseTo(screenAtRow(250));
    EXPECT_EQ(scroll->hoveredRow(), 12);
    app().moveMouseTo(outsideOf(*scroll));
    EXPECT_EQ(scroll->hoveredRow(), -1);
    EXPECT_EQ(recorder->take().back(), "exit");

    scroll->cleanUp();
    EXPECT_EQ(scroll->delegate(), nullptr);
    EXPECT_EQ(scroll->hoveredRow(), -1);
}

// A list shorter than its scroll view: a move onto the empty part below
// the last row tells the delegate that no row is under the pointer.
TEST_F(KLTrackingScrollViewTest, AMoveBelowTheLastRowReportsNoRow)
{
    class ShortList : public HoverRecorder {
    public:
        long numberOfRowsInTableView(ns::TableView*) override { return 2; }
    };
    auto recorder = ns::make<ShortList>();
    auto scroll = add(ns::make<KLIMTrackingScrollView>(), ns::Rect(20, 20, 200, 100));
    auto table = trackedTable(scroll, recorder.get(), 100);
    auto screenAt = [&](double y) { return table->convertPointToScreen({50, y}); };
    app().moveMouseTo(screenAt(25));
    recorder->take();
    app().moveMouseTo(screenAt(80));
    EXPECT_EQ(scroll->hoveredRow(), -1);
    EXPECT_EQ(recorder->take(), (std::vector<std::string>{"unhover 1", "deselect", "move"}));
    app().moveMouseTo(screenAt(5));
    EXPECT_EQ(recorder->take(), (std::vector<std::string>{"hover 0", "move"}));
    scroll->cleanUp();
}

} // namespace
