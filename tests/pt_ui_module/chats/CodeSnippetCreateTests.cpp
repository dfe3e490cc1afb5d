// The editor's Create button: the snippet package written from the editor
// component's text (names in order, each file as the writers make it, the
// compact sorted property file), sent as a type-13 message to the chat the
// window serves, received back and unpacked through the simulated core; the
// failures that end in the retry state; and a save of a sent snippet, with
// each answer the messenger may give and the one it never gives.
#include "pt_ui_module/chats/CodeEditorComponentFixture.h"

#include "chats/code_snippet/CodeSnippetExporters.h"
#include "chats/code_snippet/KLFileNameTextField.h"
#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"
#include "main_window/KLPTAlertMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLMoreInfoTextField.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/ArchiveReader.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/ProgressIndicator.h"
#include "ns/String.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace ptuitest {
// A namespace of its own: a unity batch holds the neighbours' helpers too.
namespace snippet_create {

namespace fs = std::filesystem;

// The chat's folder is named by this id's bytes in hex, a as 61, n as 6e, @ as 40 and x as 78, so
// a change here also changes the folder name the first test expects.
constexpr const char* kChat = "ann@x";
constexpr const char* kOtherChat = "bob@x";
// 22 bytes with two newlines. The empty line after the last newline counts too, which is why the
// tests expect a total of 2 + 1 = 3 lines.
constexpr const char* kCode = "int a = 1;\nint b = 2;\n";
// Two languages. The strings passed to setupCodeType, "C|c" and "Text|txt", repeat the label and
// extension pairs of menu.language and must be kept in step with it.
constexpr const char* kProperties =
    "menu.language=Text|txt||C|c\n"
    "lexer.*.c=cpp\n"
    "keywords.*.c=int return\n"
    "name.*.c=c\n"
    "*language.c=C|c||\n";

// Expected wording is looked up by key, so the checks follow the localised strings instead of
// repeating them.
std::string text(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// Adds a connected messenger with two chats to the editor component's fixture, with helpers that
// open a chat, fill its editor and read the controls. Nearly every step after a click is deferred
// to the run loop, so a test chooses what it sees by when it calls runUntilIdle or runFor.
class CodeSnippetCreateTest : public CodeEditorComponentTest {
protected:
    std::string properties() const override { return kProperties; }

    void SetUp() override
    {
        // The base set-up comes first, and the peers last, so that both chats are there before a
        // test opens either of them.
        CodeEditorComponentTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        addPeers({kChat, kOtherChat});
    }
    // The chat open in the main window, and its composer.
    KLChatsInputContainerViewCtrl* openChat(const std::string& jid)
    {
        return openChatComposer(chats_, jid, {kChat, kOtherChat});
    }
    // The editor opened from that chat's Code button, holding code under a name.
    KLCodeEditorWnd* editorFor(KLChatsInputContainerViewCtrl* composer, const std::string& name,
                               const std::string& code = kCode)
    {
        // Going through the composer's own button ties the window to that composer's chat, which
        // the sending tests rely on.
        composer->codeSnippet();
        KLCodeEditorWnd* window = manager_->existingCodeEditorWindow();
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that has a result. A failure is recorded and the code goes on.
        EXPECT_TRUE(window && window->isVisible());
        // The language decides the code file's extension: with "C|c" the name steps becomes
        // steps.c.
        view->setupCodeType("C|c");
        view->setEditorString(code);
        view->fileNameField()->setStringValue(name);
        runUntilIdle();
        return window;
    }
    std::vector<ns::Dict> recorded(const char* name)
    {
        // Collects the first argument of each call of that name, in call order. Nothing is cleared
        // here, so the count covers the whole test so far; a test that sends more than once must
        // compare with the earlier count.
        std::vector<ns::Dict> out;
        for (const auto& call : core().recorder().calls())
            if (call.name == name && !call.arguments.empty())
                out.push_back(call.arguments[0].dictValue());
        return out;
    }
    // What the status row and the buttons show.
    void expectRetryWith(const char* error)
    {
        // The retry state gives both buttons back, with Create under a new title, so the user can
        // correct the input and press it again. The error must be the only thing left in the
        // status row, hence the hidden progress bar.
        EXPECT_FALSE(view->errorTip()->isHidden());
        EXPECT_EQ(view->errorTip()->stringValue(), text(error));
        EXPECT_TRUE(view->progressBar()->isHidden());
        EXPECT_TRUE(view->createButton()->isEnabled());
        EXPECT_EQ(view->createButton()->title(), text("LN_Code_Snippet_Create_Button_Try_Title_31934"));
        EXPECT_TRUE(view->cancelButton()->isEnabled());
    }
    void expectWaiting()
    {
        EXPECT_FALSE(view->progressBar()->isHidden());
        // Half way stands for work in progress; a successful send moves the bar to 100.
        EXPECT_EQ(view->progressBar()->doubleValue(), 50);
        EXPECT_FALSE(view->createButton()->isEnabled());
        EXPECT_FALSE(view->cancelButton()->isEnabled());
        // Cancel is dimmed as well as disabled, so being unavailable shows.
        EXPECT_EQ(view->cancelButton()->alphaValue(), 0.5);
    }
};

TEST_F(CodeSnippetCreateTest, CreateWritesThePackageAndSendsItToTheChatTheWindowServes)
{
    KLChatsInputContainerViewCtrl* composer = openChat(kChat);
    ASSERT_TRUE(composer);
    // The blanks and the newline around the name are there to be trimmed; the archive checked
    // below is called steps.c.zip.
    KLCodeEditorWnd* window = editorFor(composer, "  steps \n");
    // Another chat comes to the front meanwhile: the snippet still goes to
    // the one the window was opened for.
    ASSERT_TRUE(openChat(kOtherChat));
    ASSERT_TRUE(view->createButton()->isEnabled());
    view->createButton()->performClick();
    // Controls off and the progress row first; nothing written yet.
    expectWaiting();
    EXPECT_TRUE(view->zipFullPath.empty());
    EXPECT_TRUE(recorded("SendMessage").empty());

    // The click only switched the controls. Running the loop dry does the rest: the files are
    // written and zipped, the message is sent and the window closes.
    runUntilIdle();
    const std::vector<ns::Dict> sent = recorded("SendMessage");
    // Must hold before sent[0] is read, since indexing an empty vector is undefined.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ns::valueFor(sent[0], "nMessageType").toInt64(), 13);
    EXPECT_EQ(ns::valueFor(sent[0], "strSessionID").toString(), kChat);
    const std::string archive = ns::valueFor(sent[0], "strLocalFilePath").toString();
    EXPECT_EQ(archive, view->zipFullPath);
    EXPECT_FALSE(window->isVisible());
    // Closing hides the window but leaves its view in place, so the paths and the progress value
    // can still be read here and below.
    EXPECT_EQ(view->progressBar()->doubleValue(), 100);

    // The package: the trimmed name, in a private folder of the chat; four
    // files zipped in order under their bare names.
    const fs::path folder = fs::path(archive).parent_path();
    // The trimmed name, then .c from the language, then .zip.
    EXPECT_EQ(fs::path(archive).filename(), "steps.c.zip");
    EXPECT_EQ(folder.parent_path().filename(), "616e6e4078");  // the chat's id, hex-encoded
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds. 0700 leaves the folder to its
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const std::optional<std::vector<ns::ArchiveEntry>> entries = ns::ArchiveReader::readerWithPath(archive)->entries();
    ASSERT_TRUE(entries);
    std::vector<std::string> names;
    for (const ns::ArchiveEntry& entry : *entries)
        names.push_back(entry.path);
    // The order matters as well as the names: vectors compare element by element, so a different
    // zipping order fails. A bare name here also shows that no folder path went into the archive.
    EXPECT_EQ(names, (std::vector<std::string>{"steps.c", "steps._rtf", "steps._html", "steps._properties"}));
    EXPECT_EQ(readWholeFile(view->codeFileFullPath), kCode);
    // The type is the language's label, C, not its extension. The description key is written even
    // when it is empty.
    EXPECT_EQ(readWholeFile(view->propertyFullPath), "{\"description\":\"\",\"total_lines\":3,\"type\":\"C\"}\n");
    // Composed afresh from the same editor, so this relies on the text still being there after the
    // send. It shows that the file holds the writer's output whole, not what the markup should be.
    EXPECT_EQ(readWholeFile(view->rtfFullPath), ComposeCodeSnippetRtf(*adapter));
    EXPECT_EQ(readWholeFile(view->htmlFullPath), ComposeCodeSnippetHtml(*adapter));
    EXPECT_EQ(view->codeFileFullPath, (folder / "steps.c").string());
}

TEST_F(CodeSnippetCreateTest, ANameOfSpacesOrAFolderOthersMayWriteEndInRetryAndNoNameIsUntitled)
{
    KLChatsInputContainerViewCtrl* composer = openChat(kChat);
    ASSERT_TRUE(composer);
    // A field holding only spaces is not the same as an empty one. Trimming leaves nothing of it,
    // and that is a failure, whereas a field that was empty to begin with gets the name Untitled
    // further down.
    KLCodeEditorWnd* window = editorFor(composer, "   ");
    view->createButton()->performClick();
    runUntilIdle();
    EXPECT_TRUE(recorded("SendMessage").empty());
    // The window stays open after a failure, so the work is kept for the retry.
    EXPECT_TRUE(window->isVisible());
    expectRetryWith("LN_Code_Snippet_Upload_Failed_31934");

    // Retried with no name at all.
    view->fileNameField()->setStringValue("");
    view->createButton()->performClick();
    expectWaiting();
    // A retry clears the old error at the click, before its own outcome is known.
    EXPECT_TRUE(view->errorTip()->isHidden());
    runUntilIdle();
    const std::vector<ns::Dict> sent = recorded("SendMessage");
    ASSERT_EQ(sent.size(), 1u);
    const fs::path archive = ns::valueFor(sent[0], "strLocalFilePath").toString();
    EXPECT_EQ(archive.filename(), "Untitled.c.zip");
    EXPECT_FALSE(window->isVisible());

    // The chat's folder has become writable by others: no package goes
    // into it, and nothing is sent.
    const fs::path chatFolder = archive.parent_path().parent_path();
    // Gives the group and others the write bit. The folder exists by now because the Untitled
    // package has just been written below it.
    fs::permissions(chatFolder, fs::perms(0777));
    editorFor(composer, "steps");
    view->createButton()->performClick();
    runUntilIdle();
    // Still the one message from the Untitled package; the refused attempt added none.
    EXPECT_EQ(recorded("SendMessage").size(), 1u);
    expectRetryWith("LN_Code_Snippet_Upload_Failed_31934");
    // Recursive, because a package would lie in a folder of its own one level down. The Untitled
    // package is still there, so the search is for the new name only.
    for (const auto& entry : fs::recursive_directory_iterator(chatFolder))
        EXPECT_NE(entry.path().filename(), "steps.c") << entry.path();
    fs::permissions(chatFolder, fs::perms(0700));
}

TEST_F(CodeSnippetCreateTest, ASentPackageIsReceivedAndUnpackedThroughTheCore)
{
    KLChatsInputContainerViewCtrl* composer = openChat(kChat);
    ASSERT_TRUE(composer);
    editorFor(composer, "steps");
    view->createButton()->performClick();
    runUntilIdle();
    const std::vector<ns::Dict> sent = recorded("SendMessage");
    ASSERT_EQ(sent.size(), 1u);
    const std::string archive = ns::valueFor(sent[0], "strLocalFilePath").toString();

    // The server serves the archive to the other side as a new message's file.
    fire("im-set", {"web-content", "w-sent", archive});
    // The web file id ties the message to the content registered under w-sent just before, and the
    // file field gives the archive's real size and name.
    fire("im-set", {"message", kChat, "r1", "type=13", "body=[Code Snippet]",
                    "file=" + std::to_string(fs::file_size(archive)) + ":steps.c.zip", "web-file-id=w-sent",
                    "sender=" + std::string(kChat), "time=1700000001000", "server-time=1700000001000"});
    std::vector<int64_t> results;
    // Registered before the download starts so that its completion cannot be missed, and filtered
    // by message id so that only r1's results are kept.
    const ns::Ref<ns::Object> observer = ns::NotificationCenter::defaultCenter().addObserverForName(
        "kIM_NotifyCodeSnippetDownloadCompletionResult", nullptr, [&results](const ns::Notification& note) {
            if (note["messageID"].toString() == "r1")
                results.push_back(note["result"].toInt64());
        });
    KLCodeSnippetUploadDownloadMgr* snippets = KLCodeSnippetUploadDownloadMgr::sharedInstance();
    ASSERT_TRUE(snippets->downloadCodeSnippetZipFile(kChat, "r1"));
    // The call above only started the download. The files are not there until the loop has run.
    EXPECT_FALSE(snippets->checkCodeSnippetMsgFiles(kChat, "r1"));
    runFor(0.1);
    // Comparing the whole vector also checks the count: the completion is posted once, not once
    // per file.
    EXPECT_EQ(results, std::vector<int64_t>{KLCodeSnippetUploadDownloadMgr::kFilesReady});
    const std::optional<ns::Dict> files = snippets->getCodeSnippetFileDict(kChat, "r1");
    ASSERT_TRUE(files);
    // The name comes back without the .c that the code file carries, ready for the editor's name
    // field.
    EXPECT_EQ(ns::valueFor(*files, KLCodeSnippetUploadDownloadMgr::kCodeFileNameKey).toString(), "steps");
    EXPECT_EQ(ns::valueFor(*files, KLCodeSnippetUploadDownloadMgr::kCodeTypeKey).toString(), "C");
    EXPECT_EQ(ns::valueFor(*files, KLCodeSnippetUploadDownloadMgr::kTotalLineKey).toInt64(), 3);
    const std::string code = ns::valueFor(*files, KLCodeSnippetUploadDownloadMgr::kCodeFilePathKey).toString();
    // The received package is unpacked into a folder of its own. Without this check the
    // comparisons below could be reading the sender's files and prove nothing.
    EXPECT_NE(fs::path(code).parent_path(), fs::path(archive).parent_path());
    EXPECT_EQ(readWholeFile(code), kCode);
    EXPECT_EQ(readWholeFile(ns::valueFor(*files, KLCodeSnippetUploadDownloadMgr::kRTFFilePathKey).toString()),
              readWholeFile(view->rtfFullPath));
    ns::NotificationCenter::defaultCenter().removeObserver(observer.get());
}

// The discard question over the editor; null when none is on screen.
KLPopupAlertViewController* discardQuestion(KLCodeEditorWnd* window)
{
    // The alert manager is shared, so a popup counts only if it is shown and sits in this very
    // window. The null test has to come first, as the others use the pointer.
    KLPopupAlertViewController* popup = KLPTAlertMgr::sharedAlertMgr()->popupAlertController();
    if (!popup || !popup->isShown() || popup->view()->window() != window)
        return nullptr;
    // The wording is checked here, so it is verified each time a test finds the question.
    EXPECT_EQ(popup->titleString(), text(kCodeSnippetDiscardTitleKey));
    EXPECT_EQ(popup->contentString(), text(kCodeSnippetDiscardContentKey));
    EXPECT_EQ(popup->confirmTitle(), text(kCodeSnippetDiscardButtonKey));
    return popup;
}

TEST_F(CodeSnippetCreateTest, CancelOrEscapeWithUnsentWorkAsksBeforeDiscardingIt)
{
    KLChatsInputContainerViewCtrl* composer = openChat(kChat);
    ASSERT_TRUE(composer);
    struct Case {
        const char* label;
        const char* name;
        const char* code;
        bool escape;  // else the Cancel button
        bool asks;
    };
    // A name or some code is enough on its own to count as work. The language is not: editorFor
    // picks C in every case, and the first two still close without a question.
    const std::vector<Case> cases = {
        {"nothing written, Cancel", "", "", false, false},
        {"nothing written, Escape", "", "", true, false},
        {"a name, Cancel", "steps", "", false, true},
        {"code, Escape", "", kCode, true, true},
        {"both, Cancel", "steps", kCode, false, true},
    };
    const auto close = [&](KLCodeEditorWnd* window, bool escape) {
        if (!escape) {
            view->cancelButton()->performClick();
            return;
        }
        // The window hands key events to its first responder, so with the editor focused Escape
        // takes the route it takes while someone is typing.
        window->makeFirstResponder(view->editor());
        auto key = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Escape, "\x1b", window, 0);
        window->sendEvent(*key);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        KLCodeEditorWnd* window = editorFor(composer, c.name, c.code);
        close(window, c.escape);
        if (!c.asks) {
            EXPECT_FALSE(window->isVisible());
            // No question may be left behind either, as the next round opens the editor again.
            EXPECT_FALSE(discardQuestion(window));
            continue;
        }
        // Kept: the question goes, the work and the chat stay.
        KLPopupAlertViewController* question = discardQuestion(window);
        // Each case that asks goes through the question twice, first answered with its cancel
        // button and then with its confirm button.
        ASSERT_TRUE(question && question->cancelButton());
        EXPECT_TRUE(window->isVisible());
        question->cancelButton()->performClick();
        EXPECT_FALSE(discardQuestion(window));
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->attachedSession(), kChat);
        EXPECT_EQ(view->fileNameField()->stringValue(), c.name);
        // Either 0 or the 22 bytes of kCode: keeping the work leaves the text whole.
        EXPECT_EQ(adapter->GetDocumentLength(), int64_t(std::string(c.code).size()));
        // Discarded: the window closes.
        close(window, c.escape);
        question = discardQuestion(window);
        ASSERT_TRUE(question && question->confirmButton());
        question->confirmButton()->performClick();
        // Closing after the confirmation finishes on the run loop, so the checks wait for it.
        runFor(0.1);
        EXPECT_FALSE(window->isVisible());
        // The window is reused, so it must let go of its chat, and the main window must let go of
        // it, before it is opened again.
        EXPECT_EQ(window->attachedSession(), "");
        EXPECT_EQ(window_->alertWindow(), nullptr);
    }
    EXPECT_TRUE(recorded("SendMessage").empty());
}

TEST_F(CodeSnippetCreateTest, AnOwnSentSnippetOpensForEditFromItsPackageAndAsksBeforeReplacingWork)
{
    KLChatsInputContainerViewCtrl* composer = openChat(kChat);
    ASSERT_TRUE(composer);
    KLCodeEditorWnd* window = editorFor(composer, "steps");
    view->createButton()->performClick();
    runUntilIdle();
    const std::vector<ns::Dict> sent = recorded("SendMessage");
    ASSERT_EQ(sent.size(), 1u);
    const std::string archive = ns::valueFor(sent[0], "strLocalFilePath").toString();
    fire("im-set", {"web-content", "w-sent", archive});
    // Unlike the message in the receiving test this one names no sender, since here it stands for
    // the user's own.
    fire("im-set", {"message", kChat, "r1", "type=13", "body=[Code Snippet]",
                    "file=" + std::to_string(fs::file_size(archive)) + ":steps.c.zip", "web-file-id=w-sent",
                    "time=1700000001000", "server-time=1700000001000"});
    KLCodeSnippetUploadDownloadMgr* snippets = KLCodeSnippetUploadDownloadMgr::sharedInstance();

    // Without its files nothing opens: neither before the package is
    // downloaded nor while the attempt unpacks it.
    ASSERT_FALSE(window->isVisible());
    window->showEditWindowOnAboveWindow(window_, kChat, "r1");
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(snippets->downloadCodeSnippetZipFile(kChat, "r1"));
    runFor(0.1);
    window->showEditWindowOnAboveWindow(window_, kChat, "r1");
    EXPECT_FALSE(window->isVisible());
    runFor(0.3);
    // With the files in place an edit can open, so from here on only the discard question can hold
    // it back.
    ASSERT_TRUE(snippets->getCodeSnippetFileDict(kChat, "r1"));

    // Another chat's unsent work is asked about; kept, nothing changes.
    view->setupCodeType("Text|txt");
    // The work to be replaced differs from the package in chat, language and text. The checks
    // after the discard can therefore tell loaded values from leftover ones.
    window->showWindowOnAboveWindow(window_, kOtherChat, true);
    view->setEditorString("other");
    window->showEditWindowOnAboveWindow(window_, kChat, "r1");
    KLPopupAlertViewController* question = discardQuestion(window);
    ASSERT_TRUE(question && question->cancelButton());
    question->cancelButton()->performClick();
    EXPECT_EQ(window->attachedSession(), kOtherChat);
    EXPECT_FALSE(view->isSaveMode());
    // The length of "other": the text was not touched.
    EXPECT_EQ(adapter->GetDocumentLength(), 5);

    // Discarded, the edit opens over the chat with the package's name and
    // language, Save off until a change.
    window->showEditWindowOnAboveWindow(window_, kChat, "r1");
    // Asked anew, because keeping the work dismissed the earlier question without settling it for
    // later attempts.
    question = discardQuestion(window);
    ASSERT_TRUE(question && question->confirmButton());
    question->confirmButton()->performClick();
    runFor(0.1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->attachedSession(), kChat);
    EXPECT_EQ(window_->alertWindow(), window);
    EXPECT_TRUE(view->isSaveMode());
    // These two ids mark the editor as holding a sent message; a save uses them to find the file
    // to replace.
    EXPECT_EQ(view->msgId, "r1");
    EXPECT_EQ(view->sessionId, kChat);
    EXPECT_EQ(view->fileNameField()->stringValue(), "steps");
    EXPECT_EQ(view->codeTypeField()->stringValue(), "C");
    EXPECT_EQ(view->codeTypeExtension, ".c");
    EXPECT_EQ(adapter->GetDocumentLength(), int64_t(std::string(kCode).size()));
    // Filling the editor from the package must not count as editing. Otherwise Save would be on
    // from the start and Cancel would ask about work nobody did.
    EXPECT_FALSE(view->isCodeTypeEdited);
    EXPECT_FALSE(view->createButton()->isEnabled());
    EXPECT_TRUE(view->errorTip()->isHidden());
    EXPECT_FALSE(window->holdsUnsavedWork());
    // A changed name is unsaved: Cancel asks.
    view->fileNameField()->setStringValue("steps2");
    // The name alone is enough; code and language are still those of the package.
    EXPECT_TRUE(window->holdsUnsavedWork());
    view->cancelButton()->performClick();
    EXPECT_TRUE(discardQuestion(window));
}

TEST_F(CodeSnippetCreateTest, ASaveWaitsForItsOwnAnswerAtMostThirtySeconds)
{
    KLChatsInputContainerViewCtrl* composer = openChat(kChat);
    ASSERT_TRUE(composer);
    fire("im-file", {"set", "w1", "owner=me@x", "name=steps.c.zip", "time=1000", "image=0",
                     "shares=" + std::string(kChat) + ":m1"});
    // The web file id leads from the message to the file set up above, which is shared in this
    // chat under m1. No content is registered for w1, because this test never downloads it.
    fire("im-set", {"message", kChat, "m1", "type=13", "body=[Code Snippet]", "file=99:steps.c.zip",
                    "web-file-id=w1", "time=1700000001000", "server-time=1700000001000"});
    const std::optional<std::string> editRoot = KLCodeSnippetUploadDownloadMgr::editCodeSnippetRootDir();
    ASSERT_TRUE(editRoot);
    auto& center = ns::NotificationCenter::defaultCenter();
    // Plays the messenger's part: posts the notification that ends a save, with a result and the
    // id of the request it answers.
    const auto answer = [&center](const std::string& request, int64_t result) {
        center.postNotificationName("kIM_NotifyCodeSnippetEditUpdated", nullptr,
                                    {{"result", ns::Value(result)}, {"editReqId", ns::Value(request)}});
    };

    struct Case {
        const char* label;
        std::optional<int64_t> result;  // none: no answer comes
        bool ownRequest;
        bool closes;
        const char* error;  // null: still waiting (or closed)
    };
    // Only 0 closes the window. 491 has a text of its own, while 7 stands for the other failures
    // and gets the general one. The answer to another request also says 0, so only its id keeps it
    // from closing this window.
    const std::vector<Case> cases = {
        {"saved", 0, true, true, nullptr},
        {"cannot be edited", 491, true, false, "LN_FileCanNotBeEditedDetail_83826"},
        {"another failure", 7, true, false, "LN_Code_Snippet_Upload_Failed_31934"},
        {"another request's answer", 0, false, false, nullptr},
        {"no answer", std::nullopt, true, false, "LN_Code_Snippet_Upload_Failed_31934"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        KLCodeEditorWnd* window = editorFor(composer, "steps2");
        // A sent snippet opened for editing.
        view->sessionId = kChat;
        // Setting the ids by hand is enough to make the Create button save an edit instead of
        // sending a new message.
        view->msgId = "m1";
        // The record keeps growing over the rounds, so each round expects exactly one request more
        // than before.
        const size_t edits = recorded("EditCodeSnippet").size();
        view->createButton()->performClick();
        expectWaiting();
        // Not until idle: that would run the wait for the answer out.
        runFor(0.1);
        const std::vector<ns::Dict> asked = recorded("EditCodeSnippet");
        ASSERT_EQ(asked.size(), edits + 1);
        EXPECT_EQ(ns::valueFor(asked.back(), "nEditKind").toInt64(), 3);
        EXPECT_EQ(ns::valueFor(asked.back(), "strWebFileID").toString(), "w1");
        // The request carries the name now in the field, not steps.c.zip, the name the sent file
        // had.
        EXPECT_EQ(ns::valueFor(asked.back(), "strFileName").toString(), "steps2.c.zip");
        const std::string path = ns::valueFor(asked.back(), "strLocalPath").toString();
        EXPECT_EQ(path, view->zipFullPath);
        // Searching from the end with position 0 is a starts-with test. The folder below the edit
        // root is the web file id in hex: w is 77 and 1 is 31, so w1 gives 7731.
        EXPECT_EQ(path.rfind(*editRoot + "/7731/", 0), 0u) << path;
        // A save replaces the sent file and must not post a second message to the chat.
        EXPECT_TRUE(recorded("SendMessage").empty());
        const std::string request = view->editReqId;
        // An empty id would make the foreign answer below just "-other" and leave nothing to tell
        // the two requests apart.
        ASSERT_FALSE(request.empty());
        expectWaiting();

        // Asks whether there is an answer, not what it says: a result of 0 is present and is
        // posted.
        if (c.result)
            answer(c.ownRequest ? request : request + "-other", *c.result);
        else
            runFor(KLCodeEditorView::kEditAnswerTimeout + 0.1);
        // Checked without running the loop, so an answer must take effect before the post returns.
        EXPECT_EQ(window->isVisible(), !c.closes);
        if (c.error)
            expectRetryWith(c.error);
        else if (!c.closes)
            expectWaiting();
        // The late answer has the right id and reports success, so it would close the window if
        // the save were still being waited for.
        if (!c.result) {
            // A late answer finds no save waiting.
            answer(request, 0);
            EXPECT_TRUE(window->isVisible());
        }
        // Left waiting, it gives up after 30 seconds, and only then.
        runFor(KLCodeEditorView::kEditAnswerTimeout - 1);
        // By now 0.1 + 29 = 29.1 seconds have passed since the click, just short of the limit of
        // 30. The foreign answer neither ended the wait nor started it again.
        if (!c.ownRequest)
            expectWaiting();
        // Brings the total to 31.1 seconds, past the limit.
        runFor(2);
        if (!c.ownRequest)
            expectRetryWith("LN_Code_Snippet_Upload_Failed_31934");
    }
}

TEST_F(CodeSnippetCreateTest, ASaveWithoutTheSentFileFailsAtOnce)
{
    KLChatsInputContainerViewCtrl* composer = openChat(kChat);
    ASSERT_TRUE(composer);
    editorFor(composer, "steps");
    view->sessionId = kChat;
    // No message has this id, so there is no web file for the save to replace.
    view->msgId = "unknown";
    view->createButton()->performClick();
    runUntilIdle();
    EXPECT_TRUE(recorded("EditCodeSnippet").empty());
    // This is what shows that it failed at once. Running until idle would also sit out a wait for
    // an answer and end in the same error, but then a request id would have been set.
    EXPECT_TRUE(view->editReqId.empty());
    expectRetryWith("LN_Code_Snippet_Upload_Failed_31934");
}

} // namespace snippet_create
} // namespace ptuitest
