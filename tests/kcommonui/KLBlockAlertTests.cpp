// The framework's block alert on real windows: its buttons and their
// answers, the primary button's Return key, the alert found again by its
// identifier while shown, and the window-less form.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLBlockAlert.h"

#include "ns/Button.h"
#include "ns/ModalResponder.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// The tests share one pattern: script what the modal responder says, show the alert on a parent
// window, feed it mouse or key events, let the run loop go idle, then check what the completion
// callback received.
class KLBlockAlertTest : public kcommonui_fixture::UITest {
protected:
    // The caller must hold on to the returned reference for as long as the sheet is up. Release on
    // close is switched off so that the reference count alone decides when the window goes.
    ns::Ref<ns::Window> showParent()
    {
        auto window = ns::make<ns::Window>(ns::Rect(100, 100, 600, 400), ns::WindowStyleMask::Titled);
        window->setReleasedWhenClosed(false);
        window->makeKeyAndOrderFront();
        return window;
    }
    // The user has not answered yet: the sheet waits for its buttons.
    static void userWaits()
    {
        // An empty optional leaves the alert unanswered, so the sheet stays up for a later click
        // or key press. Set it before showing the alert; the last test instead returns a code, and
        // its alert ends with no event at all.
        ns::ModalResponder::set([](const ns::ModalRequest&) -> std::optional<int64_t> { return std::nullopt; });
    }
    static void click(ns::View* view)
    {
        // The centre is worked out at the moment of the click, so the view must already be in its
        // final place. Callers run the loop until idle after showing the sheet, and again after
        // the click before they check the answer.
        const ns::Point p = centreOf(*view);
        app().postMouseEvent(ns::EventType::LeftMouseDown, p);
        app().postMouseEvent(ns::EventType::LeftMouseUp, p);
    }
    static void pressReturn()
    {
        app().postKeyEvent(ns::EventType::KeyDown, ns::KeyCode::Return, "\r");
        app().postKeyEvent(ns::EventType::KeyUp, ns::KeyCode::Return, "\r");
    }
};

TEST_F(KLBlockAlertTest, ButtonsAnswerFromOneThousandAndEmptyTitlesAreLeftOut)
{
    struct Case {
        std::string first, second, third;
        std::vector<std::string> titles;
        int pressed;  // index into titles
        int64_t answer;
    };
    // The answer is 1000 plus the button's position: "Later" sits at index 2 and gives 1002. An
    // empty title makes no button, so "OK" with two empty titles leaves a single button that
    // answers 1000.
    const Case cases[] = {
        {"Yes", "No", "", {"Yes", "No"}, 1, 1001},
        {"Continue", "Cancel", "Later", {"Continue", "Cancel", "Later"}, 2, 1002},
        {"OK", "", "", {"OK"}, 0, 1000},
    };
    auto parent = showParent();
    userWaits();
    // One parent serves all the cases, so each round has to end with its sheet detached before the
    // next alert is shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        auto alert = KLBlockAlert::alertWithFirstButton(c.first, c.second, c.third);
        alert->setMessageText("Do you want to delete this meeting?");
        std::vector<std::string> titles;
        for (const auto& button : alert->buttons())
            titles.push_back(button->title());
        EXPECT_EQ(titles, c.titles);
        // A list rather than a single value: it shows that nothing was answered before the click,
        // and a completion called twice would leave two entries.
        std::vector<int64_t> answers;
        alert->showSheetModalForWindow(parent.get(), [&](int64_t code) { answers.push_back(code); });
        runUntilIdle();
        EXPECT_EQ(parent->attachedSheet(), alert->window());
        EXPECT_TRUE(answers.empty());
        // Stops the test before an index past the end if a button is absent.
        ASSERT_LT(size_t(c.pressed), alert->buttons().size());
        click(alert->buttons()[size_t(c.pressed)].get());
        runUntilIdle();
        EXPECT_EQ(answers, (std::vector<int64_t>{c.answer}));
        EXPECT_EQ(parent->attachedSheet(), nullptr);
    }
}

TEST_F(KLBlockAlertTest, ReturnPressesThePrimaryButton)
{
    auto parent = showParent();
    userWaits();
    auto alert = KLBlockAlert::alertWithFirstButton("Cancel", "Delete", "");
    // The primary index counts from 1, unlike the answers: index 2 is "Delete", held at
    // buttons()[1], which answers 1001.
    alert->setPrimaryButtonIndex(2);
    alert->setPrimaryButtonIndex(3);  // no third button: ignored
    EXPECT_EQ(alert->primaryButtonIndex(), 2);
    ASSERT_EQ(alert->buttons().size(), 2u);
    // The first button must not keep Return as well, or the key press below could answer 1000
    // instead of 1001.
    EXPECT_NE(alert->buttons()[0]->keyEquivalent(), "\r");
    std::optional<int64_t> answer;
    alert->showSheetModalForWindow(parent.get(), [&](int64_t code) { answer = code; });
    runUntilIdle();
    pressReturn();
    runUntilIdle();
    EXPECT_EQ(answer, std::optional<int64_t>(1001));
}

TEST_F(KLBlockAlertTest, AShownAlertIsFoundByItsIdentifierUntilItsSheetEnds)
{
    auto parent = showParent();
    userWaits();
    std::vector<int64_t> answers;
    // A weak reference watches the alert's lifetime without prolonging it, so the last check can
    // tell whether the framework let go.
    ns::Weak<KLBlockAlert> shown;
    {
        auto alert = KLBlockAlert::alertWithFirstButton("Continue", "Cancel", "");
        alert->setIdentifier("SIP_CALL_WHEN_MEETINGAUDIO_BLOCKALERT");
        // Setting an identifier is not enough to be found; the lookup knows the alert only once it
        // is shown.
        EXPECT_EQ(KLBlockAlert::alertWithIdentifier("SIP_CALL_WHEN_MEETINGAUDIO_BLOCKALERT"), nullptr);
        alert->showSheetModalForWindow(parent.get(), [&](int64_t code) { answers.push_back(code); });
        shown = alert;
    }
    runUntilIdle();
    // The caller kept no reference; the framework holds the shown alert.
    KLBlockAlert* found = KLBlockAlert::alertWithIdentifier("SIP_CALL_WHEN_MEETINGAUDIO_BLOCKALERT");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, shown.lock().get());
    EXPECT_EQ(KLBlockAlert::alertWithIdentifier(""), nullptr);
    EXPECT_EQ(KLBlockAlert::alertWithIdentifier("other"), nullptr);

    // Shown again: the same sheet, still one answer.
    found->showSheetModalForWindow(parent.get(), [&](int64_t code) { answers.push_back(-code); });
    runUntilIdle();
    EXPECT_EQ(parent->attachedSheet(), found->window());
    ASSERT_FALSE(found->buttons().empty());
    click(found->buttons()[0].get());
    runUntilIdle();
    // The second completion would have recorded -1000. A lone 1000 means the first completion
    // stayed in charge and the second was never called.
    EXPECT_EQ(answers, (std::vector<int64_t>{1000}));
    EXPECT_EQ(KLBlockAlert::alertWithIdentifier("SIP_CALL_WHEN_MEETINGAUDIO_BLOCKALERT"), nullptr);
    // The framework's reference ends with the sheet, and it was the last one. The raw pointer
    // found must not be used from here on.
    EXPECT_TRUE(shown.expired());
}

TEST_F(KLBlockAlertTest, WithoutAWindowTheAlertRunsOnItsOwn)
{
    std::vector<ns::ModalRequest> requests;
    ns::ModalResponder::set([&](const ns::ModalRequest& r) -> std::optional<int64_t> {
        requests.push_back(r);
        // Answers as if "Cancel" had been pressed. It is the second button, hence the code 1001
        // expected below.
        return r.buttonWithTitle("Cancel");
    });
    auto alert = KLBlockAlert::alertWithFirstButton("Reloading", "Cancel", "");
    alert->setMessageText("Failed to load,please retry");
    std::optional<int64_t> answer;
    alert->showSheetModalForWindow(nullptr, [&](int64_t code) { answer = code; });
    // Checked without running the loop: in the window-less form the completion has already run
    // when the call returns.
    EXPECT_EQ(answer, std::optional<int64_t>(1001));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, ns::ModalKind::Alert);
    EXPECT_EQ(requests[0].parentWindow, nullptr);
    // Without a completion the answer is dropped quietly.
    alert->showSheetModalForWindow(nullptr, {});
    // The responder is still set, so this second run of the same alert was also answered and has
    // ended.
    EXPECT_FALSE(alert->isRunning());
}

} // namespace
