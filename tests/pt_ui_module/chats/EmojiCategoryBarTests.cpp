// The system emoji page's category bar in a window of its own: where each
// of the nine buttons sits and what it shows, a click and the keys that
// choose a category (and tell the page), scrolling that selects one
// without telling it, the bar as one switch to a screen reader, the focus
// it takes with full keyboard access, its picture and its clean-up.
#include "chats/KLEmojiBtn.h"
#include "chats/KLEmojiOneToolbarView.h"

#include "render/Picture.h"
#include "render/WindowPicture.h"

#include "ns/Accessibility.h"
#include "ns/Application.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ScreenReader.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ptuitest {
// Named: the test sources are built together.
namespace emoji_category_bar_tests {

using Bar = KLEmojiOneToolbarView;

constexpr double kWindowWidth = 320;
constexpr double kWindowHeight = 120;
constexpr double kBarWidth = 300;
constexpr double kBarHeight = 36;
// The bar's place in the (unflipped) content view: its top 10 points down.
constexpr double kBarX = 10;
// An unflipped view counts y from its bottom edge: 120 - 10 - 36 = 74.
constexpr double kBarY = kWindowHeight - 10 - kBarHeight;

constexpr uint16_t kSpace = 49;
constexpr uint16_t kLeft = 123;
constexpr uint16_t kRight = 124;
constexpr uint16_t kDown = 125;

// A missing image gets a text of its own, so that a comparison fails with a readable message and
// no null is followed.
std::string imageName(const ns::Ref<ns::Image>& image) { return image ? image->name() : std::string("(none)"); }

// Keeps the tags in the order told, repeats included. That is how the tests tell a choice made by
// the user, which is reported, from a selection made by scrolling, which is not.
struct RecordingDelegate : KLEmojiOneToolbarDelegate {
    void onTagSelected(int tag) override { told.push_back(tag); }
    std::vector<int> told;
};

// Puts the bar in a real window next to a text field and drives it with events sent through the
// application, so that clicks, focus and keys take their usual way to the bar. The results are
// read from the bar's selected tag, the buttons' images and the recording delegate. Keyboard
// access and the screen reader are shared by the whole process and are put back after each test.
class EmojiCategoryBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Remembered because press() and some tests switch it on and leave it on; the tear-down
        // restores it.
        fullKeyboardAccessBefore = ns::Control::isFullKeyboardAccessEnabled();
        ns::Control::setFullKeyboardAccessEnabled(false);
        window = ns::make<ns::Window>(ns::Rect(0, 0, kWindowWidth, kWindowHeight), ns::WindowStyleMask::Titled);
        // Grey behind the bar, so that its white card and corners show.
        window->setBackgroundColor(ns::Color::deviceRGB(0.5, 0.5, 0.5, 1));
        // Gives the window a second view that takes the focus, from which the tests move on to the
        // bar as Tab would.
        field = ns::make<ns::TextField>(ns::Rect(10, 10, 200, 22));
        window->contentView()->addSubview(field);
        bar = Bar::create(ns::Rect(kBarX, kBarY, kBarWidth, kBarHeight));
        bar->setActionDelegate(&delegate);
        window->contentView()->addSubview(bar);
        window->makeKeyAndOrderFront();
    }
    void TearDown() override
    {
        ns::ScreenReader::shared().setRunning(false);
        ns::ScreenReader::shared().resetForTesting();
        ns::Control::setFullKeyboardAccessEnabled(fullKeyboardAccessBefore);
        // The delegate is the last member and so is destroyed first, while the bar holds a plain
        // pointer to it. The clean-up drops that pointer beforehand.
        bar->cleanUp();
        bar->removeFromSuperview();
        window->close();
    }
    KLEmojiBtn* button(int tag) const { return bar->buttonWithTag(tag); }
    // The buttons whose image is the blue (hover) one.
    std::vector<int> lit() const
    {
        std::vector<int> out;
        // Image numbers run from 1 and tags from 300, so tag 300 is lit when it shows
        // "Hover_1_emoji" and 308 when it shows "Hover_9_emoji". The buttons must still be there:
        // this cannot be used after cleanUp().
        for (int tag = Bar::kFirstTag; tag <= Bar::kLastTag; ++tag)
            if (imageName(button(tag)->image()) == "Hover_" + std::to_string(tag - 299) + "_emoji")
                out.push_back(tag);
        return out;
    }
    void click(int tag)
    {
        KLEmojiBtn* b = button(tag);
        ASSERT_TRUE(b) << tag;
        const ns::Rect r = b->bounds();
        // Mouse events carry window coordinates, which a null target view stands for. The point is
        // the button's middle, (15, 14) for a button of 30 by 28.
        const ns::Point at = b->convertPointToView(ns::Point(r.size.width / 2, r.size.height / 2), nullptr);
        for (auto type : {ns::EventType::LeftMouseDown, ns::EventType::LeftMouseUp})
            ns::Application::shared().sendEvent(*ns::Event::mouseEvent(type, at, window.get()));
    }
    // A key pressed while the bar has the focus.
    void press(uint16_t keyCode)
    {
        // The bar takes the focus by keyboard only with this setting on. It stays on afterwards,
        // so a test that needs it off has to set it again.
        ns::Control::setFullKeyboardAccessEnabled(true);
        ASSERT_TRUE(window->makeFirstResponder(bar.get()));
        for (auto type : {ns::EventType::KeyDown, ns::EventType::KeyUp})
            ns::Application::shared().sendEvent(
                *ns::Event::keyEvent(type, keyCode, keyCode == kSpace ? " " : "", window.get()));
    }

    bool fullKeyboardAccessBefore = false;
    ns::Ref<ns::Window> window;
    ns::Ref<ns::TextField> field;
    ns::Ref<Bar> bar;
    RecordingDelegate delegate;
};

// The buttons stand side by side without gaps: x is 15 + 30 * (tag - 300), so 308 starts at 255
// and ends at 285, leaving 15 points free at each end of the 300. A height of 28 starting at 4
// leaves 4 above and below in the 36.
TEST_F(EmojiCategoryBarTest, EachButtonSitsAndLooksAsItsRowSays)
{
    struct Row {
        int tag;
        double x;
        const char* normal;
        const char* hover;
        const char* toolTip;
    };
    const Row rows[] = {
        {300, 15, "Normal_1_emoji", "Hover_1_emoji", "Frequently Used"},
        {301, 45, "Normal_2_emoji", "Hover_2_emoji", "Smileys & People"},
        {302, 75, "Normal_3_emoji", "Hover_3_emoji", "Animals & Nature"},
        {303, 105, "Normal_4_emoji", "Hover_4_emoji", "Food & Drink"},
        {304, 135, "Normal_5_emoji", "Hover_5_emoji", "Activity"},
        {305, 165, "Normal_6_emoji", "Hover_6_emoji", "Travel & Places"},
        {306, 195, "Normal_7_emoji", "Hover_7_emoji", "Objects"},
        {307, 225, "Normal_8_emoji", "Hover_8_emoji", "Symbols"},
        {308, 255, "Normal_9_emoji", "Hover_9_emoji", "Flags"},
    };
    ASSERT_EQ(bar->subviews().size(), 9u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        KLEmojiBtn* b = button(row.tag);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->frame(), ns::Rect(row.x, 4, 30, 28));
        EXPECT_TRUE(b->isNotKeyView());
        EXPECT_EQ(imageName(b->image()), row.normal);
        EXPECT_EQ(imageName(b->hoverImage()), row.hover);
        EXPECT_EQ(imageName(b->pressImage()), row.hover);
        EXPECT_EQ(b->toolTip(), row.toolTip);
        EXPECT_EQ(b->target(), bar.get());
        EXPECT_EQ(b->action(), "onBtnClicked:");
        EXPECT_EQ(b->imagePosition(), ns::CellImagePosition::ImageOnly);
        EXPECT_EQ(b->cornerRadius(), 3);
        EXPECT_EQ(b->borderWidth(), 0);
        EXPECT_EQ(b->buttonStyle(), 1);
        // Drawn pictures, no blank stand-ins.
        for (const char* name : {row.normal, row.hover}) {
            ns::Ref<ns::Image> image = ns::Image::named(name);
            ASSERT_TRUE(image) << name;
            EXPECT_TRUE(image->isValid()) << name;
        }
        const size_t i = size_t(row.tag - 300);
        EXPECT_EQ(Bar::iconNameArray()[i], row.normal);
        EXPECT_EQ(Bar::hoverIconNameArray()[i], row.hover);
    }
    EXPECT_EQ(Bar::tooltipArray().size(), 9u);
    // 0 means nothing chosen yet; it lies outside the tags 300 to 308.
    EXPECT_EQ(bar->selectedTag(), 0);
    EXPECT_TRUE(lit().empty());
    // Made again, nothing is doubled.
    bar->initButtons();
    EXPECT_EQ(bar->subviews().size(), 9u);

    // Empty names leave the button without that image or tip.
    auto bare = bar->getKLButton(ns::Rect(0, 0, 30, 28), "", "", "", "", 400);
    EXPECT_FALSE(bare->image());
    EXPECT_FALSE(bare->hoverImage());
    EXPECT_FALSE(bare->pressImage());
    EXPECT_EQ(bare->toolTip(), "");
    EXPECT_EQ(bare->tag(), 400);
}

// The selection and the blue glyph move together and one button is lit at a time. Both depend on
// the delegate: with none set, the click on 306 leaves 300 chosen and lit.
TEST_F(EmojiCategoryBarTest, AClickChoosesTheCategoryAndLightsItsGlyphOnlyWithSomeoneToTell)
{
    click(303);
    EXPECT_EQ(delegate.told, std::vector<int>{303});
    EXPECT_EQ(bar->selectedTag(), 303);
    EXPECT_EQ(lit(), std::vector<int>{303});
    click(300);
    EXPECT_EQ(delegate.told, (std::vector<int>{303, 300}));
    EXPECT_EQ(lit(), std::vector<int>{300});

    // With no page to tell, a click changes nothing.
    bar->setActionDelegate(nullptr);
    click(306);
    EXPECT_EQ(bar->selectedTag(), 300);
    EXPECT_EQ(lit(), std::vector<int>{300});
}

// Space does the same as Right. From 308 a step right gives 300, and from 300 a step left gives
// 308. With nothing chosen yet either arrow lands on 308.
TEST_F(EmojiCategoryBarTest, SpaceAndRightGoRightLeftGoesLeftAndTheEndsMeet)
{
    struct Case {
        int from;  // 0: nothing chosen yet
        uint16_t key;
        int to;
    };
    const Case cases[] = {
        {0, kRight, 308}, {0, kLeft, 308},   {300, kLeft, 308}, {308, kRight, 300}, {308, kSpace, 300},
        {303, kSpace, 304}, {303, kRight, 304}, {303, kLeft, 302}, {301, kLeft, 300},
    };
    // Each case needs a bar with nothing chosen, and a selection is never taken back to 0 here, so
    // the bar from the set-up goes and every case makes its own.
    bar->cleanUp();
    bar->removeFromSuperview();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
        bar = Bar::create(ns::Rect(kBarX, kBarY, kBarWidth, kBarHeight));
        bar->setActionDelegate(&delegate);
        window->contentView()->addSubview(bar);
        if (c.from)
            bar->updateSelectedTagWhenScroll(c.from);
        // The delegate is shared by all the cases and still holds the previous one's tag.
        delegate.told.clear();
        press(c.key);
        EXPECT_EQ(bar->selectedTag(), c.to);
        EXPECT_EQ(delegate.told, std::vector<int>{c.to});
        EXPECT_EQ(lit(), std::vector<int>{c.to});
        bar->cleanUp();
        bar->removeFromSuperview();
    }
    // This last bar starts without a delegate for the checks below and is left in the window,
    // where the tear-down expects to find one.
    bar = Bar::create(ns::Rect(kBarX, kBarY, kBarWidth, kBarHeight));
    window->contentView()->addSubview(bar);
    bar->updateSelectedTagWhenScroll(304);
    // Other keys are not the bar's; without a delegate the keys change nothing.
    press(kDown);
    press(kRight);
    EXPECT_EQ(bar->selectedTag(), 304);
    bar->setActionDelegate(&delegate);
    delegate.told.clear();
    press(kDown);
    EXPECT_TRUE(delegate.told.empty());
    EXPECT_EQ(bar->selectedTag(), 304);
}

// Scrolling moves the selection and the blue glyph as a click does but keeps silent, because the
// page is where the scrolling came from. A tag beyond 308 leaves the old selection in place and
// does not clear it.
TEST_F(EmojiCategoryBarTest, ScrollingSelectsWithoutTellingThePageAndPassesTagsBeyondTheBar)
{
    bar->updateSelectedTagWhenScroll(305);
    EXPECT_EQ(bar->selectedTag(), 305);
    EXPECT_EQ(lit(), std::vector<int>{305});
    bar->updateSelectedTagWhenScroll(308);
    EXPECT_EQ(lit(), std::vector<int>{308});
    // One past the last group (the end of the list in view): ignored.
    bar->updateSelectedTagWhenScroll(309);
    EXPECT_EQ(bar->selectedTag(), 308);
    EXPECT_EQ(lit(), std::vector<int>{308});
    bar->updateSelectedTagWhenScroll(300);
    EXPECT_EQ(lit(), std::vector<int>{300});
    EXPECT_TRUE(delegate.told.empty());
}

TEST_F(EmojiCategoryBarTest, AScreenReaderMeetsOneSwitchNamedByItsPlaceAndValuedByTheCategory)
{
    // Nothing chosen yet: no value.
    EXPECT_EQ(bar->accessibilityValue().toString(), "");
    bar->updateSelectedTagWhenScroll(300);
    EXPECT_TRUE(bar->isAccessibilityElement());
    EXPECT_EQ(bar->accessibilityRole(), ns::AccessibilityRole::CheckBox);
    EXPECT_EQ(bar->accessibilitySubrole(), ns::AccessibilitySubrole::Switch);
    EXPECT_EQ(bar->accessibilityRoleDescription(), "Switch");
    // One element: its buttons are not met on their own.
    EXPECT_TRUE(bar->accessibilityChildren().empty());
    // The window's content must not list the buttons either, in case they were passed up in place
    // of the bar.
    for (const ns::Ref<ns::Object>& child : window->contentView()->accessibilityChildren())
        EXPECT_EQ(dynamic_cast<KLEmojiBtn*>(child.get()), nullptr);

    struct Case {
        int tag;
        const char* label;
        const char* value;
    };
    for (const Case& c : {Case{300, "1 of 9", "Frequently Used"}, Case{301, "2 of 9", "Smileys & People"},
                          Case{308, "9 of 9", "Flags"}}) {
        // The label is the tag less 299, out of 9: 301 reads "2 of 9". The category's name is
        // given as the value, not in the label.
        bar->updateSelectedTagWhenScroll(c.tag);
        EXPECT_EQ(bar->accessibilityLabel(), c.label);
        EXPECT_EQ(bar->accessibilityValue().toString(), c.value);
    }

    // What is heard: Tab from the field onto the bar, Right, then a press.
    bar->updateSelectedTagWhenScroll(300);
    ns::Control::setFullKeyboardAccessEnabled(true);
    ns::ScreenReader::shared().setRunning(true);
    ASSERT_TRUE(window->makeFirstResponder(field.get()));
    // Empties what has been heard so far, so that the focus coming to the field is not mixed with
    // its arrival on the bar.
    ns::ScreenReader::shared().takeHeard();
    window->selectKeyViewFollowingView(field.get());
    ASSERT_EQ(window->firstResponder(), bar.get());
    const std::vector<std::string> arriving{"focus AXCheckBox \"1 of 9\"", "value \"Frequently Used\""};
    EXPECT_EQ(ns::ScreenReader::shared().heardLines(), arriving);
    ns::ScreenReader::shared().takeHeard();
    press(kRight);
    // press() makes the bar first responder again, but it already has the focus, so only the new
    // value is spoken.
    EXPECT_EQ(ns::ScreenReader::shared().heardLines(), std::vector<std::string>{"value \"Smileys & People\""});
    ns::ScreenReader::shared().takeHeard();
    // A screen reader's press works like a step right: 301 becomes 302, and the delegate is told
    // as it is for a key.
    EXPECT_TRUE(bar->accessibilityPerformPress());
    EXPECT_EQ(bar->selectedTag(), 302);
    EXPECT_EQ(bar->accessibilityLabel(), "3 of 9");
    EXPECT_EQ(delegate.told, (std::vector<int>{301, 302}));
    EXPECT_EQ(ns::ScreenReader::shared().heardLines(), std::vector<std::string>{"value \"Animals & Nature\""});
    // From the last category a press goes round to the first.
    bar->updateSelectedTagWhenScroll(308);
    EXPECT_TRUE(bar->accessibilityPerformPress());
    EXPECT_EQ(bar->accessibilityLabel(), "1 of 9");
}

// The setting decides who can take the focus: with it on, the bar as a whole and none of its
// buttons; with it off, the other way round. Tab therefore stops once on the bar and not nine
// times.
TEST_F(EmojiCategoryBarTest, WithFullKeyboardAccessTheBarNotItsButtonsTakesTheFocusInARoundedRing)
{
    for (bool access : {true, false}) {
        SCOPED_TRACE(access);
        ns::Control::setFullKeyboardAccessEnabled(access);
        EXPECT_EQ(bar->canBecomeKeyView(), access);
        for (int tag = Bar::kFirstTag; tag <= Bar::kLastTag; ++tag)
            EXPECT_EQ(button(tag)->canBecomeKeyView(), !access) << tag;
    }
    ns::Control::setFullKeyboardAccessEnabled(true);
    window->makeFirstResponder(field.get());
    window->selectKeyViewFollowingView(field.get());
    EXPECT_EQ(window->firstResponder(), bar.get());
    // A hidden bar (its page not shown) is passed by.
    bar->setHidden(true);
    EXPECT_FALSE(bar->canBecomeKeyView());
    bar->setHidden(false);

    EXPECT_EQ(bar->focusRingMaskBounds(), bar->bounds());
    auto context = ns::GraphicsContext::create(bar->bounds().size, true);
    {
        // Makes the recording context current while the mask is drawn; the shape is then read from
        // the recorded fill and needs no window.
        ns::GraphicsContext::Scope scope(context);
        bar->drawFocusRingMask();
    }
    const auto paths = context->payloadsOf<ns::DrawOp::FillPath>();
    ASSERT_EQ(paths.size(), 1u);
    // The ring's shape is the bar less 2 points on every side, 296 by 32, with corners of 8.
    EXPECT_EQ(paths[0].path->shapeDescription(),
              ns::BezierPath::withRoundedRect(ns::Rect(2, 2, kBarWidth - 4, kBarHeight - 4), 8, 8)->shapeDescription());
}

TEST_F(EmojiCategoryBarTest, APictureShowsAWhiteCardRoundedAtTheTopAndEachGlyph)
{
    bar->updateSelectedTagWhenScroll(302);
    window->display();
    // The file is written only when the variable names a folder, at twice the size for looking at.
    // The checks below use their own picture at scale 1, where one pixel is one point.
    if (const char* dir = std::getenv("EMOJI_TOOLBAR_PICTURES"))
        render::WindowPicture::write(*window, std::string(dir) + "/emoji-category-bar.png", 2);
    const render::Picture picture = render::WindowPicture::of(*window, 1);
    // Picture rows count from the top of the title bar; the bar's top is
    // 10 points below the content's.
    const int left = int(kBarX);
    // The picture is higher than the content by the title bar. With a picture 148 high, for
    // example, the title bar takes 28 rows and the bar starts at row 148 - 120 + 10 = 38.
    const int top = picture.height() - int(kWindowHeight) + 10;
    const int bottom = top + int(kBarHeight) - 1;
    const int right = left + int(kBarWidth) - 1;
    // The limit of 250 leaves room for small drawing differences, while the grey of the window
    // behind, about half as bright, stays clearly below it.
    auto white = [&](int x, int y) {
        const auto p = picture.pixelAt(x, y);
        return p.red >= 250 && p.green >= 250 && p.blue >= 250;
    };
    EXPECT_FALSE(white(left, top)) << "rounded top left";
    EXPECT_FALSE(white(right, top)) << "rounded top right";
    EXPECT_TRUE(white(left, bottom)) << "square bottom left";
    EXPECT_TRUE(white(right, bottom)) << "square bottom right";
    EXPECT_TRUE(white(left + 150, top + 1));
    EXPECT_TRUE(white(left + 290, top + 18));
    // Each button holds its glyph: blue on the chosen one, grey on the others.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        int blue = 0;
        int grey = 0;
        for (int dx = 0; dx < 30; ++dx)
            for (int dy = 0; dy < 28; ++dy) {
                // Walks over each button's own 30 by 28 area. The button at i = 2 starts 15 + 60 =
                // 75 points from the bar's left edge, the x of tag 302.
                const auto p = picture.pixelAt(left + 15 + 30 * i + dx, top + 4 + dy);
                // Blue has to exceed red by more than 60. Grey must be darker than 200 with red
                // and blue less than 40 apart, so the white card counts as neither.
                if (p.blue > p.red + 60)
                    ++blue;
                else if (p.red < 200 && std::abs(int(p.red) - int(p.blue)) < 40)
                    ++grey;
            }
        // Index 2 is tag 302, the one chosen above. The others must show no blue pixel at all,
        // which would also catch a glyph left lit from before.
        if (i == 2) {
            EXPECT_GT(blue, 20);
        } else {
            EXPECT_GT(grey, 20);
            EXPECT_EQ(blue, 0);
        }
    }
}

TEST_F(EmojiCategoryBarTest, CleanUpTakesTheButtonsAndThePageAway)
{
    KLEmojiBtn* first = button(300);
    ASSERT_TRUE(first);
    // A reference of its own keeps the button alive once the bar lets go of it, so that its
    // cleared target and action can still be read.
    const ns::Ref<KLEmojiBtn> kept = ns::protect(first);
    bar->cleanUp();
    EXPECT_TRUE(bar->subviews().empty());
    EXPECT_EQ(bar->actionDelegate(), nullptr);
    EXPECT_EQ(kept->target(), nullptr);
    EXPECT_EQ(kept->action(), "");
    // A key after clean-up tells no one.
    press(kRight);
    EXPECT_TRUE(delegate.told.empty());
}

} // namespace emoji_category_bar_tests
} // namespace ptuitest
