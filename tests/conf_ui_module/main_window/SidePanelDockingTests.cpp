// The meeting window's side panel through the real window and the simulated
// core: the window widening and narrowing with the panel on screen edges,
// the participants list, the chat and the captions docked or in windows of
// their own, the chat's split permission, and the drag of the panel's edge.

#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "chat/KXConfChatMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KXHCWindowController.h"
#include "toolbar/KXConfToolbarController.h"

#include "KCommonUI/KLSpeecher.h"
#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/View.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace confuitest {
namespace {

// Runs a meeting on the simulated core, opens and closes panels through main(), and reads the
// result back from the window frame, the view tree and the speech log. Most tests begin with
// startAt(), because the accessors below reach into objects that exist once the meeting is up.
// Tests that loop over a table end each pass with stop(), so the next startAt() builds a fresh
// module.
class SidePanelDockingTest : public MeetingUITest {
protected:
    // The panel's width before a drag changes it. An 800-point window with room on its screen
    // therefore becomes 1120 points wide when a panel docks.
    static constexpr double kPanel = 320;

    void SetUp() override
    {
        MeetingUITest::SetUp();
        // Comes after the base set-up, so spoken() starts empty and holds just what the test
        // itself causes.
        KLSpeecher::resetForTesting();
    }
    void TearDown() override
    {
        MeetingUITest::TearDown();
        KLSpeecher::resetForTesting();
        // The cursor belongs to the shared application, which outlives the test. A resize cursor
        // left behind would carry over into the next one.
        ns::Application::shared().setCurrentCursor(ns::CursorKind::Arrow);
    }
    // A ready meeting whose window has the frame given.
    void startAt(ns::Rect frame)
    {
        startMeeting();
        meetingReady();
        // Lets work queued by the ready meeting run before the parts are looked up and the frame
        // is set.
        runFor(0.01);
        ASSERT_NE(side(), nullptr);
        ASSERT_NE(plist(), nullptr);
        ASSERT_NE(chat(), nullptr);
        ASSERT_NE(captions(), nullptr);
        window()->setFrame(frame, false);
        // The tests compare against the frame they asked for, so it has to be taken unchanged. A
        // fatal check here leaves this helper but not the calling test.
        ASSERT_EQ(window()->frame(), frame);
    }

    KLSidePanelMgr* side() const { return main()->sidePanelMgr(); }
    KXHCWindowController* plist() const { return main()->plistMgr(); }
    KXConfChatMgr* chat() const { return registry()->chatMgr(); }
    KLClosedCaptionMgr* captions() const { return registry()->closedCaptionMgr(); }
    ns::View* panel() const { return side()->getSidePanelView(); }
    ns::View* content() const { return window()->contentView(); }
    // Looks at the direct parent: a docked panel is a child of the content view itself, and a
    // closed one is taken out of it.
    bool panelAttached() const { return panel()->superview() == content(); }
    // Docked: somewhere inside the side panel (each section wraps its content).
    bool inPanel(ns::View* view) const { return view && view != panel() && view->isDescendantOf(panel()); }
    // Ends the meeting's module, for a table's next case.
    void stop()
    {
        // Terminating comes first, then the reset of the module's state. Both are needed before
        // startMeeting() can run again within one test.
        terminate();
        ResetConfUIModuleForTesting();
    }
    // My share goes out (share status 2) without this app's windows.
    void setSending(bool sending) { core().setAnswer("IRnxShareAPI", 0, 5, sending ? 2 : 0); }
    std::vector<std::string> spoken() const { return KLSpeecher::spokenStrings(); }

    // A mouse event at a point of the content view, through the
    // application's monitors as the user's mouse would send it.
    void mouse(ns::EventType type, ns::Point p)
    {
        // Goes through sendEvent() and not straight to a view, because the drag and the cursor are
        // driven by application-wide monitors. The window is passed along so that the point is
        // read in its coordinates.
        ns::Application::shared().sendEvent(*ns::Event::mouseEvent(type, p, window()));
    }
};

TEST_F(SidePanelDockingTest, TheWindowWidensWithinItsScreenAndNarrowsBack)
{
    struct Case {
        const char* name;
        std::vector<ns::ScreenDescription> screens;
        ns::Rect frame;
        ns::Rect widened;
    };
    // The widened frame keeps y and height. Near the right edge, 500 + 1120 = 1620 would pass
    // 1440, so x becomes 1440 - 1120 = 320. For the widest window 1300 + 320 exceeds the screen,
    // so it fills 0 to 1440. On the second screen the limit is 1440 + 1920 = 3360, which gives x =
    // 2240.
    const Case cases[] = {
        {"room to the right", {screen(ns::Rect(0, 0, 1440, 900))}, ns::Rect(100, 100, 800, 600),
         ns::Rect(100, 100, 800 + kPanel, 600)},
        // Moved left so that its right edge meets the screen's.
        {"near the right edge", {screen(ns::Rect(0, 0, 1440, 900))}, ns::Rect(500, 100, 800, 600),
         ns::Rect(1440 - 800 - kPanel, 100, 800 + kPanel, 600)},
        {"as wide as the screen", {screen(ns::Rect(0, 0, 1440, 900))}, ns::Rect(60, 100, 1300, 600),
         ns::Rect(0, 100, 1440, 600)},
        {"on a second screen", {screen(ns::Rect(0, 0, 1440, 900)), screen(ns::Rect(1440, 0, 1920, 1080))},
         ns::Rect(2800, 100, 800, 600), ns::Rect(1440 + 1920 - 800 - kPanel, 100, 800 + kPanel, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The screens are set up before the meeting starts, so the window is placed and widened
        // against this case's layout.
        ns::Screen::configure(c.screens);
        startAt(c.frame);
        main()->openParticipantPanel();
        EXPECT_TRUE(main()->isSidePanelShow());
        EXPECT_EQ(window()->frame(), c.widened);
        // The panel sits at the right edge of the content, the videos beside it.
        ASSERT_TRUE(panelAttached());
        // Measured from the content's real bounds and not from the case's numbers, because the
        // widest window gains just 140 points while the panel still takes its full 320.
        const ns::Rect bounds = content()->bounds();
        EXPECT_EQ(panel()->frame(), ns::Rect(bounds.size.width - kPanel, 0, kPanel, bounds.size.height));
        EXPECT_EQ(layout()->getMainViewResizingRect(window()).size.width, bounds.size.width - kPanel);

        main()->closeParticipantPanel();
        EXPECT_FALSE(main()->isSidePanelShow());
        EXPECT_FALSE(panelAttached());
        // Closing brings back the exact earlier frame, also where widening had shifted the window:
        // x goes from 320 back to 500, not merely 320 points narrower.
        EXPECT_EQ(window()->frame(), c.frame);
        EXPECT_EQ(layout()->getMainViewResizingRect(window()).size.width, content()->bounds().size.width);
        stop();
    }
}

TEST_F(SidePanelDockingTest, AWindowMovedMeanwhileOnlyLosesThePanelsWidth)
{
    struct Case {
        const char* name;
        double moveBy;
        bool restored;
    };
    // Ten points is the last distance that still counts as not moved. At 9 or 10 the window jumps
    // back to x = 100. At 11 it stays at 111 and just its width returns to 800.
    const Case cases[] = {{"moved by 9 points", 9, true}, {"moved by 10 points", 10, true},
                          {"moved by 11 points", 11, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAt(ns::Rect(100, 100, 800, 600));
        main()->openParticipantPanel();
        // Starts from the widened frame, so the move changes x alone and the width stays at 1120
        // until the panel closes.
        ns::Rect moved = window()->frame();
        moved.origin.x += c.moveBy;
        window()->setFrame(moved, false);
        main()->closeParticipantPanel();
        const ns::Rect expected =
            c.restored ? ns::Rect(100, 100, 800, 600) : ns::Rect(100 + c.moveBy, 100, 800, 600);
        EXPECT_EQ(window()->frame(), expected);
        stop();
    }
}

TEST_F(SidePanelDockingTest, PanelsComingBackFromFullScreenLeaveTheWindowFrameAlone)
{
    startAt(ns::Rect(100, 100, 800, 600));
    // With this flag set a panel docks into the window as it is. The panel then has to fit inside
    // the existing 800 points.
    side()->setIsOpenedWhenEnterFullScreen(true);
    main()->openParticipantPanel();
    EXPECT_TRUE(main()->isSidePanelShow());
    EXPECT_TRUE(panelAttached());
    EXPECT_EQ(window()->frame(), ns::Rect(100, 100, 800, 600));
    main()->closeParticipantPanel();
    EXPECT_FALSE(panelAttached());
    // Closing must not subtract a width that was never added, which would leave the window 480
    // points wide.
    EXPECT_EQ(window()->frame(), ns::Rect(100, 100, 800, 600));
    side()->setIsOpenedWhenEnterFullScreen(false);
}

TEST_F(SidePanelDockingTest, TheParticipantsDockAndCloseWithAnnouncements)
{
    startAt(ns::Rect(100, 100, 800, 600));
    main()->openParticipantPanel();
    EXPECT_TRUE(inPanel(plist()->containerView()));
    EXPECT_TRUE(side()->isParticipantViewInSidePanel());
    EXPECT_FALSE(plist()->isPlistWindowShowing());
    EXPECT_TRUE(plist()->isPlistViewShowing());
    // Opening again changes nothing.
    main()->openParticipantPanel();
    // A second widening would give 1440 points here, so the frame shows that opening a docked
    // panel again is harmless.
    EXPECT_EQ(window()->frame(), ns::Rect(100, 100, 800 + kPanel, 600));

    main()->closeParticipantPanel();
    EXPECT_FALSE(plist()->isPlistViewShowing());
    // The repeated opening is announced again although nothing moves, hence two "opened" entries
    // before the "closed" one.
    EXPECT_EQ(spoken(), (std::vector<std::string>{"Participants panel opened", "Participants panel opened",
                                                  "Participants panel closed"}));
}

TEST_F(SidePanelDockingTest, EachPanelOpensInItsOwnWindowWhenItCannotDock)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        bool participants, chat, captions;
    };
    // True means the panel is expected in a window of its own. A pop-out flag affects its own
    // panel alone, while full screen and an outgoing share keep all three from docking. The
    // lambdas look up side() and main() when called, so they act on the meeting of the current
    // pass.
    const Case cases[] = {
        {"participants popped out", [this] { side()->setPopupParticipantWindowEnalbe(true); },
         true, false, false},
        {"chat popped out", [this] { side()->setPopupChatWindowEnable(true); }, false, true,
         false},
        {"captions popped out", [this] { side()->setPopupCloseCaptionWindowEnalbe(true); },
         false, false, true},
        {"full screen", [this] { main()->setIsFullScreen(true); }, true, true, true},
        {"sending a share", [this] { setSending(true); }, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAt(ns::Rect(100, 100, 800, 600));
        // Has to follow startAt(), which creates the objects it changes, and precede the first
        // opening, since the place of a panel is chosen when it opens.
        c.setUp();
        main()->openParticipantPanel();
        // The two checks are opposites: the list is either in its own window or in the side panel,
        // never in both.
        EXPECT_EQ(plist()->isPlistWindowShowing(), c.participants);
        EXPECT_EQ(side()->isParticipantViewInSidePanel(), !c.participants);
        if (c.participants) {
            // The same container view is moved between the two places, so its window tells where
            // it really is.
            EXPECT_EQ(plist()->containerView()->window(), plist()->window());
        }
        main()->closeParticipantPanel();
        EXPECT_FALSE(plist()->isPlistViewShowing());

        main()->openChatWithChatId(kAnn);
        EXPECT_EQ(chat()->isChatWindowOpening(), c.chat);
        EXPECT_EQ(side()->isChatViewInSidePanel(), !c.chat);
        EXPECT_EQ(chat()->selectedChatId(), kAnn);
        main()->closeChat();
        EXPECT_FALSE(chat()->isChatShowing());

        main()->openCloseCaptionPanel();
        // getPanelVisible() speaks of the separate captions window. It stays false while the
        // captions are docked, so the docked state is checked through side().
        EXPECT_EQ(captions()->getPanelVisible(), c.captions);
        EXPECT_EQ(side()->isCloseCaptionViewInSidePanel(), !c.captions);
        main()->closeCloseCaptionPanel();
        EXPECT_FALSE(captions()->getPanelVisible());
        EXPECT_FALSE(side()->isCloseCaptionViewInSidePanel());

        // No panel stayed, and the window kept its frame throughout.
        EXPECT_FALSE(main()->isSidePanelShow());
        EXPECT_FALSE(panelAttached());
        // In the cases where a panel docks, this frame is reached because closing it narrowed the
        // window again.
        EXPECT_EQ(window()->frame(), ns::Rect(100, 100, 800, 600));
        // Full screen, the pop-out flags and the share are put back while the meeting is still up,
        // because main() and side() belong to it.
        main()->setIsFullScreen(false);
        side()->setPopupParticipantWindowEnalbe(false);
        side()->setPopupChatWindowEnable(false);
        setSending(false);
        stop();
    }
}

TEST_F(SidePanelDockingTest, APoppedOutListComesToTheMeetingWindowsScreen)
{
    ns::Screen::configure({screen(ns::Rect(0, 0, 1440, 900)), screen(ns::Rect(1440, 0, 1920, 1080))});
    // x = 2000 lies on the second screen, which spans 1440 to 3360.
    startAt(ns::Rect(2000, 100, 800, 600));
    side()->setPopupParticipantWindowEnalbe(true);
    main()->openParticipantPanel();
    ASSERT_TRUE(plist()->isPlistWindowShowing());
    const ns::Rect frame = plist()->window()->frame();
    // The list's window is centred on that screen: 1440 + 960 = 2400 across and 540 up, not on the
    // meeting window.
    EXPECT_EQ(frame.origin.x + frame.size.width / 2, 1440 + 1920 / 2);
    EXPECT_EQ(frame.origin.y + frame.size.height / 2, 1080 / 2);
    // Shown already, it stays where the user put it.
    main()->closeParticipantPanel();
    plist()->window()->setFrameOrigin({1500, 40});
    // Puts the list's window up directly, so the opening that follows finds it showing and must
    // not centre it again.
    plist()->showWindow();
    main()->openParticipantPanel();
    EXPECT_EQ(plist()->window()->frame().origin, ns::Point(1500, 40));
    side()->setPopupParticipantWindowEnalbe(false);
}

TEST_F(SidePanelDockingTest, TheChatDocksBelowTheParticipantsAndKeepsItsReceiver)
{
    startAt(ns::Rect(100, 100, 800, 600));
    // Gives the chat something to clear: opening it counts as reading, so the 3 must drop to 0.
    chat()->setUnread(3);
    main()->openParticipantPanel();
    main()->openChatWithChatId(kAnn);
    EXPECT_EQ(chat()->selectedChatId(), kAnn);
    EXPECT_EQ(chat()->unread(), 0);
    ASSERT_TRUE(inPanel(chat()->getChatView()));
    ASSERT_TRUE(inPanel(plist()->containerView()));
    // Both share the panel's height without overlapping, participants on top.
    auto inPanelCoordinates = [this](ns::View* view) { return view->convertRectToView(view->bounds(), panel()); };
    // The two views sit in different wrappers, so their own frames cannot be compared. Both are
    // converted to the panel's coordinates first.
    const ns::Rect list = inPanelCoordinates(plist()->containerView());
    const ns::Rect talk = inPanelCoordinates(chat()->getChatView());
    EXPECT_TRUE(ns::containsRect(panel()->bounds(), list));
    EXPECT_TRUE(ns::containsRect(panel()->bounds(), talk));
    EXPECT_GT(list.size.height, 0);
    EXPECT_GT(talk.size.height, 0);
    EXPECT_FALSE(ns::intersectsRect(list, talk));
    // Which y is higher up depends on the panel's orientation: in a flipped view the smaller y is
    // on top, otherwise the larger one.
    const bool listOnTop = panel()->isFlipped() ? list.origin.y < talk.origin.y : list.origin.y > talk.origin.y;
    EXPECT_TRUE(listOnTop);
    // The window widened once only.
    EXPECT_EQ(window()->frame(), ns::Rect(100, 100, 800 + kPanel, 600));

    // The "keep the receiver" id leaves the conversation as it is.
    main()->openChatWithChatId(0xFFFFFFFE);
    EXPECT_EQ(chat()->selectedChatId(), kAnn);

    // Closing one keeps the panel for the other; the last one takes it away.
    main()->closeParticipantPanel();
    EXPECT_TRUE(main()->isSidePanelShow());
    EXPECT_TRUE(inPanel(chat()->getChatView()));
    main()->closeChat();
    EXPECT_FALSE(main()->isSidePanelShow());
    EXPECT_EQ(window()->frame(), ns::Rect(100, 100, 800, 600));
    // Stops the test before back() is called on an empty list, which is undefined.
    ASSERT_FALSE(spoken().empty());
    EXPECT_EQ(spoken().back(), "Chat closed");
}

TEST_F(SidePanelDockingTest, PoppingTheChatOutAndDockingItBackKeepsTheConversation)
{
    startAt(ns::Rect(100, 100, 800, 600));
    main()->openChatWithChatId(kAnn);
    ASSERT_TRUE(side()->isChatViewInSidePanel());
    // "Pop Out": the flag, then the chat closes and opens again.
    side()->setPopupChatWindowEnable(true);
    EXPECT_TRUE(side()->isPopupChatWindowEnabled());
    main()->closeChat();
    // The conversation with Ann has to survive the close, because this id names no receiver of its
    // own.
    main()->openChatWithChatId(0xFFFFFFFE);
    EXPECT_TRUE(chat()->isChatWindowOpening());
    EXPECT_EQ(chat()->getChatView()->window(), chat()->chatWindow());
    EXPECT_EQ(chat()->selectedChatId(), kAnn);
    // The chat was the panel's sole content, so the panel goes and the window gives its 320 points
    // back.
    EXPECT_FALSE(main()->isSidePanelShow());
    EXPECT_EQ(window()->frame(), ns::Rect(100, 100, 800, 600));
    // The chat window's dock command: the flag off, closed and opened again.
    side()->setPopupChatWindowEnable(false);
    main()->closeChat();
    main()->openChatWithChatId(0xFFFFFFFE);
    EXPECT_FALSE(chat()->isChatWindowOpening());
    EXPECT_TRUE(side()->isChatViewInSidePanel());
    EXPECT_EQ(chat()->selectedChatId(), kAnn);
    EXPECT_EQ(window()->frame(), ns::Rect(100, 100, 800 + kPanel, 600));
    // The meeting core keeps the flag: it was told twice.
    EXPECT_EQ(core().recorder().count("IRnxConfMgrAPI", 0, 50), 2u);
}

TEST_F(SidePanelDockingTest, TheCaptionsReplaceTheOtherPanelsAndTurnTheButtonOn)
{
    startAt(ns::Rect(100, 100, 800, 600));
    main()->openParticipantPanel();
    main()->openChatWithChatId(kAnn);
    // The captions do not share the panel: opening them takes out both the participants and the
    // chat.
    main()->openCloseCaptionPanel();
    EXPECT_TRUE(side()->isCloseCaptionViewInSidePanel());
    EXPECT_FALSE(side()->isParticipantViewInSidePanel());
    EXPECT_FALSE(side()->isChatViewInSidePanel());
    EXPECT_TRUE(main()->toolbarController()->isClosedCaptionButtonOn());
    // The panel stayed through the exchange: the window is widened once.
    EXPECT_TRUE(main()->isSidePanelShow());
    EXPECT_EQ(window()->frame(), ns::Rect(100, 100, 800 + kPanel, 600));

    // Opening the participants replaces the transcript in turn.
    main()->openParticipantPanel();
    EXPECT_FALSE(side()->isCloseCaptionViewInSidePanel());
    EXPECT_TRUE(side()->isParticipantViewInSidePanel());

    // The captions push the participants out once more, so closing them leaves the panel empty.
    // The replaced list does not return, and the window narrows.
    main()->openCloseCaptionPanel();
    main()->closeCloseCaptionPanel();
    EXPECT_FALSE(main()->isSidePanelShow());
    EXPECT_EQ(window()->frame(), ns::Rect(100, 100, 800, 600));
}

TEST_F(SidePanelDockingTest, TheChatMayChangeItsSplitAgainOnceThePanelSettles)
{
    startAt(ns::Rect(100, 100, 800, 600));
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    // The steps run in one meeting and build on each other, so their order matters. The chat is
    // docked first and must still be docked after every later step.
    const Case cases[] = {
        {"docking the chat", [this] { main()->openChatWithChatId(kAnn); }},
        {"docking the chat again", [this] { side()->addChatView(); }},
        {"docking the participants beside it", [this] { main()->openParticipantPanel(); }},
        {"docking the participants again", [this] { side()->addParticipantView(); }},
        {"closing the participants", [this] { main()->closeParticipantPanel(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_TRUE(side()->isChatViewInSidePanel());
        // The permission comes back a moment after the panel is rearranged, so the run loop needs
        // to turn before it is checked.
        runFor(0.02);
        EXPECT_FALSE(chat()->cannotChangeSplitView());
    }
    // While the panel rearranges, the chat keeps its split still.
    side()->addChatView();
    // Read before the run loop turns, which is the one moment when the split is still held.
    EXPECT_TRUE(chat()->cannotChangeSplitView());
    runFor(0.02);
    EXPECT_FALSE(chat()->cannotChangeSplitView());
}

TEST_F(SidePanelDockingTest, TheEdgeDragResizesThePanelOnReleaseWithinItsLimits)
{
    startAt(ns::Rect(100, 100, 800, 600));
    main()->openParticipantPanel();
    const double right = content()->bounds().size.width;
    const double edge = right - kPanel;
    const double y = 300;
    // 9 points left of the edge grabs it, 11 points does not.
    mouse(ns::EventType::LeftMouseDown, {edge - 11, y});
    EXPECT_FALSE(main()->isDraggingSidePanel());
    mouse(ns::EventType::LeftMouseUp, {edge - 11, y});
    mouse(ns::EventType::LeftMouseDown, {edge - 9, y});
    ASSERT_TRUE(main()->isDraggingSidePanel());
    // Kept for the whole drag and read again after the release, when it has left the content view.
    ns::View* outline = side()->getDraggingView();
    EXPECT_EQ(outline->superview(), content());

    struct Step {
        double x;
        double width;
    };
    // Each drag adds the distance moved left since the last one, rounded up
    // to a whole point, between 300 and 500.
    const Step steps[] = {{edge - 9 - 100.4, 421}, {edge - 9 - 300, 500}, {edge - 9 + 400, 300}, {edge - 9 + 380, 320}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        mouse(ns::EventType::LeftMouseDragged, {s.x, y});
        EXPECT_EQ(outline->frame().size.width, s.width);
        // The outline's right edge stays fixed while its left edge follows the width.
        EXPECT_EQ(outline->frame().origin.x, right - s.width);
        // Only the outline moves until the release.
        EXPECT_EQ(panel()->frame().size.width, kPanel);
    }
    // 100 points left of the last drag, so 320 becomes 420, well inside the limits.
    mouse(ns::EventType::LeftMouseDragged, {edge - 9 + 280, y});
    EXPECT_EQ(outline->frame().size.width, 420);
    mouse(ns::EventType::LeftMouseUp, {edge - 9 + 280, y});
    EXPECT_FALSE(main()->isDraggingSidePanel());
    EXPECT_EQ(outline->superview(), nullptr);
    // The value of right was taken before the drag and still holds, so the panel grows at the
    // expense of the videos and not of the window.
    EXPECT_EQ(panel()->frame(), ns::Rect(right - 420, 0, 420, content()->bounds().size.height));
    EXPECT_EQ(main()->getSidePanelWidth(), 420);
    EXPECT_EQ(layout()->getMainViewResizingRect(window()).size.width, right - 420);
}

TEST_F(SidePanelDockingTest, TheCursorShowsTheGrabZoneOnlyWhileThePanelShows)
{
    startAt(ns::Rect(100, 100, 800, 600));
    ns::Application& app = ns::Application::shared();
    app.setCurrentCursor(ns::CursorKind::Arrow);
    // With no panel docked, x = 480 is an ordinary point of the content, although a 320-point
    // panel would begin there.
    mouse(ns::EventType::MouseMoved, {800 - kPanel, 300});
    EXPECT_EQ(app.currentCursor(), ns::CursorKind::Arrow);
    main()->openParticipantPanel();
    const double edge = content()->bounds().size.width - kPanel;
    // The zone reaches to both sides of the edge, so 5 points inside the panel and 5 points
    // outside both show the resize cursor.
    mouse(ns::EventType::MouseMoved, {edge + 5, 300});
    EXPECT_EQ(app.currentCursor(), ns::CursorKind::ResizeLeftRight);
    mouse(ns::EventType::MouseMoved, {edge - 5, 300});
    EXPECT_EQ(app.currentCursor(), ns::CursorKind::ResizeLeftRight);
    mouse(ns::EventType::MouseMoved, {edge - 50, 300});
    EXPECT_EQ(app.currentCursor(), ns::CursorKind::Arrow);
}

} // namespace
} // namespace confuitest
