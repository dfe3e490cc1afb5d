/*
 * Checks how a change of the machine's keyboard input source reaches a focused text view, and how
 * an input method talks to a text client while composing. The fixture resets the shared
 * input-source state, focuses a text view and writes the notices it hears to one log, so a test
 * can compare both what came and in what order. Context notices arrive during the call that causes
 * them, while machine-wide ones wait for the run loop, so the log is read before and after running
 * it. The second test drives its own client's context directly and leaves the log alone.
 */
#include "ControlFixture.h"

#include "ns/DistributedNotificationCenter.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/String.h"
#include "ns/TextInputClient.h"
#include "ns/TextInputContext.h"
#include "ns/TextView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using control_fixture::ControlTest;

// The keyboard's input source changing under a composer that has the focus.
class TextInputContextTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // Input sources are static state shared by the tests, so they are reset before the first
        // view asks for its context and again in TearDown.
        ns::TextInputContext::resetForTesting();
        composer = add(ns::make<ns::TextView>(), ns::Rect(20, 20, 300, 100));
        window->makeFirstResponder(composer.get());
        contextToken = ns::NotificationCenter::defaultCenter().addObserverForName(
            ns::TextInputContextKeyboardSelectionDidChangeNotification, nullptr, [this](const ns::Notification& n) {
                // The null sender above lets notices from any context through, so one posted for a
                // context other than the composer's shows up as a mismatch instead of being
                // missed.
                log.push_back(n.object() == composer->inputContext() ? "context" : "other context");
            });
        for (const char* name :
             {ns::SelectedKeyboardInputSourceChangedNotification, ns::EnabledKeyboardInputSourcesChangedNotification})
            machineTokens.push_back(ns::DistributedNotificationCenter::defaultCenter().addObserverForName(
                name, std::nullopt, [this](const ns::DistributedNotification& n) {
                    log.push_back(n.name == ns::SelectedKeyboardInputSourceChangedNotification ? "selected"
                                                                                                : "enabled");
                }));
    }
    void TearDown() override
    {
        // The context callback dereferences composer, so the observer tokens are let go before the
        // view is.
        contextToken.reset();
        machineTokens.clear();
        composer.reset();
        ns::TextInputContext::resetForTesting();
        ControlTest::TearDown();
    }

    ns::Ref<ns::TextView> composer;
    ns::Ref<ns::Object> contextToken;
    std::vector<ns::Ref<ns::Object>> machineTokens;
};

TEST_F(TextInputContextTest, SwitchingTheInputSourceIsAnnouncedToTheMachineAndTheCurrentContext)
{
    ns::TextInputContext* context = composer->inputContext();
    ASSERT_EQ(ns::TextInputContext::currentInputContext(), context);
    EXPECT_EQ(context->client(), composer.get());
    EXPECT_EQ(context->selectedKeyboardInputSource(), ns::DefaultKeyboardInputSource);

    // A source that is not enabled is refused and nothing is posted.
    EXPECT_FALSE(ns::TextInputContext::selectMachineInputSource("com.example.French"));
    // The enabling broadcast stays queued until the run loop runs, which is why "enabled" is
    // absent from the first log below and precedes "selected" in the second.
    ASSERT_TRUE(ns::TextInputContext::setEnabledMachineInputSources(
        {ns::DefaultKeyboardInputSource, "com.example.French"}));
    EXPECT_EQ(context->keyboardInputSources().size(), 2u);
    EXPECT_TRUE(ns::TextInputContext::selectMachineInputSource("com.example.French"));
    // The context hears at once; the machine's broadcast arrives later.
    EXPECT_EQ(take(), (control_fixture::Log{"context"}));
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(take(), (control_fixture::Log{"enabled", "selected"}));
    EXPECT_EQ(context->selectedKeyboardInputSource(), "com.example.French");

    // The same source again: nothing.
    EXPECT_TRUE(context->setSelectedKeyboardInputSource("com.example.French"));
    // Running the loop gives an unwanted broadcast time to arrive; without it the empty log would
    // say nothing about the machine's side.
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(take().empty());

    // Dropping the selected source moves the selection to the first one;
    // without a text view in focus there is no context to tell.
    window->makeFirstResponder(nullptr);
    EXPECT_EQ(ns::TextInputContext::currentInputContext(), nullptr);
    // An empty list is refused, so French stays selected until the next call drops it and German,
    // the only source left, takes over.
    EXPECT_FALSE(ns::TextInputContext::setEnabledMachineInputSources({}));
    EXPECT_TRUE(ns::TextInputContext::setEnabledMachineInputSources({"com.example.German"}));
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(take(), (control_fixture::Log{"enabled", "selected"}));
    // The selection belongs to the machine, so a context without focus still reads the new value.
    EXPECT_EQ(context->selectedKeyboardInputSource(), "com.example.German");
}

// A view that takes text input and notes each time the input method asks
// where its composition is.
class CandidatePlaceClient : public ns::View, public ns::TextInputClient {
public:
    using ns::View::insertText;
    // Appends and ignores the range. This override would hide the base class's other insertText
    // overloads without the using-declaration above.
    void insertText(const std::string& text, ns::Range) override { committed += text; }
    void setMarkedText(const std::string& text, ns::Range, ns::Range) override { marked = text; }
    void unmarkText() override { marked.clear(); }
    bool hasMarkedText() const override { return !marked.empty(); }
    // The composition is reported as starting at 0, whatever was committed before, with its length
    // in UTF-16 units.
    ns::Range markedRange() const override { return {0, ns::str::utf16Length(marked)}; }
    ns::Range selectedRange() const override { return {ns::NotFound, 0}; }
    ns::Ref<ns::AttributedString> attributedSubstringForProposedRange(ns::Range, ns::Range*) const override
    {
        return nullptr;
    }
    size_t characterIndexForPoint(ns::Point) override { return 0; }
    ns::Rect firstRectForCharacterRange(ns::Range range, ns::Range*) override
    {
        // Pairs the marked text at the moment of asking with the length asked for, so "ni@2" shows
        // that the text was set before the question came.
        asked.push_back(marked + "@" + std::to_string(range.length));
        return {};
    }

    std::string marked;
    std::string committed;
    std::vector<std::string> asked;
};

TEST_F(TextInputContextTest, TheInputMethodAsksWhereTheCompositionIsAsItGrows)
{
    auto client = ns::make<CandidatePlaceClient>();
    // With a single source enabled the selection falls to it, so no separate select call is
    // needed.
    ASSERT_TRUE(ns::TextInputContext::setEnabledMachineInputSources({"test.inputmethod.Compose"}));
    ns::TextInputContext* context = client->inputContext();
    ASSERT_NE(context, nullptr);
    for (const char* typed : {"n", "i"}) {
        // Both letters carry key code 0, so only the characters tell them apart.
        auto event = ns::Event::keyEvent(ns::EventType::KeyDown, 0, typed, window.get());
        EXPECT_TRUE(context->handleEvent(*event));
    }
    EXPECT_EQ(client->asked, (std::vector<std::string>{"n@1", "ni@2"}));
    // Committing asks nothing more.
    auto commit = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Return, "\r", window.get());
    EXPECT_TRUE(context->handleEvent(*commit));
    EXPECT_EQ(client->committed, "ni");
    EXPECT_EQ(client->asked.size(), 2u);
}

} // namespace
