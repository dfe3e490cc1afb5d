// The remote-control input view over a received share: what reaches the
// core while I control Ann's share and what stays local otherwise, the
// key-routing rule between raw keys and the input method, committed text,
// the input window and the simulated core's remote-control line.
#include "conf_ui_module/share/ShareFixture.h"

#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLInputMethodView.h"
#include "share/KLInputMethodWindow.h"
#include "share/KXConfSharingContent.h"
#include "share/KXConfSharingMainViewController.h"
#include "share/KXConfSharingScrollView.h"

#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/TextField.h"
#include "ns/TextInputContext.h"
#include "ns/Window.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimConfObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace confuitest {
namespace {

// Input source id that the tests select to turn composing on. It matches none of the default raw
// layouts, so once it is selected useTextInput() is true and single letters go into a composition
// instead of to the core.
constexpr const char* kSharingContentComposeSource = "test.inputmethod.Compose";

// Fixture for the input view over a share received from user 7. SetUp leaves a laid-out share, a
// key window with the view as first responder, and an empty call record. Tests then hand events
// straight to the view's handlers, move the core's state with script lines such as "share-rc 7
// control", and read back through sent() what the core was given. Input sources are static state
// of TextInputContext, so TearDown resets them.
class SharingContentTest : public ShareTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be up and a meeting running before a share can be switched on.
        // The zoom factor and the content size are both set before layoutSharingContent(), so the
        // layout works from a known scale and size.
        ShareTest::SetUp();
        startReadyMeeting();
        line("share 7 on 2");
        sharing()->setFKeloInKeloOutFactor(1.0f);
        line("share-content 7 3000 2000");
        sharing()->layoutSharingContent();
        window()->makeKeyAndOrderFront();
        window()->makeFirstResponder(content());
        // Every source a test selects without enabling its own list has to be listed here. The
        // test of raw layouts replaces the list with its own.
        ns::TextInputContext::setEnabledMachineInputSources(
            {ns::DefaultKeyboardInputSource, "com.apple.keylayout.Russian", kSharingContentComposeSource});
        // Must stay last: whatever the core was asked during setup would otherwise still be on
        // record when a test looks at its calls.
        core().recorder().clear();
    }
    void TearDown() override
    {
        // The enabled sources and the selection belong to the class, not to a view, so a composing
        // source left selected here would carry over into the next test.
        ns::TextInputContext::resetForTesting();
        ShareTest::TearDown();
    }
    // The accessors look the object up on each call, starting from main(), so no fixture member
    // can go stale when the share or its window changes during a test.
    KXConfSharingMainViewController* sharing() const { return main()->sharingViewController(); }
    KXConfSharingContent* content() const { return sharing()->docView(); }
    KXConfSharingScrollView* scroll() const { return sharing()->scrollView(); }
    KLInputMethodWindow* imWindow() const { return content()->inputMethod(); }

    // What the core received as remote input: each event's description.
    std::vector<std::string> sent()
    {
        std::vector<std::string> out;
        // Only calls with these two numbers count as remote input. Each must carry five arguments:
        // the render view, 3, one that is left unchecked here, 0 and the event's description.
        for (const auto& call : core().recorder().callsTo("IRnxShareAPI", 0, 71)) {
            EXPECT_EQ(call.arguments.size(), 5u);
            EXPECT_TRUE(call.arguments[0] == simcore::pointerValue(sharing()->sharingVideo())) << "the render view";
            EXPECT_EQ(call.arguments[1].toInt64(), 3);
            EXPECT_EQ(call.arguments[3].toInt64(), 0);
            out.push_back(call.arguments[4].toString());
        }
        // Reading consumes: a second sent() returns only what arrived after the first. The whole
        // record is dropped, not just the remote input, so other recorded calls have to be looked
        // at before sent() is called.
        core().recorder().clear();
        return out;
    }
    ns::Ref<ns::Event> key(const std::string& characters, uint16_t keyCode = 0)
    {
        return ns::Event::keyEvent(ns::EventType::KeyDown, keyCode, characters, window());
    }
    // Calls keyDown() directly, so neither the window's dispatch nor the first responder plays a
    // part. The local reference keeps the event alive while the view handles it.
    void type(const std::string& characters, uint16_t keyCode = 0)
    {
        auto event = key(characters, keyCode);
        content()->keyDown(*event);
    }
    // The point is fixed in the view's own coordinates and converted to the window's, which is
    // what an event carries, so it still hits the content when the share is scrolled or placed
    // elsewhere.
    ns::Ref<ns::Event> mouse(ns::EventType type, int clicks = 1)
    {
        return ns::Event::mouseEvent(type, content()->convertPointToView(ns::Point(300, 300), nullptr), window(), 0,
                                     clicks);
    }
    // Builds the description the recorder is expected to hold for a key-down. keyDownText("n", 45)
    // gives an event text with type=10, keyCode=45 and chars="n"; 10 is the numeric value of
    // KeyDown.
    static std::string keyDownText(const std::string& characters, uint16_t keyCode = 0)
    {
        return "<Event type=10 keyCode=" + std::to_string(keyCode) + " chars=\"" + characters + "\">";
    }
};

TEST_F(SharingContentTest, EveryEventReachesTheCoreOnlyWhileIControlTheShownShare)
{
    using Handler = std::function<void(KXConfSharingContent&, ns::Event&)>;
    // Pairs an event type with the handler that takes it, so one loop can drive all the handlers.
    // LeftMouseUp and KeyDown have no row: a click may ask for control and a key-down may go to
    // the input method, and both have tests of their own.
    struct Row {
        ns::EventType type;
        Handler handler;
    };
    const std::vector<Row> rows = {
        {ns::EventType::MouseMoved, [](KXConfSharingContent& v, ns::Event& e) { v.mouseMoved(e); }},
        {ns::EventType::LeftMouseDragged, [](KXConfSharingContent& v, ns::Event& e) { v.mouseDragged(e); }},
        {ns::EventType::RightMouseDown, [](KXConfSharingContent& v, ns::Event& e) { v.rightMouseDown(e); }},
        {ns::EventType::RightMouseDragged, [](KXConfSharingContent& v, ns::Event& e) { v.rightMouseDragged(e); }},
        {ns::EventType::RightMouseUp, [](KXConfSharingContent& v, ns::Event& e) { v.rightMouseUp(e); }},
        {ns::EventType::OtherMouseDown, [](KXConfSharingContent& v, ns::Event& e) { v.otherMouseDown(e); }},
        {ns::EventType::OtherMouseDragged, [](KXConfSharingContent& v, ns::Event& e) { v.otherMouseDragged(e); }},
        {ns::EventType::OtherMouseUp, [](KXConfSharingContent& v, ns::Event& e) { v.otherMouseUp(e); }},
        {ns::EventType::FlagsChanged, [](KXConfSharingContent& v, ns::Event& e) { v.flagsChanged(e); }},
        {ns::EventType::KeyUp, [](KXConfSharingContent& v, ns::Event& e) { v.keyUp(e); }},
        {ns::EventType::LeftMouseDown, [](KXConfSharingContent& v, ns::Event& e) { v.mouseDown(e); }},
        {ns::EventType::ScrollWheel, [](KXConfSharingContent& v, ns::Event& e) { v.scrollWheel(e); }},
    };
    // Key-up and flags-changed events need the key constructor, all other rows use the mouse one.
    // Only the key-up carries a character.
    const auto playAll = [&] {
        for (const Row& row : rows) {
            auto event = row.type == ns::EventType::KeyUp || row.type == ns::EventType::FlagsChanged
                             ? ns::Event::keyEvent(row.type, 0, row.type == ns::EventType::KeyUp ? "a" : "", window())
                             : mouse(row.type);
            row.handler(*content(), *event);
        }
    };
    // Nobody controls, then I only hold the privilege: nothing is sent.
    playAll();
    EXPECT_TRUE(sent().empty());
    line("share-rc 7 privilege");
    playAll();
    EXPECT_TRUE(sent().empty());
    // In control: every row sends its event, unchanged.
    line("share-rc 7 control");
    // Stops the test early if the script line did not give control; the counts below would say
    // nothing about forwarding.
    ASSERT_TRUE(content()->isControllingShownShare());
    playAll();
    const std::vector<std::string> events = sent();
    // An assertion that ends the test, because the loop below indexes events by row. Matching by
    // index also checks that the events arrived in the order they were played.
    ASSERT_EQ(events.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_NE(events[i].find("type=" + std::to_string(int(rows[i].type))), std::string::npos) << events[i];
    // A share I control but do not receive (its view state says no) is not
    // remote input.
    line("share-source 7 view-state=0");
    playAll();
    EXPECT_TRUE(sent().empty());
    // The view state is put back before control is released, so the silence checked at the end can
    // only come from the release.
    line("share-source 7 view-state=1");
    line("share-rc 7 release");
    EXPECT_FALSE(content()->isControllingShownShare());
    playAll();
    EXPECT_TRUE(sent().empty());
}

TEST_F(SharingContentTest, AClickWithPrivilegeTakesControlAndTheNextOneIsSent)
{
    auto down = mouse(ns::EventType::LeftMouseDown);
    auto up = mouse(ns::EventType::LeftMouseUp);
    // A release without privilege comes first, to show that the request depends on the privilege
    // and not on the click alone.
    content()->mouseUp(*up);
    EXPECT_TRUE(shareCalls(113).empty()) << "no privilege: no request";
    line("share-rc 7 privilege");
    content()->mouseDown(*down);
    content()->mouseUp(*up);
    // Press and release together make exactly one request, with the sharing user 7 as its first
    // value.
    EXPECT_EQ(shareCalls(113), (std::vector<std::vector<int64_t>>{{7, 1, 1}}));
    EXPECT_TRUE(sent().empty()) << "the request replaces the event";
    // The core puts me in control on a later pass.
    runFor(0.05);
    // Control does not follow from the request itself but from the core's later answer, so without
    // the wait above the next click would still meet the old state.
    ASSERT_TRUE(content()->isControllingShownShare());
    content()->mouseDown(*down);
    content()->mouseUp(*up);
    EXPECT_TRUE(shareCalls(113).empty()) << "in control a click asks for nothing";
    // One event for the press and one for the release, now that the click is plain remote input.
    EXPECT_EQ(sent().size(), 2u);
}

TEST_F(SharingContentTest, ControllingInFullScreenAPressGoesOnlyToTheRemoteComputer)
{
    // The scroll view notes where a press it hears of starts a drag.
    const auto pressAt = [&](ns::Point at, int clicks) {
        // The point is given in the scroll view's coordinates so that it can be compared directly
        // with lastDraggingLocation(). The press itself goes to the content view, and the scroll
        // view hears of it only if the content passes it on.
        auto event = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, scroll()->convertPointToView(at, nullptr),
                                           window(), 0, clicks);
        content()->mouseDown(*event);
    };
    line("share-rc 7 control");
    pressAt(ns::Point(200, 200), 1);
    EXPECT_EQ(scroll()->lastDraggingLocation(), ns::Point(200, 200)) << "outside full screen: passed on first";
    EXPECT_EQ(sent().size(), 1u);
    sharing()->switchFullscreen();
    runFor(0.1);
    ASSERT_TRUE(window()->isFullScreen());
    // Both the place and the click count differ from the first press on purpose. Had the press
    // been passed on, the noted location would change from (200, 200) to (300, 300), and the
    // double click would leave full screen.
    pressAt(ns::Point(300, 300), 2);
    // Gives a change of full screen time to happen, so the check that the window is still full
    // screen is not made too early.
    runFor(0.05);
    EXPECT_EQ(scroll()->lastDraggingLocation(), ns::Point(200, 200)) << "not passed on";
    EXPECT_TRUE(window()->isFullScreen());
    EXPECT_EQ(sent().size(), 1u);
    // Without control the double click reaches the area and leaves full
    // screen; nothing is sent.
    line("share-rc 7 release");
    pressAt(ns::Point(300, 300), 2);
    runFor(0.1);
    EXPECT_FALSE(window()->isFullScreen());
    EXPECT_TRUE(sent().empty());
}

TEST_F(SharingContentTest, TheWheelScrollsTheShareLocallyUnlessTheCoreTakesIt)
{
    // Starts away from the origin, so that a scroll in either direction has room to show.
    scroll()->contentView()->scrollToPoint(ns::Point(100, 100));
    auto wheel = ns::Event::scrollEvent(content()->convertPointToView(ns::Point(300, 300), nullptr), window(), 0, -3);
    content()->scrollWheel(*wheel);
    EXPECT_NE(scroll()->contentView()->bounds().origin, ns::Point(100, 100));
    EXPECT_TRUE(sent().empty());
    line("share-rc 7 control");
    // The local scroll above moved the origin, so it is set back before the same wheel event is
    // played again. An unchanged (100, 100) then means the event went to the core and did not
    // scroll the share as well.
    scroll()->contentView()->scrollToPoint(ns::Point(100, 100));
    content()->scrollWheel(*wheel);
    EXPECT_EQ(scroll()->contentView()->bounds().origin, ns::Point(100, 100));
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(SharingContentTest, KeyDownsGoRawOrThroughTheInputMethodByTheKeyRoutingRule)
{
    line("share-rc 7 control");
    // A plain layout: every key raw, the input method never involved.
    ASSERT_FALSE(content()->useTextInput());
    type("a");
    type("\r", ns::KeyCode::Return);
    EXPECT_EQ(sent(), (std::vector<std::string>{keyDownText("a"), keyDownText("\r", ns::KeyCode::Return)}));
    EXPECT_FALSE(content()->hasMarkedText());

    ASSERT_TRUE(ns::TextInputContext::selectMachineInputSource(kSharingContentComposeSource));
    ASSERT_TRUE(content()->useTextInput()) << "the view follows the selected source";
    // One key press with what the core must receive and whether a composition is open afterwards.
    // The steps run on the same view and build on each other, so reordering or removing one
    // changes what the later ones should expect.
    struct Step {
        const char* what;
        std::string characters;
        uint16_t keyCode;
        std::vector<std::string> sent;
        bool marked;
    };
    // The arrow rows carry the character "x" to show that the key code decides, not the text. The
    // composition grows to "ni" and survives Tab, the arrow and the two-character event. Return
    // then sends "n" and "i", both with Return's key code, since that is the key press that
    // committed them.
    const std::vector<Step> steps = {
        {"Return without a composition is raw", "\r", ns::KeyCode::Return, {keyDownText("\r", ns::KeyCode::Return)},
         false},
        {"an arrow without a composition is raw", "x", ns::KeyCode::LeftArrow, {keyDownText("x", ns::KeyCode::LeftArrow)},
         false},
        {"a letter composes", "n", 45, {}, true},
        {"another letter", "i", 34, {}, true},
        {"a control key other than the editing ones is raw", "\t", ns::KeyCode::Tab,
         {keyDownText("\t", ns::KeyCode::Tab)}, true},
        {"an arrow stays in the composition", "x", ns::KeyCode::LeftArrow, {}, true},
        {"two characters in one event are raw", "ab", 0, {keyDownText("ab")}, true},
        {"Return commits: one key-down per character", "\r", ns::KeyCode::Return,
         {keyDownText("n", ns::KeyCode::Return), keyDownText("i", ns::KeyCode::Return)}, false},
        {"a new composition", "h", 4, {}, true},
        {"Escape drops it", "\x1b", ns::KeyCode::Escape, {}, false},
    };
    for (const Step& step : steps) {
        type(step.characters, step.keyCode);
        EXPECT_EQ(sent(), step.sent) << step.what;
        EXPECT_EQ(content()->hasMarkedText(), step.marked) << step.what;
        // The input window is on screen exactly as long as there is marked text, so the same flag
        // serves for both checks.
        EXPECT_EQ(imWindow()->isVisible(), step.marked) << step.what;
    }
}

TEST_F(SharingContentTest, CommittedTextTravelsOneKeyDownPerCharacterAndOnlyUnderControl)
{
    ASSERT_TRUE(ns::TextInputContext::selectMachineInputSource(kSharingContentComposeSource));
    // Key code 45, the repeat flag and the time stamp are chosen to differ from the defaults, so
    // that the values the view keeps from this event can be recognised below.
    auto typed = ns::Event::keyEvent(ns::EventType::KeyDown, 45, "n", window(), 0, true);
    typed->setTimestamp(42.5);
    // Not controlling: committing sends nothing, and ends the composition.
    content()->keyDown(*typed);
    ASSERT_TRUE(content()->hasMarkedText());
    // A location of NotFound means that no particular range is to be replaced, so the text goes in
    // place of the current composition.
    content()->insertText("n", ns::Range{ns::NotFound, 0});
    EXPECT_FALSE(content()->hasMarkedText());
    EXPECT_TRUE(sent().empty());

    line("share-rc 7 control");
    content()->keyDown(*typed);
    // keyDown() remembers these details of the last key press. Committed text arrives without an
    // event of its own, and the key-downs made from it take their key code from here.
    EXPECT_EQ(content()->timeStamp(), 42.5);
    EXPECT_EQ(content()->keycode(), 45);
    EXPECT_TRUE(content()->repeatkey());
    EXPECT_EQ(content()->windowNum(), window()->windowNumber());
    // A character outside the basic plane goes whole, a combining mark as
    // a character of its own, and malformed bytes as the replacement.
    content()->insertText("a\xF0\x9F\x98\x80" "e\xCC\x81" "\xFF", ns::Range{ns::NotFound, 0});
    // Five key-downs from nine bytes: "a", the four-byte character in one piece, "e", the two-byte
    // combining mark, and U+FFFD for the lone byte FF. All carry key code 45 from the key press
    // before.
    EXPECT_EQ(sent(), (std::vector<std::string>{keyDownText("a", 45), keyDownText("\xF0\x9F\x98\x80", 45),
                                                keyDownText("e", 45), keyDownText("\xCC\x81", 45),
                                                keyDownText("\xEF\xBF\xBD", 45)}));
    // Empty text has no characters, so the commit sends nothing, even under control.
    content()->insertText("", ns::Range{ns::NotFound, 0});
    EXPECT_TRUE(sent().empty());
}

TEST_F(SharingContentTest, RawLayoutsAreTheFourNamedOnesAndEverythingElseMayCompose)
{
    // One layout list, one selected source and whether the view should then use the input method.
    struct Case {
        std::vector<std::string> layouts;
        std::string source;
        bool useTextInput;
    };
    const std::vector<std::string> defaults = KXConfSharingContent::defaultKeyLayouts();
    // "USInternational-PC" and "Swiss French" count as raw although they are longer than a plain
    // layout name, and in the second the known name is not even at the start. With an empty list
    // nothing is raw, so even the US layout goes through the input method.
    const std::vector<Case> cases = {
        {defaults, "com.apple.keylayout.US", false},
        {defaults, "com.apple.keylayout.USInternational-PC", false},
        {defaults, "com.apple.keylayout.French", false},
        {defaults, "com.apple.keylayout.Swiss French", false},
        {defaults, "com.apple.keylayout.German", false},
        {defaults, "com.apple.keylayout.Spanish-ISO", false},
        {defaults, "com.apple.keylayout.Russian", true},
        {defaults, "com.apple.keylayout.Dvorak", true},
        {defaults, "com.apple.keylayout.british", true},
        {defaults, kSharingContentComposeSource, true},
        {{}, "com.apple.keylayout.US", true},
    };
    for (const Case& c : cases) {
        // With a single source enabled, the row's source is the one in use when
        // checkKeyboradLayout() asks.
        ns::TextInputContext::setEnabledMachineInputSources({c.source});
        content()->setKeyLayout(c.layouts);
        EXPECT_EQ(content()->checkKeyboradLayout(), c.useTextInput) << c.source;
    }
    // The last row left an empty list, under which US would count as composing and the first check
    // below would fail.
    content()->setKeyLayout(defaults);
    // The view follows the selection until it stops observing it.
    ns::TextInputContext::setEnabledMachineInputSources({"com.apple.keylayout.US", "com.apple.keylayout.Russian"});
    ASSERT_TRUE(ns::TextInputContext::selectMachineInputSource("com.apple.keylayout.US"));
    EXPECT_FALSE(content()->useTextInput());
    ASSERT_TRUE(ns::TextInputContext::selectMachineInputSource("com.apple.keylayout.Russian"));
    EXPECT_TRUE(content()->useTextInput());
    content()->removeKeyboardNotification(ns::TextInputContextKeyboardSelectionDidChangeNotification);
    ASSERT_TRUE(ns::TextInputContext::selectMachineInputSource("com.apple.keylayout.US"));
    // US is selected now, yet the value is still the one from Russian: useTextInput() returns a
    // stored answer that is renewed by the notification, not worked out on each call.
    EXPECT_TRUE(content()->useTextInput());
    // Registers again, so the view is left observing as it was found.
    content()->addKeyboardNotification(ns::TextInputContextKeyboardSelectionDidChangeNotification);
}

TEST_F(SharingContentTest, TheInputWindowShowsTheCompositionGreenOnGreyAtItsPlace)
{
    KLInputMethodWindow* panel = imWindow();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->level(), 1000);
    EXPECT_EQ(panel->styleMask(), 128u);
    EXPECT_FALSE(panel->isVisible());
    ns::TextField* field = panel->imView()->markedText();
    EXPECT_FALSE(field->isEditable());
    EXPECT_FALSE(field->isSelectable());
    EXPECT_TRUE(field->textColor()->isEqual(ns::Color::green().get()));
    EXPECT_TRUE(field->backgroundColor()->isEqual(ns::Color::gray().get()));

    line("share-rc 7 control");
    ASSERT_TRUE(ns::TextInputContext::selectMachineInputSource(kSharingContentComposeSource));
    type("n", 45);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(field->stringValue(), "n");
    // The input method asked where the composition is: the window's place.
    EXPECT_EQ(panel->frame(), ns::Rect(5, 32, 50, 20)) << "at least 50 wide";
    // The field fills the window from its own origin, so its size matches the panel's while its
    // position stays at zero.
    EXPECT_EQ(field->frame(), ns::Rect(0, 0, 50, 20));
    const std::string longText(40, 'w');
    // The selected range {40, 0} is a caret behind the last of the 40 characters. Setting the text
    // directly skips the keyboard and tests the window alone.
    content()->setMarkedText(longText, ns::Range{40, 0}, ns::Range{ns::NotFound, 0});
    EXPECT_GT(panel->frame().size.width, 50);
    // The window grows with the text but keeps its corner, so a longer composition does not wander
    // over the share.
    EXPECT_EQ(panel->frame().origin, ns::Point(5, 32));
    EXPECT_EQ(panel->frame().size, panel->imView()->getMarkedTextSize());
    content()->unmarkText();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(field->stringValue(), "");
    // The client's fixed answers.
    EXPECT_EQ(content()->markedRange().location, ns::NotFound);
    EXPECT_EQ(content()->selectedRange().location, ns::NotFound);
    EXPECT_EQ(content()->attributedSubstringForProposedRange(ns::Range{0, 1}, nullptr), nullptr);
    EXPECT_EQ(content()->characterIndexForPoint(ns::Point(1, 1)), 0u);
    EXPECT_EQ(content()->windowLevel(), window()->level());
}

TEST_F(SharingContentTest, TheRemoteControlLineMovesTheCoresStateAndIsCheckedFirst)
{
    // Three ways to be refused: an unknown action, a user who is not sharing, and a missing
    // action. A refusal shows as a non-empty text.
    EXPECT_NE(refusal("share-rc", {"7", "drive"}), "");
    EXPECT_NE(refusal("share-rc", {"9", "control"}), "") << "Bob shares nothing";
    EXPECT_NE(refusal("share-rc", {"7"}), "");
    simcore::SimShareAPI& api = conf().shareSim();
    line("share-rc 7 control");
    // Control implies the privilege: the one script line sets both, and release below takes both
    // away.
    EXPECT_EQ(api.HasRemoteControlPrivilege(7, 1), 1);
    EXPECT_EQ(api.IsRemoteControlling(7, 1), 1);
    EXPECT_EQ(api.IsSomeoneControlling(7), 1);
    line("share-rc 7 release");
    EXPECT_EQ(api.HasRemoteControlPrivilege(7, 1), 0);
    EXPECT_EQ(api.IsSomeoneControlling(7), 0);
    // Giving up my privilege ends it in the core on a later pass.
    line("share-rc 7 privilege");
    api.AssignRemoteControlPrivilege(7, 1, 0);
    // Still 1 right after the call. The simulated core applies the change only when the loop runs,
    // so code that reads the state at once sees the old value.
    EXPECT_EQ(api.HasRemoteControlPrivilege(7, 1), 1);
    runFor(0.05);
    EXPECT_EQ(api.HasRemoteControlPrivilege(7, 1), 0);
}

} // namespace
} // namespace confuitest
