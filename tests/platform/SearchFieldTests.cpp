/*
 * Drives a search field in the fixture's window with clicks, keys and elapsed time, and checks
 * what it searches for, when it does so and what it draws. The delegate and the action handler
 * write into one shared log, so the order of start, search and end is checked along with the text.
 * take() hands back what was logged since the last take(), so tests also call it just to drop
 * earlier entries. The drawing tests read the field's recorded draw operations instead.
 */
#include "ControlFixture.h"

#include "ns/SearchField.h"
#include "ns/TextView.h"

#include <algorithm>
#include <cmath>

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;
using ns::Rect;

class SearchRecorder : public ns::Object, public ns::SearchFieldDelegate {
public:
    explicit SearchRecorder(Log* log) : log_(log) {}
    void searchFieldDidStartSearching(ns::SearchField*) override { log_->push_back("start"); }
    void searchFieldDidEndSearching(ns::SearchField*) override { log_->push_back("end"); }
    // Returning true claims the command, so the field leaves its text alone. With takesEscape off
    // the answer is false for every selector and the field handles Escape itself.
    bool controlTextViewDoCommandBySelector(ns::Control*, ns::TextView*, const std::string& selector) override
    {
        return takesEscape && selector == "cancelOperation:";
    }
    bool takesEscape = false;

private:
    Log* log_;
};

class SearchFieldTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        recorder = ns::make<SearchRecorder>(&log);
        field = add(ns::make<ns::SearchField>(), Rect(10, 10, 200, 22));
        field->setDelegate(recorder.get());
        // The text is logged in quotes so that a search for nothing still shows, as search "".
        field->setActionHandler([this](ns::Object* sender) {
            log.push_back("search \"" + static_cast<ns::SearchField*>(sender)->stringValue() + "\"");
        });
    }

    ns::Ref<SearchRecorder> recorder;
    ns::Ref<ns::SearchField> field;
};

TEST_F(SearchFieldTest, IncrementalSearchWaitsForAPauseInTyping)
{
    click(*field);
    type("ab");
    EXPECT_EQ(take(), Log{"start"});
    runFor(ns::SearchFieldCell::kIncrementalSearchDelay / 2);
    // Each key restarts the wait. After this one 0.9 of a delay passes, which is 1.4 since "ab",
    // and nothing is sent; a further 0.2 makes 1.1 and sends the whole text once.
    type("c");
    runFor(ns::SearchFieldCell::kIncrementalSearchDelay * 0.9);
    EXPECT_EQ(take(), Log{});
    runFor(ns::SearchFieldCell::kIncrementalSearchDelay * 0.2);
    EXPECT_EQ(take(), Log{"search \"abc\""});

    // Return searches at once and drops the pending one.
    type("d");
    pressReturn();
    EXPECT_EQ(take(), Log{"search \"abcd\""});
    runFor(1);
    EXPECT_EQ(take(), Log{});
    // Only the search sent with Return is remembered; "abc", sent by the pause, is not.
    EXPECT_EQ(field->recentSearches(), std::vector<std::string>{"abcd"});
}

TEST_F(SearchFieldTest, ImmediateAndWholeStringModes)
{
    field->setSendsSearchStringImmediately(true);
    click(*field);
    type("hi");
    EXPECT_EQ(take(), (Log{"start", "search \"h\"", "search \"hi\""}));

    // Immediate sending is still switched on here, yet the whole-string mode wins and typing sends
    // nothing.
    field->setSendsWholeSearchString(true);
    type("!");
    runFor(1);
    EXPECT_EQ(take(), Log{});
    pressReturn();
    EXPECT_EQ(take(), Log{"search \"hi!\""});
}

TEST_F(SearchFieldTest, EscapeAndTheCancelButtonClearAndSearchAtOnce)
{
    click(*field);
    type("x");
    take();
    EXPECT_TRUE(field->isCancelButtonVisible());
    pressEscape();
    EXPECT_EQ(take(), (Log{"end", "search \"\""}));
    EXPECT_EQ(field->stringValue(), "");
    EXPECT_FALSE(field->isCancelButtonVisible());

    // The cancel button, clicked.
    type("y");
    take();
    const ns::Rect cancel = field->searchFieldCell()->cancelButtonRectForBounds(field->bounds());
    click(onScreen(*field, ns::center(cancel)));
    EXPECT_EQ(take(), (Log{"end", "search \"\""}));
    // The click on the button leaves the field editing, so the next type() still reaches it.
    EXPECT_EQ(field->currentEditor(), window->fieldEditor(false, nullptr));

    // A delegate that takes Escape keeps the text.
    type("z");
    take();
    recorder->takesEscape = true;
    pressEscape();
    EXPECT_EQ(field->stringValue(), "z");
    // The claimed Escape does not drop the pending search either, so it goes out after the pause.
    runFor(1);
    EXPECT_EQ(take(), Log{"search \"z\""});
}

TEST_F(SearchFieldTest, RecentSearchesAreMostRecentFirstAndCapped)
{
    field->setMaximumRecents(2);
    click(*field);
    // The list goes from one, to two and one, then the repeat moves up instead of being added
    // twice: one, two. At last three pushes out two, leaving three and one.
    for (const char* search : {"one", "two", "one", "three"}) {
        field->setStringValue(search);
        pressReturn();
    }
    EXPECT_EQ(field->recentSearches(), (std::vector<std::string>{"three", "one"}));
    field->setStringValue("");
    pressReturn();
    EXPECT_EQ(field->recentSearches(), (std::vector<std::string>{"three", "one"}));
}

TEST_F(SearchFieldTest, DrawsTheGlassAlwaysAndTheCancelButtonOnlyWithText)
{
    auto ovals = [&] {
        size_t n = 0;
        for (const auto& op : payloadsOf<ns::DrawOp::FillPath>(*field))
            n += op.path->shapeDescription().rfind("oval", 0) == 0;
        return n;
    };
    // Only filled ovals are counted. The glass is stroked, so the one oval that appears with text
    // is the cancel button's.
    EXPECT_EQ(ovals(), 0u);
    field->setStringValue("q");
    EXPECT_EQ(ovals(), 1u);
    // The text sits between the two 18-point buttons (2 in from each end,
    // 2 apart from the text area), with the padding and bezel inset.
    const ns::Rect text = field->cell()->titleRectForBounds(field->bounds());
    // Left edge 2 + 18 + 2 + 2 of padding = 24, the same at the right, so the width is 200 - 48 =
    // 152; the height is 22 - 2 * 2 = 18.
    EXPECT_EQ(text, Rect(24, 2, 152, 18));
}

TEST_F(SearchFieldTest, TheGlassKeepsInsideTheRoundedBezel)
{
    // The bezel: a rounded rect with ends of half the height's radius.
    const ns::Rect b = field->bounds();
    const double radius = b.size.height / 2;
    // Clamping x gives the nearest point on the line between the centres of the two round ends,
    // here 11 to 189, so one distance check serves the ends and the straight middle. The limit is
    // 11 - 1.5 = 9.5.
    auto insideBezel = [&](ns::Point p) {
        const double inset = 1.5;  // the border and a little air
        const double cx = std::clamp(p.x, b.origin.x + radius, ns::maxX(b) - radius);
        const double cy = b.origin.y + radius;
        return std::hypot(p.x - cx, p.y - cy) <= radius - inset;
    };
    const auto strokes = payloadsOf<ns::DrawOp::StrokePath>(*field);
    ASSERT_GE(strokes.size(), 2u) << "the ring and the handle";
    size_t glassParts = 0;
    for (const auto& stroke : strokes) {
        const ns::Rect r = stroke.path->bounds();
        if (r.size.width >= b.size.width - 2)
            continue;  // the bezel itself
        ++glassParts;
        // A stroke reaches half its line width beyond its path, so the box is widened by that
        // much. The bezel's shape is convex: with all four corners inside, the whole box is
        // inside.
        const double half = stroke.line.width / 2;
        for (ns::Point corner : {ns::Point(r.origin.x - half, r.origin.y - half),
                                 ns::Point(ns::maxX(r) + half, ns::maxY(r) + half),
                                 ns::Point(r.origin.x - half, ns::maxY(r) + half),
                                 ns::Point(ns::maxX(r) + half, r.origin.y - half)})
            EXPECT_TRUE(insideBezel(corner)) << corner.x << "," << corner.y;
        EXPECT_LE(ns::maxX(r), field->cell()->titleRectForBounds(b).origin.x) << "left of the text";
    }
    EXPECT_EQ(glassParts, 2u);
}

} // namespace
