// The meeting chat's files over the module running on the simulated core:
// the local file sent from the open panel and its refusals, the transfer
// cells a file message gets, what the core's transfer events and clicks on
// each area do, and downloads into a private Downloads folder under free
// names.
#include "conf_ui_module/loader/MeetingUIFixture.h"
#include "render/GoldenPicture.h"
#include "render/WindowPicture.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

#include "chat/KLMeetingChatFileIntegrationItem.h"
#include "chat/KXChatInMeeting.h"
#include "chat/KXChatInMeetingMessageTextView.h"
#include "chat/KXChatInMeetingWindowCtrl.h"
#include "chat/KXChatMessageHelper.h"
#include "chat/KXConfChatMgr.h"
#include "frame/loader/KLConfStyleHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "simcore/SimMeetingChat.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLGuardedOpener.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLPTSendFileCell.h"
#include "KCommonUI/KLSpeecher.h"
#include "ns/Application.h"
#include "ns/FileOrigin.h"
#include "ns/ModalResponder.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/RunLoop.h"
#include "ns/SavePanel.h"
#include "ns/TextField.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace confuitest {
namespace {

using simcore::SimMeetingChat;
using simcore::SimMeetingChatMessage;

// Runs the chat window on a simulated core and checks what becomes of the files sent and received
// in it. Tests act in three ways: they announce messages in the core's model, fire core events, or
// click an area of a file cell through the window controller. Results are read from the cell, the
// notice text, the core calls recorded by slot and the workspace events. The download folder has
// to be in the environment before the meeting starts, and the run loop has to go idle after an
// event before its effect is checked.
class ChatFileTest : public MeetingUITest {
protected:
    // The base fixture comes first because the rest needs its core and registry. The chat window
    // is shown last, once the meeting is ready, so that each test starts with an open window and a
    // live message list.
    void SetUp() override
    {
        MeetingUITest::SetUp();
        // The speecher and the workspace are shared by the whole process, so what an earlier test
        // left in them would otherwise count in heard() and in the event checks.
        KLSpeecher::resetForTesting();
        ns::Workspace::shared().resetForTesting();
        // The old value is copied, because the pointer getenv returns may not survive the setenv
        // below.
        if (const char* old = std::getenv("XDG_DOWNLOAD_DIR"))
            oldDownloads_ = old;
        downloads_ = (std::filesystem::path(folder_.path()) / "Downloads").string();
        std::filesystem::create_directories(downloads_);
        ::setenv("XDG_DOWNLOAD_DIR", downloads_.c_str(), 1);
        startMeeting();
        // Answer 1 at this slot turns file transfer on. It is set before meetingReady(); the test
        // for the switched-off case sets 0 and calls meetingReady() again.
        core().setAnswer("IRnxConfContext", 0, 135, 1);
        meetingReady();
        ns::RunLoop::main().runUntilIdle();
        controller()->showChat();
    }
    // The responder goes first because its lambda holds this fixture and sometimes locals of the
    // test, which must not be called once the test is over. The shared objects are reset after the
    // meeting has been taken down, so anything recorded during the shutdown is dropped too.
    void TearDown() override
    {
        ns::ModalResponder::set(nullptr);
        MeetingUITest::TearDown();
        ns::Workspace::shared().resetForTesting();
        KLSpeecher::resetForTesting();
        // A variable that was unset before the test is unset again, not left as an empty string,
        // since the two can mean different things to a reader of the environment.
        if (oldDownloads_)
            ::setenv("XDG_DOWNLOAD_DIR", oldDownloads_->c_str(), 1);
        else
            ::unsetenv("XDG_DOWNLOAD_DIR");
    }
    // The accessors walk from the registry on each call and keep nothing, so they are usable only
    // after SetUp() has started the meeting.
    KXConfChatMgr* chat() const { return registry()->chatMgr(); }
    KXChatInMeetingWindowCtrl* controller() const { return chat()->chatInMeetingWindowController(); }
    KXChatInMeetingMessageTextView* list() const { return controller()->textView(); }
    ns::RecordingWorkspaceBackend* workspace() const
    {
        // The cast gives null for another kind of backend. The event checks use the result
        // directly and so rely on the recording backend being the one in place.
        return dynamic_cast<ns::RecordingWorkspaceBackend*>(ns::Workspace::shared().backend().get());
    }
    // A file message the core holds and announces; its id.
    std::string fileMessage(SimMeetingChatMessage message)
    {
        // The message is a copy, so the caller's object stays as it was. A caller may leave out
        // both the file flag and the sender; with sender 0 the message counts as coming from Ann,
        // which makes it a received file.
        message.isFile = true;
        if (message.senderId == 0)
            message.senderId = int32_t(kAnn);
        SimMeetingChat& model = conf().chatSim();
        const std::string id = model.add(message).id;
        std::string error;
        // Adding only puts the message into the model; announcing it is what tells the chat. The
        // run loop then goes idle so that the cell is already in the list when the id is returned.
        EXPECT_TRUE(model.announce(id, error)) << error;
        ns::RunLoop::main().runUntilIdle();
        return id;
    }
    // The file id and the address are derived from the name: a.pdf gets f-a.pdf and an address
    // ending in /a.pdf. The download test compares that address with the origin mark of the
    // finished file.
    std::string received(const std::string& name, uint32_t size = 2048)
    {
        SimMeetingChatMessage message;
        message.fileName = name;
        message.fileSize = size;
        message.fileId = "f-" + name;
        message.fileUrl = "https://files.sim.invalid/" + name;
        return fileMessage(message);
    }
    // The cell of the message's attachment, whatever its class.
    ns::TextAttachmentCell* cellOf(const std::string& id) const
    {
        // Searches the text itself, index by index, because findCellWithMessageID() knows only
        // transfer cells and returns null for a sent file. Where there is no attachment the cell
        // is null, both casts give null and the loop moves on.
        const ns::TextStorage& storage = list()->textStorage();
        for (size_t index = 0; index < storage.length(); ++index) {
            auto attachment = storage.attributeAt(ns::AttachmentAttributeName, index).objectAs<ns::TextAttachment>();
            ns::TextAttachmentCell* cell = attachment ? attachment->attachmentCell().get() : nullptr;
            if (auto* sending = dynamic_cast<KLPTSendFileCell*>(cell); sending && sending->messageID() == id)
                return cell;
            if (auto* sent = dynamic_cast<KLPTSendedFileCell*>(cell); sent && sent->messageID() == id)
                return cell;
        }
        return nullptr;
    }
    // A click in the middle of an area of the cell, drawn at (10, 20).
    void click(KLPTSendFileCell* cell, ns::Rect area)
    {
        // The area is relative to the cell. For an area at (5, 5) of size 20 by 10 the click lands
        // at x = 10 + 5 + 10 = 25 and y = 20 + 5 + 5 = 30 in the list.
        const ns::Rect frame(10, 20, cell->cellSize().width, cell->cellSize().height);
        const ns::Point inView(frame.origin.x + area.origin.x + area.size.width / 2,
                               frame.origin.y + area.origin.y + area.size.height / 2);
        ns::Window* window = list()->window();
        // A fatal assertion in a helper leaves only the helper, so the calling test goes on and
        // its own checks fail next.
        ASSERT_NE(window, nullptr);
        // The controller is given the cell's frame but no point, so the pointer has to be at the
        // right place on the screen before the call. The point goes from the list to its window
        // and from there to the screen.
        ns::Application::shared().setMouseLocation(
            window->convertPointToScreen(list()->convertPointToView(inView, nullptr)));
        // Holds a reference for the length of the call, so that the cell outlives any change the
        // click makes to its attachment.
        auto keep = ns::protect(cell);
        controller()->textViewClickedOnCell(list(), cell, frame, 0);
    }
    // The core calls of a slot, as "argument argument".
    std::vector<std::string> calls(int slot) const
    {
        // The recorder keeps calls from the whole test, so callers compare counts or look at the
        // last entry. Only IRnxConfMgrAPI is matched; a call to the same slot of another interface
        // is left out.
        std::vector<std::string> out;
        for (const auto& call : const_cast<ChatFileTest*>(this)->core().recorder().calls())
            if (call.interface == "IRnxConfMgrAPI" && call.slot == slot)
                out.push_back(ns::Value(call.arguments).toString());
        return out;
    }
    std::string notice() const
    {
        // The run loop's passes run the hiding at once; the text stays.
        return controller()->leftInfo()->stringValue();
    }
    void fire(const std::string& event, std::vector<std::string> words)
    {
        // Going idle also runs delayed work that is still waiting, so a test that measures a delay
        // has to call fireEvent() itself and step the loop.
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, words, error)) << error;
        ns::RunLoop::main().runUntilIdle();
    }
    static bool heard(const std::string& text)
    {
        // Matches part of a line in the whole history since SetUp(). A text spoken earlier in the
        // same test still counts, so a check proves something new only if its text was not used
        // before.
        for (const std::string& line : KLSpeecher::spokenStrings())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    void touch(const std::string& name) { std::ofstream(downloads_ + "/" + name) << "x"; }
    // Answers the open panel with the path (Cancel with none); the requests seen.
    void answerPanel(std::optional<std::string> path, std::function<void()> whileOpen = {})
    {
        // The responder stays in place for later panels until it is replaced or TearDown() clears
        // it. The path and the callback are copied into it, so the caller's arguments may go out
        // of scope.
        ns::ModalResponder::set([this, path, whileOpen](const ns::ModalRequest& request) -> std::optional<int64_t> {
            // Requests that do not carry an open panel get no answer here and are not recorded.
            auto* panel = dynamic_cast<ns::OpenPanel*>(request.savePanel);
            if (!panel)
                return std::nullopt;
            panelRequests_.push_back({request.kind, request.parentWindow, panel->canChooseFiles(),
                                      panel->canChooseDirectories(), panel->allowsMultipleSelection()});
            // Runs before the choice is returned, so what it changes has happened by the time the
            // controller gets the panel's answer.
            if (whileOpen)
                whileOpen();
            // A path the panel itself refuses ends as Cancel, the same as no path at all.
            if (!path || !panel->selectPaths({*path}))
                return ns::ModalResponse::Cancel;
            return ns::ModalResponse::OK;
        });
    }

    testsupport::TempFolder folder_;
    // Has no slash at its end, so the tests add one before a file name.
    std::string downloads_;
    // Empty when the variable was not set before the test, which TearDown() tells apart from a set
    // one.
    std::optional<std::string> oldDownloads_;
    // The panel's settings are copied while it is open, so a test can check them later without
    // touching the panel.
    struct PanelSeen {
        ns::ModalKind kind;
        ns::Window* parent;
        bool files;
        bool folders;
        bool several;
    };
    std::vector<PanelSeen> panelRequests_;
};

// Runs one message per row through the list and compares the cell built for it. Earlier messages
// stay in the list, so each cell is looked up by its own id.
TEST_F(ChatFileTest, AppendedFileMessagesGetTheCellAndStatusOfTheirTransfer)
{
    // This file really exists, while gone.pdf below is never written. That difference alone
    // separates status 7 without an error from status 7 with error 100.
    const std::string onDisk = downloads_ + "/kept.pdf";
    std::ofstream(onDisk) << "pdf";
    struct Case {
        const char* name;
        bool mine;
        bool uploaded;
        bool downloaded;
        // The state reported by the core, which differs from the cell's own status further down:
        // core states 1 and 28 both give status 1, and 3 gives status 11.
        int32_t state;
        uint32_t transferred;
        std::string path;
        // Such a row ends after the path check, since a sent-file cell is not a transfer and its
        // status and error columns are not read.
        bool sentCell;
        int status;
        int error;
        // False only for the file not yet received: the path its message carries must not reach
        // the cell, so filePath() is expected to be empty.
        bool pathKept;
    };
    // The last two rows differ by progress. With 512 bytes here the cell shows status 9, and with
    // 0 bytes it shows status 10, waiting for a click.
    const Case cases[] = {
        {"mine uploaded", true, true, false, 2, 0, "/tmp/a.pdf", true, 0, 0, true},
        {"mine sending", true, false, false, 1, 0, "/tmp/a.pdf", false, 1, 0, true},
        {"mine queued", true, false, false, 28, 0, "/tmp/a.pdf", false, 1, 0, true},
        {"mine failed", true, false, false, 3, 0, "/tmp/a.pdf", false, 11, 0, true},
        {"received on disk", false, false, true, 13, 0, onDisk, false, 7, 0, true},
        {"received and gone", false, false, true, 13, 0, downloads_ + "/gone.pdf", false, 7, 100, true},
        {"receiving", false, false, false, 12, 512, downloads_ + "/part.pdf", false, 9, 0, true},
        {"not received", false, false, false, 0, 0, "/somewhere/x.pdf", false, 10, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimMeetingChatMessage message;
        message.senderId = int32_t(c.mine ? kMe : kAnn);
        message.selfSend = c.mine;
        message.uploaded = c.uploaded;
        message.downloaded = c.downloaded;
        message.status.fileState = c.state;
        message.status.transferredSize = c.transferred;
        message.status.bitsPerSecond = 64;
        message.localPath = c.path;
        message.fileName = "plan.pdf";
        message.fileSize = 4096;
        const std::string id = fileMessage(message);
        ns::TextAttachmentCell* cell = cellOf(id);
        ASSERT_NE(cell, nullptr);
        if (c.sentCell) {
            auto* sent = dynamic_cast<KLPTSendedFileCell*>(cell);
            ASSERT_NE(sent, nullptr);
            EXPECT_EQ(sent->filePath(), c.path);
            // The lookup for transfers must miss here, or later progress events would find a cell
            // that has nothing left to transfer.
            EXPECT_EQ(controller()->findCellWithMessageID(id), nullptr);
            continue;
        }
        auto* transfer = dynamic_cast<KLPTSendFileCell*>(cell);
        ASSERT_NE(transfer, nullptr);
        EXPECT_EQ(controller()->findCellWithMessageID(id), transfer);
        EXPECT_EQ(transfer->status(), c.status);
        EXPECT_EQ(transfer->fileErrorID(), c.error);
        EXPECT_EQ(transfer->filePath(), c.pathKept ? c.path : std::string());
        EXPECT_EQ(transfer->isMySend(), c.mine);
        EXPECT_TRUE(transfer->isInMeeting());
        EXPECT_EQ(transfer->realSize(), 4096u);
        EXPECT_EQ(transfer->receivedSize(), c.transferred);
        // 512 of 4096 is 12.5 percent and the expected ratio is the whole number 12, so the
        // fraction is cut off and not rounded up.
        EXPECT_EQ(transfer->ratio(), c.status == 9 ? 12 : 0) << "512 of 4096 bytes already here";
        EXPECT_FALSE(transfer->isShowMoreButton()) << "Dropbox is off";
    }
}

// Compares the drawn cells with a stored picture, so a deliberate change to their look needs a new
// file-cells.png.
TEST_F(ChatFileTest, PictureOfTheFileCellsAPersonMeetsInTheList)
{
    // Dropbox on and a signed-in client are both needed before the more button appears, so both
    // answers are set before the messages arrive.
    core().setAnswer("IRnxConfContext", 0, 19, 1);
    core().setAnswer("IRnxConfMgrAPI", 0, 205, ns::Value(std::vector<ns::Value>{"me@example.com", "", "", 1}));
    // Part-way here (9), with the more button; gone from disk (7, error 100).
    SimMeetingChatMessage partWay;
    partWay.fileName = "minutes.docx";
    partWay.fileSize = 4096;
    partWay.fileId = "f-minutes";
    // 1024 of 4096 bytes is a quarter of the file. Bytes already here are enough to give the cell
    // status 9; no file state is set.
    partWay.status.transferredSize = 1024;
    partWay.status.bitsPerSecond = 64000;
    fileMessage(partWay);
    SimMeetingChatMessage gone;
    // A long name shows how the cell deals with text that is wider than its space.
    gone.fileName = "budget-2027-final-reviewed-by-finance.xlsx";
    // 3 << 20 is 3,145,728 bytes, which is 3 MiB.
    gone.fileSize = 3 << 20;
    gone.downloaded = true;
    gone.localPath = downloads_ + "/gone.xlsx";
    fileMessage(gone);
    // A picked cloud file.
    fire("conf-ui", {"78", "preview:download:deck.key:thumb:1048576:f1:1"});
    // The list moves into a borderless window of fixed size, so neither a title bar nor the size
    // of the chat window affects the picture.
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 320, 250), ns::WindowStyleMask::Borderless);
    window->setReleasedWhenClosed(false);
    // Adding the scroll view to another window takes it out of its old parent, so a reference is
    // held across the move.
    ns::Ref<ns::View> holder = ns::protect(list()->enclosingScrollView());
    window->contentView()->addSubview(holder);
    holder->setFrame(window->contentView()->bounds());
    window->orderFront();
    // Layout and drawing that are still waiting have to finish before the picture is taken.
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(rendertest::matchesGolden(render::WindowPicture::of(*window, 2),
                                          testpaths::source("tests/conf_ui_module/chat/golden/file-cells.png")));
    window->close();
}

TEST_F(ChatFileTest, TheMoreButtonNeedsDropboxAFileIdSomeoneElsesFileAndASignedInClient)
{
    struct Case {
        const char* name;
        int dropbox;
        bool signedIn;
        bool mine;
        const char* fileId;
        bool shown;
    };
    // The first row has everything the button needs, and each row after it takes away exactly one
    // thing, so a failure points at the condition that was lost.
    const Case cases[] = {
        {"all there", 1, true, false, "f1", true},
        {"no Dropbox", 0, true, false, "f1", false},
        {"signed out", 1, false, false, "f1", false},
        {"my own", 1, true, true, "f1", false},
        {"no file id", 1, true, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both answers are set anew in each pass, before the message arrives, so nothing from the
        // row before can decide the result. A nil answer at slot 205 stands for a signed-out
        // client.
        core().setAnswer("IRnxConfContext", 0, 19, c.dropbox);
        core().setAnswer("IRnxConfMgrAPI", 0, 205,
                         c.signedIn ? ns::Value(std::vector<ns::Value>{"me@example.com", "", "", 1}) : ns::Value());
        SimMeetingChatMessage message;
        message.senderId = int32_t(c.mine ? kMe : kAnn);
        message.selfSend = c.mine;
        message.fileName = "plan.pdf";
        message.fileId = c.fileId;
        auto* cell = controller()->findCellWithMessageID(fileMessage(message));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->isShowMoreButton(), c.shown);
    }
}

// Follows one upload through failure, resend, cancel, a late success, another resend and the real
// success. The cell's status decides what a click on its first area does: 1 cancels, 3 and 11 send
// again.
TEST_F(ChatFileTest, AnUploadResultChangesOnlyASendingCell)
{
    // The receiver 0 is everyone and the result 0 means the upload was accepted. The test writes
    // no file at this path; the simulated core takes it as it is.
    ASSERT_EQ(chat()->chatMessageHelper()->uploadFile("/tmp/plan.pdf", 0), 0);
    ns::RunLoop::main().runUntilIdle();
    const std::string id = *chat()->chats().back()->messageID;
    KLPTSendFileCell* cell = controller()->findCellWithMessageID(id);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->status(), 1);
    // Failed: status 3 with the result; resending is accepted.
    fire("chat-sent", {id, "21"});
    // A failure reported during the upload gives status 3 with the core's code, whereas a message
    // that is already failed when it is appended gets status 11.
    EXPECT_EQ(cell->status(), 3);
    EXPECT_EQ(cell->fileErrorID(), 21);
    EXPECT_EQ(controller()->findCellWithMessageID(id), cell) << "the new attachment string keeps the cell";
    click(cell, cell->firstActionRect());
    EXPECT_EQ(cell->status(), 1);
    // Resending goes through the resume slot 158 and not through a new upload, so the message
    // keeps its id.
    EXPECT_EQ(calls(158).size(), 1u);
    // Cancelled: 11; a late success changes nothing.
    click(cell, cell->firstActionRect());
    EXPECT_EQ(cell->status(), 11);
    EXPECT_EQ(calls(159).size(), 1u);
    fire("chat-sent", {id, "0"});
    // The success is ignored because the cell is at 11 and no longer at 1. Without that rule a
    // cancelled file would turn into a sent one and bring up the notice.
    EXPECT_EQ(controller()->findCellWithMessageID(id), cell);
    EXPECT_EQ(cell->status(), 11);
    EXPECT_EQ(notice(), "");
    // Resent and done: a sent-file cell in its place and the notice.
    click(cell, cell->firstActionRect());
    ASSERT_EQ(cell->status(), 1);
    fire("chat-sent", {id, "0"});
    // The transfer cell has been swapped out of its attachment, so the old pointer is not used
    // after this point.
    EXPECT_EQ(controller()->findCellWithMessageID(id), nullptr);
    auto* sent = dynamic_cast<KLPTSendedFileCell*>(cellOf(id));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->fileName(), "plan.pdf");
    EXPECT_EQ(controller()->leftInfo()->stringValue(), "File (plan.pdf) sent successfully.");
    EXPECT_TRUE(heard("File (plan.pdf) sent successfully."));
    // A refused cancel leaves a cell as it was.
    ASSERT_EQ(chat()->chatMessageHelper()->uploadFile("/tmp/b.pdf", 0), 0);
    ns::RunLoop::main().runUntilIdle();
    KLPTSendFileCell* second = controller()->findCellWithMessageID(*chat()->chats().back()->messageID);
    ASSERT_NE(second, nullptr);
    // Answers the cancel with false, so the status must stay at 1: the cell follows the core's
    // answer and not the click.
    core().setAnswer("IRnxConfMgrAPI", 0, 159, false);
    click(second, second->firstActionRect());
    EXPECT_EQ(second->status(), 1);
    // Clicking the sent-file cell shows it in the file viewer (when it is there).
    std::ofstream(downloads_ + "/shown.pdf") << "x";
    // The sent cell still has the path of the upload, where no file was made, so it is pointed at
    // one that exists before the click.
    sent->setFilePath(downloads_ + "/shown.pdf");
    controller()->textViewClickedOnCell(list(), sent, ns::Rect(10, 20, 10, 10), 0);
    ASSERT_FALSE(workspace()->events().empty());
    EXPECT_EQ(workspace()->events().back().kind, ns::WorkspaceEvent::Kind::ShowInFileViewer);
}

// Guards the lookup against remembered text positions. Cells are replaced and text is put in ahead
// of them, and progress still has to reach the cell with the matching message id.
TEST_F(ChatFileTest, CellsAreFoundByMessageIdAfterTheTextChangesBeforeThem)
{
    ASSERT_EQ(chat()->chatMessageHelper()->uploadFile("/tmp/plan.pdf", 0), 0);
    ns::RunLoop::main().runUntilIdle();
    const std::string mine = *chat()->chats().back()->messageID;
    const std::string first = received("a.pdf");
    const std::string second = received("b.pdf");
    KLPTSendFileCell* cell = controller()->findCellWithMessageID(second);
    ASSERT_NE(cell, nullptr);
    // A progress redraws what is in view of the list, not the whole list.
    ns::RunLoop::main().runUntilIdle();
    // The list has to be clean beforehand, or the check after the progress update would pass on a
    // redraw left over from the new messages.
    ASSERT_FALSE(list()->needsDisplay());
    controller()->updateFileProgressWithMessageID(second, 20, 400, 800);
    EXPECT_EQ(cell->ratio(), 20);
    EXPECT_TRUE(list()->needsDisplay());
    // The dirty area has to equal the visible part exactly, which fails both for a redraw of the
    // whole list and for one that is too small.
    EXPECT_EQ(list()->dirtyRect(), list()->visibleRect());
    // My file's cell replaced in place, before both.
    fire("chat-sent", {mine, "0"});
    ASSERT_NE(dynamic_cast<KLPTSendedFileCell*>(cellOf(mine)), nullptr);
    fire("chat-progress", {second, "30", "600", "800"});
    EXPECT_EQ(cell->ratio(), 30);
    // Text put in before every cell moves them all.
    list()->textStorage().replaceCharacters(ns::Range{0, 0}, "moved\n");
    fire("chat-progress", {first, "10", "200", "800"});
    fire("chat-progress", {second, "60", "1200", "800"});
    EXPECT_EQ(controller()->findCellWithMessageID(first)->ratio(), 10);
    EXPECT_EQ(cell->ratio(), 60);
    EXPECT_EQ(controller()->findCellWithMessageID(second), cell);
    EXPECT_EQ(controller()->findCellWithMessageID(mine), nullptr) << "a sent file has no transfer";
    // A later upload's cell is replaced where it now is, and nothing else.
    ASSERT_EQ(chat()->chatMessageHelper()->uploadFile("/tmp/deck.pdf", 0), 0);
    ns::RunLoop::main().runUntilIdle();
    const std::string last = *chat()->chats().back()->messageID;
    list()->textStorage().replaceCharacters(ns::Range{0, 0}, "again\n");
    // Collects the attachment at each index, with null for plain text. Comparing two such lists
    // therefore checks the order and the positions as well as the attachments themselves.
    auto attachments = [this] {
        std::vector<ns::TextAttachment*> out;
        const ns::TextStorage& storage = list()->textStorage();
        for (size_t index = 0; index < storage.length(); ++index)
            out.push_back(storage.attributeAt(ns::AttachmentAttributeName, index).objectAs<ns::TextAttachment>().get());
        return out;
    };
    // Taken after the insertion and before the upload finishes, so the only change between the two
    // lists is the swap of the cell.
    const std::vector<ns::TextAttachment*> before = attachments();
    fire("chat-sent", {last, "0"});
    EXPECT_NE(dynamic_cast<KLPTSendedFileCell*>(cellOf(last)), nullptr);
    EXPECT_EQ(attachments(), before) << "the same attachment at the same place, its cell replaced";
    EXPECT_EQ(controller()->findCellWithMessageID(second), cell);
    // The text gone: no cell, nothing changes.
    list()->textStorage().replaceCharacters(ns::Range{0, list()->textStorage().length()}, "");
    fire("chat-progress", {second, "90", "1800", "800"});
    EXPECT_EQ(controller()->findCellWithMessageID(second), nullptr);
    EXPECT_EQ(cell->ratio(), 60);
}

// Takes a received file from the click through cancel and restart to the finished file. The cell
// goes from 10 to 6, back to 10, to 6 again and then to 7, or to 8 when receiving fails.
TEST_F(ChatFileTest, ADownloadTakesAFreeNameInDownloadsAndTheCoreStatesFinishIt)
{
    // With a.pdf and a(1).pdf taken, the next free name is a(2).pdf.
    touch("a.pdf");
    touch("a(1).pdf");
    const std::string id = received("a.pdf");
    KLPTSendFileCell* cell = controller()->findCellWithMessageID(id);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->status(), 10);
    // Nothing happens in the next area before the file is there.
    click(cell, cell->nextActionRect());
    EXPECT_TRUE(workspace()->events().empty());
    click(cell, cell->firstActionRect());
    EXPECT_EQ(cell->status(), 6);
    EXPECT_EQ(cell->fileName(), "a(2).pdf");
    ASSERT_EQ(calls(156).size(), 1u);
    // The core is given the full path with the free name, not the name the sender used.
    EXPECT_NE(calls(156)[0].find(downloads_ + "/a(2).pdf"), std::string::npos) << calls(156)[0];
    EXPECT_TRUE(std::filesystem::exists(downloads_ + "/a(2).pdf")) << "the name is claimed";
    // Progress, then cancel: back to not received with everything reset.
    fire("chat-progress", {id, "40", "800", "1000"});
    EXPECT_EQ(cell->ratio(), 40);
    EXPECT_EQ(cell->receivedSize(), 800u);
    // A click on the same area starts a download at status 10 and cancels it at status 6.
    click(cell, cell->firstActionRect());
    EXPECT_EQ(cell->status(), 10);
    EXPECT_EQ(cell->ratio(), 0);
    EXPECT_EQ(cell->receivedSize(), 0u);
    EXPECT_EQ(cell->speed(), 0u);
    // Again, and the core finishes it: open, reveal, the origin marked.
    click(cell, cell->firstActionRect());
    ASSERT_EQ(cell->status(), 6);
    fire("chat-state", {id, "13"});
    EXPECT_EQ(cell->status(), 7);
    // Read from the cell, because the test does not fix which free name the second start takes.
    const std::string path = cell->filePath();
    EXPECT_EQ(std::filesystem::path(path).parent_path().string(), downloads_);
    std::optional<ns::FileOriginMark> origin = ns::FileOrigin::read(path);
    // The mark is compared only where one can be read back, so the test also passes where the file
    // system keeps no such marks.
    if (origin) {
        EXPECT_EQ(origin->originURL, "https://files.sim.invalid/a.pdf");
    }
    // Cleared before each click, so the count that follows belongs to that click alone.
    workspace()->clearEvents();
    click(cell, cell->nextActionRect());
    ASSERT_EQ(workspace()->events().size(), 1u);
    EXPECT_EQ(workspace()->events()[0].kind, ns::WorkspaceEvent::Kind::ShowInFileViewer);
    workspace()->clearEvents();
    click(cell, cell->firstActionRect());
    ASSERT_EQ(workspace()->events().size(), 1u) << "opened or, for a type nothing opens, shown";
    // The file taken away: open and reveal say it is gone.
    std::filesystem::remove(path);
    workspace()->clearEvents();
    click(cell, cell->nextActionRect());
    // The missing file is noticed at the click, not when it is removed: the cell gets error 100
    // and nothing is sent to the workspace.
    EXPECT_EQ(cell->fileErrorID(), 100);
    EXPECT_TRUE(workspace()->events().empty());
    // A failed receive, and a later state change for an unknown message.
    const std::string other = received("notes");
    KLPTSendFileCell* second = controller()->findCellWithMessageID(other);
    click(second, second->firstActionRect());
    EXPECT_EQ(second->fileName(), "notes");
    // The core's state 11 ends a download as status 8, as 13 ended the first one as status 7.
    fire("chat-state", {other, "11"});
    EXPECT_EQ(second->status(), 8);
    // No cell has this id. The call only has to return without doing harm, so there is nothing to
    // compare after it.
    controller()->fileStateChangeWithMessageID("no-such-message");
}

// The sender chooses the name, so it is reduced to a plain file name before it becomes a path.
// Each row gives the sent name and the name expected in the Downloads folder.
TEST_F(ChatFileTest, DownloadNamesComeFromTheSendersNameAndNeverLeaveDownloads)
{
    touch("notes");
    touch("archive.tar.gz");
    struct Case {
        const char* sent;
        const char* name;  // "" for no download
    };
    // Only the last part of a path is kept, so ../../etc/passwd becomes passwd. The backslash and
    // the control character are dropped, which turns the fifth name into ab.txt. A number goes
    // before the last extension only, giving archive.tar(1).gz. A last part of one or two dots
    // leaves no usable name.
    const Case cases[] = {
        {"notes", "notes(1)"},
        {"archive.tar.gz", "archive.tar(1).gz"},
        {"../x", "x"},
        {"../../etc/passwd", "passwd"},
        {"a\\b\x01.txt", "ab.txt"},
        {"..", ""},
        {"dir/.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        KLPTSendFileCell* cell = controller()->findCellWithMessageID(received(c.sent));
        ASSERT_NE(cell, nullptr);
        const size_t before = calls(156).size();
        click(cell, cell->firstActionRect());
        if (std::string(c.name).empty()) {
            // With no usable name the cell goes straight to status 8 with error 1, and the core is
            // never asked to download.
            EXPECT_EQ(cell->status(), 8);
            EXPECT_EQ(cell->fileErrorID(), 1);
            EXPECT_EQ(calls(156).size(), before);
            EXPECT_EQ(notice(), "The file cannot be saved under its name.");
            continue;
        }
        EXPECT_EQ(cell->status(), 6);
        EXPECT_EQ(cell->fileName(), c.name);
        ASSERT_EQ(calls(156).size(), before + 1);
        EXPECT_NE(calls(156).back().find(downloads_ + "/" + c.name), std::string::npos) << calls(156).back();
    }
    // A start the core refuses: status 8 with its code, nothing left behind.
    core().setAnswer("IRnxConfMgrAPI", 0, 156, 21);
    KLPTSendFileCell* refused = controller()->findCellWithMessageID(received("big.iso"));
    click(refused, refused->firstActionRect());
    EXPECT_EQ(refused->status(), 8);
    EXPECT_EQ(refused->fileErrorID(), 21);
    // The name is claimed by creating the file before the core is asked, so a refusal has to
    // remove that file again.
    EXPECT_FALSE(std::filesystem::exists(downloads_ + "/big.iso"));
    // A rebuilt cell in progress does nothing on a click.
    SimMeetingChatMessage rebuilt;
    rebuilt.fileName = "live.pdf";
    rebuilt.status.transferredSize = 10;
    KLPTSendFileCell* live = controller()->findCellWithMessageID(fileMessage(rebuilt));
    ASSERT_EQ(live->status(), 9);
    // Starts and cancels are added up, so the comparison after the click catches either kind of
    // call.
    const size_t before = calls(156).size() + calls(159).size();
    click(live, live->firstActionRect());
    EXPECT_EQ(live->status(), 9);
    EXPECT_EQ(calls(156).size() + calls(159).size(), before);
}

// Sends a local file through the open panel, first by the menu item and then by sendFile(), and
// checks the notice for each way it can be refused.
TEST_F(ChatFileTest, TheLocalFileGoesFromASheetToTheReceiverOrShowsWhyNot)
{
    const std::string file = (std::filesystem::path(folder_.path()) / "plan.pdf").string();
    std::ofstream(file) << "pdf";
    const std::string folder = (std::filesystem::path(folder_.path()) / "Photos").string();
    std::filesystem::create_directories(folder);
    // Type 0 is the local file; types 1 to 4 are the cloud services tested further down.
    auto local = controller()->menuItemWithFileIntegrationType(0, {});
    // Cancelled: nothing.
    answerPanel(std::nullopt);
    controller()->onFileMenuItemClicked(local.get());
    ns::RunLoop::main().runUntilIdle();
    ASSERT_EQ(panelRequests_.size(), 1u);
    // The panel has to be a sheet on the chat's own window and take a single file, no folders.
    EXPECT_EQ(panelRequests_[0].kind, ns::ModalKind::Sheet);
    EXPECT_EQ(panelRequests_[0].parent, list()->window());
    EXPECT_TRUE(panelRequests_[0].files);
    EXPECT_FALSE(panelRequests_[0].folders);
    EXPECT_FALSE(panelRequests_[0].several);
    EXPECT_TRUE(calls(155).empty());
    // Chosen: uploaded to everyone; the core's refusals have their texts.
    struct Case {
        int answer;
        const char* text;
    };
    // Answer 0 is success and leaves the notice empty. 20, 21 and 25 have texts of their own, and
    // 3 shows the general text for a failed send.
    for (const Case& c : {Case{0, ""}, Case{20, "Invalid file"}, Case{21, "The file is too big to send"},
                          Case{25, "Connection lost"}, Case{3, "Failed to send file"}}) {
        SCOPED_TRACE(c.answer);
        // The notice keeps its last text, so it is emptied to make sure that the text checked
        // below comes from this pass.
        controller()->leftInfo()->setStringValue(std::string());
        core().setAnswer("IRnxConfMgrAPI", 0, 155, c.answer);
        answerPanel(file);
        controller()->sendFile(nullptr);
        ns::RunLoop::main().runUntilIdle();
        ASSERT_FALSE(calls(155).empty());
        EXPECT_NE(calls(155).back().find(file), std::string::npos);
        EXPECT_EQ(notice(), c.text);
        EXPECT_TRUE(c.answer == 0 || heard(c.text)) << "a refusal is spoken";
    }
    // A folder: the unsupported-format notice, nothing sent.
    const size_t sent = calls(155).size();
    panelRequests_.clear();
    ns::ModalResponder::set([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
        auto* open = dynamic_cast<ns::OpenPanel*>(request.savePanel);
        if (!open)
            return std::nullopt;
        // The controller opens its panel without folders, so the responder allows them to get one
        // chosen. That way the controller's own check of the chosen path is tested, not the
        // panel's.
        open->setCanChooseDirectories(true);
        return open->selectPaths({folder}) ? ns::ModalResponse::OK : ns::ModalResponse::Cancel;
    });
    controller()->sendFile(nullptr);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls(155).size(), sent);
    EXPECT_EQ(notice(), "\"Photos\" is not a supported file format.");
    // The host closed the chat while the panel was up.
    answerPanel(file, [this] { fire("chat-privilege", {"4"}); });
    controller()->sendFile(nullptr);
    ns::RunLoop::main().runUntilIdle();
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls(155).size(), sent);
    EXPECT_EQ(notice(), "The host has disabled chat with this participant.");
    // A tag past the clouds opens nothing.
    auto other = KLHMenuItem::itemWithTitle("Other", std::string(), nullptr);
    // The menu's types run from 0 to 4, so 5 is the first tag without a meaning.
    other->setTag(5);
    panelRequests_.clear();
    controller()->onFileMenuItemClicked(other.get());
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(panelRequests_.empty());
}

TEST_F(ChatFileTest, NoPanelWhileFileTransferIsOffOrTheReceiverIsGone)
{
    // The responder would cancel a panel but also record it, so an empty list proves that none was
    // opened.
    answerPanel(std::nullopt);
    conf().addUser(9, "Bo");
    controller()->updateUserList();
    ASSERT_TRUE(controller()->selectFriendById(9, std::string(), false));
    conf().removeUser(9);
    controller()->updateUserList();
    // Gone: the notice says so and no panel opens.
    ASSERT_EQ(controller()->selectedReceiverId(), 9);
    controller()->sendFile(nullptr);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(panelRequests_.empty());
    EXPECT_EQ(notice(), "Bo is not in this meeting");
    // Back to everyone, so that the missing receiver cannot be what stops the panel in the second
    // half.
    ASSERT_TRUE(controller()->selectFriendById(0, std::string(), false));
    // Off.
    core().setAnswer("IRnxConfContext", 0, 135, 0);
    // Repeats the ready step so that the changed answer is taken up by the running meeting.
    meetingReady();
    ns::RunLoop::main().runUntilIdle();
    controller()->sendFile(nullptr);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(panelRequests_.empty());
}

TEST_F(ChatFileTest, TheFileButtonFollowsTheReceiverAndThePrivilege)
{
    conf().addUser(9, "Bo");
    controller()->updateUserList();
    KLButton* button = controller()->fileButton();
    ASSERT_NE(button, nullptr);
    controller()->updateFileButton();
    EXPECT_FALSE(button->isHidden()) << "everyone";
    ASSERT_TRUE(controller()->selectFriendById(9, std::string(), false));
    // The user's value 64 decides for a single receiver: with 0 no file can be sent to Bo, with 1
    // it can.
    conf().user(9)->set(64, 0);
    EXPECT_FALSE(controller()->canSendFile());
    conf().user(9)->set(64, 1);
    EXPECT_TRUE(controller()->canSendFile());
    controller()->updateFileButton();
    EXPECT_FALSE(button->isHidden());
    // No one may chat in a meeting: hidden for a participant.
    fire("chat-privilege", {"4"});
    ns::RunLoop::main().runUntilIdle();
    controller()->updateFileButton();
    // Bo may still receive files here, so it is the meeting's chat privilege that hides the
    // button.
    EXPECT_TRUE(button->isHidden());
}


TEST_F(ChatFileTest, CloudPickersOpenOnlyTheServicesOwnPagesAndAPickedFileGoesToTheReceiver)
{
    struct Case {
        int tag;
        int slot;
        ns::Value answer;
        bool opens;
    };
    // The page address comes from slot 12 + 4 * tag, so tag 3 asks slot 24. The refused rows are a
    // host that merely begins with the service's name, a plain http address and an empty one.
    const Case cases[] = {
        {1, 16, ns::Value(), true},
        {2, 20, ns::Value(), true},
        {3, 24, ns::Value(), true},
        {4, 28, ns::Value(), true},
        {1, 16, ns::Value("https://www.dropbox.com.evil.example/chooser"), false},
        {4, 28, ns::Value("http://app.box.com/picker"), false},
        {2, 20, ns::Value(""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        workspace()->clearEvents();
        // A nil answer leaves the core's own address in place. Answers last until the test ends,
        // so the rows that replace one have to come after the rows that use the default.
        if (!c.answer.isNil())
            core().setAnswer("IRnxConfContext", 0, c.slot, c.answer);
        auto item = controller()->menuItemWithFileIntegrationType(c.tag, {});
        controller()->onFileMenuItemClicked(item.get());
        EXPECT_EQ(workspace()->openedURLs().size(), c.opens ? 1u : 0u);
    }
    // A file picked in the page goes to the chosen receiver's entry.
    ShareFileInMeetingChatParam_s param;
    param.fileName = "deck.key";
    auto item = ns::make<KLMeetingChatFileIntegrationItem>();
    item->setParam(param);
    chat()->shareFileInMeetingChatWithItem(item.get());
    ASSERT_EQ(calls(242).size(), 1u);
    EXPECT_NE(calls(242)[0].find("deck.key"), std::string::npos) << calls(242)[0];
    // Refused by the core: the notice.
    core().setAnswer("IRnxConfMgrAPI", 0, 242, false);
    controller()->leftInfo()->setStringValue(std::string());
    chat()->shareFileInMeetingChatWithItem(item.get());
    EXPECT_EQ(notice(), "Failed to send file");
}

// Plays the way back from the browser for several states of the meeting window. The file is shared
// in each case; only the step of bringing the window forward depends on the state.
TEST_F(ChatFileTest, AFilePickedInTheBrowserBringsTheMeetingForwardUnlessItMayNotComeForward)
{
    KLMainUIMgr* main = registry()->mainUIMgr();
    ASSERT_NE(main, nullptr);
    ns::Ref<ns::Window> meeting = ns::protect<ns::Window>(main->confWindow());
    ASSERT_NE(meeting, nullptr);
    enum class Shown { Visible, Miniaturized, Hidden };
    struct Case {
        const char* name;
        Shown shown;
        bool minimal;
        bool shareOnly;
        bool sharing;
        // True only for a window that is visible or miniaturized while none of the three flags
        // stands in the way.
        bool forward;
    };
    const Case cases[] = {
        {"visible", Shown::Visible, false, false, false, true},
        {"miniaturized", Shown::Miniaturized, false, false, false, true},
        {"neither visible nor miniaturized", Shown::Hidden, false, false, false, false},
        {"minimal video", Shown::Visible, true, false, false, false},
        {"may not be shown", Shown::Visible, false, true, false, false},
        {"sharing", Shown::Visible, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The browser is in front: another window is key and the application is not active.
        auto browser = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
        browser->setReleasedWhenClosed(false);
        // Puts the window into the same state before each row, from which it is then miniaturized
        // or hidden if the row asks for it.
        meeting->makeKeyAndOrderFront();
        if (c.shown == Shown::Miniaturized)
            meeting->miniaturize();
        if (c.shown == Shown::Hidden)
            meeting->orderOut();
        browser->makeKeyAndOrderFront();
        // Without this the application would still be active, and the check before 0.3 s could not
        // tell whether the file had brought it forward.
        ns::Application::shared().deactivate();
        main->setIsMinimalVideoMode(c.minimal);
        registry()->confStyleHelper()->setConfStyle(c.shareOnly ? KLConfStyleHelper::kStyleShareOnly
                                                                : KLConfStyleHelper::kStyleNormal);
        core().setAnswer("IRnxShareAPI", 0, 5, c.sharing ? 2 : 0);

        // Only the loop's next 0.25 s: idling would reach the 0.3 s at once.
        std::string error;
        ASSERT_TRUE(core().fireEvent("conf-ui", {"78", "preview:download:deck.key:thumb:1024:f1:1"}, error)) << error;
        ns::RunLoop::main().runFor(0.25);
        // The file has to reach the core without waiting for the window, so this is checked before
        // the delay is over.
        ASSERT_FALSE(calls(242).empty());
        EXPECT_NE(calls(242).back().find("deck.key"), std::string::npos);
        // To the receiver's entry (everyone), not to all panelists, shown, attendee 0.
        const auto recorded = core().recorder().calls();
        // Searches from the end, because the calls of earlier rows are still recorded and only the
        // latest one belongs to this row.
        const auto share = std::find_if(recorded.rbegin(), recorded.rend(), [](const auto& call) {
            return call.interface == "IRnxConfMgrAPI" && call.slot == 242;
        });
        ASSERT_NE(share, recorded.rend());
        ASSERT_EQ(share->arguments.size(), 5u);
        EXPECT_EQ(share->arguments[1].toInt64(), 0);
        EXPECT_FALSE(share->arguments[2].toBool());
        EXPECT_EQ(share->arguments[3].toInt64(), 0);
        EXPECT_EQ(share->arguments[4].toInt64(), 0);
        EXPECT_FALSE(ns::Application::shared().isActive()) << "not before 0.3 s";
        // 0.25 s and 0.1 s make 0.35 s, just past the 0.3 s after which the window may come
        // forward.
        ns::RunLoop::main().runFor(0.1);
        EXPECT_EQ(ns::Application::shared().isActive(), c.forward);
        if (c.forward) {
            EXPECT_TRUE(meeting->isKeyWindow());
            EXPECT_TRUE(meeting->isVisible());
            EXPECT_FALSE(meeting->isMiniaturized());
        } else {
            // A window that must stay back keeps its state exactly: a hidden one is not shown and
            // a miniaturized one is not opened.
            EXPECT_EQ(meeting->isVisible(), c.shown == Shown::Visible);
            EXPECT_EQ(meeting->isMiniaturized(), c.shown == Shown::Miniaturized);
        }

        // The flags and the share answer are put back so that the next row starts from normal and
        // only its own setting can hold the window back.
        main->setIsMinimalVideoMode(false);
        registry()->confStyleHelper()->setConfStyle(KLConfStyleHelper::kStyleNormal);
        core().setAnswer("IRnxShareAPI", 0, 5, 0);
        if (meeting->isMiniaturized())
            meeting->deminiaturize();
        browser->close();
    }
    meeting->makeKeyAndOrderFront();
}

TEST_F(ChatFileTest, SavingAReceivedFileToDropboxAsksForItsLinkAndOpensTheSavePage)
{
    const std::string id = received("a.pdf");
    KLPTSendFileCell* cell = controller()->findCellWithMessageID(id);
    ASSERT_NE(cell, nullptr);
    // The more area opens the menu; a second click closes it.
    click(cell, cell->moreActionRect());
    // The controller remembers which message the menu belongs to, because the menu item's action
    // is not told.
    EXPECT_EQ(controller()->saveFileMsgID(), id);
    ASSERT_NE(controller()->cellMoreMenu(), nullptr);
    EXPECT_TRUE(controller()->cellMoreMenu()->shown());
    EXPECT_EQ(controller()->cellMoreMenu()->numberOfItems(), 1);
    EXPECT_FALSE(controller()->cellMoreMenu()->autoCloseWhenMouseExist());
    click(cell, cell->moreActionRect());
    EXPECT_FALSE(controller()->cellMoreMenu()->shown());
    // Its item asks for the link; the answer opens Dropbox's page.
    controller()->onSaveToDropboxClick(nullptr);
    ASSERT_EQ(calls(160).size(), 1u);
    EXPECT_NE(calls(160)[0].find(id), std::string::npos);
    // The link is answered through the run loop, so the page opens only after the loop has run.
    ns::RunLoop::main().runUntilIdle();
    ASSERT_EQ(workspace()->openedURLs().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // address begins with the save page.
    EXPECT_EQ(workspace()->openedURLs()[0].rfind("https://www.dropbox.com/saver?", 0), 0u);
    // Failure, an unknown message or a page elsewhere opens nothing.
    workspace()->clearEvents();
    controller()->onCallbackGetDownloadLinkWithMessageID(id, false);
    controller()->onCallbackGetDownloadLinkWithMessageID("no-such", true);
    // Replaces the address of the save page, so even a link that was obtained successfully must
    // not open a page on another host.
    core().setAnswer("IRnxConfContext", 0, 17, "https://evil.example/saver");
    controller()->onCallbackGetDownloadLinkWithMessageID(id, true);
    EXPECT_TRUE(workspace()->openedURLs().empty());
}

TEST_F(ChatFileTest, SaveChatShowsItsPageAndShowInFinderRevealsOnlyAnExistingFolder)
{
    // The core names this folder as the place for saved chats. The test does not create it, and
    // the file check below shows that saving does.
    core().setAnswer("IRnxRecordAPI", 0, 21, folder_.path() + "/Saved");
    controller()->saveFile(nullptr);
    EXPECT_EQ(calls(146).size(), 1u);
    EXPECT_FALSE(controller()->tipView()->isHidden());
    EXPECT_EQ(controller()->saveInfo()->stringValue(), "Chat saved.");
    EXPECT_TRUE(std::filesystem::exists(folder_.path() + "/Saved/meeting_saved_chat.txt"));
    workspace()->clearEvents();
    controller()->showInFinderButton()->performClick(nullptr);
    ASSERT_EQ(workspace()->events().size(), 1u);
    EXPECT_EQ(workspace()->events()[0].kind, ns::WorkspaceEvent::Kind::ShowInFileViewer);
    // A folder that is not there, or a file, shows nothing.
    for (const std::string& path : {folder_.path() + "/Missing/", folder_.path() + "/Saved/meeting_saved_chat.txt"}) {
        SCOPED_TRACE(path);
        workspace()->clearEvents();
        core().setAnswer("IRnxRecordAPI", 0, 21, path);
        controller()->showInFinder(nullptr);
        EXPECT_TRUE(workspace()->events().empty());
    }
    // The page with the saved notice stays until it is closed by its own button; revealing the
    // folder does not close it.
    controller()->closeTipButton()->performClick(nullptr);
    EXPECT_TRUE(controller()->tipView()->isHidden());
}

} // namespace
} // namespace confuitest
