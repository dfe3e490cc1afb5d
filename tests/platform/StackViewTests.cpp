/*
 * Checks how a stack view places its views along a horizontal line: the distributions, the gravity
 * areas, detaching for lack of room, and spacing. The helpers build views with a fixed natural
 * width and put the stack in a shown window. Frames follow only when layout runs, so a test
 * changes something, calls pass() and then reads positions with xs and widths.
 */
#include "ns/LayoutConstraint.h"
#include "ns/StackView.h"
#include "ns/View.h"
#include "ns/Window.h"

#include "StackFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ns::Rect;
using D = ns::StackViewDistribution;
using G = ns::StackViewGravity;

using StackItem = stack_fixture::Sized;

class DetachLog : public ns::Object, public ns::StackViewDelegate {
public:
    void stackViewWillDetachViews(ns::StackView*, const std::vector<ns::Ref<ns::View>>& views) override
    {
        // Views come in batches; one entry each keeps their order visible.
        for (const auto& v : views)
            log.push_back("detach " + v->identifier());
    }
    void stackViewDidReattachViews(ns::StackView*, const std::vector<ns::Ref<ns::View>>& views) override
    {
        // The suffix records whether the view was already back in a superview when the delegate
        // heard.
        for (const auto& v : views)
            log.push_back("reattach " + v->identifier() + (v->superview() ? " in" : " out"));
    }
    // Leaves the log empty, so the next call returns only what came after this one.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
};

class StackViewTest : public stack_fixture::WindowedTest {
protected:
    // The name becomes the identifier, which is how DetachLog tells the views apart.
    ns::Ref<StackItem> sized(double width, const char* name)
    {
        auto view = ns::make<StackItem>(ns::Size(width, 10));
        view->setIdentifier(name);
        return view;
    }
    ns::Ref<ns::StackView> stackOf(const std::vector<ns::Ref<ns::View>>& views, double width, double spacing)
    {
        auto stack = ns::StackView::stackViewWithViews(views);
        stack->setFrame(Rect(0, 0, width, 20));
        stack->setSpacing(spacing);
        window->contentView()->addSubview(stack);
        return stack;
    }
    // Results follow the order of the list passed in, not the order in the stack.
    static std::vector<double> xs(const std::vector<ns::Ref<ns::View>>& views)
    {
        std::vector<double> out;
        for (const auto& v : views)
            out.push_back(v->frame().origin.x);
        return out;
    }
    static std::vector<double> widths(const std::vector<ns::Ref<ns::View>>& views)
    {
        std::vector<double> out;
        for (const auto& v : views)
            out.push_back(v->frame().size.width);
        return out;
    }
};

TEST_F(StackViewTest, EachDistributionSharesTheLengthOut)
{
    // 200 long, gaps of 10, natural widths 20 + 40 + 60: 60 to spare.
    struct Case {
        D distribution;
        std::vector<double> x;
        std::vector<double> width;
    };
    // The gaps take 20, leaving 180 for views that want 120. FillEqually gives 180 / 3 = 60 each,
    // and FillProportionally scales by 180 / 120 = 1.5 to 30, 60 and 90. EqualSpacing keeps the
    // natural widths and widens the gaps to (200 - 120) / 2 = 40. EqualCentering evens out the
    // centres instead, so its gaps differ: 50 and 30.
    const Case cases[] = {
        {D::GravityAreas, {0, 30, 80}, {20, 40, 60}},
        // The middle view hugs least and takes it all.
        {D::Fill, {0, 30, 140}, {20, 100, 60}},
        {D::FillEqually, {0, 70, 140}, {60, 60, 60}},
        {D::FillProportionally, {0, 40, 110}, {30, 60, 90}},
        {D::EqualSpacing, {0, 60, 140}, {20, 40, 60}},
        // Centres 10, 90, 170.
        {D::EqualCentering, {0, 70, 140}, {20, 40, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(long(c.distribution));
        // New views and a new stack for each case, so no width is carried over from the last one.
        std::vector<ns::Ref<ns::View>> views{sized(20, "a"), sized(40, "b"), sized(60, "c")};
        views[1]->setContentHuggingPriority(200, ns::LayoutConstraintOrientation::Horizontal);
        auto stack = stackOf(views, 200, 10);
        stack->setDistribution(c.distribution);
        pass();
        EXPECT_EQ(xs(views), c.x);
        EXPECT_EQ(widths(views), c.width);
        stack->removeFromSuperview();
    }
}

TEST_F(StackViewTest, FillGrowsAViewWithoutASizeOfItsOwnAndShrinksTheLeastResistantFirst)
{
    auto label = sized(30, "label");
    // Having no natural width, it takes all 70 points the label leaves, whatever its frame says.
    auto spacer = ns::make<ns::View>(Rect(0, 0, 10, 10));
    auto stack = stackOf({label, spacer}, 100, 0);
    stack->setDistribution(D::Fill);
    pass();
    EXPECT_EQ(widths({label, spacer}), (std::vector<double>{30, 70}));

    // Too short: the weaker view gives way, down to nothing, then the next.
    auto a = sized(60, "a");
    auto b = sized(60, "b");
    a->setContentCompressionResistancePriority(250, ns::LayoutConstraintOrientation::Horizontal);
    stack->setViews({a, b});
    pass();
    // 120 wanted in 100: a, the less resistant, gives up all 20.
    EXPECT_EQ(widths({a, b}), (std::vector<double>{40, 60}));
    stack->setFrameSize(ns::Size(50, 20));
    pass();
    // 70 short now: a gives its whole 60 and b the last 10.
    EXPECT_EQ(widths({a, b}), (std::vector<double>{0, 50}));
    EXPECT_EQ(b->frame().origin.x, 0);
}

TEST_F(StackViewTest, GravityAreasKeepTheirEndsAndTheCentreStaysClearOfThem)
{
    auto stack = stackOf({}, 300, 10);
    auto t = sized(30, "t");
    auto c = sized(40, "c");
    auto a = sized(20, "a");
    // Added in reverse on purpose: the arranged order follows the areas, leading to trailing, not
    // the order of the calls.
    stack->addView(t, G::Trailing);
    stack->addView(c, G::Center);
    stack->addView(a, G::Leading);
    ASSERT_EQ(stack->arrangedSubviews().size(), 3u);
    EXPECT_EQ(stack->arrangedSubviews()[0], a);
    EXPECT_EQ(stack->arrangedSubviews()[2], t);
    pass();
    // c is centred in the whole stack, (300 - 40) / 2 = 130, and t ends at 300.
    EXPECT_EQ(xs({a, c, t}), (std::vector<double>{0, 130, 270}));

    // A wide leading area pushes the centre along rather than overlapping.
    a->size.width = 150;
    // Writing the size field tells the stack nothing; this call makes it measure again. The centre
    // then starts at 150 + 10 = 160.
    a->invalidateIntrinsicContentSize();
    pass();
    EXPECT_EQ(c->frame().origin.x, 160);

    // Appending joins the last area; viewsInGravity reads one area.
    auto u = sized(10, "u");
    stack->addArrangedSubview(u);
    pass();
    ASSERT_EQ(stack->viewsInGravity(G::Trailing).size(), 2u);
    EXPECT_EQ(stack->viewsInGravity(G::Trailing)[1], u);
    // Trailing views are packed against the end: u at 300 - 10, t at 290 - 10 - 30.
    EXPECT_EQ(xs({t, u}), (std::vector<double>{250, 290}));

    // Replacing an area takes the views that left it out of the stack.
    stack->setViews({u}, G::Trailing);
    // Holds at once, with no pass() in between. The three left are a, c and u.
    EXPECT_EQ(t->superview(), nullptr);
    EXPECT_EQ(stack->arrangedSubviews().size(), 3u);
}

TEST_F(StackViewTest, ViewsOfLowVisibilityPriorityDetachWhenThereIsNoRoomAndComeBack)
{
    auto a = sized(40, "a");
    auto b = sized(40, "b");
    auto c = sized(40, "c");
    auto d = sized(40, "d");
    auto stack = stackOf({a, b, c, d}, 100, 0);
    auto delegate = ns::make<DetachLog>();
    stack->setDelegate(delegate.get());
    stack->setVisibilityPriority(500, b.get());
    stack->setVisibilityPriority(600, c.get());
    stack->setVisibilityPriority(ns::StackViewVisibilityPriorityNotVisible, d.get());
    // Without d the views want 120 of 100. Dropping b, at 500 below c's 600, brings that to 80, so
    // c can stay.
    pass();
    // d never shows; b is the least wanted of the rest.
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"detach b", "detach d"}));
    EXPECT_EQ(b->superview(), nullptr);
    // Detached views have no superview but still count as arranged.
    EXPECT_EQ(stack->arrangedSubviews().size(), 4u);
    ASSERT_EQ(stack->detachedViews().size(), 2u);
    EXPECT_EQ(stack->detachedViews()[0], b);
    EXPECT_EQ(xs({a, c}), (std::vector<double>{0, 40}));

    stack->setFrameSize(ns::Size(150, 20));
    pass();
    // a, b and c need 120 of the 150. d stays away, as its priority never lets it show.
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"reattach b in"}));
    EXPECT_EQ(xs({a, b, c}), (std::vector<double>{0, 40, 80}));

    // Everything at MustHold overflows rather than detaching.
    stack->setFrameSize(ns::Size(50, 20));
    // Both priorities are raised before the next pass(); at 500 and 600 the views could still
    // detach in a stack 50 wide.
    stack->setVisibilityPriority(ns::StackViewVisibilityPriorityMustHold, b.get());
    stack->setVisibilityPriority(ns::StackViewVisibilityPriorityMustHold, c.get());
    pass();
    EXPECT_TRUE(delegate->take().empty());
    EXPECT_EQ(c->superview(), stack.get());

    // A detached view taken out of the arrangement is gone for good.
    stack->removeArrangedSubview(d.get());
    EXPECT_EQ(stack->detachedViews().size(), 0u);
    EXPECT_EQ(d->superview(), nullptr);
}

TEST_F(StackViewTest, CustomSpacingAndHiddenViewsThatKeepTheirRoom)
{
    auto a = sized(20, "a");
    auto b = sized(20, "b");
    auto c = sized(20, "c");
    auto stack = stackOf({a, b, c}, 200, 5);
    stack->setCustomSpacing(30, a.get());
    pass();
    // The custom 30 replaces the usual 5 after a only: b at 20 + 30, c at 50 + 20 + 5.
    EXPECT_EQ(xs({a, b, c}), (std::vector<double>{0, 50, 75}));
    EXPECT_EQ(stack->intrinsicContentSize().width, 20 + 30 + 20 + 5 + 20);

    stack->setDetachesHiddenViews(false);
    b->setHidden(true);
    pass();
    // Hidden but not detached, b keeps its 20 points and its gap, so c does not move.
    EXPECT_EQ(c->frame().origin.x, 75);
    stack->setDetachesHiddenViews(true);
    pass();
    // b's gap goes with it; a's custom gap stays.
    EXPECT_EQ(c->frame().origin.x, 50);
    stack->setCustomSpacing(ns::StackViewSpacingUseDefault, a.get());
    pass();
    // Back to the stack's own spacing, with b still hidden: 20 + 5.
    EXPECT_EQ(c->frame().origin.x, 25);
}

} // namespace
