#include "ControlFixture.h"

#include "ns/ClipView.h"
#include "ns/Image.h"
#include "ns/LayoutManager.h"
#include "ns/RulerView.h"
#include "ns/ScrollView.h"
#include "ns/TextContainer.h"
#include "ns/TextView.h"
#include "ns/UndoManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using control_fixture::ControlTest;
using ns::Point;
using ns::Range;
using ns::Rect;

// A line-number ruler: labels of its own, a client that snaps markers to
// whole tens and records what it hears.
class NumberRuler : public ns::RulerView, public ns::RulerClient {
public:
    using ns::RulerView::RulerView;
    void drawHashMarksAndLabelsInRect(Rect) override
    {
        ns::AttributedString("1", {}).drawAtPoint(Point(2, 0));
        ++hashMarkDraws;
    }
    int hashMarkDraws = 0;
};

class SnappingClient : public ns::View, public ns::RulerClient {
public:
    bool isFlipped() const override { return true; }
    double rulerViewWillMoveMarker(ns::RulerView*, ns::RulerMarker*, double location) override
    {
        return std::round(location / 10) * 10;
    }
    void rulerViewDidMoveMarker(ns::RulerView*, ns::RulerMarker* marker) override
    {
        heard.push_back("moved to " + std::to_string(int(marker->markerLocation())));
    }
    void rulerViewDidRemoveMarker(ns::RulerView*, ns::RulerMarker*) override { heard.push_back("removed"); }
    std::vector<std::string> heard;
};

class RulerViewTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        scroll = add(ns::make<ns::ScrollView>(), Rect(20, 20, 300, 200));
    }
    void TearDown() override
    {
        scroll.reset();
        ControlTest::TearDown();
    }

    // Presses a marker's image in the middle, drags it by dx (and dy) and lets go.
    void dragMarker(ns::RulerView& ruler, ns::RulerMarker& marker, double dx, double dy = 0)
    {
        const Point from = onScreen(ruler, ns::center(marker.imageRectInRuler()));
        press(from);
        drag(Point(from.x + dx / 2, from.y));
        drag(Point(from.x + dx, from.y + dy));
        release(Point(from.x + dx, from.y + dy));
        runFor(1);
    }

    ns::Ref<ns::ScrollView> scroll;
};

ns::RulerMarker* markerFor(ns::RulerView& ruler, const std::string& what)
{
    for (const auto& marker : ruler.markers())
        if (marker->representedObject().toString() == what)
            return marker.get();
    return nullptr;
}

TEST_F(RulerViewTest, RulersTakeTheirThicknessFromTheContentAndFollowItsScrolling)
{
    auto document = ns::make<SnappingClient>();
    document->setFrame(Rect(0, 0, 600, 600));
    scroll->setDocumentView(document);
    scroll->setHasVerticalRuler(true);
    auto numbers = ns::make<NumberRuler>(scroll.get(), ns::RulerOrientation::Vertical);
    numbers->setRuleThickness(27);
    numbers->setReservedThicknessForMarkers(0);
    scroll->setVerticalRulerView(numbers);
    // Not shown until rulers are visible.
    EXPECT_EQ(scroll->contentView()->frame().size, (ns::Size{300, 200}));
    scroll->setRulersVisible(true);
    EXPECT_EQ(numbers->frame(), Rect(0, 0, 27, 200));
    EXPECT_FALSE(numbers->isHidden());
    EXPECT_EQ(scroll->contentView()->frame().origin.x, 27);
    EXPECT_EQ(scroll->contentView()->frame().size.width, 273);
    // A thicker rule (more lines) lays the scroll view out again.
    numbers->setRuleThickness(35);
    EXPECT_EQ(scroll->contentView()->frame().origin.x, 35);

    const auto drawn = payloadsOf<ns::DrawOp::Text>(*numbers);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text->string(), "1");
    // Scrolling the document asks the ruler to draw again.
    numbers->setNeedsDisplay(false);
    scroll->contentView()->scrollToPoint(Point(0, 40));
    scroll->reflectScrolledClipView(scroll->contentView());
    EXPECT_TRUE(numbers->needsDisplay());

    // Markers follow the client's coordinates through the scroll.
    numbers->setClientView(document.get());
    auto marker = ns::make<ns::RulerMarker>(numbers.get(), 100, ns::make<ns::Image>(ns::Size{8, 8}), Point(0, 4));
    marker->setMovable(true);
    marker->setRemovable(true);
    numbers->addMarker(marker);
    EXPECT_EQ(numbers->rulerPositionForLocation(100), 60);
    EXPECT_EQ(marker->imageRectInRuler(), Rect(35, 56, 8, 8));
    // A marker wider than the band widens the ruler.
    EXPECT_EQ(numbers->requiredThickness(), 43);
    EXPECT_EQ(scroll->contentView()->frame().origin.x, 43);

    scroll->setRulersVisible(false);
    EXPECT_TRUE(numbers->isHidden());
    EXPECT_EQ(scroll->contentView()->frame(), Rect(0, 0, 300, 200));
    scroll->setRulersVisible(true);

    // Dragged along: the client snaps it and hears where it went; dragged
    // far off the ruler, a removable marker goes.
    document->heard.clear();
    const ns::Rect box = marker->imageRectInRuler();
    const Point from = onScreen(*numbers, ns::center(box));
    // (The screen's y grows upward: down the ruler is down the screen.)
    press(from);
    drag(Point(from.x, from.y - 23));
    release(Point(from.x, from.y - 23));
    runFor(1);
    EXPECT_EQ(marker->markerLocation(), 120);
    dragMarker(*numbers, *marker, -200);
    EXPECT_TRUE(numbers->markers().empty());
    EXPECT_EQ(document->heard, (std::vector<std::string>{"moved to 120", "removed"}));
}

class TextRulerTest : public RulerViewTest {
protected:
    void SetUp() override
    {
        RulerViewTest::SetUp();
        view = ns::make<ns::TextView>();
        view->setFrame(Rect(0, 0, 300, 200));
        scroll->setDocumentView(view);
        window->makeFirstResponder(view.get());
        view->setAllowsUndo(true);
        view->setString("first paragraph wraps over some lines here, on and on until it has to wrap\nsecond one");
        view->setSelectedRange(Range{3, 0});
    }
    void TearDown() override
    {
        view.reset();
        RulerViewTest::TearDown();
    }
    ns::Ref<ns::ParagraphStyle> styleAt(size_t index) const
    {
        return view->textStorage().attributeAt(ns::ParagraphStyleAttributeName, index).objectAs<ns::ParagraphStyle>();
    }
    ns::Ref<ns::TextView> view;
};

TEST_F(TextRulerTest, TheTextViewsIndentsAreMarkersThatSetThemWhenMoved)
{
    EXPECT_FALSE(view->isRulerVisible());
    view->setRulerVisible(true);
    ASSERT_TRUE(view->isRulerVisible());
    ns::RulerView* ruler = scroll->horizontalRulerView();
    // Along the top edge (the scroll view is not flipped).
    const double thickness = ruler->requiredThickness();
    EXPECT_EQ(ruler->frame(), Rect(0, 200 - thickness, 300, thickness));
    EXPECT_EQ(scroll->contentView()->frame(), Rect(0, 0, 300, 200 - thickness));
    EXPECT_EQ(ruler->clientView(), view.get());
    ns::RulerMarker* head = markerFor(*ruler, "headIndent");
    ASSERT_NE(head, nullptr);
    ASSERT_NE(markerFor(*ruler, "firstLineHeadIndent"), nullptr);
    EXPECT_EQ(markerFor(*ruler, "tailIndent"), nullptr);
    const double lineStart = view->textContainerOrigin().x + view->textContainer()->lineFragmentPadding();
    EXPECT_EQ(head->markerLocation(), lineStart);

    // Dragging the head indent 20 to the right indents the wrapped lines of
    // the paragraph at the caret, not the first line, not the next paragraph.
    auto* manager = view->layoutManager();
    const size_t wrapped = view->string().find('\n') - 1;
    ASSERT_GT(manager->lineFragmentUsedRectForGlyphAtIndex(wrapped).origin.y, 0);
    const double secondLineX = manager->lineFragmentUsedRectForGlyphAtIndex(wrapped).origin.x;
    const double firstLineX = manager->lineFragmentUsedRectForGlyphAtIndex(0).origin.x;
    dragMarker(*ruler, *head, 20);
    ASSERT_NE(styleAt(0), nullptr);
    EXPECT_EQ(styleAt(0)->headIndent, 20);
    EXPECT_EQ(styleAt(0)->firstLineHeadIndent, 0);
    EXPECT_EQ(styleAt(view->string().size() - 1), nullptr);
    EXPECT_EQ(manager->lineFragmentUsedRectForGlyphAtIndex(wrapped).origin.x, secondLineX + 20);
    EXPECT_EQ(manager->lineFragmentUsedRectForGlyphAtIndex(0).origin.x, firstLineX);
    EXPECT_EQ(view->selectedRange(), (Range{3, 0}));
    // The marker shows the new indent; the ruler follows the caret into
    // the next paragraph and back.
    EXPECT_EQ(markerFor(*ruler, "headIndent")->markerLocation(), lineStart + 20);
    view->setSelectedRange(Range{view->string().size() - 2, 0});
    EXPECT_EQ(markerFor(*ruler, "headIndent")->markerLocation(), lineStart);

    // One undoable change.
    key(0, "z", ns::EventModifier::Command);
    EXPECT_EQ(styleAt(0), nullptr);
    EXPECT_EQ(manager->lineFragmentUsedRectForGlyphAtIndex(wrapped).origin.x, secondLineX);

    // Not left of the line's start; not at all in text that cannot be edited.
    view->setSelectedRange(Range{0, 0});
    dragMarker(*ruler, *markerFor(*ruler, "firstLineHeadIndent"), -40);
    EXPECT_EQ(styleAt(0) ? styleAt(0)->firstLineHeadIndent : -1, 0);
    view->setEditable(false);
    view->updateRuler();
    dragMarker(*ruler, *markerFor(*ruler, "headIndent"), 30);
    EXPECT_EQ(styleAt(0) ? styleAt(0)->headIndent : 0, 0);
    EXPECT_EQ(markerFor(*ruler, "headIndent")->markerLocation(), lineStart);

    view->setRulerVisible(false);
    EXPECT_FALSE(view->isRulerVisible());
    EXPECT_TRUE(ruler->isHidden());
}

} // namespace
