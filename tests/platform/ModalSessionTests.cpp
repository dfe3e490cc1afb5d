/*
 * Checks how an application-modal window starts, filters input and run loop work, and ends. The
 * fixture gives a main window on screen and a panel not yet shown, and the views in both write to
 * one shared log. A modal run blocks its caller, so whatever is to stop it is queued on the main
 * run loop beforehand, in a mode the session serves, or left to the installed responder. Virtual
 * time then shows at which second the run returned.
 */
#include "ModalFixture.h"

#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/ModalSession.h"
#include "ns/Perform.h"
#include "ns/Timer.h"
#include "ns/View.h"

#include <optional>
#include <string>
#include <vector>

namespace modal_session_tests {

using ns::RunLoopMode;

// Logs clicks; takes Return as its key equivalent when it has a code for it.
class ButtonLikeView : public ns::View {
public:
    // The log is borrowed, so the vector must outlive the view.
    ButtonLikeView(std::string name, std::vector<std::string>* log)
        : View(ns::Rect(10, 10, 80, 30)), name_(std::move(name)), log_(log)
    {
    }
    void mouseDown(ns::Event&) override { log_->push_back(name_ + " clicked"); }
    // Lets a click reach mouseDown even when the view's window is not the key window.
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    bool performKeyEquivalent(ns::Event& event) override
    {
        // Without a code the view declines Return, so the key can go on to another view or end
        // nothing.
        if (!returnCode || event.keyCode() != ns::KeyCode::Return)
            return false;
        log_->push_back(name_ + " pressed");
        ns::Application::shared().stopModalWithCode(*returnCode);
        return true;
    }

    // Empty means the view is no default button. With 7 set, Return ends the running session with
    // 7.
    std::optional<int64_t> returnCode;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

class ModalSessionTest : public modal_fixture::ModalTest {
protected:
    // The base class must go first: it resets the application, and the windows have to be made in
    // the fresh one.
    void SetUp() override
    {
        ModalTest::SetUp();
        main = showWindow(ns::Rect(0, 0, 300, 300), "main");
        // Made but not ordered front, so it is the modal run that has to show it and make it key.
        panel = ns::make<ns::Window>(ns::Rect(400, 400, 200, 100), ns::WindowStyleMask::Titled);
        panel->setTitle("panel");
        mainView = addButton(main, "mainView");
        panelView = addButton(panel, "panelView");
    }
    ns::Ref<ButtonLikeView> addButton(const ns::Ref<ns::Window>& window, std::string name)
    {
        auto view = ns::make<ButtonLikeView>(std::move(name), &log);
        window->contentView()->addSubview(view);
        return view;
    }
    // Clicks at a point inside the view (10,10 80x30) of the window.
    void clickIn(const ns::Ref<ns::Window>& window)
    {
        // The view spans 10 to 90 across and 10 to 40 up, so 20,20 hits it. Events are posted in
        // screen coordinates, hence the conversion.
        ns::Point p = window->convertPointToScreen({20, 20});
        app().postMouseEvent(ns::EventType::LeftMouseDown, p);
        app().postMouseEvent(ns::EventType::LeftMouseUp, p);
    }
    // Runs block `delay` seconds from now in the given modes.
    void at(double delay, std::function<void()> block, RunLoopMode modes = RunLoopMode::Common)
    {
        // Common mode is served during a modal session as well as outside one, so a block queued
        // with the default argument runs in both.
        ns::RunLoop::main().after(delay, std::move(block), modes);
    }
    // A responder that must not be asked.
    static ns::ModalResponder::Handler never()
    {
        // Declining after the failure is recorded lets the session abort, so the test goes on to
        // finish.
        return [](const ns::ModalRequest& r) -> std::optional<int64_t> {
            ADD_FAILURE() << "responder asked about a " << ns::modalKindName(r.kind);
            return std::nullopt;
        };
    }

    // Declared ahead of the windows and views because members are destroyed in reverse order, and
    // the views hold a pointer to it.
    std::vector<std::string> log;
    ns::Ref<ns::Window> main;
    ns::Ref<ns::Window> panel;
    ns::Ref<ButtonLikeView> mainView;
    ns::Ref<ButtonLikeView> panelView;
};

// Nothing is queued, so the run has only the responder to end it. Key state and level are captured
// inside the handler since they hold only during the session; afterwards the level is back to
// normal, and no virtual time has passed.
TEST_F(ModalSessionTest, TheResponderEndsAModalWindowThatNothingElseEnds)
{
    std::vector<ns::ModalRequest> asked;
    int levelDuring = 0;
    bool keyDuring = false;
    ns::ModalResponder::set([&](const ns::ModalRequest& r) -> std::optional<int64_t> {
        asked.push_back(r);
        levelDuring = panel->level();
        keyDuring = panel->isKeyWindow();
        EXPECT_EQ(app().modalWindow(), panel.get());
        return 42;
    });

    EXPECT_EQ(app().runModalForWindow(panel.get()), 42);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, ns::ModalKind::Window);
    EXPECT_EQ(asked[0].window, panel.get());
    EXPECT_EQ(asked[0].defaultResponse, ns::ModalResponder::kDefaultButton);
    EXPECT_EQ(levelDuring, ns::WindowLevel::ModalPanel);
    EXPECT_TRUE(keyDuring);
    EXPECT_EQ(app().modalWindow(), nullptr);
    EXPECT_EQ(panel->level(), ns::WindowLevel::Normal);
    EXPECT_EQ(elapsed(), 0);
}

TEST_F(ModalSessionTest, StopsFromModalModeWorkEndTheLoopBeforeTheResponderIsAsked)
{
    struct Case {
        const char* name;
        std::function<void()> stop;
        int64_t expected;
    };
    const std::vector<Case> cases = {
        {"stopModal", [this] { app().stopModal(); }, ns::ModalResponse::Stop},
        {"abortModal", [this] { app().abortModal(); }, ns::ModalResponse::Abort},
        {"stopModalWithCode", [this] { app().stopModalWithCode(5); }, 5},
    };
    // A stop that is already queued must win, so being asked at all is a failure.
    ns::ModalResponder::set(never());
    for (auto& c : cases) {
        // The clock runs on from case to case, so each one is measured from its own start.
        double start = elapsed();
        // Later work must still be waiting when the loop returns.
        bool later = false;
        at(5, c.stop, RunLoopMode::ModalPanel);
        at(9, [&] { later = true; }, RunLoopMode::ModalPanel);
        EXPECT_EQ(app().runModalForWindow(panel.get()), c.expected) << c.name;
        EXPECT_EQ(elapsed() - start, 5) << c.name;
        EXPECT_FALSE(later) << c.name;
        // Runs the block due at 9 seconds now. It refers to this iteration's flag, and left queued
        // it would fire during the next case, after that flag is gone.
        runUntilIdle(RunLoopMode::ModalPanel);
    }
}

// The default-mode work is due at 1 second and the common-mode timer at 2. The session passes over
// the first, ends on the second, and the overdue work still runs once the default mode is served
// again.
TEST_F(ModalSessionTest, DefaultModeWorkWaitsWhileCommonModeWorkRuns)
{
    std::vector<std::string> ran;
    ns::perform(main.get(), "refresh", 1, [&] { ran.push_back("default"); });
    auto timer = ns::Timer::timer(2, false, nullptr, [&](ns::Timer&) {
        ran.push_back("common");
        app().stopModalWithCode(1);
    });
    ns::RunLoop::main().addTimer(timer, RunLoopMode::Common);
    ns::ModalResponder::set(never());

    EXPECT_EQ(app().runModalForWindow(panel.get()), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"common"}));
    EXPECT_EQ(elapsed(), 2);
    runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"common", "default"}));
}

// Covers both ways of having no answer: no responder installed, as the fixture leaves it, and one
// that declines.
TEST_F(ModalSessionTest, WithoutAnAnswerTheSessionAbortsAndSaysWhy)
{
    ns::perform(main.get(), "later", 1, [] {});  // default mode: cannot end it
    EXPECT_EQ(app().runModalForWindow(panel.get()), ns::ModalResponse::Abort);
    EXPECT_TRUE(logged("no modal responder answer"));
    EXPECT_EQ(app().modalWindow(), nullptr);

    // Otherwise the message from the first run would satisfy the second check.
    logLines.clear();
    ns::ModalResponder::set([](const ns::ModalRequest&) { return std::nullopt; });
    EXPECT_EQ(app().runModalForWindow(panel.get()), ns::ModalResponse::Abort);
    EXPECT_TRUE(logged("no modal responder answer"));
}

TEST_F(ModalSessionTest, TheDefaultAnswerPressesTheDefaultButton)
{
    ns::ModalResponder::set(ns::ModalResponder::answerDefault());
    // The default answer acts as a press of Return: the view takes the key, stops the session with
    // 7, and the run returns that 7.
    panelView->returnCode = 7;
    EXPECT_EQ(app().runModalForWindow(panel.get()), 7);
    EXPECT_EQ(log, (std::vector<std::string>{"panelView pressed"}));

    // No default button: the answer cannot end it, so it aborts.
    panelView->returnCode.reset();
    EXPECT_EQ(app().runModalForWindow(panel.get()), ns::ModalResponse::Abort);
    EXPECT_TRUE(logged("not stopped"));

    // A push button with Return as its key equivalent is the default button.
    auto ok = ns::Button::buttonWithTitle("OK", [this](ns::Object*) { app().stopModalWithCode(ns::ModalResponse::OK); });
    // panelView has no code by now and declines Return, so the key gets to this button, whose
    // action supplies the result.
    ok->setKeyEquivalent("\r");
    panel->contentView()->addSubview(ok);
    EXPECT_EQ(app().runModalForWindow(panel.get()), ns::ModalResponse::OK);
}

TEST_F(ModalSessionTest, OnlyTheModalWindowGetsInputWhileTheSessionRuns)
{
    auto helper = ns::make<ns::Panel>(ns::Rect(700, 0, 100, 100), ns::WindowStyleMask::Titled);
    helper->setWorksWhenModal(true);
    helper->orderFront();
    auto helperView = addButton(helper, "helperView");
    ns::ModalResponder::set(never());
    // The input is sent from inside the session, because posted events are delivered at once and
    // would otherwise meet no modal window.
    at(1, [&] {
        clickIn(main);
        clickIn(panel);
        app().postKeyEvent(ns::EventType::KeyDown, 0, "a");  // to the modal (key) window
        clickIn(helper);
    });
    at(2, [&] { app().stopModal(); });

    app().runModalForWindow(panel.get());
    EXPECT_EQ(log, (std::vector<std::string>{"panelView clicked", "helperView clicked"}));
    // The views do not handle a plain letter, so the window that received it counts it as
    // unhandled.
    EXPECT_EQ(panel->unhandledKeyEvents(), 1u);
    EXPECT_EQ(main->unhandledKeyEvents(), 0u);

    clickIn(main);  // the session is over
    EXPECT_EQ(log.back(), "mainView clicked");
}

TEST_F(ModalSessionTest, SessionsRunByStepsAskTheResponderEachStep)
{
    int steps = 0;
    bool ticked = false;
    ns::ModalResponder::set([&](const ns::ModalRequest& r) -> std::optional<int64_t> {
        EXPECT_EQ(r.kind, ns::ModalKind::Session);
        // Declining ends a blocking run, but a stepped session just reports Continue. Steps one
        // and two decline, and step three answers Cancel.
        if (++steps < 3)
            return std::nullopt;
        return ns::ModalResponse::Cancel;
    });
    at(0, [&] { ticked = true; }, RunLoopMode::ModalPanel);
    ns::perform(main.get(), "default", 0, [&] { ADD_FAILURE() << "default-mode work ran"; });

    auto session = app().beginModalSessionForWindow(panel.get());
    ASSERT_TRUE(session);
    EXPECT_EQ(app().modalWindow(), panel.get());
    EXPECT_EQ(app().runModalSession(session.get()), ns::ModalResponse::Continue);
    EXPECT_TRUE(ticked);
    EXPECT_EQ(app().runModalSession(session.get()), ns::ModalResponse::Continue);
    EXPECT_EQ(app().runModalSession(session.get()), ns::ModalResponse::Cancel);
    EXPECT_EQ(app().runModalSession(session.get()), ns::ModalResponse::Cancel);  // stays ended
    // A session begun by hand also has to be ended by hand, even after a step has returned its
    // final code.
    app().endModalSession(session.get());
    EXPECT_EQ(app().modalWindow(), nullptr);
    // The block fails the test if it runs, so it is withdrawn before the default mode is served
    // again.
    ns::cancelPerforms(main.get());
}

// The inner run starts at 1 second and its stop comes 2 seconds later, at 3. That ends only the
// inner one with 2; the panel is modal again until the stop at 10 ends it with 1.
TEST_F(ModalSessionTest, NestedSessionsStopInnermostFirst)
{
    ns::ModalResponder::set(never());
    int64_t inner = 0;
    at(1, [&] {
        at(2, [&] { app().stopModalWithCode(2); }, RunLoopMode::ModalPanel);
        inner = app().runModalForWindow(main.get());
        EXPECT_EQ(app().modalWindow(), panel.get());
    }, RunLoopMode::ModalPanel);
    at(10, [&] { app().stopModalWithCode(1); }, RunLoopMode::ModalPanel);

    EXPECT_EQ(app().runModalForWindow(panel.get()), 1);
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(elapsed(), 10);
}

TEST_F(ModalSessionTest, AStopFromARunNestedInTheModalLoopEndsItPromptly)
{
    ns::ModalResponder::set(never());
    at(1, [&] {
        // Some code inside the session runs the loop itself for a while.
        at(1, [&] { app().stopModalWithCode(9); }, RunLoopMode::ModalPanel);
        // This run lasts from second 1 to 4, and the stop arrives at 2 without cutting it short.
        // The modal loop sees the stop when it regains control at 4, and must not wait for the
        // work due at 100.
        ns::RunLoop::main().runFor(3, RunLoopMode::ModalPanel);
    }, RunLoopMode::ModalPanel);
    bool late = false;
    at(100, [&] { late = true; }, RunLoopMode::ModalPanel);

    EXPECT_EQ(app().runModalForWindow(panel.get()), 9);
    EXPECT_EQ(elapsed(), 4);
    EXPECT_FALSE(late);
}

TEST_F(ModalSessionTest, AStopWithoutASessionChangesNothing)
{
    // If this stop were remembered, the next run would return 3 and not the responder's 4.
    app().stopModalWithCode(3);
    ns::ModalResponder::set(ns::ModalResponder::always(4));
    EXPECT_EQ(app().runModalForWindow(panel.get()), 4);
    // The responder would still answer 4, so Abort shows that a null window or session is refused
    // whatever it says.
    EXPECT_EQ(app().runModalForWindow(nullptr), ns::ModalResponse::Abort);
    EXPECT_EQ(app().runModalSession(nullptr), ns::ModalResponse::Abort);
}

} // namespace modal_session_tests
