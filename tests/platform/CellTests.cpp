/*
 * Checks how cells convert values, normalise state, measure and draw, and how controls forward to
 * their cells and send actions. The largest tests guard sizes and text attributes that cells keep
 * between calls: a cell is measured, changed by one step, and compared with a result computed
 * afresh. Those steps build on each other, so their order is part of the test, and some change a
 * shared formatter or image without calling the cell. The control tests use a fixture whose log
 * collects the actions that arrive, and take() empties it between checks.
 */
#include "ControlFixture.h"

#include "ns/ActionCell.h"
#include "ns/AttributedString.h"
#include "ns/ButtonCell.h"
#include "ns/Cell.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/NumberFormatter.h"
#include "ns/SecureTextFieldCell.h"
#include "ns/TextFieldCell.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace {

using control_fixture::ActionTarget;
using control_fixture::ControlTest;
using control_fixture::Log;
using ns::Rect;
using ns::Value;
namespace State = ns::ControlStateValue;

TEST(CellTest, ValuesReadBackInEveryForm)
{
    // One value with the three readings expected of it. Numbers come from the leading part of the
    // text: " 7.5 apples" skips the space and reads 7.5 as a double and 7 as an integer, while
    // "none" has no number in front and reads 0.
    struct Case {
        Value value;
        std::string text;
        int64_t integer;
        double number;
    };
    const Case cases[] = {
        {Value("42abc"), "42abc", 42, 42},
        {Value(" 7.5 apples"), " 7.5 apples", 7, 7.5},
        {Value("none"), "none", 0, 0},
        {Value(2.5), "2.5", 2, 2.5},
        {Value(int64_t(-3)), "-3", -3, -3},
        {Value(ns::AttributedString::create("12 bold")), "12 bold", 12, 12},
        {Value(), "", 0, 0},
    };
    // A single cell serves every row, so a reading left over from the previous value would show up
    // as a failure.
    ns::Cell cell;
    for (const auto& c : cases) {
        cell.setObjectValue(c.value);
        EXPECT_EQ(cell.stringValue(), c.text);
        EXPECT_EQ(cell.integerValue(), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(cell.doubleValue(), c.number) << c.text;
        EXPECT_EQ(cell.attributedStringValue()->string(), c.text);
    }
    // An attributed value is kept as a copy: changing the original later
    // does not reach the cell.
    auto text = ns::AttributedString::create("mine");
    cell.setAttributedStringValue(text);
    text->appendString("!");
    EXPECT_EQ(cell.stringValue(), "mine");
}

TEST(CellTest, PlainTextIsStyledWithTheCellsFontAlignmentAndLineBreaking)
{
    ns::Cell cell("Hello");
    cell.setFont(ns::Font::boldSystemFont(15));
    cell.setAlignment(ns::TextAlignment::Right);
    cell.setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    auto text = cell.attributedStringValue();
    auto font = text->attributeAt(ns::FontAttributeName, 0).objectAs<ns::Font>();
    // The typed lookup can give null, so the test stops here before the font is dereferenced.
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->isEqual(ns::Font::boldSystemFont(15).get()));
    auto style = text->attributeAt(ns::ParagraphStyleAttributeName, 0).objectAs<ns::ParagraphStyle>();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->alignment, ns::TextAlignment::Right);
    EXPECT_EQ(style->lineBreakMode, ns::LineBreakMode::TruncatingTail);

    // The control size picks the system font when none was set.
    ns::Cell small("x");
    small.setControlSize(ns::ControlSize::Small);
    EXPECT_EQ(small.font()->pointSize(), 11);
    small.setControlSize(ns::ControlSize::Mini);
    EXPECT_EQ(small.font()->pointSize(), 9);
}

TEST(CellTest, StatesFollowThePlatformsRules)
{
    ns::Cell cell;
    // Without mixed, any nonzero value counts as on, so 7 and -1 both become On. With mixed
    // allowed, the negative -4 becomes Mixed. The next state then runs Off, Mixed, On and back to
    // Off, or just between Off and On when mixed is not allowed.
    struct Case {
        bool allowsMixed;
        int set;
        int state;
        int next;
    };
    const Case cases[] = {
        {false, 0, State::Off, State::On},  {false, 1, State::On, State::Off},
        {false, 7, State::On, State::Off},  {false, -1, State::On, State::Off},
        {true, -4, State::Mixed, State::On}, {true, 1, State::On, State::Off},
        {true, 0, State::Off, State::Mixed},
    };
    for (const auto& c : cases) {
        // Has to come before setState(), which normalises by the current rule: -4 set while mixed
        // was still disallowed would have become On.
        cell.setAllowsMixedState(c.allowsMixed);
        cell.setState(c.set);
        EXPECT_EQ(cell.state(), c.state) << c.set;
        EXPECT_EQ(cell.nextState(), c.next) << c.set;
    }
    // No longer allowing mixed turns a mixed cell on.
    cell.setAllowsMixedState(true);
    cell.setState(State::Mixed);
    cell.setAllowsMixedState(false);
    EXPECT_EQ(cell.state(), State::On);

    // From here on, linked properties: editable brings selectable with it, and losing selectable
    // takes editable away. Border and bezel exclude each other, and whichever was set last wins.
    cell.setEditable(true);
    EXPECT_TRUE(cell.isSelectable());
    cell.setSelectable(false);
    EXPECT_FALSE(cell.isEditable());
    cell.setBezeled(true);
    cell.setBordered(true);
    EXPECT_FALSE(cell.isBezeled());
    cell.setBezeled(true);
    EXPECT_FALSE(cell.isBordered());
    cell.setWraps(true);
    EXPECT_EQ(cell.lineBreakMode(), ns::LineBreakMode::WordWrapping);
    cell.setWraps(false);
    EXPECT_EQ(cell.lineBreakMode(), ns::LineBreakMode::Clipping);
}

TEST(CellTest, SizesAddTheBorderAndPaddingToTheText)
{
    // "Hello" is 27.95 points in the system font, one line 15.6 high.
    ns::Cell cell("Hello");
    // The text is rounded up to 28 by 16, and 2 points of padding on either side give a width of
    // 32.
    EXPECT_EQ(cell.cellSize(), (ns::Size{28 + 4, 16}));
    cell.setBordered(true);
    EXPECT_EQ(cell.cellSize(), (ns::Size{28 + 4 + 2, 18}));
    // The border takes 1 point on every edge and the padding 2 more at the left and right, so the
    // text starts at x = 3 and keeps 100 - 6 = 94 of the width, and 30 - 2 = 28 of the height.
    EXPECT_EQ(cell.titleRectForBounds(Rect(0, 0, 100, 30)), Rect(3, 1, 94, 28));
    cell.setBezeled(true);
    // The bezel replaces the border and takes 2 points on every edge instead of 1, which gives 36
    // by 20.
    EXPECT_EQ(cell.cellSize(), (ns::Size{28 + 4 + 4, 20}));

    // Wrapping text grows down within the width.
    ns::Cell wrapping("aaaa aaaa aaaa");
    wrapping.setWraps(true);
    // The width of 34 leaves 30 after padding, so each word gets its own line: three lines of 15.6
    // make 46.8, rounded up to 47. The huge height leaves the width as the one constraint.
    EXPECT_EQ(wrapping.cellSizeForBounds(Rect(0, 0, 34, 1e6)), (ns::Size{30, 47}));
    wrapping.setUsesSingleLineMode(true);
    EXPECT_EQ(wrapping.cellSizeForBounds(Rect(0, 0, 34, 1e6)).height, 16);

    ns::Cell image(ns::make<ns::Image>(ns::Size{24, 12}));
    EXPECT_EQ(image.type(), ns::CellType::Image);
    EXPECT_EQ(image.cellSize(), (ns::Size{24, 12}));
    // Centred at its own size: (48 - 24) / 2 = 12 across and (48 - 12) / 2 = 18 down.
    EXPECT_EQ(image.imageRectForBounds(Rect(0, 0, 48, 48)), Rect(12, 18, 24, 12));
}

// A text field cell measured with its kept measure turned off: the oracle of
// what the cell measures now.
template <class Base>
struct MeasuredAfresh : Base {
    // Overriding this one hook leaves everything else to Base, so a difference between the two
    // cells points at the kept size.
    bool keepsMeasuredSize() const override { return false; }
};

// Counts the texts a cell builds to measure.
struct CountingCell : ns::TextFieldCell {
    // Mutable because the counted method is const.
    mutable int built = 0;
    ns::Ref<ns::AttributedString> attributedStringForSizing() const override
    {
        ++built;
        return ns::TextFieldCell::attributedStringForSizing();
    }
};

TEST(CellTest, AKeptMeasureFollowsEveryChangeOfATextFieldCell)
{
    // Each change goes to a cell measured just before it and to one that
    // measures afresh: both must answer alike, for cellSize and wrapped at
    // two widths, after every step.
    auto formatter = ns::make<ns::NumberFormatter>();
    // Both cells get this same formatter. A later step changes its style with no call on either
    // cell, so the kept size has to notice that by itself.
    formatter->setNumberStyle(ns::NumberFormatterStyle::Decimal);
    auto attributed = ns::AttributedString::create("Wide attributed text", {{ns::FontAttributeName, Value(ns::Font::boldSystemFont(22))}});
    // The text is emptied before the placeholder steps so that the placeholder is what gets
    // measured; the attributed value then takes over from it. The captured locals are held by
    // reference and outlive the steps.
    const std::vector<std::function<void(ns::TextFieldCell&)>> steps = {
        [](auto& c) { c.setStringValue("Hello"); },
        [](auto& c) { c.setStringValue("Hello, a longer line of text"); },
        [](auto& c) { c.setControlSize(ns::ControlSize::Mini); },
        [](auto& c) { c.setFont(ns::Font::boldSystemFont(20)); },
        [](auto& c) { c.setBordered(true); },
        [](auto& c) { c.setBezeled(true); },
        [](auto& c) { c.setLineBreakMode(ns::LineBreakMode::WordWrapping); },
        [](auto& c) { c.setMaximumNumberOfLines(1); },
        [](auto& c) { c.setMaximumNumberOfLines(0); },
        [](auto& c) { c.setUsesSingleLineMode(true); },
        [](auto& c) { c.setUsesSingleLineMode(false); },
        [](auto& c) { c.setStringValue(""); },
        [](auto& c) { c.setPlaceholderString("Type a name here"); },
        [&](auto& c) { c.setPlaceholderAttributedString(attributed); },
        [&](auto& c) { c.setAttributedStringValue(attributed); },
        [](auto& c) { c.setIntValue(1234567); },
        [&](auto& c) { c.setFormatter(formatter); },
        [&](auto&) { formatter->setNumberStyle(ns::NumberFormatterStyle::Percent); },
        [](auto& c) { c.setFormatter(nullptr); },
        [](auto& c) { c.setType(ns::CellType::Null); },
        [](auto& c) { c.setType(ns::CellType::Text); },
        [](auto& c) { c.setWraps(false); },
    };
    ns::TextFieldCell kept;
    MeasuredAfresh<ns::TextFieldCell> fresh;
    for (size_t i = 0; i < steps.size(); ++i) {
        // The steps are nameless lambdas, so the index is what identifies a failing one.
        SCOPED_TRACE("step " + std::to_string(i));
        (void)kept.cellSize();
        (void)kept.cellSizeForBounds(Rect(0, 0, 60, 1e7));
        // By now kept holds sizes for the state before this step, so a setter that failed to drop
        // them would answer below with an old size.
        steps[i](kept);
        steps[i](fresh);
        EXPECT_EQ(kept.cellSize(), fresh.cellSize());
        EXPECT_EQ(kept.cellSizeForBounds(Rect(0, 0, 60, 1e7)), fresh.cellSizeForBounds(Rect(0, 0, 60, 1e7)));
        // Asking for 200 right after 60 also catches a size kept for one width being handed out
        // for the other.
        EXPECT_EQ(kept.cellSizeForBounds(Rect(0, 0, 200, 1e7)), fresh.cellSizeForBounds(Rect(0, 0, 200, 1e7)));
    }

    // A secure cell measures its bullets, or its text once it shows it.
    ns::SecureTextFieldCell secure;
    MeasuredAfresh<ns::SecureTextFieldCell> secureFresh;
    // The casts give both pointers one type, which the braced list needs because the two cells are
    // of different classes.
    for (auto* c : {static_cast<ns::SecureTextFieldCell*>(&secure), static_cast<ns::SecureTextFieldCell*>(&secureFresh)})
        c->setStringValue("WWWWWWWW");
    (void)secure.cellSize();
    // Only secure was measured while showing bullets, so it is the one that could still answer
    // with their width.
    secure.setEchosBullets(false);
    secureFresh.setEchosBullets(false);
    EXPECT_EQ(secure.cellSize(), secureFresh.cellSize());

    // Unchanged, the cell answers from its measure, and measures again after
    // a change.
    CountingCell counting;
    counting.setStringValue("Hello");
    const ns::Size first = counting.cellSize();
    EXPECT_EQ(counting.cellSize(), first);
    // Two calls to cellSize() cost one text; the second is answered from the kept size.
    EXPECT_EQ(counting.built, 1);
    counting.setStringValue("Hello!");
    EXPECT_GT(counting.cellSize().width, first.width);
    EXPECT_EQ(counting.built, 2);
    // The same text again keeps the measure.
    counting.setStringValue("Hello!");
    (void)counting.cellSize();
    EXPECT_EQ(counting.built, 2);
}

// Counts the titles a button cell builds (each through its attributes).
struct CountingButtonCell : ns::ButtonCell {
    // Building a title asks for the text attributes, so counting those calls counts the titles.
    mutable int built = 0;
    ns::Dict textAttributes() const override
    {
        ++built;
        return ns::ButtonCell::textAttributes();
    }
};

TEST(CellTest, AKeptTitleMeasureFollowsEveryChangeOfAButtonCell)
{
    // As for text field cells: each change goes to a cell measured just
    // before it and to one that measures afresh; size, title and image
    // rects must agree after every step.
    auto image = ns::make<ns::Image>(ns::Size{16, 12});
    // Differs from the first image in both dimensions, so a switch to the alternate image can
    // change the measured size.
    auto other = ns::make<ns::Image>(ns::Size{30, 30});
    auto formatter = ns::make<ns::NumberFormatter>();
    auto bold =
        ns::AttributedString::create("Bold title", {{ns::FontAttributeName, Value(ns::Font::boldSystemFont(22))}});
    // Declared ahead of the steps because one of them captures kept to tell the two cells apart.
    ns::ButtonCell kept;
    MeasuredAfresh<ns::ButtonCell> fresh;
    // The alternate title and image matter when the cell shows its state, or its highlight, by
    // contents. The steps therefore switch button type, state, highlight and masks around them, so
    // that the title being measured changes without its text being set.
    const std::vector<std::function<void(ns::ButtonCell&)>> steps = {
        [](auto& c) { c.setTitle("OK"); },
        [](auto& c) { c.setTitle("A much longer title"); },
        [&](auto& c) { c.setAttributedTitle(bold); },
        [](auto& c) { c.setTitle("Plain again"); },
        [](auto& c) { c.setAlternateTitle("The alternate, longer than the title"); },
        [](auto& c) { c.setButtonType(ns::ButtonType::Toggle); },
        [](auto& c) { c.setState(State::On); },
        [&](auto& c) { c.setAttributedAlternateTitle(bold); },
        [](auto& c) { c.setShowsStateBy(ns::CellMask::None); },
        [](auto& c) { c.setShowsStateBy(ns::CellMask::Contents); },
        [](auto& c) { c.setState(State::Off); },
        [](auto& c) { c.setButtonType(ns::ButtonType::MomentaryChange); },
        [](auto& c) { c.setHighlighted(true); },
        [](auto& c) { c.setHighlightsBy(ns::CellMask::None); },
        [](auto& c) { c.setHighlightsBy(ns::CellMask::Contents); },
        [](auto& c) { c.setAlternateTitle(""); },
        [](auto& c) { c.setHighlighted(false); },
        [](auto& c) { c.setStringValue("1"); },
        [](auto& c) { c.setObjectValue(Value(int64_t(0))); },
        [](auto& c) { c.setFont(ns::Font::boldSystemFont(20)); },
        [](auto& c) { c.setControlSize(ns::ControlSize::Small); },
        [](auto& c) { c.setFont(nullptr); },
        [](auto& c) { c.setControlSize(ns::ControlSize::Mini); },
        [](auto& c) { c.setAlignment(ns::TextAlignment::Left); },
        [](auto& c) { c.setLineBreakMode(ns::LineBreakMode::WordWrapping); },
        [](auto& c) { c.setUsesSingleLineMode(true); },
        [](auto& c) { c.setEnabled(false); },
        [](auto& c) { c.setKeyEquivalent("\r"); },
        [](auto& c) { c.setContentTintColor(ns::Color::red()); },
        [&](auto& c) { c.setImage(image); },
        [](auto& c) { c.setImagePosition(ns::CellImagePosition::ImageAbove); },
        // Both cells show this image: it is resized once, behind their backs.
        [&](auto& c) {
            // kept gets its step first, so the resize from 16 by 12 to 40 by 8 is in place before
            // either cell is compared. Neither cell is called, so a kept size that watched setters
            // alone would go stale here.
            if (&c == &kept)
                image->setSize({40, 8});
        },
        [](auto& c) { c.setImageTitleSpacing(10); },
        [](auto& c) { c.setImageScaling(ns::ImageScaling::None); },
        [](auto& c) { c.setButtonType(ns::ButtonType::Toggle); },
        [&](auto& c) { c.setAlternateImage(other); },
        [](auto& c) { c.setState(State::On); },
        [](auto& c) { c.setBezelStyle(ns::BezelStyle::SmallSquare); },
        [](auto& c) { c.setBordered(false); },
        [](auto& c) { c.setTransparent(true); },
        [](auto& c) { c.setButtonType(ns::ButtonType::Switch); },
        [](auto& c) { c.setButtonType(ns::ButtonType::Radio); },
        [](auto& c) { c.setImage(nullptr); },
        [&](auto& c) { c.setFormatter(formatter); },
        [](auto& c) { c.setTitle("Through a formatter"); },
        [](auto& c) { c.setFormatter(nullptr); },
        [](auto& c) { c.setType(ns::CellType::Null); },
        [](auto& c) { c.setType(ns::CellType::Text); },
    };
    const Rect frame(0, 0, 180, 40);
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        (void)kept.cellSize();
        // kept was measured just above and fresh was not, so a size that survives the step wrongly
        // shows up as a difference between them.
        steps[i](kept);
        steps[i](fresh);
        EXPECT_EQ(kept.cellSize(), fresh.cellSize());
        EXPECT_EQ(kept.titleRectForBounds(frame), fresh.titleRectForBounds(frame));
        EXPECT_EQ(kept.imageRectForBounds(frame), fresh.imageRectForBounds(frame));
    }

    // Unchanged, the cell answers from its measure, and builds its title
    // again after a change or when the other title is shown.
    CountingButtonCell counting;
    counting.setTitle("Hello");
    counting.setAlternateTitle("Hello again");
    counting.setButtonType(ns::ButtonType::Toggle);
    // The setup may already have built titles, so the checks below count from here and not from
    // zero.
    const int before = counting.built;
    const ns::Size first = counting.cellSize();
    EXPECT_EQ(counting.cellSize(), first);
    (void)counting.titleRectForBounds(frame);
    // Two sizes and a title rect share a single build.
    EXPECT_EQ(counting.built, before + 1);
    counting.setTitle("Hello!");
    EXPECT_GT(counting.cellSize().width, first.width);
    EXPECT_EQ(counting.built, before + 2);
    // Hides the state so that turning it on does not yet bring in the alternate title; the switch
    // happens when contents are shown again. The three calls together may cost one build.
    counting.setShowsStateBy(ns::CellMask::None);
    counting.setState(State::On);
    counting.setShowsStateBy(ns::CellMask::Contents);
    // "Hello!" is itself wider than "Hello", so a plain comparison would pass with the wrong
    // title. The margin of 10 points asks for the width of "Hello again".
    EXPECT_GT(counting.cellSize().width, first.width + 10);
    EXPECT_EQ(counting.built, before + 3);
}

// A cell's text as made from its attributes built afresh.
template <typename Base>
struct AttributesAfresh : Base {
    // The qualified call goes straight to Base's attribute builder, past virtual dispatch and past
    // any text the cell has kept.
    ns::Ref<ns::AttributedString> afresh(const std::string& text) const
    {
        return ns::AttributedString::create(text, Base::textAttributes());
    }
};

// Meant for comparing identity: equal pointers mean a shared style object, not just equal
// settings. The pointer owns nothing, so the text has to stay alive while it is used.
const ns::Object* paragraphStyleOf(const ns::AttributedString& text)
{
    return text.attributeAt(ns::ParagraphStyleAttributeName, 0).objectValue().get();
}

TEST(CellTest, KeptTextAttributesFollowEveryChangeTheyDependOn)
{
    // Each step goes to a cell whose text and title were made just before
    // it; after it they must equal texts made from attributes built afresh.
    auto big = ns::Font::boldSystemFont(20);
    // Written against the base cell because the same steps run on a text field cell and on a
    // button cell. They add up, so each one starts from the settings the earlier ones left.
    const std::vector<std::function<void(ns::Cell&)>> common = {
        [](auto& c) { c.setStringValue("Other text"); },
        [&](auto& c) { c.setFont(big); },
        [](auto& c) { c.setFont(ns::Font::systemFont(9)); },
        [](auto& c) { c.setFont(nullptr); },
        [](auto& c) { c.setControlSize(ns::ControlSize::Small); },
        [](auto& c) { c.setAlignment(ns::TextAlignment::Center); },
        [](auto& c) { c.setLineBreakMode(ns::LineBreakMode::TruncatingMiddle); },
        [](auto& c) { c.setWraps(true); },
        [](auto& c) { c.setUsesSingleLineMode(true); },
        [](auto& c) { c.setUsesSingleLineMode(false); },
        [](auto& c) { c.setEnabled(false); },
        [](auto& c) { c.setEnabled(true); },
        // The background style reaches the colour without a redraw.
        [](auto& c) { c.setBackgroundStyle(ns::BackgroundStyle::Emphasized); },
        [](auto& c) { c.setBackgroundStyle(ns::BackgroundStyle::Normal); },
        [](auto& c) { c.setState(State::On); },
        [](auto& c) { c.setHighlighted(true); },
        [](auto& c) { c.setHighlighted(false); },
    };

    AttributesAfresh<ns::TextFieldCell> field;
    field.setStringValue("Text");
    field.setPlaceholderString("Hint");
    // The expected placeholder is the cell's ordinary attributes with the colour replaced over its
    // whole length. It reads the placeholder string when called, so it keeps up with the step that
    // changes it.
    auto placeholderAfresh = [&field] {
        auto text = field.afresh(field.placeholderString());
        text->addAttribute(ns::ForegroundColorAttributeName, Value(ns::TextFieldCell::placeholderTextColor()),
                           ns::Range{0, text->length()});
        return text;
    };
    // A copy, so the steps added for the text field never reach the button, where the casts to
    // TextFieldCell would be invalid.
    auto fieldSteps = common;
    fieldSteps.push_back([](auto& c) { static_cast<ns::TextFieldCell&>(c).setTextColor(ns::Color::red()); });
    // The common steps end with the normal background, so this sets the emphasized one while an
    // explicit text colour is in force. The next step clears that colour with the emphasis still
    // on, and the default has to be chosen again.
    fieldSteps.push_back([](auto& c) { c.setBackgroundStyle(ns::BackgroundStyle::Emphasized); });
    fieldSteps.push_back([](auto& c) { static_cast<ns::TextFieldCell&>(c).setTextColor(nullptr); });
    fieldSteps.push_back([](auto& c) { static_cast<ns::TextFieldCell&>(c).setPlaceholderString("Another hint"); });
    for (size_t i = 0; i < fieldSteps.size(); ++i) {
        SCOPED_TRACE("text field step " + std::to_string(i));
        (void)field.attributedStringValue();
        (void)field.placeholderAttributedString();
        // Both texts were read just above, so the attributes are already kept when the step
        // changes something they depend on.
        fieldSteps[i](field);
        EXPECT_TRUE(field.attributedStringValue()->isEqual(field.afresh(field.stringValue()).get()))
            << field.attributedStringValue()->description();
        EXPECT_TRUE(field.placeholderAttributedString()->isEqual(placeholderAfresh().get()));
    }

    AttributesAfresh<ns::ButtonCell> button;
    button.setTitle("Title");
    button.setAlternateTitle("Alternate");
    auto buttonSteps = common;
    buttonSteps.push_back([](auto& c) { static_cast<ns::ButtonCell&>(c).setButtonType(ns::ButtonType::Switch); });
    buttonSteps.push_back([](auto& c) { static_cast<ns::ButtonCell&>(c).setTitle("Another title"); });
    buttonSteps.push_back([](auto& c) { static_cast<ns::ButtonCell&>(c).setMouseInside(true); });
    for (size_t i = 0; i < buttonSteps.size(); ++i) {
        SCOPED_TRACE("button step " + std::to_string(i));
        (void)button.attributedTitle();
        (void)button.attributedAlternateTitle();
        // The title and its alternate are made from the same attributes, so one step has to
        // refresh both.
        buttonSteps[i](button);
        EXPECT_TRUE(button.attributedTitle()->isEqual(button.afresh(button.title()).get()))
            << button.attributedTitle()->description();
        EXPECT_TRUE(button.attributedAlternateTitle()->isEqual(button.afresh(button.alternateTitle()).get()));
    }

    // Unchanged attributes are shared: a new value does not build them again.
    ns::TextFieldCell shared("One");
    // Holding the first text keeps its paragraph style alive, so a new style cannot land at the
    // same address and make the comparisons below meaningless.
    auto first = shared.attributedStringValue();
    shared.setStringValue("Two");
    auto second = shared.attributedStringValue();
    EXPECT_EQ(second->string(), "Two");
    EXPECT_EQ(paragraphStyleOf(*first), paragraphStyleOf(*second));
    shared.setAlignment(ns::TextAlignment::Right);
    // A change of alignment has to produce a new style object; altering the shared one in place
    // would also change the text handed out earlier.
    EXPECT_NE(paragraphStyleOf(*shared.attributedStringValue()), paragraphStyleOf(*first));
}

TEST(CellTest, DrawsItsBorderAndTextIntoTheCurrentContext)
{
    ns::Cell cell("Hi");
    cell.setBordered(true);
    auto context = ns::GraphicsContext::create({100, 20});
    {
        // The context is current for this block alone, which is what leaves the last draw of the
        // test without one.
        ns::GraphicsContext::Scope scope(context);
        cell.drawWithFrame(Rect(0, 0, 100, 20), nullptr);
    }
    const auto& ops = context->ops();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].describe(), "strokePath rect {{0.5, 0.5}, {99, 19}} color=#000000 width=1");
    // std::get throws if the second operation is not a text, which fails the test.
    const auto& text = std::get<ns::DrawOp::Text>(ops[1].payload);
    EXPECT_EQ(text.text->string(), "Hi");
    // One line, centred in the 18 points inside the border.
    EXPECT_TRUE(text.inRect);
    // The spare height is 18 - 15.6 = 2.4; half of it plus the 1 point border is 2.2, and the text
    // is expected at the whole 2. The tolerance absorbs rounding in the 15.6.
    EXPECT_TRUE(ns::equalRects(text.rect, Rect(3, 2, 94, 15.6), 1e-9)) << ns::toString(text.rect);
    // Without a context nothing happens.
    cell.drawWithFrame(Rect(0, 0, 100, 20), nullptr);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ControlBaseTest : public ControlTest {};

TEST_F(ControlBaseTest, AControlForwardsToItsCellAndRedrawsOnChange)
{
    auto control = add(ns::make<ns::Control>(), Rect(0, 0, 100, 20));
    EXPECT_EQ(control->cell()->controlView(), control.get());
    // Cleared first, since a flag left over from setting up the control would make the check after
    // the change pass for nothing.
    control->setNeedsDisplay(false);
    control->setStringValue("12.5");
    EXPECT_TRUE(control->needsDisplay());
    EXPECT_EQ(control->intValue(), 12);
    EXPECT_DOUBLE_EQ(control->doubleValue(), 12.5);
    control->setFont(ns::Font::systemFont(20));
    EXPECT_EQ(control->font()->pointSize(), 20);
    // The frame takes the size the cell asks for with its 20 point font, in place of the 100 by 20
    // it was added with.
    control->sizeToFit();
    EXPECT_EQ(control->frame().size, control->cell()->cellSize());

    // Values can be taken from another control.
    auto other = ns::make<ns::Control>();
    other->setIntValue(3);
    control->takeIntValueFrom(other.get());
    EXPECT_EQ(control->stringValue(), "3");

    // A replaced cell no longer points at the control.
    auto old = control->cellRef();
    control->setCell(ns::make<ns::ActionCell>("new"));
    EXPECT_EQ(old->controlView(), nullptr);
    EXPECT_EQ(control->stringValue(), "new");
    EXPECT_EQ(control->dumpSummary(), "value=\"new\"");
    control->setEnabled(false);
    EXPECT_EQ(control->description(), "<ns::Control value=\"new\" disabled>");
}

TEST_F(ControlBaseTest, AccessibilityAnswersWhatWasSetElseTheCells)
{
    auto control = add(ns::make<ns::Control>(), Rect(0, 0, 100, 20));
    control->setStringValue("Status");
    EXPECT_EQ(control->accessibilityRole(), "AXStaticText");
    EXPECT_EQ(control->accessibilityValue(), Value("Status"));
    // Replaces the role the cell would report; before this the control answered AXStaticText.
    control->setAccessibility("AXRole", Value("AXButton"));
    control->setAccessibility("AXDescription", Value("Close"));
    EXPECT_EQ(control->accessibilityRole(), "AXButton");
    EXPECT_EQ(control->accessibilityLabel(), "Close");
}

TEST_F(ControlBaseTest, NamedActionsWithoutATargetTryTheKeyWindowThenTheMainWindow)
{
    // A window that handles one action and logs it. It keeps a plain pointer to the log, which has
    // to outlive the window.
    class Performer : public ns::Window {
    public:
        Performer(Log* log) : Window(Rect(0, 0, 100, 100), ns::WindowStyleMask::Titled)
        {
            registerAction("clicked:", [log](const Value&) { log->push_back("main window"); });
        }
    };
    auto mainWindow = ns::make<Performer>(&log);
    mainWindow->makeKeyAndOrderFront();
    auto panel = ns::make<ns::Panel>(Rect(200, 200, 100, 100), ns::WindowStyleMask::Titled);
    panel->makeKeyAndOrderFront();
    // The panel takes the keyboard while the first window stays main. Both are asserted because
    // the send below proves the fallback only when the two differ.
    ASSERT_EQ(app().keyWindow(), panel.get());
    ASSERT_EQ(app().mainWindow(), mainWindow.get());

    auto control = ns::make<ns::Control>();
    // The panel has no handler for this action, so the search goes on to the main window.
    EXPECT_TRUE(ns::sendAction("clicked:", nullptr, control.get()));
    // take() also empties the log, which is why the next check sees "clicked:" alone.
    EXPECT_EQ(take(), Log{"main window"});

    // A target gets it directly, and nobody else.
    ActionTarget target(&log);
    EXPECT_TRUE(ns::sendAction("clicked:", &target, control.get()));
    EXPECT_EQ(take(), Log{"clicked:"});
    // Sending to a target that does not know the action reports false, and so does an empty action
    // name.
    EXPECT_FALSE(ns::sendAction("unknown:", &target, control.get()));
    EXPECT_FALSE(ns::sendAction("", nullptr, control.get()));
}

TEST_F(ControlBaseTest, ATargetThatDiedIsNoTarget)
{
    auto control = ns::make<ns::Control>();
    control->setAction("clicked:");
    {
        auto target = ns::make<ActionTarget>(&log);
        // The control does not keep its target alive: the Ref in this block is the owner, and when
        // the block ends the target is destroyed and the control reads it as null.
        control->setTarget(target.get());
        EXPECT_EQ(control->target(), target.get());
    }
    EXPECT_EQ(control->target(), nullptr);
    EXPECT_FALSE(control->sendAction());
    EXPECT_EQ(take(), Log{});
}

} // namespace
