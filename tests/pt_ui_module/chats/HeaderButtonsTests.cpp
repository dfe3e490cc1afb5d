// The session header's meet button with its options arrow, and the
// divider of the chat's split view: sizes, colours by state, the key
// block, and what a picture of them shows.
#include "chats/message_view/KLChatsColorDividerSplitView.h"
#include "chats/message_view/KLChatsCombinedRightButton.h"
#include "chats/message_view/KLChatsImageTextButton.h"

#include "KCommonUI/KLUtil.h"

#include "render/Picture.h"
#include "render/WindowPicture.h"

#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Drives a titled button and a small arrow button in a borderless 300 by 60 window, and a split
// view without any window. The fixture builds both buttons anew for each test; hover hands them
// pointer events, and at reads one pixel back from a picture of the window. The tests go from
// measured sizes through title colours and key handling to drawn pixels, and end with the divider.
// Hovered and pressed states stay on a button until a step changes them, so the order of steps
// within a test matters.
constexpr double kW = 300;
constexpr double kH = 60;

// Compares the channels one by one with a 0xRRGGBB value and ignores alpha. White and 0xF7F7FA
// differ by 8, 8 and 5, so the default slack of 20 accepts either for the other; checks that must
// tell such backgrounds apart pass 4.
bool near(const render::Picture::Pixel& p, uint32_t hex, int slack = 20)
{
    // Both sides become int before the subtraction, so a darker pixel gives a negative difference
    // for std::abs instead of wrapping round.
    return std::abs(int(p.red) - int((hex >> 16) & 0xFF)) <= slack &&
           std::abs(int(p.green) - int((hex >> 8) & 0xFF)) <= slack && std::abs(int(p.blue) - int(hex & 0xFF)) <= slack;
}

class HeaderButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = ns::make<ns::Window>(ns::Rect(0, 0, kW, kH), ns::WindowStyleMask::Borderless);
        meet = ns::make<KLChatsImageTextButton>(ns::Rect(10, 20, 80, 24));
        meet->setTitle("Meet");
        meet->setImage(ns::Image::named("NewUI_Chats_button_Drop"));
        meet->setRadius(6);
        meet->setNormalBackgroundColor(NSColorFromHex(0xFFFFFF));
        meet->setHoverBackgroundColor(NSColorFromHex(0xF7F7FA));
        meet->setHighlightBackgroundColor(NSColorFromHex(0xE7F1FD));
        arrow = ns::make<KLChatsCombinedRightButton>(ns::Rect(90, 20, 20, 24));
        window->contentView()->addSubview(meet);
        window->contentView()->addSubview(arrow);
    }
    // The pointer comes onto a button (or leaves for the window's corner).
    void hover(KLIMOnlyImageButton& button, bool inside)
    {
        // The outside point 1, 1 misses both buttons, which start at x 10 and y 20. Converting to
        // nullptr gives window coordinates, which the event takes, while the application's mouse
        // location needs screen coordinates and so a second conversion.
        const ns::Point point = inside ? button.convertPointToView({2, 2}, nullptr) : ns::Point(1, 1);
        ns::Application::shared().setMouseLocation(window->convertPointToScreen(point));
        ns::Ref<ns::Event> event = ns::Event::mouseEvent(
            inside ? ns::EventType::MouseEntered : ns::EventType::MouseExited, point, window.get());
        if (inside)
            button.mouseEntered(*event);
        else
            button.mouseExited(*event);
    }
    void TearDown() override
    {
        // One test has already cleaned up meet by the time this runs, so cleanUp has to bear a
        // second call.
        meet->cleanUp();
        arrow->cleanUp();
        window->close();
    }
    // The picture's pixel at a point of a view (y from the view's top).
    render::Picture::Pixel at(ns::View& view, double x, double yFromTop)
    {
        // Pending layout and drawing are flushed first, so the picture shows the state set just
        // before the call.
        window->displayIfNeeded();
        const render::Picture picture = render::WindowPicture::of(*window, 1);
        const ns::Rect r = view.convertRectToView(view.bounds(), nullptr);
        // Window coordinates count up from the bottom and picture rows down from the top, hence
        // the flip with kH. For meet, at y 20 and 24 high, yFromTop 12 is window y 32 and picture
        // row 60 - 32 = 28.
        return picture.pixelAt(int(r.origin.x + x), int(kH - (r.origin.y + r.size.height - yFromTop)));
    }

    ns::Ref<ns::Window> window;
    ns::Ref<KLChatsImageTextButton> meet;
    ns::Ref<KLChatsCombinedRightButton> arrow;
};

TEST_F(HeaderButtonsTest, TheMeetButtonFitsItsTitleAndImageAndGivesWayWithoutATitle)
{
    const double image = meet->image()->size().width;
    struct Case {
        double fontSize;
        double shownSize;
    };
    // The second number is the size the title is measured with: 0 and 7 fall back to 11, while 7.5
    // and 14 are taken as given, which puts the limit between 7 and 7.5.
    for (const Case& c : {Case{0, 11}, Case{7, 11}, Case{7.5, 7.5}, Case{14, 14}}) {
        meet->setFontSize(c.fontSize);
        const double title = ns::Font::systemFont(c.shownSize)->widthOfString("Meet");
        meet->setHideImage(false);
        EXPECT_EQ(meet->fitSize(), ns::Size(title + image + 23, 24)) << c.fontSize;
        meet->setHideImage(true);
        EXPECT_EQ(meet->fitSize(), ns::Size(title + 16, 24)) << c.fontSize;
    }
    meet->setHideImage(false);
    meet->setFontSize(13);
    meet->sizeToFit();
    EXPECT_EQ(meet->frame().size, meet->fitSize());
    EXPECT_EQ(meet->klIntrinsicContentSize(), meet->fitSize());

    // No title, a hidden title or no image: nothing to fit, the image
    // button sizes itself.
    meet->setHideTitle(true);
    EXPECT_EQ(meet->fitSize(), ns::Size());
    meet->setHideTitle(false);
    meet->setTitle("");
    EXPECT_EQ(meet->fitSize(), ns::Size());
    meet->setTitle("Meet");
    meet->setImage(nullptr);
    // A missing image is not the same as a hidden one: with setHideImage(true) the title alone
    // still gave a size above.
    EXPECT_EQ(meet->fitSize(), ns::Size());
}

TEST_F(HeaderButtonsTest, TheTitleTakesTheColourOfTheStateWithDefaults)
{
    EXPECT_EQ(meet->textColorForState()->hexString(), "#747487");
    hover(*meet, true);
    EXPECT_EQ(meet->textColorForState()->hexString(), "#39394D");
    meet->cell()->setHighlighted(true);
    EXPECT_EQ(meet->textColorForState()->hexString(), "#0E71EB") << "pressed wins over hovered";
    meet->setTextHighlightColor(NSColorFromHex(0x112233));
    EXPECT_EQ(meet->textColorForState()->hexString(), "#112233");
    // Only the press ends here. The earlier hover still holds, so the next colour comes from the
    // hovered state.
    meet->cell()->setHighlighted(false);
    meet->setTextHoverColor(NSColorFromHex(0x445566));
    EXPECT_EQ(meet->textColorForState()->hexString(), "#445566");
    hover(*meet, false);
    meet->setTextColor(NSColorFromHex(0x778899));
    EXPECT_EQ(meet->textColorForState()->hexString(), "#778899");
    // Cleaning up drops the chosen colours.
    meet->cleanUp();
    EXPECT_EQ(meet->textColorForState()->hexString(), "#747487");
}

TEST_F(HeaderButtonsTest, AKeyBlockSwallowsOnlyWhatItAnswersFor)
{
    int clicks = 0;
    meet->setActionHandler([&](ns::Object*) { ++clicks; });
    int asked = 0;
    // Returning true keeps the key from the button's own handling, which would otherwise run the
    // action. The counter proves that the block was really asked.
    meet->setInterceptKeyDownBlock([&](ns::Event& event) {
        ++asked;
        return event.keyCode() == ns::KeyCode::Space;
    });
    ns::Ref<ns::Event> space = ns::Event::keyEvent(ns::EventType::KeyDown, 49, " ", window.get());
    meet->keyDown(*space);
    EXPECT_EQ(clicks, 0) << "the block kept the space";
    meet->setInterceptKeyDownBlock(nullptr);
    meet->keyDown(*space);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(asked, 1);
}

TEST_F(HeaderButtonsTest, ThePictureShowsTheBackgroundImageAndTitleOfEachState)
{
    meet->setFontSize(13);
    meet->sizeToFit();
    arrow->sizeToFit();
    // Normal: white with the title in grey somewhere right of the image.
    EXPECT_TRUE(near(at(*meet, meet->frame().size.width - 3, 12), 0xFFFFFF));
    const double titleX = meet->image()->size().width + 15;
    bool greyTitle = false;
    // Which pixels the letters cover depends on the font, so whole points are tried until one
    // matches. The slack of 40 lets in letter edges blended with the background, yet red may reach
    // no more than 116 + 40 = 156, far from white.
    for (double x = titleX; x < meet->frame().size.width - 2 && !greyTitle; x += 1)
        for (double y = 4; y < 20 && !greyTitle; y += 1)
            greyTitle = near(at(*meet, x, y), 0x747487, 40);
    EXPECT_TRUE(greyTitle);

    hover(*meet, true);
    EXPECT_TRUE(near(at(*meet, meet->frame().size.width - 3, 12), 0xF7F7FA, 4));
    meet->cell()->setHighlighted(true);
    EXPECT_TRUE(near(at(*meet, meet->frame().size.width - 3, 12), 0xE7F1FD, 4));

    // The arrow: white, grey under the pointer, blue while pressed.
    EXPECT_TRUE(near(at(*arrow, 1, 2), 0xFFFFFF, 4));
    hover(*arrow, true);
    EXPECT_TRUE(near(at(*arrow, 1, 2), KLChatsCombinedRightButton::kHoverHex, 4));
    arrow->cell()->setHighlighted(true);
    EXPECT_TRUE(near(at(*arrow, 1, 2), KLChatsCombinedRightButton::kPressedHex, 4));
}

TEST_F(HeaderButtonsTest, TheArrowComesWithItsImagesAndFitsTheArrow)
{
    EXPECT_EQ(arrow->image(), ns::Image::named(KLChatsCombinedRightButton::kImage));
    EXPECT_EQ(arrow->hoverImage(), ns::Image::named(KLChatsCombinedRightButton::kHoverImage));
    EXPECT_EQ(arrow->alternateImage(), ns::Image::named(KLChatsCombinedRightButton::kPressedImage));
    EXPECT_EQ(arrow->radius(), 6);
    // Taking the image away first shows that sizeToFit puts it back before it measures.
    arrow->setImage(nullptr);
    arrow->sizeToFit();
    ASSERT_TRUE(arrow->image()) << "the arrow comes back";
    EXPECT_EQ(arrow->frame().size, ns::Size(arrow->image()->size().width + 8, 24));
}

TEST(ColorDividerSplitViewTest, TheDividerIsThinAndSlateUntilColoured)
{
    auto split = ns::make<KLChatsColorDividerSplitView>(ns::Rect(0, 0, 200, 100));
    EXPECT_EQ(split->dividerThickness(), 0.5);
    EXPECT_TRUE(split->dividerColor()->isEqual(ns::Color::calibratedRGB(43.0 / 255, 42.0 / 255, 61.0 / 255, 1).get()));
    split->setDividerDrawColor(NSColorFromHex(0xE0E0E6));
    EXPECT_EQ(split->dividerColor()->hexString(), "#E0E0E6");
    EXPECT_EQ(split->accessibilitySplitterAtIndex(0), nullptr);
}

} // namespace
