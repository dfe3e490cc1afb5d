// Toasts, the toast coordinator, the tooltip manager and alerts.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KXAlert.h"

#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Cell.h"
#include "ns/Font.h"
#include "ns/ModalResponder.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The window is an ordinary titled one, since toasts and tooltips have to work over any window.
// The alert tests below build on this fixture too.
class KLNoticesTest : public kcommonui_fixture::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = ns::make<ns::Window>(ns::Rect(100, 100, 600, 400), ns::WindowStyleMask::Titled);
        window->makeKeyAndOrderFront();
    }
    void TearDown() override
    {
        // The tooltip manager is shared by the whole process, so a tooltip left open would still
        // be showing when the next test starts.
        KLTooltipMgr::sharedMgr().closeToolTip();
        window.reset();
        UITest::TearDown();
    }
    ns::Ref<ns::Window> window;
};

TEST_F(KLNoticesTest, ToastShowsOverItsWindowAndFadesAfterItsDuration)
{
    auto toast = KLToast::toastWithType(KLToast::Error, "Could not add the member");
    EXPECT_EQ(toast->type(), 2);
    toast->setDuration(3);
    bool closed = false;
    toast->setClosedHandler([&](KLToast*) { closed = true; });
    toast->showInWindow(window.get());
    ASSERT_TRUE(toast->isShowing());
    ns::Window* shown = toast->window();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->parentWindow(), window.get());
    ns::Rect f = shown->frame();
    // The window spans 100 to 700, so its middle is 400; one point of slack allows for rounding.
    EXPECT_NEAR(f.origin.x + f.size.width / 2, 400, 1);  // centred on the window

    // At 2.9 of 3 seconds the toast must still be there. The next wait goes 0.1 past the end of
    // its duration, then covers the fade and leaves another 0.1 to spare.
    runFor(2.9);
    EXPECT_TRUE(toast->isShowing());
    runFor(0.2 + KLToast::kFadeDuration + 0.1);
    EXPECT_FALSE(toast->isShowing());
    EXPECT_TRUE(closed);
    // Closing must also detach the toast's window, or the parent would gather a child for each
    // toast shown.
    EXPECT_TRUE(window->childWindows().empty());
}

TEST_F(KLNoticesTest, ToastThatDoesNotDisappearStaysUntilClosed)
{
    auto toast = KLToast::toastWithType(KLToast::Normal, "Saved");
    toast->setAutoDisappear(false);
    // A negative duration is not kept; the default takes its place.
    toast->setDuration(-1);
    EXPECT_EQ(toast->duration(), KLToast::kDefaultDuration);
    toast->showInWindow(window.get());
    // Far longer than the 3 seconds used above, which shows that switching off the automatic close
    // overrides the duration.
    runFor(60);
    EXPECT_TRUE(toast->isShowing());
    toast->close();
    EXPECT_FALSE(toast->isShowing());
    // Without a window there is nowhere to show the toast, so the call leaves it closed.
    toast->showInWindow(nullptr);
    EXPECT_FALSE(toast->isShowing());
}

TEST_F(KLNoticesTest, APlainToastTakesClicksOnlyWithAClickAction)
{
    auto silent = KLToast::temporaryToastWithType(KLToast::Normal, "Saved");
    silent->showInWindow(window.get());
    ASSERT_TRUE(silent->isShowing());
    // With no click action set, mouse events pass through the toast to what lies beneath it.
    EXPECT_TRUE(silent->window()->ignoresMouseEvents());
    silent->close();

    auto toast = KLToast::temporaryToastWithType(KLToast::Normal, "Shared with Ann");
    std::vector<std::string> clicked;
    // The handler is given the toast itself, so the recorded text also proves which toast was
    // clicked.
    toast->setClickAction([&](KLToast* t) { clicked.push_back(t->information()); });
    toast->showInWindow(window.get());
    ASSERT_TRUE(toast->isShowing());
    EXPECT_FALSE(toast->window()->ignoresMouseEvents());
    // A click on its text reaches the toast behind it, on release.
    ns::View* text = toast->window()->contentView()->subviews().front().get();
    const ns::Point p = centreOf(*text);
    app().postMouseEvent(ns::EventType::LeftMouseDown, p);
    // Pressing alone must not fire the action; it waits for the release.
    EXPECT_TRUE(clicked.empty());
    app().postMouseEvent(ns::EventType::LeftMouseUp, p);
    EXPECT_EQ(clicked, std::vector<std::string>{"Shared with Ann"});
    toast->close();
}

TEST_F(KLNoticesTest, CoordinatorKeepsToastsUntilTheyClose)
{
    auto coordinator = ns::make<KLToastCoordinator>();
    coordinator->initWithWindow(window.get());
    auto first = KLToast::toastWithType(0, "one");
    first->setIdentifier("ann@example.com");
    auto second = KLToast::toastWithType(0, "two");
    // Keeps the second toast up after the first has timed out, so the two ways out of the
    // coordinator, timing out and removal, can be checked one by one.
    second->setAutoDisappear(false);
    coordinator->addToast(first);
    coordinator->addToast(second);
    // The same object is recognised and not added again, so the count stays at 2.
    coordinator->addToast(second);  // once only
    EXPECT_EQ(coordinator->toasts().size(), 2u);
    EXPECT_EQ(coordinator->fetchToastWithIdentifier("ann@example.com"), first);
    EXPECT_EQ(coordinator->fetchToastWithIdentifier("bob"), nullptr);

    // One second beyond the default duration leaves time for the fade. The first toast has then
    // left the list and can no longer be found by its identifier.
    runFor(KLToast::kDefaultDuration + 1);
    EXPECT_EQ(coordinator->toasts().size(), 1u);
    EXPECT_EQ(coordinator->fetchToastWithIdentifier("ann@example.com"), nullptr);
    // Removing a toast closes it as well, as the last check of this test shows.
    coordinator->removeToast(second.get());
    EXPECT_TRUE(coordinator->toasts().empty());
    EXPECT_FALSE(second->isShowing());
}

TEST_F(KLNoticesTest, CoordinatorOfAGoneWindowShowsNothing)
{
    auto coordinator = ns::make<KLToastCoordinator>();
    coordinator->initWithWindow(window.get());
    window->orderOut();
    // Drops the fixture's reference before a toast is added, so the coordinator has to cope with
    // its window being gone. The reset in TearDown then finds an empty reference and does nothing.
    window.reset();
    auto toast = KLToast::toastWithType(0, "late");
    coordinator->addToast(toast);
    EXPECT_FALSE(toast->isShowing());
    // The toast that could not be shown is not kept either; with no close to come, it would stay
    // in the list.
    EXPECT_TRUE(coordinator->toasts().empty());
}

TEST_F(KLNoticesTest, TooltipShowsAtAPointAndClosesWhenScheduled)
{
    auto& tips = KLTooltipMgr::sharedMgr();
    tips.showTooltipWithString("Mute", {300, 300});
    ASSERT_TRUE(tips.isShowing());
    EXPECT_EQ(tips.currentString(), "Mute");
    ns::Rect f = tips.tooltipWindow()->frame();
    EXPECT_EQ(f.origin.x, 300);
    // The given point is the tooltip's top left corner: with y pointing up, its bottom edge plus
    // its height gives 300.
    EXPECT_EQ(f.origin.y + f.size.height, 300);

    tips.scheduleToCloseToolTip();
    runFor(KLTooltipMgr::kCloseDelay - 0.5);
    // Scheduling again replaces the pending close. One second later the first deadline has passed
    // by half a second and the tooltip is still up; after another 1.1 seconds, 2.1 from the second
    // call, it is closed.
    tips.scheduleToCloseToolTip();  // moves the close later
    runFor(1.0);
    EXPECT_TRUE(tips.isShowing());
    runFor(1.1);
    EXPECT_FALSE(tips.isShowing());
    EXPECT_EQ(tips.currentString(), "");

    // Text made up of spaces counts as empty, so no tooltip appears.
    tips.showTooltipWithString("  ", {0, 0});
    EXPECT_FALSE(tips.isShowing());
}

TEST_F(KLNoticesTest, TooltipForAViewSitsBelowIt)
{
    auto view = ns::make<ns::View>(ns::Rect(20, 50, 100, 30));
    // The view needs a window before its bounds can be turned into a place on the screen.
    window->contentView()->addSubview(view);
    KLTooltipMgr::sharedMgr().showTooltipForView(view.get(), "Share screen");
    auto* tip = KLTooltipMgr::sharedMgr().tooltipWindow();
    ASSERT_TRUE(tip);
    ns::Rect onScreen = view->convertRectToScreen(view->bounds());
    // The tooltip's top edge meets the view's bottom edge, with no gap between them.
    EXPECT_EQ(tip->frame().origin.y + tip->frame().size.height, onScreen.origin.y);
    // Closed first, so that the check below shows the view without a window opened nothing, rather
    // than finding the earlier tooltip.
    KLTooltipMgr::sharedMgr().closeToolTip();
    KLTooltipMgr::sharedMgr().showTooltipForView(ns::make<ns::View>().get(), "no window");
    EXPECT_FALSE(KLTooltipMgr::sharedMgr().isShowing());
}

// Writes each answer down as a short text in order of arrival, so one comparison covers the kind
// of answer, its type, its tag and how many came.
class RecordingAlertDelegate : public KXAlertDelegate {
public:
    std::vector<std::string> calls;
    void buttonDidClickedWithAlertType(int type, int tag) override
    {
        calls.push_back("click " + std::to_string(type) + " " + std::to_string(tag));
    }
    void alertCancelWithAlertType(int type) override { calls.push_back("cancel " + std::to_string(type)); }
};

// The alerts get a bare pointer to the delegate. It is a member of the fixture, so it outlives the
// alerts the tests keep in local references.
class KXAlertTest : public KLNoticesTest {
protected:
    ns::Ref<KXAlert> makeAlert(int type)
    {
        auto alert = ns::make<KXAlert>();
        alert->setDelegate(&delegate);
        alert->setType(type);
        alert->setAlertContent("The recording file has been removed.");
        // The last argument marks the default button, the one that Return presses.
        alert->addButton("OK", KXAlert::kFirstButtonTag, true);
        alert->addButton("Cancel", KXAlert::kSecondButtonTag, false);
        return alert;
    }
    RecordingAlertDelegate delegate;
};

TEST_F(KXAlertTest, ShowsItsTextAndButtons)
{
    auto alert = makeAlert(5);
    EXPECT_FALSE(alert->isVisible());
    alert->showAlert();
    ASSERT_TRUE(alert->isVisible());
    auto* ok = alert->buttonWithTag(100);
    auto* cancel = alert->buttonWithTag(101);
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->title(), "OK");
    EXPECT_EQ(ok->keyEquivalent(), "\r");
    EXPECT_EQ(cancel->keyEquivalent(), "");
    EXPECT_GT(ok->frame().origin.x, cancel->frame().origin.x);  // first button rightmost
    bool found = false;
    // The text is looked for by its content among the subviews, so the test does not depend on
    // their order.
    for (const auto& v : alert->window()->contentView()->subviews()) {
        if (auto* field = dynamic_cast<ns::TextField*>(v.get()))
            found = found || field->stringValue() == "The recording file has been removed.";
    }
    EXPECT_TRUE(found);
}

TEST_F(KXAlertTest, TheMessageBoxTakesTheLinesItsTextWrapsToAcrossTheColumn)
{
    struct Case {
        const char* text;
        // 1 asks for a one-line box; 0 stands for text that wraps to more than two lines, without
        // fixing how many.
        int lines;
    };
    const Case cases[] = {
        {"The host would like you to talk", 1},
        {"You cannot unmute yourself because the host muted you. Ask the host to unmute you, or wait until "
         "the host allows participants to unmute themselves again.",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto alert = ns::make<KXAlert>();
        alert->setAlertContent(c.text);
        alert->addButton("OK", KXAlert::kFirstButtonTag, true);
        alert->showAlert();
        ASSERT_TRUE(alert->isVisible());
        ns::TextField* message = nullptr;
        for (const auto& v : alert->window()->contentView()->subviews()) {
            if (v->identifier() == "content")
                message = dynamic_cast<ns::TextField*>(v.get());
        }
        ASSERT_NE(message, nullptr);
        const ns::Rect box = message->frame();
        // Across the alert, inside its margins.
        EXPECT_EQ(box.size.width, 380);
        const double line = message->font()->lineHeight();
        // Measures the text at the width of the box with a height that is practically unlimited,
        // so the width alone decides where the lines break.
        const double needed = message->cell()->cellSizeForBounds(ns::Rect(0, 0, box.size.width, 1e7)).height;
        if (c.lines == 1) {
            EXPECT_LE(box.size.height, std::max(20.0, 2 * line)) << "a one-line message gets a one-line box";
        } else {
            // Checks the sample rather than the alert: text that did not wrap this far would prove
            // nothing about tall boxes.
            EXPECT_GT(needed, 2 * line);
        }
        EXPECT_GE(box.size.height, needed) << "no line is cut off";
        // Together with the check above, this pins the height: if the text needs 16 points the box
        // may be 16 to 20, and if it needs 60 the box must be exactly 60.
        EXPECT_LE(box.size.height, std::max(20.0, needed));
        // Closes this alert before the next case opens its own.
        alert->cleanUp();
    }
}

TEST_F(KXAlertTest, AButtonClickClosesAndAnswersWithTypeAndTag)
{
    for (int tag : {100, 101}) {
        // A fresh alert for each button, because the first click closes the alert.
        auto alert = makeAlert(3);
        alert->showAlert();
        alert->buttonWithTag(tag)->performClick();
        EXPECT_FALSE(alert->isVisible());
        // Lets work left over from the click finish while the alert still exists; its reference
        // ends with this pass of the loop.
        runUntilIdle();
    }
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"click 3 100", "click 3 101"}));
}

TEST_F(KXAlertTest, ReturnPressesTheDefaultAndEscapeCancels)
{
    auto alert = makeAlert(0);
    alert->showAlert();
    // Key events go to the key window, so neither Return nor Escape would reach an alert that did
    // not become key.
    ASSERT_TRUE(alert->window()->isKeyWindow());
    app().postKeyEvent(ns::EventType::KeyDown, ns::KeyCode::Return, "\r");
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"click 0 100"}));

    // An alert closed by a button can be shown again, with its buttons and delegate still in
    // place.
    alert->showAlert();
    pressEscape();
    EXPECT_FALSE(alert->isVisible());
    // A cancel reports the alert's type alone, as no button was pressed and there is no tag to
    // pass on.
    EXPECT_EQ(delegate.calls.back(), "cancel 0");
}

TEST_F(KXAlertTest, TheRespondersAnswerPressesItsButtonTheDefaultOrNone)
{
    struct Case {
        // Answers count up from FirstButton in the order the buttons were added, so FirstButton +
        // 1 presses the second, tag 101. The alert has two buttons, so one below the first or one
        // past the second presses none. The two extreme values check that this holds at the ends
        // of the integer range.
        int64_t answer;
        const char* click;  // nullptr: no button
    };
    const Case cases[] = {
        {ns::ModalResponse::FirstButton, "click 4 100"},
        {ns::ModalResponse::FirstButton + 1, "click 4 101"},
        {ns::ModalResponder::kDefaultButton, "click 4 100"},
        {ns::ModalResponse::FirstButton + 2, nullptr},
        {ns::ModalResponse::FirstButton - 1, nullptr},
        {INT64_MIN, nullptr},
        {INT64_MAX, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // All cases share the fixture's delegate, so the calls of the case before must not be
        // counted again.
        delegate.calls.clear();
        // Must be in place before showAlert, which is when the answer is wanted. It holds until
        // the end of this pass, so the next case starts with its own responder.
        ns::ModalResponder::Scope answer(ns::ModalResponder::always(c.answer));
        auto alert = makeAlert(4);
        alert->showAlert();
        runUntilIdle();
        EXPECT_EQ(delegate.calls, c.click ? std::vector<std::string>{c.click} : std::vector<std::string>{});
        // With an answer that matches no button nothing has closed the alert, so it is closed
        // here.
        alert->cleanUp();
    }
}

TEST_F(KXAlertTest, CleanUpClosesSilentlyAndTheDelegateMayReleaseTheAlert)
{
    auto alert = makeAlert(1);
    alert->showAlert();
    // Closing from code is not an answer from the user, so the delegate hears neither a click nor
    // a cancel.
    alert->cleanUp();
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(delegate.calls.empty());

    // The delegate drops its alert while answering a click.
    class Releasing : public KXAlertDelegate {
    public:
        ns::Ref<KXAlert> held;
        int answers = 0;
        void buttonDidClickedWithAlertType(int, int) override
        {
            ++answers;
            // This is the last reference the test holds, and it goes while the alert is still in
            // the middle of reporting its click.
            held.reset();
        }
    } releasing;
    releasing.held = makeAlert(2);
    releasing.held->setDelegate(&releasing);
    releasing.held->showAlert();
    // The call runs from the button through the alert to the delegate, which lets go of the alert,
    // and then back out again. The alert must therefore get through the rest of its click handling
    // after the delegate returns.
    releasing.held->buttonWithTag(101)->performClick();
    runUntilIdle();
    // Exactly one answer: the pending events that ran after the release did not report the click a
    // second time.
    EXPECT_EQ(releasing.answers, 1);
    EXPECT_EQ(releasing.held, nullptr);
}

TEST_F(KXAlertTest, AttributedContentCarriesATitle)
{
    auto alert = ns::make<KXAlert>();
    alert->setAttributedAlertContent(ns::AttributedString::create("Certificate not verified"), "Not verified");
    EXPECT_EQ(alert->title(), "Not verified");
    // The plain text can be read back although the content was set as an attributed string.
    EXPECT_EQ(alert->alertContent(), "Certificate not verified");
    alert->addButton("Do not trust", 100, true);
    alert->showAlert();
    // The title passed along with the content also becomes the title of the alert's window.
    EXPECT_EQ(alert->window()->title(), "Not verified");
    alert->cleanUp();
}

} // namespace
