/*
 * Checks that a secure field hands its real text to code while everything that displays it shows
 * bullets, during editing and after. The text being edited lives in the window's field editor,
 * which is shared between fields, so the tests look at both the field and that editor. They also
 * check that the editor's secure state goes away when a plain field takes it over.
 */
#include "ControlFixture.h"

#include "ns/Log.h"
#include "ns/SecureTextField.h"
#include "ns/TextView.h"
#include "ns/WindowTreeDump.h"

namespace {

using control_fixture::ControlTest;
using ns::Rect;

class SecureTextFieldTest : public ControlTest {};

TEST_F(SecureTextFieldTest, TheSecretIsReadableByCodeButShownOnlyAsBullets)
{
    auto password = add(ns::make<ns::SecureTextField>(), Rect(10, 10, 200, 22));
    click(*password);
    type("pa55");
    ns::TextView* editor = window->fieldEditor(false, nullptr);
    EXPECT_EQ(password->stringValue(), "pa55");
    EXPECT_TRUE(editor->isSecureTextEntry());

    // Everything that shows it: the dump (field and editor), descriptions,
    // drawing, accessibility.
    const std::string bullets = "\u2022\u2022\u2022\u2022";
    const std::string dump = ns::dumpWindowTree();
    EXPECT_EQ(dump.find("pa55"), std::string::npos) << dump;
    // The secret turns up twice in the dump, once for the field and once for its editor, with one
    // bullet for each character.
    EXPECT_NE(dump.find("text=\"" + bullets + "\" editing"), std::string::npos) << dump;
    EXPECT_NE(dump.find("text=\"" + bullets + "\" selection={4, 0}"), std::string::npos) << dump;
    EXPECT_EQ(password->description().find("pa55"), std::string::npos);
    EXPECT_EQ(editor->description().find("pa55"), std::string::npos);
    EXPECT_EQ(textsOf(*password), std::vector<std::string>{bullets});

    // Copying it is refused.
    ns::Pasteboard::general().setString("before");
    // Everything is selected first, so copy and cut would have something to take. The pasteboard
    // keeps its earlier text, and the refused cut leaves the password whole.
    pressCommand("a");
    pressCommand("c");
    pressCommand("x");
    EXPECT_EQ(ns::Pasteboard::general().stringForType(), std::optional<std::string>("before"));
    EXPECT_EQ(password->stringValue(), "pa55");

    // After editing the cell keeps it, and still shows bullets.
    window->makeFirstResponder(window.get());
    EXPECT_EQ(password->currentEditor(), nullptr);
    EXPECT_EQ(password->cell()->stringValue(), "pa55");
    EXPECT_EQ(textsOf(*password), std::vector<std::string>{bullets});
    EXPECT_EQ(password->cell()->description().find("pa55"), std::string::npos);
    EXPECT_EQ(password->accessibilityValue(), ns::Value(bullets));

    // Without echoed bullets nothing is shown at all.
    password->secureCell()->setEchosBullets(false);
    EXPECT_EQ(textsOf(*password), std::vector<std::string>{});
    EXPECT_EQ(password->dumpSummary(), "text=\"\"");
}

TEST_F(SecureTextFieldTest, TheSharedFieldEditorShowsPlainTextAgainForAPlainField)
{
    auto password = add(ns::make<ns::SecureTextField>(), Rect(10, 10, 200, 22));
    auto name = add(ns::make<ns::TextField>(), Rect(10, 50, 200, 22));
    click(*password);
    type("x");
    // This click passes the same editor from the password to the plain field, so the secure state
    // has to be switched off on the way.
    click(*name);
    type("bob");
    ns::TextView* editor = window->fieldEditor(false, nullptr);
    EXPECT_FALSE(editor->isSecureTextEntry());
    EXPECT_NE(editor->dumpSummary().find("bob"), std::string::npos);
}

} // namespace
