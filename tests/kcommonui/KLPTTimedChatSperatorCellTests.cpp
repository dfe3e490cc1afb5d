// The retention notice's attachment cell: its text sets its width, and only
// a click on its question mark reaches the handler, with the clicked point.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLPTTimedChatSperatorCell.h"

#include "ns/Event.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace {

using TimedChatSperatorCellTest = kcommonui_fixture::UITest;

TEST_F(TimedChatSperatorCellTest, WidthFollowsTheTitleAndOnlyTheQuestionMarkTakesClicks)
{
    auto cell = ns::make<KLPTTimedChatSperatorCell>();
    // The width with no title is the yardstick, so the check below needs no exact font metrics,
    // only that the title adds more than 100.
    const double empty = cell->cellSize().width;
    cell->updateIconTitle("Files older than 1 year were removed");
    EXPECT_GT(cell->cellSize().width, empty + 100);
    EXPECT_EQ(cell->stringValue(), "Files older than 1 year were removed");

    auto window = ns::make<ns::Window>(ns::Rect{0, 0, 400, 100}, ns::WindowStyleMask::Borderless);
    auto view = ns::make<ns::View>(ns::Rect{0, 0, 400, 100});
    window->contentView()->addSubview(view);
    const ns::Rect frame{10, 10, cell->cellSize().width, cell->cellSize().height};
    // The mark's rect is asked for with the same frame that trackMouse gets below, as its place
    // depends on that frame.
    const ns::Rect mark = cell->questionMarkRectInFrame(frame);
    auto clickAt = [&](ns::Point inView) {
        // Mouse events carry window coordinates, and converting to a null view yields those.
        return ns::Event::mouseEvent(ns::EventType::LeftMouseDown, view->convertPointToView(inView, nullptr),
                                     window.get());
    };

    // No handler: nothing is taken.
    EXPECT_FALSE(cell->trackMouse(*clickAt({mark.origin.x + 1, mark.origin.y + 1}), frame, view.get(), 0));

    std::vector<ns::Point> clicked;
    cell->setClickQuestionMark([&](ns::Point point) { clicked.push_back(point); });
    // This click is level with the mark but 2 in from the frame's left edge, so only its x can
    // rule it out. The handler is set by now, so false here means a miss.
    EXPECT_FALSE(cell->trackMouse(*clickAt({frame.origin.x + 2, mark.origin.y + 1}), frame, view.get(), 0));
    EXPECT_TRUE(clicked.empty());
    auto onMark = clickAt({mark.origin.x + 3, mark.origin.y + 3});
    EXPECT_TRUE(cell->trackMouse(*onMark, frame, view.get(), 0));
    ASSERT_EQ(clicked.size(), 1u);
    // The handler gets the event's point in window coordinates, not the point in the view or cell.
    EXPECT_EQ(clicked[0], onMark->locationInWindow());
    window->close();
}

} // namespace
