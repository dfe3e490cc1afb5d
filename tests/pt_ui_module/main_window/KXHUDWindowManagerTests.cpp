// HUD notices as real windows on configured screens: where they stack and
// when they start a new column, how they grow for long texts, the 5 s
// display and 0.8 s fade on the virtual clock (held by a modal loop), the
// hovered drawing, the quiet period for presence notices and chat notices
// that update or click through.
#include "main_window/KXHUDWindowController.h"
#include "main_window/KXHUDWindowManager.h"
#include "main_window/KXHUDWindowModel.h"
#include "main_window/KXHUDWindowView.h"

#include "support/VirtualTime.h"

#include "ns/Accessibility.h"
#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/Screen.h"
#include "ns/ScreenReader.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Runs the notices on the virtual clock and a 1440 x 900 screen whose visible area ends at 875.
// The manager is a shared instance, so each test begins and ends without notices of another one.
class KXHUDWindowManagerTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        useScreens({{ns::Rect(0, 0, 1440, 900), ns::Rect(0, 0, 1440, 875)}});
    }
    void TearDown() override
    {
        // The manager goes first, while the screens and the clock its notices use are still in
        // place.
        KXHUDWindowManager::resetForTesting();
        ns::Screen::resetForTesting();
        VirtualTimeTest::TearDown();
    }

    // Each pair is a screen's full frame and its visible part; placement is expected to follow the
    // second.
    static void useScreens(const std::vector<std::pair<ns::Rect, ns::Rect>>& screens)
    {
        std::vector<ns::ScreenDescription> descriptions;
        for (const auto& [frame, visible] : screens) {
            ns::ScreenDescription description;
            description.frame = frame;
            description.visibleFrame = visible;
            descriptions.push_back(description);
        }
        ns::Screen::configure(descriptions);
    }
    static KXHUDWindowManager* manager() { return KXHUDWindowManager::sharedInstance(); }
    // The title is optional: std::nullopt means no title at all and leads to a different layout
    // than a text does.
    static ns::Ref<KXHUDWindowModel> notice(const std::string& desc, std::optional<std::string> title = "Title")
    {
        auto model = ns::make<KXHUDWindowModel>();
        model->desc = desc;
        model->title = std::move(title);
        return model;
    }
    // Shows a notice and answers its controller (the last in the list).
    static KXHUDWindowController* show(ns::Ref<KXHUDWindowModel> model)
    {
        // The last controller is the new notice only if one was added. When a chat notice updates
        // an open one, or the manager no longer tracks notices, this answers another controller or
        // null, so those tests call the manager directly.
        manager()->showWithHUDWindowModel(std::move(model));
        const auto& controllers = manager()->controllers();
        return controllers.empty() ? nullptr : controllers.back().get();
    }
    static ns::Point origin(KXHUDWindowController* hud) { return hud->window()->frame().origin; }
};

// Positions are worked out from the window's constants. The first notice keeps 10 from the right
// and 5 from the top, and the next ones follow directly below without a gap.
TEST_F(KXHUDWindowManagerTest, NoticesStackDownAndStartANewColumnWhenTheNextWouldLeaveTheVisibleArea)
{
    constexpr double w = KXHUDWindowController::kWindowWidth;
    constexpr double h = KXHUDWindowController::kWindowHeight;
    struct Case {
        const char* label;
        ns::Rect visible;
        std::vector<ns::Point> origins;
    };
    // In the short area the top is 15 + 2h + 5, so the first notice lies at 15 + h and the second
    // at 15. A third would lie at 15 - h, below the area, and so starts a column one width further
    // left at the first one's height.
    const Case cases[] = {
        {"tall screen", ns::Rect(0, 0, 1440, 875),
         {{1440 - w - 10, 875 - h - 5}, {1440 - w - 10, 875 - 2 * h - 5}, {1440 - w - 10, 875 - 3 * h - 5}}},
        // The second lands exactly on the bottom and stays; the third starts
        // a column flush to the left of the second.
        {"short area", ns::Rect(0, 15, 1440, 2 * h + 5),
         {{1440 - w - 10, 15 + h}, {1440 - w - 10, 15}, {1440 - 2 * w - 10, 15 + h}}},
        // A visible area that does not start at x = 0 (a second screen in
        // front, or a dock on the left) keeps the notices inside it.
        {"offset area", ns::Rect(1440, 0, 1920, 1050), {{1440 + 1920 - w - 10, 1050 - h - 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Notices of the row before would otherwise still be stacked and push the new ones down.
        KXHUDWindowManager::resetForTesting();
        // The full frame is 1200 high while the tall case's visible area ends at 875, so a
        // placement by the full frame would miss the expected origins.
        useScreens({{ns::Rect(c.visible.origin.x, 0, c.visible.size.width, 1200), c.visible}});
        for (size_t i = 0; i < c.origins.size(); ++i) {
            KXHUDWindowController* hud = show(notice("notice " + std::to_string(i)));
            ASSERT_NE(hud, nullptr);
            EXPECT_TRUE(hud->window()->isVisible());
            EXPECT_EQ(origin(hud), c.origins[i]) << "notice " << i;
        }
    }
}

TEST_F(KXHUDWindowManagerTest, ALongTextGrowsItsNoticeAndPushesTheNextOneDown)
{
    KXHUDWindowController* longOne = show(notice(std::string(600, 'x') + " end"));
    ASSERT_NE(longOne, nullptr);
    const double height = longOne->window()->frame().size.height;
    EXPECT_GT(height, KXHUDWindowController::kWindowHeight);
    KXHUDWindowController* next = show(notice("short"));
    ASSERT_NE(next, nullptr);
    // Origins are bottom edges, so the next notice of normal height lies exactly one such height
    // below the long one's bottom, however tall that is.
    EXPECT_EQ(origin(next).y, origin(longOne).y - KXHUDWindowController::kWindowHeight);
    // The top edge stays at 870, as for a notice of normal height: the window grows downwards.
    EXPECT_DOUBLE_EQ(origin(longOne).y + height, 875 - 5);
}

// The fade value counts down the seconds left, from 0.8 to 0, and the window closes at the end of
// it.
TEST_F(KXHUDWindowManagerTest, ANoticeShowsFiveSecondsThenFadesInEightTenthsAndCloses)
{
    KXHUDWindowController* hud = show(notice("Recording started"));
    ASSERT_NE(hud, nullptr);
    // Held here: the manager lets go of the notice when it closes.
    ns::Ref<KXHUDWindowController> keep = ns::refOf(hud);
    ns::Ref<ns::Window> window = ns::refOf(hud->window());
    KXHUDWindowView* view = hud->contentView();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->fadeValue(), 0.8f);

    runFor(4.95);
    // 4.95 s and 0.05 s bracket the start of the fade at 5 s.
    EXPECT_FALSE(hud->inFadeoutProcess());
    runFor(0.05);
    EXPECT_TRUE(hud->inFadeoutProcess());
    runFor(0.7);
    EXPECT_TRUE(window->isVisible());
    // After 0.7 s of fading 0.1 is left. The tolerance allows for the rounding of repeated float
    // steps.
    EXPECT_NEAR(view->fadeValue(), 0.1f, 1e-5);
    runFor(0.1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(manager()->controllers().empty());
}

TEST_F(KXHUDWindowManagerTest, AModalLoopHoldsTheDisplayTimeAndTheFade)
{
    KXHUDWindowController* hud = show(notice("Held"));
    ASSERT_NE(hud, nullptr);
    ns::Ref<KXHUDWindowController> keep = ns::refOf(hud);
    ns::Ref<ns::Window> window = ns::refOf(hud->window());
    // Time passes here only in the modal mode, where the notice's timers do not fire, so 30 s
    // leave even the 5 s display unfinished.
    runFor(30, ns::RunLoopMode::ModalPanel);
    EXPECT_FALSE(hud->inFadeoutProcess());
    // Back in the default mode the overdue display time ends; the fade then
    // waits for another modal loop too.
    runFor(0.1);
    ASSERT_TRUE(hud->inFadeoutProcess());
    runFor(30, ns::RunLoopMode::ModalPanel);
    EXPECT_TRUE(window->isVisible());
    // The whole fade of 0.8 s fits into this one second in the default mode.
    runFor(1.0);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(KXHUDWindowManagerTest, AHoveredNoticeShowsItsCloseButtonAndStillCloses)
{
    KXHUDWindowController* hud = show(notice("hover me"));
    ASSERT_NE(hud, nullptr);
    ns::Ref<ns::Window> window = ns::refOf(hud->window());
    KXHUDWindowView* view = hud->contentView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(hud->closeButton()->isHidden());
    auto entered = ns::Event::trackingEvent(ns::EventType::MouseEntered, {20, 20}, window.get(), nullptr);
    view->mouseEntered(*entered);
    EXPECT_FALSE(hud->closeButton()->isHidden());
    EXPECT_DOUBLE_EQ(view->drawingOpacity(), KXHUDWindowView::kHoveredOpacity);
    // 5 s of display and 0.8 s of fading: hovering changes the drawing but does not hold the
    // notice.
    runFor(5.8);
    EXPECT_FALSE(window->isVisible());

    // The close button closes at once.
    KXHUDWindowController* other = show(notice("close me"));
    ASSERT_NE(other, nullptr);
    ns::Ref<ns::Window> otherWindow = ns::refOf(other->window());
    other->closeButton()->performClick(nullptr);
    // No time has passed since the click, so the close button skips the fade.
    EXPECT_FALSE(otherWindow->isVisible());
    EXPECT_TRUE(manager()->controllers().empty());
}

TEST_F(KXHUDWindowManagerTest, ANoticeWithoutTitleShowsItsTextInTheLongField)
{
    KXHUDWindowController* titled = show(notice("body", "Alice"));
    KXHUDWindowController* plain = show(notice("only text", std::nullopt));
    ASSERT_NE(titled, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(titled->titleField()->isHidden());
    EXPECT_EQ(titled->titleField()->stringValue(), "Alice");
    EXPECT_TRUE(titled->longDescField()->isHidden());
    EXPECT_TRUE(plain->titleField()->isHidden());
    EXPECT_TRUE(plain->descField()->isHidden());
    EXPECT_FALSE(plain->longDescField()->isHidden());
    EXPECT_EQ(plain->longDescField()->stringValue(), "only text");
}

// A new manager holds back presence notices, and so does one that was just reset. Other notices
// are shown meanwhile, and after 60 s presence notices come through as well.
TEST_F(KXHUDWindowManagerTest, PresenceNoticesWaitForTheQuietPeriodAfterAReset)
{
    auto presence = [] {
        auto model = notice("Bob is online");
        model->isPresenceChangeMessage = true;
        return model;
    };
    manager()->showWithHUDWindowModel(presence());
    EXPECT_TRUE(manager()->controllers().empty());
    manager()->resetManager();
    manager()->showWithHUDWindowModel(presence());
    EXPECT_TRUE(manager()->controllers().empty());
    manager()->showWithHUDWindowModel(notice("not presence"));
    EXPECT_EQ(manager()->controllers().size(), 1u);
    runFor(60);
    EXPECT_FALSE(manager()->ignoreNormalMessage());
    manager()->showWithHUDWindowModel(presence());
    // The earlier notice was gone after 5.8 s, so the single controller is the presence notice.
    EXPECT_EQ(manager()->controllers().size(), 1u) << "the first notice faded meanwhile";
}

// A chat notice replaces the text of an open notice with the same friend id. Without such a notice
// its window stays hidden, and its action runs by itself after half a second.
TEST_F(KXHUDWindowManagerTest, AChatNoticeUpdatesItsSendersNoticeOrClicksThroughUnseen)
{
    std::vector<std::optional<std::string>> clicked;
    auto chat = [&](const std::string& from, const std::string& text) {
        auto model = notice(text, from);
        model->friendId = from;
        model->isPTChatMessage = true;
        model->action = [&](const std::optional<std::string>& id) { clicked.push_back(id); };
        return model;
    };
    // An ordinary notice, not a chat one: the friend id alone decides what is updated.
    auto first = notice("first", "carol");
    first->friendId = "carol";
    KXHUDWindowController* hud = show(first);
    ASSERT_NE(hud, nullptr);
    manager()->showWithHUDWindowModel(chat("carol", "second"));
    EXPECT_EQ(manager()->controllers().size(), 1u);
    EXPECT_EQ(hud->descField()->stringValue(), "second");

    KXHUDWindowController* unseen = show(chat("dave", "hello"));
    ASSERT_NE(unseen, nullptr);
    EXPECT_FALSE(unseen->window()->isVisible());
    runFor(0.4);
    EXPECT_TRUE(clicked.empty());
    runFor(0.1);
    // Between 0.4 s and 0.5 s the action ran once, with the sender's id. Carol's action is absent
    // because her message only updated a notice.
    EXPECT_EQ(clicked, (std::vector<std::optional<std::string>>{std::string("dave")}));
    EXPECT_TRUE(unseen->inFadeoutProcess());
}

TEST_F(KXHUDWindowManagerTest, AChatNoticeWithoutSenderNeverTakesOverAnotherNoticeWithoutSender)
{
    KXHUDWindowController* plain = show(notice("Meeting locked"));
    ASSERT_NE(plain, nullptr);
    // Neither notice has a friend id. An empty id must match nothing, or the chat text would
    // overwrite "Meeting locked".
    EXPECT_EQ(manager()->hudWindowControllerWithFriendId(""), nullptr);
    auto chat = notice("hello", "someone");
    chat->isPTChatMessage = true;
    manager()->showWithHUDWindowModel(chat);
    EXPECT_EQ(plain->descField()->stringValue(), "Meeting locked");
    EXPECT_EQ(manager()->controllers().size(), 2u);
}

// After cleanUp() new notices are kept apart from the ordinary list, yet they still have to live
// through their display and fade and then be let go.
TEST_F(KXHUDWindowManagerTest, ANoticeShownAfterTheManagersCleanUpStillFadesAndClosesUntracked)
{
    manager()->cleanUp();
    manager()->showWithHUDWindowModel(notice("After clean-up"));
    EXPECT_TRUE(manager()->controllers().empty());
    ASSERT_EQ(manager()->untrackedCount(), 1u);
    // The controller list is empty, so the window has to be found among the application's windows
    // by its class name and by being visible.
    ns::Window* window = nullptr;
    for (const auto& candidate : ns::Application::shared().windows()) {
        if (candidate->className() == "KXHUDWindow" && candidate->isVisible())
            window = candidate.get();
    }
    ASSERT_NE(window, nullptr);
    ns::Ref<ns::Window> keep = ns::refOf(window);
    // The first of a column, since nothing is placed against it.
    EXPECT_EQ(window->frame().origin,
              ns::Point(1440 - window->frame().size.width - 10, 875 - window->frame().size.height - 5));
    runFor(5.0 + 0.8);
    EXPECT_FALSE(keep->isVisible());
    // The count falls back to 0 with the closing, so the manager does not hold on to finished
    // notices.
    EXPECT_EQ(manager()->untrackedCount(), 0u);
}

// The reader is running and the window takes the focus and posts a focus change itself, so silence
// comes from the window not being an element and not from a lack of events.
TEST_F(KXHUDWindowManagerTest, TheNoticeIsNoElementForAssistiveTechnology)
{
    KXHUDWindowController* hud = show(notice("Quiet"));
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->window()->isAccessibilityElement());
    ns::ScreenReader::shared().setRunning(true);
    hud->window()->makeKeyAndOrderFront();
    ns::accessibilityPostNotification(hud->window(), ns::AccessibilityFocusedUIElementChangedNotification);
    EXPECT_TRUE(ns::ScreenReader::shared().heard().empty());
    // The reader is shared, so its running state is put back for the tests that follow.
    ns::ScreenReader::shared().resetForTesting();
}

} // namespace
