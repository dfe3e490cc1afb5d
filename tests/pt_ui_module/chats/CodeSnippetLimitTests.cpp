// The code editor's 16,384-byte limit on the editor component itself: a
// paste across it keeps what fits (never half a character), one at it
// nothing, each with the length error, which goes once the text is below
// the limit again; and files loaded into the editor or dropped on it (the
// drop on the recording double, which hands the view the record).
#include "pt_ui_module/chats/CodeEditorComponentFixture.h"
#include "pt_ui_module/chats/CodeEditorViewFixture.h"

#include "chats/code_snippet/KLFileNameTextField.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Event.h"
#include "ns/String.h"
#include "ns/Window.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace ptuitest {
namespace snippet_limit {

namespace fs = std::filesystem;

constexpr unsigned kReplaceSel = 2170, kGoToPos = 2025;
constexpr int64_t kLimit = 16384;
constexpr const char* kLimitProperties =
    "menu.language=C|c\n"
    "lexer.*.c=cpp\n";

std::string lengthError()
{
    return KXBundleHelper::localizedString("LN_Code_Snippet_Length_Error_40055");
}

class CodeSnippetLimitTest : public CodeEditorComponentTest {
protected:
    std::string properties() const override { return kLimitProperties; }

    void SetUp() override
    {
        CodeEditorComponentTest::SetUp();
        if (HasFatalFailure())
            return;
        window = manager_->existingCodeEditorWindow();
        ASSERT_TRUE(window && view->editor());
        view->setupCodeType("C|c");
        ASSERT_TRUE(window->makeFirstResponder(view->editor()));
    }
    // The document holds text, the caret at its end, no error shown.
    void start(const std::string& text)
    {
        view->setEditorString(text);
        view->call(kGoToPos, int64_t(text.size()), 0);
        view->updateFileSizeExceed16KB(false);
        runUntilIdle();
    }
    void paste(const std::string& text)
    {
        view->callString(kReplaceSel, 0, text.c_str());
        runUntilIdle();
    }
    void typeKey(const std::string& characters, uint16_t code = 0)
    {
        window->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, code, characters, window, 0));
        window->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyUp, code, characters, window, 0));
        runUntilIdle();
    }
    std::string text() { return view->editor()->string(); }
    bool errorShown() { return !view->errorTip()->isHidden() && view->errorTip()->stringValue() == lengthError(); }

    KLCodeEditorWnd* window = nullptr;
};

TEST_F(CodeSnippetLimitTest, APasteAcrossTheLimitKeepsWhatFitsOnAWholeCharacter)
{
    const std::string e = "\xc3\xa9";           // two bytes
    const std::string thumb = "\xf0\x9f\x91\x8d";  // four bytes
    struct Case {
        int64_t before;
        std::string pasted;
        size_t length;         // afterwards
        std::string keptTail;  // what the document ends with
        bool error;
    };
    const Case cases[] = {
        {16000, std::string(1000, 'b'), 16384, std::string(384, 'b'), true},
        {16384, "x", 16384, "a", true},
        {16383, e, 16383, "a", true},
        {16382, "b" + e, 16383, "ab", true},
        {16381, "b" + thumb, 16382, "ab", true},
        {16380, thumb + "b", 16384, "a" + thumb, true},
        {16300, std::string(84, 'b'), 16384, "a" + std::string(84, 'b'), false},
        {100, "int x;", 106, "aint x;", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " + " + std::to_string(c.pasted.size()));
        start(std::string(size_t(c.before), 'a'));
        paste(c.pasted);
        const std::string now = text();
        EXPECT_LE(int64_t(now.size()), kLimit);
        EXPECT_EQ(now.size(), c.length);
        EXPECT_TRUE(now.ends_with(c.keptTail));
        EXPECT_TRUE(ns::str::isValidUtf8(now));
        EXPECT_EQ(errorShown(), c.error);
        EXPECT_EQ(view->lengthDocument(), int64_t(now.size()));
    }
}

TEST_F(CodeSnippetLimitTest, TypingAtTheLimitInsertsNothingAndTheErrorGoesBelowIt)
{
    start(std::string(kLimit, 'a'));
    typeKey("x");
    EXPECT_EQ(int64_t(text().size()), kLimit);
    EXPECT_EQ(text().find('x'), std::string::npos);
    EXPECT_TRUE(errorShown());
    typeKey("z");
    EXPECT_EQ(int64_t(text().size()), kLimit);
    EXPECT_TRUE(errorShown());
    // One byte below the limit the error row goes.
    typeKey("\x7f", ns::KeyCode::Delete);
    EXPECT_EQ(int64_t(text().size()), kLimit - 1);
    EXPECT_TRUE(view->errorTip()->isHidden());
    // The text below the limit can be sent.
    EXPECT_TRUE(view->createButton()->isEnabled());
}

TEST_F(CodeSnippetLimitTest, LoadedFilesFillTheEditorAndAnEmptyName)
{
    testsupport::TempFolder folder;
    const fs::path dir(folder.path());
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    };
    const std::string mainC = write("main.c", "int main() { return 0; }\n");
    const std::string empty = write("empty.c", "");
    const std::string latin1 = write("latin1.c", "caf\xe9\n");
    fs::create_directory(dir / "folder.c");
    struct Case {
        std::string path;
        std::string nameBefore;
        std::string text;  // afterwards
        std::string name;
    };
    const Case cases[] = {
        {mainC, "", "int main() { return 0; }\n", "main"},
        {mainC, "kept", "int main() { return 0; }\n", "kept"},
        {(dir / "folder.c").string(), "", "old", ""},
        {(dir / "missing.c").string(), "", "old", ""},
        {empty, "", "old", ""},
        {latin1, "", "old", ""},
        {"", "", "old", ""},
        {"/dev/zero", "", "old", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        start("old");
        view->fileNameField()->setStringValue(c.nameBefore);
        view->setEditorStringByURI(c.path);
        runUntilIdle();
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(view->fileNameField()->stringValue(), c.nameBefore.empty() ? c.name : c.nameBefore);
        EXPECT_FALSE(errorShown());
    }
    // A name keeps only the characters a file name may hold.
    view->fileNameField()->setStringValue("");
    view->setEditorStringByURI(write("my-first.test.py", "x = 1\n"));
    EXPECT_EQ(view->fileNameField()->stringValue(), "myfirsttest");
    // A file above the limit is cut to it, with the error.
    view->setEditorStringByURI(write("big.c", std::string(kLimit + 100, 'q')));
    runUntilIdle();
    EXPECT_EQ(text(), std::string(kLimit, 'q'));
    EXPECT_TRUE(errorShown());
}

} // namespace snippet_limit
} // namespace ptuitest

namespace codeeditorview_test {
namespace {

TEST_F(CodeEditorViewTest, ADroppedFileIsLoadedByItsPath)
{
    make();
    testsupport::TempFolder folder;
    const std::filesystem::path file = std::filesystem::path(folder.path()) / "main b.c";
    std::ofstream(file, std::ios::binary) << "int b;\n";
    ns::SCNotification dropped;
    dropped.nmhdr.code = ns::kCodeEditorURIDropped;
    const std::string path = file.string();
    dropped.text = path.c_str();
    dropped.length = int64_t(path.size());
    editor->fire(dropped);
    EXPECT_EQ(editor->string(), "int b;\n");
    EXPECT_EQ(view->fileNameField()->stringValue(), "main b");
    // A record without a path, or a URI that is no file, loads nothing.
    editor->setString("kept");
    dropped.text = nullptr;
    editor->fire(dropped);
    const std::string uri = "https://example.com/x.c";
    dropped.text = uri.c_str();
    editor->fire(dropped);
    EXPECT_EQ(editor->string(), "kept");
}

} // namespace
} // namespace codeeditorview_test
