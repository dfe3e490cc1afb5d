// Scroll views with a fixed scroller style, a height that follows a table
// and a blue frame; views that report the pointer; the view that greys
// itself out; and the accessibility-hidden cells.
#include "WidgetsFixture.h"

#include "main_window/widgets/KLAccessibilityButtonCell.h"
#include "main_window/widgets/KLAccessibilityIgnoreButtonCell.h"
#include "main_window/widgets/KLAccessibilityIgnoreImageCell.h"
#include "main_window/widgets/KLAccessibilityIgnoreImageView.h"
#include "main_window/widgets/KLAccessibilityIgnoreTextFieldCell.h"
#include "main_window/widgets/KLChatsTrackingDrawingView.h"
#include "main_window/widgets/KLCommonScrollView.h"
#include "main_window/widgets/KLEnableView.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "main_window/widgets/KLImageContainerView.h"
#include "main_window/widgets/KLScrollView.h"
#include "main_window/widgets/KLTableScrollView.h"

#include "KCommonUI/KLButtons.h"

#include "ca/Layer.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/TableColumn.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/TrackingArea.h"

#include <algorithm>

namespace {

// Serves as both data source and delegate, with a row count that the test changes from outside.
// The table learns of a new count only through reloadData. It is handed over as a plain pointer,
// so the test holds a reference for as long as the table may ask.
class ScrollRows : public ns::Object, public ns::TableViewDataSource, public ns::TableViewDelegate {
public:
    long numberOfRowsInTableView(ns::TableView*) override { return rows; }
    double heightOfRow(ns::TableView*, long) override { return 30; }
    long rows = 0;
};

class KLScrollAndSmallViewsTest : public widgets_test::WidgetsTest {};

TEST_F(KLScrollAndSmallViewsTest, ScrollViewAlwaysUsesOverlayScrollers)
{
    auto scroll = show(ns::make<KLScrollView>(), ns::Rect(10, 10, 200, 100));
    EXPECT_EQ(scroll->scrollerStyle(), ns::ScrollerStyle::Overlay);
    // The setter accepts the call without complaint but the style stays as it was, so code that
    // passes on a system preference cannot bring the legacy scrollers back.
    scroll->setScrollerStyle(ns::ScrollerStyle::Legacy);
    EXPECT_EQ(scroll->scrollerStyle(), ns::ScrollerStyle::Overlay);
}

TEST_F(KLScrollAndSmallViewsTest, TableScrollViewGrowsWithItsTableUpToSevenRows)
{
    auto rows = ns::make<ScrollRows>();
    auto scroll = show(ns::make<KLTableScrollView>(), ns::Rect(10, 10, 200, 100));
    auto table = ns::make<ns::TableView>(ns::Rect(0, 0, 200, 100));
    table->addTableColumn(ns::make<ns::TableColumn>("name"));
    table->setDataSource(rows.get());
    table->setDelegate(rows.get());
    scroll->setDocumentView(table);
    scroll->setTableView(table.get());
    // One row takes its own height plus the gap to the next, so seven rows need 7 * (30 + gap)
    // points.
    const double rowPitch = 30 + table->intercellSpacing().height;
    struct Case {
        long rows;
        double height;
    };
    for (const Case c : {Case{6, table->fittingSize().height}, Case{7, 7 * rowPitch}, Case{20, 7 * rowPitch}}) {
        SCOPED_TRACE(c.rows);
        rows->rows = c.rows;
        table->reloadData();
        // Up to six rows the scroll view asks for just the table's fitting size, read afresh after
        // the reload. From seven on the height stays at seven pitches, so 7 and 20 rows give the
        // same answer while the width still follows the table.
        if (c.rows == 6)
            EXPECT_EQ(scroll->intrinsicContentSize(), table->fittingSize());
        else
            EXPECT_EQ(scroll->intrinsicContentSize(), ns::Size(table->fittingSize().width, c.height));
    }
    // Without a table there is nothing to measure, and the view then reports no intrinsic size in
    // either direction instead of a size of zero, which layout would take as a wish to vanish.
    scroll->setTableView(nullptr);
    EXPECT_EQ(scroll->intrinsicContentSize(), ns::Size(ns::ViewNoIntrinsicMetric, ns::ViewNoIntrinsicMetric));
}

TEST_F(KLScrollAndSmallViewsTest, CommonScrollViewDrawsABlueRoundedFrameAtTheScreenScale)
{
    // The screen is set up before the view is shown, so the view meets the scale of 2 from the
    // start; the last check of this test depends on it.
    ns::Screen::configure({{ns::Rect(0, 0, 1440, 900), ns::Rect(0, 0, 1440, 875), 2.0, "Retina"}});
    auto scroll = show(ns::make<KLCommonScrollView>(), ns::Rect(10, 10, 200, 100));
    scroll->setWantsLayer(true);
    // Drawing is forced here, so the layer's look can be read at once without waiting for the next
    // display pass.
    scroll->display();
    ca::Layer* layer = scroll->layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->borderColor()->isEqual(ns::Color::fromHex(0x0E71EB).get()));
    EXPECT_TRUE(layer->backgroundColor()->isEqual(ns::Color::white().get()));
    EXPECT_EQ(layer->cornerRadius(), 10);
    EXPECT_EQ(layer->borderWidth(), 1);
    EXPECT_EQ(layer->contentsScale(), 2.0);
}

TEST_F(KLScrollAndSmallViewsTest, EnableViewStopsClicksAndKeysWhileDisabled)
{
    auto container = show(ns::make<KLEnableView>(), ns::Rect(10, 10, 200, 100));
    auto button = ns::make<ns::Button>(ns::Rect(10, 10, 80, 24));
    container->addSubview(button);
    int clicks = 0;
    button->setActionHandler([&](ns::Object*) { ++clicks; });
    // New: disabled, yet fully opaque until told.
    EXPECT_FALSE(container->enable());
    EXPECT_EQ(container->alphaValue(), 1.0);
    click(*button);
    EXPECT_EQ(clicks, 0);

    container->setEnable(true);
    EXPECT_EQ(container->alphaValue(), 1.0);
    click(*button);
    EXPECT_EQ(clicks, 1);
    container->setEnable(false);
    EXPECT_EQ(container->alphaValue(), 0.5);
    // The count staying at 1 shows that the button inside is shut off by its container, since the
    // button itself was never disabled.
    click(*button);
    EXPECT_EQ(clicks, 1);

    // Keys reach the next responder only while enabled.
    struct KeyCatcher : ns::View {
        int keys = 0;
        void keyDown(ns::Event&) override { ++keys; }
    };
    // Adding the container to the catcher moves it out of its old place and makes the catcher its
    // next responder, which is where unhandled keys go. The container is still disabled from the
    // step above.
    auto catcher = show(ns::make<KeyCatcher>(), ns::Rect(250, 10, 100, 100));
    catcher->addSubview(container);
    auto key = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Space, " ", window.get());
    // The event is handed straight to the container, so the result does not depend on which view
    // has the focus.
    container->keyDown(*key);
    EXPECT_EQ(catcher->keys, 0);
    container->setEnable(true);
    container->keyDown(*key);
    EXPECT_EQ(catcher->keys, 1);
}

TEST_F(KLScrollAndSmallViewsTest, ChatsTrackingViewReportsThePointerWhileInAWindow)
{
    auto view = show(ns::make<KLChatsTrackingDrawingView>(), ns::Rect(10, 10, 100, 60));
    std::vector<bool> reports;
    view->setMouseLocationChange([&](bool inside) { reports.push_back(inside); });
    ASSERT_NE(view->area(), nullptr);
    // With this option the area follows the visible part of the view by itself, so it needs no new
    // rectangle when the view is resized or scrolled.
    EXPECT_TRUE(view->area()->hasOption(ns::TrackingAreaOption::InVisibleRect));
    EXPECT_EQ(view->trackingAreas().size(), 1u);

    // The pointer starts outside, so the next move is a real entry. The list below also shows that
    // this first move reports nothing.
    app().moveMouseTo(view->convertPointToScreen({-20, -20}));
    app().moveMouseTo(centreOf(*view));
    EXPECT_TRUE(view->isCurrentMouseOnView());
    app().moveMouseTo(view->convertPointToScreen({150, 30}));
    EXPECT_FALSE(view->isCurrentMouseOnView());
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    // Exactly the view's zero point counts as no location.
    app().moveMouseTo(view->convertPointToScreen({0, 0}));
    // The point lies within the view's bounds, so the answer comes from the special case and not
    // from the geometry.
    EXPECT_FALSE(view->isCurrentMouseOnView());

    // Out of the window the area goes; clean-up drops the handler.
    view->removeFromSuperview();
    EXPECT_EQ(view->area(), nullptr);
    EXPECT_TRUE(view->trackingAreas().empty());
    // The drawing handler is set only so that the clean-up has something to drop in the base class
    // as well as in the view itself.
    view->setDrawingHandler([](KLDrawingView*, ns::Rect) {});
    view->cleanUp();
    EXPECT_FALSE(view->hasMouseLocationChange());
    EXPECT_FALSE(view->hasDrawingHandler()) << "the base's clean-up runs first";
}

// The header bar's pop-out button shows while the pointer is over the bar.
// Showing it makes the button re-check its hover state, and the exit it sends
// itself, like a button's own exits, goes up to the bar: none of them may
// read as the pointer leaving the bar.
TEST_F(KLScrollAndSmallViewsTest, ChatsTrackingViewReportsOnlyItsOwnAreaNotItsSubviews)
{
    auto bar = show(ns::make<KLChatsTrackingDrawingView>(), ns::Rect(10, 10, 300, 60));
    auto popOut = ns::make<KLIMOnlyImageButton>(ns::Rect(260, 18, 24, 24));
    // The button begins hidden, as it is while the pointer is away; the first report is what shows
    // it.
    popOut->setHidden(true);
    bar->addSubview(popOut);
    auto members = ns::make<KLButton>(ns::Rect(40, 18, 40, 24));
    bar->addSubview(members);
    std::vector<bool> reports;
    // The handler changes the button's visibility from inside the report, so the button's own
    // hover check runs while the bar is still busy reporting. That is the nesting this test is
    // after.
    bar->setMouseLocationChange([&](bool inside) {
        reports.push_back(inside);
        popOut->setHidden(!inside);
    });

    app().moveMouseTo(bar->convertPointToScreen({-20, -20}));
    app().moveMouseTo(bar->convertPointToScreen({150, 30}));
    EXPECT_FALSE(popOut->isHidden());
    // The route leads from bare bar to each button's centre and back. Every step makes a button
    // see an entry or an exit, while the pointer never leaves the bar's 300 by 60 points.
    app().moveMouseTo(members->convertPointToScreen({20, 12}));
    app().moveMouseTo(bar->convertPointToScreen({150, 30}));
    app().moveMouseTo(popOut->convertPointToScreen({12, 12}));
    app().moveMouseTo(bar->convertPointToScreen({150, 30}));
    EXPECT_FALSE(popOut->isHidden());
    // One single entry must have been reported; an exit passed up from a button would add a false
    // here and hide the pop-out button under the pointer.
    EXPECT_EQ(reports, (std::vector<bool>{true}));

    // Hiding the button on the way out may repeat the exit; it never enters.
    app().moveMouseTo(bar->convertPointToScreen({150, 90}));
    EXPECT_TRUE(popOut->isHidden());
    // Since a repeated exit is allowed, the exact list is not compared. What counts is that there
    // was one entry and that the last word is an exit.
    EXPECT_EQ(std::count(reports.begin(), reports.end(), true), 1);
    EXPECT_FALSE(reports.back());
}

// Keeps the order of the hover reports and the sender of the latest one. The sender is stored as a
// plain pointer for comparison and is not kept alive by it.
class ScrollHoverRecorder : public ns::Object, public KLMouseEventDelegate {
public:
    void senderMouseHover(ns::Object* sender, bool hovered) override
    {
        last = sender;
        hovers.push_back(hovered);
    }
    ns::Object* last = nullptr;
    std::vector<bool> hovers;
};

TEST_F(KLScrollAndSmallViewsTest, ImageContainerKeepsOneTrackingAreaAcrossWindows)
{
    auto recorder = ns::make<ScrollHoverRecorder>();
    auto view = show(ns::make<KLImageContainerView>(), ns::Rect(10, 10, 80, 80));
    view->setDelegate(recorder.get());
    EXPECT_EQ(view->trackingAreas().size(), 1u);
    // The framework may ask for an update at any time, so a repeated call must not add a second
    // area, which would double each hover report.
    view->updateTrackingAreas();
    EXPECT_EQ(view->trackingAreas().size(), 1u);

    app().moveMouseTo(view->convertPointToScreen({-20, -20}));
    app().moveMouseTo(centreOf(*view));
    app().moveMouseTo(view->convertPointToScreen({150, 150}));
    EXPECT_EQ(recorder->hovers, (std::vector<bool>{true, false}));
    EXPECT_EQ(recorder->last, view.get());

    auto other = ns::make<ns::Window>(ns::Rect(700, 100, 300, 300), ns::WindowStyleMask::Titled);
    // The view moves straight from one window to the other, with no removal by the test in
    // between. The area made for the first window must not be left over beside the new one.
    other->contentView()->addSubview(view);
    EXPECT_EQ(view->trackingAreas().size(), 1u);
    view->removeFromSuperview();
    EXPECT_TRUE(view->trackingAreas().empty());
    // Both the view's list and its own reference are checked, since a reference left behind would
    // point at an area that is no longer in use.
    EXPECT_EQ(view->trackingArea(), nullptr);

    // A layer-backed container clips to its bounds.
    view->setWantsLayer(true);
    ASSERT_NE(view->layer(), nullptr);
    EXPECT_TRUE(view->layer()->masksToBounds());
}

// Stands in for an owner that changes what a button cell tells assistive tools. The flag can be
// switched during a test, and the frame that was offered is kept so the test can check what the
// cell passed in.
class ScrollFrameAdjuster : public ns::Object, public KLAccessibilityButtonCellDelegate {
public:
    bool cellAccessibilityIsIgnored(KLAccessibilityButtonCell*) override { return ignore; }
    ns::Rect cellAccessibilityAdjustedFrameInScreenCoordinate(KLAccessibilityButtonCell*, ns::Rect proposed) override
    {
        proposedSeen = proposed;
        // A negative inset makes the rectangle larger: 100 by 20 points become 108 by 28, with the
        // centre unchanged.
        return ns::insetRect(proposed, -4, -4);
    }
    bool ignore = true;
    ns::Rect proposedSeen;
};

TEST_F(KLScrollAndSmallViewsTest, AccessibilityHiddenCellsAndTheDelegatedButtonCell)
{
    auto label = show(ns::make<ns::TextField>(), ns::Rect(10, 10, 100, 20));
    label->setCell(ns::make<KLAccessibilityIgnoreTextFieldCell>());
    // The text field is an ordinary one, so its answer comes from the cell it was just given. The
    // same holds for the button below.
    EXPECT_FALSE(label->isAccessibilityElement());
    auto plainButton = show(ns::make<ns::Button>(), ns::Rect(10, 40, 100, 20));
    plainButton->setCell(ns::make<KLAccessibilityIgnoreButtonCell>("OK"));
    EXPECT_FALSE(plainButton->isAccessibilityElement());
    EXPECT_TRUE(ns::make<KLAccessibilityIgnoreImageCell>()->accessibilityIsIgnored());
    auto image = ns::make<KLAccessibilityIgnoreImageView>();
    EXPECT_FALSE(image->isAccessibilityElement());
    EXPECT_TRUE(image->isAccessibilityHidden());

    auto button = show(ns::make<ns::Button>(), ns::Rect(10, 70, 100, 20));
    auto cell = ns::make<KLAccessibilityButtonCell>("Join");
    button->setCell(cell);
    const ns::Rect own = button->accessibilityFrame();
    // With no delegate set, the cell falls back to the button's own frame and counts as visible to
    // assistive tools.
    EXPECT_EQ(cell->accessibilityFrame(), own);
    EXPECT_TRUE(button->isAccessibilityElement());

    auto adjuster = ns::make<ScrollFrameAdjuster>();
    cell->setDelegate(adjuster.get());
    EXPECT_EQ(cell->accessibilityFrame(), ns::insetRect(own, -4, -4));
    // The delegate is offered the unadjusted frame, so the enlargement is applied once and does
    // not build up over repeated calls.
    EXPECT_EQ(adjuster->proposedSeen, own);
    EXPECT_TRUE(cell->accessibilityIsIgnored());
    EXPECT_FALSE(button->isAccessibilityElement());
    // Only the flag changes here. The button's answer follows at once, so the delegate is asked
    // each time and its answer must not be cached.
    adjuster->ignore = false;
    EXPECT_TRUE(button->isAccessibilityElement());
}

} // namespace
