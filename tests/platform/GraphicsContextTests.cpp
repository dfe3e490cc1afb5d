/*
 * Runs drawing calls against a recording context and inspects the ops it kept: their payloads, the
 * graphics state in force at each, and the text dump. Helpers such as rectFill, path fills and
 * text drawing name no context and record into the current one, which a Scope sets. State setters
 * affect the ops that follow, so the order of setting, drawing and restoring decides the expected
 * values. Several tests change an object after drawing it to show that the recording does not
 * follow, while others cover clips, groups and the sharing of recorded texts.
 */
#include "ns/Appearance.h"
#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Gradient.h"
#include "ns/GraphicsContext.h"
#include "ns/Shadow.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace {

// Googletest builds a new fixture for each test, so each one starts with an empty context of its
// own that is already current.
class GraphicsContextTest : public testsupport::ProcessStateTest {
protected:
    ns::Ref<ns::GraphicsContext> context = ns::GraphicsContext::create(ns::Size{100, 50});
    // Must stay below context: members are initialised in order of declaration, and the scope
    // needs the context to exist. It is also destroyed first.
    ns::GraphicsContext::Scope scope{context};
};

TEST_F(GraphicsContextTest, DumpIsStableAndShowsTheStateInForce)
{
    ns::Color::fromHex(0xE02828)->setFill();
    ns::rectFill(ns::Rect(0, 0, 100, 50));

    // The translation, shadow and white fill belong to the oval alone. After the restore, the
    // later fillRect shows #E02828 again with no shadow or transform.
    context->saveGraphicsState();
    context->translate(10, 5);
    auto shadow = ns::make<ns::Shadow>();
    shadow->setShadowOffset({0, -3});
    shadow->setShadowBlurRadius(4);
    // In the dump the alpha of 0.3 becomes a fourth hex pair: 0.3 * 255 = 76.5, written as 4D
    // (77).
    shadow->setShadowColor(ns::Color::fromHex(0x232333, 0.3));
    shadow->set();
    ns::Color::white()->setFill();
    ns::BezierPath::withOvalInRect(ns::Rect(0, 0, 30, 30))->fill();
    context->restoreGraphicsState();

    auto line = ns::BezierPath::create();
    line->moveTo({0, 0});
    line->lineTo({10, 10});
    // Width and cap are set on the path itself, and the stroke op takes them from there.
    line->setLineWidth(1.5);
    line->setLineCapStyle(ns::LineCap::Round);
    ns::Color::fromHex(0xDDDDDD)->setStroke();
    line->stroke();

    // A clip is recorded as an op of its own and also appears in the state of the ops after it.
    context->clipToRect(ns::Rect(0, 0, 50, 50));
    context->setAlpha(0.5);
    ns::rectFillUsingOperation(ns::Rect(1, 1, 2, 2), ns::CompositingOperation::Copy);
    // The quotes and the newline check that the dump escapes them, so the text op stays on one
    // line.
    ns::AttributedString text("Hi \"you\"\n",
                              {{ns::FontAttributeName, ns::Font::systemFont(13)},
                               {ns::ForegroundColorAttributeName, ns::Color::white()}});
    text.drawAtPoint({4, 5});

    // Only values that differ from the defaults are printed, which is why the first line has no
    // alpha, clip or transform. The text takes its colour from its attributes, not from the fill
    // colour in force.
    EXPECT_EQ(context->dump(),
              "fillRect {{0, 0}, {100, 50}} color=#E02828\n"
              "fillPath oval {{0, 0}, {30, 30}} color=#FFFFFF shadow={0, -3} blur 4 #2323334D "
              "transform=[1 0 0 1 10 5]\n"
              "strokePath path[M 0 0 L 10 10] color=#DDDDDD width=1.5 cap=round\n"
              "clip rect {{0, 0}, {50, 50}}\n"
              "fillRect {{1, 1}, {2, 2}} color=#E02828 op=copy alpha=0.5 clip={{0, 0}, {50, 50}}\n"
              "text \"Hi \\\"you\\\"\\n\" at {4, 5} font=.SystemUIFont 13 color=#FFFFFF alpha=0.5 "
              "clip={{0, 0}, {50, 50}}\n");
}

TEST_F(GraphicsContextTest, RestoreBringsBackEveryStateItem)
{
    // This is a copy, not a reference, so it still holds the starting values after the changes
    // below.
    const ns::GraphicsState fresh = context->state();
    context->saveGraphicsState();
    context->setFillColor(ns::Color::red());
    context->setStrokeColor(ns::Color::blue());
    context->setShadow(ns::make<ns::Shadow>());
    context->setCompositingOperation(ns::CompositingOperation::Multiply);
    context->setAlpha(0.25);
    context->setShouldAntialias(false);
    context->setImageInterpolation(ns::ImageInterpolation::High);
    context->setLineWidth(3);
    context->setFlipped(true);
    context->rotateByDegrees(90);
    context->clipToRect(ns::Rect(0, 0, 5, 5));

    // State is checked through an op, so something must be drawn to capture it.
    context->fillRect(ns::Rect(0, 0, 1, 1));
    ASSERT_FALSE(context->ops().empty());
    // This refers into the context's op list, so all reads of it come before the next fillRect
    // adds to that list.
    const auto& changed = context->ops().back().state;
    EXPECT_EQ(std::get<ns::DrawOp::FillRect>(context->ops().back().payload).color->hexString(), "#FF0000");
    EXPECT_TRUE(changed.shadow);
    EXPECT_EQ(changed.operation, ns::CompositingOperation::Multiply);
    EXPECT_EQ(changed.alpha, 0.25);
    EXPECT_FALSE(changed.antialias);
    EXPECT_EQ(changed.interpolation, ns::ImageInterpolation::High);
    EXPECT_TRUE(changed.flipped);
    EXPECT_EQ(changed.transform, ns::AffineTransform::rotationDegrees(90));
    ASSERT_TRUE(changed.clipBounds);

    // One restore undoes all the changes made since the save, however many setters were called.
    context->restoreGraphicsState();
    context->fillRect(ns::Rect(0, 0, 1, 1));
    ASSERT_FALSE(context->ops().empty());
    const auto& restored = context->ops().back().state;
    EXPECT_EQ(std::get<ns::DrawOp::FillRect>(context->ops().back().payload).color->hexString(), "#000000");
    EXPECT_FALSE(restored.shadow);
    EXPECT_EQ(restored.operation, ns::CompositingOperation::SourceOver);
    EXPECT_EQ(restored.alpha, 1.0);
    EXPECT_TRUE(restored.antialias);
    EXPECT_EQ(restored.interpolation, ns::ImageInterpolation::Default);
    EXPECT_FALSE(restored.flipped);
    EXPECT_TRUE(restored.transform.isIdentity());
    EXPECT_FALSE(restored.clipBounds);
    EXPECT_EQ(context->state().line.width, fresh.line.width);
    EXPECT_EQ(context->state().strokeColor->hexString(), "#000000");

    // An unbalanced restore changes nothing.
    context->setAlpha(0.5);
    // The only save has been used up, so there is nothing to go back to and alpha stays at 0.5
    // instead of becoming 1.
    context->restoreGraphicsState();
    EXPECT_EQ(context->state().alpha, 0.5);
    EXPECT_EQ(context->savedStateCount(), 0u);
}

TEST_F(GraphicsContextTest, CurrentContextStackRedirectsDrawing)
{
    EXPECT_EQ(ns::GraphicsContext::current(), context.get());
    auto other = ns::GraphicsContext::create();
    {
        // Scopes nest: this one hides the fixture's context, and the end of the block makes that
        // one current again.
        ns::GraphicsContext::Scope inner(other);
        EXPECT_EQ(ns::GraphicsContext::current(), other.get());
        ns::rectFill(ns::Rect(0, 0, 1, 1));
        // The static call acts on whichever context is current, so the saved state is counted on
        // the inner one.
        ns::GraphicsContext::saveCurrentGraphicsState();
        EXPECT_EQ(other->savedStateCount(), 1u);
        ns::GraphicsContext::restoreCurrentGraphicsState();
    }
    EXPECT_EQ(ns::GraphicsContext::current(), context.get());
    // Saving and restoring state record no ops; the one op is the rectFill.
    EXPECT_EQ(other->ops().size(), 1u);
    EXPECT_TRUE(context->ops().empty());

    // Pushing by hand needs a matching pop, or the other context would stay current for what
    // follows.
    ns::GraphicsContext::push(other);
    EXPECT_EQ(ns::GraphicsContext::currentRef(), other);
    ns::GraphicsContext::pop();
    EXPECT_EQ(ns::GraphicsContext::current(), context.get());
}

// This is a plain TEST because the fixture would make a context current.
TEST(GraphicsContextWithoutCurrentTest, DrawingHelpersDoNothing)
{
    // Stops the test if a context is already on the stack, since the calls below would then draw
    // into it.
    ASSERT_EQ(ns::GraphicsContext::current(), nullptr);
    ns::rectFill(ns::Rect(0, 0, 1, 1));
    ns::frameRect(ns::Rect(0, 0, 10, 10));
    ns::Color::red()->set();
    ns::BezierPath::withRect(ns::Rect(0, 0, 1, 1))->stroke();
    ns::AttributedString("x").drawAtPoint({0, 0});
    ns::GraphicsContext::pop();  // on an empty stack
    // The extra pop leaves the depth at 0 and does not wrap below it.
    EXPECT_EQ(ns::GraphicsContext::stackDepth(), 0u);
}

TEST_F(GraphicsContextTest, RecordsCopiesNotLiveObjects)
{
    auto path = ns::BezierPath::withRect(ns::Rect(0, 0, 10, 10));
    path->fill();
    // Had the op kept the live path, its bounds would now reach 21 in both directions.
    path->appendRect(ns::Rect(20, 20, 1, 1));

    auto shadow = ns::make<ns::Shadow>();
    shadow->setShadowBlurRadius(2);
    shadow->set();
    // The state took its copy at set(), with a blur of 2. The caller's shadow has 9 from here on,
    // which the later text attribute picks up.
    shadow->setShadowBlurRadius(9);

    auto style = ns::ParagraphStyle::defaultStyle();
    auto text = ns::AttributedString::create("abc", {{ns::ParagraphStyleAttributeName, style}});
    text->drawAtPoint({0, 0});
    text->appendString("def");
    // The text holds this same style object, so the change reaches the live text without any call
    // on it. The recording must keep Natural.
    style->alignment = ns::TextAlignment::Right;

    // The fill and the text are the only ops; setting a shadow changes state and records nothing.
    ASSERT_EQ(context->ops().size(), 2u);
    EXPECT_EQ(std::get<ns::DrawOp::FillPath>(context->ops()[0].payload).path->bounds(), ns::Rect(0, 0, 10, 10));
    EXPECT_EQ(context->ops()[1].state.shadow->shadowBlurRadius(), 2);
    const auto& drawn = std::get<ns::DrawOp::Text>(context->ops()[1].payload);
    EXPECT_EQ(drawn.text->string(), "abc");
    auto recorded = drawn.text->attributeAt(ns::ParagraphStyleAttributeName, 0).objectAs<ns::ParagraphStyle>();
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->alignment, ns::TextAlignment::Natural);

    // In every run: shadows copied, dynamic colours as they look now.
    ASSERT_TRUE(ns::Color::controlTextColor()->isDynamic());
    auto runs = ns::AttributedString::create(
        "ab", {{ns::ForegroundColorAttributeName, ns::Color::controlTextColor()}, {ns::ShadowAttributeName, shadow}});
    // The second run has the dynamic colour as its background, so both colour attributes are
    // checked. Characters 0 and 1 belong to the first run, 2 and 3 to the second.
    runs->append(*ns::AttributedString::create("cd", {{ns::BackgroundColorAttributeName, ns::Color::controlTextColor()},
                                                      {ns::ForegroundColorAttributeName, ns::Color::blue()}}));
    runs->drawAtPoint({0, 0});
    // The shadow had a blur of 9 when drawn, so the recording must show 9 and not 5.
    shadow->setShadowBlurRadius(5);
    ASSERT_EQ(context->ops().size(), 3u);
    const auto& both = std::get<ns::DrawOp::Text>(context->ops()[2].payload);
    EXPECT_EQ(both.text->string(), "abcd");
    EXPECT_FALSE(both.text->attributeAt(ns::ForegroundColorAttributeName, 1).objectAs<ns::Color>()->isDynamic());
    EXPECT_FALSE(both.text->attributeAt(ns::BackgroundColorAttributeName, 2).objectAs<ns::Color>()->isDynamic());
    EXPECT_EQ(both.text->attributeAt(ns::ForegroundColorAttributeName, 3).objectAs<ns::Color>()->hexString(), "#0000FF");
    EXPECT_EQ(both.text->attributeAt(ns::ShadowAttributeName, 0).objectAs<ns::Shadow>()->shadowBlurRadius(), 9);
    // Copying must not spread attributes between runs: "cd" had no shadow and still has none.
    EXPECT_TRUE(both.text->attributeAt(ns::ShadowAttributeName, 2).isNil());
}

// What a text drawn now must record, worked out afresh: the text with its
// dynamic colours as they look in the current appearance.
std::string freshlyDrawn(const ns::AttributedString& text)
{
    // The colours are replaced in a copy while the original is walked, so the enumeration is not
    // disturbed and the caller's text stays as it was.
    auto expected = text.copy();
    text.enumerateAttributes({0, text.length()}, [&](const ns::Dict& attributes, ns::Range range, bool&) {
        for (const char* key : {ns::ForegroundColorAttributeName, ns::BackgroundColorAttributeName}) {
            auto found = attributes.find(key);
            if (found == attributes.end())
                continue;
            // A fixed colour looks the same in any appearance and is left alone. A dynamic one is
            // replaced only over the run it was found in.
            if (auto color = found->second.objectAs<ns::Color>(); color && color->isDynamic())
                expected->addAttribute(key, ns::Value(color->resolved()), range);
        }
    });
    return expected->description();
}

TEST_F(GraphicsContextTest, ADrawnTextIsSharedOnlyWhileTextAndAppearanceAreTheSame)
{
    // Each case draws the text, changes something, and draws it again: the
    // second recording must be what the changed text gives when worked out
    // afresh, and share the first one's copy only when nothing changed.
    struct Case {
        const char* name;
        // The style is passed as well as the text so that a case can alter the object the text
        // refers to without calling the text.
        std::function<void(ns::AttributedString&, ns::ParagraphStyle&)> change;
        // Whether both recordings should hold the very same text object.
        bool shared;
    };
    // Sharing goes by content, not identity: the second row replaces the text with an equal one
    // and still expects one copy. The style row leaves the text object alone, and the appearance
    // row changes nothing in the text at all, yet both need a new copy.
    const std::vector<Case> cases = {
        {"nothing", [](ns::AttributedString&, ns::ParagraphStyle&) {}, true},
        {"an equal text made anew",
         [](ns::AttributedString& text, ns::ParagraphStyle&) { text.setAttributedString(*text.copy()); }, true},
        {"characters", [](ns::AttributedString& text, ns::ParagraphStyle&) { text.replaceCharacters({0, 1}, "J"); },
         false},
        {"font",
         [](ns::AttributedString& text, ns::ParagraphStyle&) {
             text.addAttribute(ns::FontAttributeName, ns::Value(ns::Font::systemFont(20)), {0, text.length()});
         },
         false},
        {"colour",
         [](ns::AttributedString& text, ns::ParagraphStyle&) {
             // Only the first two characters turn red, so a difference in part of the text is
             // enough to prevent sharing.
             text.addAttribute(ns::ForegroundColorAttributeName, ns::Value(ns::Color::red()), {0, 2});
         },
         false},
        {"the paragraph style changed in place",
         [](ns::AttributedString&, ns::ParagraphStyle& style) { style.alignment = ns::TextAlignment::Right; }, false},
        {"the appearance",
         [](ns::AttributedString&, ns::ParagraphStyle&) { ns::Appearance::setCurrent(ns::Appearance::darkAqua()); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The current appearance outlasts a loop pass, so each case sets its own starting point.
        ns::Appearance::setCurrent(ns::Appearance::aqua());
        auto recording = ns::GraphicsContext::create(ns::Size{100, 50});
        // Makes this case's context current instead of the fixture's, so the two texts counted
        // below are its own.
        ns::GraphicsContext::Scope drawing{recording};
        auto style = ns::ParagraphStyle::defaultStyle();
        style->alignment = ns::TextAlignment::Center;
        // Unique per case: no case finds what an earlier one kept.
        auto text = ns::AttributedString::create(std::string("Kept text: ") + c.name,
                                                 {{ns::FontAttributeName, ns::Font::systemFont(13)},
                                                  {ns::ForegroundColorAttributeName, ns::Color::controlTextColor()},
                                                  {ns::ParagraphStyleAttributeName, style}});
        text->drawAtPoint({0, 0});
        c.change(*text, *style);
        // The second drawing uses a rect where the first used a point. The copy is still shared
        // when nothing changed, so placement plays no part in it.
        text->drawWithRect(ns::Rect(0, 0, 100, 20), ns::StringDrawingUsesLineFragmentOrigin);
        // Must come before the appearance is set back, because dynamic colours are resolved
        // against the current one.
        const std::string expected = freshlyDrawn(*text);
        ns::Appearance::setCurrent(ns::Appearance::aqua());

        const auto texts = recording->payloadsOf<ns::DrawOp::Text>();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1].text->description(), expected);
        // This compares the references, not the characters. The check above covers content; this
        // one shows whether a second copy was made.
        EXPECT_EQ(texts[0].text == texts[1].text, c.shared);
        // The first recording keeps what was drawn then.
        EXPECT_NE(texts[0].text->description().find(ns::toString(ns::TextAlignment::Center)), std::string::npos);
        // The colour was recorded in its resolved form, so the description has no mention of a
        // dynamic one.
        EXPECT_EQ(texts[0].text->description().find("dynamic"), std::string::npos);
    }
}

TEST_F(GraphicsContextTest, AnUnkeepableTextIsCopiedAtEveryDrawing)
{
    // A shadow can change in place unseen by equality: such a text is copied
    // each time, as it stood.
    auto shadow = ns::make<ns::Shadow>();
    shadow->setShadowBlurRadius(3);
    auto text = ns::AttributedString::create("Shadowed", {{ns::ShadowAttributeName, shadow}});
    text->drawAtPoint({0, 0});
    // The text still refers to the same shadow object. Reusing the first recording would show 3
    // again where 7 is due.
    shadow->setShadowBlurRadius(7);
    text->drawAtPoint({0, 0});
    const auto texts = context->payloadsOf<ns::DrawOp::Text>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].text, texts[1].text);
    EXPECT_EQ(texts[0].text->attributeAt(ns::ShadowAttributeName, 0).objectAs<ns::Shadow>()->shadowBlurRadius(), 3);
    EXPECT_EQ(texts[1].text->attributeAt(ns::ShadowAttributeName, 0).objectAs<ns::Shadow>()->shadowBlurRadius(), 7);
}

TEST_F(GraphicsContextTest, StrokesAndFillsCarryTheirAttributes)
{
    auto path = ns::BezierPath::withRect(ns::Rect(0, 0, 10, 10));
    path->setLineWidth(2);
    path->setLineJoinStyle(ns::LineJoin::Bevel);
    path->setMiterLimit(3);
    path->setLineDash({4, 2}, 1);
    path->setWindingRule(ns::WindingRule::EvenOdd);
    // Only the stroke colour is set; the fill below must still use the default black.
    ns::Color::blue()->setStroke();
    path->stroke();
    path->fill();
    context->setLineWidth(0.5);
    // The width of 3 passed here wins over the context's 0.5, while strokeLine takes no width and
    // falls back to 0.5.
    context->strokeRect(ns::Rect(1, 1, 2, 2), 3);
    context->strokeLine({0, 0}, {5, 0});

    const auto& ops = context->ops();
    // strokeRect and strokeLine are recorded as StrokePath ops too, after the path's own stroke
    // and fill.
    ASSERT_EQ(ops.size(), 4u);
    const auto& stroke = std::get<ns::DrawOp::StrokePath>(ops[0].payload);
    EXPECT_EQ(stroke.line.width, 2);
    EXPECT_EQ(stroke.line.join, ns::LineJoin::Bevel);
    EXPECT_EQ(stroke.line.dash, (std::vector<double>{4, 2}));
    EXPECT_EQ(stroke.color->hexString(), "#0000FF");
    const auto& fill = std::get<ns::DrawOp::FillPath>(ops[1].payload);
    EXPECT_EQ(fill.winding, ns::WindingRule::EvenOdd);
    EXPECT_EQ(fill.color->hexString(), "#000000");
    EXPECT_EQ(std::get<ns::DrawOp::StrokePath>(ops[2].payload).line.width, 3);
    EXPECT_EQ(std::get<ns::DrawOp::StrokePath>(ops[3].payload).line.width, 0.5);
    EXPECT_EQ(ops[0].describe(),
              "strokePath rect {{0, 0}, {10, 10}} color=#0000FF width=2 join=bevel miter=3 dash=[4, 2] phase=1");
    // A fill prints its winding rule but none of the path's line width, join or dash.
    EXPECT_EQ(ops[1].describe(), "fillPath rect {{0, 0}, {10, 10}} color=#000000 evenOdd");
}

TEST_F(GraphicsContextTest, ClipsAreKeptInBaseSpaceAndIntersect)
{
    context->translate(10, 10);
    context->clipToRect(ns::Rect(0, 0, 5, 5));
    context->fillRect(ns::Rect(0, 0, 1, 1));
    ASSERT_FALSE(context->ops().empty());
    // The clip was given at {0, 0} in the translated space, which is {10, 10} in base space.
    EXPECT_EQ(*context->ops().back().state.clipBounds, ns::Rect(10, 10, 5, 5));

    context->saveGraphicsState();
    context->translate(-10, -10);  // the clip set before stays where it was
    ns::rectClip(ns::Rect(12, 12, 10, 10));
    context->fillRect(ns::Rect(0, 0, 1, 1));
    // The first clip covers 10 to 15 and the new one 12 to 22 on each axis, so 12 to 15 is left, a
    // size of 3.
    EXPECT_EQ(*context->ops().back().state.clipBounds, ns::Rect(12, 12, 3, 3));
    // Both paths stay in the list; only the bounds are reduced to their overlap.
    EXPECT_EQ(context->ops().back().state.clip.size(), 2u);

    // setClip replaces the clips instead of adding one. This rect lies outside the old clip, so an
    // intersection would have been empty.
    ns::BezierPath::withRect(ns::Rect(40, 0, 5, 5))->setClip();
    context->fillRect(ns::Rect(0, 0, 1, 1));
    EXPECT_EQ(*context->ops().back().state.clipBounds, ns::Rect(40, 0, 5, 5));
    EXPECT_EQ(context->ops().back().state.clip.size(), 1u);

    // The restore brings back the saved clip, even though setClip had thrown it out of the state.
    context->restoreGraphicsState();
    context->fillRect(ns::Rect(0, 0, 1, 1));
    EXPECT_EQ(*context->ops().back().state.clipBounds, ns::Rect(10, 10, 5, 5));
    context->resetClip();
    // Having no clip is reported as no bounds at all, not as an empty rect.
    EXPECT_FALSE(context->state().clipBounds());
}

TEST_F(GraphicsContextTest, AClipOpKeepsItsPathInUserSpaceApartFromTheCallersPath)
{
    auto path = ns::BezierPath::withOvalInRect(ns::Rect(0, 0, 4, 4));
    context->clipToPath(*path);
    path->appendRect(ns::Rect(30, 30, 1, 1));  // after the fact: not recorded
    // Moves only what comes later: the oval clip is already in the state and stays at {0, 0}.
    context->translate(10, 20);
    context->clipToRect(ns::Rect(1, 1, 2, 2));
    context->fillRect(ns::Rect(0, 0, 1, 1));

    const auto clips = context->payloadsOf<ns::DrawOp::Clip>();
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].path->pathDescription(), "oval {{0, 0}, {4, 4}}");
    EXPECT_EQ(clips[1].path->pathDescription(), "rect {{1, 1}, {2, 2}}");
    ASSERT_FALSE(context->ops().empty());
    const auto& inForce = context->ops().back().state.clip;
    ASSERT_EQ(inForce.size(), 2u);
    EXPECT_EQ(inForce[0]->bounds(), ns::Rect(0, 0, 4, 4));
    // The second clip went in at {1, 1} under a translation of {10, 20}, so in force it sits at
    // {11, 21}. Its op, checked below, still has {1, 1}.
    EXPECT_EQ(inForce[1]->bounds(), ns::Rect(11, 21, 2, 2));
    EXPECT_EQ(clips[1].path->bounds(), ns::Rect(1, 1, 2, 2));
}

TEST_F(GraphicsContextTest, AnUnchangingClipPathIsKeptAsGivenAndOpsUnderOneClipShareItsList)
{
    auto bounds = ns::BezierPath::withRect(ns::Rect(0, 0, 5, 5));
    context->translate(10, 20);
    // Unlike clipToPath, this keeps the caller's own object in the op. A path altered afterwards
    // would alter the recording, so pass only one that stays as it is.
    context->clipToUnchangingPath(bounds);
    context->fillRect(ns::Rect(0, 0, 1, 1));
    context->fillRect(ns::Rect(1, 1, 1, 1));
    context->clipToRect(ns::Rect(0, 0, 2, 2));
    context->fillRect(ns::Rect(0, 0, 1, 1));

    // The op holds the caller's path; the state in force has it in base
    // space, and the caller's path is not moved there.
    const auto clips = context->payloadsOf<ns::DrawOp::Clip>();
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].path.get(), bounds.get());
    EXPECT_EQ(bounds->bounds(), ns::Rect(0, 0, 5, 5));
    const auto& ops = context->ops();
    // In order: clip, fill, fill, clip, fill. The indexes below rely on this.
    ASSERT_EQ(ops.size(), 5u);
    ASSERT_EQ(ops[1].state.clip.size(), 1u);
    EXPECT_EQ(ops[1].state.clip[0]->bounds(), ns::Rect(10, 20, 5, 5));
    EXPECT_EQ(*ops[2].state.clipBounds, ns::Rect(10, 20, 5, 5));
    // Equal begin positions show that both fills use one list in memory, not two lists with equal
    // content.
    EXPECT_EQ(ops[1].state.clip.begin(), ops[2].state.clip.begin());
    // A further clip starts a list of its own; the earlier ops keep theirs.
    ASSERT_EQ(ops[4].state.clip.size(), 2u);
    EXPECT_EQ(*ops[4].state.clipBounds, ns::Rect(10, 20, 2, 2));
    EXPECT_EQ(ops[2].state.clip.size(), 1u);

    // Nothing given, nothing clipped.
    context->resetClip();
    context->clipToUnchangingPath(nullptr);
    context->fillRect(ns::Rect(0, 0, 1, 1));
    // Only the fill was added to the five ops, so neither the reset nor the null clip records
    // anything.
    ASSERT_EQ(context->ops().size(), 6u);
    EXPECT_TRUE(context->ops().back().state.clip.empty());
}

TEST_F(GraphicsContextTest, DynamicColoursAreRecordedAsTheyLookedWhenDrawn)
{
    auto pair = ns::Color::dynamic(ns::Color::fromHex(0xFFFFFF), ns::Color::fromHex(0x232333));
    auto shadow = ns::make<ns::Shadow>();
    shadow->setShadowColor(pair);
    // The dark appearance holds only while the callback runs. The checks come after it, so they
    // find the dark colour only if it was fixed at the time of drawing.
    ns::Appearance::darkAqua()->performAsCurrent([&] {
        ns::AttributedString("t", {{ns::ForegroundColorAttributeName, pair}}).drawAtPoint({0, 0});
        ns::Gradient::create(pair, ns::Color::black())->drawInRect(ns::Rect(0, 0, 1, 1), 0);
        shadow->set();
    });
    // The text and the gradient make two ops; the shadow goes into the state and is read from
    // there.
    ASSERT_EQ(context->ops().size(), 2u);
    EXPECT_EQ(context->ops()[0].describe(), "text \"t\" at {0, 0} font=Helvetica 12 color=#232333");
    EXPECT_EQ(std::get<ns::DrawOp::Gradient>(context->ops()[1].payload).gradient->colorStop(0).color->hexString(), "#232333");
    EXPECT_EQ(context->state().shadow->shadowColor()->hexString(), "#232333");
}

TEST_F(GraphicsContextTest, FramesAreFourStripsInside)
{
    ns::Color::black()->setFill();
    ns::frameRectWithWidth(ns::Rect(0, 0, 10, 6), 2);
    std::vector<ns::Rect> strips;
    for (const auto& op : context->ops())
        strips.push_back(std::get<ns::DrawOp::FillRect>(op.payload).rect);
    // The two full-width strips come first, then the sides fill the height between them, 6 - 2 * 2
    // = 2. No strips overlap, so a translucent colour would not be painted twice at the corners.
    EXPECT_EQ(strips, (std::vector<ns::Rect>{{0, 0, 10, 2}, {0, 4, 10, 2}, {0, 2, 2, 2}, {8, 2, 2, 2}}));
}

TEST_F(GraphicsContextTest, EachOpCarriesOnlyItsKindsPayload)
{
    context->beginGroup("view");
    ns::Color::red()->setFill();
    ns::rectFill(ns::Rect(1, 2, 3, 4));
    ns::BezierPath::withOvalInRect(ns::Rect(0, 0, 8, 8))->stroke();
    context->beginGroup("inner");
    context->setAlpha(0.5);
    ns::rectFill(ns::Rect(5, 6, 7, 8));
    context->endGroup();
    context->endGroup();
    ns::AttributedString("t").drawInRect(ns::Rect(0, 0, 20, 10));

    // Flattening drops the group wrappers and keeps their contents in order, so two groups and
    // four drawings give four ops.
    const auto ops = context->flattenedOps();
    ASSERT_EQ(ops.size(), 4u);
    const ns::DrawOp::Kind kinds[] = {ns::DrawOp::Kind::FillRect, ns::DrawOp::Kind::StrokePath,
                                      ns::DrawOp::Kind::FillRect, ns::DrawOp::Kind::Text};
    for (size_t i = 0; i < ops.size(); ++i) {
        EXPECT_EQ(ops[i].kind(), kinds[i]) << ops[i].describe();
        // as<> gives null when the op holds another kind, so this must be non-null at exactly the
        // FillRect positions.
        EXPECT_EQ(ops[i].as<ns::DrawOp::FillRect>() != nullptr, kinds[i] == ns::DrawOp::Kind::FillRect)
            << ops[i].describe();
    }
    EXPECT_EQ(ops[2].state.alpha, 0.5);

    // Payloads of one kind come in drawing order, from inside groups too.
    const auto fills = context->payloadsOf<ns::DrawOp::FillRect>();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].rect, ns::Rect(1, 2, 3, 4));
    EXPECT_EQ(fills[1].rect, ns::Rect(5, 6, 7, 8));
    // The red was set in the outer group and is still in force inside the nested one.
    EXPECT_EQ(fills[1].color->hexString(), "#FF0000");
    const auto texts = context->payloadsOf<ns::DrawOp::Text>();
    ASSERT_EQ(texts.size(), 1u);
    // Drawing in a rect sets this flag, and the rect is recorded along with it.
    EXPECT_TRUE(texts[0].inRect);
    EXPECT_EQ(texts[0].rect, ns::Rect(0, 0, 20, 10));
    EXPECT_TRUE(context->payloadsOf<ns::DrawOp::Group>().empty());  // flattened away
    EXPECT_TRUE(context->payloadsOf<ns::DrawOp::Image>().empty());
}

TEST_F(GraphicsContextTest, GroupsNestAndFlatten)
{
    context->beginGroup("window");
    ns::rectFill(ns::Rect(0, 0, 100, 50));
    context->beginGroup("button");
    ns::rectFill(ns::Rect(5, 5, 10, 10));
    context->endGroup();
    context->endGroup();
    context->endGroup();  // unbalanced: ignored
    ns::rectFill(ns::Rect(1, 1, 1, 1));

    // The last fill stands beside the window group, which shows that the extra endGroup left
    // recording at the top level.
    ASSERT_EQ(context->ops().size(), 2u);
    EXPECT_EQ(context->ops()[0].kind(), ns::DrawOp::Kind::Group);
    // The children are the window's fill and the button group; the button's own fill is one level
    // deeper.
    EXPECT_EQ(std::get<ns::DrawOp::Group>(context->ops()[0].payload).children.size(), 2u);
    EXPECT_EQ(context->flattenedOps().size(), 3u);
    // Selecting by kind looks inside groups as well, so it finds all three fills and not just the
    // top-level one.
    EXPECT_EQ(context->opsOfKind(ns::DrawOp::Kind::FillRect).size(), 3u);
    // Each group level indents its contents by two spaces, and the last line is back at the
    // margin.
    EXPECT_EQ(context->dump(),
              "group window\n"
              "  fillRect {{0, 0}, {100, 50}} color=#000000\n"
              "  group button\n"
              "    fillRect {{5, 5}, {10, 10}} color=#000000\n"
              "fillRect {{1, 1}, {1, 1}} color=#000000\n");
    context->clearOps();
    EXPECT_TRUE(context->ops().empty());
}

} // namespace
