// The meeting chat's window controller and its views, over the module
// running on the simulated core: what creation loads (the window, the split
// view and its outlets), the tear-down from the window or the side panel,
// the views' own drawing and pointer behaviour, files pasted and dropped
// into the input (one question before anything is sent), and Copy in the
// transcript.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "chat/KXChatBackView.h"
#include "chat/KXChatInMeetingMessageTextView.h"
#include "chat/KXChatInMeetingTextView.h"
#include "chat/KXChatInMeetingWindow.h"
#include "chat/KXChatInMeetingWindowCtrl.h"
#include "chat/KXChatInfoBackgroundView.h"
#include "chat/KXChatTipSaveChatView.h"
#include "chat/KXChatTipUserLeftView.h"
#include "chat/KXChatUserOutlineView.h"
#include "chat/KXConfChatMgr.h"
#include "chat/KXSplitView.h"
#include "frame/main_window/KLSidePanelMgr.h"

#include "KCommonUI/KLAccessibilityStaticTextField.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLChatButton.h"
#include "KCommonUI/KLNewMessageReceivedView.h"
#include "KCommonUI/KLPTFileIntegrationCell.h"
#include "KCommonUI/KLPTIMInMeetingHeaderCell.h"
#include "ns/Alert.h"
#include "ns/AttributedString.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/DraggingSession.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/ImageView.h"
#include "ns/MenuItem.h"
#include "ns/ModalResponder.h"
#include "ns/NotificationCenter.h"
#include "ns/Pasteboard.h"
#include "ns/RunLoop.h"
#include "ns/ScrollView.h"
#include "ns/Sound.h"
#include "ns/TabView.h"
#include "ns/TextField.h"
#include "ns/TextStorage.h"
#include "ns/TrackingArea.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace confuitest {
namespace {

namespace fs = std::filesystem;

// Drives the meeting chat's window controller and views inside a simulated meeting and checks
// geometry, drawn output, pointer effects and calls to the core. The fixture starts the meeting,
// and the tests reach the views through the chat manager's controller. Drawing is checked by
// running drawRect against a recording context and reading back fills and texts, with colours
// compared as hex strings. Questions put in modal alerts are answered by a scoped responder, and a
// sent file shows as a recorded IRnxConfMgrAPI call. The general pasteboard and the header cell's
// date flag outlive a test, so the tear-down resets them.
std::string chatWindowColour(const ns::Ref<ns::Color>& colour)
{
    // A null colour becomes "none", so a missing colour fails the comparison with a readable value
    // instead of being dereferenced.
    return colour ? colour->hexString() : std::string("none");
}

// The fills and texts a view draws by itself.
ns::Ref<ns::GraphicsContext> chatWindowDrawing(ns::View& view)
{
    // The context takes the view's size and orientation, so the recorded rectangles can be
    // compared directly in the view's own coordinates.
    auto context = ns::GraphicsContext::create(view.bounds().size, view.isFlipped());
    // drawRect takes no context argument, so this one has to be current while it runs. The scope
    // ends with the function, and the recorded operations stay readable in the returned context.
    ns::GraphicsContext::Scope scope(context);
    view.drawRect(view.bounds());
    return context;
}

// Gives a test a running meeting with a chat controller and a scratch folder on disk. The files
// pasted and dropped have to exist there, because the input treats folders, missing files and
// plain files differently.
class ChatWindowTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        meetingReady();
        // A fatal failure here makes gtest skip the test body, so the tests can use controller()
        // without checking it again. TearDown still runs, with folder_ empty, and removing an
        // empty path does nothing.
        ASSERT_NE(controller(), nullptr);
        // The process id keeps test processes running side by side apart. Tests within one process
        // get the same path one after another, which is why TearDown removes the folder.
        folder_ = fs::temp_directory_path() / ("chat-window-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        ns::Pasteboard::general().clearContents();
        KLPTIMInMeetingHeaderCell::resetForTesting();
        // The overload taking an error code doesn't throw for file system errors, so a folder that
        // can't be removed doesn't stop the base tear-down below.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        MeetingUITest::TearDown();
    }
    KXConfChatMgr* chat() const { return registry()->chatMgr(); }
    // Looks the controller up again on each call and gives null while there is no chat manager,
    // which is what SetUp asserts against.
    KXChatInMeetingWindowCtrl* controller() const
    {
        return chat() ? chat()->chatInMeetingWindowController() : nullptr;
    }
    // Creates a file holding its own name and returns its full path. The temporary stream closes
    // at the end of its statement, so the contents are on disk before the path is handed out.
    std::string file(const std::string& name)
    {
        const fs::path path = folder_ / name;
        std::ofstream(path) << name;
        return path.string();
    }
    std::string folder(const std::string& name)
    {
        const fs::path path = folder_ / name;
        fs::create_directories(path);
        return path.string();
    }
    // Number of recorded file sends; argument 0 of such a call is the file's path and argument 1
    // the receiver, as the paste test checks. Tests call clearCalls() first so that the count
    // starts from their own actions.
    size_t uploads() { return core().recorder().count("IRnxConfMgrAPI", 0, 155); }
    // Docks the chat in the meeting window's side panel, as the chat
    // button does.
    void dock()
    {
        main()->sidePanelMgr()->addChatView();
        // Runs the work that docking has queued, so that callers find the views in their final
        // place.
        ns::RunLoop::main().runUntilIdle();
    }

    // Empty until SetUp has found a controller; file() and folder() create their entries below it.
    fs::path folder_;
};

// Looks at the controller just as SetUp leaves it, neither docked nor shown, so the values here
// are the starting state the other tests build on.
TEST_F(ChatWindowTest, CreationLoadsTheWindowAndItsOutletsWithoutShowingIt)
{
    KXChatInMeetingWindowCtrl* c = controller();
    auto* window = dynamic_cast<KXChatInMeetingWindow*>(c->window());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    // An exact comparison of the whole mask: 258 is 256 + 2, so an extra or missing bit fails.
    EXPECT_EQ(window->collectionBehavior(), 258u);
    EXPECT_EQ(window->contentView()->frame().size, ns::Size(320, 320));
    // minSize is a frame size that includes the title bar, so it is converted to a content size
    // before being compared with the 320 by 320 content.
    EXPECT_EQ(window->contentRectForFrameRect(ns::Rect(ns::Point(), window->minSize())).size, ns::Size(320, 320));
    // A window with sharing type None can't be read by other processes, which keeps the chat out
    // of screen captures.
    EXPECT_EQ(window->sharingType(), ns::WindowSharingType::None);

    // The split view is the chat view, kept by the controller.
    KXSplitView* split = c->chatInfoView();
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(chat()->getChatView(), split);
    EXPECT_EQ(split->superview(), window->contentView());
    EXPECT_DOUBLE_EQ(split->positionOfDividerAtIndex(0), 300);
    EXPECT_EQ(split->delegate(), c);
    // A split view lays out its panes in subview order, so this fixes the messages as the first
    // pane and the input as the last.
    EXPECT_EQ(split->subviews().front().get(), c->chatInfoBackgroundView());
    EXPECT_EQ(split->subviews().back().get(), c->inputBackView());

    // Hidden at first: the tip bar, the indicator, the saved image, the notice.
    EXPECT_TRUE(c->tipView()->isHidden());
    EXPECT_TRUE(c->newMessageRemindView()->isHidden());
    EXPECT_EQ(c->newMessageRemindView()->delegate(), c);
    EXPECT_TRUE(c->imageView()->isHidden());
    EXPECT_FALSE(c->isShowTip());
    EXPECT_FALSE(c->chatInfoBackgroundView()->isShowTip());
    EXPECT_TRUE(c->closeNotifyButton()->isHidden());
    EXPECT_EQ(c->selectID(), 0);
    EXPECT_EQ(c->totleLength(), 0);
    EXPECT_TRUE(c->isFirstTimeShowChatWindow());
    // Five flags in one expectation: it fails if one of them is set, but doesn't tell which.
    EXPECT_FALSE(c->isWebinar() || c->isHost() || c->isAttendee() || c->isPanelist() || c->isPrivateOff());

    // Texts, fonts and colours.
    const auto font = c->textAttribute().at(ns::FontAttributeName).objectAs<ns::Font>();
    // objectAs gives null when the attribute is missing or of another type, so this has to hold
    // before the size is read.
    ASSERT_NE(font, nullptr);
    EXPECT_DOUBLE_EQ(font->pointSize(), 13);
    EXPECT_EQ(chatWindowColour(c->textAttribute().at(ns::ForegroundColorAttributeName).objectAs<ns::Color>()),
              "#343434");
    EXPECT_EQ(c->inputTextView()->textContainerInset(), ns::Size(4, 2));
    EXPECT_EQ(c->textView()->textContainerInset(), ns::Size(4, 10));
    const auto style = c->textView()->contentParagraphStyle();
    EXPECT_DOUBLE_EQ(style->headIndent, 9);
    EXPECT_DOUBLE_EQ(style->firstLineHeadIndent, 9);
    EXPECT_DOUBLE_EQ(style->tailIndent, -2);
    // Typing attributes apply to text entered later, so the style has to be here for the first
    // typed character to get the 9-point indent that the transcript also uses.
    const auto typing = c->inputTextView()->typingAttributes().at(ns::ParagraphStyleAttributeName);
    ASSERT_NE(typing.objectAs<ns::ParagraphStyle>(), nullptr);
    EXPECT_DOUBLE_EQ(typing.objectAs<ns::ParagraphStyle>()->headIndent, 9);
    EXPECT_FALSE(c->textView()->isHistory());
    EXPECT_FALSE(c->textView()->enableCopy());
    EXPECT_EQ(c->textView()->delegate(), c);
    EXPECT_EQ(c->inputTextView()->delegate(), c);
    EXPECT_EQ(c->inputTextView()->accessibilityLabel(), "Type message here");
    EXPECT_EQ(c->textView()->accessibilityLabel(), "Chat list");
    EXPECT_EQ(c->saveButton()->title(), "Save Chat");
    EXPECT_FALSE(c->saveButton()->isEnabled());
    EXPECT_EQ(c->sendButton()->title(), "Send File");
    // No file may go out while file transfer is off: the receiver line disables it.
    EXPECT_FALSE(c->sendButton()->isEnabled());
    // Both buttons are disabled at this point, and they share this grey title colour.
    EXPECT_EQ(chatWindowColour(c->sendButton()->getDisplayTitleColor()), "#B8B8C2");
    EXPECT_EQ(chatWindowColour(c->saveButton()->getDisplayTitleColor()), "#B8B8C2");
    // The right edge is what counts, not the origin: it stays 12 points inside the 320-point
    // content, at 308, whatever width the title needs.
    EXPECT_DOUBLE_EQ(ns::maxX(c->sendButton()->frame()), 320 - 12);
    EXPECT_EQ(c->saveInfo()->stringValue(), "Chat saved.");
    EXPECT_EQ(chatWindowColour(c->leftInfo()->textColor()), "#B22424");
    EXPECT_EQ(chatWindowColour(c->sendToInfo()->textColor()), "#626466");
    EXPECT_EQ(chatWindowColour(c->closeTipButton()->backgroundColor()), "#FFF0B4");
    EXPECT_NE(c->closeTipButton()->image(), nullptr);
    // The text views fit their scroll views, less a point.
    EXPECT_DOUBLE_EQ(c->textView()->frame().size.width,
                     c->textView()->enclosingScrollView()->contentView()->frame().size.width - 1);
}

TEST_F(ChatWindowTest, ShowInFinderGrowsToTheLeftWhenItsTitleIsWider)
{
    KLButton* finder = controller()->showInFinderButton();
    const double titleWidth = finder->getTitleStringWidth();
    // The description's button is 90 wide with its right edge at 280.
    EXPECT_DOUBLE_EQ(ns::maxX(finder->frame()), 280);
    // The width is the larger of 90 and the title's width while the right edge stays put. A
    // 70-point title leaves the button at x 190 to 280, and a 110-point title moves its left edge
    // to 170.
    EXPECT_DOUBLE_EQ(finder->frame().size.width, std::max(90.0, titleWidth));
}

// Runs cleanUp() on a docked chat, then checks that the views are unlinked from the controller in
// both directions and that a second call does no harm.
TEST_F(ChatWindowTest, TheTearDownTakesTheChatOutOfTheSidePanelAndLeavesNothingBehind)
{
    dock();
    // cleanUp() makes the controller drop its pointers, and chatInfoView() is null afterwards. The
    // references taken here keep the objects alive, so that their delegates and superviews can
    // still be asked for.
    ns::Ref<KXChatInMeetingWindowCtrl> c = ns::protect(controller());
    ns::Ref<KXSplitView> split = ns::protect(c->chatInfoView());
    // Proves the chat really sits in the meeting window first; otherwise the null superview below
    // would say nothing about leaving the side panel.
    ASSERT_TRUE(split->isDescendantOf(KXConfUIMgr::sharedMainWindow()->contentView()));
    ns::Ref<ns::Window> window = ns::protect(c->window());
    ns::Ref<KXChatInMeetingTextView> input = ns::protect(c->inputTextView());
    ns::Ref<KXChatInMeetingMessageTextView> list = ns::protect(c->textView());
    ns::Ref<KLNewMessageReceivedView> indicator = ns::protect(c->newMessageRemindView());
    ns::Ref<ns::OutlineView> outline = ns::protect(c->listOutlineView());

    c->cleanUp();
    EXPECT_EQ(split->superview(), nullptr);
    EXPECT_EQ(c->chatInfoView(), nullptr);
    EXPECT_EQ(c->manager(), nullptr);
    // Delegates are back pointers to the controller, so one left set would let a surviving view
    // call into a controller that has been torn down.
    EXPECT_EQ(input->delegate(), nullptr);
    EXPECT_EQ(list->delegate(), nullptr);
    EXPECT_EQ(indicator->delegate(), nullptr);
    EXPECT_EQ(outline->delegate(), nullptr);
    EXPECT_EQ(outline->dataSource(), nullptr);
    EXPECT_EQ(split->delegate(), nullptr);
    EXPECT_TRUE(c->textAttribute().empty());
    EXPECT_EQ(c->existingWindow(), nullptr);
    EXPECT_FALSE(window->isVisible());
    // No observer left: the list's scrolling reaches no one.
    ns::NotificationCenter::defaultCenter().postNotificationName(
        ns::ViewBoundsDidChangeNotification, list->enclosingScrollView()->contentView());
    // The manager, the views and the window are already gone here, so the second call has to cope
    // with null in each place.
    c->cleanUp();
}

TEST_F(ChatWindowTest, TheTearDownOfAControllerWhoseMeetingNeverGotReadyDropsWhatExists)
{
    // A second controller beside the meeting's own, given no manager, so showing and cleaning up
    // both have to work with a null one.
    auto c = ns::make<KXChatInMeetingWindowCtrl>();
    c->initWithManager(nullptr);
    // This controller was never docked, so its split view is still in its own window, the other
    // place cleanUp() has to take it from.
    ns::Ref<KXSplitView> split = ns::protect(c->chatInfoView());
    c->showChat();
    EXPECT_TRUE(c->window()->isVisible()) << "without a manager the window still shows";
    c->cleanUp();
    EXPECT_EQ(split->superview(), nullptr) << "taken out of its own window";
    EXPECT_EQ(c->existingWindow(), nullptr);
}

TEST_F(ChatWindowTest, TheSplitViewKeepsAHundredPointsAndShowsItsDividerOnlyUnderThePointer)
{
    KXSplitView* split = controller()->chatInfoView();
    // 40 is below the minimum, so the height comes out as 100.
    split->setFrame(ns::Rect(0, 0, 200, 40));
    EXPECT_DOUBLE_EQ(split->frame().size.height, 100);

    // In a window it tracks the pointer over its bounds less a point.
    ASSERT_NE(split->trackingArea(), nullptr);
    // Exactly one area after the resize above: adding a new one without removing the old would
    // give two and report the pointer twice.
    EXPECT_EQ(split->trackingAreas().size(), 1u);
    const ns::Rect divider(0, 50, 200, 1);
    // Draws the divider by itself and returns the colour of the last fill, since a later fill
    // covers an earlier one; "none" means that nothing was filled.
    auto drawDivider = [&] {
        auto context = ns::GraphicsContext::create(split->bounds().size, true);
        ns::GraphicsContext::Scope scope(context);
        split->drawDividerInRect(divider);
        const auto fills = context->payloadsOf<ns::DrawOp::FillRect>();
        return fills.empty() ? std::string("none") : chatWindowColour(fills.back().color);
    };
    // White is also the fill of the message area, so at rest the divider can't be told from its
    // surroundings.
    EXPECT_EQ(drawDivider(), "#FFFFFF");
    // Carries the view's own tracking area, as a real enter event would. The handlers are called
    // directly, so the same event can serve for the exit below.
    auto enter = ns::Event::trackingEvent(ns::EventType::MouseEntered, ns::Point(10, 10), split->window(),
                                          split->trackingArea());
    split->mouseEntered(*enter);
    EXPECT_TRUE(split->isHovered());
    EXPECT_NE(drawDivider(), "#FFFFFF");
    split->mouseExited(*enter);
    EXPECT_EQ(drawDivider(), "#FFFFFF");
    // Out of the window: no tracking area.
    ns::Ref<KXSplitView> held = ns::protect(split);
    split->removeFromSuperview();
    EXPECT_EQ(held->trackingArea(), nullptr);
    EXPECT_TRUE(held->trackingAreas().empty());
}

// Draws the message area without the notice, with it at 320 points wide and again at 200, where
// the sentence no longer fits on one line.
TEST_F(ChatWindowTest, TheMessageAreaShowsTheNoticeBandOnOneLineOrTwo)
{
    KXChatInfoBackgroundView* back = controller()->chatInfoBackgroundView();
    // A fixed size, so that the rectangles below can be written as plain numbers.
    back->setFrameSize(ns::Size(320, 300));
    auto plain = chatWindowDrawing(*back);
    auto fills = plain->payloadsOf<ns::DrawOp::FillRect>();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(chatWindowColour(fills[0].color), "#FFFFFF");
    EXPECT_TRUE(plain->payloadsOf<ns::DrawOp::Text>().empty());

    controller()->setShowCannotChatTip(true);
    EXPECT_FALSE(controller()->closeNotifyButton()->isHidden());
    auto wide = chatWindowDrawing(*back);
    fills = wide->payloadsOf<ns::DrawOp::FillRect>();
    ASSERT_EQ(fills.size(), 2u);
    // The 40-point band takes y 260 to 300 of the 300-point view, over its full width. It comes
    // after the white fill, which would otherwise cover it.
    EXPECT_EQ(fills[1].rect, ns::Rect(0, 260, 320, 40));
    EXPECT_EQ(chatWindowColour(fills[1].color), "#FFF0B4");
    auto texts = wide->payloadsOf<ns::DrawOp::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text->string(), "The host has disabled attendee chat.");
    // The text starts 16 points in and leaves 40 free on the right: 320 - 16 - 40 = 264. One
    // 18-point line sits 12 points above the band's lower y, 260.
    EXPECT_EQ(texts[0].rect, ns::Rect(16, 272, 264, 18)) << "one line";
    const auto colour = texts[0].text->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>();
    EXPECT_EQ(chatWindowColour(colour), "#A08764");

    back->setFrameSize(ns::Size(200, 300));
    texts = chatWindowDrawing(*back)->payloadsOf<ns::DrawOp::Text>();
    ASSERT_EQ(texts.size(), 1u);
    // Now 200 - 16 - 40 = 144 points are left, too few for the sentence, so the text gets two
    // 18-point lines, 36 in all, and starts at 263 to stay inside the same 40-point band.
    EXPECT_EQ(texts[0].rect, ns::Rect(16, 263, 144, 36)) << "two lines";
    controller()->setShowCannotChatTip(false);
    EXPECT_TRUE(controller()->closeNotifyButton()->isHidden());
}

TEST_F(ChatWindowTest, TheTipPagesDrawTheirColours)
{
    auto saved = ns::make<KXChatTipSaveChatView>(ns::Rect(0, 0, 300, 40));
    auto fills = chatWindowDrawing(*saved)->payloadsOf<ns::DrawOp::FillRect>();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, ns::Rect(0, 0, 300, 40));
    EXPECT_EQ(chatWindowColour(fills[0].color), "#B9EB87");

    auto left = ns::make<KXChatTipUserLeftView>(ns::Rect(0, 0, 300, 100));
    fills = chatWindowDrawing(*left)->payloadsOf<ns::DrawOp::FillRect>();
    ASSERT_EQ(fills.size(), 1u);
    // The view is made 100 high on purpose: just 40 points are filled, from y 60 to 100, while the
    // saved page above fills its whole bounds.
    EXPECT_EQ(fills[0].rect, ns::Rect(0, 60, 300, 40));
    EXPECT_EQ(chatWindowColour(fills[0].color), "#FFF0B4");

    auto back = ns::make<KXChatBackView>(ns::Rect(0, 0, 50, 20));
    fills = chatWindowDrawing(*back)->payloadsOf<ns::DrawOp::FillRect>();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(chatWindowColour(fills[0].color), "#FFFFFF");
    // The tip bar's pages, by identifier.
    EXPECT_GE(controller()->tabView()->indexOfTabViewItemWithIdentifier(ns::Value("save")), 0);
    EXPECT_GE(controller()->tabView()->indexOfTabViewItemWithIdentifier(ns::Value("left")), 0);
}

TEST_F(ChatWindowTest, TheInputShowsItsPlaceholderOnlyWhileEmpty)
{
    KXChatInMeetingTextView* input = controller()->inputTextView();
    input->setFrameSize(ns::Size(300, 60));
    input->setPlaceHolderString("Type message here...");
    // Redraws the input on each call and picks the placeholder out by its string, because the view
    // may draw other text too. An empty result means it wasn't drawn.
    auto placeholder = [&]() -> std::optional<ns::DrawOp::Text> {
        for (const auto& text : chatWindowDrawing(*input)->payloadsOf<ns::DrawOp::Text>()) {
            if (text.text->string() == "Type message here...")
                return text;
        }
        return std::nullopt;
    };
    const auto shown = placeholder();
    ASSERT_TRUE(shown.has_value());
    // 20 points are kept free on both sides: 300 - 2 * 20 = 260. The height is the view's full 60.
    EXPECT_EQ(shown->rect, ns::Rect(20, 1, 260, 60));
    const auto colour = shown->text->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>();
    EXPECT_EQ(chatWindowColour(colour), "#747487");
    input->setString("   ");
    EXPECT_FALSE(placeholder().has_value()) << "white space is text";
    input->setString("");
    // The helper still looks for the earlier string, so this shows that clearing the placeholder
    // takes the old one off the empty input.
    input->setPlaceHolderString("");
    EXPECT_FALSE(placeholder().has_value());
}

// Two hover effects are covered: entering the message area switches the date display on, and
// moving over the transcript marks the file cell under the pointer.
TEST_F(ChatWindowTest, PointerOverTheMessagesShowsDatesAndHighlightsOneFileCellAtATime)
{
    KXChatInfoBackgroundView* back = controller()->chatInfoBackgroundView();
    auto enter = ns::Event::mouseEvent(ns::EventType::MouseEntered, ns::Point(5, 5), controller()->window());
    back->mouseEntered(*enter);
    EXPECT_TRUE(back->isHovered());
    // Asked of the cell class rather than of one cell, so the switch is shared, and leaving the
    // area has to turn it off again.
    EXPECT_TRUE(KLPTIMInMeetingHeaderCell::isShowingDateTime());
    back->mouseExited(*enter);
    EXPECT_FALSE(back->isHovered());
    EXPECT_FALSE(KLPTIMInMeetingHeaderCell::isShowingDateTime());

    // Two cloud-file cells side by side, with text after them.
    KXChatInMeetingMessageTextView* list = controller()->textView();
    list->setFrameSize(ns::Size(300, 200));
    auto first = ns::make<KLPTFileIntegrationCell>();
    auto second = ns::make<KLPTFileIntegrationCell>();
    auto text = ns::make<ns::AttributedString>();
    // An attachment takes one character in the text, so the cells are characters 0 and 1 and the
    // words start at 2.
    for (const auto& cell : {first, second}) {
        auto attachment = ns::make<ns::TextAttachment>();
        attachment->setAttachmentCell(cell);
        attachment->setBounds(ns::Rect(0, 0, 60, 20));
        text->append(*ns::AttributedString::withAttachment(attachment));
    }
    text->append(ns::AttributedString(" plain words"));
    list->textStorage().setAttributedString(*text);
    // Finds the middle of a character in window coordinates. The character's box doesn't include
    // the text container's inset, so that is added first: with an inset of (4, 10), a middle of
    // (30, 10) becomes (34, 20). Converting to a null view means converting to the window.
    auto pointAt = [&](size_t index) {
        ns::Rect box = list->rectOfCharacterAtIndex(index);
        const ns::Size inset = list->textContainerInset();
        const ns::Point inView(box.origin.x + box.size.width / 2 + inset.width,
                               box.origin.y + box.size.height / 2 + inset.height);
        return list->convertPointToView(inView, nullptr);
    };
    auto moveTo = [&](size_t index) {
        auto moved = ns::Event::mouseEvent(ns::EventType::MouseMoved, pointAt(index), list->window());
        list->mouseMoved(*moved);
    };
    moveTo(0);
    EXPECT_TRUE(first->isHovered());
    EXPECT_EQ(list->currentFileCell(), first.get());
    moveTo(1);
    EXPECT_FALSE(first->isHovered()) << "never two at once";
    EXPECT_TRUE(second->isHovered());
    EXPECT_EQ(list->currentFileCell(), second.get());
    // Character 4 is the "l" of "plain" (2 is the space, 3 the "p"), so the pointer is over text
    // and the highlight has to go without another cell taking it.
    moveTo(4);
    EXPECT_FALSE(second->isHovered());
    EXPECT_EQ(list->currentFileCell(), nullptr);
}

// Pastes the same three paths twice, answering Cancel and then Send, to show that nothing reaches
// the core before the question is answered.
TEST_F(ChatWindowTest, PastedFilesAreConfirmedOnceAndOnlySentOnSend)
{
    core().setAnswer("IRnxConfContext", 0, 135, 1);  // files may be sent in the meeting
    // SetUp has already run this with file transfer off, so it runs again for the chat to take up
    // the new answer.
    meetingReady();
    dock();
    KXChatInMeetingTextView* input = controller()->inputTextView();
    const std::string notes = file("notes.txt");
    const std::string photos = folder("photos");
    const std::string gone = file("gone.txt");
    // Created and then deleted, so the path is well formed but leads to nothing.
    fs::remove(gone);

    std::vector<std::string> asked;
    // Modal answers count up from the first button, so this is the second one, Cancel. The
    // responder captures the variable by reference, which lets the test change its answer later
    // on.
    int64_t answer = ns::ModalResponse::FirstButton + 1;
    ns::ModalResponder::Scope responder([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
        // The alert's texts are read while it is up. A modal request made without this alert is
        // answered too, but not logged.
        if (auto* alert = controller()->sendFilesAlert())
            asked.push_back(alert->messageText() + " | " + alert->informativeText());
        (void)request;
        return answer;
    });

    // A folder, a deleted file and a file: the folder is reported, the
    // missing one skipped, the file asked about; Cancel sends nothing.
    ns::Pasteboard::general().clearContents();
    ns::Pasteboard::general().writeFilePaths({photos, gone, notes});
    clearCalls();
    input->paste();
    // The question may come after paste() has returned, so the queue is run before the log is
    // read.
    ns::RunLoop::main().runUntilIdle();
    // Folders are reported by their last path component, not by the full path.
    EXPECT_EQ(controller()->folderErrors(), std::vector<std::string>{"photos"});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Send notes.txt to Everyone? | notes.txt\n\nThe files will be sent in the meeting chat.");
    EXPECT_EQ(uploads(), 0u);
    EXPECT_EQ(input->string(), "") << "nothing inserted";

    // Send: the file goes to the chosen receiver.
    answer = ns::ModalResponse::FirstButton;
    // The pasteboard still holds the same three paths, so the sole difference from the first paste
    // is the answer.
    input->paste();
    ns::RunLoop::main().runUntilIdle();
    ASSERT_EQ(uploads(), 1u);
    const auto upload = core().recorder().callsTo("IRnxConfMgrAPI", 0, 155).front();
    EXPECT_EQ(upload.arguments[0].stringValue(), notes);
    // The receiver argument is 0 for Everyone, the name shown in the question above.
    EXPECT_EQ(upload.arguments[1].toInt64(), 0);
    // The list grows with each paste and isn't cleared in between: one entry from the cancelled
    // paste and one from this one.
    EXPECT_EQ(controller()->folderErrors().size(), 2u) << "the folder is reported on every paste";
    EXPECT_EQ(input->string(), "");
}

TEST_F(ChatWindowTest, SixFilesOrNonePasteAsTextAndRichTextAsPlain)
{
    KXChatInMeetingTextView* input = controller()->inputTextView();
    // Rich text isn't among the readable types, which is why a paste that offers both takes the
    // plain string.
    EXPECT_EQ(input->readablePasteboardTypes(),
              (std::vector<std::string>{ns::PasteboardTypeString, ns::PasteboardTypeURL}));
    int asked = 0;
    ns::ModalResponder::Scope responder([&](const ns::ModalRequest&) -> std::optional<int64_t> {
        ++asked;
        return ns::ModalResponse::FirstButton;
    });
    std::vector<std::string> six;
    for (int i = 0; i < 6; ++i)
        six.push_back(file("f" + std::to_string(i) + ".txt"));
    ns::Pasteboard::general().clearContents();
    ns::Pasteboard::general().writeFilePaths(six);
    clearCalls();
    ns::SoundLog::clear();
    input->paste();
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(uploads(), 0u);
    EXPECT_EQ(input->string(), six.front()) << "the text view's own paste takes the first URL as text";
    // Emptied so that the next paste is compared by itself.
    input->setString("");

    // Rich text comes in as its plain words.
    ns::Pasteboard::general().clearContents();
    // Both flavours are on the pasteboard, as an application copying styled text would leave them.
    // The bold markup must not reach the input.
    ns::Pasteboard::general().setString("{\\rtf1\\ansi {\\b Bold} words}", ns::PasteboardTypeRTF);
    ns::Pasteboard::general().setString("Bold words", ns::PasteboardTypeString);
    input->paste();
    EXPECT_EQ(input->string(), "Bold words");
    // The pasted words take the 13-point size that the creation test finds in the chat's text
    // attributes.
    EXPECT_EQ(input->textStorage().attributeAt(ns::FontAttributeName, 0).objectAs<ns::Font>()->pointSize(), 13);
}

TEST_F(ChatWindowTest, DroppedFilesAskFirstAndCancelSendsNone)
{
    core().setAnswer("IRnxConfContext", 0, 135, 1);  // files may be sent in the meeting
    meetingReady();
    dock();
    KXChatInMeetingTextView* input = controller()->inputTextView();
    const std::string a = file("a.txt");
    const std::string b = file("b.txt");
    int64_t answer = ns::ModalResponse::FirstButton + 1;
    std::string message;
    ns::ModalResponder::Scope responder([&](const ns::ModalRequest&) -> std::optional<int64_t> {
        if (auto* alert = controller()->sendFilesAlert())
            message = alert->messageText();
        return answer;
    });
    // Plays a drag that starts outside the application. It carries its own named pasteboard, so
    // the general one isn't involved.
    auto drop = [&] {
        auto board = ns::make<ns::Pasteboard>("chat-window drop");
        board->writeFilePaths({a, b});
        ns::Window* window = input->window();
        // Docking decides the input's size and how much of it shows, so the drop point is taken
        // from the visible part and converted from view to window to screen.
        const ns::Rect visible = input->visibleRect();
        const ns::Point inView(visible.origin.x + 30, visible.origin.y + 8);
        const ns::Point screen = window->convertPointToScreen(input->convertPointToView(inView, nullptr));
        auto session = ns::DraggingSession::beginExternal(board->items(), screen, ns::DragOperationCopy);
        // A failed ASSERT inside a lambda returns from the lambda alone; the test goes on and
        // fails again at the message or the count.
        ASSERT_NE(session, nullptr);
        // The drag moves over the input before it is released, as a real one would, so the view
        // can accept it first.
        session->moveTo(screen);
        EXPECT_NE(session->dropAt(screen), ns::DragOperationNone);
        ns::RunLoop::main().runUntilIdle();
    };
    clearCalls();
    drop();
    EXPECT_EQ(message, "Send 2 files to Everyone?");
    EXPECT_EQ(uploads(), 0u);
    answer = ns::ModalResponse::FirstButton;
    drop();
    const auto sent = core().recorder().callsTo("IRnxConfMgrAPI", 0, 155);
    // The cancelled drop added no calls, so these two come from the second drop: one call for each
    // file, in the order they were dropped.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].arguments[0].stringValue(), a);
    EXPECT_EQ(sent[1].arguments[0].stringValue(), b);
    EXPECT_EQ(input->string(), "");
}

TEST_F(ChatWindowTest, CopyInTheTranscriptIsRefusedUntilEnabled)
{
    KXChatInMeetingMessageTextView* list = controller()->textView();
    list->setString("Hello there");
    list->selectAll();
    auto copyItem = ns::make<ns::MenuItem>("Copy", "copy:");
    auto selectAll = ns::make<ns::MenuItem>("Select All", "selectAll:");
    // Validation turns down Copy alone; Select All stays available in the same state.
    EXPECT_FALSE(list->validateMenuItem(copyItem.get()));
    EXPECT_TRUE(list->validateMenuItem(selectAll.get()));
    ns::Pasteboard::general().clearContents();
    ns::SoundLog::clear();
    // Called directly, past the menu, so the refusal has to be in copy() itself and not just in
    // the menu's validation. It leaves the pasteboard empty and beeps once.
    list->copy();
    EXPECT_FALSE(ns::Pasteboard::general().stringForType().has_value());
    EXPECT_EQ(ns::SoundLog::entries(), std::vector<std::string>{"beep"});

    // The selection made at the start still stands, so the same call now succeeds with nothing
    // else changed.
    list->setEnableCopy(true);
    EXPECT_TRUE(list->validateMenuItem(copyItem.get()));
    list->copy();
    EXPECT_EQ(ns::Pasteboard::general().stringForType().value_or(""), "Hello there");
}

} // namespace
} // namespace confuitest
