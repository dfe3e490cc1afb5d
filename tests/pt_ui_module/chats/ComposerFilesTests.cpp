// Files, pictures and screenshots from the chat composer, through the
// signed-in module and the simulated core: the refusals and their one
// banner, inline pictures, the conversion of pictures without a file, and
// captures through the screenshot application (its private channel) or the
// system's capture tool.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"
#include "pt_ui_module/chats/ComposerTextFixture.h"
#include "live/PrivateXServer.h"

#include "chats/KLChatsMgr.h"
#include "chats/KLIMScreenShotMgr.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/composer/KLChatsScreenCaptureImageCell.h"
#include "chats/message_view/KLChatsImageTextButton.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/screenshot/KLScreenshotChannel.h"
#include "frame/KLPTUIMgr.h"
#include "main_window/KLPTAlertMgr.h"

#include "KCommonUI/KLAlertPanel.h"
#include "ns/AttributedString.h"
#include "ns/BitmapImageRep.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/FileWrapper.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"
#include "ns/Menu.h"
#include "ns/NotificationCenter.h"
#include "ns/Pasteboard.h"
#include "ns/RunLoop.h"
#include "ns/ScreenCaptureTool.h"
#include "ns/SimulatedTaskBackend.h"
#include "ns/Task.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ptuitest {
namespace {

namespace fs = std::filesystem;
using Composer = KLChatsInputContainerViewCtrl;

// Encodes a one-colour, opaque picture in memory, so the tests get genuine PNG bytes of a chosen
// size without fixture files on disk.
std::string pngBytes(int width, int height)
{
    ns::PixelBuffer pixels(width, height, ns::Rgba{10, 120, 200, 255});
    return ns::ImageCodec::encodePNG(pixels);
}

// Matches from the start of a line, since a logged line goes on with the call's arguments:
// "sendFiles(" finds "sendFiles(…" but not a line that has the words further in.
bool hasCall(const KLChatCallLog& log, std::string_view prefix)
{
    for (const std::string& line : log.lines())
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// A picture JPEG cannot squeeze much: every pixel at random.
ns::Ref<ns::Image> noisyImage(int side)
{
    ns::PixelBuffer pixels(side, side);
    // The fixed seed gives the same picture for each call with the same side. The conversion test
    // builds this picture several times and compares results across the copies.
    std::mt19937 random(7);
    for (uint8_t& byte : pixels.bytes())
        byte = uint8_t(random());
    // Four bytes a pixel with alpha last, so offsets 3, 7, 11 and so on become opaque and the
    // noise stays in the colours.
    for (size_t i = 3; i < pixels.bytes().size(); i += 4)
        pixels.bytes()[i] = 255;
    return ns::Image::withPixels(std::move(pixels));
}

// Gives each test one buddy with a session, "ann@x", a scripted capture tool, an empty pasteboard,
// a scratch folder of its own and a recorder that starts empty. Tests act on a composer from
// open() and read the outcome through fileSends(), attachments() and banners().
class ComposerFilesTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        // Tasks and capture tool are reset before install(), so that a script or a backend left by
        // an earlier test in this process cannot answer in this one.
        ns::Task::resetForTesting();
        ns::ScreenCaptureTool::resetForTesting();
        ns::ScreenCaptureTool::install();
        ns::Pasteboard::general().clearContents();
        fire("im-set", {"buddy", "ann@x", "name=Ann Lee"});
        fire("im-set", {"session", "ann@x", "peer=ann@x"});
        // The chats manager listens once its view is loaded.
        KLNewCommonAPI::chatMgr()->view();
        // The process id keeps test processes that run side by side out of each other's folder.
        // The removal below matters when an id comes round again after a run that ended before its
        // TearDown.
        dir_ = fs::path(testing::TempDir()) / ("composer-files-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "album");
        std::ofstream(dir_ / "album" / "inside.txt") << "x";
        // Keeps the user info of each chat notice in the order posted; banners() turns it into
        // text later. The block captures this, so the observer must not outlive the fixture.
        observer_ = ns::NotificationCenter::defaultCenter().addObserverForName(
            kIM_ChatSessionNotification, nullptr, [this](const ns::Notification& n) { banners_.push_back(n.userInfo()); });
        // Last, so that the calls made while setting up do not count as sends of the test.
        core().recorder().clear();
    }
    void TearDown() override
    {
        // Released before the base class takes the module down, because the block writes into
        // banners_.
        observer_.reset();
        // One test stores this choice in the user defaults; left there, it would make later
        // captures in the same process hide their window.
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey(kCaptureWithoutChatWindow);
        // The install root may point into dir_, which is deleted below.
        ns::Bundle::setInstallRoot(std::nullopt);
        NewCommonAPITest::TearDown();
        // Also undoes the system backend that the test with the real application sets, so the next
        // test finds the simulated one again.
        ns::Task::resetForTesting();
        ns::ScreenCaptureTool::resetForTesting();
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not turn into an exception in TearDown.
        std::error_code error;
        fs::remove_all(dir_, error);
    }
    // Opens the session through the chats manager and puts its view into a real window. The tests
    // need that window: the drop, the first responder and the hiding of the chat window during a
    // capture depend on it.
    Composer* open(const std::string& sessionId)
    {
        KLChatsSessionViewCtrl* ctrl = KLNewCommonAPI::chatMgr()->openSessionCtrl(sessionId);
        Composer* composer = ctrl ? ctrl->inputViewCtrl() : nullptr;
        EXPECT_NE(composer, nullptr);
        if (composer) {
            composer->view();
            auto window = ns::make<ns::Window>(ns::Rect{0, 0, 480, 300}, ns::WindowStyleMask::Borderless);
            window->contentView()->addSubview(ns::protect(ctrl->view()));
            window->makeKeyAndOrderFront();
            // Keeps a reference for the fixture's lifetime; the local one ends with this block.
            windows_.push_back(window);
        }
        return composer;
    }
    // Writes a file into the scratch folder and returns its path. The default bytes are no
    // picture, so what becomes of such a file depends on its name or size.
    std::string file(const std::string& name, const std::string& bytes = "some bytes")
    {
        return ptuitest::writeFile(dir_, name, bytes);
    }
    // Each entry is the message type, a space and the file name, in the order sent: "5 a.png" for
    // a PNG, "10 notes.pdf" for a plain file.
    std::vector<std::string> fileSends() { return ptuitest::fileSends(core().recorder()); }
    std::vector<std::string> sentPaths()
    {
        std::vector<std::string> out;
        // The init-statement reads the path and the condition drops calls without one, so a
        // message that carries no file adds no entry.
        for (const simcore::RecordedCall& call : core().recorder().callsTo("IKeloMessenger", 0, 232))
            if (std::string path = call.arguments[0]["strLocalFilePath"].toString(); !path.empty())
                out.push_back(path);
        return out;
    }
    // The attachments in the composer's text: "picture NAME" or "screenshot".
    static std::vector<std::string> attachments(Composer* composer)
    {
        std::vector<std::string> out;
        const ns::AttributedString& text = composer->inputTextView()->textStorage();
        // An attachment takes one position in the text, so a walk over the positions lists each
        // one once, in text order.
        for (size_t i = 0; i < text.length(); ++i) {
            auto attachment = text.attributeAt(ns::AttachmentAttributeName, i, nullptr).objectAs<ns::TextAttachment>();
            if (!attachment)
                continue;
            // The cell decides before the file wrapper does: a screenshot is told by its cell's
            // type, a picture by having a file. An attachment with neither is left out.
            if (dynamic_cast<KLChatsScreenCaptureImageCell*>(attachment->attachmentCell().get()))
                out.push_back("screenshot");
            else if (attachment->fileWrapper())
                out.push_back("picture " + attachment->fileWrapper()->preferredFilename());
        }
        return out;
    }
    // One line per notice: type, names and the autoHide mark, such as "16 setup.EXE autoHide". A
    // notice without autoHide lacks the last word, so comparing the lines checks the flag too.
    std::vector<std::string> banners() const
    {
        std::vector<std::string> out;
        for (const ns::Dict& info : banners_)
            out.push_back(ns::valueFor(info, "notifyType").toString() + " " +
                          ns::valueFor(info, "param").stringValue() +
                          (ns::valueFor(info, "autoHide").toBool() ? " autoHide" : ""));
        return out;
    }
    // Returns copies, so signals or later launches show only after calling it again. With no
    // simulated backend the result is empty.
    std::vector<ns::SimulatedProgramLaunch> launchesOf(const std::string& path)
    {
        std::vector<ns::SimulatedProgramLaunch> out;
        if (ns::SimulatedTaskBackend* tasks = ns::Task::simulated())
            for (const auto& launch : tasks->launches())
                if (launch.executablePath == path)
                    out.push_back(launch);
        return out;
    }
    // An install root whose screenshot application is a file the simulated
    // machine can run as scripted.
    std::string installFakeApp()
    {
        const fs::path root = dir_ / "install";
        fs::create_directories(root / "Frameworks" / KLIMScreenShotMgr::kAppBundleName);
        const fs::path app = root / "Frameworks" / KLIMScreenShotMgr::kAppBundleName / KLIMScreenShotMgr::kAppExecutableName;
        std::ofstream(app) << "#!/bin/false\n";
        // Set once the file is in place. The root stays redirected until TearDown clears it.
        ns::Bundle::setInstallRoot(root.string());
        return app.string();
    }

    fs::path dir_;
    ns::Ref<ns::Object> observer_;
    // Filled by the observer while the run loop delivers queued notices; a test with several cases
    // clears it between them.
    std::vector<ns::Dict> banners_;
    std::vector<ns::Ref<ns::Window>> windows_;
};

// --- Refusals, banner and inline pictures ----------------------------------------------------------

TEST_F(ComposerFilesTest, ADropRefusesFoldersHugeFilesAndProgramsWithOneBannerAndTheRestGoes)
{
    const std::string png = file("photo.png", pngBytes(40, 30));
    const std::string png2 = file("second.png", pngBytes(8, 8));
    const std::string pdf = file("notes.pdf");
    const std::string big = file("big.bin");
    // 600 MB is over the limit. Only the length matters for the refusal, so the file needs no
    // content.
    fs::resize_file(big, 600ull * 1024 * 1024);  // sparse
    const std::string exact = file("exact.bin");
    // Exactly at the limit, and expected to be sent: the limit is the largest size allowed, not
    // the first one refused.
    fs::resize_file(exact, Composer::kMaxFileBytes);
    // The ending counts in upper case too, and the next file shows that a name of just "exe",
    // without a dot, is refused as a program as well.
    const std::string upperExe = file("setup.EXE");
    const std::string bareExe = file("exe");
    const std::string album = (dir_ / "album").string();
    // The number that starts a banner tells what was refused: 5 for folders with huge files, 7 for
    // a folder alone, 9 for huge files alone, 16 for a program. Names are joined with "," in the
    // mixed banner and with ", " in the one for huge files. A single picture left over goes into
    // the text, while two pictures are sent at once.
    struct Case {
        std::vector<std::string> drop;
        std::vector<std::string> banners;
        std::vector<std::string> sent;
        std::vector<std::string> inline_;
    } cases[] = {
        {{album, big, png}, {"5 album,big.bin autoHide"}, {}, {"picture photo.png"}},
        {{upperExe, pdf}, {"16 setup.EXE autoHide"}, {"10 notes.pdf"}, {}},
        {{bareExe}, {"16 exe autoHide"}, {}, {}},
        {{album}, {"7 album autoHide"}, {}, {}},
        {{big, big}, {"9 big.bin, big.bin autoHide"}, {}, {}},
        // Folders and huge files together name no program.
        {{album, big, upperExe}, {"5 album,big.bin autoHide"}, {}, {}},
        {{png, png2}, {}, {"5 photo.png", "5 second.png"}, {}},
        {{pdf}, {}, {"10 notes.pdf"}, {}},
        {{exact}, {}, {"10 exact.bin"}, {}},
    };
    Composer* composer = open("ann@x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drop.front());
        // The cases share one composer, so a picture left in the text by one case would show up in
        // the next one's attachments.
        composer->inputTextView()->clearContent();
        banners_.clear();
        core().recorder().clear();
        composer->sendFiles(c.drop);
        // Queued, not posted while the drop is handled.
        EXPECT_TRUE(banners_.empty());
        // Delivers the queued banner. The checks below compare whole lists, so a second banner for
        // the same drop would fail them.
        ns::RunLoop::main().runFor(0.1);
        EXPECT_EQ(banners(), c.banners);
        EXPECT_EQ(fileSends(), c.sent);
        EXPECT_EQ(attachments(composer), c.inline_);
    }
    // The banner reaches the session's message list as its notice.
    EXPECT_TRUE(hasCall(KLNewCommonAPI::chatMgr()->road(), "content.showNotifyViewWithType(5, YES"));
}

TEST_F(ComposerFilesTest, AFileDroppedOnTheTextReachesTheComposer)
{
    const std::string png = file("dropped.png", pngBytes(20, 20));
    Composer* composer = open("ann@x");
    // A pasteboard of its own, so the drop cannot be served from the general one, which SetUp
    // empties.
    ns::Pasteboard board("drop");
    ASSERT_TRUE(board.writeFilePaths({png}));
    // The smallest drag the text view can be given: a copy operation with one item and no source.
    // The setters do nothing, since no test reads back what they set.
    struct Drop : ns::DraggingInfo {
        ns::Pasteboard* board;
        ns::Pasteboard& draggingPasteboard() const override { return *board; }
        ns::Point draggingLocation() const override { return {5, 5}; }
        ns::DragOperation draggingSourceOperationMask() const override { return ns::DragOperationCopy; }
        ns::Object* draggingSource() const override { return nullptr; }
        ns::Window* draggingDestinationWindow() const override { return nullptr; }
        int64_t draggingSequenceNumber() const override { return 1; }
        ns::Image* draggedImage() const override { return nullptr; }
        bool animatesToDestination() const override { return false; }
        void setAnimatesToDestination(bool) override {}
        int64_t numberOfValidItemsForDrop() const override { return 1; }
        void setNumberOfValidItemsForDrop(int64_t) override {}
        ns::DragOperation currentOperation() const override { return ns::DragOperationCopy; }
    } drop;
    // A plain pointer; board is declared before drop and so outlives it.
    drop.board = &board;
    // The calls come in the order of a real drag: the view first says which operation it accepts,
    // then performs the drop.
    EXPECT_EQ(composer->inputTextView()->draggingEntered(drop), ns::DragOperationCopy);
    EXPECT_TRUE(composer->inputTextView()->performDragOperation(drop));
    EXPECT_EQ(attachments(composer), std::vector<std::string>{"picture dropped.png"});
    // Return sends the inline picture as a PNG message.
    composer->sendMessage();
    EXPECT_EQ(fileSends(), std::vector<std::string>{"5 dropped.png"});
}

TEST_F(ComposerFilesTest, OneFileGoesByItsKindAndAFakePictureAsAFile)
{
    Composer* composer = open("ann@x");
    // Name and content decide together. Endings count in either case, .jpg and .jpeg give the same
    // type, and "e.png", whose bytes are no picture, goes as type 10 just like the text file.
    const struct {
        std::string name;
        std::string bytes;
        std::string sent;
    } cases[] = {
        {"a.png", pngBytes(4, 4), "5 a.png"},
        {"b.GIF", ns::ImageCodec::encodeGIF(ns::PixelBuffer(4, 4)), "6 b.GIF"},
        {"c.jpg", ns::ImageCodec::encodeJPEG(ns::PixelBuffer(4, 4), 0.8), "1 c.jpg"},
        {"d.jpeg", ns::ImageCodec::encodeJPEG(ns::PixelBuffer(4, 4), 0.8), "1 d.jpeg"},
        {"e.png", "not a picture", "10 e.png"},
        {"f.txt", "text", "10 f.txt"},
    };
    for (const auto& c : cases) {
        core().recorder().clear();
        // Unlike sendFiles() with a single picture, this sends the picture at once instead of
        // placing it in the text.
        composer->sendFileWithPath(file(c.name, c.bytes));
        EXPECT_EQ(fileSends(), std::vector<std::string>{c.sent}) << c.name;
    }
    // A program is refused with its banner; with file transfer off nothing goes.
    composer->sendFileWithPath(file("tool.exe"));
    ns::RunLoop::main().runFor(0.1);
    // The whole list is compared, which also shows that none of the six cases above raised a
    // banner, the fake picture included.
    EXPECT_EQ(banners(), std::vector<std::string>{"16 tool.exe autoHide"});
    // Switched off in the simulated core with a valid picture next, so the missing send comes from
    // the setting and not from the file.
    core().messenger().fileTransferDisabled = true;
    core().recorder().clear();
    composer->sendFileWithPath(file("g.png", pngBytes(4, 4)));
    EXPECT_TRUE(fileSends().empty());
}

TEST_F(ComposerFilesTest, TheNewChatComposerHandsFilesOverOrKeepsPicturesWhileNobodyIsInvited)
{
    const std::string png = file("new.png", pngBytes(6, 6));
    const std::string pdf = file("new.pdf");
    Composer* composer = open(KLChatsSessionViewCtrl::kNewChatSessionID);
    // One picture and one other file, to show that they part ways here: the picture stays for
    // later, the PDF leaves no attachment.
    composer->sendFiles({png, pdf});
    // Nobody invited: nothing goes, the picture waits in the text.
    EXPECT_TRUE(fileSends().empty());
    EXPECT_EQ(attachments(composer), std::vector<std::string>{"picture new.png"});

    // The created chat's composer sends the hand-over's files.
    Composer* created = open("ann@x");
    core().recorder().clear();
    // The hand-over is a dictionary with the typed text under "content" and the paths under
    // "files".
    created->sendDataForNewChat(ns::Value(ns::Dict{
        {"content", ns::Value(ns::AttributedString::create("hi"))},
        {"files", ns::Value(std::vector<ns::Value>{ns::Value(png), ns::Value(pdf)})}}));
    // Both files go out, in the order handed over; the picture is not put into the text, although
    // pictures may be placed there on a drop.
    EXPECT_EQ(fileSends(), (std::vector<std::string>{"5 new.png", "10 new.pdf"}));
    EXPECT_TRUE(hasCall(created->calls(), "sendFiles("));
}

// --- Conversion ------------------------------------------------------------------------------------

TEST_F(ComposerFilesTest, PicturesWithoutAFileBecomeSmallJpegsOrGifsInThePrivateCache)
{
    Composer* composer = open("ann@x");
    // The second argument asks for a GIF, the third marks the picture as a screenshot. The three
    // calls give a screenshot JPEG, a plain JPEG and a GIF, and the indexes below follow that
    // order.
    ASSERT_TRUE(composer->convertImageAndSend(noisyImage(800), false, true));
    ASSERT_TRUE(composer->convertImageAndSend(ns::Image::withPixels(ns::PixelBuffer(30, 20)), false, false));
    ASSERT_TRUE(composer->convertImageAndSend(ns::Image::withPixels(ns::PixelBuffer(5, 5)), true, false));
    const std::vector<std::string> paths = sentPaths();
    // Fatal on a mismatch, since the lines below index into the paths and the calls.
    ASSERT_EQ(paths.size(), 3u);
    const auto calls = core().recorder().callsTo("IKeloMessenger", 0, 232);
    EXPECT_EQ(calls[0].arguments[0]["nMessageType"].toString(), "1");
    EXPECT_EQ(calls[0].arguments[0]["nIsScreenShot"].toString(), "1");
    EXPECT_EQ(calls[2].arguments[0]["nMessageType"].toString(), "6");

    // The noisy picture needed lower qualities, and fits.
    std::ifstream in(paths[0], std::ios::binary);
    const std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Read back from the file the message names, so this checks what is sent and not an
    // intermediate result.
    EXPECT_LE(jpeg.size(), Composer::kMaxConvertedBytes);
    EXPECT_GT(Composer::encodePicture(*noisyImage(800), false).size(), 0u);
    // Proves the premise: at quality 1.0 the same picture is over the limit. Without this, the
    // size check above could pass with no quality ever lowered.
    EXPECT_GT(ns::BitmapImageRep::imageRepWithImage(noisyImage(800).get())
                  ->representationUsingType(ns::BitmapImageFileType::JPEG, 1.0)
                  .size(),
              Composer::kMaxConvertedBytes);
    EXPECT_EQ(ns::ImageCodec::sniff(jpeg), ns::ImageFileType::JPEG);
    EXPECT_EQ(fs::path(paths[2]).extension(), ".gif");

    // Names: Screenshot<yyyy_MM_dd_HHmmss>.jpg, then (1) within the same second.
    const std::string first = fs::path(paths[0]).filename().string();
    const std::string second = fs::path(paths[1]).filename().string();
    // A sample name gives the length, so the check holds on whatever day the test runs.
    ASSERT_EQ(first.size(), std::string("Screenshot2026_01_01_000000.jpg").size()) << first;
    EXPECT_EQ(first.rfind("Screenshot", 0), 0u);
    // "Screenshot" has 10 characters and the time stamp 17, hence 27. The names are compared only
    // when both stamps agree, because the clock may pass to the next second between the two
    // conversions.
    if (second.substr(0, 27) == first.substr(0, 27)) {
        EXPECT_EQ(second, first.substr(0, 27) + "(1).jpg");
    }

    // Private: the folder 0700 under the data folder, not the logs.
    const fs::path folder = fs::path(paths[0]).parent_path();
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: 0700 means no access for group
    // and others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(folder.string().rfind(ns::FileManager::dataDirectory(), 0), 0u);

    // Gone when the composer goes.
    composer->cleanUp();
    // The GIF is in the list too, so cleaning up must cover both formats.
    for (const std::string& path : paths)
        EXPECT_FALSE(fs::exists(path)) << path;
}

TEST_F(ComposerFilesTest, AConversionThatCannotWriteSendsNothing)
{
    Composer* composer = open("ann@x");
    const fs::path cache = fs::path(Composer::pictureCacheFolder());
    // Guards the steps below, which remove the folder and write to its path.
    ASSERT_FALSE(cache.empty());
    fs::remove_all(cache);
    fs::create_directories(cache.parent_path());
    // A plain file in the folder's place makes creating the folder fail whatever rights the test
    // runs with, which permission bits would not do for root.
    std::ofstream(cache) << "a file where the folder goes";
    EXPECT_FALSE(composer->convertImageAndSend(ns::Image::withPixels(ns::PixelBuffer(4, 4)), false, true));
    EXPECT_TRUE(sentPaths().empty());
    // Takes the obstacle away, so the two refusals below come from the picture and not from the
    // folder.
    fs::remove(cache);
    // A picture without pixels sends nothing either.
    EXPECT_FALSE(composer->convertImageAndSend(ns::make<ns::Image>(ns::Size{4, 4}), false, false));
    EXPECT_FALSE(composer->convertImageAndSend(nullptr, false, false));
    EXPECT_TRUE(sentPaths().empty());
}

// --- Capture through the system tool ---------------------------------------------------------------

TEST_F(ComposerFilesTest, WithoutTheApplicationTheSystemToolsPictureGoesInAtTheSelection)
{
    // Without this permission the composer shows an alert and starts no capture.
    fire("permission", {"screen-recording", "allow"});
    Composer* composer = open("ann@x");
    composer->inputTextView()->changeTextInRange(ns::Range{0, 0}, std::string("ab"));
    // The caret stands between "a" and "b", so the text afterwards shows whether the picture went
    // in there or at the end.
    composer->inputTextView()->setSelectedRange(ns::Range{1, 0});
    // Scripts the user's choice: a region of 60 by 40, made 2 seconds after the tool starts.
    ns::ScreenCaptureTool::selectRegion(ns::Rect{10, 10, 60, 40}, 2);
    composer->screenshot(composer->captureButton());
    const auto launches = launchesOf(ns::ScreenCaptureTool::kPath);
    ASSERT_EQ(launches.size(), 1u);
    // As for the macOS capture command, -i lets the user choose the region and -c puts the picture
    // on the clipboard, so no file is involved.
    EXPECT_EQ(launches[0].arguments, (std::vector<std::string>{"-i", "-c"}));
    // Not waited for in place: the call returned while the user chooses,
    // and a second capture meanwhile is refused.
    EXPECT_TRUE(composer->isCapturingWithSystemApp());
    // Enters through the other method, to show that the refusal holds for both ways of starting a
    // capture.
    composer->onScreenShot();
    EXPECT_EQ(launchesOf(ns::ScreenCaptureTool::kPath).size(), 1u);
    // Longer than the scripted 2 seconds, so the tool has ended and its picture has been taken
    // over.
    ns::RunLoop::main().runFor(3);
    EXPECT_FALSE(composer->isCapturingWithSystemApp());
    EXPECT_EQ(attachments(composer), std::vector<std::string>{"screenshot"});
    // The attachment is the single character U+FFFC, standing at position 1 where the caret was.
    EXPECT_EQ(composer->inputTextView()->string(), "a\uFFFCb");
    EXPECT_EQ(composer->inputTextView()->window()->firstResponder(), composer->inputTextView());

    // Cancelled: nothing changes.
    ns::ScreenCaptureTool::cancel(0.5);
    composer->onScreenShot();
    ns::RunLoop::main().runFor(1);
    EXPECT_EQ(attachments(composer), std::vector<std::string>{"screenshot"});

    // Return sends it as a screenshot picture.
    core().recorder().clear();
    composer->sendMessage();
    const auto calls = core().recorder().callsTo("IKeloMessenger", 0, 232);
    bool screenshotSent = false;
    // Searches the calls instead of taking the first, since the text around the picture may go out
    // through the same call.
    for (const auto& call : calls)
        screenshotSent = screenshotSent || (call.arguments[0]["nMessageType"].toString() == "1" &&
                                            call.arguments[0]["nIsScreenShot"].toString() == "1");
    EXPECT_TRUE(screenshotSent);
}

TEST_F(ComposerFilesTest, ACleanedUpComposerGetsNothingFromTheSystemTool)
{
    fire("permission", {"screen-recording", "allow"});
    Composer* composer = open("ann@x");
    // Keeps the composer alive past cleanUp(), so that its call log can still be read.
    ns::Ref<Composer> held = ns::protect(composer);
    ns::ScreenCaptureTool::selectRegion(ns::Rect{0, 0, 20, 20}, 1);
    composer->onScreenShot();
    // Called while the tool is still running: the choice is scripted for 1 second after the start.
    held->cleanUp();
    // Runs past the moment at which the picture would have arrived, so a late insertion would be
    // seen.
    ns::RunLoop::main().runFor(2);
    EXPECT_FALSE(hasCall(held->calls(), "insertScreenshotImage"));
    // Nobody takes the tool's picture any more: the tool was ended.
    ASSERT_EQ(launchesOf(ns::ScreenCaptureTool::kPath).size(), 1u);
    // Launches are fetched again after the run. The exact list shows that one SIGTERM was sent and
    // nothing followed it.
    EXPECT_EQ(launchesOf(ns::ScreenCaptureTool::kPath)[0].signals, std::vector<int>{SIGTERM});
}

TEST_F(ComposerFilesTest, HidingTheChatWindowWhileCapturingBringsItBack)
{
    fire("permission", {"screen-recording", "allow"});
    Composer* composer = open("ann@x");
    // The menu's check box stores the choice and the menu closes 0.1 s later.
    composer->screenshotMenu(composer->captureRightButton());
    ASSERT_NE(composer->screenShotMenu(), nullptr);
    ns::MenuItem* item = composer->screenShotMenu()->itemWithTag(Composer::kHideChatWindowItemTag);
    ASSERT_NE(item, nullptr);
    // The check box is nested in the menu item's view: first subview, then the first subview of
    // that one. A change of that layout shows as a null box here.
    auto* box = dynamic_cast<ns::Button*>(item->view()->subviews().front()->subviews().front().get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Hide chat window when taking a screenshot");
    // Setting the state does not run the action, so the test calls the handler itself, as a click
    // would.
    box->setState(1);
    composer->onHideChatWndMenuClicked(box);
    EXPECT_TRUE(ns::UserDefaults::standardUserDefaults()->boolForKey(kCaptureWithoutChatWindow));

    // Taken before the capture hides it; the same window must be visible again at the end.
    ns::Window* window = composer->view()->window();
    ns::ScreenCaptureTool::selectRegion(ns::Rect{0, 0, 20, 20}, 1);
    composer->onScreenShot();
    // Checked before the run loop turns: the window has to be gone by the time the tool starts, or
    // it would be in the picture.
    EXPECT_FALSE(window->isVisible());
    ns::RunLoop::main().runFor(2);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(attachments(composer), std::vector<std::string>{"screenshot"});
}

TEST_F(ComposerFilesTest, WithoutScreenRecordingOnlyTheAlertShows)
{
    // With the application installed, both ways of capturing are available, so the empty launch
    // list below shows that the refusal stops either one.
    installFakeApp();
    fire("permission", {"screen-recording", "deny"});
    Composer* composer = open("ann@x");
    composer->onScreenShot();
    ns::RunLoop::main().runFor(1);
    KLPTAlertMgr* alerts = KLPTUIMgr::UIMgr()->alertMgr();
    ASSERT_NE(alerts->screenRecordingPanel(), nullptr);
    EXPECT_TRUE(alerts->screenRecordingPanel()->isVisible());
    EXPECT_TRUE(ns::Task::simulated()->launches().empty());
    EXPECT_TRUE(attachments(composer).empty());
}

// --- The screenshot application and its channel -----------------------------------------------------

TEST_F(ComposerFilesTest, TheApplicationGetsItsOwnChannelAndAForeignAnswerIsDropped)
{
    fire("permission", {"screen-recording", "allow"});
    const std::string app = installFakeApp();
    // The simulated application answers from this process, which is not
    // the one that was started: the answer is refused.
    std::string argument;
    // The script runs when the task is launched and notes the argument of that launch. It holds a
    // reference to the local string, which each new launch overwrites.
    ns::Task::simulated()->setProgram(app, [&argument](const ns::SimulatedProgramLaunch& launch) {
        argument = launch.arguments.empty() ? std::string() : launch.arguments[0];
        const auto channel = KLScreenshotChannel::parseArgument(argument);
        if (channel && launch.inheritedDescriptor >= 0) {
            // The message is well formed and carries the right token, so the only thing wrong with
            // it is the process it comes from.
            const std::string message = KLScreenshotChannel::frameSucceeded(channel->second, pngBytes(10, 10));
            // With MSG_NOSIGNAL a closed peer gives an error that the check reports, not a SIGPIPE
            // that ends the test program.
            EXPECT_EQ(::send(launch.inheritedDescriptor, message.data(), message.size(), MSG_NOSIGNAL),
                      ssize_t(message.size()));
        }
        ns::SimulatedProgramRun run;
        // The program is still running when its answer arrives, so the refusal is not caused by an
        // early exit.
        run.duration = 0.5;
        return run;
    });
    Composer* composer = open("ann@x");
    composer->onScreenShot();
    KLIMScreenShotMgr* shots = KLPTUIMgr::UIMgr()->screenShotMgr();
    ASSERT_EQ(launchesOf(app).size(), 1u);
    EXPECT_EQ(launchesOf(app)[0].arguments.size(), 1u);
    ASSERT_TRUE(KLScreenshotChannel::parseArgument(argument));
    // The argument names the descriptor as the child will see it; the script above writes to
    // inheritedDescriptor, the number valid in this process.
    EXPECT_EQ(KLScreenshotChannel::parseArgument(argument)->first, KLScreenshotChannel::kChildDescriptor);
    // The system tool is not the fallback: the application started.
    EXPECT_TRUE(launchesOf(ns::ScreenCaptureTool::kPath).empty());
    // Counted before the run loop turns, so the answer already sent has not been read yet.
    EXPECT_EQ(shots->pendingCaptureCount(), 1u);
    ns::RunLoop::main().runFor(1);
    EXPECT_EQ(shots->refusedAnswerCount(), 1u);
    // A refused answer still ends the capture: one refusal counted and none pending, so the
    // session is not left waiting.
    EXPECT_EQ(shots->pendingCaptureCount(), 0u);
    EXPECT_TRUE(attachments(composer).empty());
    // The session hears that its capture failed (its window comes back).
    EXPECT_TRUE(hasCall(composer->calls(), "screenShotReceivedWithInfo"));

    // Each capture has its own token.
    composer->onScreenShot();
    const std::string second = argument;
    EXPECT_NE(KLScreenshotChannel::parseArgument(second)->second, std::string());
    // The descriptor part is the same for both launches, so the arguments can differ only in their
    // tokens.
    EXPECT_NE(launchesOf(app)[0].arguments[0], launchesOf(app)[1].arguments[0]);
    // Lets the second capture finish instead of leaving it pending for TearDown.
    ns::RunLoop::main().runFor(1);
}

TEST_F(ComposerFilesTest, TheRealApplicationsAnswerComesFromItsProcessAndReachesTheSession)
{
    fire("permission", {"screen-recording", "allow"});
    // The real program on the real machine, with no display to capture:
    // its answer is a failure, which the composer takes and inserts nothing.
    const fs::path root = dir_ / "real";
    fs::create_directories(root / "Frameworks" / KLIMScreenShotMgr::kAppBundleName);
    fs::copy_file(CORVANE_TEST_SCREENSHOT_APP,
                  root / "Frameworks" / KLIMScreenShotMgr::kAppBundleName / KLIMScreenShotMgr::kAppExecutableName);
    ns::Bundle::setInstallRoot(root.string());
    // From here on tasks are real processes and no launches are recorded, so the test reads the
    // manager's counters and the composer's call log. TearDown puts the backend back.
    ns::Task::setBackend(ns::Task::makeSystemBackend());
    const char* given = std::getenv("DISPLAY");
    // Copied into a string, because the pointer from getenv may not survive the setenv below.
    const std::optional<std::string> savedDisplay = given ? std::optional<std::string>(given) : std::nullopt;
    // Restores the variable on each way out, including the early returns of the ASSERT lines and
    // of GTEST_SKIP. It refers to savedDisplay, which is declared earlier and so outlives it.
    struct RestoreDisplay {
        const std::optional<std::string>& saved;
        ~RestoreDisplay()
        {
            if (saved)
                ::setenv("DISPLAY", saved->c_str(), 1);
            else
                ::unsetenv("DISPLAY");
        }
    } restore{savedDisplay};
    ::setenv("DISPLAY", ":9876", 1);
    Composer* composer = open("ann@x");
    composer->onScreenShot();
    KLIMScreenShotMgr* shots = KLPTUIMgr::UIMgr()->screenShotMgr();
    ASSERT_EQ(shots->pendingCaptureCount(), 1u);
    // Waits up to 100 times 0.05 s, 5 seconds in all, and stops as soon as the answer is in.
    for (int i = 0; i < 100 && shots->pendingCaptureCount() != 0; ++i)
        ns::RunLoop::main().runFor(0.05);
    EXPECT_EQ(shots->pendingCaptureCount(), 0u);
    // This is the counterpart of the simulated case: the answer comes from the process that was
    // started, so it is accepted even though it reports a failure.
    EXPECT_EQ(shots->refusedAnswerCount(), 0u);
    EXPECT_TRUE(hasCall(composer->calls(), "screenShotReceivedWithInfo"));
    EXPECT_TRUE(attachments(composer).empty());

    // On a display of our own, the whole screen's picture comes back and
    // goes into the composer.
    PrivateXServer display;
    // start() returns the reason when no server can be run. The test is then skipped, with the
    // failure path above already checked.
    if (const std::string why = display.start(); !why.empty())
        GTEST_SKIP() << why;
    composer->onScreenShot();
    ASSERT_EQ(shots->pendingCaptureCount(), 1u);
    // Twice the earlier limit, up to 10 seconds, since a whole screen has to be captured and sent.
    for (int i = 0; i < 200 && shots->pendingCaptureCount() != 0; ++i)
        ns::RunLoop::main().runFor(0.05);
    EXPECT_EQ(shots->refusedAnswerCount(), 0u);
    ASSERT_EQ(attachments(composer), std::vector<std::string>{"screenshot"});
    // Position 0, because the composer was empty until this capture.
    auto attachment = composer->inputTextView()->textStorage().attributeAt(ns::AttachmentAttributeName, 0, nullptr)
                          .objectAs<ns::TextAttachment>();
    auto* cell = dynamic_cast<KLChatsScreenCaptureImageCell*>(attachment->attachmentCell().get());
    ASSERT_TRUE(cell && cell->image());
    // The size of the private display; a picture of only a part of it would fail here.
    EXPECT_EQ(cell->image()->size().width, 1440);
    EXPECT_EQ(cell->image()->size().height, 900);
}

TEST_F(ComposerFilesTest, AReceivedPictureGoesInAndAFailureOrAnotherSessionsDoesNot)
{
    Composer* composer = open("ann@x");
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    auto picture = ns::Image::withPixels(ns::PixelBuffer(12, 12));
    // The right session but state 1, a failure without an image. The next call is the opposite:
    // state 2 with a picture, but for another session. Both come before the accepted one, so that
    // the empty text proves each was ignored.
    chats->screenShotReceivedWithInfo(ns::Value(ns::Dict{{"itemId", ns::Value("ann@x")},
                                                         {"itemState", ns::Value(int64_t{1})}}));
    chats->screenShotReceivedWithInfo(ns::Value(ns::Dict{
        {"itemId", ns::Value("other@x")}, {"itemState", ns::Value(int64_t{2})}, {"image", ns::Value(picture)}}));
    EXPECT_TRUE(attachments(composer).empty());
    chats->screenShotReceivedWithInfo(ns::Value(ns::Dict{
        {"itemId", ns::Value("ann@x")}, {"itemState", ns::Value(int64_t{2})}, {"image", ns::Value(picture)}}));
    EXPECT_EQ(attachments(composer), std::vector<std::string>{"screenshot"});
}

TEST(ScreenshotChannelTest, OnlyOneWellFormedMessageOfTheTwoKindsIsTaken)
{
    // The letter a is accepted in a token; the last case of the table uses G, which is not.
    const std::string token(KLScreenshotChannel::kTokenLength, 'a');
    const std::string ok = KLScreenshotChannel::frameSucceeded(token, "picture");
    const std::string failed = KLScreenshotChannel::frameFailed(token);
    // Builds the header alone: the length in four bytes, highest first, so 34 becomes 0, 0, 0, 34.
    auto lengthOnly = [](uint32_t n) {
        return std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    };
    using S = KLScreenshotChannel::ReadState;
    // A message cut short asks for more; one with bytes after its end is bad, even when those
    // bytes are a valid second message. The length is judged from the header alone: 0 and one over
    // the limit are bad at once, while the limit itself waits for the rest. An empty picture, a
    // failure with an extra byte and an unknown kind are bad too.
    const struct {
        std::string bytes;
        S state;
    } cases[] = {
        {ok, S::Complete},
        {failed, S::Complete},
        {ok.substr(0, ok.size() - 1), S::NeedMore},
        {ok.substr(0, 3), S::NeedMore},
        {ok + "x", S::Bad},
        {ok + failed, S::Bad},
        {lengthOnly(0), S::Bad},
        {lengthOnly(uint32_t(KLScreenshotChannel::kMaxMessageBytes + 1)), S::Bad},
        {lengthOnly(uint32_t(KLScreenshotChannel::kMaxMessageBytes)), S::NeedMore},
        {KLScreenshotChannel::frameSucceeded(token, ""), S::Bad},
        {lengthOnly(34) + token + "Fx", S::Bad},
        {lengthOnly(34) + token + "Xx", S::Bad},
        {KLScreenshotChannel::frameFailed(std::string(KLScreenshotChannel::kTokenLength, 'G')), S::Bad},
    };
    // A null target is allowed when only the state is wanted. On a failure the size is printed,
    // since the bytes are binary.
    for (const auto& c : cases)
        EXPECT_EQ(KLScreenshotChannel::examine(c.bytes, nullptr), c.state) << c.bytes.size();
    KLScreenshotChannel::Message message;
    ASSERT_EQ(KLScreenshotChannel::examine(ok, &message), S::Complete);
    EXPECT_EQ(message.token, token);
    EXPECT_EQ(message.picture, "picture");

    // Arguments of another form are refused: a bare word, descriptor 1 instead of 3, and a token
    // one character short.
    EXPECT_FALSE(KLScreenshotChannel::parseArgument("launchFromHotkey"));
    EXPECT_FALSE(KLScreenshotChannel::parseArgument("1:" + token));
    EXPECT_FALSE(KLScreenshotChannel::parseArgument("3:" + token.substr(1)));
    EXPECT_EQ(KLScreenshotChannel::parseArgument("3:" + token)->first, 3);
    EXPECT_NE(KLScreenshotChannel::makeToken(), KLScreenshotChannel::makeToken());
}

TEST(ScreenshotChannelTest, PicturesAreDecodedBehindTheCaps)
{
    EXPECT_TRUE(KLScreenshotChannel::decodePicture(pngBytes(16, 9)));
    EXPECT_TRUE(KLScreenshotChannel::decodePicture(ns::ImageCodec::encodeJPEG(ns::PixelBuffer(5, 5), 0.5)));
    EXPECT_TRUE(KLScreenshotChannel::decodePicture(ns::ImageCodec::encodeGIF(ns::PixelBuffer(5, 5))));
    // TIFF is a real picture too, so this shows a list of accepted formats and not merely a test
    // of whether the bytes decode.
    EXPECT_FALSE(KLScreenshotChannel::decodePicture(ns::ImageCodec::encodeTIFF(ns::PixelBuffer(5, 5))));
    EXPECT_FALSE(KLScreenshotChannel::decodePicture("not a picture"));
    // A PNG whose header claims 16,385 pixels a side is refused unread.
    std::string wide = pngBytes(4, 4);
    const uint32_t side = 16385;
    // In a PNG the width starts at byte 16, after the 8-byte signature, the chunk's length and its
    // name. It is stored highest byte first, so 16385 is written as 0, 0, 0x40, 0x01.
    for (int i = 0; i < 4; ++i)
        wide[16 + i] = char(side >> (24 - 8 * i));
    EXPECT_FALSE(KLScreenshotChannel::decodePicture(wide));
}

} // namespace
} // namespace ptuitest
