// Copy, paste and drops in the chat input views, through the composer of a
// signed-in module over the simulated core and the message editor's view:
// what a copy puts on the pasteboard for each kind of item, what a paste of
// each kind of pasteboard inserts or sends, and real drags from another
// application onto the text (the refusal toast, files sent, text pasted;
// the editor's folder and size reports).
#include "pt_ui_module/chats/ComposerTextFixture.h"
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/KLPTCommandCell.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/composer/KLChatInputBaseTextView.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/composer/KLChatsScreenCaptureImageCell.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLNotices.h"
#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/DraggingSession.h"
#include "ns/FileWrapper.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"
#include "ns/Pasteboard.h"
#include "ns/RichText.h"
#include "ns/RunLoop.h"
#include "ns/Window.h"
#include "simcore/SimCore.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ptuitest {
namespace composer_clipboard {
namespace {

namespace fs = std::filesystem;
using Composer = KLChatsInputContainerViewCtrl;

// The line separator that a paste puts between items, in place of a newline. An item that is sent
// as a file and leaves no text can still have its separator, as the cases below show.
const std::string kSeparator = "\u2028";
// The character that holds an attachment's place in a text's string, one for each picture,
// mention, command or emoji.
const std::string kObject = "\uFFFC";

std::string pngBytes(int side)
{
    return ns::ImageCodec::encodePNG(ns::PixelBuffer(side, side, ns::Rgba{20, 120, 200, 255}));
}

ns::Data bytesOf(const std::string& s)
{
    return ns::Data(s.begin(), s.end());
}

// All pairs given here are representations of one item. That differs from passing several items: a
// text and a file in one item belong together, and the paste rules look at the number of items.
ns::PasteboardItem item(std::initializer_list<std::pair<const char*, std::string>> representations)
{
    ns::PasteboardItem out;
    for (const auto& [type, value] : representations)
        out.set(type, bytesOf(value));
    return out;
}

ns::PasteboardItem textItem(const std::string& text)
{
    return item({{ns::PasteboardTypeString, text}});
}

// A file as the file viewer puts it: its URL only.
ns::PasteboardItem fileItem(const std::string& path)
{
    // The path is not percent-encoded, so names used with this helper should hold no characters
    // that a URL has to escape.
    return item({{ns::PasteboardTypeFileURL, "file://" + path}});
}

// Reads as "Bold words": the space after the \b control word ends it and is not text, while the
// space after the closing brace is.
const char* const kRtf = "{\\rtf1\\ansi {\\b Bold} words}";

ns::Ref<ns::AttributedString> command(const std::string& word)
{
    // The word lives in the cell, and the text gets a single attachment character. A copy has to
    // ask the cell for the word, since the string does not contain it.
    auto cell = ns::make<KLPTCommandCell>();
    cell->setCommand(word);
    return attachmentText(cell);
}

ns::Ref<ns::AttributedString> emoji(uint32_t index, const std::string& code)
{
    auto cell = ns::make<KLPTEmojiCell>();
    cell->setIndex(index);
    // The code is what a copy writes in place of the emoji's picture.
    cell->setEmojiCode(code);
    cell->setImage(ns::Image::withPixels(ns::PixelBuffer(4, 4, ns::Rgba{250, 200, 0, 255})));
    return attachmentText(cell);
}

ns::Ref<ns::AttributedString> screenshot()
{
    // A picture without a file, so a copy has to make up a name for it, such as 0.tiff.
    auto cell = ns::make<KLChatsScreenCaptureImageCell>();
    cell->setImage(ns::Image::withPixels(ns::PixelBuffer(6, 6, ns::Rgba{0, 90, 0, 255})));
    return attachmentText(cell);
}

// A picture with its file, as a dropped one carries it.
ns::Ref<ns::AttributedString> pictureFile(const std::string& name, const std::string& bytes)
{
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setImage(ns::Image::fromData(bytes));
    auto wrapper = ns::FileWrapper::regularFile(bytesOf(bytes), name);
    // No such path exists. The bytes come from the wrapper, and a copy is expected to use the last
    // part of the name, beach.png.
    wrapper->setFilename("/somewhere/" + name);
    attachment->setFileWrapper(wrapper);
    return ns::AttributedString::withAttachment(attachment);
}

ns::Ref<ns::AttributedString> joined(std::initializer_list<ns::Ref<ns::AttributedString>> parts)
{
    // The parts are appended to a new text, so a part that is also used elsewhere stays as it was.
    auto out = ns::make<ns::AttributedString>();
    for (const auto& part : parts)
        out->append(*part);
    return out;
}

ns::Ref<ns::AttributedString> plain(const std::string& text)
{
    return ns::AttributedString::create(text);
}

// What the general pasteboard's RTFD holds: its text, the files of its
// package by name, and each run of red 12-point text.
struct CopiedRtfd {
    std::string text;
    // In the order in which the package gives them, without the file that holds the text itself.
    std::vector<std::string> files;
    std::vector<std::string> redRuns;
};

// Opens the flattened RTFD in two steps: first the package, for the names of its files, then the
// text made from it, for its attributes. If a step fails, the result holds what was read so far,
// and the caller's comparisons show the gap.
CopiedRtfd readCopiedRtfd()
{
    CopiedRtfd out;
    const auto flat = ns::Pasteboard::general().dataForType(ns::PasteboardTypeRTFD);
    if (!flat)
        return out;
    const auto package = ns::RichText::unflatten(*flat);
    if (!package)
        return out;
    for (const auto& [name, data] : *package)
        if (name != "TXT.rtf")
            out.files.push_back(name);
    auto text = ns::RichText::fromRTFD(*package);
    if (!text)
        return out;
    out.text = text->string();
    text->enumerateAttributes(ns::Range{0, text->length()}, [&](const ns::Dict& attributes, ns::Range range, bool&) {
        auto font = ns::valueFor(attributes, ns::FontAttributeName).objectAs<ns::Font>();
        auto colour = ns::valueFor(attributes, ns::ForegroundColorAttributeName).objectAs<ns::Color>();
        // Colours are compared with a margin, since they have been through RTF, which stores whole
        // steps from 0 to 255. Adjacent runs with equal attributes may come back as one, so the
        // cases keep plain text between the words they expect to be red.
        if (font && font->pointSize() == 12 && colour && colour->redComponent() > 0.99 &&
            colour->greenComponent() < 0.01 && colour->blueComponent() < 0.01)
            out.redRuns.push_back(text->attributedSubstring(range)->string());
    });
    return out;
}

// Puts a real composer into a window and watches it from three sides: the recorder of the
// simulated core for files sent, the composer's own call log, and the main window's toasts.
// Pasteboard and drag state belong to the process, so they are reset before and after each test.
class ComposerClipboardTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        ns::Pasteboard::general().clearContents();
        ns::DraggingSession::resetForTesting();
        fire("im-set", {"buddy", "ann@x", "name=Ann Lee"});
        fire("im-set", {"session", "ann@x", "peer=ann@x"});
        KLNewCommonAPI::chatMgr()->view();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = fs::path(testing::TempDir()) / ("composer-clipboard-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        // Makes dir_ and, in it, the folder that the tests paste and drop as an item that is no
        // file.
        fs::create_directories(dir_ / "album");
        // Last in the set-up, so the calls made while the session was created do not count as the
        // test's.
        core().recorder().clear();
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave a drag under way; it is ended while
        // its target window still exists.
        if (auto drag = ns::DraggingSession::current())
            drag->cancel();
        ns::DraggingSession::resetForTesting();
        ns::Pasteboard::general().clearContents();
        windows_.clear();
        NewCommonAPITest::TearDown();
        // With an error code, a failed removal is ignored and does not throw out of the tear-down.
        std::error_code error;
        fs::remove_all(dir_, error);
    }
    // Returns null after recording a failure when there is no composer, so callers assert on the
    // result before using it. The test's reference to the window is kept in windows_, because the
    // drag helpers need it on screen after this returns.
    Composer* open()
    {
        KLChatsSessionViewCtrl* ctrl = KLNewCommonAPI::chatMgr()->openSessionCtrl("ann@x");
        Composer* composer = ctrl ? ctrl->inputViewCtrl() : nullptr;
        EXPECT_NE(composer, nullptr);
        if (!composer)
            return nullptr;
        composer->view();
        // Drags find their target by a point on the screen, so the session's view has to sit in a
        // visible window and fill it.
        auto window = ns::make<ns::Window>(ns::Rect{900, 100, 480, 300}, ns::WindowStyleMask::Titled);
        window->contentView()->addSubview(ns::protect(ctrl->view()));
        ctrl->view()->setFrame(window->contentView()->bounds());
        window->makeKeyAndOrderFront();
        ns::RunLoop::main().runFor(0.1);
        windows_.push_back(window);
        return composer;
    }
    std::string file(const std::string& name, const std::string& bytes = "some bytes")
    {
        return ptuitest::writeFile(dir_, name, bytes);
    }
    std::vector<std::string> fileSends() { return ptuitest::fileSends(core().recorder()); }
    // The composer's calls about files, in order.
    static std::vector<std::string> fileCalls(Composer* composer)
    {
        std::vector<std::string> out;
        // The prefix matches sendFiles, sendFilesFromPaste and sendFileWithPath alike, so a file
        // that passes from one to the next shows as two lines.
        for (const std::string& line : composer->calls().lines())
            if (line.rfind("sendFile", 0) == 0)
                out.push_back(line);
        return out;
    }
    static std::vector<std::string> toasts()
    {
        std::vector<std::string> out;
        KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
        // A missing main window or coordinator gives an empty list, the same as no toasts.
        if (KLToastCoordinator* coordinator = main ? main->toastCoordinator() : nullptr)
            for (const auto& toast : coordinator->toasts())
                out.push_back(std::to_string(toast->type()) + " " + toast->information());
        return out;
    }
    static void dismissToasts()
    {
        KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
        // The list is asked for anew on each turn, since removing a toast changes it.
        if (KLToastCoordinator* coordinator = main ? main->toastCoordinator() : nullptr)
            while (!coordinator->toasts().empty())
                coordinator->removeToast(coordinator->toasts().front().get());
    }
    // A drag from another application onto the middle of the view; the
    // operation it ended with.
    static ns::Ref<ns::DraggingSession> dragOnto(ns::View& view, std::vector<ns::PasteboardItem> items)
    {
        // The centre of the visible part is used and not that of the frame, since a view in a
        // scroll area may reach beyond what can be hit.
        const ns::Point point = view.convertPointToScreen(ns::center(view.visibleRect()));
        // Another window over this point would take the drag, and later checks would fail without
        // saying why.
        EXPECT_EQ(ns::Application::shared().windowUnderPoint(point), view.window()) << "the view is covered";
        auto drag = ns::DraggingSession::beginExternal(std::move(items), point,
                                                       ns::DragOperationCopy | ns::DragOperationMove);
        // One point further, still inside the view, so the target sees the drag move and not just
        // begin.
        if (drag)
            drag->moveTo(ns::Point{point.x + 1, point.y});
        return drag;
    }
    static ns::DragOperation drop(ns::View& view, std::vector<ns::PasteboardItem> items)
    {
        auto drag = dragOnto(view, std::move(items));
        if (!drag)
            return ns::DragOperationNone;
        const ns::Point point = view.convertPointToScreen(ns::center(view.visibleRect()));
        const ns::DragOperation done = drag->dropAt(point);
        // Lets work that the drop put off to the run loop finish before the caller looks at the
        // results.
        ns::RunLoop::main().runFor(0.1);
        return done;
    }

    fs::path dir_;
    std::vector<ns::Ref<ns::Window>> windows_;
};

// --- Copy -------------------------------------------------------------------------------------------

TEST_F(ComposerClipboardTest, ACopyShowsEachItemAsReadableTextAndCarriesPicturesAsFiles)
{
    const std::string png = pngBytes(5);
    auto withStrayRun = plain("xyz");
    // An attachment on characters that are not the attachment character.
    auto stray = ns::make<ns::TextAttachment>();
    stray->setImage(ns::Image::withPixels(ns::PixelBuffer(3, 3, ns::Rgba{1, 2, 3, 255})));
    // Only the y of "xyz" carries the attachment. Since y is not the attachment character, the
    // copy has to treat it as text and add no file.
    withStrayRun->addAttribute(ns::AttachmentAttributeName, ns::Value(stray), ns::Range{1, 1});
    const struct {
        const char* name;
        ns::Ref<ns::AttributedString> text;
        // In "one two three", {0, 3} is "one" and {8, 5} is "three". The newline between them
        // belongs to neither range: the copy adds it, which is why it appears among the red runs.
        std::vector<ns::Range> selection;  // empty: all
        std::string plainText;
        std::vector<std::string> files;
        std::vector<std::string> redRuns;
    } cases[] = {
        {"text, mention, command and emoji",
         joined({plain("hi "), mentionText("@Ann Lee", "ann@x"), plain(" try "), command("/help"), plain(" "),
                 emoji(3, "\U00100003"), plain("!")}),
         {}, "hi @Ann Lee try /help \U00100003!", {}, {"@Ann Lee", "/help", "\U00100003"}},
        {"two ranges, one newline between", plain("one two three"), {{0, 3}, {8, 5}}, "one\nthree", {}, {"\n"}},
        {"pictures without files by number, a file by its name",
         joined({plain("a"), screenshot(), attachmentText(nullptr, ns::Image::withPixels(ns::PixelBuffer(2, 2))),
                 pictureFile("beach.png", png)}),
         {}, "a" + kObject + kObject + kObject, {"0.tiff", "1.tiff", "beach.png"}, {}},
        {"numbering starts again in each range", joined({screenshot(), plain(" "), screenshot()}), {{0, 1}, {2, 1}},
         // Both are "0.tiff"; the package tells the second apart.
         kObject + "\n" + kObject, {"0 2.tiff", "0.tiff"}, {"\n"}},
        {"a stray attachment run is plain text", withStrayRun, {}, "xyz", {}, {}},
        {"a cell without a picture copies as nothing", joined({plain("a"), attachmentText(nullptr), plain("b")}), {},
         "ab", {}, {}},
    };
    // One composer serves all cases; setting the storage replaces the text of the case before.
    Composer* composer = open();
    ASSERT_NE(composer, nullptr);
    KLChatsInputTextView* text = composer->inputTextView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        text->textStorage().setAttributedString(*c.text);
        if (c.selection.empty())
            text->setSelectedRange(ns::Range{0, text->length()});
        else
            text->setSelectedRanges(c.selection);
        text->copy();
        EXPECT_EQ(ns::Pasteboard::general().stringForType(), c.plainText);
        const CopiedRtfd rtfd = readCopiedRtfd();
        EXPECT_EQ(rtfd.text, c.plainText);
        EXPECT_EQ(rtfd.redRuns, c.redRuns);
        EXPECT_EQ(rtfd.files, c.files);
    }
    // Nothing selected: the pasteboard keeps what it has.
    text->setSelectedRange(ns::Range{0, 0});
    text->copy();
    // "ab" comes from the last case in the table, so a case added after it changes what is
    // expected here.
    EXPECT_EQ(ns::Pasteboard::general().stringForType(), "ab");
    // The named picture goes with its own bytes.
    text->textStorage().setAttributedString(*pictureFile("beach.png", png));
    text->setSelectedRange(ns::Range{0, 1});
    text->copy();
    const auto package = ns::RichText::unflatten(*ns::Pasteboard::general().dataForType(ns::PasteboardTypeRTFD));
    ASSERT_TRUE(package);
    EXPECT_EQ(package->at("beach.png"), bytesOf(png));
}

TEST_F(ComposerClipboardTest, ACopiedMentionPastesBackAsItsNameAndCutLeavesTheRest)
{
    Composer* composer = open();
    ASSERT_NE(composer, nullptr);
    KLChatsInputTextView* text = composer->inputTextView();
    text->textStorage().setAttributedString(*joined({plain("to "), mentionText("@Ann Lee", "ann@x"), plain(" now")}));
    // Four characters take in the whole mention: "to " is three, and the mention is one attachment
    // character.
    text->setSelectedRange(ns::Range{0, 4});
    text->cut();
    EXPECT_EQ(text->string(), " now");
    // The caret goes to the end, so the pasted text follows " now". The mention comes back as the
    // eight letters of its name and no longer as one attachment.
    text->setSelectedRange(ns::Range{text->length(), 0});
    text->paste();
    // One rich item: the standard paste reads the RTFD.
    EXPECT_EQ(text->string(), " nowto @Ann Lee");
}

// --- Paste ------------------------------------------------------------------------------------------

TEST_F(ComposerClipboardTest, APasteInsertsTextLinesAndPicturesAndSendsTheOtherFiles)
{
    const std::string txt = file("notes.txt");
    const std::string png = file("photo.png", pngBytes(8));
    const std::string svg = file("logo.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>");
    const std::string album = (dir_ / "album").string();
    // One more than the five files the composer takes at a time.
    std::vector<ns::PasteboardItem> six;
    for (int i = 0; i < 6; ++i)
        six.push_back(fileItem(file("f" + std::to_string(i) + ".txt")));
    const struct {
        const char* name;
        std::vector<ns::PasteboardItem> items;
        std::string text;
        // A file given to sendFilesFromPaste appears again under sendFileWithPath when it is sent.
        // The PNG of the two-file case does not, because it is inserted into the text.
        std::vector<std::string> calls;
        std::vector<std::string> sent;
    } cases[] = {
        {"three texts, a line separator between", {textItem("a"), textItem("b"), textItem("c")},
         "a" + kSeparator + "b" + kSeparator + "c", {}, {}},
        {"one RTF item: the standard paste", {item({{ns::PasteboardTypeRTF, kRtf}})}, "Bold words", {}, {}},
        {"an RTF-only item beside a text: only the text", {item({{ns::PasteboardTypeRTF, kRtf}}), textItem("plain")},
         "plain", {}, {}},
        {"six files: nothing", six, "", {}, {}},
        {"two files: to sendFilesFromPaste", {fileItem(txt), fileItem(png)}, kObject,
         {"sendFilesFromPaste([" + txt + " " + png + "])", "sendFileWithPath(notes.txt)"}, {"10 notes.txt"}},
        {"a pasteboard of files only whatever their kinds", {fileItem(svg)}, "",
         {"sendFilesFromPaste([" + svg + "])", "sendFileWithPath(logo.svg)"}, {"10 logo.svg"}},
        {"text with an SVG and a PNG", {textItem("look"), fileItem(svg), fileItem(png)},
         "look" + kSeparator + kSeparator + kObject, {"sendFileWithPath(logo.svg)"}, {"10 logo.svg"}},
        {"an item of text and a file gives both", {item({{ns::PasteboardTypeString, "see"}, {ns::PasteboardTypeFileURL, "file://" + png}}), textItem("!")},
         "see" + kSeparator + kObject + kSeparator + "!", {}, {}},
        {"a legacy file name", {textItem("x"), item({{ns::PasteboardTypeFilenames, txt}})}, "x" + kSeparator,
         {"sendFileWithPath(notes.txt)"}, {"10 notes.txt"}},
        {"a folder or a missing file is not taken",
         {item({{ns::PasteboardTypeFilenames, album}}), item({{ns::PasteboardTypeFilenames, "/no/such"}}), textItem("y")},
         "y", {}, {}},
    };
    Composer* composer = open();
    ASSERT_NE(composer, nullptr);
    KLChatsInputTextView* text = composer->inputTextView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        text->clearContent();
        core().recorder().clear();
        // The composer's log is not cleared between cases, so the lines of this paste are those
        // from here on.
        const size_t callsBefore = composer->calls().lines().size();
        ns::Pasteboard& board = ns::Pasteboard::general();
        board.clearContents();
        board.writeItems(c.items);
        text->paste();
        ns::RunLoop::main().runFor(0.1);
        EXPECT_EQ(text->string(), c.text);
        std::vector<std::string> calls;
        const auto& lines = composer->calls().lines();
        for (size_t i = callsBefore; i < lines.size(); ++i)
            if (lines[i].rfind("sendFile", 0) == 0)
                calls.push_back(lines[i]);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(fileSends(), c.sent);
    }
}

TEST_F(ComposerClipboardTest, PrivatePasteAnswersWhetherItTookThePasteboard)
{
    Composer* composer = open();
    ASSERT_NE(composer, nullptr);
    KLChatsInputTextView* text = composer->inputTextView();
    ns::Pasteboard board("private");
    // Without a pasteboard the answer is false, which leaves the paste to the standard one.
    EXPECT_FALSE(text->privatePaste(nullptr));
    EXPECT_TRUE(text->privatePaste(&board)) << "an empty pasteboard is every item a file";
    board.writeItems({item({{ns::PasteboardTypeTIFF, "tiff"}})});
    EXPECT_FALSE(text->privatePaste(&board)) << "one picture is the standard paste's";
    // Emptied first, so that the picture does not count among the items of the next check.
    board.clearContents();
    board.writeItems({item({{ns::PasteboardTypeHTML, "<b>x</b>"}}), item({{ns::PasteboardTypeString, ""}})});
    // The HTML has no plain-text form beside it and the string is empty, so neither item adds
    // anything.
    EXPECT_FALSE(text->privatePaste(&board)) << "nothing it takes";
    EXPECT_EQ(text->string(), "");
}

// --- Drops on the composer ----------------------------------------------------------------------------

TEST_F(ComposerClipboardTest, SixFilesOrFilesWhileTransferIsOffShowTheToastAndSendNothing)
{
    Composer* composer = open();
    ASSERT_NE(composer, nullptr);
    KLChatsInputTextView* text = composer->inputTextView();
    std::vector<ns::PasteboardItem> six;
    for (int i = 0; i < 6; ++i)
        six.push_back(fileItem(file("f" + std::to_string(i) + ".txt")));
    const std::string toast = "2 You can send up to 5 files at a time.";

    // The drop ends as a copy although nothing is sent: the view accepts the drag in order to show
    // the toast.
    EXPECT_EQ(drop(*text, six), ns::DragOperationCopy);
    EXPECT_EQ(toasts(), std::vector<std::string>{toast});
    EXPECT_EQ(fileCalls(composer), std::vector<std::string>{});
    EXPECT_EQ(fileSends(), std::vector<std::string>{});
    EXPECT_FALSE(text->forbidPerformDragOperation());
    // Toasts stay until removed, and the next check of the list expects just what came after this
    // point.
    dismissToasts();

    // Six taken away again leave nothing behind: one file then goes.
    auto away = dragOnto(*text, six);
    ASSERT_TRUE(away);
    // Set by dragging over the view alone, before any drop.
    EXPECT_TRUE(text->forbidPerformDragOperation());
    away->cancel();
    const std::string one = file("one.txt");
    EXPECT_EQ(drop(*text, {fileItem(one)}), ns::DragOperationCopy);
    EXPECT_EQ(fileSends(), std::vector<std::string>{"10 one.txt"});
    EXPECT_EQ(toasts(), std::vector<std::string>{});

    // File transfer turned off meanwhile: the same toast, nothing sent.
    core().recorder().clear();
    // Switched off after the composer was opened, so the setting has to be read when the drag
    // arrives. The toast is the one about five files, even though a single file is dropped.
    fire("im-set", {"messenger", "file-transfer-off=1"});
    EXPECT_EQ(drop(*text, {fileItem(one)}), ns::DragOperationCopy);
    EXPECT_EQ(toasts(), std::vector<std::string>{toast});
    EXPECT_EQ(fileSends(), std::vector<std::string>{});
    dismissToasts();
}

TEST_F(ComposerClipboardTest, DroppedFilesAreSentAndOtherDropsArePasted)
{
    Composer* composer = open();
    ASSERT_NE(composer, nullptr);
    KLChatsInputTextView* text = composer->inputTextView();
    const std::string a = file("a.txt");
    const std::string b = file("b.png", pngBytes(6));
    // Both files go to sendFiles. The text file is sent from there, while the PNG goes through
    // sendFileWithPath and reaches the core with a different number in front.
    EXPECT_EQ(drop(*text, {fileItem(a), fileItem(b)}), ns::DragOperationCopy);
    EXPECT_EQ(fileCalls(composer), (std::vector<std::string>{"sendFiles([" + a + " " + b + "])",
                                                             "sendFileWithPath(b.png)"}));
    EXPECT_EQ(fileSends(), (std::vector<std::string>{"10 a.txt", "5 b.png"}));
    // Unlike a pasted PNG, a dropped one is sent and leaves nothing in the text.
    EXPECT_EQ(text->string(), "");
    // The drag came from another application, so the drop has to bring this one and its window to
    // the front.
    EXPECT_TRUE(ns::Application::shared().isActive());
    EXPECT_TRUE(windows_.back()->isKeyWindow());

    // Two texts are pasted as two lines; one RTF item as the text view drops it.
    EXPECT_EQ(drop(*text, {textItem("hello"), textItem("there")}), ns::DragOperationCopy);
    EXPECT_EQ(text->string(), "hello" + kSeparator + "there");
    text->clearContent();
    EXPECT_EQ(drop(*text, {item({{ns::PasteboardTypeRTF, kRtf}})}), ns::DragOperationCopy);
    EXPECT_EQ(text->string(), "Bold words");
}

// --- The message editor's view ------------------------------------------------------------------------

// Records what the editor's view hands on.
class EditorDelegate : public ns::Object, public ns::TextViewDelegate, public KLChatInputBaseTextViewDelegate {
public:
    void dragImageWithPath(const std::string& path) override { heard.push_back("image " + fs::path(path).filename().string()); }
    void dragFileWithPath(const std::string& path) override { heard.push_back("file " + fs::path(path).filename().string()); }
    void showSendFoldErrorInfo(const ns::Dict& info) override
    {
        heard.push_back("refused " + ns::valueFor(info, "fileName").stringValue() +
                        (ns::valueFor(info, "isDirectory").toBool() ? " folders" : " too big"));
    }
    std::vector<std::string> heard;
};

// Runs the message editor's view alone in a window of its own, with a delegate in the composer's
// place. What the composer would send or show as a toast appears here as a callback.
class EditorViewTest : public ComposerClipboardTest {
protected:
    void SetUp() override
    {
        ComposerClipboardTest::SetUp();
        view_ = ns::make<KLChatInputTextView>(ns::Rect{0, 0, 300, 80});
        // The view is given a plain pointer, so the fixture holds the delegate for as long as the
        // view may call it.
        delegate_ = ns::make<EditorDelegate>();
        view_->setDelegate(delegate_.get());
        window_ = ns::make<ns::Window>(ns::Rect{900, 500, 300, 80}, ns::WindowStyleMask::Borderless);
        window_->contentView()->addSubview(view_);
        window_->makeKeyAndOrderFront();
    }
    void TearDown() override
    {
        // Taken off first, so that closing the window cannot reach the delegate any more.
        view_->setDelegate(nullptr);
        window_->orderOut();
        ComposerClipboardTest::TearDown();
    }

    ns::Ref<KLChatInputTextView> view_;
    ns::Ref<EditorDelegate> delegate_;
    ns::Ref<ns::Window> window_;
};

// The items are taken in order, and what was inserted stays when a later one stops the paste. For
// "a", an item without types and "b", the text is "a" with its separator, "b" is not reached and
// the answer is false.
TEST_F(EditorViewTest, APasteHandsFilesToTheDelegateAndStopsAtAnItemThatGivesNothing)
{
    const std::string png = file("p.png", pngBytes(4));
    const std::string svg = file("v.svg", "<svg/>");
    const std::string txt = file("t.txt");
    const struct {
        const char* name;
        std::vector<ns::PasteboardItem> items;
        // False leaves the pasteboard to the standard paste, as for the single RTF item, which
        // also leaves the text empty here.
        bool taken;
        std::string text;
        std::vector<std::string> heard;
    } cases[] = {
        {"files only, each by its kind", {fileItem(png), fileItem(svg), fileItem(txt)}, true, "",
         {"image p.png", "file v.svg", "file t.txt"}},
        {"text and a file", {textItem("a"), fileItem(png)}, true, "a" + kSeparator, {"image p.png"}},
        {"an item without types stops it", {textItem("a"), ns::PasteboardItem{}, textItem("b")}, false,
         "a" + kSeparator, {}},
        {"one RTF item: the standard paste", {item({{ns::PasteboardTypeRTF, kRtf}})}, false, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view_->clearContent();
        delegate_->heard.clear();
        ns::Pasteboard board("editor paste");
        board.writeItems(c.items);
        // privatePaste is called directly, so a false answer is seen as such and no standard paste
        // follows to change the text.
        EXPECT_EQ(view_->privatePaste(&board), c.taken);
        EXPECT_EQ(view_->string(), c.text);
        EXPECT_EQ(delegate_->heard, c.heard);
    }
    // Without a delegate that takes files, a file is not taken.
    view_->setDelegate(nullptr);
    // The same PNG was taken above while the delegate was set, so the missing delegate is what
    // makes the difference.
    EXPECT_FALSE(view_->appendURL(png));
    // Copy as the composer's: the mention as its name.
    view_->textStorage().setAttributedString(*joined({plain("hi "), mentionText("@Bo", "bo@x")}));
    view_->setSelectedRange(ns::Range{0, view_->length()});
    view_->copy();
    EXPECT_EQ(ns::Pasteboard::general().stringForType(), "hi @Bo");
}

// Folders and huge files are reported through the same callback but at different times when
// dropped together, so the checks step the run loop around the delay.
TEST_F(EditorViewTest, ADropReportsFoldersAtOnceAndHugeFilesTwoSecondsLater)
{
    const std::string album = (dir_ / "album").string();
    const std::string exact = file("exact.bin");
    // Exactly the limit already counts as too big, and one byte less is passed on. Resizing sets
    // the length without writing that many bytes.
    fs::resize_file(exact, KLChatInputTextView::kMaxDroppedFileBytes);  // sparse
    const std::string under = file("under.bin");
    fs::resize_file(under, KLChatInputTextView::kMaxDroppedFileBytes - 1);
    const std::string png = file("p.png", pngBytes(4));

    // Five items, the most a drop may hold, with one of each outcome. The path that does not exist
    // is passed over without a report.
    EXPECT_EQ(drop(*view_, {fileItem(album), fileItem(exact), fileItem(under), fileItem(png),
                            fileItem((dir_ / "gone.txt").string())}),
              ns::DragOperationCopy);
    // The folder was first in the drop but is reported after the files that were passed on.
    EXPECT_EQ(delegate_->heard, (std::vector<std::string>{"file under.bin", "image p.png", "refused album folders"}));
    // The drop helper already ran the loop for 0.1 seconds, so this reaches about 1.9, just short
    // of the two-second delay. The next 0.2 brings it to about 2.1, past it.
    ns::RunLoop::main().runFor(1.8);
    EXPECT_EQ(delegate_->heard.size(), 3u);
    ns::RunLoop::main().runFor(0.2);
    ASSERT_EQ(delegate_->heard.size(), 4u);
    EXPECT_EQ(delegate_->heard.back(), "refused exact.bin too big");

    // A huge file alone is reported at once; six files are refused.
    delegate_->heard.clear();
    // With nothing else to report, the refusal arrives within the helper's 0.1 seconds.
    EXPECT_EQ(drop(*view_, {fileItem(exact)}), ns::DragOperationCopy);
    EXPECT_EQ(delegate_->heard, std::vector<std::string>{"refused exact.bin too big"});
    delegate_->heard.clear();
    // The same file six times: the items are counted, not the different files.
    std::vector<ns::PasteboardItem> six(6, fileItem(png));
    // The drag is turned down here, where the composer's view accepts it and shows a toast.
    EXPECT_EQ(drop(*view_, six), ns::DragOperationNone);
    EXPECT_EQ(delegate_->heard, std::vector<std::string>{});
    // Text drops are pasted.
    EXPECT_EQ(drop(*view_, {textItem("x"), textItem("y")}), ns::DragOperationCopy);
    EXPECT_EQ(view_->string(), "x" + kSeparator + "y");
}

} // namespace
} // namespace composer_clipboard
} // namespace ptuitest
