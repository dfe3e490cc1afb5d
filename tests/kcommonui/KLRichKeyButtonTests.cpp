// The keyboard button: which keys click it, and when it takes focus.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLRichKeyButton.h"

namespace {

class RichKeyButtonTest : public kcommonui_fixture::WindowTest {
protected:
    void TearDown() override
    {
        // The setting is static and outlives the test's button. Resetting it here also covers a
        // test that stops early at a failed assertion.
        ns::Control::setFullKeyboardAccessEnabled(false);
        WindowTest::TearDown();
    }
    // Posts a full press, down and up, through the application, so the key reaches whatever has
    // focus and not the button directly.
    static void press(uint16_t keyCode, const char* characters)
    {
        app().postKeyEvent(ns::EventType::KeyDown, keyCode, characters);
        app().postKeyEvent(ns::EventType::KeyUp, keyCode, characters);
    }
};

TEST_F(RichKeyButtonTest, FocusedButtonClicksOnSpaceReturnAndEnterWhileEnabled)
{
    auto button = add(ns::make<KLRichKeyButton>(), ns::Rect(20, 20, 80, 24));
    int clicks = 0;
    button->setActionHandler([&](ns::Object*) { ++clicks; });
    EXPECT_FALSE(button->acceptsFirstResponder()) << "only with full keyboard access";
    ns::Control::setFullKeyboardAccessEnabled(true);
    // Keys go to the first responder, so the presses below mean nothing unless the button takes
    // focus.
    ASSERT_TRUE(window->makeFirstResponder(button.get()));

    press(ns::KeyCode::Space, " ");
    press(ns::KeyCode::Return, "\r");
    press(ns::KeyCode::KeypadEnter, "\x03");
    // An ordinary letter must not click: four presses, three clicks.
    press(0, "a");
    EXPECT_EQ(clicks, 3);

    button->setEnabled(false);
    press(ns::KeyCode::Return, "\r");
    EXPECT_EQ(clicks, 3);
    // Keyboard access is still on at this point, so it is the disabled state that refuses focus.
    EXPECT_FALSE(button->acceptsFirstResponder());
}

} // namespace
