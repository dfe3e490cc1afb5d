// Base views, the view controller, tracking buttons and the round image view.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLUtil.h"

#include "ns/Color.h"
#include "ns/Image.h"
#include "ns/TrackingArea.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using KLViewsTest = kcommonui_fixture::WindowTest;

// Tests views and buttons in a real window by two means: payloadsOf() displays the view into a new
// recording context, and moveMouseTo() drives hover. Each recording starts empty, so a count taken
// after a setter reflects only the state at that moment. Hover persists between steps, which is
// why the tests move the pointer outside before they check a resting state. TitleProbeButton
// supplies a freshly built title to compare with the one a button returns, and RecordingController
// counts how often its view is made.
TEST_F(KLViewsTest, BaseViewFillsItsBackgroundRoundedByTheRadius)
{
    auto view = add(ns::make<KLBaseView>(), ns::Rect(10, 10, 100, 40));
    EXPECT_TRUE(payloadsOf<ns::DrawOp::FillPath>(*view).empty());
    view->setBackgroundColor(NSColorFromHex(0x336699));
    auto fills = payloadsOf<ns::DrawOp::FillPath>(*view);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color->hexString(), "#336699");
    EXPECT_EQ(fills[0].path->bounds(), ns::Rect(0, 0, 100, 40));
    // Kept as a baseline: the rounded path has the same bounds, so only its larger number of
    // elements shows that the corners changed.
    size_t square = fills[0].path->elementCount();

    view->setCornerRadius(8);
    auto paths = payloadsOf<ns::DrawOp::FillPath>(*view);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].path->bounds(), ns::Rect(0, 0, 100, 40));
    EXPECT_GT(paths[0].path->elementCount(), square);  // rounded corners
    // A negative radius is stored as 0, not as given.
    view->setCornerRadius(-3);
    EXPECT_EQ(view->cornerRadius(), 0);
}

// The handler runs once per display, and its fill must come second in the recording; in the other
// order the background would cover it.
TEST_F(KLViewsTest, DrawingViewDrawsThroughItsHandlerAfterTheBackground)
{
    auto view = add(ns::make<KLDrawingView>(), ns::Rect(0, 0, 50, 50));
    view->setBackgroundColor(NSColorFromHex(0xFFFFFF));
    int calls = 0;
    view->setDrawingHandler([&](KLDrawingView* drawn, ns::Rect) {
        ++calls;
        EXPECT_EQ(drawn, view.get());
        // setFill() sets the colour of the current context, which fillRect() then uses, so the
        // handler needs no context passed to it.
        NSColorFromHex(0xFF0000)->setFill();
        ns::BezierPath::fillRect(ns::Rect(1, 1, 5, 5));
    });
    auto fills = payloadsOf<ns::DrawOp::FillPath>(*view);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].color->hexString(), "#FFFFFF");
    EXPECT_EQ(fills[1].color->hexString(), "#FF0000");
}

TEST_F(KLViewsTest, CleanUpLetsGoOfTheBackgroundAndTheDrawingHandler)
{
    auto view = add(ns::make<KLDrawingView>(), ns::Rect(0, 0, 50, 50));
    view->setBackgroundColor(NSColorFromHex(0xFFFFFF));
    int calls = 0;
    view->setDrawingHandler([&calls](KLDrawingView*, ns::Rect) { ++calls; });
    // Called through the base pointer on purpose: the drawing handler belongs to the derived
    // class, so cleanUp() must reach the derived version to drop it.
    KLBaseView* base = view.get();
    base->cleanUp();
    EXPECT_FALSE(view->hasDrawingHandler());
    EXPECT_EQ(view->backgroundColor(), nullptr);
    EXPECT_TRUE(payloadsOf<ns::DrawOp::FillPath>(*view).empty());
    EXPECT_EQ(calls, 0);
    // Set up again through the hook, the accessible view is still one element.
    auto accessible = add(ns::make<KLAccessibleView>(), ns::Rect(0, 0, 10, 10));
    // Turned off first, so that the check below can pass only if commonInit() sets it again.
    accessible->setAccessibilityElement(false);
    accessible->commonInit();
    EXPECT_TRUE(accessible->isAccessibilityElement());
}

TEST_F(KLViewsTest, AccessibleViewIsOneElementWithLabelAndRole)
{
    auto view = ns::make<KLAccessibleView>();
    EXPECT_TRUE(view->isAccessibilityElement());
    view->setAccessibilityLabel("Avatar");
    view->setAccessibilityRole("AXImage");
    EXPECT_EQ(view->accessibilityLabel(), "Avatar");
    // The role set through its own setter must also be readable by its attribute name.
    EXPECT_EQ(view->accessibility("AXRole").toString(), "AXImage");
}

TEST_F(KLViewsTest, TrackingViewsReportHoverFromThePointer)
{
    auto view = add(ns::make<KLTrackingBaseView>(), ns::Rect(10, 10, 100, 40));
    auto button = add(ns::make<KXTrackingButton>(), ns::Rect(150, 10, 80, 24));
    std::vector<bool> changes;
    view->setHoverHandler([&](bool hovered) { changes.push_back(hovered); });
    // Gives the pointer a known starting place. Moving from outside to outside reports nothing, as
    // the list of changes below shows.
    app().moveMouseTo(outsideOf(*view));
    EXPECT_FALSE(view->hovered());
    app().moveMouseTo(centreOf(*view));
    EXPECT_TRUE(view->hovered());
    EXPECT_FALSE(button->hovered());
    app().moveMouseTo(centreOf(*button));
    EXPECT_FALSE(view->hovered());
    EXPECT_TRUE(button->hovered());
    // Two entries for the whole journey: one on entering the view and one on leaving it for the
    // button. The handler hears changes, not every move.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    // After clean-up the view no longer follows the pointer.
    view->cleanup();
    app().moveMouseTo(centreOf(*view));
    EXPECT_FALSE(view->hovered());
}

// A frame change keeps the view's one hover area, which follows the new
// frame: the pointer's next move reports leaving and coming back.
TEST_F(KLViewsTest, AHoverAreaOutlivesFrameChangesAndFollowsTheNewFrame)
{
    auto view = add(ns::make<KLTrackingBaseView>(), ns::Rect(10, 10, 100, 40));
    std::vector<bool> changes;
    view->setHoverHandler([&](bool hovered) { changes.push_back(hovered); });
    app().moveMouseTo(centreOf(*view));
    ASSERT_TRUE(view->hovered());
    ASSERT_EQ(view->trackingAreas().size(), 1u);
    // Kept only to compare identity: a tracking area that was removed and made again would
    // normally have another address.
    const ns::TrackingArea* area = view->trackingAreas().front().get();
    // A fixed screen point, taken before the frame changes. It lies at x 60 in the content view,
    // inside the old frame (10 to 110) but outside the new one (200 to 320).
    const ns::Point inside = centreOf(*view);

    view->setFrame(ns::Rect(200, 10, 100, 40));
    view->setFrameSize(ns::Size(120, 50));
    ASSERT_EQ(view->trackingAreas().size(), 1u);
    EXPECT_EQ(view->trackingAreas().front().get(), area);
    // The pointer stays at the same point; this move makes the application compare it with the
    // area's new place.
    app().moveMouseTo(inside);
    EXPECT_FALSE(view->hovered());

    view->setFrame(ns::Rect(10, 10, 100, 40));
    app().moveMouseTo(inside);
    EXPECT_TRUE(view->hovered());
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(view->trackingAreas().front().get(), area);
}

TEST_F(KLViewsTest, DropDownButtonsDrawAnArrow)
{
    auto button = add(ns::make<KXTrackingButton>(), ns::Rect(10, 10, 80, 24));
    // With the border off, the count before and after differs by the arrow's single fill and
    // nothing else.
    button->setBordered(false);
    size_t plain = payloadsOf<ns::DrawOp::FillPath>(*button).size();
    button->setDropDown(true);
    EXPECT_TRUE(button->isDropDown());
    EXPECT_EQ(payloadsOf<ns::DrawOp::FillPath>(*button).size(), plain + 1);
}

TEST_F(KLViewsTest, ButtonShowsItsBadgeAndHoverBackground)
{
    auto button = add(ns::make<KLButton>(), ns::Rect(10, 10, 80, 30));
    button->setTitle("Chat");
    button->setBackgroundColor(NSColorFromHex(0xEEEEEE));
    button->setHoverBackgroundColor(NSColorFromHex(0xDDDDDD));
    // Without a badge string the badge has an empty rectangle.
    EXPECT_EQ(button->badgeRect(), ns::Rect());
    app().moveMouseTo(outsideOf(*button));
    EXPECT_EQ(button->currentBackgroundColor()->hexString(), "#EEEEEE");
    app().moveMouseTo(centreOf(*button));
    EXPECT_EQ(button->currentBackgroundColor()->hexString(), "#DDDDDD");
    // The pointer is still over the button, so this shows that a disabled button ignores its hover
    // background and falls back to the normal one.
    button->setEnabled(false);
    EXPECT_EQ(button->currentBackgroundColor()->hexString(), "#EEEEEE");

    button->setBadgeString("12");
    // In the top-right corner as the user sees it.
    ns::Rect badge = button->convertRectToView(button->badgeRect(), button->superview());
    // The button's frame starts at (10, 10) and is 80 by 30, so its right edge is at 90 and its
    // top at 40. The badge is converted to the superview first because the button's own y axis may
    // run the other way.
    EXPECT_EQ(badge.origin.x + badge.size.width, 90);
    EXPECT_EQ(badge.origin.y + badge.size.height, 40);
    std::vector<std::string> texts;
    for (const auto& op : payloadsOf<ns::DrawOp::Text>(*button))
        texts.push_back(op.text->string());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "12"), texts.end());
    // An empty string removes the badge, so its text must no longer be drawn.
    button->setBadgeString("");
    for (const auto& op : payloadsOf<ns::DrawOp::Text>(*button))
        EXPECT_NE(op.text->string(), "12");
}

TEST_F(KLViewsTest, ButtonTitleColourIsApplied)
{
    auto button = add(ns::make<KLButton>(), ns::Rect(10, 10, 80, 30));
    button->setTitle("Join");
    button->setTitleColor(NSColorFromHex(0x0E71EB));
    EXPECT_EQ(button->title(), "Join");
    // The colour is read from the title's attributes at its first character, where setTitleColor()
    // must have put it.
    auto colour = button->attributedTitle()->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>();
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->hexString(), "#0E71EB");
}

// Shows a button's drawn title and its size, and the same built from
// nothing kept.
struct TitleProbeButton : KLButton {
    using KLButton::displayTitle;
    using KLButton::displayTitleSize;
    // Builds the expected title from the button's current text, font and state colour, centred and
    // cut at the tail. It must list the same attributes as the button's own title, or the
    // comparison fails for reasons unrelated to stale state.
    ns::Ref<ns::AttributedString> afresh() const
    {
        auto paragraph = ns::ParagraphStyle::defaultStyle();
        paragraph->alignment = ns::TextAlignment::Center;
        paragraph->lineBreakMode = ns::LineBreakMode::TruncatingTail;
        ns::Dict attributes;
        attributes[ns::FontAttributeName] = ns::Value(font());
        attributes[ns::ForegroundColorAttributeName] = ns::Value(getDisplayTitleColor());
        attributes[ns::ParagraphStyleAttributeName] = ns::Value(paragraph);
        return ns::AttributedString::create(title(), std::move(attributes));
    }
};

TEST_F(KLViewsTest, AButtonsDrawnTitleFollowsItsTitleFontAndColours)
{
    // Each step comes after a title was made and measured; the next one
    // must be what a title made afresh is, and measure as it does.
    auto button = add(ns::make<TitleProbeButton>(), ns::Rect(10, 10, 120, 30));
    button->setTitle("Join");
    button->setTitleColor(NSColorFromHex(0x0E71EB));
    // The steps build on one another: the pointer enters before the press colour and highlight
    // steps and leaves before the disabling ones, so the colour to draw depends on what came
    // before. Moving or removing a step changes what later ones test.
    const std::vector<std::function<void(TitleProbeButton&)>> steps = {
        [](auto& b) { b.setTitle("Join now"); },
        [](auto& b) { b.setFont(ns::Font::boldSystemFont(15)); },
        [](auto& b) { b.setTitleColor(NSColorFromHex(0x232333)); },
        [](auto& b) { b.setNormalTitleColor(NSColorFromHex(0x00FF00)); },
        [](auto& b) { b.setHoverTitleColor(NSColorFromHex(0xFF0000)); },
        [&](auto&) { app().moveMouseTo(centreOf(*button)); },
        [](auto& b) { b.setPressTitleColor(NSColorFromHex(0x0000FF)); },
        [](auto& b) { b.highlight(true); },
        [](auto& b) { b.highlight(false); },
        [&](auto&) { app().moveMouseTo(outsideOf(*button)); },
        [](auto& b) { b.setDisableTitleColor(NSColorFromHex(0xBDC5D1)); },
        [](auto& b) { b.setEnabled(false); },
        [](auto& b) { b.setEnabled(true); },
        [](auto& b) { b.setColorStyle(1); },
        [](auto& b) { b.setFont(ns::Font::systemFont(11)); },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        (void)button->displayTitle();
        (void)button->displayTitleSize();
        steps[i](*button);
        // Content and size are compared separately, since a kept size could be out of date even
        // when the text is right, for example after a change of font.
        EXPECT_TRUE(button->displayTitle()->isEqual(button->afresh().get())) << button->displayTitle()->description();
        EXPECT_EQ(button->displayTitleSize(), button->afresh()->size());
    }
    // A title of its own each time: changing one leaves the next as it was.
    auto mine = button->displayTitle();
    // Changes the returned string itself; had the button handed out its kept copy, the red would
    // show in the next title.
    mine->addAttribute(ns::ForegroundColorAttributeName, ns::Value(ns::Color::red()), ns::Range{0, 2});
    EXPECT_TRUE(button->displayTitle()->isEqual(button->afresh().get()));
}

// Each style is checked at rest, hovered and disabled, in that order, and its border width with
// them. Style 1 is the one with a border here; its normal and disabled backgrounds are both white.
TEST_F(KLViewsTest, ColourStylesGiveEveryStateItsColours)
{
    auto button = add(ns::make<KLButton>(), ns::Rect(10, 10, 80, 30));
    button->setTitle("Invite");
    // -1 stands for no style chosen yet.
    EXPECT_EQ(button->colorStyle(), -1);
    struct Case {
        int style;
        const char *title, *normal, *hover, *disabled;
        double border;
    };
    const Case cases[] = {
        {0, "#FFFFFF", "#0E71EB", "#2682F2", "#BDC5D1", 0},
        {1, "#232333", "#FFFFFF", "#F7F7FA", "#FFFFFF", 1},
        {3, "#FFFFFF", "#E02828", "#E84848", "#E8AFAF", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // The previous case left the button disabled, which would otherwise hide the normal and
        // hover colours.
        button->setEnabled(true);
        button->setColorStyle(c.style);
        EXPECT_EQ(button->colorStyle(), c.style);
        EXPECT_EQ(button->getDisplayTitleColor()->hexString(), c.title);
        app().moveMouseTo(outsideOf(*button));
        auto fills = payloadsOf<ns::DrawOp::FillPath>(*button);
        ASSERT_FALSE(fills.empty());
        EXPECT_EQ(fills[0].color->hexString(), c.normal);
        EXPECT_EQ(button->borderWidth(), c.border);
        app().moveMouseTo(centreOf(*button));
        EXPECT_EQ(button->currentBackgroundColor()->hexString(), c.hover);
        button->setEnabled(false);
        EXPECT_EQ(button->currentBackgroundColor()->hexString(), c.disabled);
    }
    // The link-like style fills nothing; an unknown style changes nothing.
    button->setEnabled(true);
    button->setColorStyle(2);
    // The background colour object exists but is fully transparent, so it can be read without a
    // null check.
    EXPECT_EQ(button->currentBackgroundColor()->alphaComponent(), 0);
    EXPECT_EQ(button->getDisplayTitleColor()->hexString(), "#0E71EB");
    // An unknown number is ignored as a whole: both the style number and the colours remain those
    // of style 2.
    button->setColorStyle(7);
    EXPECT_EQ(button->colorStyle(), 2);
    EXPECT_EQ(button->getDisplayTitleColor()->hexString(), "#0E71EB");
}

// The cases fix the order of precedence: disabled comes before hover, and pressed comes before
// hover; with none of these the plain title colour shows. The button stays hovered through the
// last three cases, so each of those colours has to win over or be the hover colour.
TEST_F(KLViewsTest, AHoverTitleColourShowsOnlyWhileHoveredAndNotPressed)
{
    auto button = add(ns::make<KLButton>(), ns::Rect(10, 10, 80, 30));
    button->setTitle("Cancel");
    button->setTitleColor(NSColorFromHex(0x232333));
    button->setPressTitleColor(NSColorFromHex(0x295EBD));
    button->setDisableTitleColor(NSColorFromHex(0xBABACC));
    button->setHoverTitleColor(NSColorFromHex(0x0E71EB));
    struct Case {
        bool hovered, pressed, enabled;
        const char* colour;
    };
    const Case cases[] = {
        {false, false, true, "#232333"}, {true, false, true, "#0E71EB"},
        {true, true, true, "#295EBD"},   {true, false, false, "#BABACC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        app().moveMouseTo(c.hovered ? centreOf(*button) : outsideOf(*button));
        button->setHighlighted(c.pressed);
        button->setEnabled(c.enabled);
        EXPECT_EQ(button->getDisplayTitleColor()->hexString(), c.colour);
    }
}

TEST_F(KLViewsTest, ButtonFitsItsTitleBetweenItsMarginsWithinTheLimits)
{
    auto button = add(ns::make<KLButton>(), ns::Rect(10, 10, 80, 27));
    button->setTitle("Show Keypad");
    button->widthToFit();
    // The text width is derived from the fitted button, not written down, so the test does not
    // depend on the font's metrics.
    const double text = button->frame().size.width - 24;  // 12 each side by default
    // Needed by the table: with text above 30, text + 10 is above 40, so the minimum of 30 does
    // not apply in the first case and the maximum of 40 does in the third.
    ASSERT_GT(text, 30);

    button->setTitleMargins(5, 5);
    struct Case {
        std::string title;
        double minWidth;
        double maxWidth;
        double expected;
    };
    // A maximum of 0 means no upper limit; otherwise the first case would shrink to nothing. The
    // margins add 5 + 5 to the text, and an empty title comes to 10, which the minimum raises to
    // 30.
    const Case cases[] = {
        {"Show Keypad", 30, 0, text + 10},
        {"Show Keypad", 200, 0, 200},
        {"Show Keypad", 30, 40, 40},
        {"", 30, 0, 30},
    };
    for (const auto& c : cases) {
        button->setTitle(c.title);
        button->widthToFitWithMinWidth(c.minWidth, c.maxWidth);
        // The whole frame is compared because fitting may change only the width; the origin and
        // the height of 27 stay.
        EXPECT_EQ(button->frame(), ns::Rect(10, 10, c.expected, 27)) << c.title << " " << c.minWidth;
    }
}

TEST_F(KLViewsTest, RoundImageViewClipsToTheCentredCircle)
{
    auto view = add(ns::make<KLPTRoundImageView>(), ns::Rect(0, 0, 80, 60));
    view->setImage(ns::make<ns::Image>(ns::Size{80, 80}));
    // The diameter is the shorter side, 60, and the circle is centred along the longer one: (80 -
    // 60) / 2 = 10.
    EXPECT_EQ(view->clipCircleRect(), ns::Rect(10, 0, 60, 60));
    auto clips = payloadsOf<ns::DrawOp::Clip>(*view);
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips.back().path->bounds(), ns::Rect(10, 0, 60, 60));
    ASSERT_EQ(payloadsOf<ns::DrawOp::Image>(*view).size(), 1u);
    auto images = opsOf(*view, ns::DrawOp::Kind::Image);
    ASSERT_EQ(images.size(), 1u);
    // A clip recorded somewhere in the drawing is not enough; it must be in force when the image
    // is drawn, so the image's own saved state is examined.
    ASSERT_FALSE(images[0].state.clip.empty());
    EXPECT_EQ(images[0].state.clip.back()->bounds(), ns::Rect(10, 0, 60, 60));
}

// Counts the calls to loadView(), so the test can tell a view that is kept from one made again on
// each request.
class RecordingController : public KLBaseViewController {
public:
    int loads = 0;

protected:
    ns::Ref<ns::View> loadView() override
    {
        ++loads;
        return ns::make<ns::View>(ns::Rect(0, 0, 10, 10));
    }
};

TEST_F(KLViewsTest, ControllerMakesItsViewOnceAndCompletesAppearing)
{
    auto controller = ns::make<RecordingController>();
    EXPECT_FALSE(controller->isViewLoaded());
    bool appeared = false;
    // The completion has run by the time viewAppear() returns; the next line checks it without
    // turning a run loop.
    controller->viewAppear([&] { appeared = true; });
    EXPECT_TRUE(appeared);
    EXPECT_TRUE(controller->isAppeared());
    // Asks for the view twice: both calls must give the same object, and the load count stays at
    // 1.
    EXPECT_EQ(controller->view(), controller->view());
    EXPECT_EQ(controller->loads, 1);
    window->contentView()->addSubview(controller->viewRef());
    bool gone = false;
    controller->viewDisappear([&] { gone = true; });
    // Covers two edges at once: disappearing a second time and passing no completion.
    controller->viewDisappear(nullptr);
    EXPECT_TRUE(gone);
    // Cleaning up also takes the view out of its superview, so the window is left without it even
    // though the test never removes it.
    controller->cleanUp();
    EXPECT_FALSE(controller->isViewLoaded());
    EXPECT_TRUE(window->contentView()->subviews().empty());
}

} // namespace
