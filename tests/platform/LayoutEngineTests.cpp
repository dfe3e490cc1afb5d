/*
 * Drives constraint layout through a real window and compares the solved frames with rectangles
 * worked out by hand. The fixture puts a window on virtual time and collects the log lines of the
 * "Layout" category, so a test can check both where views land and what was reported. The usual
 * path is to add views whose masks are not translated, activate constraints, run pass() and only
 * then read frames, since activating or changing a constraint is followed by solving in the next
 * display cycle. Tests that expect no conflict also require the log to stay empty.
 */
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/LayoutEngine.h"
#include "ns/Log.h"
#include "ns/NotificationCenter.h"
#include "ns/ScrollView.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using ns::LayoutConstraint;
using ns::LayoutConstraintOrientation;
using ns::Rect;
using ns::Ref;
using ns::Size;
using ns::View;

// A view with an intrinsic size the test sets.
class Sized : public View {
public:
    using View::View;
    Size intrinsicContentSize() const override { return intrinsic; }
    // Use this once a view has been solved: the invalidation tells the layout to ask for the size
    // again. Tests that write the field directly do so before the first solve, when no earlier
    // size has been read.
    void setIntrinsic(Size size)
    {
        intrinsic = size;
        invalidateIntrinsicContentSize();
    }
    // Both axes start without a metric, so a Sized view adds no size of its own until a test gives
    // it one.
    Size intrinsic{ns::ViewNoIntrinsicMetric, ns::ViewNoIntrinsicMetric};
};

// Its own coordinates count y from the top. Subviews pinned by top and bottom anchors must land at
// the same visual place as in an unflipped view, though their frame's y differs.
class FlippedView : public View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

// A window whose content view is 300 x 200 (unflipped), shown, and a way to
// collect what the layout log says.
class LayoutEngineTest : public testsupport::VirtualTimeTest {
protected:
    // The base fixture goes first because the window and the passes rely on its virtual time. The
    // sink goes in last, so whatever is logged while the window is made and shown does not reach
    // the log vector.
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        window = ns::make<ns::Window>(Rect(0, 0, 300, 200), ns::WindowStyleMask::Borderless);
        window->orderFront();
        // setSink hands back the sink it replaces, which TearDown needs. The lambda captures this,
        // so it must not stay installed after the fixture is gone.
        previousSink = ns::Log::setSink([this](const ns::LogLine& line) {
            if (line.category == "Layout")
                log.push_back(line.message);
        });
    }
    // Undoes SetUp in reverse: the sink is put back before the window closes, and the base fixture
    // ends last, while the window is already released.
    void TearDown() override
    {
        ns::Log::setSink(previousSink);
        window->orderOut();
        window.reset();
        VirtualTimeTest::TearDown();
    }

    // Asks the window each time instead of caching the pointer, so it stays right after a test
    // installs another content view.
    View* content() { return window->contentView(); }

    // Switches off mask translation before the view joins its parent, so its starting frame does
    // not turn into constraints that would fight the test's own. The frame passed in is just a
    // starting value. The parent and the returned Ref both keep the view alive.
    template <class T = View>
    Ref<T> addAutoLayoutView(View* parent, Rect frame = {})
    {
        auto v = ns::make<T>(frame);
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        parent->addSubview(v);
        return v;
    }

    // One pass of the main loop: the display cycle solves and lays out.
    void pass()
    {
        // The empty task gives the loop something to do, so it makes a turn, and with it a display
        // cycle, even when nothing else is queued.
        loop().async([] {});
        runUntilIdle();
    }

    void resizeContent(double width, double height)
    {
        // The window is sized by its frame, so the wanted content size is converted first. The
        // pass that follows means frames are up to date when this returns.
        window->setFrame(window->frameRectForContentRect(Rect(0, 0, width, height)), true);
        pass();
    }

    Ref<ns::Window> window;
    ns::Log::Sink previousSink;
    // Layout messages in the order they arrived. They pile up over a whole test unless the test
    // clears them, so some checks compare against an earlier count.
    std::vector<std::string> log;
};

TEST_F(LayoutEngineTest, AttributesRelationsAndMultipliersPlaceViewsInTheirSuperview)
{
    // Each case constrains one view in the 300 x 200 content (unflipped:
    // top 20 is y = 200 - 20 - height).
    struct Case {
        const char* name;
        // Called after the view is in its superview, because constraints that name both can be
        // activated only when the two share an ancestor.
        std::function<std::vector<Ref<LayoutConstraint>>(View* v, View* super)> make;
        Rect expected;
    };
    const Case cases[] = {
        {"edges with insets",
         [](View* v, View* s) {
             // Offsets run rightwards and downwards, which is why the trailing and bottom insets
             // are negative. Width is 300 - 10 - 10 = 280, height is 200 - 20 - 30 = 150, and y is
             // the 30 left below.
             return std::vector{v->leadingAnchor().constraintEqualToAnchor(s->leadingAnchor(), 10),
                                v->trailingAnchor().constraintEqualToAnchor(s->trailingAnchor(), -10),
                                v->topAnchor().constraintEqualToAnchor(s->topAnchor(), 20),
                                v->bottomAnchor().constraintEqualToAnchor(s->bottomAnchor(), -30)};
         },
         Rect(10, 30, 280, 150)},
        {"centred with a fixed size",
         [](View* v, View* s) {
             // A positive centre offset moves the view down. The centre is 100 + 10 = 110 from the
             // top, so 90 from the bottom, and y is 90 - 40 / 2 = 70; x is (300 - 100) / 2 = 100.
             return std::vector{v->centerXAnchor().constraintEqualToAnchor(s->centerXAnchor()),
                                v->centerYAnchor().constraintEqualToAnchor(s->centerYAnchor(), 10),
                                v->widthAnchor().constraintEqualToConstant(100),
                                v->heightAnchor().constraintEqualToConstant(40)};
         },
         Rect(100, 70, 100, 40)},
        {"half the superview's width plus 10; height follows width",
         [](View* v, View* s) {
             // Width is 0.5 * 300 + 10 = 160. The height refers to the view's own width, 0.25 *
             // 160 = 40, so it comes out right only if both are solved together; y is 200 - 40 =
             // 160.
             return std::vector{v->leftAnchor().constraintEqualToAnchor(s->leftAnchor()),
                                v->topAnchor().constraintEqualToAnchor(s->topAnchor()),
                                v->widthAnchor().constraintEqualToAnchor(s->widthAnchor(), 0.5, 10),
                                v->heightAnchor().constraintEqualToAnchor(v->widthAnchor(), 0.25)};
         },
         Rect(0, 160, 160, 40)},
        {"an optional wish held back by a required maximum",
         [](View* v, View* s) {
             // The wish for 500 is optional and the maximum of 0.5 * 300 = 150 is required. The
             // wish still pulls the width as far as it may go, to 150 and not less, and pinning
             // the right edge gives x = 300 - 150 = 150.
             auto wish = v->widthAnchor().constraintEqualToConstant(500);
             wish->setPriority(ns::LayoutPriorityDefaultHigh);
             return std::vector{v->rightAnchor().constraintEqualToAnchor(s->rightAnchor()),
                                v->bottomAnchor().constraintEqualToAnchor(s->bottomAnchor()),
                                v->heightAnchor().constraintEqualToConstant(10),
                                v->widthAnchor().constraintLessThanOrEqualToAnchor(s->widthAnchor(), 0.5), wish};
         },
         Rect(150, 0, 150, 10)},
        {"a minimum beats a weaker wish",
         [](View* v, View* s) {
             // Two weak wishes, for width 5 and for the left edge at 0, each meet a required
             // minimum. The view stops at the minimums, width 60 and x 40, the allowed values
             // nearest to the wishes.
             auto wish = v->widthAnchor().constraintEqualToConstant(5);
             wish->setPriority(ns::LayoutPriorityDefaultLow);
             auto pull = v->leftAnchor().constraintEqualToAnchor(s->leftAnchor());
             pull->setPriority(ns::LayoutPriorityDefaultLow);
             return std::vector{pull, v->leftAnchor().constraintGreaterThanOrEqualToAnchor(s->leftAnchor(), 40),
                                v->topAnchor().constraintEqualToAnchor(s->topAnchor()),
                                v->heightAnchor().constraintEqualToConstant(10),
                                v->widthAnchor().constraintGreaterThanOrEqualToConstant(60), wish};
         },
         Rect(40, 190, 60, 10)},
        {"attribute form: bottom = 0.5 * superview's bottom",
         [](View* v, View* s) {
             using ns::LayoutAttribute;
             using ns::LayoutRelation;
             // The multiplier acts on a position measured down from the content's top: the
             // superview's bottom is at 200, so the view's bottom is at 0.5 * 200 = 100. With its
             // top at 0 the height is 100, and unflipped y is 200 - 100 = 100.
             return std::vector{
                 LayoutConstraint::constraintWithItem(v, LayoutAttribute::Bottom, LayoutRelation::Equal, s,
                                                      LayoutAttribute::Bottom, 0.5, 0),
                 LayoutConstraint::constraintWithItem(v, LayoutAttribute::Top, LayoutRelation::Equal, s,
                                                      LayoutAttribute::Top, 1, 0),
                 LayoutConstraint::constraintWithItem(v, LayoutAttribute::Left, LayoutRelation::Equal, s,
                                                      LayoutAttribute::Left, 1, 0),
                 LayoutConstraint::constraintWithItem(v, LayoutAttribute::Width, LayoutRelation::Equal, nullptr,
                                                      LayoutAttribute::NotAnAttribute, 1, 30)};
         },
         Rect(0, 100, 30, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The odd starting frame equals none of the expected ones, so a view the engine failed to
        // place cannot pass by luck.
        auto v = addAutoLayoutView(content(), Rect(1, 2, 3, 4));
        LayoutConstraint::activateConstraints(c.make(v.get(), content()));
        pass();
        EXPECT_EQ(v->frame(), c.expected);
        // The right frame alone could come from a value left free by the constraints; this shows
        // that they decide it fully.
        EXPECT_FALSE(v->hasAmbiguousLayout());
        // Takes the view's constraints out of the layout with it, so the next case starts from an
        // empty content view.
        v->removeFromSuperview();
    }
    // An optional constraint that cannot be met in full, such as the wish for 500, is not a
    // conflict and must not be logged.
    EXPECT_TRUE(log.empty());
}

TEST_F(LayoutEngineTest, FramesFollowWindowResizeThroughMasksAndFlippedSuperviews)
{
    // A flipped panel that autoresizes with the window (its mask becomes
    // constraints because a subview is pinned to it) and a bar inside it.
    auto panel = ns::make<FlippedView>(Rect(20, 20, 260, 160));
    // Only width and height may stretch, so the four margins of 20 stay fixed. Translation is left
    // on for this view, unlike for the bar and the footer.
    panel->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    content()->addSubview(panel);
    auto bar = addAutoLayoutView(panel.get());
    auto footer = addAutoLayoutView(content());
    // The footer is tied to a bar that lives in another, flipped superview, so the engine has to
    // relate positions across both. In content coordinates the bar starts at 20 + 5 = 25, which
    // becomes the footer's x, and both are 260 - 5 - 5 = 250 wide.
    LayoutConstraint::activateConstraints({
        bar->leadingAnchor().constraintEqualToAnchor(panel->leadingAnchor(), 5),
        bar->trailingAnchor().constraintEqualToAnchor(panel->trailingAnchor(), -5),
        bar->topAnchor().constraintEqualToAnchor(panel->topAnchor(), 8),
        bar->heightAnchor().constraintEqualToConstant(12),
        footer->leadingAnchor().constraintEqualToAnchor(bar->leadingAnchor()),
        footer->widthAnchor().constraintEqualToAnchor(bar->widthAnchor()),
        footer->bottomAnchor().constraintEqualToAnchor(content()->bottomAnchor(), -2),
        footer->heightAnchor().constraintEqualToConstant(10),
    });
    pass();
    EXPECT_EQ(panel->frame(), Rect(20, 20, 260, 160));
    EXPECT_EQ(bar->frame(), Rect(5, 8, 250, 12));  // flipped: y is the distance from the top
    EXPECT_EQ(footer->frame(), Rect(25, 2, 250, 10));

    // The window grows by 100 in each direction. With its margins fixed the panel takes all of it,
    // 260 + 100 = 360 wide, and the bar and the footer follow to 350 while keeping their height.
    resizeContent(400, 300);
    EXPECT_EQ(panel->frame(), Rect(20, 20, 360, 260));
    EXPECT_EQ(bar->frame(), Rect(5, 8, 350, 12));
    EXPECT_EQ(footer->frame(), Rect(25, 2, 350, 10));
    EXPECT_TRUE(log.empty());
}

TEST_F(LayoutEngineTest, TranslatedMasksPlaceViewsAsAutoresizingDoes)
{
    // Inside a solved view that grows with the window, a view whose mask is
    // translated into constraints lands where plain autoresizing puts its
    // twin, for each mask, in an unflipped and a flipped superview.
    using namespace ns::AutoresizingMask;
    const unsigned masks[] = {NotSizable, MinXMargin, MaxXMargin, WidthSizable, MinXMargin | WidthSizable,
                              MinXMargin | MaxXMargin, MinXMargin | WidthSizable | MaxXMargin, MinYMargin,
                              MaxYMargin, HeightSizable, MinYMargin | HeightSizable,
                              MinYMargin | HeightSizable | MaxYMargin, WidthSizable | MaxYMargin};
    // The masks name margins by lower and higher y, not by top and bottom, so each is tried with y
    // running both ways.
    for (bool flipped : {false, true}) {
        Ref<View> area = flipped ? Ref<View>(ns::make<FlippedView>()) : ns::make<View>();
        area->setTranslatesAutoresizingMaskIntoConstraints(false);
        content()->addSubview(area);
        LayoutConstraint::activateConstraints({
            area->leftAnchor().constraintEqualToAnchor(content()->leftAnchor(), 10),
            area->rightAnchor().constraintEqualToAnchor(content()->rightAnchor(), -10),
            area->topAnchor().constraintEqualToAnchor(content()->topAnchor(), 10),
            area->bottomAnchor().constraintEqualToAnchor(content()->bottomAnchor(), -10),
        });
        pass();
        // Insets of 10 give 280 x 180. Stopping here if that is wrong matters, because the views
        // added next take their margins relative to this size.
        ASSERT_EQ(area->frame(), Rect(10, 10, 280, 180));
        std::vector<std::pair<Ref<View>, Ref<View>>> pairs;
        for (unsigned mask : masks) {
            // Both views get the same frame and mask and differ in one thing: a constraint names
            // solved, while none names twin, which is therefore left to plain autoresizing.
            auto solved = ns::make<View>(Rect(40, 30, 100, 60));
            auto twin = ns::make<View>(Rect(40, 30, 100, 60));
            solved->setAutoresizingMask(mask);
            twin->setAutoresizingMask(mask);
            area->addSubview(solved);
            area->addSubview(twin);
            // Mentioned by a constraint, so the engine places it.
            solved->widthAnchor().constraintGreaterThanOrEqualToConstant(0)->setActive(true);
            pairs.push_back({solved, twin});
        }
        // Solving once at the old size fixes the starting margins. The resize then adds 120 x 90
        // to the area; a view with just WidthSizable, for example, goes from 100 to 220 wide.
        pass();
        resizeContent(420, 290);
        ASSERT_EQ(area->frame(), Rect(10, 10, 400, 270));
        // Pairs were added in the order of the masks, so the same index names the mask in the
        // trace.
        for (size_t i = 0; i < pairs.size(); ++i) {
            SCOPED_TRACE("mask " + std::to_string(masks[i]) + (flipped ? " flipped" : ""));
            EXPECT_EQ(pairs[i].first->frame(), pairs[i].second->frame());
        }
        // The second round needs a content view of 300 x 200 without the first area, or its 280 x
        // 180 check would fail.
        area->removeFromSuperview();
        resizeContent(300, 200);
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(LayoutEngineTest, IntrinsicSizesHugAndResistByPriority)
{
    // Two sized views share a 200-wide row: [10 a 10 b 10] inside a 230
    // wide box, both wanting more or less than there is.
    auto box = addAutoLayoutView(content());
    auto a = addAutoLayoutView<Sized>(box.get());
    auto b = addAutoLayoutView<Sized>(box.get());
    // The box is 230 wide and the three gaps take 30, so a and b always add up to 200. No width is
    // set for either; how they split it depends on these sizes and on the priorities below.
    a->intrinsic = {80, 20};
    b->intrinsic = {60, 20};
    LayoutConstraint::activateConstraints({
        box->leftAnchor().constraintEqualToAnchor(content()->leftAnchor()),
        box->topAnchor().constraintEqualToAnchor(content()->topAnchor()),
        box->widthAnchor().constraintEqualToConstant(230),
        box->heightAnchor().constraintEqualToConstant(40),
        a->leadingAnchor().constraintEqualToAnchor(box->leadingAnchor(), 10),
        b->leadingAnchor().constraintEqualToAnchor(a->trailingAnchor(), 10),
        b->trailingAnchor().constraintEqualToAnchor(box->trailingAnchor(), -10),
        a->topAnchor().constraintEqualToAnchor(box->topAnchor()),
        b->firstBaselineAnchor().constraintEqualToAnchor(a->firstBaselineAnchor()),
    });
    auto H = LayoutConstraintOrientation::Horizontal;
    struct Step {
        const char* name;
        std::function<void()> change;
        double aWidth, bWidth;
    };
    // The steps build on each other: every change stays in force for the later ones, so they
    // cannot be reordered or run alone.
    const Step steps[] = {
        // 200 to share, 140 wanted: the view that hugs less stretches.
        {"b hugs less and takes the room", [&] { a->setContentHuggingPriority(260, H); }, 80, 120},
        {"a hugs less and takes the room",
         [&] {
             // a now hugs at 200 and b at 260, so b keeps its 60 and a stretches to 200 - 60 =
             // 140.
             a->setContentHuggingPriority(200, H);
             b->setContentHuggingPriority(260, H);
         },
         140, 60},
        // 260 wanted: the view that resists less is squeezed.
        {"a grows; b resists less", [&] {
             // Through the setter this time, since a has been solved with its old size. The two
             // now want 200 + 60 = 260, which is 60 too much, and b at 700 gives in before a: it
             // shrinks from 60 to 0.
             a->setIntrinsic({200, 20});
             b->setContentCompressionResistancePriority(700, H);
         },
         200, 0},
        {"a resists less",
         [&] {
             // Now a at 600 resists less than b at 700, so b gets its 60 back and a is squeezed
             // from 200 to 140.
             a->setContentCompressionResistancePriority(600, H);
         },
         140, 60},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        pass();
        EXPECT_EQ(a->frame().size.width, s.aWidth);
        EXPECT_EQ(b->frame().size.width, s.bWidth);
        EXPECT_EQ(a->frame().size.height, 20);
        EXPECT_EQ(b->frame().origin.y, a->frame().origin.y);  // baselines of equal views: same y
        // The gap of 10 is required, so it has to survive both stretching and squeezing, even when
        // b has no width at all.
        EXPECT_EQ(b->frame().origin.x, a->frame().origin.x + s.aWidth + 10);
    }
}

TEST_F(LayoutEngineTest, AHigherPriorityWinsAgainstAnyNumberOfLowerOnes)
{
    auto v = addAutoLayoutView(content());
    LayoutConstraint::activateConstraints({v->leftAnchor().constraintEqualToAnchor(content()->leftAnchor()),
                                           v->topAnchor().constraintEqualToAnchor(content()->topAnchor()),
                                           v->heightAnchor().constraintEqualToConstant(10)});
    struct Case {
        const char* name;
        int weakCount;
        float weak, strong;
    };
    // Both cases would go the other way if strengths were added up: 2 * 250 = 500 is more than
    // 251, and 1,000 * 1 is more than 2. Priorities must be compared level by level, a higher one
    // first.
    const Case cases[] = {{"2 x 250 against 251", 2, 250, 251}, {"1,000 x 1 against 2", 1000, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Ref<LayoutConstraint>> made;
        for (int i = 0; i < c.weakCount; ++i) {
            made.push_back(v->widthAnchor().constraintEqualToConstant(100));
            made.back()->setPriority(c.weak);
        }
        // The strong constraint is made last and wants 40 against the 100 of all the weak ones, so
        // the width shows which side won.
        made.push_back(v->widthAnchor().constraintEqualToConstant(40));
        made.back()->setPriority(c.strong);
        LayoutConstraint::activateConstraints(made);
        pass();
        EXPECT_EQ(v->frame().size.width, 40);
        // Without this the constraints of the first case, at 250 and 251, would still be active
        // and decide the second.
        LayoutConstraint::deactivateConstraints(made);
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(LayoutEngineTest, NonFiniteNumbersAreRefusedAtTheCallAndNeverReachAFrame)
{
    const double nan = std::nan(""), inf = HUGE_VAL;
    auto v = addAutoLayoutView<Sized>(content(), Rect(1, 2, 30, 40));
    v->setIdentifier("box");
    auto width = v->widthAnchor().constraintEqualToConstant(30);
    LayoutConstraint::activateConstraints({width, v->heightAnchor().constraintEqualToConstant(40),
                                           v->leftAnchor().constraintEqualToAnchor(content()->leftAnchor(), 1),
                                           v->topAnchor().constraintEqualToAnchor(content()->topAnchor(), 2)});
    pass();
    // The reference for every case: x 1, y 200 - 2 - 40 = 158, size 30 x 40. No refused value may
    // move the view away from it.
    Rect placed = v->frame();
    // The scroll view and the table are never put into the window; their setters have to refuse a
    // bad number on their own, without a layout pass.
    auto scroll = ns::make<ns::ScrollView>(Rect(0, 0, 50, 50));
    scroll->setIdentifier("scroller");
    auto table = ns::make<ns::TableView>(Rect(0, 0, 50, 50));
    table->setIdentifier("rows");
    struct Case {
        const char* name;
        std::function<void()> act;
        // Just a part of the message: some cases check the view's class and identifier too, others
        // only what was refused and its value.
        std::string logged;  // what the log line says
    };
    const Case cases[] = {
        {"a NaN constant when made",
         [&] {
             // A bad number does not stop the constraint from being made. The caller gets an
             // object marked as refused, and activating it does nothing; the next case shows the
             // same for addConstraint.
             auto c = v->widthAnchor().constraintEqualToConstant(nan);
             EXPECT_TRUE(c->isRefused());
             c->setActive(true);
             EXPECT_FALSE(c->isActive());
         },
         "Sized 'box': refused non-finite constraint constant nan"},
        {"an infinite multiplier when made",
         [&] {
             auto c = v->widthAnchor().constraintEqualToAnchor(content()->widthAnchor(), inf);
             v->addConstraint(c);
             EXPECT_FALSE(c->isActive());
         },
         "refused non-finite constraint multiplier inf"},
        {"an infinite constant later", [&] { width->setConstant(-inf); }, "'box': refused non-finite constraint constant -inf"},
        {"a NaN priority", [&] { width->setPriority(float(nan)); }, "refused non-finite constraint priority nan"},
        {"a NaN hugging priority",
         [&] { v->setContentHuggingPriority(float(nan), LayoutConstraintOrientation::Horizontal); },
         "refused non-finite content hugging priority nan"},
        {"an infinite compression resistance",
         [&] { v->setContentCompressionResistancePriority(float(inf), LayoutConstraintOrientation::Vertical); },
         "refused non-finite compression resistance priority inf"},
        {"a NaN frame", [&] { v->setFrame(Rect(nan, 0, 10, 10)); }, "'box': refused non-finite frame nan"},
        {"an infinite bounds size", [&] { v->setBoundsSize({inf, 10}); }, "refused non-finite bounds inf"},
        {"an infinite intrinsic width", [&] { v->setIntrinsic({inf, 20}); }, "'box': refused non-finite intrinsic width inf"},
        {"a NaN magnification", [&] { scroll->setMagnification(nan); }, "ScrollView 'scroller': refused non-finite magnification nan"},
        {"an infinite row height", [&] { table->setRowHeight(inf); }, "TableView 'rows': refused non-finite row height inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, because the check below reads the first message and would
        // otherwise find one from an earlier case.
        log.clear();
        c.act();
        // The log is read after this pass, so a refusal made while the layout is solved counts as
        // well as one made inside the call.
        pass();
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log.front().find(c.logged), std::string::npos) << log.front();
        EXPECT_EQ(v->frame(), placed);
        // The setters that were refused leave the old constant and priority in place; they neither
        // clamp the bad value nor reset the constraint.
        EXPECT_EQ(width->constant(), 30);
        EXPECT_EQ(width->priority(), ns::LayoutPriorityRequired);
    }
    // The refused setters leave both views at the values they had from the start.
    EXPECT_EQ(scroll->magnification(), 1);
    EXPECT_EQ(table->rowHeight(), 17);
}

TEST_F(LayoutEngineTest, ALabelFollowsItsTextAndHidingMovesNothing)
{
    auto label = ns::TextField::labelWithString("Hi");
    // The label comes from a factory call and not from addAutoLayoutView, so translation has to be
    // switched off by hand. Left on, its mask and starting frame would compete with the
    // constraints below.
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    content()->addSubview(label);
    auto badge = addAutoLayoutView(content());
    // The label gets a position but no width or height, so its intrinsic size has to supply them.
    // The badge hangs on the label's trailing edge and moves whenever the text changes width.
    LayoutConstraint::activateConstraints({
        label->leadingAnchor().constraintEqualToAnchor(content()->leadingAnchor(), 16),
        label->topAnchor().constraintEqualToAnchor(content()->topAnchor(), 18),
        badge->leadingAnchor().constraintEqualToAnchor(label->trailingAnchor(), 4),
        badge->lastBaselineAnchor().constraintEqualToAnchor(label->lastBaselineAnchor()),
        badge->widthAnchor().constraintEqualToConstant(8),
        badge->heightAnchor().constraintEqualToConstant(8),
    });
    pass();
    // Text measures depend on the font, so the expected numbers are taken from the label and not
    // written out.
    Size first = label->intrinsicContentSize();
    EXPECT_EQ(label->frame().size, first);
    EXPECT_EQ(badge->frame().origin.x, 16 + first.width + 4);
    // The badge's bottom sits on the label's baseline.
    double baselineY = label->frame().origin.y + label->lastBaselineOffsetFromBottom();
    EXPECT_NEAR(badge->frame().origin.y, baselineY, 1e-6);

    // The test gives no hint that the size is out of date; changing the text has to invalidate it
    // by itself.
    label->setStringValue("A much longer greeting");
    pass();
    Size longer = label->intrinsicContentSize();
    // If both texts were equally wide, the checks below would hold even for a label that never
    // followed its text.
    ASSERT_GT(longer.width, first.width);
    EXPECT_EQ(label->frame().size.width, longer.width);
    EXPECT_EQ(badge->frame().origin.x, 16 + longer.width + 4);

    // A hidden view keeps its place in the layout, and so do its neighbours.
    Rect labelFrame = label->frame(), badgeFrame = badge->frame();
    label->setHidden(true);
    pass();
    EXPECT_EQ(label->frame(), labelFrame);
    EXPECT_EQ(badge->frame(), badgeFrame);
    // Going back to the short text also shows that the layout shrinks again and keeps nothing of
    // the longer width.
    label->setHidden(false);
    label->setStringValue("Hi");
    pass();
    EXPECT_EQ(badge->frame().origin.x, 16 + first.width + 4);
}

TEST_F(LayoutEngineTest, AConstantChangeMovesOnlyItsOwnGroup)
{
    // Two rows that share nothing; moving one row's view leaves the other
    // row's frames alone.
    std::vector<Ref<View>> rows[2];
    Ref<LayoutConstraint> firstLeading[2];
    for (int r = 0; r < 2; ++r) {
        for (int i = 0; i < 3; ++i) {
            auto v = addAutoLayoutView(content());
            // The first view of a row is pinned to the content and each later one to its
            // predecessor, so a row is a chain. For i == 0 there is no predecessor, and back() on
            // the empty row must not be reached.
            auto leading = i == 0 ? v->leadingAnchor().constraintEqualToAnchor(content()->leadingAnchor(), 10)
                                  : v->leadingAnchor().constraintEqualToAnchor(rows[r].back()->trailingAnchor(), 5);
            if (i == 0)
                firstLeading[r] = leading;
            LayoutConstraint::activateConstraints({leading, v->widthAnchor().constraintEqualToConstant(20),
                                                   v->heightAnchor().constraintEqualToConstant(10),
                                                   v->topAnchor().constraintEqualToAnchor(content()->topAnchor(),
                                                                                          10 + 20 * r)});
            rows[r].push_back(v);
        }
    }
    pass();
    ASSERT_EQ(rows[1].size(), 3u);
    // Two steps of 20 + 5 after the leading 10 give x = 60. The second row's top is 10 + 20 = 30,
    // so y is 200 - 30 - 10 = 160.
    EXPECT_EQ(rows[1][2]->frame(), Rect(60, 160, 20, 10));

    std::vector<const void*> moved;
    // Registered after the first pass, so the initial placement is not counted. The null object
    // asks for frame changes of any view, which is what lets a stray move in the other row show
    // up.
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::ViewFrameDidChangeNotification, nullptr,
        [&](const ns::Notification& n) { moved.push_back(n.object()); });
    // Moving the head of the chain by 20 shifts the whole row: the third view goes from x 60 to
    // 80.
    firstLeading[0]->setConstant(30);
    pass();
    ASSERT_EQ(rows[0].size(), 3u);
    EXPECT_EQ(rows[0][0]->frame(), Rect(30, 180, 20, 10));
    EXPECT_EQ(rows[0][2]->frame(), Rect(80, 180, 20, 10));
    EXPECT_EQ(rows[1][2]->frame(), Rect(60, 160, 20, 10));
    // Exactly three changes, and the loop below finds each view of the first row among them, so
    // each moved once and nothing else was touched.
    ASSERT_EQ(moved.size(), 3u);
    for (const auto& v : rows[0])
        EXPECT_NE(std::find(moved.begin(), moved.end(), v.get()), moved.end());

    // Deactivated, the constraint no longer holds; the row keeps its frames
    // (nothing decides its x now) and says so.
    firstLeading[0]->setActive(false);
    EXPECT_EQ(firstLeading[0]->installedView(), nullptr);
    pass();
    EXPECT_EQ(rows[0][0]->frame().origin.x, 30);
    // Width, height and top are still decided, but x is not, and one undecided value is enough to
    // make a layout ambiguous. The second row shares none of these constraints and stays
    // unaffected.
    EXPECT_TRUE(rows[0][0]->hasAmbiguousLayout());
    EXPECT_FALSE(rows[1][0]->hasAmbiguousLayout());
}

TEST_F(LayoutEngineTest, ConflictsAreLoggedAndBrokenAndActivationNeedsACommonAncestor)
{
    auto v = addAutoLayoutView(content(), Rect(5, 5, 1, 1));
    auto wide = v->widthAnchor().constraintEqualToConstant(100);
    wide->setIdentifier("wide");
    auto narrow = v->widthAnchor().constraintEqualToConstant(40);
    narrow->setIdentifier("narrow");
    LayoutConstraint::activateConstraints({wide, v->heightAnchor().constraintEqualToConstant(10),
                                           v->leftAnchor().constraintEqualToAnchor(content()->leftAnchor()),
                                           v->topAnchor().constraintEqualToAnchor(content()->topAnchor())});
    pass();
    ASSERT_TRUE(log.empty());
    // Activated on its own after a solved pass, so it is clear which of the two required widths is
    // the newcomer.
    narrow->setActive(true);
    pass();
    ASSERT_EQ(log.size(), 1u);
    // The whole text is compared: first the constraints in conflict, then the one that is broken.
    // Views without an identifier appear by class alone.
    EXPECT_EQ(log[0], "Unable to simultaneously satisfy constraints:\n"
                      "  ns::View.width == 100 'wide'\n"
                      "  ns::View.width == 40 'narrow'\n"
                      "Will attempt to recover by breaking constraint\n"
                      "  ns::View.width == 40 'narrow'");
    EXPECT_EQ(v->frame().size.width, 100);  // the newcomer gave way
    // Once the older one goes, the broken one holds.
    wide->setActive(false);
    pass();
    EXPECT_EQ(v->frame().size.width, 40);

    // A required constant that can no longer hold is broken the same way.
    auto cap = v->heightAnchor().constraintLessThanOrEqualToConstant(50);
    cap->setIdentifier("cap");
    // At 50 the cap allows the required height of 10. Lowered to 5 it contradicts it, and the cap,
    // whose constant changed, is the one given up, so the height stays 10.
    cap->setActive(true);
    pass();
    size_t before = log.size();
    cap->setConstant(5);
    pass();
    ASSERT_EQ(log.size(), before + 1);
    EXPECT_NE(log.back().find("'cap'"), std::string::npos);
    EXPECT_EQ(v->frame().size.height, 10);

    // Views in two windows share no ancestor.
    auto other = ns::make<View>();
    // The second view was never added anywhere, so there is no view that could hold the
    // constraint. Activation reports this in the log at once, before any pass, and leaves the
    // constraint inactive.
    auto loose = v->widthAnchor().constraintEqualToAnchor(other->widthAnchor());
    loose->setActive(true);
    EXPECT_FALSE(loose->isActive());
    EXPECT_NE(log.back().find("no common ancestor"), std::string::npos);
}

TEST_F(LayoutEngineTest, AConflictLogListsExactlyTheConstraintsOfTheConflict)
{
    // Two views in a row that cannot fit 100 points: 10 + 100 + 5 + 50 > 100.
    // Their heights and tops are in the same group but not in the conflict.
    auto a = addAutoLayoutView(content());
    a->setIdentifier("a");
    auto b = addAutoLayoutView<FlippedView>(content());
    b->setIdentifier("b");
    // Sets the identifier and returns the same constraint, so it can be named right where it is
    // listed. The log checks below search for these names.
    auto named = [](Ref<LayoutConstraint> c, const char* id) {
        c->setIdentifier(id);
        return c;
    };
    LayoutConstraint::activateConstraints({
        named(a->leftAnchor().constraintEqualToAnchor(content()->leftAnchor(), 10), "a-left"),
        named(a->widthAnchor().constraintEqualToConstant(100), "a-width"),
        named(b->leftAnchor().constraintEqualToAnchor(a->rightAnchor(), 5), "gap"),
        named(b->widthAnchor().constraintGreaterThanOrEqualToConstant(50), "b-min"),
        named(a->topAnchor().constraintEqualToAnchor(content()->topAnchor()), "a-top"),
        named(a->heightAnchor().constraintEqualToConstant(20), "a-height"),
        named(b->topAnchor().constraintEqualToAnchor(a->bottomAnchor()), "b-top"),
        named(b->heightAnchor().constraintEqualToAnchor(a->heightAnchor()), "b-height"),
        named(b->widthAnchor().constraintLessThanOrEqualToConstant(500), "b-max"),
    });
    pass();
    ASSERT_TRUE(log.empty());
    // Up to here a spans 10 to 110, b starts at 115 and its right edge is at 165 or more. Asking
    // for at most 100 makes the set impossible, and since this constraint comes last it is also
    // the one to be broken.
    named(b->rightAnchor().constraintLessThanOrEqualToAnchor(content()->leftAnchor(), 100), "end")->setActive(true);
    pass();
    ASSERT_EQ(log.size(), 1u);
    const std::string& text = log[0];
    // These five form the chain of the contradiction; leave out any one and the rest can be met. A
    // term that refers to another view is printed with its multiplier, even when that is 1.
    for (const char* in : {"ns::View 'a'.left == 1 * ns::View.left + 10 'a-left'", "ns::View 'a'.width == 100 'a-width'",
                           "FlippedView 'b'.left == 1 * ns::View 'a'.right + 5 'gap'", "'b'.width >= 50 'b-min'",
                           "'b'.right <= 1 * ns::View.left + 100 'end'"})
        EXPECT_NE(text.find(in), std::string::npos) << in << " in\n" << text;
    // The maximum of 500 limits the same width as the minimum of 50 but plays no part in the
    // contradiction, so sharing a view or a variable is not enough to be listed.
    for (const char* out : {"a-top", "a-height", "b-top", "b-height", "b-max"})
        EXPECT_EQ(text.find(out), std::string::npos) << out << " in\n" << text;
    EXPECT_NE(text.find("Will attempt to recover by breaking constraint\n  (anonymous namespace)::FlippedView 'b'.right"), std::string::npos);
    // The broken one gives way: everything else holds.
    EXPECT_EQ(a->frame().size.width, 100);
    // 10 + 100 + 5 = 115: the gap and both constraints on a still hold.
    EXPECT_EQ(b->frame().origin.x, 115);
}

TEST_F(LayoutEngineTest, FittingSizeIsTheSmallestSizeTheSubtreeAllows)
{
    // The box is in no window and no pass runs in this test, so fittingSize() has to solve the
    // subtree by itself.
    auto box = ns::make<View>();
    auto a = addAutoLayoutView<Sized>(box.get());
    auto b = addAutoLayoutView<Sized>(box.get());
    a->intrinsic = {50, 20};
    b->intrinsic = {70, 14};
    EXPECT_EQ(box->fittingSize(), Size(0, 0));  // nothing constrains it
    // Added straight to the box, which is an ancestor of both views or one of the two items in
    // each of them.
    box->addConstraints({
        a->leadingAnchor().constraintEqualToAnchor(box->leadingAnchor(), 8),
        a->topAnchor().constraintEqualToAnchor(box->topAnchor(), 8),
        b->leadingAnchor().constraintEqualToAnchor(a->leadingAnchor()),
        b->topAnchor().constraintEqualToAnchor(a->bottomAnchor(), 4),
        b->bottomAnchor().constraintEqualToAnchor(box->bottomAnchor(), -8),
        box->trailingAnchor().constraintGreaterThanOrEqualToAnchor(a->trailingAnchor(), 8),
        box->trailingAnchor().constraintGreaterThanOrEqualToAnchor(b->trailingAnchor(), 8),
    });
    // The wider view b sets the width, 8 + 70 + 8 = 86. Vertically everything adds up: 8 + 20 + 4
    // + 14 + 8 = 54. The trailing edges are only lower bounds, so it takes the search for the
    // smallest size to settle on 86.
    EXPECT_EQ(box->fittingSize(), Size(86, 54));
    // Measuring moves nothing.
    EXPECT_EQ(a->frame(), Rect());
    // A sized view alone fits its intrinsic size.
    EXPECT_EQ(a->fittingSize(), Size(50, 20));
}

TEST_F(LayoutEngineTest, UpdateConstraintsRunsBeforeSolvingDeepestFirst)
{
    class Updating : public View {
    public:
        using View::View;
        // Lets each test view run its own code when the layout asks for its constraints; an empty
        // function is skipped.
        std::function<void()> onUpdate;
        void updateConstraints() override
        {
            if (onUpdate)
                onUpdate();
        }
    };
    std::vector<std::string> order;
    auto outer = addAutoLayoutView<Updating>(content());
    auto inner = addAutoLayoutView<Updating>(outer.get());
    Ref<LayoutConstraint> width;
    outer->onUpdate = [&] {
        order.push_back("outer");
        // The constraints are made once. A second update must not add another set on top of the
        // first.
        if (width)
            return;
        // The constraint is born inside the update step. With the frame still empty it asks for
        // 42, so the size checked below can come only from constraints added before solving began.
        width = inner->widthAnchor().constraintEqualToConstant(inner->frame().size.width == 0 ? 42 : 0);
        LayoutConstraint::activateConstraints({width, inner->heightAnchor().constraintEqualToConstant(6),
                                               inner->leftAnchor().constraintEqualToAnchor(outer->leftAnchor()),
                                               inner->topAnchor().constraintEqualToAnchor(outer->topAnchor())});
    };
    inner->onUpdate = [&] { order.push_back("inner"); };
    // The outer view is flagged first on purpose of the check below: inner still runs first, so
    // depth decides and not the order of flagging.
    outer->setNeedsUpdateConstraints(true);
    inner->setNeedsUpdateConstraints(true);
    pass();
    EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_FALSE(outer->needsUpdateConstraints());
    EXPECT_EQ(inner->frame().size, Size(42, 6));  // solved in the same pass

    // Outside the display cycle, on demand.
    width->setConstant(7);
    // Solves right away without a turn of the main loop, so the new width can be read on the next
    // line.
    window->layoutIfNeeded();
    EXPECT_EQ(inner->frame().size.width, 7);
}

TEST_F(LayoutEngineTest, RemovedViewsLeaveTheLayoutAndReturningOnesRejoinIt)
{
    auto holder = addAutoLayoutView(content());
    auto child = addAutoLayoutView(holder.get());
    auto grandchild = addAutoLayoutView(child.get());
    auto left = holder->leftAnchor().constraintEqualToAnchor(content()->leftAnchor(), 3);
    auto top = holder->topAnchor().constraintEqualToAnchor(content()->topAnchor(), 3);
    // Held by the content view but naming a view deep inside the subtree.
    auto deep = grandchild->widthAnchor().constraintEqualToAnchor(content()->widthAnchor(), 0, 10);
    // Each of these names only views of the holder's subtree, so they are held within it and can
    // leave and return with it. The first entry is the holder's width, which is changed by index
    // further down.
    std::vector<Ref<LayoutConstraint>> inside{
        holder->widthAnchor().constraintEqualToConstant(50),
        holder->heightAnchor().constraintEqualToConstant(50),
        child->leftAnchor().constraintEqualToAnchor(holder->leftAnchor(), 1),
        child->topAnchor().constraintEqualToAnchor(holder->topAnchor(), 1),
        child->rightAnchor().constraintEqualToAnchor(holder->rightAnchor(), -1),
        child->bottomAnchor().constraintEqualToAnchor(holder->bottomAnchor(), -1),
    };
    LayoutConstraint::activateConstraints({left, top, deep});
    LayoutConstraint::activateConstraints(inside);
    pass();
    EXPECT_EQ(child->frame(), Rect(1, 1, 48, 48));
    EXPECT_EQ(deep->installedView().get(), content());
    holder->removeFromSuperview();
    // The sizes are right up to here; the removal must now sort constraints by who holds them, not
    // by which views they name.
    ASSERT_EQ(content()->subviews().size(), 0u);
    // What the content view held on the subtree went with it; what the
    // subtree holds on itself stays.
    for (const auto& c : {left, top, deep}) {
        EXPECT_FALSE(c->isActive());
        EXPECT_EQ(c->installedView(), nullptr);
    }
    EXPECT_TRUE(content()->constraints().empty());
    for (const auto& c : inside)
        EXPECT_TRUE(c->isActive());
    pass();
    // Back in the window at another place and with a new width: no conflict
    // with where it was before.
    content()->addSubview(holder);
    // The earlier left and top are inactive, so the holder needs new ones. With top 5 and height
    // 50 its y is 200 - 5 - 50 = 145.
    LayoutConstraint::activateConstraints({holder->leftAnchor().constraintEqualToAnchor(content()->leftAnchor(), 30),
                                           holder->topAnchor().constraintEqualToAnchor(content()->topAnchor(), 5)});
    // The holder's own constraints still count after the return: width 80 less the insets of 1 on
    // both sides makes the child 78 wide.
    inside[0]->setConstant(80);
    pass();
    EXPECT_EQ(holder->frame(), Rect(30, 145, 80, 50));
    EXPECT_EQ(child->frame(), Rect(1, 1, 78, 48));
    EXPECT_TRUE(log.empty()) << (log.empty() ? "" : log.front());

    // Moving a view to another superview by adding it there does the same.
    auto other = addAutoLayoutView(content());
    auto pin = child->widthAnchor().constraintEqualToAnchor(other->widthAnchor());
    pin->setActive(true);
    EXPECT_EQ(pin->installedView().get(), content());
    // Adding the child elsewhere takes it out of the holder first, so the content view drops the
    // pin just as it does on an explicit removal.
    other->addSubview(child);
    EXPECT_FALSE(pin->isActive());

    // A new content view brings its own constraints.
    auto fresh = ns::make<View>();
    auto inner = addAutoLayoutView(fresh.get());
    // Activated while fresh is in no window; they have to join the layout when it becomes the
    // content view.
    LayoutConstraint::activateConstraints({inner->leftAnchor().constraintEqualToAnchor(fresh->leftAnchor(), 7),
                                           inner->topAnchor().constraintEqualToAnchor(fresh->topAnchor(), 7),
                                           inner->widthAnchor().constraintEqualToConstant(5),
                                           inner->heightAnchor().constraintEqualToConstant(5)});
    window->setContentView(fresh);
    pass();
    // The new content view has been given the window's 300 x 200, so y is 200 - 7 - 5 = 188.
    EXPECT_EQ(inner->frame(), Rect(7, 188, 5, 5));
    EXPECT_TRUE(log.empty());
}

} // namespace
