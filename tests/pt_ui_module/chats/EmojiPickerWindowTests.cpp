// The emoji picker's own window through the signed-in module, the simulated
// core and events posted to the application: its window, its pages with
// and without the system emoji face, every way it closes and what keeps it
// open, the bar's commands, what a choice hands to the composer or sends
// to the core, the animated-image page's states, and its release.
#include "pt_ui_module/chats/EmojiPickerFixture.h"

#include "chats/KLChatEmojiToolbarView.h"
#include "chats/KLEmojiItemData.h"
#include "chats/KLEmojiView.h"
#include "chats/KLGiphyMgr.h"
#include "chats/KLKeloEmojiDataSrcMgr.h"
#include "chats/KLSysEmojiMgr.h"
#include "chats/composer/KLChatsInputTextView.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/ScrollView.h"
#include "ns/SearchField.h"
#include "ns/String.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/TrackingArea.h"
#include "simcore/SimCore.h"

#include <functional>

namespace ptuitest {
namespace {

// Ann's composer window spans (100, 200) to (580, 352) on the screen; its
// emoji button is {548, 321, 24, 24} there and the picker opens at
// (236, 336), 340 × 380.
constexpr ns::Point kOnButton{560, 333};
// Inside the picker, which spans x 236 to 576 and y 336 to 716.
constexpr ns::Point kOnPicker{400, 500};
// Inside the composer's window but outside both the button and the picker, so neither keeps the
// picker open while the pointer rests here.
constexpr ns::Point kElsewhere{120, 220};

class EmojiPickerWindowTest : public EmojiPickerTest {
protected:
    // Returns null if the composer could not be opened, so each test asserts the result before
    // using it. A picker that fails to show is only recorded as a failure here.
    KLChatsInputContainerViewCtrl* openPicker(const std::string& sessionId = "ann@x")
    {
        KLChatsInputContainerViewCtrl* composer = open(sessionId);
        if (!composer)
            return nullptr;
        click(composer);
        EXPECT_TRUE(shownFor(composer));
        return composer;
    }
    static void pointerAt(ns::Point screen) { ns::Application::shared().setMouseLocation(screen); }
    // A mouse-down of that kind at a point of the screen, posted to the
    // window under it as the platform would deliver it.
    void postMouseDown(ns::EventType type, ns::Window* window, ns::Point screen)
    {
        // Events carry window coordinates; without a window the screen point itself is the
        // location.
        const ns::Point inWindow = window ? window->convertPointFromScreen(screen) : screen;
        ns::Application::shared().postEvent(ns::Event::mouseEvent(type, inWindow, window));
        // Posting only queues the event, so the loop gets a turn here before the caller checks the
        // outcome.
        runFor(0);
    }
    void postKey(uint16_t keyCode, const std::string& characters)
    {
        // Addressed to the picker's window whatever window is key, so the picker must already
        // exist.
        ns::Application::shared().postEvent(
            ns::Event::keyEvent(ns::EventType::KeyDown, keyCode, characters, picker()->window()));
        runFor(0);
    }
    // What Return sends of the composer's text.
    std::u16string sentBody(KLChatsInputContainerViewCtrl* composer)
    {
        // Drops earlier records, which means a test cannot count older calls after using this. The
        // last matching call is read, and the placeholder text makes a missing send show up as a
        // plain mismatch.
        core().recorder().clear();
        composer->sendMessage();
        const auto calls = core().recorder().callsTo("IKeloMessenger", 0, 232);
        return calls.empty() ? u"(nothing sent)" : ns::str::toUtf16(calls.back().arguments[0]["strBody"].toString());
    }
};

TEST_F(EmojiPickerWindowTest, ABorderlessKeyWindowOneLevelUpWithATrackingAreaOverItsCard)
{
    KLChatsInputContainerViewCtrl* composer = openPicker();
    ASSERT_TRUE(composer);
    // The cast doubles as a check: the window must really be the picker's own class, which also
    // gives access to controller().
    auto* window = dynamic_cast<KLChatEmojiListWindow*>(picker()->window());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->className(), "KLChatEmojiListWindow");
    EXPECT_EQ(window->styleMask(), ns::WindowStyleMask::Borderless);
    EXPECT_EQ(window->level(), ns::WindowLevel::Normal + 1);
    EXPECT_FALSE(window->isOpaque());
    EXPECT_TRUE(window->canBecomeKeyWindow());
    EXPECT_TRUE(window->acceptsFirstResponder());
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(window->frame().size, (ns::Size{340, 380}));
    EXPECT_EQ(window->controller(), picker());

    KLChatEmojiListView* content = picker()->contentView();
    ns::TrackingArea* area = content->trackingArea();
    ASSERT_TRUE(area);
    EXPECT_EQ(area->rect(), content->bounds());
    namespace option = ns::TrackingAreaOption;
    EXPECT_EQ(area->options(), option::MouseEnteredAndExited | option::ActiveAlways | option::EnabledDuringMouseDrag);
    EXPECT_EQ(content->trackingAreas().size(), 1u);
    // Made again when the areas are brought up to date, and when the view
    // moves into a window (the old one goes first); one at a time.
    ns::Weak<ns::TrackingArea> first = ns::weakRef(area);
    // The weak reference tells a released area from one merely replaced: expiry proves that
    // nothing still holds the old one.
    content->updateTrackingAreas();
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(content->trackingAreas().size(), 1u);
    ns::Weak<ns::TrackingArea> second = ns::weakRef(content->trackingArea());
    // Swapping the content view drops the window's hold on it, so this reference keeps the view
    // alive until it is put back.
    auto keep = ns::protect(static_cast<ns::View*>(content));
    window->setContentView(ns::make<ns::View>(ns::Rect{0, 0, 340, 380}));
    EXPECT_TRUE(second.expired());
    window->setContentView(keep);
    EXPECT_EQ(content->trackingAreas().size(), 1u);
    EXPECT_EQ(content->trackingArea()->rect(), content->bounds());
}

// Each case reports that the pointer left, then looks at 0.7 s and again at 0.9 s, one on each
// side of the 0.8 s delay. Only the first case may find the picker gone at the second look.
TEST_F(EmojiPickerWindowTest, LeavingClosesItAfterEightTenthsOfASecondUnlessThePointerIsBackOrSomethingHoldsIt)
{
    KLChatsInputContainerViewCtrl* composer = openPicker();
    ASSERT_TRUE(composer);
    // Stands to the right of the picker, whose edge is at x 576, and is attached only in the last
    // case.
    auto child = ns::make<ns::Window>(ns::Rect{600, 400, 40, 40}, ns::WindowStyleMask::Borderless);
    struct Case {
        const char* what;
        std::function<void()> hold, release;
        bool closes;
    };
    auto noop = [] {};
    const Case cases[] = {
        {"the pointer went away", noop, noop, true},
        {"the pointer is over the picker", [] { pointerAt(kOnPicker); }, [] { pointerAt(kElsewhere); }, false},
        {"the pointer is over the emoji button", [] { pointerAt(kOnButton); }, [] { pointerAt(kElsewhere); }, false},
        {"edit mode", [] { picker()->toolbar()->updateEditMode(true); },
         [] { picker()->toolbar()->updateEditMode(false); }, false},
        {"a child window shows",
         [&] {
             picker()->window()->addChildWindow(child, ns::WindowOrderingMode::Above);
             child->orderFront();
         },
         [&] {
             picker()->window()->removeChildWindow(child.get());
             child->orderOut();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before hold(), so that the case's own condition is the only thing that can keep the
        // picker open.
        pointerAt(kElsewhere);
        c.hold();
        picker()->exitedView(nullptr);
        runFor(0.7);
        EXPECT_TRUE(shownFor(composer));
        runFor(0.2);
        EXPECT_EQ(picker()->isWindowVisible(), !c.closes);
        // Undoes the condition after the check. The picker must still be showing afterwards:
        // letting go of a hold does not close it by itself.
        c.release();
        if (c.closes)
            click(composer);
        ASSERT_TRUE(shownFor(composer));
    }
    // Coming back within 0.8 s keeps it; so does the composer's cancel.
    for (const auto& comeBack : std::initializer_list<std::function<void()>>{
             [] { picker()->enteredView(nullptr); }, [] { picker()->cancel2CloseEmojiWnd(); }}) {
        // The pointer location is still kElsewhere here, so it is the call in comeBack() that
        // keeps the picker open. The second wait is longer than 0.8 s, which also rules out a
        // close put off from that moment.
        picker()->exitedView(nullptr);
        runFor(0.7);
        comeBack();
        runFor(1);
        EXPECT_TRUE(shownFor(composer));
    }
    // A close that was due does not take down the next opening.
    picker()->exitedView(nullptr);
    // Closes and reopens at once, with the first close still due at about 0.8 s. The one-second
    // wait runs past that moment, so a timer left over from the earlier showing would be caught.
    picker()->close();
    click(composer);
    runFor(1);
    EXPECT_TRUE(shownFor(composer));
}

TEST_F(EmojiPickerWindowTest, ThePointerLeavingTheCardReachesThePickerThroughItsTrackingArea)
{
    KLChatsInputContainerViewCtrl* composer = openPicker();
    ASSERT_TRUE(composer);
    ns::Window* window = picker()->window();
    // Both halves are needed: the posted event drives the tracking area, while the application's
    // pointer location is what the picker consults when the close falls due.
    auto move = [&](ns::Point screen) {
        pointerAt(screen);
        ns::Application::shared().postEvent(
            ns::Event::mouseEvent(ns::EventType::MouseMoved, window->convertPointFromScreen(screen), window));
        runFor(0);
    };
    move(kOnPicker);
    EXPECT_TRUE(picker()->contentView()->trackingArea()->isInside());
    move(kElsewhere);
    EXPECT_FALSE(picker()->contentView()->trackingArea()->isInside());
    runFor(0.5);
    // Back in before the close is due.
    move(kOnPicker);
    // Together with the 0.5 s before, this goes well past the time at which the first exit would
    // have closed the picker.
    runFor(1);
    EXPECT_TRUE(shownFor(composer));
    move(kElsewhere);
    // Counts from the second exit; 0.9 s is just over the delay.
    runFor(0.9);
    EXPECT_FALSE(picker()->isWindowVisible());
}

TEST_F(EmojiPickerWindowTest, EscapeClosesItAndOtherKeysLeaveItOpen)
{
    KLChatsInputContainerViewCtrl* composer = openPicker();
    ASSERT_TRUE(composer);
    // Types into the focused search field, which gives the first Escape below something to empty.
    postKey(0, "a");
    EXPECT_TRUE(shownFor(composer));
    // The system page's search field has the focus: a first Escape empties it.
    ASSERT_EQ(picker()->window()->firstResponder(), picker()->sysEmojiMgr()->emojiView()->searchField()->currentEditor());
    postKey(KLChatEmojiListWindow::kEscapeKeyCode, "\x1b");
    EXPECT_TRUE(shownFor(composer));
    EXPECT_EQ(picker()->sysEmojiMgr()->emojiView()->searchField()->stringValue(), "");
    // The same key again, but now the field is empty, so Escape reaches the window and closes it.
    postKey(KLChatEmojiListWindow::kEscapeKeyCode, "\x1b");
    EXPECT_FALSE(picker()->isWindowVisible());
    // Closing also detaches the picker from the composer and takes its window off the composer's
    // child windows.
    EXPECT_FALSE(picker()->chatViewController());
    EXPECT_TRUE(composer->view()->window()->childWindows().empty());
}

TEST_F(EmojiPickerWindowTest, AMouseDownOutsideThePickerItsChildrenAndTheButtonClosesIt)
{
    KLChatsInputContainerViewCtrl* composer = openPicker();
    ASSERT_TRUE(composer);
    ns::Window* composerWindow = composer->view()->window();
    auto child = ns::make<ns::Window>(ns::Rect{600, 400, 40, 40}, ns::WindowStyleMask::Borderless);
    // The child lies wholly outside the picker's frame, so the click on it at (610, 410) is spared
    // only because its window is a child of the picker.
    picker()->window()->addChildWindow(child, ns::WindowOrderingMode::Above);
    child->orderFront();
    // Within the picker (on its bar, between the buttons, where a click
    // chooses nothing), its child window and the emoji button: it stays.
    const ns::Rect card = picker()->window()->frame();
    // With the card's origin at (236, 336) this is the screen point (436, 366).
    postMouseDown(ns::EventType::LeftMouseDown, picker()->window(), ns::Point{card.origin.x + 200, card.origin.y + 30});
    postMouseDown(ns::EventType::RightMouseDown, child.get(), ns::Point{610, 410});
    postMouseDown(ns::EventType::LeftMouseDown, composerWindow, kOnButton);
    EXPECT_TRUE(shownFor(composer));
    EXPECT_TRUE(child->isVisible());
    // Closing takes its child windows down with it.
    postMouseDown(ns::EventType::LeftMouseDown, composerWindow, kElsewhere);
    EXPECT_FALSE(picker()->isWindowVisible());
    // The child was ordered front by the test, not by the picker, yet it must be hidden and
    // detached as well.
    EXPECT_FALSE(child->isVisible());
    EXPECT_TRUE(picker()->window()->childWindows().empty());
    // The right and other buttons too, in any window.
    for (ns::EventType type : {ns::EventType::RightMouseDown, ns::EventType::OtherMouseDown}) {
        click(composer);
        ASSERT_TRUE(shownFor(composer));
        // No window is given, so the picker has to judge the click by its screen point alone.
        postMouseDown(type, nullptr, kElsewhere);
        EXPECT_FALSE(picker()->isWindowVisible());
    }
    // Hidden, it lets clicks be.
    postMouseDown(ns::EventType::LeftMouseDown, composerWindow, kElsewhere);
    EXPECT_FALSE(picker()->isWindowVisible());
}

// Each case builds a new picker, because the set of pages and the meaning of the common button
// depend on whether the emoji face is there.
TEST_F(EmojiPickerWindowTest, TheCommonPageIsTheSystemPageWithTheEmojiFaceAndTheBuiltInPageWithoutIt)
{
    struct Case {
        const char* what;
        bool face;
        long pages;
        int common;
    };
    const Case cases[] = {
        {"with the face", true, 6, KLChatEmojiWindowController::kSystemPage},
        {"without the face", false, 5, KLChatEmojiWindowController::kBuiltInPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Releasing the manager releases its picker too, so openPicker() below gets one made under
        // this case's fonts. The faces are reset first, so that a removal from an earlier case
        // cannot carry over.
        KLCustomEmojiMgr::releaseShared();
        ns::Font::resetFacesForTesting();
        if (!c.face)
            ns::Font::removeFaceForTesting(ns::Font::EmojiFontName);
        KLChatsInputContainerViewCtrl* composer = openPicker();
        ASSERT_TRUE(composer);
        EXPECT_EQ(picker()->tabView()->numberOfTabViewItems(), c.pages);
        // It opens on the common page.
        EXPECT_EQ(picker()->selectedPage(), c.common);
        EXPECT_EQ(picker()->toolbar()->currentBtnTag(), KLChatEmojiToolbarView::kCommonEmojiTag);
        ns::View* page = picker()->tabView()->selectedTabViewItem()->view();
        ASSERT_TRUE(page);
        EXPECT_FALSE(page->subviews().empty());
        // The built-in page's grid: the 20 emoji, 52 × 60, five a row, nothing selectable.
        KLCollectionView* grid = picker()->keloEmojiGridView();
        // Checked in both cases: the built-in page and its grid exist even when the system page is
        // the common one, which is why the counts are 6 and 5.
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->gridItemCount(), 20u);
        EXPECT_EQ(grid->minItemSize(), (ns::Size{52, 60}));
        EXPECT_EQ(grid->maxItemSize(), (ns::Size{52, 60}));
        EXPECT_FALSE(grid->isSelectable());
        EXPECT_EQ(grid->gridDelegate(), picker());
        EXPECT_EQ(grid->enclosingScrollView()->scrollerStyle(), ns::ScrollerStyle::Overlay);
        EXPECT_EQ(grid->itemDataAtIndex(10)->tooltip(), ":yes:");
        // The animated images, then the common page again.
        picker()->toolbar()->setBtnSelectedWithTag(KLChatEmojiToolbarView::kGiphyTag);
        EXPECT_EQ(picker()->selectedPage(), KLChatEmojiWindowController::kGiphyPage);
        picker()->toolbar()->setBtnSelectedWithTag(KLChatEmojiToolbarView::kCommonEmojiTag);
        EXPECT_EQ(picker()->selectedPage(), c.common);
        picker()->close();
    }
}

TEST_F(EmojiPickerWindowTest, ItOpensOnThePageLastChosenAndTheBarsMenuCommandsActOnIt)
{
    // Animated images offered, so that their page may be the one it opens on.
    fire("im-set", {"messenger", "giphy=1"});
    // Removed before the picker is made, so that the common button leads to the built-in page, as
    // the upload step further down requires.
    ns::Font::removeFaceForTesting(ns::Font::EmojiFontName);
    KLChatsInputContainerViewCtrl* composer = openPicker();
    ASSERT_TRUE(composer);
    KLChatEmojiToolbarView* bar = picker()->toolbar();
    bar->setBtnSelectedWithTag(KLChatEmojiToolbarView::kGiphyTag);
    picker()->close();
    // The choice outlives the close: reopening goes to the animated images and not to the common
    // page.
    click(composer);
    EXPECT_EQ(picker()->selectedPage(), KLChatEmojiWindowController::kGiphyPage);
    // "Delete emoji" starts edit mode; "Delete Selected" with nothing selected leaves it.
    picker()->buttonClicked(KLChatEmojiToolbarView::kDeleteEmojiMenuTag);
    EXPECT_TRUE(picker()->isEditMode());
    // Nothing is selected, so there is nothing to delete and edit mode stays on.
    picker()->buttonClicked(KLChatEmojiToolbarView::kDeleteSelectedTag);
    EXPECT_TRUE(picker()->isEditMode());
    // Opening again ends it.
    picker()->close();
    click(composer);
    EXPECT_FALSE(picker()->isEditMode());
    // "Upload emoji" on the built-in page first switches the bar to the saved emoji.
    bar->setBtnSelectedWithTag(KLChatEmojiToolbarView::kCommonEmojiTag);
    ASSERT_EQ(picker()->selectedPage(), KLChatEmojiWindowController::kBuiltInPage);
    // The command moves the bar itself, so the tag is checked and not only the page.
    picker()->buttonClicked(KLChatEmojiToolbarView::kUploadEmojiMenuTag);
    EXPECT_EQ(bar->currentBtnTag(), KLChatEmojiToolbarView::kSavedEmojiTag);
    // Elsewhere it does not.
    bar->setBtnSelectedWithTag(KLChatEmojiToolbarView::kGiphyTag);
    // From the animated images the same command keeps the bar where it is.
    picker()->buttonClicked(KLChatEmojiToolbarView::kUploadEmojiMenuTag);
    EXPECT_EQ(bar->currentBtnTag(), KLChatEmojiToolbarView::kGiphyTag);
    // Unknown tags change nothing.
    picker()->buttonClicked(999);
    EXPECT_EQ(picker()->selectedPage(), KLChatEmojiWindowController::kGiphyPage);
}

TEST_F(EmojiPickerWindowTest, SystemAndBuiltInChoicesReachTheComposerAndCloseThePicker)
{
    // The UTF-8 bytes of U+1F600, which the first case expects back from the core as UTF-16.
    const std::string grinning = "\xF0\x9F\x98\x80";
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    ASSERT_TRUE(composer);
    auto* ctrl = KLNewCommonAPI::chatMgr()->getSessionCtrlByID("ann@x");
    ASSERT_TRUE(ctrl);
    // Captured by reference and filled in by the loop after the picker opens, so the lambdas see
    // the current grid when they run and not this null.
    KLCollectionView* grid = nullptr;
    struct Case {
        const char* what;
        std::function<void()> choose;
        std::u16string sent;  // empty: the picker stays and nothing goes in
    };
    // A built-in emoji travels as one private-use character, U+100000 plus its index: kl_emoji_3
    // is sent as U+100003 and grid item 7 as U+100007.
    const Case cases[] = {
        {"a system emoji", [&] { picker()->clickedUnicodeEmojiItem(grinning); }, u"\U0001F600"},
        {"a built-in emoji's name", [&] { picker()->clickedUnicodeEmojiItem("kl_emoji_3"); }, u"\U00100003"},
        {"the built-in grid's item 7",
         [&] {
             // An ASSERT inside the lambda leaves only the lambda; the loop goes on and its own
             // checks then fail as well.
             auto* item = dynamic_cast<KLCustomEmojiItemData*>(grid->itemDataAtIndex(7));
             ASSERT_TRUE(item);
             picker()->gridViewDidClickItem(grid, 7, item->keyString(), item, 0);
         },
         u"\U00100007"},
        {"an empty system emoji", [&] { picker()->clickedUnicodeEmojiItem(""); }, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        click(composer);
        ASSERT_TRUE(shownFor(composer));
        grid = picker()->keloEmojiGridView();
        c.choose();
        // An empty expectation stands for two things at once: nothing is inserted and the picker
        // stays open.
        EXPECT_EQ(picker()->isWindowVisible(), c.sent.empty());
        if (!c.sent.empty()) {
            EXPECT_EQ(sentBody(composer), c.sent);
        } else {
            // Also relies on the earlier sends having emptied the text view, since the same
            // composer serves all the cases.
            EXPECT_EQ(composer->inputTextView()->string(), "");
        }
        // Needed after the empty choice, which leaves the picker showing.
        picker()->close();
    }
    // Names of no built-in emoji, and grid strings of no item, insert nothing but close.
    for (const auto& choose : std::initializer_list<std::function<void()>>{
             [] { picker()->clickedUnicodeEmojiItem("kl_emoji_20"); },
             [&] { picker()->gridViewDidClickItem(grid, 2, "(null)-  99", nullptr, 0); }}) {
        // The grid holds 20 emoji, numbered 0 to 19, so kl_emoji_20 is the first name past the
        // end. Unlike the empty string, such a name still closes the picker.
        click(composer);
        choose();
        EXPECT_FALSE(picker()->isWindowVisible());
        EXPECT_EQ(composer->inputTextView()->string(), "");
    }
    // Detached, a choice is dropped and the picker still closes.
    click(composer);
    // Detaches the picker while it is showing, so the choice below has no composer to go to.
    picker()->setChatInputViewCtrl(nullptr);
    picker()->clickedUnicodeEmojiItem(grinning);
    EXPECT_FALSE(picker()->isWindowVisible());
    EXPECT_EQ(composer->inputTextView()->string(), "");
}

TEST_F(EmojiPickerWindowTest, AChoiceFromTheEditorsPickerSaysSoAndStaysOutOfTheComposer)
{
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    ASSERT_TRUE(composer);
    // The sender passed to emoji() tells the two uses apart: with this button instead of the
    // composer's own, the picker reports isFromEditView().
    auto editorButton = ns::make<KLIMOnlyImageButton>(ns::Rect{20, 60, 30, 30});
    composer->view()->window()->contentView()->addSubview(editorButton);
    for (const auto& choose : std::initializer_list<std::function<void()>>{
             [] { picker()->clickedUnicodeEmojiItem("\xF0\x9F\x98\x80"); },
             [] { picker()->clickedUnicodeEmojiItem("kl_emoji_0"); },
             [] {
                 KLCollectionView* grid = picker()->keloEmojiGridView();
                 auto* item = dynamic_cast<KLCustomEmojiItemData*>(grid->itemDataAtIndex(1));
                 picker()->gridViewDidClickItem(grid, 1, item->keyString(), item, 0);
             }}) {
        composer->emoji(editorButton.get());
        ASSERT_TRUE(shownFor(composer));
        ASSERT_TRUE(picker()->isFromEditView());
        // The composer's call log grows over the rounds, so the index of the first new line is
        // noted before choosing.
        const size_t before = composer->calls().lines().size();
        choose();
        EXPECT_FALSE(picker()->isWindowVisible());
        // The composer took it and handed it to the message editor.
        const auto lines = composer->calls().lines();
        // Stops the test before lines[before] could read past the end when nothing was logged.
        ASSERT_GT(lines.size(), before);
        EXPECT_EQ(lines[before], "addEmoji()");
        EXPECT_EQ(composer->inputTextView()->string(), "");
    }
}

TEST_F(EmojiPickerWindowTest, AnAnimatedImageIsSentAsTypeTwelveIntoTheComposersSession)
{
    KLChatsInputContainerViewCtrl* composer = openPicker("bob@x");
    ASSERT_TRUE(composer);
    core().recorder().clear();
    // The item pointer is null, so the image's id has to come from the string argument.
    picker()->gridViewDidClickItem(picker()->giphyEmojiGridView(), 0, "g42", nullptr, 0);
    EXPECT_FALSE(picker()->isWindowVisible());
    const auto sent = core().recorder().callsTo("IKeloMessenger", 0, 244);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].arguments[0]["nMessageType"].toInt64(), 12);
    EXPECT_EQ(sent[0].arguments[0]["strGiphyID"].toString(), "g42");
    // Ann's session exists as well; the image must go to the session whose composer opened the
    // picker.
    EXPECT_EQ(sent[0].arguments[0]["strSessionID"].toString(), "bob@x");
    // No id, no session, or a session without a composer: nothing goes.
    KLGiphyMgr* giphy = picker()->giphyMgr();
    // Called on the manager directly to reach its own checks. The recorder is not cleared in
    // between, so a count that stays at 1 shows that none of the three calls sent anything.
    giphy->sendGiphyInSession("bob@x", "");
    giphy->sendGiphyInSession("", "g42");
    giphy->sendGiphyInSession("nobody@x", "g42");
    EXPECT_EQ(core().recorder().callsTo("IKeloMessenger", 0, 244).size(), 1u);
}

TEST_F(EmojiPickerWindowTest, TheAnimatedImagePageShowsItsGridOrOneOfThreeErrors)
{
    KLChatsInputContainerViewCtrl* composer = openPicker();
    ASSERT_TRUE(composer);
    ns::TextField* error = picker()->giphyErrorTextField();
    // The scroll view around the grid is what gets hidden and shown, so this is the view to watch.
    ns::View* grid = picker()->giphyEmojiGridView()->enclosingScrollView();
    EXPECT_TRUE(picker()->isGiphyNormalView());
    EXPECT_EQ(picker()->giphySearchField()->placeholderAttributedString()->string(),
              KXBundleHelper::localizedString("Search"));
    struct Case {
        unsigned state;
        const char* key;
    };
    for (const Case& c : {Case{2, "LN_Giphy_No_Matched_23623"}, Case{3, "LN_Giphy_Net_Error_23623"},
                          Case{4, "LN_Giphy_Server_Error_23623"}}) {
        SCOPED_TRACE(c.state);
        picker()->updateGiphyView(c.state);
        EXPECT_FALSE(picker()->isGiphyNormalView());
        EXPECT_FALSE(error->isHidden());
        EXPECT_TRUE(grid->isHidden());
        EXPECT_EQ(error->stringValue(), KXBundleHelper::localizedString(c.key));
        // Guards the check above, which would also pass if the lookup merely handed back an
        // unknown key on both sides.
        EXPECT_NE(error->stringValue(), c.key);
        // Other states change nothing.
        picker()->updateGiphyView(7);
        // Neither 7 nor 0 is an error state, and 0 does not act as a reset: the error stays until
        // the page is chosen again.
        picker()->updateGiphyView(0);
        EXPECT_FALSE(picker()->isGiphyNormalView());
        // Choosing the page shows the grid again.
        picker()->buttonClicked(KLChatEmojiToolbarView::kGiphyTag);
        EXPECT_TRUE(picker()->isGiphyNormalView());
        EXPECT_TRUE(error->isHidden());
    }
    // The search text empties: the grid again. Closing empties the field.
    ns::SearchField* field = picker()->giphySearchField();
    field->setStringValue("cats");
    // An error is put up first, so that the emptied field has something to clear away.
    picker()->updateGiphyView(3);
    field->setStringValue("");
    // The text was set from code, so the test delivers the change notification that typing would
    // cause.
    picker()->controlTextDidChange(ns::Notification("NSControlTextDidChangeNotification", field));
    EXPECT_TRUE(picker()->isGiphyNormalView());
    field->setStringValue("cats");
    // False means the command was not handled here, so the field's usual handling of Return goes
    // on.
    EXPECT_FALSE(picker()->controlTextViewDoCommandBySelector(field, nullptr, "insertNewline:"));
    picker()->close();
    EXPECT_EQ(field->stringValue(), "");
}

// The two buttons are governed separately. Turning the option off removes only the animated
// images, while an encrypted chat, missing asynchronous calls or the message editor remove both.
TEST_F(EmojiPickerWindowTest, TheBarOffersSavedEmojiAndAnimatedImagesByComposerAsynchronousCallsAndOption)
{
    fire("im-set", {"messenger", "giphy=1"});
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    ASSERT_TRUE(composer);
    auto editorButton = ns::make<KLIMOnlyImageButton>(ns::Rect{20, 60, 30, 30});
    composer->view()->window()->contentView()->addSubview(editorButton);
    struct Case {
        const char* what;
        std::function<void()> set, reset;
        bool fromEditor;
        bool saved, giphy;
    };
    auto noop = [] {};
    const Case cases[] = {
        {"a chat", noop, noop, false, true, true},
        {"the option off", [this] { fire("im-set", {"messenger", "giphy=0"}); },
         [this] { fire("im-set", {"messenger", "giphy=1"}); }, false, true, false},
        {"an encrypted chat", [composer] { composer->updateE2EStatus(true); },
         [composer] { composer->updateE2EStatus(false); }, false, false, false},
        {"no asynchronous calls", [this] { fire("answer", {"ICVPTAppAPI", "6", "33", "1"}); },
         [this] { fire("answer", {"ICVPTAppAPI", "6", "33", "0"}); }, false, false, false},
        {"the message editor", noop, noop, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the picker opens, since the checks look at what the bar offers right after
        // opening.
        c.set();
        // The cast gives both arms of the conditional one common type.
        composer->emoji(c.fromEditor ? static_cast<ns::Object*>(editorButton.get()) : composer->emojiButton());
        ASSERT_TRUE(shownFor(composer));
        EXPECT_EQ(picker()->isCustomEmojiEnabled(), c.saved);
        EXPECT_EQ(picker()->toolbar()->isCustomEmojiBtnEnabled(), c.saved);
        EXPECT_EQ(picker()->toolbar()->isGiphyEmojiBtnEnabled(), c.giphy);
        picker()->close();
        // Every case starts from the plain chat again, so a setting cannot leak into the next one.
        c.reset();
    }
}

TEST_F(EmojiPickerWindowTest, ReleasedWithTheManagerItWithdrawsItsMonitorAndWindowAndForgetsItsComposer)
{
    // Taken before the picker is opened, so the expected difference of one is the picker's own
    // event monitor.
    const size_t monitors = ns::Application::shared().monitorCount();
    KLChatsInputContainerViewCtrl* composer = openPicker();
    ASSERT_TRUE(composer);
    EXPECT_EQ(ns::Application::shared().monitorCount(), monitors + 1);
    ns::Window* composerWindow = composer->view()->window();
    // Weak references let the test watch the controller and its window go without keeping either
    // alive.
    ns::Weak<KLChatEmojiWindowController> weak = ns::weakRef(picker());
    ns::Weak<ns::Window> window = ns::weakRef(picker()->window());
    // Released while the picker is showing, the harder case: the monitor and the child window are
    // both still in place.
    KLCustomEmojiMgr::releaseShared();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(ns::Application::shared().monitorCount(), monitors);
    EXPECT_TRUE(composerWindow->childWindows().empty());
    // The window may outlive its controller if something else still holds it; then it must at
    // least be hidden.
    if (auto left = window.lock()) {
        EXPECT_FALSE(left->isVisible());
    }
    // A composer that goes while attached, hidden or not, leaves no trace.
    composer->emoji(composer->emojiButton());
    ASSERT_TRUE(shownFor(composer));
    picker()->close();
    // Attached again without being shown, so the cleanup has to reach a hidden picker too. If the
    // picker kept its pointer, it would later refer to a composer that has gone.
    picker()->attached2ChatWindowController(composer);
    composer->cleanUp();
    EXPECT_FALSE(picker()->chatViewController());
}

} // namespace
} // namespace ptuitest
