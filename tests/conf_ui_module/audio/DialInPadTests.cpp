// The room-system keypad through the meeting's keypad manager over the
// simulated core: its target and name, the digits it sends and shows, the
// arrow keys between digit buttons, and letting go of a target who left.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "Audio/KLDialInPadMgr.h"
#include "Audio/KLDialInPadWindowController.h"

#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

class DialInPadTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        meetingReady();
        runFor(1.5);
        fire("join", {"8", "Room One"});
        fire("user", {"8", "room=1"});
        fire("join", {"9", "Room Two"});
        fire("user", {"9", "room=1"});
    }
    void fire(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    KLDialInPadMgr* pad() const { return registry()->dialInPadMgr(); }
    KLDialInPadWindowController* keypad() const { return pad()->dialPadWindowController(); }
    KLButton* digit(int index) const
    {
        return dynamic_cast<KLButton*>(
            keypad()->window()->contentView()->viewWithTag(KLDialInPadWindowController::kFirstDigitTag + index));
    }
    std::vector<std::string> sent()
    {
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo("IRnxAudioAPI", 0, 90))
            out.push_back(call.description());
        return out;
    }
};

TEST_F(DialInPadTest, DigitsGoToTheRoomSystemAndShowUntilTheTargetChanges)
{
    pad()->showDialInPadWindow();
    pad()->resetDialNameWithId(8);
    ASSERT_TRUE(pad()->isVisible());
    EXPECT_EQ(keypad()->userId(), 8u);
    EXPECT_EQ(keypad()->nameField()->stringValue(), "Room One\nConnected");
    EXPECT_FALSE(keypad()->nameField()->isHidden());
    EXPECT_TRUE(keypad()->inputTextField()->isHidden());
    // "5", then the star, sent one digit per call and shown as typed.
    digit(4)->performClick(nullptr);
    digit(9)->performClick(nullptr);
    EXPECT_EQ(sent(), (std::vector<std::string>{"IRnxAudioAPI slot 90 SendDTMF(8, \"5\")",
                                                "IRnxAudioAPI slot 90 SendDTMF(8, \"*\")"}));
    EXPECT_EQ(keypad()->inputTextField()->stringValue(), std::string("5") + KLDialInPadWindowController::kStar);
    EXPECT_FALSE(keypad()->inputTextField()->isHidden());
    EXPECT_TRUE(keypad()->nameField()->isHidden());
    EXPECT_EQ(keypad()->titleField()->stringValue(), "Room One");
    // Someone who is not a room system is ignored; another room system clears the digits.
    pad()->resetDialNameWithId(kAnn);
    EXPECT_EQ(keypad()->userId(), 8u);
    pad()->resetDialNameWithId(9);
    EXPECT_EQ(keypad()->userId(), 9u);
    EXPECT_TRUE(keypad()->inputTextField()->stringValue().empty());
    EXPECT_FALSE(keypad()->nameField()->isHidden());
    // He leaves: the keypad closes and a press sends nothing.
    pad()->userLeftById(9);
    EXPECT_FALSE(pad()->isVisible());
    EXPECT_EQ(keypad()->userId(), 0u);
    digit(0)->performClick(nullptr);
    EXPECT_EQ(sent().size(), 2u);
}

TEST_F(DialInPadTest, ArrowKeysMoveBetweenDigitsAndWrap)
{
    pad()->showDialInPadWindow();
    ns::Window* window = keypad()->window();
    struct Case {
        int from;
        uint16_t keyCode;
        int to;
    };
    // Right on "3" to "4", right on "#" to "1", down on "0" to "2", up on "2" to "0".
    const Case cases[] = {{2, 124, 3}, {11, 124, 0}, {10, 125, 1}, {1, 126, 10}, {0, 123, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        window->makeFirstResponder(digit(c.from));
        auto key = ns::Event::keyEvent(ns::EventType::KeyDown, c.keyCode, std::string(), window);
        digit(c.from)->keyDown(*key);
        EXPECT_EQ(window->firstResponder(), digit(c.to));
    }
    // Escape closes it through the drawn close button, the only widget shown.
    auto* panel = dynamic_cast<KLDialInPadWindow*>(window);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->styleMask() & ns::WindowStyleMask::Titled);
    ns::Button* close = panel->standardWindowButtonOfKind(KLWidgetsWindow::kCloseButton);
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->isHiddenOrHasHiddenAncestor());
    EXPECT_TRUE(panel->standardWindowButtonOfKind(KLWidgetsWindow::kMiniaturizeButton)->isHidden());
    EXPECT_TRUE(panel->standardWindowButtonOfKind(KLWidgetsWindow::kFullSizeButton)->isHidden());
    // With the button disabled Escape does nothing: it goes through the button.
    close->setEnabled(false);
    window->doCommandBySelector("cancelOperation:");
    runFor(0.1);
    EXPECT_TRUE(pad()->isVisible());
    close->setEnabled(true);
    window->doCommandBySelector("cancelOperation:");
    runFor(0.1);
    EXPECT_FALSE(pad()->isVisible());
    // Shown again and closed by a click on that button.
    pad()->showDialInPadWindow();
    ASSERT_TRUE(pad()->isVisible());
    close->performClick(nullptr);
    EXPECT_FALSE(pad()->isVisible());
}

} // namespace
} // namespace confuitest
