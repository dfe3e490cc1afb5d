/*
 * Drives buttons with simulated clicks, drags and key presses and compares what follows: the
 * state, the actions sent, the measured rectangles and the operations drawn. Behaviour tests
 * commonly place buttons in the fixture's window through addButton, whose handler writes to the
 * shared log; take() hands back the entries and empties the log, so a later take() sees just the
 * newer steps. Layout and drawing tests tend to build a loose button, ask its cell for rectangles,
 * or draw it and pick out fills, strokes, images and texts. Steps inside a test build on each
 * other: state, focus, titles and key equivalents carry over from one block to the next, so their
 * order matters.
 */
#include "ControlFixture.h"
#include "support/SameValueSetters.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/WindowTreeDump.h"

namespace {

using control_fixture::ActionTarget;
using control_fixture::ControlTest;
using control_fixture::Log;
using ns::ButtonType;
using ns::Rect;
namespace State = ns::ControlStateValue;

class ButtonTest : public ControlTest {
protected:
    // The button joins the window before it gets its title and type, so simulated mouse and key
    // events can reach it at once. The default frame is 120 wide and 24 high, which tests rely on
    // when they pick points inside and outside.
    ns::Ref<ns::Button> addButton(std::string title, ButtonType type, Rect frame = Rect(10, 10, 120, 24))
    {
        auto button = add(ns::make<ns::Button>(), frame);
        button->setTitle(std::move(title));
        button->setButtonType(type);
        // The title is read when the action fires, not when the button is made, so a retitled
        // button logs its new title. The closure captures the fixture and must not run after it is
        // gone.
        button->setActionHandler([this](ns::Object* sender) {
            log.push_back(static_cast<ns::Button*>(sender)->title() + "!");
        });
        return button;
    }
};

// What one click does to the state of each button type, from off, then a
// second click.
struct ClickCase {
    ButtonType type;
    bool allowsMixed;
    // Expected state after one click on a button that starts off.
    int afterFirst;
    // Expected state after a further click on the same button, which tells a two-way type (back to
    // Off) from a radio button (still On).
    int afterSecond;
};

// Momentary and accelerator types never keep a state. With mixed allowed, a switch goes from Off
// to Mixed to On, so its second click gives On where a plain switch is back at Off.
const ClickCase kClickCases[] = {
    {ButtonType::MomentaryPushIn, false, State::Off, State::Off},
    {ButtonType::MomentaryLight, false, State::Off, State::Off},
    {ButtonType::MomentaryChange, false, State::Off, State::Off},
    {ButtonType::Accelerator, false, State::Off, State::Off},
    {ButtonType::MultiLevelAccelerator, false, State::Off, State::Off},
    {ButtonType::PushOnPushOff, false, State::On, State::Off},
    {ButtonType::Toggle, false, State::On, State::Off},
    {ButtonType::OnOff, false, State::On, State::Off},
    {ButtonType::Switch, false, State::On, State::Off},
    {ButtonType::Switch, true, State::Mixed, State::On},
    {ButtonType::Radio, false, State::On, State::On},
};

TEST_F(ButtonTest, EveryTypeChangesStateAsTheUserClicksIt)
{
    for (const auto& c : kClickCases) {
        SCOPED_TRACE("type " + std::to_string(int(c.type)) + (c.allowsMixed ? " mixed" : ""));
        // Each row runs twice, by mouse and by performClick, against the same expectations, so the
        // two routes cannot drift apart.
        for (bool byMouse : {true, false}) {
            // A new button for each pass gives the row its starting state of Off.
            auto button = addButton("B", c.type);
            button->setAllowsMixedState(c.allowsMixed);
            auto clickIt = [&] {
                if (byMouse)
                    click(*button);
                else
                    button->performClick();
            };
            clickIt();
            EXPECT_EQ(button->state(), c.afterFirst);
            clickIt();
            EXPECT_EQ(button->state(), c.afterSecond);
            // Two entries are expected even where the state did not move, as with momentary types
            // or the second click on a radio button: the action follows the click, not the change.
            EXPECT_EQ(take(), (Log{"B!", "B!"}));
            EXPECT_FALSE(button->isHighlighted());
            // The next pass puts its button at the same default frame, so the old one has to leave
            // or the two would overlap under the click.
            button->removeFromSuperview();
        }
    }
}

TEST_F(ButtonTest, TrackingHighlightsWhileInsideAndClicksOnlyOnReleaseInside)
{
    auto button = addButton("OK", ButtonType::PushOnPushOff);
    const ns::Point inside = centreOf(*button);
    // The point is given in the button's own coordinates: x = 200 lies beyond its width of 120,
    // while y = 12 is still level with it.
    const ns::Point outside = onScreen(*button, {200, 12});

    press(inside);
    EXPECT_TRUE(button->isHighlighted());
    drag(outside);
    EXPECT_FALSE(button->isHighlighted());
    // Coming back inside during the same press must highlight again, so leaving only suspends the
    // click and does not cancel it.
    drag(inside);
    EXPECT_TRUE(button->isHighlighted());
    release(inside);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(take(), Log{"OK!"});
    EXPECT_EQ(button->state(), State::On);
    runFor(1);

    // The state is On from the first click. Had the release outside counted as a click, this type
    // would have gone back to Off, so the unchanged On below is a real check.
    press(inside);
    drag(outside);
    release(outside);
    EXPECT_EQ(take(), Log{});
    EXPECT_EQ(button->state(), State::On);
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ButtonTest, DisabledButtonsIgnoreClicksAndKeys)
{
    auto button = addButton("OK", ButtonType::Switch);
    // Gives Return a button it would otherwise click, so that pressReturn below tests the disabled
    // state and not a missing key equivalent.
    button->setKeyEquivalent("\r");
    button->setEnabled(false);
    // Press and release are sent apart so that the highlight can be examined while the mouse is
    // down.
    press(centreOf(*button));
    EXPECT_FALSE(button->isHighlighted());
    release(centreOf(*button));
    button->performClick();
    pressReturn();
    EXPECT_EQ(take(), Log{});
    EXPECT_EQ(button->state(), State::Off);
    EXPECT_EQ(button->dumpSummary(), "title=\"OK\" state=off disabled");
}

TEST_F(ButtonTest, RadioButtonsWithTheSameActionInOneSuperviewActAsAGroup)
{
    auto a = addButton("a", ButtonType::Radio, Rect(10, 10, 80, 20));
    auto b = addButton("b", ButtonType::Radio, Rect(10, 40, 80, 20));
    auto other = addButton("o", ButtonType::Radio, Rect(10, 70, 80, 20));
    ActionTarget target(&log);
    // The group is formed by action and superview together: a and b share both, the third button
    // differs in its action, and the one in the box differs in its superview.
    for (auto* r : {a.get(), b.get()})
        r->setAction("changed:");
    other->setAction("clicked:");
    // Elsewhere: another superview, same action.
    auto box = add(ns::make<ns::View>(), Rect(200, 0, 100, 100));
    auto away = ns::make<ns::Button>(Rect(0, 0, 80, 20));
    away->setButtonType(ButtonType::Radio);
    away->setAction("changed:");
    box->addSubview(away);

    // Three buttons are on before b is clicked. Only a may go off; the other two show that the
    // group reaches neither a different action nor a different superview.
    a->setState(State::On);
    other->setState(State::On);
    away->setState(State::On);
    click(*b);
    EXPECT_EQ(a->state(), State::Off);
    EXPECT_EQ(b->state(), State::On);
    EXPECT_EQ(other->state(), State::On);
    EXPECT_EQ(away->state(), State::On);
    // The group includes the button that was asked, and lists its members in the order they were
    // added.
    EXPECT_EQ(b->radioGroup(), (std::vector<ns::Button*>{a.get(), b.get()}));

    // Clicking the chosen one keeps it chosen and still acts.
    click(*b);
    EXPECT_EQ(b->state(), State::On);
    EXPECT_EQ(take(), (Log{"b!", "b!"}));

    // Setting the state in code clears the rest of the group just as a click does.
    a->setState(State::On);
    EXPECT_EQ(b->state(), State::Off);
}

TEST_F(ButtonTest, NamedActionsGoToTheTargetOrUpTheFirstRespondersChain)
{
    // Made without addButton on purpose: that helper installs a closure, which would win over the
    // named action and hide the target.
    auto button = add(ns::make<ns::Button>(), Rect(0, 0, 60, 20));
    auto target = ns::make<ActionTarget>(&log);
    button->setTarget(target.get());
    button->setAction("clicked:");
    click(*button);
    EXPECT_EQ(take(), Log{"clicked:"});
    // The target receives the button itself as the sender, not its cell or the window.
    EXPECT_EQ(target->lastSender.get(), button.get());

    // No target: the first responder, then its superviews.
    class Handler : public ns::View {
    public:
        explicit Handler(Log* log)
        {
            registerAction("clicked:", [log](const ns::Value&) { log->push_back("chain"); });
        }
        // Needed for makeFirstResponder below, since the search for a performer starts at the
        // first responder.
        bool acceptsFirstResponder() const override { return true; }
    };
    auto handler = add(ns::make<Handler>(&log), Rect(100, 0, 100, 100));
    button->setTarget(nullptr);
    window->makeFirstResponder(handler.get());
    click(*button);
    EXPECT_EQ(take(), Log{"chain"});

    // Nobody performs it: nothing happens, the send reports it.
    button->setAction("nobodyHasThis:");
    // The false result is how a caller learns that neither a target nor the chain performed the
    // action.
    EXPECT_FALSE(button->sendAction());

    // A closure wins over the named action.
    button->setAction("clicked:");
    button->setActionHandler([this](ns::Object*) { log.push_back("closure"); });
    click(*button);
    EXPECT_EQ(take(), Log{"closure"});
    // Counts the click sent to the target, the one sent up the chain and the one taken by the
    // closure. The send that nobody performed is not counted.
    EXPECT_EQ(button->sentActionCount(), 3u);
}

TEST_F(ButtonTest, ReturnAndEscapeReachTheDefaultAndCancelButtons)
{
    auto ok = addButton("OK", ButtonType::MomentaryPushIn, Rect(300, 10, 80, 21));
    auto cancel = addButton("Cancel", ButtonType::MomentaryPushIn, Rect(210, 10, 80, 21));
    auto hidden = addButton("Hidden", ButtonType::MomentaryPushIn, Rect(10, 10, 80, 21));
    ok->setKeyEquivalent("\r");
    cancel->setKeyEquivalent("\x1b");
    // The hidden button claims the same Escape key as the cancel button, so the log shows whether
    // hidden buttons are passed over.
    hidden->setKeyEquivalent("\x1b");
    hidden->setHidden(true);

    pressReturn();
    pressEscape();
    EXPECT_EQ(take(), (Log{"OK!", "Cancel!"}));
    // Both keys found a button, so the window must not count either of them as unhandled.
    EXPECT_EQ(window->unhandledKeyEvents(), 0u);

    // A key equivalent with modifiers wants exactly those.
    auto duplicate = addButton("Duplicate", ButtonType::MomentaryPushIn, Rect(10, 60, 80, 21));
    duplicate->setKeyEquivalent("d");
    duplicate->setKeyEquivalentModifierMask(ns::EventModifier::Command);
    // Too few modifiers, then one too many: neither the bare key nor Command with Shift may click
    // the button.
    key(2, "d");
    key(2, "d", ns::EventModifier::Command | ns::EventModifier::Shift);
    EXPECT_EQ(take(), Log{});
    key(2, "d", ns::EventModifier::Command);
    EXPECT_EQ(take(), Log{"Duplicate!"});

    // A plain key equivalent answers its key when no responder took it.
    auto five = addButton("Five", ButtonType::MomentaryPushIn, Rect(10, 110, 80, 21));
    // No modifier mask is set here, so the plain key matches and Command with the same key does
    // not. The two key events below therefore leave a single entry.
    five->setKeyEquivalent("5");
    key(23, "5");
    key(23, "5", ns::EventModifier::Command);
    EXPECT_EQ(take(), Log{"Five!"});
}

TEST_F(ButtonTest, EscapeWithoutACancelButtonIsTheCancelCommandOfTheChain)
{
    // A window that performs cancelOperation: itself, which lets the test see Escape travel past
    // the views and up to the window.
    class Dialog : public ns::Window {
    public:
        explicit Dialog(Log* log) : Window(Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled)
        {
            registerAction("cancelOperation:", [log](const ns::Value&) { log->push_back("dialog cancels"); });
        }
    };
    auto dialog = ns::make<Dialog>(&log);
    // Escape has to arrive at this window and not at the fixture's, so it must be key before the
    // press.
    dialog->makeKeyAndOrderFront();
    pressEscape();
    EXPECT_EQ(take(), Log{"dialog cancels"});
    EXPECT_EQ(dialog->unhandledKeyEvents(), 0u);

    // A cancel button comes first.
    auto cancel = ns::Button::buttonWithTitle("Cancel", [this](ns::Object*) { log.push_back("button"); });
    // The window still has its cancelOperation: action, so a log with only the button's entry
    // shows that the key equivalent was tried first and used up the key.
    cancel->setKeyEquivalent("\x1b");
    dialog->contentView()->addSubview(cancel);
    pressEscape();
    EXPECT_EQ(take(), Log{"button"});
}

TEST_F(ButtonTest, KeyEquivalentMatchingRules)
{
    // A bare cell is enough: matching depends on its key equivalent and mask, with no button,
    // window or focus involved.
    ns::ButtonCell cell;
    // One attempt: the first two fields configure the cell, the next two describe the key event,
    // and the last is the expected answer.
    struct Case {
        std::string equivalent;
        uint64_t mask;
        std::string typed;
        uint64_t modifiers;
        bool matches;
    };
    const uint64_t cmd = ns::EventModifier::Command;
    const uint64_t shift = ns::EventModifier::Shift;
    // Letter case stands for Shift. The equivalent "S" with Command wants Command and Shift, and
    // matches even if the event carries "s". A typed "S" with Command alone fails against "s", but
    // passes with Caps Lock, which explains the capital and is otherwise ignored. An empty
    // equivalent matches nothing, not even an event with empty text.
    const Case cases[] = {
        {"\r", 0, "\r", 0, true},
        {"\r", 0, "\r", cmd, false},
        {"s", cmd, "s", cmd, true},
        {"s", cmd, "S", cmd, false},  // an upper-case letter was typed with Shift
        {"s", cmd, "S", cmd | ns::EventModifier::CapsLock, true},
        {"s", cmd, "s", cmd | shift, false},
        {"S", cmd, "s", cmd | shift, true},
        {"S", cmd, "s", cmd, false},
        {"s", cmd, "s", cmd | ns::EventModifier::CapsLock, true},
        {"", 0, "", 0, false},
    };
    for (const auto& c : cases) {
        cell.setKeyEquivalent(c.equivalent);
        cell.setKeyEquivalentModifierMask(c.mask);
        // Nothing but the typed text and the modifiers differs between the events, so the answer
        // can rest on those two alone.
        auto event = ns::Event::keyEvent(ns::EventType::KeyDown, 0, c.typed, nullptr, c.modifiers);
        EXPECT_EQ(cell.matchesKeyEquivalent(*event), c.matches) << c.equivalent << " vs " << c.typed;
    }
}

TEST_F(ButtonTest, SizesComeFromTheTextMetrics)
{
    // "OK" in the 13-point system font: 2 x 0.65 x 13 = 16.9, rounded up.
    auto ok = ns::Button::buttonWithTitle("OK");
    // The text takes 17 and the bezel adds 14 on each side, giving 45 by 21. The factory has
    // already sized the frame to fit, as the equal intrinsic size below confirms.
    EXPECT_EQ(ok->frame().size, (ns::Size{17 + 2 * 14, 21}));
    EXPECT_EQ(ok->intrinsicContentSize(), (ns::Size{45, 21}));
    ok->setControlSize(ns::ControlSize::Small);
    // 11-point: 2 x 0.65 x 11 = 14.3 → 15, padding 11, height 18.
    EXPECT_EQ(ok->intrinsicContentSize(), (ns::Size{15 + 22, 18}));

    // A check box: mark 14, gap 4, then the title (63.05 → 64).
    auto check = ns::Button::checkboxWithTitle("Remember");
    // The parts add up to 82 by 16, with no bezel padding around them.
    EXPECT_EQ(check->frame().size, (ns::Size{14 + 4 + 64, 16}));
    // The 14-high mark is centred in the height of 16, so it starts at (16 - 14) / 2 = 1. The
    // title follows at 14 + 4 = 18.
    EXPECT_EQ(check->buttonCell()->imageRectForBounds(check->bounds()), Rect(0, 1, 14, 14));
    EXPECT_EQ(check->buttonCell()->titleRectForBounds(check->bounds()), Rect(18, 0, 64, 16));

    auto plain = ns::make<ns::Button>();
    plain->setBordered(false);
    plain->setTitle("OK");
    // Without a border the padding goes too, leaving the bare text size of 17 by 16.
    EXPECT_EQ(plain->intrinsicContentSize(), (ns::Size{17, 16}));
}

TEST_F(ButtonTest, ImagePositionsPlaceImageAndTitle)
{
    auto image = ns::make<ns::Image>(ns::Size{16, 16});
    auto button = ns::make<ns::Button>(Rect(0, 0, 100, 60));
    button->setBordered(false);
    button->setTitle("OK");  // 17 x 16
    button->setImage(image);
    // The rectangles expected for one image position, both in the button's own coordinates.
    struct Case {
        ns::CellImagePosition position;
        Rect image;
        Rect title;
    };
    // Content is centred: a row of 16 + 4 + 17 = 37 starts at 31.5; a column
    // of 16 + 4 + 16 = 36 starts at 12 (the button is flipped: above is up).
    const Case cases[] = {
        {ns::CellImagePosition::ImageLeft, Rect(31.5, 22, 16, 16), Rect(51.5, 0, 48.5, 60)},
        {ns::CellImagePosition::ImageRight, Rect(52.5, 22, 16, 16), Rect(31.5, 0, 17, 60)},
        {ns::CellImagePosition::ImageAbove, Rect(42, 12, 16, 16), Rect(0, 32, 100, 16)},
        {ns::CellImagePosition::ImageBelow, Rect(42, 32, 16, 16), Rect(0, 12, 100, 16)},
        {ns::CellImagePosition::ImageOnly, Rect(42, 22, 16, 16), Rect(0, 0, 0, 0)},
        {ns::CellImagePosition::ImageOverlaps, Rect(42, 22, 16, 16), Rect(0, 0, 100, 60)},
    };
    // On the left, the image ends at 47.5 and the title starts 4 later at 51.5, taking the
    // remaining 48.5 and the full height. On the right, the title keeps its measured width: 31.5 +
    // 17 + 4 puts the image at 52.5. Stacked titles span the full width of 100, and ImageOnly
    // leaves the title an empty rectangle.
    for (const auto& c : cases) {
        button->setImagePosition(c.position);
        EXPECT_EQ(button->buttonCell()->imageRectForBounds(button->bounds()), c.image) << int(c.position);
        EXPECT_EQ(button->buttonCell()->titleRectForBounds(button->bounds()), c.title) << int(c.position);
    }
    // The image is drawn where its rect says, the title beside it.
    button->setImagePosition(ns::CellImagePosition::ImageLeft);
    auto drawn = payloadsOf<ns::DrawOp::Image>(*button);
    // Stops the test here if the count is wrong, since the next line indexes the first element.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].rect, Rect(31.5, 22, 16, 16));
    EXPECT_EQ(textsOf(*button), std::vector<std::string>{"OK"});

    // Scaling down keeps the proportions inside a smaller button.
    auto big = ns::make<ns::Image>(ns::Size{40, 20});
    button->setImage(big);
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    // The 40 by 20 image is halved to fit the width of 20, giving 20 by 10, and is then centred at
    // y = (20 - 10) / 2 = 5.
    button->setFrameSize({20, 20});
    EXPECT_EQ(button->buttonCell()->imageRectForBounds(button->bounds()), Rect(0, 5, 20, 10));
    // With each axis scaled on its own, the image fills the whole square and loses its
    // proportions.
    button->setImageScaling(ns::ImageScaling::AxesIndependently);
    EXPECT_EQ(button->buttonCell()->imageRectForBounds(button->bounds()), Rect(0, 0, 20, 20));
}

TEST_F(ButtonTest, TheImageTitleSpacingWidensTheRowAndMovesTheTitle)
{
    auto button = ns::make<ns::Button>(Rect(0, 0, 100, 60));
    button->setBordered(false);
    button->setTitle("OK");  // 17 x 16
    button->setImage(ns::make<ns::Image>(ns::Size{16, 16}));
    button->setImagePosition(ns::CellImagePosition::ImageLeft);
    ns::ButtonCell* cell = button->buttonCell();
    EXPECT_EQ(cell->imageTitleSpacing(), 4);
    // The width is image, spacing and title: 37 with the default spacing of 4.
    EXPECT_EQ(cell->cellSize().width, 16 + 4 + 17);
    // 8 apart: a row of 16 + 8 + 17 = 41 starts at 29.5.
    cell->setImageTitleSpacing(8);
    EXPECT_EQ(cell->cellSize().width, 16 + 8 + 17);
    EXPECT_EQ(cell->imageRectForBounds(button->bounds()), Rect(29.5, 22, 16, 16));
    // The title moves right by more than the image moves left: the row starts 2 earlier, but the
    // gap is 4 wider, so the title goes from 51.5 to 53.5.
    EXPECT_EQ(cell->titleRectForBounds(button->bounds()).origin.x, 29.5 + 16 + 8);
    // Above the title the spacing is vertical.
    button->setImagePosition(ns::CellImagePosition::ImageAbove);
    // Stacked, the same spacing counts towards the height: 16 + 8 + 16 = 40.
    EXPECT_EQ(cell->cellSize().height, 16 + 8 + 16);
    // A negative spacing counts as none.
    cell->setImageTitleSpacing(-3);
    // The clamp happens when the value is set or read, so callers never see the negative number.
    EXPECT_EQ(cell->imageTitleSpacing(), 0);
}

TEST_F(ButtonTest, PushButtonsDrawABezelAndTheirTitle)
{
    auto button = ns::Button::buttonWithTitle("OK");
    // A fixed frame makes the bezel predictable: 80 by 21, inset by half a unit on each side,
    // becomes 79 by 20 at (0.5, 0.5).
    button->setFrame(Rect(0, 0, 80, 21));
    auto fills = payloadsOf<ns::DrawOp::FillPath>(*button);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].path->shapeDescription(), "roundedRect {{0.5, 0.5}, {79, 20}} 5 5");
    EXPECT_EQ(fills[0].color->hexString(), ns::Color::controlColor()->hexString());
    EXPECT_EQ(textsOf(*button), std::vector<std::string>{"OK"});

    // The default button is filled with the accent colour, its title light.
    button->setKeyEquivalent("\r");
    // Drawn again after the key equivalent changed; the earlier list describes the old drawing.
    fills = payloadsOf<ns::DrawOp::FillPath>(*button);
    EXPECT_EQ(fills[0].color->hexString(), ns::Color::controlAccentColor()->hexString());
    EXPECT_EQ(button->dumpSummary(), "title=\"OK\" default");

    // Transparent buttons draw nothing; borderless ones only their content.
    button->setTransparent(true);
    EXPECT_EQ(drawingOf(*button), "");
    // Transparency has to come off first, or the empty fill list below would hold for the wrong
    // reason.
    button->setTransparent(false);
    button->setBordered(false);
    EXPECT_TRUE(payloadsOf<ns::DrawOp::FillPath>(*button).empty());
    EXPECT_EQ(textsOf(*button), std::vector<std::string>{"OK"});
}

TEST_F(ButtonTest, CheckBoxesAndRadioButtonsDrawTheirMarkForTheState)
{
    auto check = ns::Button::checkboxWithTitle("Mute");
    check->setAllowsMixedState(true);
    // Draws the button anew on each call and keeps only the strokes, so it reflects the state at
    // that moment. The off outline is the 14 by 14 mark box at (0, 1), inset by half a unit.
    auto strokes = [&](ns::Button& b) {
        std::vector<std::string> paths;
        for (const auto& op : payloadsOf<ns::DrawOp::StrokePath>(b))
            paths.push_back(op.path->pathDescription());
        return paths;
    };
    // Off: an outlined box and no mark.
    EXPECT_EQ(strokes(*check), std::vector<std::string>{"roundedRect {{0.5, 1.5}, {13, 13}} 3 3"});
    check->setState(State::On);
    // On: the box is filled and a tick is stroked (flipped: y grows down).
    EXPECT_EQ(strokes(*check), std::vector<std::string>{"path[M 3.75 8 L 5.96 10.6 L 10.25 5.4]"});
    // The dash runs from 3.75 to 10.25 at y = 8, the same horizontal span as the tick, and is
    // centred on the mark box.
    check->setState(State::Mixed);
    EXPECT_EQ(strokes(*check), std::vector<std::string>{"path[M 3.75 8 L 10.25 8]"});
    EXPECT_EQ(textsOf(*check), std::vector<std::string>{"Mute"});
    EXPECT_EQ(check->accessibilityRole(), "AXCheckBox");
    // Mixed is reported to accessibility as -1, distinct from a plain on or off.
    EXPECT_EQ(check->accessibilityValue(), ns::Value(int64_t(-1)));

    auto radio = ns::Button::radioButtonWithTitle("Video");
    // Off, the radio button fills only its disc; the dot adds the second fill once it is on.
    EXPECT_EQ(payloadsOf<ns::DrawOp::FillPath>(*radio).size(), 1u);
    radio->setState(State::On);
    auto fills = payloadsOf<ns::DrawOp::FillPath>(*radio);
    ASSERT_EQ(fills.size(), 2u);  // the disc and its dot
    // The dot is 5.2 across and centred in the mark box: 4.4 + 2.6 = 7 and 5.4 + 2.6 = 8.
    EXPECT_EQ(fills[1].path->shapeDescription(), "oval {{4.4, 5.4}, {5.2, 5.2}}");
    EXPECT_EQ(radio->accessibilityRole(), "AXRadioButton");
}

// A cell subclass draws its own mark by overriding drawImage, as forms do.
class RingCell : public ns::ButtonCell {
public:
    // Ignores the image it is given and strokes the frame instead. It uses the current graphics
    // context without a check, so it may only be called while something is being drawn.
    void drawImage(ns::Ref<ns::Image>, Rect frame, ns::View*) override
    {
        ns::GraphicsContext::current()->strokeRect(frame, 1);
        ++drawn;
    }
    // Number of times the override ran, which shows that the button really went through it.
    int drawn = 0;
};

TEST_F(ButtonTest, CellSubclassesReplaceTheMarkAndKeepTheBehaviour)
{
    auto radio = add(ns::make<ns::Button>(), Rect(10, 10, 100, 20));
    auto cell = ns::make<RingCell>();
    // The cell is replaced first, so the type, title and handler below are given to a button that
    // already has its final cell.
    radio->setCell(cell);
    radio->setButtonType(ButtonType::Radio);
    radio->setTitle("Ring");
    radio->setActionHandler([this](ns::Object*) { log.push_back("ring"); });
    // Called for its side effect alone: drawing once must reach the override exactly once. The
    // count is checked before the click, which might cause further drawing.
    drawingOf(*radio);
    EXPECT_EQ(cell->drawn, 1);
    click(*radio);
    EXPECT_EQ(radio->state(), State::On);
    EXPECT_EQ(take(), Log{"ring"});
}

TEST_F(ButtonTest, ToggleShowsItsAlternateTitleWhenOn)
{
    auto toggle = addButton("Mute", ButtonType::Toggle);
    toggle->setAlternateTitle("Unmute");
    EXPECT_EQ(textsOf(*toggle), std::vector<std::string>{"Mute"});
    click(*toggle);
    EXPECT_EQ(textsOf(*toggle), std::vector<std::string>{"Unmute"});

    // An attributed title is drawn with its own attributes; where it has no
    // paragraph style, the cell's alignment places it (centred, as a push
    // button's title), and a paragraph style of its own wins.
    auto bold = ns::AttributedString::create("Bold", {{ns::FontAttributeName, ns::Font::boldSystemFont(20)}});
    toggle->setAttributedTitle(bold);
    // The click above left the toggle on, where it shows the alternate title. It must be off for
    // the attributed title to be the one drawn.
    toggle->setState(State::Off);
    auto texts = payloadsOf<ns::DrawOp::Text>(*toggle);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text->string(), "Bold");
    EXPECT_TRUE(texts[0].text->attributeAt(ns::FontAttributeName, 0) == ns::Value(ns::Font::boldSystemFont(20)));
    // Falls back to Natural when the text carries no paragraph style, so the Center expected below
    // proves that drawing supplied a style.
    auto alignmentOf = [](const ns::DrawOp::Text& text) {
        const auto style = text.text->attributeAt(ns::ParagraphStyleAttributeName, 0).objectAs<ns::ParagraphStyle>();
        return style ? style->alignment : ns::TextAlignment::Natural;
    };
    EXPECT_EQ(alignmentOf(texts[0]), ns::TextAlignment::Center);
    EXPECT_EQ(toggle->title(), "Bold");
    // The alignment added for drawing must not leak into the stored title, which still equals the
    // string without a paragraph style.
    EXPECT_TRUE(toggle->attributedTitle()->isEqual(bold.get())) << "the title keeps what was given";

    auto left = ns::ParagraphStyle::defaultStyle();
    left->alignment = ns::TextAlignment::Left;
    toggle->setAttributedTitle(ns::AttributedString::create("Left", {{ns::ParagraphStyleAttributeName, ns::Value(left)}}));
    texts = payloadsOf<ns::DrawOp::Text>(*toggle);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(alignmentOf(texts[0]), ns::TextAlignment::Left);
}

TEST_F(ButtonTest, ABorderShownOnlyWhileThePointerIsInside)
{
    auto button = addButton("Hover", ButtonType::MomentaryPushIn);
    button->setShowsBorderOnlyWhileMouseInside(true);
    // Starts with the pointer 50 to the left of the button, so the first check does not depend on
    // where an earlier step left it.
    app().moveMouseTo(onScreen(*button, {-50, 5}));
    EXPECT_TRUE(payloadsOf<ns::DrawOp::FillPath>(*button).empty());
    app().moveMouseTo(centreOf(*button));
    EXPECT_EQ(payloadsOf<ns::DrawOp::FillPath>(*button).size(), 1u);
    app().moveMouseTo(onScreen(*button, {-50, 5}));
    EXPECT_TRUE(payloadsOf<ns::DrawOp::FillPath>(*button).empty());
    // The border went away with the pointer, but the title must still be drawn.
    EXPECT_EQ(textsOf(*button), std::vector<std::string>{"Hover"});
}

TEST_F(ButtonTest, TheWindowTreeDumpShowsTitleAndState)
{
    auto check = addButton("Remember me", ButtonType::Switch, Rect(10, 10, 120, 18));
    check->setState(State::On);
    addButton("Sign In", ButtonType::MomentaryPushIn, Rect(10, 40, 80, 21));
    const std::string dump = ns::dumpWindowTree();
    // The line break in the searched text pins the end of the entry: nothing may follow the state.
    // The push button's entry ends right after its title, as it reports no state.
    EXPECT_NE(dump.find("ns::Button frame={{10, 10}, {120, 18}} title=\"Remember me\" state=on\n"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("ns::Button frame={{10, 40}, {80, 21}} title=\"Sign In\"\n"), std::string::npos) << dump;
}

TEST_F(ButtonTest, SpaceClicksAFocusedButtonWithFullKeyboardAccess)
{
    auto button = addButton("Go", ButtonType::MomentaryPushIn);
    EXPECT_FALSE(button->acceptsFirstResponder());
    // The setting belongs to Control and not to one button. The button has just refused focus
    // without it, so it has to be on before makeFirstResponder is called.
    ns::Control::setFullKeyboardAccessEnabled(true);
    ASSERT_TRUE(window->makeFirstResponder(button.get()));
    key(ns::KeyCode::Space, " ");
    EXPECT_EQ(take(), Log{"Go!"});
}

// Each setter of what a button shows, given what it shows already (an equal
// colour, font or attributed title made anew, the same image), leaves the
// button clean and its drawing as it was; given another value it marks the
// button for display.
TEST_F(ButtonTest, ASetterGivenWhatTheButtonShowsAsksForNoRedraw)
{
    auto image = ns::make<ns::Image>(ns::Size{16, 16});
    auto otherImage = ns::make<ns::Image>(ns::Size{12, 12});
    // Builds a separate string with equal content on each call, so a setter that compared only
    // pointers would take it for a change.
    const auto title = [](const std::string& text) {
        ns::Dict attributes;
        attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::fromHex(0x0E71EB));
        return ns::AttributedString::create(text, std::move(attributes));
    };
    // The flag selects between two values: false gives the value that is repeated, true the
    // different one. Some entries pass the flag negated, so their repeated value is true. The
    // lambdas hold the images and the title builder by reference, so those must outlive the call
    // below. Asking for Mixed where it is not allowed must also count as no change when repeated.
    const std::vector<testsupport::SameValueSetter<ns::Button>> setters = {
        {"title", [](ns::Button& b, bool other) { b.setTitle(other ? "Cancel" : "OK"); }},
        {"attributed title", [&](ns::Button& b, bool other) { b.setAttributedTitle(title(other ? "Cancel" : "OK")); }},
        {"alternate title", [](ns::Button& b, bool other) { b.setAlternateTitle(other ? "Off" : "On"); }},
        {"attributed alternate title",
         [&](ns::Button& b, bool other) { b.buttonCell()->setAttributedAlternateTitle(title(other ? "Off" : "On")); }},
        {"image", [&](ns::Button& b, bool other) { b.setImage(other ? otherImage : image); }},
        {"alternate image", [&](ns::Button& b, bool other) { b.setAlternateImage(other ? otherImage : image); }},
        {"image position",
         [](ns::Button& b, bool other) {
             b.setImagePosition(other ? ns::CellImagePosition::ImageRight : ns::CellImagePosition::ImageLeft);
         }},
        {"image scaling",
         [](ns::Button& b, bool other) {
             b.buttonCell()->setImageScaling(other ? ns::ImageScaling::None : ns::ImageScaling::AxesIndependently);
         }},
        {"image title spacing", [](ns::Button& b, bool other) { b.buttonCell()->setImageTitleSpacing(other ? 8 : 6); }},
        {"bezel style",
         [](ns::Button& b, bool other) { b.setBezelStyle(other ? ns::BezelStyle::Recessed : ns::BezelStyle::Inline); }},
        {"transparent", [](ns::Button& b, bool other) { b.buttonCell()->setTransparent(!other); }},
        {"mouse inside", [](ns::Button& b, bool other) { b.buttonCell()->setMouseInside(!other); }},
        {"bezel colour",
         [](ns::Button& b, bool other) { b.buttonCell()->setBezelColor(ns::Color::fromHex(other ? 0xFF0000 : 0x00FF00)); }},
        {"tint colour",
         [](ns::Button& b, bool other) {
             b.buttonCell()->setContentTintColor(ns::Color::fromHex(other ? 0xFF0000 : 0x00FF00));
         }},
        {"key equivalent", [](ns::Button& b, bool other) { b.setKeyEquivalent(other ? "\x1b" : "\r"); }},
        {"font", [](ns::Button& b, bool other) { b.setFont(ns::Font::systemFont(other ? 15 : 11)); }},
        {"alignment",
         [](ns::Button& b, bool other) { b.setAlignment(other ? ns::TextAlignment::Right : ns::TextAlignment::Left); }},
        {"line break mode",
         [](ns::Button& b, bool other) {
             b.setLineBreakMode(other ? ns::LineBreakMode::TruncatingHead : ns::LineBreakMode::TruncatingMiddle);
         }},
        {"single line", [](ns::Button& b, bool other) { b.buttonCell()->setUsesSingleLineMode(!other); }},
        {"truncates last line", [](ns::Button& b, bool other) { b.buttonCell()->setTruncatesLastVisibleLine(!other); }},
        {"enabled", [](ns::Button& b, bool other) { b.setEnabled(!other); }},
        {"state", [](ns::Button& b, bool other) { b.buttonCell()->setState(other ? State::Off : State::On); }},
        {"button state", [](ns::Button& b, bool other) { b.setState(other ? State::Off : State::On); }},
        {"button state, mixed asked of a button without it",
         [](ns::Button& b, bool other) { b.setState(other ? State::Off : State::Mixed); }},
        {"highlighted", [](ns::Button& b, bool other) { b.setHighlighted(!other); }},
        {"bordered", [](ns::Button& b, bool other) { b.setBordered(other); }},
        {"bezeled", [](ns::Button& b, bool other) { b.buttonCell()->setBezeled(!other); }},
        {"control size",
         [](ns::Button& b, bool other) { b.setControlSize(other ? ns::ControlSize::Mini : ns::ControlSize::Small); }},
    };
    testsupport::expectSameValueAsksForNoRedraw<ns::Button>(setters, [&] {
        auto button = addButton("OK", ButtonType::Toggle);
        // Gives the position, scaling and spacing setters an image to act on.
        button->setImage(image);
        return button;
    });
}

// An empty attributed title still clears a plain one, and a plain title
// replaces an attributed one of the same text (its colour goes).
TEST_F(ButtonTest, AnAttributedTitleAndAPlainOneOfTheSameTextAreNotTheSame)
{
    auto button = addButton("OK", ButtonType::MomentaryPushIn);
    // A null attributed title removes the plain one as well, leaving an empty string.
    button->setAttributedTitle(nullptr);
    EXPECT_EQ(button->title(), "");
    ns::Dict attributes;
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::red());
    auto red = ns::AttributedString::create("OK", attributes);
    button->setAttributedTitle(red);
    EXPECT_TRUE(button->attributedTitle()->isEqual(red.get()));
    // Drawing clears the pending display request left by the setters above. Without it,
    // needsDisplay would be true whatever setTitle did.
    drawingOf(*button);
    // The text is unchanged, so a setter that compared only strings would return early and leave
    // the red attributes in place.
    button->setTitle("OK");
    EXPECT_TRUE(button->needsDisplay());
    EXPECT_FALSE(button->attributedTitle()->isEqual(red.get()));
}

} // namespace
