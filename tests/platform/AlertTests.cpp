/*
 * Runs ns::Alert as a modal panel and as a sheet, and checks which response code comes back and
 * what is left afterwards. A handler installed in ns::ModalResponder stands for the user: it gets
 * a ModalRequest and returns a code, or nullopt to leave the alert unanswered. Other tests bypass
 * it by posting keys and clicks, or by acting from a timer that fires inside the modal run. The
 * handler must be installed before the run or the sheet needs it, and sheet tests pump the loop
 * with runUntilIdle before they look at completions.
 */
#include "ModalFixture.h"

#include "ns/Alert.h"
#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/Timer.h"
#include "ns/View.h"
#include "ns/WindowTreeDump.h"

#include <optional>
#include <string>
#include <vector>

namespace alert_tests {

using ns::ModalResponse::FirstButton;

// Counts the help requests and answers them with a value the test can flip. Returning true means
// the delegate dealt with the request; returning false lets the alert go on to its help anchor.
class HelpDelegate : public ns::Object, public ns::AlertDelegate {
public:
    bool alertShowHelp(ns::Alert*) override
    {
        ++calls;
        return handles;
    }
    int calls = 0;
    bool handles = true;
};

class AlertTest : public modal_fixture::ModalTest {
protected:
    // The order of the titles matters, since a button's response code follows from its position:
    // the third title answers FirstButton + 2, which is 1002.
    ns::Ref<ns::Alert> makeAlert(std::vector<std::string> buttons)
    {
        auto alert = ns::make<ns::Alert>();
        alert->setMessageText("Save changes?");
        alert->setInformativeText("Your changes will be lost if you don't save them.");
        for (auto& title : buttons)
            alert->addButtonWithTitle(title);
        return alert;
    }
    // Answers with the button titled `title`, recording each request.
    ns::ModalResponder::Handler pick(std::string title)
    {
        // The title is copied into the closure but the fixture is held by pointer, so the handler
        // may be called only while the fixture lives. An answer found by title keeps the tests
        // independent of the numeric codes.
        return [this, title](const ns::ModalRequest& r) -> std::optional<int64_t> {
            requests.push_back(r);
            return r.buttonWithTitle(title);
        };
    }
    // Types a key into the key window (the alert's panel while it runs).
    void typeKey(uint16_t code, std::string chars, uint64_t modifiers = 0)
    {
        app().postKeyEvent(ns::EventType::KeyDown, code, std::move(chars), modifiers);
    }
    void click(ns::View* view)
    {
        // Mouse events are posted in screen coordinates, so the view's bounds are converted first
        // and the centre is taken from the result. A view at (10, 20) on screen that is 80 by 30
        // is clicked at (50, 35).
        ns::Rect r = view->convertRectToScreen(view->bounds());
        ns::Point p{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
        app().postMouseEvent(ns::EventType::LeftMouseDown, p);
        app().postMouseEvent(ns::EventType::LeftMouseUp, p);
    }

    std::vector<ns::ModalRequest> requests;
};

TEST_F(AlertTest, ButtonsAnswerFromOneThousandInTheOrderTheyWereAdded)
{
    const std::vector<std::string> titles = {"Save", "Cancel", "Don't Save"};
    for (size_t i = 0; i < titles.size(); ++i) {
        auto alert = makeAlert(titles);
        EXPECT_EQ(alert->buttons()[i]->tag(), FirstButton + int64_t(i));
        ns::ModalResponder::set(pick(titles[i]));
        // With i = 2 the handler names "Don't Save" and the run returns 1002.
        EXPECT_EQ(alert->runModal(), FirstButton + int64_t(i)) << titles[i];
        // The count of 1 shows that an answer matching a button is carried out by pressing that
        // button, so its action is sent once and not skipped or doubled.
        EXPECT_EQ(alert->buttons()[i]->sentActionCount(), 1u);
        EXPECT_FALSE(alert->window()->isVisible());
        EXPECT_FALSE(alert->isRunning());
    }
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].kind, ns::ModalKind::Alert);
    EXPECT_EQ(requests[0].buttons, titles);
    EXPECT_EQ(requests[0].defaultResponse, FirstButton);
    // The alerts belonged to the loop body, so the recorded pointer is compared with null and not
    // followed.
    EXPECT_NE(requests[0].alert, nullptr);
    EXPECT_EQ(app().modalWindow(), nullptr);
}

TEST_F(AlertTest, AnAlertWithoutButtonsGetsOKAndTheHostAnswersTheDefault)
{
    auto alert = ns::make<ns::Alert>();
    alert->setMessageText("Done");
    ns::ModalResponder::set(ns::ModalResponder::answerDefault());
    EXPECT_EQ(alert->runModal(), FirstButton);
    // No button was ever added by the test. The alert supplies one itself, and it takes the first
    // code, so the default answer is still FirstButton.
    ASSERT_EQ(alert->buttons().size(), 1u);
    EXPECT_EQ(alert->buttons()[0]->title(), "OK");
}

TEST_F(AlertTest, WithoutAnAnswerTheAlertAbortsAndOtherCodesEndItAsGiven)
{
    auto alert = makeAlert({"OK"});
    // No responder has been installed at this point in the test, so the run has nobody to ask. It
    // ends with Abort and a log line instead of waiting forever.
    EXPECT_EQ(alert->runModal(), ns::ModalResponse::Abort);
    EXPECT_TRUE(logged("no modal responder answer"));

    ns::ModalResponder::set(ns::ModalResponder::always(ns::ModalResponse::Cancel));
    EXPECT_EQ(alert->runModal(), ns::ModalResponse::Cancel);
    // Cancel is not the code of this alert's one button, so the run ends with the code as given
    // and no button action is sent.
    EXPECT_EQ(alert->buttons()[0]->sentActionCount(), 0u);

    // A disabled button cannot be pressed: nothing ends the alert.
    alert->buttons()[0]->setEnabled(false);
    ns::ModalResponder::set(ns::ModalResponder::answerDefault());
    EXPECT_EQ(alert->runModal(), ns::ModalResponse::Abort);
}

TEST_F(AlertTest, KeysAndClicksOnThePanelPressItsButtons)
{
    struct Case {
        const char* name;
        std::function<void(ns::Alert&)> act;
        int64_t expected;
    };
    const std::vector<Case> cases = {
        {"Return", [this](ns::Alert&) { typeKey(ns::KeyCode::Return, "\r"); }, FirstButton},
        {"Escape", [this](ns::Alert&) { typeKey(ns::KeyCode::Escape, "\x1b"); }, FirstButton + 1},
        {"Command-D", [this](ns::Alert&) { typeKey(2, "d", ns::EventModifier::Command); }, FirstButton + 2},
        {"click", [this](ns::Alert& a) { click(a.buttons()[2].get()); }, FirstButton + 2},
    };
    // This handler exists to fail the test. The keys and clicks have to end the alert by
    // themselves, before the responder is consulted.
    ns::ModalResponder::set([](const ns::ModalRequest& r) -> std::optional<int64_t> {
        ADD_FAILURE() << "the responder was asked about a " << ns::modalKindName(r.kind);
        return std::nullopt;
    });
    for (auto& c : cases) {
        auto alert = makeAlert({"Save", "Cancel", "Don't Save"});
        ns::Alert* raw = alert.get();
        // runModal blocks, so the input is scheduled beforehand, in the mode the modal loop runs
        // in; a timer for the default mode alone would not fire during the run. The captured
        // reference and raw pointer stay valid because both c and alert outlive the call.
        ns::RunLoop::main().after(1, [&c, raw] { c.act(*raw); }, ns::RunLoopMode::ModalPanel);
        EXPECT_EQ(alert->runModal(), c.expected) << c.name;
    }
}

TEST_F(AlertTest, TheSuppressionStateOutlivesTheRun)
{
    auto alert = makeAlert({"OK"});
    alert->setShowsSuppressionButton(true);
    ns::ModalResponder::set([&](const ns::ModalRequest& r) -> std::optional<int64_t> {
        // The user ticks the box, then presses OK.
        auto* box = r.alert->suppressionButton();
        // The box the caller gets from the alert must be the one on the panel being shown,
        // otherwise the click would change a control the user never sees.
        EXPECT_EQ(box->window(), r.window);
        box->performClick(box);
        return r.buttonWithTitle("OK");
    });
    EXPECT_EQ(alert->suppressionButton()->state(), ns::ControlStateValue::Off);
    EXPECT_EQ(alert->runModal(), FirstButton);
    EXPECT_EQ(alert->suppressionButton()->state(), ns::ControlStateValue::On);

    // Without showsSuppressionButton the box is not on the panel.
    auto plain = makeAlert({"OK"});
    // This alert is never run, so it is laid out by hand before the dump is searched; the missing
    // text then means something.
    plain->layout();
    EXPECT_EQ(ns::dumpWindow(*plain->window()).find("Do not show"), std::string::npos);
}

TEST_F(AlertTest, ThePanelShowsTextsIconAccessoryAndButtons)
{
    auto alert = makeAlert({"Save", "Cancel"});
    alert->setAlertStyle(ns::AlertStyle::Critical);
    alert->setAccessoryView(ns::make<ns::View>(ns::Rect(0, 0, 200, 40)));
    alert->setShowsSuppressionButton(true);
    std::string dump;
    ns::ModalResponder::set([&](const ns::ModalRequest&) -> std::optional<int64_t> {
        // The dump is taken from inside the responder because the panel is on screen then and
        // hidden again once runModal returns.
        dump = ns::dumpWindowTree();
        return FirstButton;
    });
    alert->runModal();

    EXPECT_NE(dump.find("AlertPanel \"\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("level=8 key"), std::string::npos) << dump;
    // The fragments are searched one by one, so the test does not depend on the order of views in
    // the dump. The frame prefixes stop after x: the icon starts at 24, while the text and the
    // accessory view share a column at 104.
    for (const char* part : {"ns::ImageView frame={{24, ", "image=\"NSCaution\"", "ns::TextField frame={{104, ",
                             "text=\"Save changes?\"",
                             "text=\"Your changes will be lost if you don't save them.\"", "ns::View frame={{104, ",
                             "title=\"Do not show this message again\" state=off", "title=\"Save\" default",
                             "title=\"Cancel\""})
        EXPECT_NE(dump.find(part), std::string::npos) << part << "\n" << dump;
    // The first button sits at the right edge, the second to its left.
    auto save = alert->buttons()[0]->frame();
    auto cancel = alert->buttons()[1]->frame();
    // The first button's right edge keeps a margin of 20 from the content view, so in a content
    // view 420 wide it would end at 400. The comparison is exact, which relies on the layout using
    // whole or exactly representable values.
    EXPECT_EQ(save.origin.x + save.size.width, alert->window()->contentView()->frame().size.width - 20);
    EXPECT_LT(cancel.origin.x + cancel.size.width, save.origin.x);
    EXPECT_EQ(save.origin.y, 20);
}

TEST_F(AlertTest, ASheetCompletesWithTheAnswerAfterBeginReturns)
{
    auto parent = showWindow(ns::Rect(100, 100, 600, 400), "doc");
    auto alert = makeAlert({"Save", "Cancel"});
    std::vector<int64_t> completions;
    ns::ModalResponder::set(pick("Cancel"));

    alert->beginSheetModalForWindow(parent.get(), [&](int64_t code) { completions.push_back(code); });
    // The handler is already able to answer, yet the completion must not run inside the begin
    // call. Callers may therefore finish their own setup after it; the answer arrives when the
    // loop is pumped.
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(parent->attachedSheet(), alert->window());
    EXPECT_TRUE(alert->isRunning());
    runUntilIdle();
    EXPECT_EQ(completions, (std::vector<int64_t>{FirstButton + 1}));
    EXPECT_EQ(parent->attachedSheet(), nullptr);
    EXPECT_FALSE(alert->isRunning());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, ns::ModalKind::Sheet);
    EXPECT_EQ(requests[0].parentWindow, parent.get());
    EXPECT_EQ(requests[0].window, alert->window());
}

TEST_F(AlertTest, ADeclinedSheetWaitsForItsButtonsAndQueuedSheetsAreAskedInTurn)
{
    auto parent = showWindow(ns::Rect(100, 100, 600, 400), "doc");
    auto first = makeAlert({"One"});
    auto second = makeAlert({"Two", "Cancel"});
    std::vector<std::string> log;
    ns::ModalResponder::set([&](const ns::ModalRequest& r) -> std::optional<int64_t> {
        log.push_back("asked " + r.buttons[0]);
        if (r.buttons[0] == "One")
            return std::nullopt;  // the user has not answered yet
        return r.buttonWithTitle("Cancel");
    });
    // Both sheets are begun on the same parent before the loop runs. The first takes the parent
    // and the second has to queue, which is why "asked Two" may not appear until the first has
    // ended.
    first->beginSheetModalForWindow(parent.get(), [&](int64_t code) { log.push_back("one " + std::to_string(code)); });
    second->beginSheetModalForWindow(parent.get(), [&](int64_t code) { log.push_back("two " + std::to_string(code)); });
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"asked One"}));
    EXPECT_EQ(parent->attachedSheet(), first->window());

    click(first->buttons()[0].get());
    runUntilIdle();
    // The click ends the first sheet with 1000, and that lets the second attach and be asked. It
    // picks "Cancel", its second button, hence 1001.
    EXPECT_EQ(log, (std::vector<std::string>{"asked One", "one 1000", "asked Two", "two 1001"}));
    EXPECT_EQ(parent->attachedSheet(), nullptr);
}

TEST_F(AlertTest, ASheetQueuedBehindAnotherStopsWaitingWhenItsParentClosesOrTheProcessResets)
{
    // The same queue is torn down in two ways, and both must end alike: no completion called, no
    // further question asked and nothing left alive.
    for (const bool closeParent : {true, false}) {
        SCOPED_TRACE(closeParent ? "parent closed" : "process reset");
        auto parent = showWindow(ns::Rect(100, 100, 600, 400), "doc");
        auto first = makeAlert({"One"});
        auto second = makeAlert({"Two"});
        std::vector<int64_t> completions;
        int asked = 0;
        ns::ModalResponder::set([&](const ns::ModalRequest&) -> std::optional<int64_t> {
            ++asked;
            return std::nullopt;  // the first sheet is never answered
        });
        first->beginSheetModalForWindow(parent.get(), [&](int64_t code) { completions.push_back(code); });
        second->beginSheetModalForWindow(parent.get(), [&](int64_t code) { completions.push_back(code); });
        runUntilIdle();
        EXPECT_EQ(asked, 1);
        // The attached sheet is not counted as waiting; the 1 is the second sheet, queued behind
        // it.
        EXPECT_EQ(ns::ModalResponder::waitingSheetCount(), 1u);

        // Weak references are taken while the test still owns the alerts. They can tell later
        // whether the queue kept the panel or the alert alive after the strong references are
        // gone.
        ns::Weak<ns::Window> secondPanel = ns::weakRef(second->window());
        ns::Weak<ns::Alert> weakSecond = second;
        if (closeParent) {
            parent->close();
        } else {
            // As a process reset does: the application lets go of its windows too.
            ns::ModalResponder::resetForTesting();
            ns::Application::resetForTesting();
        }
        EXPECT_EQ(ns::ModalResponder::waitingSheetCount(), 0u);
        // The test has to drop its own references first, or the expiry checks below could not
        // succeed. Pumping the loop afterwards gives work that is still pending a chance to let
        // go, or to call a completion by mistake.
        parent.reset();
        first.reset();
        second.reset();
        runUntilIdle();
        // Nothing answered or ended the queued sheet, and nothing keeps it.
        EXPECT_TRUE(completions.empty());
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(secondPanel.expired());
        EXPECT_TRUE(weakSecond.expired());
    }
}

TEST_F(AlertTest, WithoutAWindowTheSheetRunsModally)
{
    auto alert = makeAlert({"OK", "Cancel"});
    ns::ModalResponder::set(pick("Cancel"));
    int64_t got = 0;
    alert->beginSheetModalForWindow(nullptr, [&](int64_t code) { got = code; });
    // There is no loop pumping before this check: with a null parent the alert runs modally inside
    // the call, and the completion has already been called when it returns. The recorded kind is
    // Alert, not Sheet.
    EXPECT_EQ(got, FirstButton + 1);
    ASSERT_GE(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, ns::ModalKind::Alert);
}

TEST_F(AlertTest, TheHelpButtonAsksTheDelegateOrOpensTheAnchor)
{
    auto alert = makeAlert({"OK"});
    alert->setShowsHelp(true);
    alert->setHelpAnchor("sharing");
    auto delegate = ns::make<HelpDelegate>();
    alert->setDelegate(delegate.get());
    ns::ModalResponder::set([&](const ns::ModalRequest&) -> std::optional<int64_t> {
        click(alert->window()->contentView()->subviews().back().get());  // the help button, bottom left
        // The first click must reach the delegate while handles is still true. That is why two
        // calls are expected but just one opened anchor: the second call is refused, and the alert
        // turns to "sharing".
        delegate->handles = false;
        click(alert->window()->contentView()->subviews().back().get());
        return FirstButton;
    });
    EXPECT_EQ(alert->runModal(), FirstButton);
    EXPECT_EQ(delegate->calls, 2);
    EXPECT_EQ(alert->helpRequests(), (std::vector<std::string>{"sharing"}));
}

TEST_F(AlertTest, AnAnswerThatDropsTheLastOwnersOfTheAlertAndItsWindowEndsTheRunSafely)
{
    // Run modally: the user's answer comes after the only owner let go.
    auto alert = makeAlert({"OK", "Cancel"});
    ns::Weak<ns::Alert> weakAlert = alert;
    ns::ModalResponder::set([&](const ns::ModalRequest& r) -> std::optional<int64_t> {
        // This releases the test's only strong reference in the middle of the run. The run has to
        // hold the alert itself until it has returned its code.
        alert.reset();
        return r.buttonWithTitle("Cancel");
    });
    // The call goes through a raw pointer because the responder empties alert while runModal is
    // still on the stack. The pointer must not be used after the call, so the weak reference is
    // checked instead.
    ns::Alert* running = alert.get();
    EXPECT_EQ(running->runModal(), FirstButton + 1);
    EXPECT_TRUE(weakAlert.expired());

    // As a sheet: the completion lets go of the alert and of its parent.
    auto parent = showWindow(ns::Rect(100, 100, 600, 400), "doc");
    ns::Weak<ns::Window> weakParent = parent;
    alert = makeAlert({"Save", "Cancel"});
    weakAlert = alert;
    ns::ModalResponder::set(pick("Save"));
    std::vector<int64_t> completions;
    alert->beginSheetModalForWindow(parent.get(), [&](int64_t code) {
        // The order matters: the parent is closed while the reference is still set, then both
        // owners are dropped. The code is recorded last, which shows that the completion can still
        // finish after its alert and window were let go.
        parent->close();
        parent.reset();
        alert.reset();
        completions.push_back(code);
    });
    runUntilIdle();
    EXPECT_EQ(completions, (std::vector<int64_t>{FirstButton}));
    EXPECT_TRUE(weakAlert.expired());
    EXPECT_TRUE(weakParent.expired());
}

// A person at a live display: the alert stays up until their own click
// ends it; the window going away without an answer aborts it, and once the
// person is gone the fallback answers as a host without one would.
TEST_F(AlertTest, APersonAnswersAModalAlertThemselvesUntilTheyAreGone)
{
    struct Case {
        const char* name;
        std::function<void(ns::Alert&, bool& present)> act;
        int64_t expected;
        int fallbackAnswers;
    };
    const std::vector<Case> cases = {
        {"clicks Don't Save", [this](ns::Alert& a, bool&) { click(a.buttons()[2].get()); }, FirstButton + 2, 0},
        {"types Escape", [this](ns::Alert&, bool&) { typeKey(ns::KeyCode::Escape, "\x1b"); }, FirstButton + 1, 0},
        {"window ordered out", [](ns::Alert& a, bool&) { a.window()->orderOut(); }, ns::ModalResponse::Abort, 0},
        {"person gone", [](ns::Alert&, bool& present) { present = false; }, FirstButton, 1},
    };
    for (auto& c : cases) {
        bool present = true;
        int fallbackAnswers = 0;
        // The first callable tells whether a person is there, and the second answers once they are
        // not. Both capture locals of this loop pass, so the next pass installs a fresh handler
        // before it runs its own alert.
        ns::ModalResponder::set(ns::ModalResponder::waitForPerson(
            [&present] { return present; },
            [&fallbackAnswers](const ns::ModalRequest& r) -> std::optional<int64_t> {
                ++fallbackAnswers;
                return r.defaultResponse;
            }));
        auto alert = makeAlert({"Save", "Cancel", "Don't Save"});
        ns::Alert* raw = alert.get();
        // A repeating timer does not keep the modal pass going: the person
        // acts 30 s after the alert has been waiting for them.
        bool shownMeanwhile = false;
        // The timer repeats just so that it counts as no reason to keep the pass going. It
        // invalidates itself on its first firing, so the action happens once, at 30 s.
        auto person = ns::Timer::timer(30, true, nullptr, [&](ns::Timer& timer) {
            timer.invalidate();
            shownMeanwhile = raw->window()->isVisible();
            c.act(*raw, present);
            // Clearing a plain bool wakes nothing, so the loop is stopped to let the waiting run
            // notice the change.
            if (!present)
                ns::RunLoop::main().stop();  // as the host does when the display goes away
        });
        ns::RunLoop::main().addTimer(person, ns::RunLoopMode::ModalPanel);
        const double started = now();
        EXPECT_EQ(alert->runModal(), c.expected) << c.name;
        // A shorter time would mean that something other than the person ended the alert.
        EXPECT_GE(now() - started, 30) << c.name;
        EXPECT_TRUE(shownMeanwhile) << c.name;
        EXPECT_EQ(fallbackAnswers, c.fallbackAnswers) << c.name;
        EXPECT_FALSE(alert->window()->isVisible()) << c.name;
        EXPECT_FALSE(logged("aborting")) << c.name;
    }
}

TEST_F(AlertTest, APersonAnswersSheetsAndWindowsOfTheirOwnWithTheirControls)
{
    bool present = true;
    // No fallback is given here, as the person stays present throughout the test.
    ns::ModalResponder::set(ns::ModalResponder::waitForPerson([&present] { return present; }));
    // A sheet is left open for its buttons: nothing answers it for them.
    auto parent = showWindow(ns::Rect(100, 100, 600, 400), "doc");
    auto alert = makeAlert({"Save", "Cancel"});
    std::vector<int64_t> completions;
    alert->beginSheetModalForWindow(parent.get(), [&](int64_t code) { completions.push_back(code); });
    // Pumping until idle must leave the sheet open. With a responder that answers by itself, the
    // completion would already have been called here.
    runUntilIdle();
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(parent->attachedSheet(), alert->window());
    click(alert->buttons()[1].get());
    runUntilIdle();
    EXPECT_EQ(completions, (std::vector<int64_t>{FirstButton + 1}));

    // A window run modally ends through its own close path.
    auto modal = showWindow(ns::Rect(200, 200, 300, 200), "modal");
    auto person = ns::Timer::timer(5, true, nullptr, [&](ns::Timer& timer) {
        timer.invalidate();
        modal->performClose();
    });
    // The close has to be scheduled before runModalForWindow blocks, and in the modal mode so that
    // it fires during the run. Closing the window gives no code of its own, so the result is
    // Abort.
    ns::RunLoop::main().addTimer(person, ns::RunLoopMode::ModalPanel);
    EXPECT_EQ(app().runModalForWindow(modal.get()), ns::ModalResponse::Abort);
    EXPECT_FALSE(modal->isVisible());
}

} // namespace alert_tests

