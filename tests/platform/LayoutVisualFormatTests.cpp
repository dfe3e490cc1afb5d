// The visual format language: what lines of views and connections lay out
// in a window, and what a malformed format reports.

#include "ns/Button.h"
#include "ns/ImageView.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/Log.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ns::Dict;
using ns::LayoutConstraint;
using ns::Rect;
using ns::Ref;
using ns::Value;
using ns::View;
namespace LF = ns::LayoutFormat;

// Gives each test a borderless 300 x 200 window and a record of the messages logged under
// "Layout". Tests activate constraints, call pass(), and only then read frames.
class LayoutVisualFormatTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        window = ns::make<ns::Window>(Rect(0, 0, 300, 200), ns::WindowStyleMask::Borderless);
        window->orderFront();
        // The sink writes to this fixture's log, so it may not outlive the fixture. The one it
        // replaces is kept and put back in TearDown.
        previous = ns::Log::setSink([this](const ns::LogLine& line) {
            if (line.category == "Layout")
                log.push_back(line.message);
        });
    }
    // Undoes SetUp in reverse: the sink goes first, then the window, and the base class last,
    // since the window was made after the base was set up.
    void TearDown() override
    {
        ns::Log::setSink(previous);
        window->orderOut();
        window.reset();
        VirtualTimeTest::TearDown();
    }

    // The view goes into the content view unless a parent is given. Turning the autoresizing
    // translation off leaves its frame to the constraints of the test, where constraints derived
    // from the initial empty frame would conflict with them.
    Ref<View> addView(const std::string& id, View* parent = nullptr)
    {
        auto v = ns::make<View>();
        v->setIdentifier(id);
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        (parent ? parent : window->contentView())->addSubview(v);
        return v;
    }

    // For formats that are meant to be valid. An error is reported together with the format but
    // does not stop the test, and the constraints come back inactive, so callers activate them
    // themselves.
    std::vector<Ref<LayoutConstraint>> make(const std::string& format, const Dict& views,
                                            ns::LayoutFormatOptions options = 0, const Dict& metrics = {})
    {
        std::string error;
        auto made = LayoutConstraint::constraintsWithVisualFormat(format, options, metrics, views, &error);
        EXPECT_EQ(error, "") << format;
        return made;
    }

    // Queues an empty block and runs the loop until nothing is left to do. Frames read before this
    // may still be those from before the constraints were activated.
    void pass()
    {
        loop().async([] {});
        runUntilIdle();
    }

    Ref<ns::Window> window;
    ns::Log::Sink previous;
    std::vector<std::string> log;
};

TEST_F(LayoutVisualFormatTest, LinesOfViewsLayOutAsTheyRead)
{
    // Three views in the 300 x 200 content (unflipped: a top inset t and a
    // height h give y = 200 - t - h).
    struct Case {
        const char* name;
        std::vector<std::string> formats;
        ns::LayoutFormatOptions options;
        Rect a, b, c;
    };
    // The standard space is 20 to the superview and 8 between neighbours. In the first case a
    // starts at 20 and is 50 wide, b starts at 20 + 50 + 8 = 78, c follows flush at 128 and ends
    // at 300 - 20 = 280, hence 152 wide. From right to left the first view counts from the right
    // edge: a is at 300 - 10 - 40 = 250 and b at 250 - 5 - 40 = 205.
    const Case cases[] = {
        {"standard spaces, flush and fixed sizes",
         {"H:|-[a(50)]-[b(==a)][c]-|", "V:|-10-[a(30)]", "V:|-10-[b(40)]", "V:|-10-[c(==b)]"},
         0,
         Rect(20, 160, 50, 30), Rect(78, 150, 50, 40), Rect(128, 150, 152, 40)},
        {"metrics, inequalities and priorities",
         {"|-m-[a(>=w,==100@750)]-(>=gap)-[b(40)]-m-|", "[c(w@250)]", "|[c]", "V:|[a(10)][b(20)][c(h)]|"},
         0,
         Rect(12, 190, 100, 10), Rect(248, 170, 40, 20), Rect(0, 0, 60, 170)},
        {"vertical column aligned on leading edges",
         {"V:|-5-[a(20)]-(8)-[b(20)]-[c(20)]", "|-30-[a(100)]", "[b(50)]", "[c(70)]"},
         LF::AlignAllLeading,
         Rect(30, 175, 100, 20), Rect(30, 147, 50, 20), Rect(30, 119, 70, 20)},
        {"a row aligned on centres",
         {"|-[a(40)]-[b(40)]-[c(40)]", "V:|-10-[a(60)]", "V:[b(20)]", "V:[c(10)]"},
         LF::AlignAllCenterY,
         Rect(20, 130, 40, 60), Rect(68, 150, 40, 20), Rect(116, 155, 40, 10)},
        {"right to left",
         {"H:|-10-[a(40)]-5-[b(40)]-(>=0)-[c(30)]-|", "V:|[a(10)]", "V:|[b(10)]", "V:|[c(10)]"},
         LF::DirectionRightToLeft,
         Rect(250, 190, 40, 10), Rect(205, 190, 40, 10), Rect(20, 190, 30, 10)},
    };
    // In the second case h is 170 so that the column fills the height exactly: 10 + 20 + 170 =
    // 200. The gap of at least 15 has slack there, since a ends at 112 and b starts at 248.
    Dict metrics{{"m", Value(12)}, {"w", Value(60)}, {"gap", Value(15)}, {"h", Value(170.0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = addView("a"), b = addView("b"), cc = addView("c");
        Dict views{{"a", Value(a)}, {"b", Value(b)}, {"c", Value(cc)}};
        // A search from the end limited to position 0 can match only at the start, so it tells
        // whether the format begins with "V:".
        for (const auto& f : c.formats) {
            // Alignment options apply to the lines across them.
            bool across = (f.rfind("V:", 0) == 0) == ((c.options & LF::AlignAllLeading) != 0);
            // Leading alignment goes to the vertical lines, and the other options go to the
            // horizontal ones. In the column case "V:|-5-[a(20)]..." gets AlignAllLeading while
            // "|-30-[a(100)]" gets 0, because a horizontal line cannot be aligned on a horizontal
            // edge and would be refused.
            LayoutConstraint::activateConstraints(make(f, views, across ? c.options : 0, metrics));
        }
        // One pass after all the formats are active, because a single format settles only one axis
        // of some of the views.
        pass();
        EXPECT_EQ(a->frame(), c.a);
        EXPECT_EQ(b->frame(), c.b);
        EXPECT_EQ(cc->frame(), c.c);
        // Empties the content view, so that the next case starts with fresh views under the same
        // three names.
        for (auto* v : {a.get(), b.get(), cc.get()})
            v->removeFromSuperview();
    }
    // The message after << is evaluated only when the check fails, which means the log is not
    // empty, so front() is valid there.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(LayoutVisualFormatTest, TheConstraintsAreThoseTheFormatDescribes)
{
    auto a = addView("a"), b = addView("b");
    Dict views{{"a", Value(a)}, {"b", Value(b)}};
    auto made = make("H:|-(>=10@300)-[a]-(<=7)-[b(==a@600)]", views);
    // The checks below index the result, so the test has to stop here if the count is wrong.
    ASSERT_EQ(made.size(), 3u);
    // b.leading <= a.trailing + 7 comes before b's own width: connections
    // and predicates in the order they are read.
    EXPECT_EQ(made[0]->firstItem(), a);
    EXPECT_EQ(made[0]->firstAttribute(), ns::LayoutAttribute::Leading);
    EXPECT_EQ(made[0]->relation(), ns::LayoutRelation::GreaterThanOrEqual);
    // The '|' stands for the superview of the view next to it, here the content view.
    EXPECT_EQ(made[0]->secondItem().get(), window->contentView());
    EXPECT_EQ(made[0]->constant(), 10);
    EXPECT_EQ(made[0]->priority(), 300);
    // Index 1 is the width asked for inside b's brackets, and index 2 is the connection between a
    // and b. Code that picks constraints out of the result by index depends on this order.
    EXPECT_EQ(made[1]->firstItem(), b);
    EXPECT_EQ(made[1]->firstAttribute(), ns::LayoutAttribute::Width);
    EXPECT_EQ(made[1]->secondItem(), a);
    EXPECT_EQ(made[1]->priority(), 600);
    EXPECT_EQ(made[2]->firstAttribute(), ns::LayoutAttribute::Leading);
    EXPECT_EQ(made[2]->secondAttribute(), ns::LayoutAttribute::Trailing);
    // The connection gives b.leading <= a.trailing + 7: the view on the right is the first item,
    // so the constant is positive and the relation reads as written in the format.
    EXPECT_EQ(made[2]->relation(), ns::LayoutRelation::LessThanOrEqual);
    EXPECT_EQ(made[2]->constant(), 7);
    for (const auto& c : made)
        EXPECT_FALSE(c->isActive());  // made, not activated
}

TEST_F(LayoutVisualFormatTest, MalformedFormatsSayWhatAndWhereAndMakeNothing)
{
    auto a = addView("a"), b = addView("b");
    // Deliberately left without a superview, so that a '|' beside it has nothing to refer to.
    auto loose = ns::make<View>();
    Dict views{{"a", Value(a)}, {"b", Value(b)}, {"loose", Value(loose)}, {"text", Value("not a view")}};
    Dict metrics{{"m", Value(4)}, {"word", Value("x")}, {"bad", Value(std::nan(""))}};
    // says is a fragment that the message must contain, and at is a position in the format counted
    // from 0. A position equal to the length means the end, as 4 does for "H:[a".
    struct Case {
        std::string format;
        ns::LayoutFormatOptions options;
        const char* says;
        size_t at;
    };
    // Several entries fix how tokens are read. "1e400" stops being a number at the 'e' in position
    // 4, since exponents are not part of the format. "nan" is looked up as a name and not taken as
    // a number. The spacing "-b-" is refused although b is a view, because a spacing is looked up
    // only among the metrics. An unfinished connection is reported where it starts, at 3 for
    // "[a]-10-", and errors in the options at 0.
    const Case cases[] = {
        {"", 0, "Expected a view in brackets, found the end of the format", 0},
        {"V|[a]|", 0, "Expected ':' after 'V'", 0},
        {"H:[a", 0, "must end with ')' and the view with ']'", 4},
        {"[a(b]", 0, "Expected ',' or ')' in the predicate list", 4},
        {"[a]-[c]", 0, "'c' is not a key in the views dictionary", 5},
        {"[text]", 0, "The value of 'text' in the views dictionary is not a view", 1},
        {"[a]-x-[b]", 0, "'x' is not a key in the metrics dictionary", 4},
        {"[a]-b-[b]", 0, "'b' is not a key in the metrics dictionary", 4},
        {"[a(word)]", 0, "The metric 'word' is not a number", 3},
        {"[a(bad)]", 0, "The metric 'bad' is not a finite number", 3},
        {"[a(=5)]", 0, "A relation is written ==, <= or >=", 3},
        {"[a(5@0)]", 0, "A priority must be greater than 0 and at most 1000", 5},
        {"[a(5@1001)]", 0, "A priority must be greater than 0 and at most 1000", 5},
        {"[a(1e400)]", 0, "Expected ',' or ')'", 4},
        {"[a(99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999)]",
         0, "is out of range", 3},
        {"[a(nan)]", 0, "'nan' is not a key in the metrics or views dictionary", 3},
        {"[a(1.2.3)]", 0, "Expected a number", 3},
        {"[a]-10", 0, "Expected '-' after the spacing", 6},
        {"[a]-10-", 0, "A connection must be followed by a view or '|'", 3},
        {"[a]-", 0, "A connection must be followed by a view or '|'", 3},
        {"[a]|[b]", 0, "Expected the end of the format after '|'", 4},
        {"|[loose]", 0, "Unable to interpret '|': the view next to it has no superview", 0},
        {"[a]}", 0, "Expected a view, a connection or '|', found '}'", 3},
        {"[a]\n[b]", 0, "found a character that has no place in a format", 3},
        {"[a][b]", LF::AlignAllLeading, "align a horizontal line on a horizontal edge", 0},
        {"V:[a][b]", LF::AlignAllTop, "align a vertical line on a vertical edge", 0},
        {"[a][b]", 1ul << 20, "The options hold bits that mean nothing", 0},
        {"[a][b]", 1ul << 7, "not an edge, centre or baseline", 0},
        {"[a][b]", LF::DirectionMask, "no direction that exists", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Cleared for each case, so that the check for exactly one line counts only what this
        // format logged.
        log.clear();
        std::string error;
        auto made = LayoutConstraint::constraintsWithVisualFormat(c.format, c.options, metrics, views, &error);
        EXPECT_TRUE(made.empty());
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find("(at position " + std::to_string(c.at) + ")"), std::string::npos) << error;
        // The format is shown with a caret under the position.
        auto lines = error.substr(error.find('\n') + 1);
        // The error has three lines: the message, the format and the caret. This takes what
        // follows the second line break, so the entry with a line break inside its format passes
        // only if that character is not printed as a real break. If no break is found, npos + 1 is
        // 0 and the whole string is compared, which fails the check without throwing.
        auto caretLine = lines.substr(lines.find('\n') + 1);
        EXPECT_EQ(caretLine, std::string(c.at, ' ') + "^");
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], error);
    }
    // Checked once after all the cases: none of the refused formats may leave a constraint behind,
    // even where its first part was valid.
    EXPECT_TRUE(a->constraints().empty());
    EXPECT_TRUE(window->contentView()->constraints().empty());
}

// A window of settings rows as the modules build them: an icon, a title
// that takes what room there is, and a switch at the end, each row centred
// on its line, the rows stacked under a header.
TEST_F(LayoutVisualFormatTest, AWindowOfRowsLaidOutByVisualFormats)
{
    auto header = ns::TextField::labelWithString("Notifications");
    header->setTranslatesAutoresizingMaskIntoConstraints(false);
    window->contentView()->addSubview(header);
    // "icon" is a key here and also among the views of each row. In "[icon(icon)]" the outer name
    // is the view and the inner one this metric of 20, which the title's start at 20 + 8 = 28
    // confirms below.
    Dict metrics{{"margin", Value(16)}, {"rowHeight", Value(32)}, {"icon", Value(20)}};
    Dict column{{"header", Value(header)}};
    // Grows by one row in each turn of the loop and is used only after it. The finished format is
    // "V:|-margin-[header]-12-[row0(rowHeight)]-4-[row1(rowHeight)]-4-[row2(rowHeight)]-(>=margin)-|".
    std::string vertical = "V:|-margin-[header]-12-";
    std::vector<Ref<View>> rows;
    std::vector<Ref<ns::TextField>> titles;
    std::vector<Ref<ns::Button>> switches;
    const char* names[] = {"Sounds", "Banners", "Badges"};
    for (int i = 0; i < 3; ++i) {
        auto row = addView("row" + std::to_string(i));
        auto icon = ns::make<ns::ImageView>();
        icon->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto title = ns::TextField::labelWithString(names[i]);
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto toggle = ns::Button::checkboxWithTitle("", nullptr);
        toggle->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The casts give the list a single element type, which it needs because the three pointers
        // are of different classes.
        for (View* v : {static_cast<View*>(icon.get()), static_cast<View*>(title.get()), static_cast<View*>(toggle.get())})
            row->addSubview(ns::protect(v));
        Dict views{{"icon", Value(icon)}, {"title", Value(title)}, {"toggle", Value(toggle)}};
        // The centre option only lines the three views up with each other. The separate constraint
        // on the title's centre is what ties the whole line to the middle of the row.
        LayoutConstraint::activateConstraints(make("H:|[icon(icon)]-8-[title]-(>=8)-[toggle]|", views,
                                                   LF::AlignAllCenterY, metrics));
        LayoutConstraint::activateConstraints(make("V:[icon(icon)]", views, 0, metrics));
        // Keeps the title within the row's height without fixing its own height.
        LayoutConstraint::activateConstraints(make("V:|-(>=0)-[title]-(>=0)-|", views));
        LayoutConstraint::activateConstraints(
            {title->centerYAnchor().constraintEqualToAnchor(row->centerYAnchor())});
        std::string name = "row" + std::to_string(i);
        // The row must be in the dictionary before the next format names it, and it stays there
        // for the vertical format after the loop.
        column[name] = Value(row);
        LayoutConstraint::activateConstraints(make("H:|-margin-[" + name + "]-margin-|", column, 0, metrics));
        // The last row gets no "-4-" because the closing connection to the bottom is appended
        // directly after it.
        vertical += "[" + name + "(rowHeight)]" + (i < 2 ? "-4-" : "");
        rows.push_back(row);
        titles.push_back(title);
        switches.push_back(toggle);
    }
    LayoutConstraint::activateConstraints(make("H:|-margin-[header]", column, 0, metrics));
    // The space under the last row is only a minimum. A fixed margin there would conflict with the
    // fixed row heights and gaps in a window 200 high.
    LayoutConstraint::activateConstraints(make(vertical + "-(>=margin)-|", column, 0, metrics));
    pass();
    ASSERT_TRUE(log.empty()) << log.front();
    // Rows of 32 under the header, 4 apart, the width of the window less
    // the margins.
    const double headerBottom = 200 - 16 - header->frame().size.height;
    EXPECT_EQ(header->frame().origin, ns::Point(16, headerBottom));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        Rect r = rows[size_t(i)]->frame();
        // 300 less two margins of 16 is 268.
        EXPECT_EQ(r.size, ns::Size(268, 32));
        EXPECT_EQ(r.origin.x, 16);
        // Each row sits 32 + 4 = 36 below the one before it.
        EXPECT_EQ(r.origin.y, headerBottom - 12 - 32 - i * 36.0);
        // Inside the row: the icon at the start, the title after it, the
        // switch at the end, all centred on the row.
        Rect title = titles[size_t(i)]->frame();
        // These frames are in the row's own coordinates: the switch ends at 268, the row's width,
        // and a centre of 16 is half the row's height.
        Rect toggle = switches[size_t(i)]->frame();
        EXPECT_EQ(title.origin.x, 28);
        EXPECT_EQ(toggle.origin.x + toggle.size.width, 268);
        EXPECT_EQ(title.origin.y + title.size.height / 2, 16);
        EXPECT_EQ(toggle.origin.y + toggle.size.height / 2, 16);
        EXPECT_LE(title.origin.x + title.size.width + 8, toggle.origin.x);
    }
    // A narrower window keeps the rows within it.
    window->setFrame(window->frameRectForContentRect(Rect(0, 0, 200, 200)), true);
    pass();
    EXPECT_EQ(rows[0]->frame().size.width, 168);
    EXPECT_EQ(switches[0]->frame().origin.x + switches[0]->frame().size.width, 168);
}

} // namespace
