// The emoji picker's bottom bar in the picker's own window, through the
// signed-in module: where each tagged button sits, which show per page,
// mode and offer, how the page buttons pack, the delete button's title and
// width, the edit menu (its items, the Delete item's enabling, the open
// flag), what a click on each button tells the picker, the bar's hairline
// in a picture, and the emoji button's focus and drawing.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatEmojiToolbarView.h"
#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLEmojiBtn.h"
#include "chats/KLSkinToneButton.h"

#include "KCommonUI/KLBOLeftIconButton.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLGradientButton.h"

#include "render/Picture.h"
#include "render/WindowPicture.h"

#include "ns/Application.h"
#include "ns/BezierPath.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/ModalResponder.h"
#include "ns/ProcessInfo.h"
#include "ns/Window.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ptuitest {
namespace {

using Bar = KLChatEmojiToolbarView;

// The bar is narrower than its buttons' fixed offsets could ever fill, so expected frames are
// written from either edge: page buttons from the left, Edit, Delete and the skin-tone control as
// kBarWidth minus a margin and a width.
constexpr double kBarWidth = 340;
constexpr double kBarHeight = 40;
// The bar's place in the picker's (unflipped) content view.
constexpr double kBarY = 10;

// Gives the width a title should take, measured in the system font and rounded up to a whole
// point. Expected frames are compared exactly, so they are built from this measure and not from
// fixed numbers that would change with the font.
double titleWidth(const std::string& text, double pointSize)
{
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(pointSize));
    return std::ceil(ns::AttributedString(text, std::move(attributes)).size().width);
}

// Takes channels on the 0 to 255 scale and compares them as an opaque device colour. A null colour
// gives false, so the expectation fails without a null dereference.
bool sameColour(const ns::Ref<ns::Color>& colour, double r, double g, double b)
{
    return colour && colour->isEqual(ns::Color::deviceRGB(r / 255, g / 255, b / 255, 1).get());
}

// A missing image reads as "(none)", so absence can be compared as text like a name; the press
// image of a row with an empty press column is checked that way.
std::string imageName(const ns::Ref<ns::Image>& image) { return image ? image->name() : std::string("(none)"); }

// Each test gets a second bar, apart from the picker's own, placed in the picker's window. Clicks
// travel through the application's event dispatch, and whatever the bar reports is collected in
// sent, which tests drain with takeSent.
class EmojiToolbarTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        // A system that draws toned emoji: the bar has its skin-tone control.
        ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 15, 7});
        picker = KLCustomEmojiMgr::sharedInstance()->emojiWindowController();
        ASSERT_TRUE(picker);
        window = dynamic_cast<KLChatEmojiListWindow*>(picker->window());
        ASSERT_TRUE(window);
        ASSERT_EQ(window->controller(), picker);
        bar = Bar::create(ns::Rect(0, kBarY, kBarWidth, kBarHeight));
        window->contentView()->addSubview(bar);
        // A "buttonClicked" message is recorded by its tag alone and others by name, so one click
        // followed by a mode change reads as "101", "customEmojiUIEditTypeChanged". The observer
        // captures the fixture, which is why TearDown dismantles the bar first.
        bar->setPickerMessageObserver([this](const std::string& message, int tag) {
            sent.push_back(message == "buttonClicked" ? std::to_string(tag) : message);
        });
        // Key, as the picker shows: a first click reaches the button.
        window->makeKeyAndOrderFront();
    }
    // Runs even when an assertion ended SetUp early, hence the checks on bar and picker. The bar
    // goes before the picker's window closes, and the system version is put back because the
    // process info is shared with later tests.
    void TearDown() override
    {
        if (bar) {
            bar->cleanUp();
            bar->removeFromSuperview();
        }
        bar.reset();
        if (picker)
            picker->close();
        ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
        NewCommonAPITest::TearDown();
    }
    // May give null for a tag the bar has no button for, as it would after cleanUp; shown skips
    // such tags and clickTag asserts on them.
    KLButton* button(int tag) const { return bar->buttonWithTag(tag); }
    // What shows of the bar: the tags of the shown buttons, and "skin" for
    // the skin-tone control.
    std::set<std::string> shown() const
    {
        // A button that is missing and one that is hidden look the same here: neither is in the
        // set. Tags are kept as text so that "skin" can stand beside them.
        std::set<std::string> out;
        for (int tag = Bar::kCommonEmojiTag; tag <= Bar::kDeleteSelectedTag; ++tag)
            if (KLButton* b = button(tag); b && !b->isHidden())
                out.insert(std::to_string(tag));
        if (bar->skinToneBtn() && !bar->skinToneBtn()->isHidden())
            out.insert("skin");
        return out;
    }
    // A press and release in the middle of a button, through the window.
    void click(ns::View& view)
    {
        // The middle is worked out in the view's own bounds, (18, 14) for a 36 by 28 button, and
        // converted to window coordinates, which is what a mouse event carries. Going through
        // sendEvent lets hit testing and the enabled state have their say.
        const ns::Rect b = view.bounds();
        const ns::Point at =
            view.convertPointToView(ns::Point(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2), nullptr);
        for (auto type : {ns::EventType::LeftMouseDown, ns::EventType::LeftMouseUp}) {
            ns::Ref<ns::Event> event = ns::Event::mouseEvent(type, at, window);
            ns::Application::shared().sendEvent(*event);
        }
    }
    // The assertion leaves only this helper, not the calling test, so a missing button is reported
    // and the test runs on.
    void clickTag(int tag)
    {
        KLButton* b = button(tag);
        ASSERT_TRUE(b) << tag;
        click(*b);
    }
    // Hands over the messages and leaves the list empty, so the next expectation sees only what
    // came after this call. Tests also call it and drop the result to forget messages from their
    // preparation.
    std::vector<std::string> takeSent() { return std::exchange(sent, {}); }

    // The picker belongs to the shared emoji manager and the window to the picker; both are plain
    // pointers here, and only the bar is held by a reference.
    KLChatEmojiWindowController* picker = nullptr;
    KLChatEmojiListWindow* window = nullptr;
    ns::Ref<Bar> bar;
    std::vector<std::string> sent;
};

TEST_F(EmojiToolbarTest, EachTaggedButtonSitsAndLooksAsItsRowSays)
{
    // The width Edit must have: its title at 11 points, the drop arrow's width, 3 more points and
    // 8 at either end. Its right edge then falls at 340 - 5 = 335 whatever the title measures.
    const double editWidth = titleWidth("Edit", 11) + 8 + 3 + KLBOLeftIconButton::kDropArrowWidth + 8;
    // The expected Cancel width comes from a plain button fitted to the same title, plus 5, so the
    // padding that widthToFit adds need not be repeated here.
    auto cancel = ns::make<KLButton>();
    cancel->setBordered(false);
    cancel->setTitleColor(ns::Color::white(0.2));
    cancel->setTitle("Cancel");
    cancel->widthToFit();
    const double cancelWidth = cancel->frame().size.width + 5;
    const double deleteWidth = 8 + titleWidth("Delete Selected", 12) + 8;
    // An empty image means the row has no picture and its picture checks are skipped; an empty
    // press means a picture button without a press image.
    struct Case {
        int tag;
        const char* kind;
        ns::Rect frame;
        const char* toolTip;
        const char* image;
        const char* hover;
        const char* press;
    };
    // Rows follow position, not tag: 102 stands before 101. Page buttons are 36 wide and start 37
    // apart, at 15, 52 and 89, which leaves one point between them. Cancel is centred: (40 - 16) /
    // 2 = 12. Hidden buttons are checked too, as nothing is offered yet.
    const Case cases[] = {
        {100, "KLEmojiBtn", {15, 6, 36, 28}, "Common emojis", "emoji_builtin_selected", "emoji_builtin_selected", ""},
        {102, "KLEmojiBtn", {52, 6, 36, 28}, "GIF", "gifNormal", "gifHover", "gifPress"},
        {101, "KLEmojiBtn", {89, 6, 36, 28}, "Saved emojis", "fav_emoji_normal", "fav_emoji_press", ""},
        {103, "KLBOLeftIconButton", {kBarWidth - 5 - editWidth, 6, editWidth, 28}, "", "", "", ""},
        {104, "KLEmojiBtn", {16, (kBarHeight - 16) / 2, cancelWidth, 16}, "", "", "", ""},
        {105, "KLGradientButton", {kBarWidth - 12 - deleteWidth, 9, deleteWidth, 22}, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        KLButton* b = button(c.tag);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->className(), c.kind);
        EXPECT_EQ(b->frame(), c.frame);
        EXPECT_EQ(b->toolTip(), c.toolTip);
        // The buttons share one target and one selector, so the tag is what tells one click from
        // another.
        EXPECT_EQ(b->target(), bar.get());
        EXPECT_EQ(b->action(), "buttonClicked:");
        if (*c.image) {
            EXPECT_EQ(imageName(b->image()), c.image);
            EXPECT_EQ(imageName(b->hoverImage()), c.hover);
            EXPECT_EQ(imageName(b->pressImage()), *c.press ? std::string(c.press) : "(none)");
            EXPECT_EQ(b->imagePosition(), ns::CellImagePosition::ImageOnly);
            EXPECT_EQ(b->cornerRadius(), 3);
            EXPECT_EQ(b->borderWidth(), 0);
            EXPECT_EQ(b->buttonStyle(), 1);
            // Every picture the bar names is drawn, none a blank stand-in.
            for (const char* name : {c.image, c.hover, c.press})
                if (*name) {
                    ns::Ref<ns::Image> image = ns::Image::named(name);
                    ASSERT_TRUE(image) << name;
                    EXPECT_TRUE(image->isValid()) << name;
                }
        }
    }
    // The common page is chosen at first: its button selected, the others at rest.
    EXPECT_EQ(bar->currentBtnTag(), 100);
    // This grey is the mark of the chosen page button; the click test looks for the same colour to
    // find which one is selected.
    EXPECT_TRUE(sameColour(button(100)->backgroundColor(), 232, 232, 239));
    EXPECT_TRUE(button(101)->backgroundColor()->isEqual(ns::Color::white().get()));

    auto* edit = dynamic_cast<KLBOLeftIconButton*>(button(103));
    EXPECT_EQ(edit->title(), "Edit");
    EXPECT_EQ(edit->iconType(), KLBOLeftIconButton::kIconTypeDropArrow);
    EXPECT_TRUE(edit->downState());
    EXPECT_TRUE(edit->isFlippedToRight());
    EXPECT_TRUE(sameColour(edit->titleColor(), 127, 127, 147));
    EXPECT_TRUE(sameColour(edit->hoverTitleColor(), 87, 87, 107));
    EXPECT_TRUE(sameColour(edit->pressTitleColor(), 87, 87, 107));
    EXPECT_TRUE(sameColour(edit->pressBackgoundColor(), 238, 238, 238));
    EXPECT_EQ(edit->font()->pointSize(), 11);
    EXPECT_FALSE(edit->image());

    EXPECT_EQ(button(104)->title(), "Cancel");
    EXPECT_TRUE(button(104)->titleColor()->isEqual(ns::Color::white(0.2).get()));

    auto* remove = dynamic_cast<KLGradientButton*>(button(105));
    EXPECT_EQ(remove->title(), "Delete Selected");
    // Nothing is selected for deletion when the bar is made, so the button starts disabled and its
    // title carries no count.
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(remove->gradientAngle(), 90);
    EXPECT_EQ(remove->font()->pointSize(), 12);
    EXPECT_TRUE(remove->disableTitleColor()->isEqual(kl_color::klBlue().get()));

    // The answer depends on the system version, which SetUp therefore sets before it creates the
    // bar.
    ASSERT_TRUE(KLSkinToneButton::isSupportSkinTone());
    ASSERT_TRUE(bar->skinToneBtn());
    // Measured from the right edge: x is 340 - 155 - 10 = 175, clear of the page buttons, the last
    // of which ends at 89 + 36 = 125.
    EXPECT_EQ(bar->skinToneBtn()->frame(), ns::Rect(kBarWidth - 155 - 10, 4, 155, 30));

    // Made again, nothing is doubled.
    const size_t children = bar->subviews().size();
    bar->initButtons();
    EXPECT_EQ(bar->subviews().size(), children);

    // Where toned emoji do not draw there is no skin-tone control at all.
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 10, 2});
    auto older = Bar::create(ns::Rect(0, 0, kBarWidth, kBarHeight));
    EXPECT_FALSE(older->skinToneBtn());
    // Six is the tagged buttons 100 to 105 alone; with the skin-tone control there would be a
    // seventh.
    EXPECT_EQ(older->subviews().size(), 6u);
    // Choosing the common page is what normally shows the skin-tone control, so this call covers
    // the path where there is none to show.
    older->setBtnSelectedWithTag(100);
    older->cleanUp();
}

TEST_F(EmojiToolbarTest, WhatShowsFollowsThePageTheModeAndWhatIsOffered)
{
    using Tags = std::set<std::string>;
    // The page is chosen by a real click, so a case may only name a page that it also offers.
    struct Case {
        const char* name;
        bool saved;
        bool giphy;
        int page;  // chosen by a click, 0 for none
        bool edit;
        Tags shown;
    };
    // The skin-tone control goes with the common page and Edit with the saved page; the animated
    // page has neither. Edit mode replaces the whole row with Cancel and Delete.
    const Case cases[] = {
        {"nothing offered", false, false, 0, false, {"100", "skin"}},
        {"animated images only", false, true, 0, false, {"100", "102", "skin"}},
        {"both, common page", true, true, 100, false, {"100", "101", "102", "skin"}},
        {"both, saved page", true, true, 101, false, {"100", "101", "102", "103"}},
        {"both, animated page", true, true, 102, false, {"100", "101", "102"}},
        {"saved only, saved page", true, false, 101, false, {"100", "101", "103"}},
        {"edit mode", true, true, 101, true, {"104", "105"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the offer must show the page button before it can be clicked, and
        // edit mode comes last because it hides the page buttons.
        bar->setCustomEmojiBtnEnabled(c.saved, c.giphy);
        EXPECT_EQ(bar->isCustomEmojiBtnEnabled(), c.saved);
        EXPECT_EQ(bar->isGiphyEmojiBtnEnabled(), c.giphy);
        bar->updateEditMode(false);
        if (c.page)
            clickTag(c.page);
        if (c.edit)
            bar->updateEditMode(true);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(bar->isEditMode(), c.edit);
        // Puts the bar back on the common page outside edit mode, which is where a case without a
        // click of its own expects to begin.
        bar->updateEditMode(false);
        bar->setBtnSelectedWithTag(100);
    }
    // Offers changed in edit mode wait for its end.
    bar->setCustomEmojiBtnEnabled(true, true);
    clickTag(101);
    bar->updateEditMode(true);
    // Withdraws the animated images while their button is already hidden by edit mode, so the
    // change can be seen only after edit mode ends.
    bar->setCustomEmojiBtnEnabled(true, false);
    EXPECT_EQ(shown(), (Tags{"104", "105"}));
    bar->updateEditMode(false);
    EXPECT_EQ(shown(), (Tags{"100", "101", "103"}));
    // Packed once edit mode ends: saved 37 after common, no gap where the
    // animated button was.
    EXPECT_EQ(button(101)->frame(), ns::Rect(52, 6, 36, 28));
    // And back behind the animated one when it is offered again in edit mode.
    bar->updateEditMode(true);
    bar->setCustomEmojiBtnEnabled(true, true);
    bar->updateEditMode(false);
    EXPECT_EQ(button(102)->frame(), ns::Rect(52, 6, 36, 28));
    EXPECT_EQ(button(101)->frame(), ns::Rect(89, 6, 36, 28));
}

TEST_F(EmojiToolbarTest, ThePageButtonsPackFromTheCommonOne)
{
    struct Case {
        bool saved;
        bool giphy;
        double giphyX;
        double savedX;
    };
    // 102 starts at 52 and 101 at 89; the saved button moves up to 52 when
    // it stands alone and back behind the animated one with both.
    const Case cases[] = {
        {true, false, 52, 52},
        {true, true, 52, 89},
        {false, true, 52, 89},
        {true, false, 52, 52},
        {false, false, 52, 52},
        {true, true, 52, 89},
    };
    // The cases share one bar, so their order counts. A saved button that is not offered keeps the
    // place it last had: 89 in {false, true}, after both were offered, but 52 in {false, false},
    // after it stood alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.saved) + "/" + std::to_string(c.giphy));
        bar->setCustomEmojiBtnEnabled(c.saved, c.giphy);
        EXPECT_EQ(button(100)->frame(), ns::Rect(15, 6, 36, 28));
        EXPECT_EQ(button(102)->frame(), ns::Rect(c.giphyX, 6, 36, 28));
        EXPECT_EQ(button(101)->frame(), ns::Rect(c.savedX, 6, 36, 28));
        EXPECT_EQ(button(101)->isHidden(), !c.saved);
        EXPECT_EQ(button(102)->isHidden(), !c.giphy);
        EXPECT_TRUE(button(103)->isHidden()) << "Edit stays off the common page";
    }
    // On the saved page Edit comes and goes with the saved emoji.
    clickTag(101);
    // Edit returns in the second round without another click, so withdrawing the saved emoji hides
    // the button but leaves the saved page chosen.
    for (bool saved : {false, true}) {
        bar->setCustomEmojiBtnEnabled(saved, true);
        EXPECT_EQ(button(103)->isHidden(), !saved);
    }
}

TEST_F(EmojiToolbarTest, TheDeleteButtonCountsTheSelectionAndKeepsItsRightEdge)
{
    struct Case {
        unsigned count;
        const char* title;
        bool enabled;
    };
    // The counts go down as well as up, so the title must shrink and the button become disabled
    // again, not only grow and become enabled.
    const Case cases[] = {
        {3, "Delete Selected(3)", true},
        {0, "Delete Selected", false},
        {1, "Delete Selected(1)", true},
        {128, "Delete Selected(128)", true},
    };
    bar->setCustomEmojiBtnEnabled(true, true);
    clickTag(101);
    bar->updateEditMode(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        bar->updateDeleteBtnText(c.count);
        KLButton* b = button(105);
        EXPECT_EQ(b->title(), c.title);
        EXPECT_EQ(b->isEnabled(), c.enabled);
        // White on blue; blue on grey while disabled.
        const ns::Ref<ns::Color> drawn = b->attributedTitle()->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>();
        EXPECT_TRUE(drawn && drawn->isEqual((c.enabled ? ns::Color::white() : kl_color::klBlue()).get()));
        // The button grows to the left. A title measuring 100 gives a width of 116 and x = 340 -
        // 12 - 116 = 212, so the right edge stays at 328.
        const double width = 8 + titleWidth(c.title, 12) + 8;
        EXPECT_EQ(b->frame(), ns::Rect(kBarWidth - 12 - width, 9, width, 22));
    }
    // A disabled button takes no click; an enabled one tells the picker.
    takeSent();
    bar->updateDeleteBtnText(0);
    clickTag(105);
    EXPECT_TRUE(takeSent().empty());
    // The list must hold one "105" exactly: a press and its release make one message, and the
    // refused click before it left nothing behind.
    bar->updateDeleteBtnText(2);
    clickTag(105);
    EXPECT_EQ(takeSent(), (std::vector<std::string>{"105"}));
    // Entering edit mode starts from no selection.
    bar->updateEditMode(false);
    bar->updateEditMode(true);
    EXPECT_EQ(button(105)->title(), "Delete Selected");
}

TEST_F(EmojiToolbarTest, AClickOnEachButtonTellsThePickerWhatTheBarDoesNot)
{
    bar->setCustomEmojiBtnEnabled(true, true);
    // Starts from the common page so that the first case, the animated page, is a real change; the
    // message this choice sends is then dropped.
    bar->setBtnSelectedWithTag(100);
    takeSent();
    using Sent = std::vector<std::string>;
    struct Case {
        const char* name;
        int tag;
        Sent sent;
        int page;  // currentBtnTag after
        const char* selectedImage;
    };
    const Case cases[] = {
        {"animated images", 102, {"102"}, 102, "gifPress"},
        {"saved emoji", 101, {"101"}, 101, "fav_emoji_selected"},
        {"the common page", 100, {"100"}, 100, "emoji_builtin_selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickTag(c.tag);
        EXPECT_EQ(takeSent(), c.sent);
        EXPECT_EQ(bar->currentBtnTag(), c.page);
        // All three buttons are looked at after each click, so a former choice that kept its
        // highlight would be caught as well as a new one that failed to get it.
        for (int page : {100, 101, 102}) {
            SCOPED_TRACE(page);
            KLButton* b = button(page);
            const bool selected = page == c.page;
            EXPECT_EQ(sameColour(b->backgroundColor(), 232, 232, 239), selected);
            if (selected) {
                EXPECT_EQ(imageName(b->image()), c.selectedImage);
                // The chosen button uses one picture for rest and hover, so moving the pointer
                // over it changes nothing.
                EXPECT_EQ(imageName(b->hoverImage()), c.selectedImage);
            }
        }
    }
    // The last case left the common page chosen. The other two were each selected during the loop,
    // so their rest and hover pictures must have been put back, not merely left alone.
    EXPECT_EQ(imageName(button(100)->image()), "emoji_builtin_selected");
    EXPECT_EQ(imageName(button(101)->image()), "fav_emoji_normal");
    EXPECT_EQ(imageName(button(101)->hoverImage()), "fav_emoji_press");
    EXPECT_EQ(imageName(button(102)->image()), "gifNormal");
    EXPECT_EQ(imageName(button(102)->hoverImage()), "gifHover");

    // Edit mode: entering tells the picker; Cancel ends it in the bar,
    // which re-selects the saved page through the picker.
    clickTag(101);
    takeSent();
    bar->updateEditMode(true);
    EXPECT_EQ(takeSent(), (Sent{"customEmojiUIEditTypeChanged"}));
    EXPECT_TRUE(picker->isEditMode() == false) << "the picker's own bar is another";
    clickTag(104);
    EXPECT_FALSE(bar->isEditMode());
    // The page is chosen again before the change of mode is reported. Cancel's own tag, 104, does
    // not appear, as the bar deals with that click itself.
    EXPECT_EQ(takeSent(), (Sent{"101", "customEmojiUIEditTypeChanged"}));

    // Leaving edit mode falls back to the common page when the page shown
    // is offered no more.
    struct Fallback {
        const char* name;
        int page;
        bool saved;
        bool giphy;
        int chosen;
    };
    const Fallback fallbacks[] = {
        {"animated images withdrawn", 102, true, false, 100},
        {"saved emoji withdrawn", 101, false, true, 100},
        {"saved emoji still offered", 101, true, false, 101},
    };
    for (const Fallback& f : fallbacks) {
        SCOPED_TRACE(f.name);
        // Offering both and leaving edit mode makes the wanted page button visible, so the click
        // below can reach it; only then is an offer withdrawn.
        bar->setCustomEmojiBtnEnabled(true, true);
        bar->updateEditMode(false);
        clickTag(f.page);
        bar->setCustomEmojiBtnEnabled(f.saved, f.giphy);
        takeSent();
        // The bar is not in edit mode at this point. The fallback and both messages come from the
        // call itself, not from a change of the flag.
        bar->updateEditMode(false);
        // The chosen page is reported even when it stays the same: the third row sends "101"
        // again.
        EXPECT_EQ(takeSent(), (Sent{std::to_string(f.chosen), "customEmojiUIEditTypeChanged"}));
        EXPECT_EQ(bar->currentBtnTag(), f.chosen);
    }
    // Out of the picker's window the bar tells no one.
    auto loose = Bar::create(ns::Rect(0, 0, kBarWidth, kBarHeight));
    // This bar was never added to a window. It has an observer, yet neither a page choice nor a
    // change of mode may reach it.
    int heard = 0;
    loose->setPickerMessageObserver([&heard](const std::string&, int) { ++heard; });
    loose->setBtnSelectedWithTag(102);
    loose->updateEditMode(true);
    EXPECT_EQ(heard, 0);
    loose->cleanUp();
}

TEST_F(EmojiToolbarTest, EditOpensTheMenuBelowItWithUploadAndADeleteOnlyForSavedEmoji)
{
    bar->setCustomEmojiBtnEnabled(true, true);
    clickTag(101);
    takeSent();
    ASSERT_FALSE(button(103)->isHidden());
    // The values are copied out while the menu is up, because the open flag has to be read at that
    // moment; it is false again once the click returns.
    struct Seen {
        std::vector<std::string> titles;
        std::vector<int64_t> tags;
        std::vector<bool> enabled;
        bool menuVisible = false;
        ns::Point location;
    };
    std::optional<Seen> seen;
    std::optional<int64_t> choose;
    // Answers the menu in the user's place. Requests of other kinds are declined with nullopt.
    ns::ModalResponder::Scope scope([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
        if (request.kind != ns::ModalKind::Menu)
            return std::nullopt;
        Seen s;
        for (ns::MenuItem* item : request.items) {
            s.titles.push_back(item->title());
            s.tags.push_back(item->tag());
            s.enabled.push_back(item->isEnabled());
        }
        s.menuVisible = bar->isMenuVisible();
        s.location = request.location;
        seen = s;
        // The answer is a position in the menu, not a tag: 0 picks Upload, tag 200, and 1 picks
        // Delete, tag 201. While choose is empty the menu closes with nothing picked.
        return choose ? choose : std::optional<int64_t>(ns::ModalResponder::kNoItem);
    });

    clickTag(103);
    // The menu runs inside the click, so seen is already filled when clickTag returns. This must
    // hold before the lines below look into it.
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->titles, (std::vector<std::string>{"Upload emoji", "Delete emoji"}));
    EXPECT_EQ(seen->tags, (std::vector<int64_t>{200, 201}));
    // The picker's saved grid is empty: nothing to delete.
    EXPECT_FALSE(picker->isNeedShowDeleteMenuItem());
    EXPECT_EQ(seen->enabled, (std::vector<bool>{true, false}));
    ns::MenuItem* remove = bar->settingMenu()->itemWithTag(201);
    // The Delete item is disabled by having neither an action nor a target, and not by its look
    // alone.
    EXPECT_FALSE(remove->hasAction());
    EXPECT_EQ(remove->target(), nullptr);
    EXPECT_TRUE(seen->menuVisible);
    EXPECT_FALSE(bar->isMenuVisible());
    EXPECT_EQ(bar->settingMenu()->title(), "");
    // 7 points below the Edit button's top left corner, on the screen.
    const ns::Rect edit = button(103)->frame();
    // The point is 6 + 7 = 13 in the bar's own coordinates, then goes from bar to window and from
    // window to screen, since the menu's location is given on the screen.
    EXPECT_EQ(seen->location,
              window->convertPointToScreen(bar->convertPointToView(
                  ns::Point(edit.origin.x, edit.origin.y + 7), nullptr)));
    EXPECT_TRUE(takeSent().empty()) << "the Edit button itself tells the picker nothing";

    // Choosing: Upload reaches the picker; the disabled Delete does not.
    const ns::Menu* first = bar->settingMenu();
    choose = 0;
    clickTag(103);
    EXPECT_EQ(takeSent(), (std::vector<std::string>{"200"}));
    // Picks the disabled Delete item, which has no action to send, so nothing may arrive.
    choose = 1;
    clickTag(103);
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(bar->settingMenu(), first) << "made once";
    // Calling the handler directly does report 201. What stops a disabled Delete is the item, not
    // a check in this handler.
    bar->onSettingMenuClicked(bar->settingMenu()->itemWithTag(201));
    EXPECT_EQ(takeSent(), (std::vector<std::string>{"201"}));

    // Out of the saved page, or in edit mode, the tag opens nothing.
    seen.reset();
    // Sets both obstacles at once, the common page and edit mode. Tag 103 then opens no menu but
    // is passed on as an ordinary message, unlike on the saved page, where it opens the menu and
    // reports nothing.
    bar->setBtnSelectedWithTag(100);
    bar->updateEditMode(true);
    takeSent();
    bar->setBtnSelectedWithTag(103);
    EXPECT_FALSE(seen);
    EXPECT_EQ(takeSent(), (std::vector<std::string>{"103"}));
}

// The bar over the picker's white card: a hairline one point below its
// top, the page buttons' pictures, nothing else of its own.
TEST_F(EmojiToolbarTest, APictureShowsTheHairlineAndThePageButtons)
{
    bar->setCustomEmojiBtnEnabled(true, true);
    window->display();
    // Taken at scale 1, so one pixel is one point and the layout numbers can be used as pixel
    // positions.
    const render::Picture picture = render::WindowPicture::of(*window, 1);
    // Writes pictures for a person to look at, only when the variable is set. The checks below use
    // the picture already taken, so the pages and modes chosen here cannot alter them; the bar is
    // still put back afterwards.
    if (const char* dir = std::getenv("EMOJI_TOOLBAR_PICTURES")) {
        render::WindowPicture::write(*window, std::string(dir) + "/emoji-toolbar.png", 1);
        bar->setBtnSelectedWithTag(101);
        window->display();
        render::WindowPicture::write(*window, std::string(dir) + "/emoji-toolbar-saved.png", 1);
        bar->updateEditMode(true);
        bar->updateDeleteBtnText(2);
        window->display();
        render::WindowPicture::write(*window, std::string(dir) + "/emoji-toolbar-edit.png", 1);
        bar->updateEditMode(false);
        bar->setBtnSelectedWithTag(100);
    }
    ASSERT_EQ(picture.height(), int(KLChatEmojiWindowController::kWindowHeight));
    // The bar's top is at kBarY + kBarHeight from the window's foot.
    const int top = int(KLChatEmojiWindowController::kWindowHeight - (kBarY + kBarHeight));
    // Allows each channel to be off by 2, to absorb small rounding in colour conversion.
    auto isLine = [](const render::Picture::Pixel& p) {
        return std::abs(p.red - 227) <= 2 && std::abs(p.green - 227) <= 2 && std::abs(p.blue - 237) <= 2;
    };
    // Samples near the left end, the middle and the right end of the 340 point bar. The rows just
    // above and below must differ, which pins the line to one pixel of thickness.
    for (int x : {2, 170, 337}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(isLine(picture.pixelAt(x, top + 1)));
        EXPECT_FALSE(isLine(picture.pixelAt(x, top)));
        EXPECT_FALSE(isLine(picture.pixelAt(x, top + 2)));
    }
    // The white card shows through the rest of the bar.
    const auto between = picture.pixelAt(140, top + 20);
    // Column 140 lies in the gap between the saved button, which ends at 125, and the skin-tone
    // control, which starts at 175, so only the background can be there.
    EXPECT_GE(between.red, 250);
    EXPECT_GE(between.blue, 250);
    // Each page button holds its glyph: grey, or blue on the selected one.
    auto glyphPixels = [&](double x, bool blue) {
        // Counts within the button, leaving out its edges: 28 by 20 pixels, 560 in all. The chosen
        // button's background, 232, 232, 239, passes neither test: blue exceeds red by only 7, and
        // red is not under 200.
        int count = 0;
        for (int dx = 4; dx < 32; ++dx)
            for (int dy = 4; dy < 24; ++dy) {
                const auto p = picture.pixelAt(int(x) + dx, top + 6 + dy);
                if (blue ? (p.blue > p.red + 60) : (p.red < 200 && std::abs(p.red - p.blue) < 40))
                    ++count;
            }
        return count;
    };
    EXPECT_GT(glyphPixels(15, true), 20) << "the common page's face, blue";
    EXPECT_GT(glyphPixels(52, false), 20) << "GIF";
    EXPECT_GT(glyphPixels(89, false), 20) << "the saved emoji's star";
}

TEST_F(EmojiToolbarTest, CleanUpTakesEveryButtonAndTheMenuAway)
{
    bar->setCustomEmojiBtnEnabled(true, true);
    clickTag(101);
    // Dismisses the menu at once, so the click on Edit returns and leaves the bar holding a menu
    // for cleanUp to drop.
    ns::ModalResponder::Scope scope(ns::ModalResponder::always(ns::ModalResponder::kNoItem));
    clickTag(103);
    ASSERT_TRUE(bar->settingMenu());
    const ns::Ref<KLButton> common = ns::protect(button(100));
    // TearDown calls cleanUp once more on this same bar, so it has to bear being called twice.
    bar->cleanUp();
    EXPECT_FALSE(bar->settingMenu());
    EXPECT_FALSE(bar->skinToneBtn());
    EXPECT_TRUE(bar->subviews().empty());
    // The reference taken above keeps this button alive after the bar lets go of it. Its target
    // and action must be cleared, or a later click on it would still call the bar.
    EXPECT_EQ(common->target(), nullptr);
    EXPECT_EQ(common->action(), "");
    EXPECT_FALSE(common->hasAction());
    takeSent();
    // What is left asks for nothing and tells nothing.
    bar->setBtnSelectedWithTag(103);
    // These calls find no buttons and no menu, and must pass quietly without making either anew.
    bar->updateDeleteBtnText(4);
    bar->updateBtnPostion();
    bar->popupEditMenu();
    EXPECT_FALSE(bar->settingMenu());
    EXPECT_EQ(bar->isEditMode(), false);
}

TEST(EmojiBtnTest, AButtonLeftToItsBarTakesTheFocusOnlyWithoutFullKeyboardAccess)
{
    auto button = ns::make<KLEmojiBtn>(ns::Rect(0, 0, 30, 28));
    // Full keyboard access is a setting shared by the whole process, so it is remembered here and
    // restored at the end.
    const bool before = ns::Control::isFullKeyboardAccessEnabled();
    struct Case {
        bool notKeyView;
        bool fullKeyboardAccess;
        bool canBecomeKeyView;
    };
    // The mark matters only under full keyboard access, where the button steps out of the key view
    // loop; without it the same marked button still takes the focus.
    for (const Case& c : {Case{true, true, false}, Case{true, false, true}}) {
        ns::Control::setFullKeyboardAccessEnabled(c.fullKeyboardAccess);
        button->setIsNotKeyView(c.notKeyView);
        EXPECT_EQ(button->canBecomeKeyView(), c.canBecomeKeyView) << c.fullKeyboardAccess;
    }
    // Unmarked, it is any button.
    auto plain = ns::make<KLButton>(ns::Rect(0, 0, 30, 28));
    button->setIsNotKeyView(false);
    // Compares with a plain KLButton under both settings instead of naming the expected answer, so
    // an unmarked button is held to whatever its base class does.
    for (bool access : {true, false}) {
        ns::Control::setFullKeyboardAccessEnabled(access);
        EXPECT_EQ(button->canBecomeKeyView(), plain->canBecomeKeyView()) << access;
    }
    ns::Control::setFullKeyboardAccessEnabled(before);
}

TEST(EmojiBtnTest, AnImageOnlyButtonDrawsItsImageCentredAtItsOwnSizeSmoothly)
{
    auto button = ns::make<KLEmojiBtn>(ns::Rect(0, 0, 36, 28));
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    button->setBordered(false);
    struct Case {
        const char* name;
        ns::Size image;
        double verticalAdjust;
        ns::Rect drawn;
    };
    // Each origin is half of what is left over: (36 - 20) / 2 = 8 and (28 - 20) / 2 = 4. A 23 by
    // 17 image gives 6.5 and 5.5, which must not be rounded. The adjustment is added to y: 4 + 2 =
    // 6.
    const Case cases[] = {
        {"even", {20, 20}, 0, {8, 4, 20, 20}},
        {"odd leaves a half point", {23, 17}, 0, {6.5, 5.5, 23, 17}},
        {"moved down", {20, 20}, 2, {8, 6, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->setImage(ns::Image::withSize(c.image, false, [](const ns::Rect& r) {
            ns::Color::black()->setFill();
            ns::BezierPath::fillRect(r);
            return true;
        }));
        button->setVerticalAdjust(c.verticalAdjust);
        // The context takes the button's own flippedness, so the recorded rectangles are in the
        // button's coordinates and can be compared with the table.
        auto context = ns::GraphicsContext::create(button->bounds().size, button->isFlipped());
        ns::GraphicsContext::Scope scope(context);
        button->display();
        std::vector<ns::DrawOp> images;
        // Keeps only image drawing, so a background or other fill by the button does not count.
        // One image exactly is expected, which the lines below rely on when they take the first.
        for (const ns::DrawOp& op : context->flattenedOps())
            if (op.as<ns::DrawOp::Image>())
                images.push_back(op);
        ASSERT_EQ(images.size(), 1u);
        const auto* image = images[0].as<ns::DrawOp::Image>();
        EXPECT_EQ(image->rect, c.drawn);
        EXPECT_EQ(image->fraction, 1.0);
        EXPECT_TRUE(image->respectFlipped);
        EXPECT_EQ(images[0].state.interpolation, ns::ImageInterpolation::High);
        EXPECT_EQ(images[0].state.operation, ns::CompositingOperation::SourceOver);
    }
    // With the image removed, the button must still display and record no image drawing at all.
    button->setImage(nullptr);
    auto context = ns::GraphicsContext::create(button->bounds().size, button->isFlipped());
    ns::GraphicsContext::Scope scope(context);
    button->display();
    EXPECT_TRUE(context->payloadsOf<ns::DrawOp::Image>().empty());
}

} // namespace
} // namespace ptuitest
