// The meeting window's side panel: participants, chat and captions dock at
// the window's right edge, share its height, collapse and expand from their
// title strips and menus, pop out into windows of their own and come back,
// and are put back as they were after full screen and my share.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "chat/KXConfChatMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "frame/second_window/KLSidePanelSessionTitleContainer.h"
#include "frame/second_window/KLSidePanelSessionTitleView.h"
#include "frame/second_window/KLSidePanelSessionView.h"
#include "frame/second_window/KLSidePanelView.h"
#include "frame/second_window/KLSidePanelViewController.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KXHCWindowController.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/GraphicsContext.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/ModalResponder.h"
#include "ns/SplitView.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace confuitest {
namespace sidepanel {

using Panel = KLSidePanelViewController;

// The base of the side panel tests. Its accessors look each object up anew through the registry or
// the main window, so a test keeps reading the current state after sections are docked, popped out
// or closed. They dereference without checks, which is why SetUp asserts the managers first. The
// other helpers read the split view's sections and drive the title strips with real mouse events
// rather than calling the panel's own methods.
class SidePanelTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        meetingReady();
        // Lets a moment pass so that work queued by the start of the meeting can run before the
        // window and its managers are checked.
        runFor(0.01);
        ASSERT_TRUE(window()->isVisible());
        ASSERT_NE(side(), nullptr);
        ASSERT_NE(chat(), nullptr);
        ASSERT_NE(captions(), nullptr);
        ASSERT_NE(plist(), nullptr);
    }

    KLSidePanelMgr* side() const { return main()->sidePanelMgr(); }
    Panel* panel() const { return side()->sidePanelViewController(); }
    KXConfChatMgr* chat() const { return registry()->chatMgr(); }
    KLClosedCaptionMgr* captions() const { return registry()->closedCaptionMgr(); }
    KXHCWindowController* plist() const { return main()->plistMgr(); }
    ns::SplitView* split() const { return panel()->getSplitView(); }
    ns::View* content() const { return window()->contentView(); }
    // Null when no section with that tag is docked; the helpers below check for it.
    KLSidePanelSessionView* section(int tag) const { return panel()->sessionViewWithTag(tag); }

    // The sections' tags from top to bottom.
    std::vector<int64_t> sections() const
    {
        // The split view keeps its panes as subviews in order from the top, so the result shows
        // both which sections are docked and how they are stacked.
        std::vector<int64_t> tags;
        for (const auto& pane : split()->subviews())
            tags.push_back(pane->tag());
        return tags;
    }
    std::string titleOf(int tag) const
    {
        KLSidePanelSessionView* s = section(tag);
        return s && s->getTitleView() ? s->getTitleView()->title() : std::string("<none>");
    }
    // No section has a negative height, so -1 marks one that is not docked.
    double heightOf(int tag) const
    {
        KLSidePanelSessionView* s = section(tag);
        return s ? s->frame().size.height : -1;
    }
    // Docked means inside the split view. A list moved to its own window has a superview too, so
    // checking the superview alone would not tell the two apart.
    bool plistDocked() const { return plist()->containerView()->isDescendantOf(split()); }
    bool chatDocked() const { return chat()->getChatView()->isDescendantOf(split()); }

    // Participants come first because the sections are asserted in that order. A failed ASSERT
    // leaves just this helper, not the test that called it.
    void dockParticipantsAndChat()
    {
        main()->openParticipantPanel();
        main()->openChatWithChatId(kAnn);
        ASSERT_EQ(sections(), (std::vector<int64_t>{Panel::kParticipantTag, Panel::kChatTag}));
    }

    // A click with the mouse, through the application, at the centre of a view.
    void click(ns::View* view)
    {
        ASSERT_NE(view, nullptr);
        // A click on a window that is not key only makes it key.
        if (view->window())
            view->window()->makeKeyAndOrderFront();
        // Mouse events are posted in screen coordinates, so the centre is converted from the
        // view's own bounds.
        const ns::Point at = view->convertPointToScreen(ns::center(view->bounds()));
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown, at);
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseUp, at);
    }
    void clickTitle(int tag)
    {
        // The section is dereferenced while the argument of click is built, so the null check
        // inside click would come too late.
        ASSERT_NE(section(tag), nullptr);
        click(section(tag)->getTitleView()->clickArea());
    }
    // Opens the section's manage menu with its button and chooses the item
    // titled `choice` (nothing when empty); returns the titles offered.
    std::vector<std::string> chooseFromMenu(int tag, const std::string& choice)
    {
        // Filled by the responder during the click below and returned afterwards. It stays empty
        // when no menu opens, which makes a comparison with the expected titles fail.
        std::vector<std::string> offered;
        // The responder has to be in place before the click, because the menu asks it for an
        // answer while it is open. It captures locals by reference, so it must not outlive this
        // call; the scope ends with the function.
        ns::ModalResponder::Scope answer([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
            for (ns::MenuItem* item : request.items)
                offered.push_back(item->title());
            menuLocation = request.location;
            if (choice.empty())
                return ns::ModalResponder::kNoItem;
            return request.itemWithTitle(KXBundleHelper::localizedString(choice));
        });
        // Without a section there is no button to click, and the caller gets an empty list.
        KLSidePanelSessionView* s = section(tag);
        if (!s)
            return offered;
        click(s->getTitleView()->manageButton());
        return offered;
    }
    // Where the last manage menu popped up, on the screen.
    ns::Point menuLocation;
};

// With a single section the panel takes 320 points at the right of the content view and its full
// height. In a content view 1000 points wide it would start at x = 680.
TEST_F(SidePanelTest, ParticipantsDockAtTheRightEdgeAtFullHeightWithTheirCount)
{
    ASSERT_EQ(side()->getSidePanelView()->superview(), nullptr) << "attached only while a section is docked";
    main()->openParticipantPanel();

    EXPECT_TRUE(main()->isSidePanelShow());
    ns::View* view = side()->getSidePanelView();
    ASSERT_EQ(view->superview(), content());
    const ns::Rect area = content()->bounds();
    EXPECT_EQ(view->frame(), ns::Rect(area.size.width - 320, 0, 320, area.size.height));
    // The split view leaves one point free at the panel's left side, so the sections are 319
    // points wide, not 320.
    EXPECT_EQ(split()->frame(), ns::Rect(1, 0, 319, area.size.height));
    EXPECT_EQ(sections(), std::vector<int64_t>{Panel::kParticipantTag});
    EXPECT_TRUE(side()->isParticipantViewInSidePanel());
    EXPECT_TRUE(plist()->isPlistViewShowing());
    // The list can show in the panel or in its own window, and the two states are reported
    // separately.
    EXPECT_FALSE(plist()->isPlistWindowShowing());
    // The list fills the section below its 44-point title strip.
    KLSidePanelSessionView* s = section(Panel::kParticipantTag);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->frame().size.height, area.size.height);
    // In a section 700 points high the content gets 700 - 44 = 656 points, starting at the bottom.
    EXPECT_EQ(s->getContentView()->frame(), ns::Rect(0, 0, 319, area.size.height - 44));
    EXPECT_EQ(plist()->containerView()->superview(), s->getContentView());
    EXPECT_EQ(plist()->containerView()->frame(), s->getContentView()->bounds());
    EXPECT_EQ(titleOf(Panel::kParticipantTag), "Participants (2)");
    EXPECT_EQ(s->getTitleView()->manageButton()->accessibilityLabel(), "Participants (2)");

    // A new participant reaches the title through the hub.
    conf().addUser(9, "Cy");
    side()->updateParticipantTitle();
    EXPECT_EQ(titleOf(Panel::kParticipantTag), "Participants (3)");
}

// The core's two counts differ by the one person in the waiting room, so the number in the title
// tells which of them was used.
TEST_F(SidePanelTest, TheTitleCountsTheWaitingRoomOnlyForHostsAndCoHosts)
{
    // The core counts 4 in the meeting, 3 of them outside the waiting room.
    core().setAnswer("IRnxConfMgrAPI", 0, 90, 4);
    core().setAnswer("IRnxConfMgrAPI", 0, 92, 3);
    struct Case {
        int host;
        int coHost;
        const char* title;
    };
    for (const Case& c : {Case{1, 0, "Participants (4)"}, Case{0, 1, "Participants (4)"},
                          Case{0, 0, "Participants (3)"}}) {
        // Both flags are set in every round, so the role given in the row before does not carry
        // over.
        conf().user(kMe)->set(37, c.host);
        conf().user(kMe)->set(38, c.coHost);
        // From the second round on the section is already docked, so opening the panel again has
        // to refresh the title as well.
        main()->openParticipantPanel();
        EXPECT_EQ(titleOf(Panel::kParticipantTag), c.title) << c.host << c.coHost;
    }
}

// The panel's width comes from its frame when it has one. At width 0 a default is used: 320
// points, or 370 with the feedback flag set.
TEST_F(SidePanelTest, WidthsFollowTheMeetingsFeedbackFlagAndThePanelsFrame)
{
    EXPECT_EQ(KLSidePanelMgr::getMinSidePanelWidth(), 300);
    EXPECT_EQ(KLSidePanelMgr::getMaxSidePanelWidth(), 500);
    // The panel view starts 0 wide: the default stands in.
    ASSERT_EQ(side()->getSidePanelView()->frame().size.width, 0);
    EXPECT_EQ(side()->getSidePanelWidth(), 320);
    core().setAnswer("IRnxConfContext", 0, 211, 1);
    EXPECT_EQ(side()->getSidePanelWidth(), 370);
    main()->openChatWithChatId(0);
    // Docking gives the panel the default that was just reported, here the wider one.
    EXPECT_EQ(side()->getSidePanelView()->frame().size.width, 370);
    // Any width the panel has is reported as it is.
    side()->getSidePanelView()->setFrame(ns::Rect(0, 0, 411, 700));
    // The flag is still on, so 411 rather than 370 shows that the frame wins over the default.
    EXPECT_EQ(side()->getSidePanelWidth(), 411);
    // The dragging outline starts at the panel's frame and draws a 5-point strip.
    ns::View* outline = side()->getDraggingView();
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->frame(), ns::Rect(0, 0, 411, 700));
    // Asking again returns the same outline view, not a second one that could be left behind in
    // the window.
    EXPECT_EQ(side()->getDraggingView(), outline);
    // Entering full screen and starting my share take a left-over outline away.
    for (auto step : {+[](KLMainUIMgr& m) { m.windowWillEnterFullScreen(); },
                      +[](KLMainUIMgr& m) { m.sidePanelMgr()->sendingShareDidStarted(); }}) {
        // The step of the round before took the outline out, so it is attached again to give the
        // next step something to remove.
        content()->addSubview(ns::protect(outline));
        // The unary plus turned both lambdas into plain function pointers. The braced list needs
        // elements of one type, and two lambdas never share one.
        step(*main());
        EXPECT_EQ(outline->superview(), nullptr);
    }
}

// Participants have a minimum height that wins over an even split. In a panel 700 points high half
// would be 350, so they get 400 and the chat takes the remaining 300 less the divider.
TEST_F(SidePanelTest, ChatDocksBelowParticipantsAndTheyShareTheHeight)
{
    dockParticipantsAndChat();
    const double height = split()->bounds().size.height;
    const double divider = split()->dividerThickness();
    // Half the height would leave participants less than 400 points.
    ASSERT_LT(height / 2, Panel::kParticipantMinHeight);
    EXPECT_EQ(heightOf(Panel::kParticipantTag), Panel::kParticipantMinHeight);
    // The two sections and the divider must add up to the whole height, with no gap and no
    // overlap.
    EXPECT_EQ(heightOf(Panel::kParticipantTag) + divider + heightOf(Panel::kChatTag), height);
    EXPECT_TRUE(chatDocked());
    EXPECT_EQ(chat()->getChatView()->superview(), section(Panel::kChatTag)->getContentView());
    EXPECT_EQ(titleOf(Panel::kChatTag), KXBundleHelper::localizedString("Chat"));
    EXPECT_EQ(chat()->selectedChatId(), kAnn);
    EXPECT_TRUE(chat()->isChatShowing());
    // Opening the chat again keeps its receiver and its section.
    main()->openChatWithChatId(Panel::kKeepChatReceiver);
    // The special id stands for no change of receiver, so the chat with Ann stays selected.
    EXPECT_EQ(chat()->selectedChatId(), kAnn);
    EXPECT_EQ(sections().size(), 2u);

    // The panel shrinks with the window: the chat gives way down to its limit.
    side()->getSidePanelView()->setFrame(ns::Rect(800, 0, 320, 700));
    // The sum must match the new height of 700 at once, without a new call to open either section.
    EXPECT_EQ(heightOf(Panel::kParticipantTag) + divider + heightOf(Panel::kChatTag), 700);
    EXPECT_EQ(section(Panel::kChatTag)->getContentView()->frame().size.height, heightOf(Panel::kChatTag) - 44);
    EXPECT_EQ(chat()->getChatView()->frame(), section(Panel::kChatTag)->getContentView()->bounds());
}

TEST_F(SidePanelTest, TheDividerDragStopsWhereBothSectionsKeepTheirRoom)
{
    dockParticipantsAndChat();
    const double height = split()->bounds().size.height;
    const double thickness = split()->dividerThickness();
    // The divider's position equals the height of the section above it. With 700 points and a
    // divider of 1, the lowest position is 700 - 1 - 200 = 499.
    const double lowest = height - thickness - Panel::kChatMinHeight;
    // Grabs the divider at its middle and moves the pointer by how far the
    // divider should go.
    auto dragTo = [&](double y) {
        // Read anew for each drag, because the drag before has moved the divider.
        const ns::Rect bar = split()->rectOfDividerAtIndex(0);
        const ns::Point middle = ns::center(bar);
        // The pointer moves by the difference between the wanted and the current position. To
        // bring the divider from 400 to 480 it moves 80 points from the middle of the bar, so the
        // place where it was grabbed does not matter.
        const ns::Point grab = split()->convertPointToScreen(middle);
        const ns::Point to =
            split()->convertPointToScreen(ns::Point(middle.x, middle.y + y - split()->positionOfDividerAtIndex(0)));
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown, grab);
        ns::Application::shared().moveMouseTo(to);
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseUp, to);
    };
    dragTo(lowest - 20);
    // A target between the two limits is reached exactly, so the clamping below is not just a
    // divider that fails to follow.
    EXPECT_EQ(split()->positionOfDividerAtIndex(0), lowest - 20);
    dragTo(height - 10);
    EXPECT_EQ(split()->positionOfDividerAtIndex(0), lowest) << "the chat keeps 200 points";
    dragTo(30);
    EXPECT_EQ(split()->positionOfDividerAtIndex(0), Panel::kParticipantMinHeight) << "participants keep 400";
    // The features' views follow their sections.
    EXPECT_EQ(plist()->containerView()->frame().size.height, Panel::kParticipantMinHeight - 44);
    EXPECT_EQ(chat()->getChatView()->frame().size.height, heightOf(Panel::kChatTag) - 44);
}

// With two docked sections one is always open: collapsing either expands the other. A section on
// its own has nothing to give its room to and stays open.
TEST_F(SidePanelTest, CollapsingOneSectionExpandsTheOtherAndALoneSectionStaysOpen)
{
    dockParticipantsAndChat();
    const double height = split()->bounds().size.height;
    const double thickness = split()->dividerThickness();

    clickTitle(Panel::kParticipantTag);
    EXPECT_TRUE(side()->isParticipantViewCollapsed());
    EXPECT_FALSE(side()->isParticipantViewInSidePanel()) << "the list leaves a collapsed section";
    EXPECT_EQ(plist()->containerView()->superview(), nullptr);
    EXPECT_EQ(heightOf(Panel::kParticipantTag), 44);
    // The chat takes all that the strip and the divider leave. With 700 points and a divider of 1
    // that is 700 - 44 - 1 = 655.
    EXPECT_EQ(heightOf(Panel::kChatTag), height - 44 - thickness);
    // The window grows: the collapsed section keeps its strip's height.
    side()->getSidePanelView()->setFrame(ns::Rect(800, 0, 320, height + 60));
    EXPECT_EQ(heightOf(Panel::kParticipantTag), 44);
    // Puts the old height back, since the checks further down still compute with it.
    side()->getSidePanelView()->setFrame(ns::Rect(800, 0, 320, height));

    // Minimising the chat from its menu brings participants back.
    runFor(0.5);
    const auto offered = chooseFromMenu(Panel::kChatTag, "Minimize");
    // Participants are collapsed here and the chat can still be minimised, because that choice
    // swaps the two.
    EXPECT_EQ(offered, (std::vector<std::string>{"Close", "Minimize", "Pop Out"}));
    EXPECT_TRUE(side()->isChatViewCollapsed());
    EXPECT_FALSE(side()->isParticipantViewCollapsed());
    EXPECT_TRUE(plistDocked());
    EXPECT_FALSE(chatDocked());
    EXPECT_FALSE(chat()->isChatShowing());
    EXPECT_EQ(split()->positionOfDividerAtIndex(0), height - 44);
    // A collapsed section's menu offers to expand it.
    EXPECT_EQ(chooseFromMenu(Panel::kChatTag, "Expand"), (std::vector<std::string>{"Close", "Expand", "Pop Out"}));
    EXPECT_FALSE(side()->isChatViewCollapsed());
    EXPECT_TRUE(chatDocked());

    // Alone, a section neither collapses from its title nor offers to.
    main()->closeChat();
    ASSERT_EQ(sections(), std::vector<int64_t>{Panel::kParticipantTag});
    runFor(0.5);
    clickTitle(Panel::kParticipantTag);
    EXPECT_FALSE(side()->isParticipantViewCollapsed());
    // With an empty choice the menu is dismissed, so just the offered titles are compared: alone,
    // the section lists neither Minimize nor Expand.
    EXPECT_EQ(chooseFromMenu(Panel::kParticipantTag, ""), (std::vector<std::string>{"Close", "Pop Out"}));
    // It pops up 5 points below the manage button's corner.
    const ns::Rect button = section(Panel::kParticipantTag)->getTitleView()->getArrowButtonFrame();
    EXPECT_EQ(button.size, ns::Size(16, 16));
    // Screen coordinates grow upwards, so 5 points below the button's origin means subtracting 5
    // from y.
    EXPECT_EQ(menuLocation, ns::Point(button.origin.x, button.origin.y - 5));
    EXPECT_FALSE(panel()->isManagePanelMenuShowing());
}

// The second click counts only after the interval has passed. After 0.3 seconds it is ignored and
// the chat stays collapsed; after 0.5 it expands the chat again.
TEST_F(SidePanelTest, ClicksOnATitleWithin0_4SecondsToggleOnce)
{
    struct Case {
        double gap;
        bool collapsedAfter;
    };
    for (const Case& c : {Case{0.3, true}, Case{0.5, false}}) {
        dockParticipantsAndChat();
        // Keeps the first click clear of the interval started by the clicks of the round before.
        runFor(1);
        clickTitle(Panel::kChatTag);
        runFor(c.gap);
        clickTitle(Panel::kChatTag);
        EXPECT_EQ(side()->isChatViewCollapsed(), c.collapsedAfter) << c.gap;
        // Both sections are closed so that the next round docks them afresh and expanded.
        main()->closeChat();
        main()->closeParticipantPanel();
    }
}

TEST_F(SidePanelTest, ClosingTheLastSectionDetachesThePanelAndTellsTheToolbar)
{
    KXConfToolbarView* toolbar = main()->toolbarController()->toolbarView();
    KLButton* participants = toolbar->buttonWithTag(KXConfToolbarView::kTagParticipants);
    KLButton* chatButton = toolbar->buttonWithTag(KXConfToolbarView::kTagChat);
    dockParticipantsAndChat();
    // Toolbar refreshes caused by the docking get time to run first; a late one could otherwise
    // overwrite the stale marks and pass for the effect of a close.
    runFor(1.1);
    // Stale texts show which button each close refreshes.
    participants->setTitle("stale");
    chatButton->setAccessibilityLabel("stale");

    chooseFromMenu(Panel::kParticipantTag, "Close");
    EXPECT_EQ(sections(), std::vector<int64_t>{Panel::kChatTag});
    EXPECT_EQ(plist()->containerView()->superview(), nullptr);
    EXPECT_TRUE(main()->isSidePanelShow());
    EXPECT_EQ(participants->title(), KXBundleHelper::localizedString("Participants"));
    EXPECT_EQ(participants->badgeString(), "2") << "me and Ann";
    runFor(1.1);
    // The chat is still docked and the panel still shown, so closing participants leaves the chat
    // button's text alone.
    EXPECT_EQ(chatButton->accessibilityLabel(), "stale");
    chooseFromMenu(Panel::kChatTag, "Close");
    EXPECT_TRUE(sections().empty());
    EXPECT_FALSE(main()->isSidePanelShow());
    EXPECT_EQ(side()->getSidePanelView()->superview(), nullptr);
    // The chat button says what it does next once the panel is gone.
    runFor(1.1);
    EXPECT_EQ(chatButton->accessibilityLabel(), KXBundleHelper::localizedString("Open Chat Panel"));
}

// The transcript takes the whole panel: opening it removes the other sections, and opening
// participants removes it in turn.
TEST_F(SidePanelTest, CaptionsNeverShareThePanel)
{
    KXConfToolbarController* toolbar = main()->toolbarController();
    dockParticipantsAndChat();
    main()->openCloseCaptionPanel();
    EXPECT_EQ(sections(), std::vector<int64_t>{Panel::kCloseCaptionTag});
    EXPECT_TRUE(main()->isSidePanelShow());
    EXPECT_FALSE(plistDocked());
    EXPECT_FALSE(chatDocked());
    EXPECT_EQ(captions()->transcriptContentView()->superview(), section(Panel::kCloseCaptionTag)->getContentView());
    EXPECT_EQ(titleOf(Panel::kCloseCaptionTag), "Transcript");
    EXPECT_TRUE(toolbar->isClosedCaptionButtonOn());
    // This reports the transcript's own window, not the docked view; it turns true further down
    // the file when the transcript is popped out.
    EXPECT_FALSE(captions()->getPanelVisible());

    // Participants take the transcript's place; the captions button goes off.
    main()->openParticipantPanel();
    // The chat that the transcript displaced does not come back along with participants.
    EXPECT_EQ(sections(), std::vector<int64_t>{Panel::kParticipantTag});
    EXPECT_FALSE(toolbar->isClosedCaptionButtonOn());

    // Closed from its menu, the transcript always detaches the panel.
    main()->openCloseCaptionPanel();
    // Without the button being on first, finding it off after the close would prove nothing.
    ASSERT_TRUE(toolbar->isClosedCaptionButtonOn());
    chooseFromMenu(Panel::kCloseCaptionTag, "Close");
    EXPECT_TRUE(sections().empty());
    EXPECT_FALSE(main()->isSidePanelShow());
    EXPECT_FALSE(toolbar->isClosedCaptionButtonOn());
}

TEST_F(SidePanelTest, PoppingOutOpensTheFeaturesWindowAndDockingBringsItBack)
{
    dockParticipantsAndChat();
    chooseFromMenu(Panel::kChatTag, "Pop Out");
    // The flag lives in the meeting core.
    const auto written = core().recorder().callsTo("IRnxConfMgrAPI", 0, 50);
    ASSERT_FALSE(written.empty());
    // The last write counts, since the flag may have been written earlier as well; 1 turns the
    // pop-out on.
    EXPECT_EQ(written.back().arguments.at(0).toInt64(), 1);
    EXPECT_TRUE(side()->isPopupChatWindowEnabled());
    EXPECT_TRUE(chat()->isChatWindowOpening());
    EXPECT_FALSE(chatDocked());
    EXPECT_EQ(sections(), std::vector<int64_t>{Panel::kParticipantTag});
    // While the flag is on the chat keeps opening in its window.
    main()->openChatWithChatId(Panel::kKeepChatReceiver);
    EXPECT_EQ(sections(), std::vector<int64_t>{Panel::kParticipantTag});

    // The chat window's dock command.
    side()->setPopupChatWindowEnable(false);
    // The flag is cleared before the chat is closed and opened again, because opening looks at the
    // flag to choose between window and panel.
    main()->closeChat();
    main()->openChatWithChatId(Panel::kKeepChatReceiver);
    EXPECT_FALSE(chat()->isChatWindowOpening());
    EXPECT_TRUE(chatDocked());
    // The receiver survives the way out to the window and back.
    EXPECT_EQ(chat()->selectedChatId(), kAnn);

    // Participants and captions pop out the same way.
    chooseFromMenu(Panel::kParticipantTag, "Pop Out");
    EXPECT_TRUE(side()->isPopupParticipantWindowEnabled());
    EXPECT_TRUE(plist()->isPlistWindowShowing());
    EXPECT_EQ(plist()->containerView()->window(), plist()->window());
    main()->openCloseCaptionPanel();
    EXPECT_EQ(sections(), (std::vector<int64_t>{Panel::kCloseCaptionTag}));
    EXPECT_EQ(plist()->containerView()->window(), plist()->window()) << "the popped-out list stays in its window";
    chooseFromMenu(Panel::kCloseCaptionTag, "Pop Out");
    EXPECT_TRUE(side()->isPopupCloseCaptionWindowEnabled());
    EXPECT_TRUE(captions()->getPanelVisible());
    // The transcript was the one docked section, so popping it out leaves the panel empty and
    // detaches it.
    EXPECT_FALSE(main()->isSidePanelShow());
}

TEST_F(SidePanelTest, FullScreenClosesTheDockedSectionsAndLeavingDocksThemAsTheyWere)
{
    dockParticipantsAndChat();
    // One section is collapsed and the other open, so that restoring both in the same state would
    // be noticed.
    panel()->collapseChatView();
    ASSERT_TRUE(side()->isChatViewCollapsed());

    main()->windowWillEnterFullScreen();
    main()->windowDidEnterFullScreen();
    EXPECT_TRUE(side()->isOpenedWhenEnterFullScreen());
    // The states are recorded before the sections are closed, which is why they can still be read
    // when nothing is docked.
    EXPECT_EQ(side()->plistViewStatus(), KLSidePanelMgr::kStatusExpanded);
    EXPECT_EQ(side()->chatViewStatus(), KLSidePanelMgr::kStatusCollapsed);
    EXPECT_TRUE(sections().empty());
    EXPECT_FALSE(main()->isSidePanelShow());
    // In full screen a panel opens in its own window.
    main()->openParticipantPanel();
    // No pop-out flag was set here; full screen alone sends the list to its own window.
    EXPECT_TRUE(plist()->isPlistWindowShowing());

    main()->windowWillExitFullScreen();
    main()->windowDidExitFullScreen();
    EXPECT_FALSE(side()->isOpenedWhenEnterFullScreen());
    // The order from top to bottom is restored too, not just the set of sections.
    EXPECT_EQ(sections(), (std::vector<int64_t>{Panel::kParticipantTag, Panel::kChatTag}));
    EXPECT_FALSE(plist()->isPlistWindowShowing()) << "its window gave the list back to the panel";
    EXPECT_TRUE(plistDocked());
    EXPECT_TRUE(side()->isChatViewCollapsed());
    EXPECT_TRUE(main()->isSidePanelShow());
}

// Both rows record the transcript as expanded, yet it returns only in the first. The difference is
// the participants window, which is open in the second.
TEST_F(SidePanelTest, APoppedOutParticipantsWindowKeepsTheTranscriptFromComingBack)
{
    struct Case {
        bool participantsPopOut;
        bool transcriptBack;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        // Set in both rounds, because the flag outlives the closing of the panels.
        side()->setPopupParticipantWindowEnalbe(c.participantsPopOut);
        if (c.participantsPopOut)
            main()->openParticipantPanel();
        main()->openCloseCaptionPanel();
        ASSERT_TRUE(side()->isCloseCaptionViewInSidePanel());
        main()->windowWillEnterFullScreen();
        main()->windowDidEnterFullScreen();
        EXPECT_EQ(side()->closeCaptionViewStatus(), KLSidePanelMgr::kStatusExpanded);
        EXPECT_FALSE(side()->isCloseCaptionViewInSidePanel());
        main()->windowWillExitFullScreen();
        main()->windowDidExitFullScreen();
        EXPECT_EQ(side()->isCloseCaptionViewInSidePanel(), c.transcriptBack) << c.participantsPopOut;
        // Closes whatever the round left open, docked or in a window, before the next one starts.
        main()->closeCloseCaptionPanel();
        main()->closeParticipantPanel();
    }
}

TEST_F(SidePanelTest, MyShareClosesTheDockedListAndItsEndDocksItAgain)
{
    main()->openParticipantPanel();
    ASSERT_TRUE(plistDocked());
    // The manager is told directly, while the core still reports no share being sent; that answer
    // changes further down.
    side()->sendingShareDidStarted();
    EXPECT_FALSE(plistDocked());
    EXPECT_FALSE(main()->isSidePanelShow());
    EXPECT_EQ(side()->plistViewStatus(), KLSidePanelMgr::kStatusExpanded);
    side()->sendingShareDidStopped();
    EXPECT_TRUE(plistDocked());
    EXPECT_TRUE(main()->isSidePanelShow());

    // While I send a share of other windows every panel opens in its own.
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
    // The list was docked again by the end of the share, so it is closed first to make the next
    // opening choose its place anew.
    main()->closeParticipantPanel();
    main()->openParticipantPanel();
    main()->openChatWithChatId(0);
    EXPECT_TRUE(plist()->isPlistWindowShowing());
    EXPECT_TRUE(chat()->isChatWindowOpening());
    EXPECT_FALSE(main()->isSidePanelShow());
}

TEST_F(SidePanelTest, TheChatGetsItsSplitPermissionBackAfterEveryRearrangement)
{
    dockParticipantsAndChat();
    // Docking lowers the permission as well, so its restoring must be over before the starting
    // state is checked.
    runFor(0.05);
    ASSERT_FALSE(chat()->cannotChangeSplitView());
    // Each of these lowers the permission; none may leave it lowered.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"chat again", [&] { side()->addChatView(); }},
        {"participants again", [&] { main()->openParticipantPanel(); }},
        {"collapse", [&] { panel()->collapseParticipantView(); }},
        {"expand", [&] { panel()->expandCollapseSessionViewWithTag(Panel::kParticipantTag); }},
        {"lone section", [&] {
             // The steps run in order and build on each other. Here participants are closed first,
             // so the chat is alone when it is asked to collapse.
             main()->closeParticipantPanel();
             panel()->collapseChatView();
         }},
    };
    for (const auto& [name, step] : steps) {
        step();
        // Checked before any time passes, to show that the step did lower the permission;
        // otherwise the check after the wait would pass without testing anything.
        EXPECT_TRUE(chat()->cannotChangeSplitView()) << name;
        // The permission is given back by delayed work, so time has to run before it is looked at
        // again.
        runFor(0.02);
        EXPECT_FALSE(chat()->cannotChangeSplitView()) << name;
    }
}

TEST_F(SidePanelTest, ThePanelDrawsItsSeparatorOnlyBesideQuickStart)
{
    auto* root = dynamic_cast<KLSidePanelView*>(side()->getSidePanelView());
    ASSERT_NE(root, nullptr);
    // With no section docked the view is 0 points wide, so it gets a real size to draw in.
    root->setFrame(ns::Rect(0, 0, 320, 700));
    // Draws the view into a recording context and counts the stroked paths. A new context for each
    // call keeps the counts from adding up.
    auto strokes = [&] {
        auto context = ns::GraphicsContext::create(root->bounds().size, root->isFlipped());
        ns::GraphicsContext::Scope scope(context);
        root->display();
        return context->payloadsOf<ns::DrawOp::StrokePath>().size();
    };
    EXPECT_EQ(strokes(), 0u);
    main()->setWindowContentType(KLMainUIMgr::kContentQuickStart);
    EXPECT_EQ(strokes(), 1u);
    // Puts back the content type that the meeting window would otherwise keep through the
    // teardown.
    main()->setWindowContentType(KLMainUIMgr::kContentActiveVideo);
}

// One feature is docked and the other is in its own window, so cleanup meets both arrangements at
// once.
TEST_F(SidePanelTest, CleanupTakesThePanelAndTheFeatureWindowsAway)
{
    dockParticipantsAndChat();
    side()->setPopupChatWindowEnable(true);
    main()->closeChat();
    main()->openChatWithChatId(0);
    ASSERT_TRUE(chat()->isChatWindowOpening());
    // The extra references keep the view and the manager alive through cleanup, so both can still
    // be examined afterwards.
    ns::Ref<ns::View> root = ns::protect(side()->getSidePanelView());
    auto manager = ns::protect(main());
    manager->cleanup();
    EXPECT_EQ(manager->sidePanelMgr(), nullptr);
    EXPECT_EQ(manager->plistMgr(), nullptr);
    EXPECT_EQ(root->superview(), nullptr);
}

} // namespace sidepanel
} // namespace confuitest
