// The code editor view: its layout, the file-name field, the language
// list as the user types and picks, the remembered language, the buttons,
// the status row, word wrap, the editor's notifications and the message
// bridge, on the recording editor double.
#include "pt_ui_module/chats/CodeEditorViewFixture.h"

#include "chats/code_snippet/KLCodeBackColorView.h"
#include "chats/code_snippet/KLFileNameTextField.h"
#include "main_window/widgets/KLAutoShowToolTipTextField.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCheckButton.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/NotificationCenter.h"
#include "ns/ProgressIndicator.h"

namespace {

using namespace codeeditorview_test;
namespace key = ns::KeyCode;

// Expected wording is looked up by key in the bundle, so the tests hold no translated text
// themselves.
std::string text(const char* key) { return KXBundleHelper::localizedString(key); }

// A null colour counts as not red, so a field without a text colour passes the "not red" checks
// instead of crashing them.
bool isRed(const ns::Ref<ns::Color>& color) { return color && color->isEqual(ns::Color::red().get()); }

class CodeEditorViewLayoutTest : public CodeEditorViewTest {};

// Checks exact frames in the 560 x 455 window that make() builds. Y grows downwards here, so a
// view's maxY is its lower edge and each row is placed from the one above it.
TEST_F(CodeEditorViewLayoutTest, SubviewsSitWhereTheirConstraintsPutThem)
{
    make();
    const ns::Rect heading = view->headingField()->frame();
    const ns::Rect name = view->fileNameField()->frame();
    const ns::Rect language = view->codeTypeField()->frame();
    const ns::Rect frame = view->editorFrameView()->frame();
    EXPECT_EQ(heading.origin, ns::Point(32, 36));
    EXPECT_EQ(name.origin, ns::Point(32, ns::maxY(heading) + 12));
    EXPECT_EQ(name.size.height, 40);
    // The language field has a fixed width and the name field takes the rest: 560 - 32 - 146 puts
    // the language field at x = 382, and the gap of 16 and left margin of 32 leave the name field
    // 334 wide.
    EXPECT_EQ(language, ns::Rect(ns::maxX(name) + 16, name.origin.y, 146, 40));
    EXPECT_EQ(ns::maxX(language), 560 - 32);
    // The frame runs from 16 below the name field to 80 above the window's bottom edge, at y =
    // 375. The buttons checked below end at 431 and are 32 high, so they start at 399, 24 below
    // the frame.
    EXPECT_EQ(frame, ns::Rect(32, ns::maxY(name) + 16, 560 - 64, 455 - 80 - (ns::maxY(name) + 16)));
    // The editor fills its frame but for 2 points all round.
    EXPECT_EQ(view->editor()->frame(), ns::Rect(2, 2, frame.size.width - 4, frame.size.height - 4));
    // The casts give the braced list one element type; without them the loop could not deduce it
    // from pointers to different button classes.
    for (ns::View* button : {static_cast<ns::View*>(view->createButton()), static_cast<ns::View*>(view->cancelButton()),
                             static_cast<ns::View*>(view->wrapButton())}) {
        EXPECT_EQ(ns::maxY(button->frame()), 455 - 24) << button->identifier();
        EXPECT_EQ(button->frame().size.height, 32) << button->identifier();
    }
    EXPECT_EQ(ns::maxX(view->createButton()->frame()), 560 - 32);
    EXPECT_EQ(ns::maxX(view->cancelButton()->frame()), view->createButton()->frame().origin.x - 16);
    EXPECT_EQ(view->wrapButton()->frame().origin.x, 32);
    EXPECT_GE(view->wrapButton()->frame().size.width, 70);
    EXPECT_TRUE(view->progressBar()->isHidden());
    EXPECT_TRUE(view->errorTip()->isHidden());
    EXPECT_EQ(view->headingField()->stringValue(), text("LN_Code_Snippet_Create_Window_Title_31934"));
    EXPECT_EQ(view->createButton()->title(), text("LN_Code_Snippet_Create_Button_Title_31934"));
}

// The text goes in through key events, so the field's filter runs as it does for a user. type()
// sends one event per byte: the two bytes of the accented letter arrive as separate keys and
// neither is kept.
TEST_F(CodeEditorViewLayoutTest, FileNameKeepsLettersDigitsUnderscoresAndSpacesUpTo64)
{
    make();
    struct Case {
        std::string typed, kept;
    } cases[] = {
        {"main", "main"},
        {"my file_2", "my file_2"},
        {"a/b\\c.d:e", "abcde"},
        {"caf\xC3\xA9!", "caf"},
        {"..", ""},
        {std::string(70, 'x'), std::string(64, 'x')},
    };
    for (const auto& c : cases) {
        typeInto(view->fileNameField(), c.typed);
        EXPECT_EQ(view->fileNameField()->stringValue(), c.kept) << c.typed;
    }
    // The literal is split because a hex escape takes every hex digit that follows: "\x019" would
    // be the single character 0x19. Split, it is the control character 1, which is dropped, and
    // then a 9, which is kept.
    EXPECT_EQ(KLFileNameTextField::filteredName("a-b c_\x01" "9"), "ab c_9");
}

class CodeEditorLanguageListTest : public CodeEditorViewTest {};

// A name matches when it contains the typed text anywhere, ignoring case, and the matches keep the
// order of the menu: "py" finds Spy and Happy as well as Python.
TEST_F(CodeEditorLanguageListTest, TypingFiltersTheListAndScrollsToTheFirstNameStartingWithIt)
{
    make();
    struct Case {
        std::string typed;
        std::vector<std::string> shown;
        // Red while typing means that no name matches. A partial name such as "pyp" is not red as
        // long as the list has something to offer; it turns red once the list closes without a
        // choice.
        bool red;
    } cases[] = {
        {"py", {"Spy", "Python", "PyPy", "Happy"}, false},
        {"PY", {"Spy", "Python", "PyPy", "Happy"}, false},
        {"pyp", {"PyPy"}, false},
        {"+", {"C++"}, false},
        {"zz", {}, true},
        // Entries without exactly two parts are never listed.
        {"bad", {}, true},
        {"thr", {}, true},
    };
    for (const auto& c : cases) {
        typeLanguage(c.typed);
        EXPECT_EQ(view->shownMenuNames(), c.shown) << c.typed;
        EXPECT_EQ(view->isCodeTypeMenuVisible(), !c.shown.empty()) << c.typed;
        EXPECT_EQ(isRed(view->codeTypeField()->textColor()), c.red) << c.typed;
        // Closes the list between cases, so that the visibility checked in the next one comes from
        // its own typing.
        view->closeCodeTypeMenu(false);
    }
}

TEST_F(CodeEditorLanguageListTest, TheListOpensUnderTheFieldScrolledToTheFirstNameStartingWithTheText)
{
    // Enough languages that the list scrolls: thirty contain "py", the
    // last one starts with it.
    std::string menu = "menu.language=";
    // Makes rows 0 to 29, "Spy0" to "Spy29", and Python is added after them as row 30. All 31
    // contain "py", so filtering hides nothing and only scrolling can bring the last row into
    // view.
    for (int i = 0; i < 30; ++i)
        menu += "Spy" + std::to_string(i) + "|s" + std::to_string(i) + "||";
    menu += "Python|py\n";
    make(menu);
    typeLanguage("py");
    KLTableViewMenu* list = view->codeTypeMenu();
    ASSERT_TRUE(list && list->isVisible());
    EXPECT_EQ(list->parentWindow(), window.get());
    EXPECT_EQ(list->frame().size, ns::Size(view->codeTypeField()->frame().size.width, KLCodeEditorView::kMenuHeight));
    // Converting to a null view gives window coordinates, which the window then turns into screen
    // ones. Screen y grows upwards, so the field's origin there is its lower left corner, and the
    // list's maxY, its top edge, has to meet it.
    const ns::Rect field = view->codeTypeField()->convertRectToView(view->codeTypeField()->bounds(), nullptr);
    EXPECT_EQ(ns::Point(list->frame().origin.x, ns::maxY(list->frame())), window->convertRectToScreen(field).origin);
    ASSERT_EQ(view->shownMenuNames().size(), 31u);
    EXPECT_EQ(view->shownMenuNames().back(), "Python");
    // A row counts as shown even when just part of it is visible.
    auto shows = [list](long row) {
        return ns::intersectsRect(list->tableView()->visibleRect(), list->tableView()->rectOfRow(row));
    };
    // Both checks are needed: row 30 in view with row 0 out of view proves that the list scrolled,
    // not that it is tall enough for everything.
    EXPECT_TRUE(shows(30));
    EXPECT_FALSE(shows(0));

    // The drop-down button lists everything, scrolled to the field's text.
    view->closeCodeTypeMenu(false);
    // "Spy20" to "Spy29" start with this text too, but row 2 comes first and is the one scrolled
    // to. The text is a scroll target here and not a filter, so all 31 rows stay listed.
    view->codeTypeField()->setStringValue("Spy2");
    view->codeTypeField()->onMoreButtonClicked();
    EXPECT_EQ(view->shownMenuNames().size(), 31u);
    EXPECT_TRUE(shows(2));
    EXPECT_FALSE(shows(30));
}

TEST_F(CodeEditorLanguageListTest, EscapeOrAClickOutsideClosesTheListAndTakesAnExactlyNamedLanguage)
{
    make();
    // SetUp removed the remembered language, so the view starts with Text, the first entry of the
    // menu. The later checks rely on this starting point to show a change.
    ASSERT_EQ(view->codeTypeExtension, ".txt");
    typeLanguage("python");
    ASSERT_TRUE(view->isCodeTypeMenuVisible());
    press(key::Escape);
    EXPECT_FALSE(view->isCodeTypeMenuVisible());
    EXPECT_EQ(view->codeTypeExtension, ".py");
    // The field takes the list's spelling of the name, not the lower-case text that was typed.
    EXPECT_EQ(view->codeTypeField()->stringValue(), "Python");

    // Escape in the name field closes it as well; a partial name selects nothing.
    typeLanguage("c+");
    ASSERT_TRUE(view->isCodeTypeMenuVisible());
    ASSERT_TRUE(window->makeFirstResponder(view->fileNameField()));
    press(key::Escape);
    EXPECT_FALSE(view->isCodeTypeMenuVisible());
    // The language in force stays Python although the field still reads "c+"; the red text marks
    // that the two differ.
    EXPECT_EQ(view->codeTypeExtension, ".py");
    EXPECT_TRUE(isRed(view->codeTypeField()->textColor()));

    typeLanguage("c++");
    ASSERT_TRUE(view->isCodeTypeMenuVisible());
    // The click is posted to the application at a screen point rather than sent to a control, so
    // it passes through the same dispatch as a real click outside the list. clickAt() runs the
    // loop until it has been handled.
    clickAt(view->fileNameField()->convertPointToScreen(ns::Point(5, 5)));
    EXPECT_FALSE(view->isCodeTypeMenuVisible());
    EXPECT_EQ(view->codeTypeExtension, ".cpp");
    // Keys while the list is closed are the fields' own.
    EXPECT_FALSE(view->controlTextViewDoCommandBySelector(view->codeTypeField(), nullptr, "cancelOperation:"));
}

TEST_F(CodeEditorLanguageListTest, ArrowsMoveTheSelectionAndReturnTakesIt)
{
    make();
    typeLanguage("py");
    KLTableViewMenu* list = view->codeTypeMenu();
    // Return with nothing selected is not the list's.
    EXPECT_FALSE(view->controlTextViewDoCommandBySelector(view->codeTypeField(), nullptr, "insertNewline:"));
    // Nothing is selected at first, so three steps down go to rows 0, 1 and 2, and one step up
    // returns to row 1. Rows count within the filtered list of Spy, Python, PyPy and Happy, which
    // makes row 1 Python.
    press(key::DownArrow);
    press(key::DownArrow);
    press(key::DownArrow);
    press(key::UpArrow);
    EXPECT_EQ(list->selectedRow(), 1);
    press(key::Return);
    EXPECT_FALSE(view->isCodeTypeMenuVisible());
    EXPECT_EQ(view->codeTypeField()->stringValue(), "Python");
    EXPECT_EQ(view->codeTypeExtension, ".py");
}

TEST_F(CodeEditorLanguageListTest, APickedLanguageIsSetAtOnceColouredOnceLaterAndRemembered)
{
    make();
    typeLanguage("py");
    editor->clearCalls();
    // The row number is that of the filtered list: Spy is 0, Python 1 and PyPy 2.
    clickRow(2);  // PyPy
    EXPECT_FALSE(view->isCodeTypeMenuVisible());
    EXPECT_EQ(view->codeTypeExtension, ".pypy");
    EXPECT_EQ(view->codeTypeField()->stringValue(), "PyPy");
    // The click is handled by the time the run loop is idle; pick again to
    // see the colouring queued behind it.
    editor->clearCalls();
    view->onMenuItemClicked("Python|py");
    EXPECT_EQ(editor->callsOf(SCI_SETLEXERLANGUAGE).size(), 1u);
    // The lexer is already set here but the colouring waits for the run loop. The count must be
    // read before runUntilIdle(), or the delay could not be seen.
    EXPECT_EQ(count(SCI_COLOURISE), 0u);
    runUntilIdle();
    ASSERT_EQ(count(SCI_COLOURISE), 1u);
    // The range from 0 to -1 covers the whole document, as -1 stands for its end.
    EXPECT_EQ(editor->callsOf(SCI_COLOURISE)[0], (RecordingCodeEditorView::Call{SCI_COLOURISE, 0, -1, std::nullopt}));
    EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->stringArrayForKey(kKELO_IM_CODE_SNIPPET_TYPE_ARRAY),
              (std::vector<std::string>{"Python", "py"}));

    // The same language again (in any case) configures nothing.
    editor->clearCalls();
    // Languages are compared without regard to case, so no lexer or colouring message goes out and
    // the extension keeps its old spelling. The choice is still stored again, in the new spelling,
    // as the last check of this test shows.
    view->setupCodeType("python|PY");
    runUntilIdle();
    EXPECT_EQ(count(SCI_SETLEXERLANGUAGE) + count(SCI_COLOURISE), 0u);
    EXPECT_EQ(view->codeTypeExtension, ".py");

    // While a sent snippet is edited the choice is not remembered.
    view->updateCreateBtnToSave(true);
    view->setupCodeType("C++|cpp");
    EXPECT_EQ(view->codeTypeExtension, ".cpp");
    EXPECT_TRUE(view->isCodeTypeEdited);
    // The store holds "python" and "PY" from the repeated choice above, and not C++, so the save
    // mode blocked the last write alone.
    EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->stringArrayForKey(kKELO_IM_CODE_SNIPPET_TYPE_ARRAY),
              (std::vector<std::string>{"python", "PY"}));
}

TEST_F(CodeEditorLanguageListTest, ResetTakesTheRememberedLanguageEvenWhenTheListLacksIt)
{
    // The choice is stored as a pair of name and extension. It has to be in place before make(),
    // because the view reads it while it is being set up.
    ns::UserDefaults::standardUserDefaults()->setObject(ns::Value(ns::Array{ns::Value("Go"), ns::Value("go")}),
                                                        kKELO_IM_CODE_SNIPPET_TYPE_ARRAY);
    make();
    EXPECT_EQ(view->codeTypeExtension, ".go");
    EXPECT_EQ(view->codeTypeField()->stringValue(), "Go");
    // Go is in force but is not in the menu, and the field's colour follows the menu.
    EXPECT_TRUE(isRed(view->codeTypeField()->textColor()));
    // Set up without deferring: coloured at once.
    EXPECT_EQ(count(SCI_COLOURISE), 1u);

    // A name, ignoring case, from an edited snippet.
    view->tryToSetupCodeType("PYTHON");
    EXPECT_EQ(view->codeTypeExtension, ".py");
    EXPECT_EQ(view->codeTypeField()->stringValue(), "Python");
    // An unknown name is ignored and the current language stays, rather than falling back to plain
    // text.
    view->tryToSetupCodeType("Cobol");
    EXPECT_EQ(view->codeTypeExtension, ".py");
    EXPECT_EQ(view->codeTypeFullName("c++"), std::optional<std::string>("C++|cpp"));
    // "Three|a|b" has three parts, so a lookup by its name finds nothing.
    EXPECT_EQ(view->codeTypeFullName("Three"), std::nullopt);
}

TEST_F(CodeEditorLanguageListTest, AnEmptyListLeavesTheViewWithoutLanguage)
{
    // An empty vector is not the same as no argument: the optional holds a value, so make() passes
    // the empty list on instead of splitting the menu property.
    make("", true, std::vector<std::string>{});
    EXPECT_TRUE(view->languageArray().empty());
    EXPECT_EQ(view->codeTypeExtension, "");
    // The name falls back to "Text" even though the extension stays empty.
    EXPECT_EQ(view->getFullLanguageName(), "Text");
    // Empty entries are dropped.
    view->cleanUp();
    // The first view is cleaned up and released by hand, because the next make() replaces the
    // pointer and TearDown() cleans up just the view that is held at the end.
    view.reset();
    make("", true, std::vector<std::string>{"", "Python|py", ""});
    EXPECT_EQ(view->languageArray(), (std::vector<std::string>{"Python|py"}));
    EXPECT_EQ(view->codeTypeExtension, ".py");
}

class CodeEditorButtonsTest : public CodeEditorViewTest {};

// Two conditions must hold together: the document has a length above zero and the field names a
// listed language, in any case, as "c++" shows.
TEST_F(CodeEditorButtonsTest, CreateIsEnabledOnlyForADocumentInAKnownLanguage)
{
    make();
    struct Case {
        int64_t length;
        std::string language;
        bool enabled;
    } cases[] = {
        {0, "Python", false},
        {5, "Python", true},
        {5, "Pyth", false},
        {5, "", false},
        {1, "c++", true},
    };
    for (const auto& c : cases) {
        // The double holds no real text for this test; the length is whatever answer is set here,
        // and the view asks for it when it updates the buttons.
        editor->answer(SCI_GETLENGTH, c.length);
        view->codeTypeField()->setStringValue(c.language);
        view->updateCodeTypeBtnAndCreateBtnStatus();
        EXPECT_EQ(view->createButton()->isEnabled(), c.enabled) << c.length << " " << c.language;
        // The colour depends on the language alone: an empty document in Python disables Create
        // but leaves the name in its normal colour.
        EXPECT_EQ(isRed(view->codeTypeField()->textColor()), c.language.empty() || c.language == "Pyth");
    }
    // A modification re-reads the length.
    view->codeTypeField()->setStringValue("Python");
    // The new length must be set before the notification is fired, since the view asks for it
    // while handling the notification.
    editor->answer(SCI_GETLENGTH, 0);
    ns::SCNotification modified;
    modified.nmhdr.code = ns::kCodeEditorModified;
    editor->fire(modified);
    EXPECT_FALSE(view->createButton()->isEnabled());
    editor->answer(SCI_GETLENGTH, 3);
    editor->fire(modified);
    EXPECT_TRUE(view->createButton()->isEnabled());
}

// Status 2 shows the retry title in both modes, while the heading follows the save mode alone and
// ignores the status.
TEST_F(CodeEditorButtonsTest, StatusesZeroOneTwoAndTheSaveMode)
{
    make();
    struct Case {
        bool save;
        int status;
        bool createEnabled;
        const char* title;
    } cases[] = {
        {false, 0, true, "LN_Code_Snippet_Create_Button_Title_31934"},
        {false, 1, false, "LN_Code_Snippet_Create_Button_Title_31934"},
        {false, 2, true, "LN_Code_Snippet_Create_Button_Try_Title_31934"},
        {true, 0, true, "Save"},
        {true, 1, false, "Save"},
        {true, 2, true, "LN_Code_Snippet_Create_Button_Try_Title_31934"},
    };
    for (const auto& c : cases) {
        view->updateCreateBtnToSave(c.save);
        // Cancel is disabled before each status, so that 0 and 2 are seen to enable it and 1 is
        // seen to leave it as it was, dimmed to half.
        view->setCancelBtnEnabled(false);
        view->updateCreateButtonStatus(c.status);
        EXPECT_EQ(view->createButton()->isEnabled(), c.createEnabled) << c.status;
        EXPECT_EQ(view->createButton()->title(), text(c.title)) << c.status;
        // 0 and 2 enable Cancel; 1 leaves it.
        EXPECT_EQ(view->cancelButton()->isEnabled(), c.status != 1) << c.status;
        EXPECT_EQ(view->cancelButton()->alphaValue(), c.status != 1 ? 1.0 : 0.5) << c.status;
        EXPECT_EQ(view->headingField()->stringValue(),
                  text(c.save ? "LN_Code_Snippet_Edit_Window_Title_31934"
                              : "LN_Code_Snippet_Create_Window_Title_31934"));
    }
    // Another value changes nothing.
    view->updateCreateButtonStatus(1);
    // Status 1 comes first because it disables Create. If 7 were treated like 0 or 2, the button
    // would be enabled again.
    view->updateCreateButtonStatus(7);
    EXPECT_FALSE(view->createButton()->isEnabled());
}

TEST_F(CodeEditorButtonsTest, TheStatusRowGrowsAndShrinksTheWindowKeepingItsTop)
{
    make();
    const ns::Rect start = window->frame();
    const double editorHeight = view->editorFrameView()->frame().size.height;
    // The window's frame is in screen coordinates, where y grows upwards, so maxY is the top edge.
    // Growing with the top fixed means that the origin moves down by the added height.
    auto top = [this] { return ns::maxY(window->frame()); };

    view->updateFileSizeExceed16KB(true);
    window->layoutIfNeeded();
    // The row adds 38 points, taking the window from 455 to 493. The editor keeps its height, so
    // the added space goes to the row and not to the text.
    EXPECT_EQ(window->frame().size.height, start.size.height + 38);
    EXPECT_EQ(top(), ns::maxY(start));
    EXPECT_FALSE(view->errorTip()->isHidden());
    EXPECT_EQ(view->errorTip()->stringValue(), text("LN_Code_Snippet_Length_Error_40055"));
    EXPECT_EQ(view->editorFrameView()->frame().size.height, editorHeight);
    EXPECT_EQ(view->errorTip()->frame().origin.y, ns::maxY(view->editorFrameView()->frame()) + 20);
    EXPECT_EQ(view->errorTip()->frame().size.height, 25);

    // Progress while the error shows: the row stays, the window too.
    view->updateUI(true, true, 2);
    EXPECT_EQ(window->frame().size.height, start.size.height + 38);
    EXPECT_EQ(view->errorTip()->stringValue(), text("LN_Code_Snippet_Upload_Failed_31934"));
    EXPECT_FALSE(view->progressBar()->isHidden());
    EXPECT_EQ(view->progressBar()->doubleValue(), 50);
    // The last argument picks the error text: 2 is the failed upload and 3 the file that cannot be
    // edited. The first two arguments show or hide the progress bar and the error.
    view->updateUI(false, true, 3);
    EXPECT_EQ(view->errorTip()->stringValue(), text("LN_FileCanNotBeEditedDetail_83826"));
    EXPECT_TRUE(view->progressBar()->isHidden());
    // A number without a text of its own, such as 9, leaves the last text standing.
    view->updateUI(false, true, 9);
    EXPECT_EQ(view->errorTip()->stringValue(), text("LN_FileCanNotBeEditedDetail_83826"));

    // Hiding both shrinks it back.
    view->updateFileSizeExceed16KB(false);
    window->layoutIfNeeded();
    EXPECT_EQ(window->frame(), start);
    // The size error and the upload errors share this one field, so clearing the size error hides
    // it whatever text it shows. The progress bar is hidden already, so the row closes and the
    // window shrinks.
    EXPECT_TRUE(view->errorTip()->isHidden());
    EXPECT_EQ(view->editorFrameView()->frame().size.height, editorHeight);
    // Hiding a row that is already hidden must not take off another 38 points: the window changes
    // size when the row appears or goes, not on each call.
    view->updateUI(false, false, 0);
    EXPECT_EQ(window->frame(), start);

    // A failed upload: retry and the failure text; editing the name hides it.
    view->onUploadFailed(-1);
    EXPECT_EQ(view->createButton()->title(), text("LN_Code_Snippet_Create_Button_Try_Title_31934"));
    EXPECT_EQ(view->errorTip()->stringValue(), text("LN_Code_Snippet_Upload_Failed_31934"));
    typeInto(view->fileNameField(), "x");
    EXPECT_TRUE(view->errorTip()->isHidden());
    EXPECT_EQ(window->frame(), start);
}

TEST_F(CodeEditorButtonsTest, WrapFollowsTheCheckBoxAndTheWrapStyle)
{
    make("menu.language=Text|txt||Flat|flat\n");
    ASSERT_FALSE(editor->callsOf(SCI_SETWRAPMODE).empty());
    EXPECT_EQ(editor->callsOf(SCI_SETWRAPMODE).back().wParam, 1);
    editor->clearCalls();
    // make() turned wrapping on, so the first click sends 0 and the second 1.
    view->wrapButton()->performClick();
    view->wrapButton()->performClick();
    auto wraps = editor->callsOf(SCI_SETWRAPMODE);
    ASSERT_EQ(wraps.size(), 2u);
    EXPECT_EQ(wraps[0].wParam, 0);
    EXPECT_EQ(wraps[1].wParam, 1);
    // "wrap.style" 0 wraps nothing even when wrap is on.
    props.SetProperty("wrap.style", "0");
    // The switch has to go to another language, because choosing the current one again configures
    // nothing. The calls are cleared afterwards so that the first one left is setWrap()'s own.
    view->setupCodeType("Flat|flat");
    editor->clearCalls();
    view->setWrap(true);
    EXPECT_EQ(editor->callsOf(SCI_SETWRAPMODE).at(0).wParam, 0);
}

class CodeEditorBridgeTest : public CodeEditorViewTest {};

// call() treats some messages specially: a fixed set is answered with 1 and never reaches the
// editor, and after any other message tried here it reads the editor's status, which may replace
// the result.
TEST_F(CodeEditorBridgeTest, PointerMessagesAnswerOneUnsentAndAStatusReplacesTheResult)
{
    make();
    for (unsigned message : {2184u, 2185u, 2357u, 2375u, 2520u, 2632u, 4013u}) {
        editor->clearCalls();
        EXPECT_EQ(view->call(message, 0, 0), 1) << message;
        EXPECT_TRUE(editor->calls().empty()) << message;
    }
    struct Case {
        // A status from 1 to 999 becomes the result; 0, 1000 and negative values leave the
        // editor's answer alone. The cases sit on both ends of the range, so a changed limit shows
        // up here.
        int64_t status, result, expected;
    } cases[] = {{0, 42, 42}, {1, 42, 1}, {999, 42, 999}, {1000, 42, 42}, {-3, 42, 42}};
    for (const auto& c : cases) {
        editor->clearCalls();
        editor->answer(2010, c.result);
        editor->answer(SCI_GETSTATUS, c.status);
        EXPECT_EQ(view->call(2010, 7, 8), c.expected) << c.status;
        // Each call makes two records, the message and then the status read. The order matters,
        // since the status belongs to the message just sent.
        ASSERT_EQ(editor->calls().size(), 2u);
        EXPECT_EQ(editor->calls()[0], (RecordingCodeEditorView::Call{2010, 7, 8, std::nullopt}));
        EXPECT_EQ(editor->calls()[1].message, SCI_GETSTATUS);
    }
    // The other ways through answer what the editor answers, without the status.
    editor->clearCalls();
    editor->answer(SCI_GETSTATUS, 5);
    // Message 2010 still answers 42 from the last case above. The status of 5 would replace it if
    // any of these methods read the status.
    EXPECT_EQ(view->getGeneralProperty(2010, 1), 42);
    EXPECT_EQ(view->setGeneralProperty(2010, 1, 2), 42);
    EXPECT_EQ(view->callString(2010, 1, "x"), 42);
    EXPECT_EQ(view->callReturnPointer(2010, 1, nullptr), 42);
    EXPECT_EQ(view->setColorProperty(2052, 33, ns::Color::white().get()), 0);
    EXPECT_EQ(editor->callsOf(SCI_GETSTATUS).size(), 0u);
    EXPECT_EQ(editor->callsOf(2052).at(0).lParam, 0xFFFFFF);
}

TEST_F(CodeEditorBridgeTest, WithoutAnEditorEveryMessageAnswersZeroAndCreateStaysDisabled)
{
    // Without an editor class the fixture's editor pointer stays null, so this test must not use
    // sent(), count() or the double.
    make(kBasicProperties, false);
    EXPECT_EQ(view->editor(), nullptr);
    EXPECT_EQ(view->call(2010, 0, 0), 0);
    EXPECT_EQ(view->getGeneralProperty(2010, 0), 0);
    EXPECT_EQ(view->lengthDocument(), 0);
    // With no editor to ask, the view reports itself as editable, unlike the numeric queries,
    // which answer 0.
    EXPECT_TRUE(view->isEditorEditable());
    view->codeTypeField()->setStringValue("Python");
    view->updateCodeTypeBtnAndCreateBtnStatus();
    // Python is a known language, so it is the length of 0 that keeps Create disabled.
    EXPECT_FALSE(view->createButton()->isEnabled());
}

TEST_F(CodeEditorBridgeTest, EditorNotificationsFocusTheFrameAndResizeTheLineNumbers)
{
    make("menu.language=Text|txt\nline.margin.width=2+\n");
    ns::SCNotification focus;
    focus.nmhdr.code = ns::kCodeEditorFocusIn;
    editor->fire(focus);
    EXPECT_TRUE(view->editorFrameView()->isFocused());
    focus.nmhdr.code = ns::kCodeEditorFocusOut;
    editor->fire(focus);
    EXPECT_FALSE(view->editorFrameView()->isFocused());

    editor->clearCalls();
    // The margin is measured with a row of nines as long as the line count: 120 has three digits,
    // so the view asks for the width of "999".
    editor->answer(SCI_GETLINECOUNT, 120);
    ns::SCNotification modified;
    modified.nmhdr.code = ns::kCodeEditorModified;
    editor->fire(modified);
    EXPECT_TRUE(editor->callsOf(SCI_TEXTWIDTH).empty());  // no lines added
    modified.linesAdded = 1;
    editor->fire(modified);
    ASSERT_EQ(editor->callsOf(SCI_TEXTWIDTH).size(), 1u);
    EXPECT_EQ(editor->callsOf(SCI_TEXTWIDTH)[0].text, std::optional<std::string>("999"));
    ns::SCNotification zoom;
    zoom.nmhdr.code = ns::kCodeEditorZoom;
    // Zooming changes the width of the digits without adding lines, so the margin is measured
    // again although linesAdded is 0.
    editor->fire(zoom);
    EXPECT_EQ(editor->callsOf(SCI_TEXTWIDTH).size(), 2u);

    editor->clearCalls();
    view->setEditorEditable(false);
    EXPECT_FALSE(view->isEditorEditable());
    EXPECT_EQ(editor->callsOf(SCI_SETFOCUS).at(0).wParam, 0);
}

// TearDown() calls cleanUp() on this same view again, so cleanUp() has to stand being called
// twice.
TEST_F(CodeEditorBridgeTest, CleanUpLetsGoOfTheEditorTheListAndTheObservers)
{
    make();
    typeLanguage("py");
    // The list must be open at this point, or the later check for no child windows would hold
    // without cleanUp() having done anything.
    ASSERT_TRUE(view->isCodeTypeMenuVisible());
    view->cleanUp();
    EXPECT_EQ(view->editor(), nullptr);
    EXPECT_EQ(view->codeTypeMenu(), nullptr);
    EXPECT_TRUE(view->languageArray().empty());
    EXPECT_EQ(view->codeTypeExtension, "");
    EXPECT_EQ(window->childWindows().size(), 0u);
    EXPECT_TRUE(view->subviews().empty());
    // This notification normally comes from the drop-down button. If the view were still observing
    // it, the list could be made again after the clean-up.
    ns::NotificationCenter::defaultCenter().postNotificationName(kKLMoreButtonDidClick, nullptr);
    EXPECT_EQ(view->codeTypeMenu(), nullptr);
}

} // namespace

namespace {

using namespace codeeditorview_test;

// What a view draws itself (its subviews left out), in its own coordinates.
ns::Ref<ns::GraphicsContext> drawingOf(ns::View& view)
{
    // The context takes the view's own size and flip, so the recorded paths can be compared
    // directly with the view's bounds.
    auto context = ns::GraphicsContext::create(view.bounds().size, view.isFlipped());
    // Makes the context current while drawRect() runs and puts the former one back when the
    // function returns.
    ns::GraphicsContext::Scope scope(context);
    view.drawRect(view.bounds());
    return context;
}

// Packs a colour as 0xRRGGBB and leaves its alpha out. The colour must not be null.
uint32_t rgbOf(const ns::Ref<ns::Color>& color)
{
    auto c = color->components();
    // Adding 0.5 rounds to the nearest byte. A component made from 235 / 255 may come back
    // slightly below 235, and plain truncation would turn it into 234.
    auto byte = [](double v) { return uint32_t(v * 255 + 0.5); };
    return byte(c.red) << 16 | byte(c.green) << 8 | byte(c.blue);
}

class CodeEditorDrawingTest : public CodeEditorViewTest {};

TEST_F(CodeEditorDrawingTest, TheEditorFrameIsRoundedWhiteWithAFocusBorderAndAGreyGutter)
{
    // The frame view is drawn on its own without make(), so the fixture's window and view stay
    // null, which TearDown() allows for.
    auto frame = ns::make<KLCodeBackColorView>(ns::Rect(0, 0, 200, 100));
    struct Case {
        bool focused;
        uint64_t gutter;
        uint32_t border;
    } cases[] = {{false, 0, 0xEBEEF4}, {true, 0, 0x64A0E1}, {false, 42, 0xEBEEF4}};
    for (const auto& c : cases) {
        frame->setIsFocused(c.focused);
        frame->setLeftMargin(c.gutter);
        auto context = drawingOf(*frame);
        auto fills = context->payloadsOf<ns::DrawOp::FillPath>();
        auto strokes = context->payloadsOf<ns::DrawOp::StrokePath>();
        ASSERT_EQ(strokes.size(), 1u);
        EXPECT_EQ(rgbOf(strokes[0].color), c.border);
        EXPECT_EQ(strokes[0].line.width, 1.5);
        // A stroke is centred on its path, so a 1.5 point line needs an inset of 0.75 to stay
        // within the view: 200 - 2 x 0.75 gives 198.5, and 100 gives 98.5.
        EXPECT_EQ(strokes[0].path->bounds(), ns::Rect(0.75, 0.75, 198.5, 98.5));
        // A margin of 0 draws no gutter at all, rather than an empty one, so the white background
        // is then the only fill.
        ASSERT_EQ(fills.size(), c.gutter ? 2u : 1u);
        EXPECT_EQ(rgbOf(fills[0].color), 0xFFFFFFu);
        if (c.gutter) {
            EXPECT_EQ(rgbOf(fills[1].color), 0xF8F9FDu);
            // The gutter starts inside the border at 1.5, is as wide as the margin that was set,
            // and is 100 - 2 x 1.5 = 97 high.
            EXPECT_EQ(fills[1].path->bounds(), ns::Rect(1.5, 1.5, 42, 97));
        }
    }
    EXPECT_EQ(frame->dumpSummary(), "gutter=42");
}

TEST_F(CodeEditorDrawingTest, TheViewFillsGreyWithSquareTopCorners)
{
    make();
    auto context = drawingOf(*view);
    auto fills = context->payloadsOf<ns::DrawOp::FillPath>();
    ASSERT_FALSE(fills.empty());
    // The grey background is taken as the last fill, so anything the view filled after it would
    // fail this test.
    EXPECT_EQ(rgbOf(fills.back().color), 0xF2F2F2u);
    EXPECT_EQ(fills.back().path->bounds(), view->bounds());
    // The band along the top is square: its corner point is inside the path.
    EXPECT_TRUE(fills.back().path->containsPoint(ns::Point(0.2, 0.2)));
    EXPECT_TRUE(fills.back().path->containsPoint(ns::Point(100, 5)));
    // The lower left corner is rounded: a point 0.2 in from both edges lies outside the path,
    // while the same distance from the upper left corner lies inside.
    EXPECT_FALSE(fills.back().path->containsPoint(ns::Point(0.2, 454.8)));
}

} // namespace
